// zelvane-cli filter IN OUT --kernel NAME|INDEX: the Convolution Filters dialog's OK on a file;
// --list prints the kernels.

#include "cli/Cli.h"
#include "core/fimage.h"
#include "sharpen/ConvKernels.h"
#include "sharpen/FilterTool.h"

#include <cstdio>

namespace {

int RunFilter(const TCliArgs& args) {
    // --list takes no file arguments and prints each kernel's index and name.
    if (args.Flag("list")) {
        args.ExpectPositionals(0);
        for (int k = 0; k < ConvKernelCount; ++k)
            std::printf("%2d  %s\n", k, ConvKernel(k).Name);
        return ExitOk;
    }
    args.ExpectPositionals(2);
    // Without --kernel, "0" is looked up, so the first kernel is the default; FindConvKernel
    // returns a negative value for a name or index it cannot match.
    const int kernel = FindConvKernel(args.Value("kernel").value_or("0"));
    if (kernel < 0)
        throw TUsageError{"--kernel expects a name or index of `zelvane-cli filter --list`, not '" +
                          *args.Value("kernel") + "'"};
    return CliTransform(args.Positionals()[0], args.Positionals()[1],
                        ConvolutionFilterToolInfo.Name,
                        [&](TFImage& image, const TProgress& progress) {
                            return ApplyFilter(image, kernel, progress);
                        });
}

// The tool parameters add no options here; --kernel and --list are the only options beyond the
// file pair.
const TCliRegistrar registrar{ToolCommand(
    ConvolutionFilterToolInfo,
    "apply one of the twelve 5 x 5 kernels as the Convolution Filters dialog does",
    "usage: zelvane-cli filter IN OUT [--kernel NAME|INDEX]\n"
    "       zelvane-cli filter --list\n\n"
    "  --kernel K   a kernel's name (\"Sharpen - Mild\", case, blanks and '-' ignored:\n"
    "               sharpenmild) or its index 0..11 (default 0)\n"
    "  --list       print the kernels with their indices\n",
    "Every channel of every pixel is filtered, edge pixels repeated.\n", {"kernel"}, {"list"},
    RunFilter)};

} // namespace
