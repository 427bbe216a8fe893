// Writes the bundled sample: a synthetic 16-bit star field with sky glow, noise and a faint
// nebula, saved through the program's own FITS writer.

#include "core/fimage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage = "usage: zelvane-make-sample OUT.fits\n"
                              "Writes a synthetic 640 x 480 16-bit star field as a FITS file.\n";

} // namespace

int main(int argc, char** argv) {
    // Any other argument count leaves argument empty, which the check below rejects.
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::fputs(Usage, stdout);
        return 0;
    }
    // An option-like name is a mistyped option, not a file to create.
    if (argc != 2 || argument.empty() || argument.front() == '-') {
        // Wrong usage goes to stderr with exit code 2, while help goes to stdout with 0.
        std::fputs(Usage, stderr);
        return 2;
    }
    constexpr int width = 640, height = 480;
    std::vector<double> sky(static_cast<std::size_t>(width) * height);
    // A fixed seed writes the same sample on every run.
    std::mt19937 random(20261211);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The nebula is a Gaussian at (420, 170) that falls to 1/e at 90 pixels across and 60
            // down, with a ripple scaling it between 0.4 and 1.0.
            const double dx = (x - 420.0) / 90.0, dy = (y - 170.0) / 60.0;
            const double nebula = 2600.0 * std::exp(-(dx * dx + dy * dy)) *
                                  (0.7 + 0.3 * std::sin(x * 0.05 + y * 0.03));
            // The sky rises from 1200 on the top row by 0.8 per row, to 1583.2 on row 479.
            sky[static_cast<std::size_t>(y) * width + x] = 1200.0 + 0.8 * y + nebula;
        }
    // Stars: a power law of brightness, a slightly soft Gaussian profile.
    for (int i = 0; i < 260; ++i) {
        const double cx = uniform(random) * width, cy = uniform(random) * height;
        // u + 0.05 lies in [0.05, 1.05), so flux runs from about 1697 up to about 65500, with
        // faint stars far more common.
        const double flux = 1800.0 * std::pow(uniform(random) + 0.05, -1.2);
        const double sigma = 1.1 + 0.5 * uniform(random);
        // ceil(5 sigma) with sigma in 1.1..1.6 gives a window reach of 6 to 8 pixels.
        const int r = static_cast<int>(std::ceil(sigma * 5));
        for (int y = std::max(0, int(cy) - r); y <= std::min(height - 1, int(cy) + r); ++y)
            for (int x = std::max(0, int(cx) - r); x <= std::min(width - 1, int(cx) + r); ++x) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                // Dividing by 2 pi sigma squared makes a star's total over the plane equal its
                // flux, so wider stars get lower peaks.
                sky[static_cast<std::size_t>(y) * width + x] +=
                    flux / (2 * M_PI * sigma * sigma) * std::exp(-d2 / (2 * sigma * sigma));
            }
    }
    TFImage image;
    if (image.CreateGrey(width, height, 16, 0, 0) < 0)
        return 1;
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = sky[static_cast<std::size_t>(y) * width + x];
            // The noise's standard deviation is sqrt(v), so it grows with the signal; v is always
            // positive here.
            const double sample = v + std::sqrt(v) * noise(random);
            // The sample is clamped and then truncated, not rounded, into 16 bits.
            image.SetGrey16(x, y, static_cast<std::uint16_t>(std::clamp(sample, 0.0, 65535.0)));
        }
    // A negative result from the FITS writer becomes exit code 1.
    return image.SaveAsFits(argv[1]) < 0 ? 1 : 0;
}
