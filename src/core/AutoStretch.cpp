#include "core/AutoStretch.h"

#include "core/fimage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace {

// Median of values (reordered); the mean of the two middle values for an even count.
double MedianOf(std::vector<float>& values) {
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    const double upper = values[half];
    if (values.size() % 2 != 0)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + half);
    return (lower + upper) / 2;
}

// Grid steps that spread about AutoStretchSampleTarget samples over the image; a thin image
// is sampled along its long side.
void SampleSteps(int width, int height, int& stepX, int& stepY) {
    const double ratio = double(width) * double(height) / double(AutoStretchSampleTarget);
    stepX = stepY = 1;
    if (ratio <= 1)
        return;
    const int step = static_cast<int>(std::ceil(std::sqrt(ratio)));
    if (width < step)
        stepY = static_cast<int>(std::ceil(ratio));
    else if (height < step)
        stepX = static_cast<int>(std::ceil(ratio));
    else
        stepX = stepY = step;
}

template <class Sample>
void GatherRows(const TFImage& image, int stepX, int stepY, std::vector<float>& out) {
    constexpr double goldenFraction = 0.6180339887498949;
    int row = 0;
    for (int y = std::min(stepY / 2, image.Height - 1); y < image.Height; y += stepY, ++row) {
        // The column phase moves from row to row, so a regular pattern in the image (a bad
        // column, a fixed-pattern stripe) is not picked up or missed as a whole.
        double phase = row * goldenFraction;
        phase -= std::floor(phase);
        const auto* samples = reinterpret_cast<const Sample*>(image.Row(y));
        for (int x = static_cast<int>(phase * stepX); x < image.Width; x += stepX) {
            const float v = static_cast<float>(samples[x]);
            if (std::isfinite(v))
                out.push_back(v);
        }
    }
}

} // namespace

TSkyLevel MeasureSkyLevel(std::vector<float>& values) {
    TSkyLevel level;
    level.Samples = values.size();
    if (values.empty())
        return level;
    level.Median = MedianOf(values);
    double absoluteSum = 0;
    for (float& v : values) {
        const double deviation = std::abs(double(v) - level.Median);
        absoluteSum += deviation;
        v = static_cast<float>(deviation);
    }
    // 1.4826 and sqrt(pi / 2) turn the two deviations into the sigma of Gaussian noise.
    level.Sigma = 1.4826 * MedianOf(values);
    if (level.Sigma <= 0)
        level.Sigma = 1.2533141373155 * absoluteSum / double(values.size());
    return level;
}

std::vector<float> AutoStretchSamples(const TFImage& image) {
    std::vector<float> samples;
    const TImageKind kind = image.Kind();
    if (image.Empty() || image.Width <= 0 || image.Height <= 0 ||
        (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat))
        return samples;
    int stepX = 1, stepY = 1;
    SampleSteps(image.Width, image.Height, stepX, stepY);
    samples.reserve(static_cast<std::size_t>(image.Width / stepX + 1) *
                    static_cast<std::size_t>(image.Height / stepY + 1));
    if (kind == TImageKind::Grey16)
        GatherRows<std::uint16_t>(image, stepX, stepY, samples);
    else
        GatherRows<float>(image, stepX, stepY, samples);
    return samples;
}

int AutoStretchRange(const TFImage& image, double& low, double& high) {
    const TImageKind kind = image.Kind();
    if (image.Empty() || (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat))
        return -1;
    TSkyLevel level;
    try {
        std::vector<float> samples = AutoStretchSamples(image);
        level = MeasureSkyLevel(samples);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (level.Samples == 0) { // nothing but NaN and infinities
        low = 0;
        high = 1;
        return 0;
    }
    double sigma = level.Sigma;
    if (!(sigma > 0)) // every sample equal: any width puts it at a quarter
        sigma = std::max(std::abs(level.Median), 1.0) * 1e-3;
    constexpr double largest = std::numeric_limits<float>::max();
    low = std::clamp(level.Median - AutoStretchBlackSigmas * sigma, -largest, largest);
    high = std::clamp(level.Median + AutoStretchWhiteSigmas * sigma, -largest, largest);
    // DisplayLow and DisplayHigh are floats; equal ones would show the image white.
    const float lowFloat = static_cast<float>(low);
    if (!(static_cast<float>(high) > lowFloat))
        high = std::nextafter(lowFloat, std::numeric_limits<float>::infinity());
    return 0;
}

int ApplyAutoStretch(TFImage& image) {
    double low = 0, high = 0;
    if (AutoStretchRange(image, low, high) < 0)
        return -1;
    image.DisplayLow = static_cast<float>(low);
    image.DisplayHigh = static_cast<float>(high);
    image.RefreshDisplay();
    return 0;
}
