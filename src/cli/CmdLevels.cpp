// zelvane-cli levels IN OUT [--in-min A] ...: the Levels dialog's OK on a file.

#include "adjust/Levels.h"
#include "cli/Cli.h"
#include "cli/CliChannel.h"
#include "core/Numeric.h"
#include "core/fimage.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

// Formats a range end with up to ten significant digits for the error message. So 65535 prints as
// 65535 and 0.5 as 0.5, with no trailing zeros.
std::string Text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// A limit as the dialog holds it: within the sliders' range (compared in single precision, the
// precision of the limits, so the range printed is accepted), whole for colour, the full value
// for grey. Omitted: the value at opening, which leaves the data as they are.
float Limit(const TCliArgs& args, const char* name, double fallback,
            const TLevelsOpening& opening) {
    // An omitted option keeps the fallback, which is the opening default that RunLevels passes in;
    // only the rounding below touches it.
    double value = fallback;
    if (args.Has(name)) {
        const double inf = std::numeric_limits<double>::infinity();
        // The number is read with no fixed bounds, because the allowed range depends on this
        // image's opening range, which is checked next.
        value = args.Number(name, fallback, -inf, inf);
        const float v = static_cast<float>(value);
        // The value and both bounds are narrowed to float before comparing. A typed value that
        // equals a printed bound once narrowed is therefore accepted, even if the doubles differ
        // slightly.
        if (v < static_cast<float>(opening.Minimum) || v > static_cast<float>(opening.Maximum))
            throw TUsageError{"--" + std::string(name) + " must lie between " +
                              Text(opening.Minimum) + " and " + Text(opening.Maximum) +
                              " for this image"};
    }
    // Colour limits go through RoundEven, so they become whole numbers. Grey limits keep the typed
    // value and are only narrowed to float.
    return static_cast<float>(opening.Grey ? value : RoundEven(value));
}

int RunLevels(const TCliArgs& args) {
    args.ExpectPositionals(2);
    // The channel is parsed once, before CliTransform loads the file and runs the lambda.
    const int channel = CliChannel(args);
    return CliTransform(args.Positionals()[0], args.Positionals()[1], LevelsToolInfo.Name,
                        [&](TFImage& image, const TProgress&) {
                            // The range refusal is checked before LevelsOpening is computed. A
                            // non-empty text ends the transform with a Refused failure, and per
                            // the usage text nothing is written.
                            const std::string refusal =
                                LevelsRangeRefusal(image, args.Positionals()[0]);
                            if (!refusal.empty())
                                return TToolResult::Failed(TFailure::Refused, refusal);
                            const TLevelsOpening opening = LevelsOpening(image);
                            // Starting from the opening defaults makes each omitted limit equal
                            // its range end, so a run with no limits leaves the data unchanged.
                            TLevelsParams params = opening.Defaults();
                            // Each limit is checked against the same opening range. The order of
                            // the four calls only decides which bad option is reported first.
                            params.InMin = Limit(args, "in-min", params.InMin, opening);
                            params.InMax = Limit(args, "in-max", params.InMax, opening);
                            params.OutMin = Limit(args, "out-min", params.OutMin, opening);
                            params.OutMax = Limit(args, "out-max", params.OutMax, opening);
                            // Grey images ignore --channel and always map all channels.
                            params.Channel = opening.Grey ? LevelsAllChannels : channel;
                            return ApplyLevels(image, params);
                        });
}

const TCliRegistrar registrar{ToolCommand(
    LevelsToolInfo, "map an input range onto an output range as the Levels dialog does",
    "usage: zelvane-cli levels IN OUT [--in-min A] [--in-max B] [--out-min C] [--out-max D]\n"
    "                             [--channel rgb|red|green|blue]\n\n",
    "  Limits lie within 0..255 (RGB24), 0..65535 (RGB48) or the data's range (grey, with a\n"
    "  negative minimum taken as 0); an omitted limit is that range's end, as the dialog opens,\n"
    "  so omitted limits leave the data as they are. Colour limits are whole numbers, grey\n"
    "  limits are kept as given. An input minimum above the maximum inverts; equal input or\n"
    "  output limits leave the image as it was. A grey image with no sample above 0, or with\n"
    "  every sample equal, has no range to map: it is refused (exit 1, nothing written).\n"
    "  --channel   the channel mapped (default rgb: all three); grey images use all\n",
    {"in-min", "in-max", "out-min", "out-max", "channel"}, {}, RunLevels)};

} // namespace
