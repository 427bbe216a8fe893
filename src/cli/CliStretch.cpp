/*
 * Applies the display stretch options of the commands that write what the program shows. --auto
 * runs the automatic stretch, and --low/--high set the display bounds and rebuild the display
 * bitmap. The two forms exclude each other.
 */
#include "cli/CliStretch.h"

#include "cli/Cli.h"
#include "core/AutoStretch.h"
#include "core/Messages.h"
#include "core/fimage.h"

#include <limits>

std::vector<std::string> StretchValueOptions() {
    return {"low", "high"};
}

const char* const StretchUsage =
    "  --low L, --high H   display stretch of 16-bit and float grey images (default: the data\n"
    "                      range)\n"
    "  --auto              the automatic stretch of the Display Mode window: black 4 and white\n"
    "                      12 robust sigmas (1.4826 x median absolute deviation) around the\n"
    "                      median, so the sky shows at a quarter of the range\n";

bool ApplyCliStretch(const TCliArgs& args, TFImage& image) {
    const bool automatic = args.Flag("auto");
    if (automatic && (args.Has("low") || args.Has("high")))
        throw TUsageError{"--auto sets the stretch itself: leave out --low and --high"};
    // Values are limited to the float range so the casts to float below stay finite.
    constexpr double big = std::numeric_limits<float>::max();
    if (automatic) {
        const TImageKind kind = image.Kind();
        // Only Grey16 and GreyFloat images are stretched automatically; any other kind is left as
        // it is and the call still succeeds.
        if ((kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat) &&
            ApplyAutoStretch(image) < 0) {
            ShowError("Not enough memory for the automatic stretch.");
            return false;
        }
    } else if (args.Has("low") || args.Has("high")) {
        // An option that is not given keeps the image's current bound, so only one end needs to
        // change.
        image.DisplayLow = static_cast<float>(args.Number("low", image.DisplayLow, -big, big));
        image.DisplayHigh = static_cast<float>(args.Number("high", image.DisplayHigh, -big, big));
        image.RefreshDisplay();
    }
    return true;
}
