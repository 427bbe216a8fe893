// zelvane-cli resize IN OUT: the Resize dialog's OK on a file.

#include "cli/Cli.h"
#include "core/fimage.h"
#include "geometry/Resize.h"
#include "geometry/ResizeSize.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// The whole --size text is passed in only so the error message can quote it.
int ParseSide(const std::string& text, const std::string& whole) {
    char* end = nullptr;
    errno = 0;
    // strtol accepts a sign and leading whitespace. Negative values fail the ResizeMinSide check,
    // and trailing text fails the end check.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < ResizeMinSide ||
        value > ResizeMaxSide)
        throw TUsageError{"--size expects WIDTHxHEIGHT with sides 1..65535, not '" + whole + "'"};
    return static_cast<int>(value);
}

TResizeSize ParseSize(const std::string& text) {
    // Splits at the first x or X. '800x600' gives 800 and 600, while '800x600x2' throws because
    // '600x2' is not a whole side.
    const auto cross = text.find_first_of("xX");
    if (cross == std::string::npos)
        throw TUsageError{"--size expects WIDTHxHEIGHT, not '" + text + "'"};
    return {ParseSide(text.substr(0, cross), text), ParseSide(text.substr(cross + 1), text)};
}

int RunResize(const TCliArgs& args) {
    args.ExpectPositionals(2);
    const std::string key = args.Value("method").value_or("nearest");
    const auto method = ResampleMethodFromKey(key);
    if (!method)
        throw TUsageError{"unknown --method '" + key + "'"};
    // Exactly one of --size and --percent must be given; both or neither throws.
    if (args.Has("size") == args.Has("percent"))
        throw TUsageError{"give either --size WIDTHxHEIGHT or --percent P"};
    const auto size = args.Value("size");
    // An absolute size is parsed before CliTransform loads the file, so a bad --size fails without
    // any read.
    const TResizeSize fixed = size ? ParseSize(*size) : TResizeSize{};
    // The percent is read even when --size is given; in that case it goes unused.
    const double percent = args.Param(ResizeParams[0]);
    return CliTransform(
        args.Positionals()[0], args.Positionals()[1], ResizeToolInfo.Name,
        [&](TFImage& image, const TProgress& progress) {
            const TResizeSize target =
                size ? fixed : PercentTargetSize(percent, image.Width, image.Height);
            return ResizeImage(image, *method, target.Width, target.Height, nullptr, progress);
        });
}

// The size fields are no options of their own: --size gives both.
const TToolInfo ResizeCommandTool = {ResizeToolInfo.Action,
                                     ResizeToolInfo.Command,
                                     ResizeToolInfo.Name,
                                     ResizeToolInfo.HelpPage,
                                     0,
                                     ResizeParams,
                                     1};

// Registers through ResizeCommandTool rather than ResizeToolInfo, so the parameter options come
// from that copy's fields; method and size are added as value options.
const TCliRegistrar registrar{ToolCommand(
    ResizeCommandTool, "resample an image to a new size",
    "usage: zelvane-cli resize IN OUT [--method M] (--size WIDTHxHEIGHT | --percent P)\n\n"
    "  --method M        nearest (default), bilinear, bicubic, mitchell, lagrange, bspline\n"
    "  --size WxH        absolute size in pixels, each side 1..65535\n",
    "  (a side never drops below 1)\n"
    "The result keeps the pixel kind and resolution; indexed and other images become 24-bit\n"
    "colour. FITS headers get the new NAXIS1 and NAXIS2.\n",
    {"method", "size"}, {}, RunResize)};

} // namespace
