// zelvane-cli hsl IN OUT --hue H --saturation S --lightness L: the Hue, Saturation and Lightness
// dialog's OK on a file.

#include "adjust/HSI.h"
#include "cli/Cli.h"
#include "core/Numeric.h"
#include "core/fimage.h"

namespace {

// The dialog reads slider positions: a typed value goes to the nearest whole number.
float Position(const TCliArgs& args, const TParamInfo& param) {
    return static_cast<float>(RoundEven(args.Param(param)));
}

int RunHsl(const TCliArgs& args) {
    args.ExpectPositionals(2);
    const THSIParams params{Position(args, HSIParams[0]), Position(args, HSIParams[1]),
                            Position(args, HSIParams[2])};
    return CliTransform(args.Positionals()[0], args.Positionals()[1], HSIToolInfo.Name,
                        [&](TFImage& image, const TProgress&) { return ApplyHSI(image, params); });
}

const TCliRegistrar registrar{ToolCommand(
    HSIToolInfo,
    "rotate hue, shift saturation, blend lightness as the Hue, Saturation and Lightness dialog",
    "usage: zelvane-cli hsl IN OUT [--hue H] [--saturation S] [--lightness L]\n\n",
    "Values go to the nearest whole number. RGB24 and RGB48 images only.\n", {}, {}, RunHsl)};

} // namespace
