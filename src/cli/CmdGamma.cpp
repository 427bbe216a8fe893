// zelvane-cli gamma IN OUT --gamma G: the Gamma dialog's OK on a file.

#include "adjust/Gamma.h"
#include "cli/Cli.h"
#include "core/fimage.h"

namespace {

int RunGamma(const TCliArgs& args) {
    args.ExpectPositionals(2);
    // The dialog's number box reduces a typed value to the nearest tenth through the slider.
    const float gamma = GammaOfPosition(GammaPositionOf(args.Param(GammaParam)));
    return CliTransform(args.Positionals()[0], args.Positionals()[1], GammaToolInfo.Name,
                        [&](TFImage& image, const TProgress&) { return ApplyGamma(image, gamma); });
}

const TCliRegistrar registrar{ToolCommand(
    GammaToolInfo, "apply a gamma curve (exponent 1/G) as the Gamma dialog does",
    "usage: zelvane-cli gamma IN OUT [--gamma G]\n\n",
    "Grey images are also stretched so that their minimum becomes 0.\n", {}, {}, RunGamma)};

} // namespace
