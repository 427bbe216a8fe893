// zelvane-cli lucy-richardson | van-cittert | max-entropy IN OUT: each dialog's OK on a file.

#include "cli/Cli.h"
#include "core/Fft.h"
#include "core/fimage.h"
#include "deconv/DeconvMemory.h"
#include "deconv/DeconvRun.h"

#include <cstdio>
#include <string>

namespace {

// The name is matched by PsfKindFromName; a name it does not know is a usage error that lists the
// accepted kinds.
PsfKind ParsePsf(const std::string& text) {
    if (const auto kind = PsfKindFromName(text))
        return *kind;
    throw TUsageError{"unknown --psf '" + text + "' (gaussian, exponential, cauchy, moffat)"};
}

// Shared by the three deconvolution commands; every option is parsed and checked before the input
// is opened.
int Run(TDeconvMethod method, const TCliArgs& args) {
    args.ExpectPositionals(2);
    const TDeconvMethodInfo& info = MethodInfo(method);
    TDeconvParams params = DefaultParams(method);
    params.Psf = ParsePsf(args.Value("psf").value_or("gaussian"));
    params.Sigma = static_cast<float>(args.Param(info.Param(DeconvSigma)));
    params.Kurtosis = static_cast<float>(args.Param(info.Param(DeconvKurtosis)));
    // Only Lucy-Richardson has the aggressive mode, and it is on unless --no-aggressive is given.
    params.Aggressive = method == TDeconvMethod::LucyRichardson && !args.Flag("no-aggressive");
    const TParamInfo& iterations = info.Param(DeconvIterations);
    // The iteration limit depends on the method: Lucy-Richardson takes it from the aggressive
    // setting, and the other methods use the parameter's own maximum.
    const int maxIterations = method == TDeconvMethod::LucyRichardson
                                  ? LucyRichardsonMaxIterations(params.Aggressive)
                                  : static_cast<int>(iterations.Max);
    // Passing the narrowed maximum makes both the range check and its message use that limit.
    params.Iterations = static_cast<int>(args.Param(iterations, iterations.Default, maxIterations));
    return CliTransform(args.Positionals()[0], args.Positionals()[1], info.Tool->Name,
                        [&](TFImage& image, const TProgress& progress) {
                            // The memory line is printed only for images that CanDeconvolve
                            // accepts; DeconvolveImage is called either way and reports its own
                            // refusal.
                            if (CanDeconvolve(image))
                                std::fprintf(stderr, "%d x %d: %s.\n", image.Width, image.Height,
                                             FinalRunMemoryText(image, method, params).c_str());
                            return DeconvolveImage(image, method, params, progress);
                        });
}

const char* const kPsfOption =
    "  --psf KIND          gaussian (default), exponential, cauchy, moffat\n";

std::string Usage(const char* name) {
    return std::string("usage: zelvane-cli ") + name + " IN OUT [options]\n\n" + kPsfOption;
}

// Defined before the registrars in this file, so it is already built when their static
// initialization uses it.
const std::string kNotes = "Colour images are deconvolved in their luminance. The memory the run "
                          "takes is shown before it starts; sides above " +
                          std::to_string(kFftMaxSide) +
                          " pixels, and runs that need more memory than is available, are "
                          "refused.\n";

const TCliRegistrar lucyRichardson{ToolCommand(
    LucyRichardsonToolInfo, "Lucy-Richardson deconvolution", Usage("lucy-richardson"),
    std::string("  --no-aggressive     deconvolve the observed image in every iteration, not the "
                "last estimate;\n"
                "                      iterations then go up to 1000\n") +
        kNotes,
    {"psf"}, {"no-aggressive"},
    [](const TCliArgs& args) { return Run(TDeconvMethod::LucyRichardson, args); })};

const TCliRegistrar vanCittert{ToolCommand(
    VanCittertToolInfo, "Van Cittert deconvolution", Usage("van-cittert"), kNotes, {"psf"}, {},
    [](const TCliArgs& args) { return Run(TDeconvMethod::VanCittert, args); })};

const TCliRegistrar maxEntropy{ToolCommand(
    MaxEntToolInfo, "maximum-entropy deconvolution", Usage("max-entropy"), kNotes, {"psf"}, {},
    [](const TCliArgs& args) { return Run(TDeconvMethod::MaxEnt, args); })};

} // namespace
