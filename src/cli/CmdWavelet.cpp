// zelvane-cli wavelet IN OUT --scales S1,S2,S3,S4,S5: the Wavelet Sharpen dialog's OK on a file.

#include "cli/Cli.h"
#include "core/Numeric.h"
#include "core/fimage.h"
#include "sharpen/WaveletTool.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Five numbers 1..500 separated by commas, each to the nearest whole number as the sliders
// take them.
TWaveletScales ParseScales(const std::string& text) {
    TWaveletScales scales;
    std::stringstream in(text);
    std::string item;
    int count = 0;
    // Getline splits on commas but yields no empty item after a trailing comma, which is why the
    // check after the loop exists.
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        // Errno is reset so that only an ERANGE from this strtod is seen.
        errno = 0;
        const double value = std::strtod(item.c_str(), &end);
        // The count check stops a sixth item before it is written past the end of S. A non-null
        // *end rejects trailing text such as "2x", and an empty item comes from ",," or a leading
        // comma.
        if (count == WaveletDetails || item.empty() || *end != '\0' || errno != 0 ||
            !std::isfinite(value) || value < WaveletScaleMin || value > WaveletScaleMax)
            throw TUsageError{"--scales expects five numbers from 1 to 500 separated by commas, "
                              "not '" +
                              text + "'"};
        // Rounds halves to even, so 2.5 becomes 2 and 3.5 becomes 4.
        scales.S[count++] = static_cast<float>(RoundEven(value));
    }
    // "1,2,3,4,5," yields five items and passes the loop, so it is caught by the trailing comma
    // test. Empty text yields no item at all and fails on the count.
    if (count != WaveletDetails || (!text.empty() && text.back() == ','))
        throw TUsageError{"--scales expects five numbers from 1 to 500 separated by commas, not '" +
                          text + "'"};
    return scales;
}

int RunWavelet(const TCliArgs& args) {
    args.ExpectPositionals(2);
    // Without --scales every factor is 1.
    const TWaveletScales scales = ParseScales(args.Value("scales").value_or("1,1,1,1,1"));
    return CliTransform(args.Positionals()[0], args.Positionals()[1], WaveletToolInfo.Name,
                        [&](TFImage& image, const TProgress& progress) {
                            return ApplyWavelet(image, scales, progress);
                        });
}

const TCliRegistrar registrar{ToolCommand(
    WaveletToolInfo, "weight five wavelet detail layers as the Wavelet Sharpen dialog does",
    "usage: zelvane-cli wavelet IN OUT [--scales S1,S2,S3,S4,S5]\n\n"
    "  --scales S   the factors of the layers from very small to very large detail, each\n"
    "               1..500, to the nearest whole number (default 1,1,1,1,1)\n",
    "Result = c1 + (S1 w1 + .. + S5 w5) / 5; with every factor 1 that is c1 + (image - c5) / 5.\n"
    "Colour images are sharpened in luminance only; the outermost pixels are not sharpened.\n",
    {"scales"}, {}, RunWavelet)};

} // namespace
