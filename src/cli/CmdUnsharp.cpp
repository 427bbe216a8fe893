// zelvane-cli unsharp IN OUT --radius R --amount A: the Unsharp Mask dialog's OK on a file.

#include "cli/Cli.h"
#include "core/Numeric.h"
#include "core/fimage.h"
#include "sharpen/UnsharpTool.h"

namespace {

int RunUnsharp(const TCliArgs& args) {
    args.ExpectPositionals(2);
    // The dialog reads slider positions: typed values go to the nearest whole number.
    TUnsharpParams params;
    params.Blur = static_cast<float>(RoundEven(args.Param(UnsharpBlurParam)));
    params.Amount = static_cast<float>(RoundEven(args.Param(UnsharpAmountParam)));
    return CliTransform(args.Positionals()[0], args.Positionals()[1], UnsharpMaskToolInfo.Name,
                        [&](TFImage& image, const TProgress& progress) {
                            return ApplyUnsharp(image, params, progress);
                        });
}

const TCliRegistrar registrar{ToolCommand(
    UnsharpMaskToolInfo, "sharpen with an unsharp mask (box blur) as the Unsharp Mask dialog does",
    "usage: zelvane-cli unsharp IN OUT [--radius R] [--amount A]\n\n",
    "The box is 2R + 1 pixels square. Colour images are sharpened in luminance only.\n", {}, {},
    RunUnsharp)};

} // namespace
