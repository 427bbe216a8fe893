// zelvane-cli curves IN OUT [--channel C] [--rgb PTS] ...: the Curves dialog's OK on a file.

#include "adjust/Curves.h"
#include "cli/Cli.h"
#include "cli/CliChannel.h"
#include "core/fimage.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Accepts a decimal integer from 0 to CurveEditorSize - 1; signs, blanks and decimals fail the
// strtol end check or the range check.
int Coordinate(const std::string& text, const std::string& option) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value >= CurveEditorSize)
        throw TUsageError{"--" + option + " expects points x:y with x and y in 0..255, not '" +
                          text + "'"};
    return static_cast<int>(value);
}

// "x:y,x:y,..." in editor coordinates; omitted: the default set.
TCurvePoints Points(const TCliArgs& args, const std::string& option) {
    // Example: "0:255,255:0" yields the points (0, 255) and (255, 0).
    const auto text = args.Value(option);
    if (!text)
        return DefaultCurvePoints();
    TCurvePoints points;
    std::size_t start = 0;
    // The loop runs while start has not passed the end, so an empty text or a trailing comma
    // yields an empty pair, and that pair fails for lack of a colon.
    while (start <= text->size()) {
        std::size_t comma = text->find(',', start);
        if (comma == std::string::npos)
            comma = text->size();
        const std::string pair = text->substr(start, comma - start);
        const std::size_t colon = pair.find(':');
        if (colon == std::string::npos)
            throw TUsageError{"--" + option + " expects points x:y, not '" + pair + "'"};
        points.push_back({Coordinate(pair.substr(0, colon), option),
                          Coordinate(pair.substr(colon + 1), option), false});
        start = comma + 1;
    }
    // The count is checked only after every point has parsed, so a malformed point is reported
    // before a wrong count.
    if (points.size() < 2 || points.size() > static_cast<std::size_t>(TCurveHelper::MaxPoints))
        throw TUsageError{"--" + option + " needs 2 to 256 points"};
    return points;
}

int RunCurves(const TCliArgs& args) {
    args.ExpectPositionals(2);
    TCurvesParams params;
    params.Channel = CliChannel(args);
    // The index into Sets follows this order: 0 rgb, 1 red, 2 green, 3 blue.
    const char* sets[] = {"rgb", "red", "green", "blue"};
    for (int i = 0; i < 4; ++i)
        params.Sets[i] = Points(args, sets[i]);
    return CliTransform(args.Positionals()[0], args.Positionals()[1], CurvesToolInfo.Name,
                        [&](TFImage& image, const TProgress&) {
                            // A copy is adjusted per image so that the grey override does not
                            // change params.
                            TCurvesParams used = params;
                            if (image.IsHighPrecisionGrey)
                                used.Channel = CurveRgb; // the channel list is off for grey images
                            return ApplyCurves(image, used);
                        });
}

const TCliRegistrar registrar{ToolCommand(
    CurvesToolInfo, "apply transfer curves as the Curves dialog does",
    "usage: zelvane-cli curves IN OUT [--channel rgb|red|green|blue] [--rgb PTS] [--red PTS]\n"
    "                             [--green PTS] [--blue PTS]\n\n",
    "  PTS is x:y,x:y,... in the editor's coordinates: x the input (0..255, to the right), y the\n"
    "  row from the top (0..255), so a point stands for output 255 - y. 2 to 256 points; an\n"
    "  omitted set is the default diagonal 0:255,255:0, which leaves the image unchanged.\n"
    "  --channel   rgb (default): the rgb curve on all three channels; red, green or blue: the\n"
    "              red, green and blue curves on their channels. Grey images use the rgb curve.\n",
    {"channel", "rgb", "red", "green", "blue"}, {}, RunCurves)};

} // namespace
