#include "compose/Background.h"

#include "compose/CombineSources.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using THistogram = std::array<std::uint64_t, BackgroundBins>;

// The bin of a sample v: Round(d x v), negatives at 0; the maximum and whatever lies within half
// a bin of it round to 8192, past the last bin, and are not counted.
double BinOf(double d, double v) {
    return RoundEven(d * (v > 0 ? v : 0));
}

void CountRows(const TFImage& image, double d, int y0, int y1, THistogram& bins) {
    if (image.Kind() == TImageKind::Grey16) {
        // Every 16-bit level's bin, looked up (the last one, 65536, for uncounted levels).
        std::vector<std::uint32_t> binOf(65536);
        for (int v = 0; v < 65536; ++v)
            binOf[v] = static_cast<std::uint32_t>(std::min<double>(BinOf(d, v), BackgroundBins));
        std::vector<std::uint64_t> counts(BackgroundBins + 1);
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(image.Row(y));
            for (int x = 0; x < image.Width; ++x)
                ++counts[binOf[row[x]]];
        }
        std::copy(counts.begin(), counts.end() - 1, bins.begin());
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const float*>(image.Row(y));
        for (int x = 0; x < image.Width; ++x) {
            if (!std::isfinite(row[x]))
                continue;
            const double bin = BinOf(d, row[x]);
            if (bin < BackgroundBins)
                ++bins[static_cast<int>(bin)];
        }
    }
}

} // namespace

float EstimateBackground(const TFImage& image) {
    const TChannelRange range = ChannelRange(image);
    // Without a sample above 0 there is no scale (and such a frame is refused by the combines).
    if (!(range.Max > 0))
        return 0;
    const double d = BackgroundBins / static_cast<double>(range.Max);
    const int slices = image.Height >= 256 ? WorkerCount() : 1;
    std::vector<THistogram> parts(static_cast<std::size_t>(slices));
    ParallelForSlices(image.Height, slices, [&](int slice, int y0, int y1) {
        parts[slice].fill(0);
        CountRows(image, d, y0, y1, parts[slice]);
    });
    THistogram bins{};
    for (const THistogram& part : parts)
        for (int i = 0; i < BackgroundBins; ++i)
            bins[i] += part[i];

    // Bins below a quarter of the fullest are noise; the first one left is the sky.
    const std::uint64_t largest = *std::max_element(bins.begin(), bins.end());
    for (int i = 0; i < BackgroundBins; ++i) {
        if (bins[i] == 0 || 0.25 * largest > bins[i])
            continue;
        const int n = std::min(i + 1, BackgroundBins - 1);
        return static_cast<float>(n / d * 0.99);
    }
    return 0;
}
