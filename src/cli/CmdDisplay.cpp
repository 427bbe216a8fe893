// zelvane-cli display IN OUT.png: the picture the program paints for an image.

#include "cli/Cli.h"
#include "cli/CliStretch.h"
#include "core/AtomicFile.h"
#include "core/FreeImageSave.h"
#include "core/Messages.h"
#include "core/fimage.h"

#include <cstring>

namespace {

// Loading with display set builds the display bitmap that is copied below, after the stretch
// options have been applied to it.
int RunDisplay(const TCliArgs& args) {
    args.ExpectPositionals(2);
    TFImage image;
    if (!CliLoadImage(args.Positionals()[0], image, true) || !ApplyCliStretch(args, image))
        return ExitFailure;
    const TDisplayBitmap& display = image.DisplayBitmap;
    FIBITMAP* picture = FreeImage_Allocate(display.Width(), display.Height(), 24);
    if (!picture) {
        ShowError("Not enough memory for the display picture.");
        return ExitFailure;
    }
    for (int y = 0; y < display.Height(); ++y)
        std::memcpy(FreeImage_GetScanLine(picture, display.Height() - 1 - y), display.Row(y),
                    static_cast<std::size_t>(display.Width()) * 3);
    TAtomicFile file(args.Positionals()[1]);
    // The file is committed only after the PNG was written completely, and Commit is not called
    // when saving fails.
    const bool ok = SaveBitmapTo(file, FIF_PNG, picture, 0) && file.Commit();
    // The bitmap is freed before any error is shown, on both paths.
    FreeImage_Unload(picture);
    if (!ok) {
        ShowError("An error occurred saving this file.", SaveFailureText(file));
        return ExitFailure;
    }
    return ExitOk;
}

const TCliRegistrar registrar{{
    "display",
    "write the displayed picture of an image as a 24-bit PNG",
    std::string("usage: zelvane-cli display IN OUT.png [--low L] [--high H] [--auto]\n\n") +
        StretchUsage,
    StretchValueOptions(),
    {StretchFlagOption},
    RunDisplay,
}};

} // namespace
