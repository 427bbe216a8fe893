#include "core/GreyStatistics.h"

#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <vector>

namespace {

// Calls visit(sample) for every step-th sample of every step-th row from y0 up to y1 of a grey
// image. NaN and infinite samples are left out: they have no place on a grey scale.
template <class Visit>
void ForEachGreySample(const TFImage& image, int y0, int y1, int step, Visit visit) {
    const TImageKind kind = image.Kind();
    if (image.Empty() || (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat))
        return;
    for (int y = y0; y < y1; y += step) {
        if (kind == TImageKind::Grey16) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(image.Row(y));
            for (int x = 0; x < image.Width; x += step)
                visit(static_cast<double>(row[x]));
        } else {
            const auto* row = reinterpret_cast<const float*>(image.Row(y));
            for (int x = 0; x < image.Width; x += step)
                if (std::isfinite(row[x]))
                    visit(static_cast<double>(row[x]));
        }
    }
}

template <class Visit> void ForEachGreySample(const TFImage& image, int step, Visit visit) {
    ForEachGreySample(image, 0, image.Height, step, visit);
}

struct TRunningRange {
    double Minimum = GreyMinimumStart;
    double Maximum = 0;
    void Add(double v) {
        if (!std::isfinite(v))
            return;
        if (v > Maximum)
            Maximum = v;
        if (v < Minimum)
            Minimum = v;
    }
};

// The range of rows y0 .. y1 - 1; 16-bit samples are compared as whole numbers, many at a time.
TRunningRange RangeOfRows(const TFImage& image, int y0, int y1) {
    TRunningRange range;
    if (image.Kind() != TImageKind::Grey16 || image.Empty()) {
        ForEachGreySample(image, y0, y1, 1, [&](double v) { range.Add(v); });
        return range;
    }
    std::uint16_t lo = 65535, hi = 0;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(image.Row(y));
        for (int x = 0; x < image.Width; ++x) {
            lo = std::min(lo, row[x]);
            hi = std::max(hi, row[x]);
        }
    }
    if (y1 > y0 && image.Width > 0) {
        range.Add(lo);
        range.Add(hi);
    }
    return range;
}

} // namespace

int GreyMinMax(const TFImage& image, double& minimum, double& maximum) {
    try {
        // Each core scans a band of rows; the bands' extremes are merged afterwards.
        std::vector<TRunningRange> bands(static_cast<std::size_t>(WorkerCount()));
        ParallelForSlices(
            image.Height, image.Height >= 256 ? WorkerCount() : 1,
            [&](int band, int y0, int y1) { bands[band] = RangeOfRows(image, y0, y1); });
        TRunningRange range;
        for (const TRunningRange& band : bands) {
            range.Minimum = std::min(range.Minimum, band.Minimum);
            range.Maximum = std::max(range.Maximum, band.Maximum);
        }
        minimum = range.Minimum;
        maximum = range.Maximum;
        return 0;
    } catch (const std::exception&) {
        ReportError(2004);
        return -1;
    }
}

int GreyRandomRange(const TFImage& image, double& minimum, double& maximum, int sampleCount) {
    try {
        TRunningRange range;
        const TImageKind kind = image.Kind();
        if (!image.Empty() && (kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat)) {
            std::mt19937 random(
                static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
            // random(n) covers 0 .. n - 1, so the last column and row are never drawn.
            std::uniform_int_distribution<int> column(0, std::max(0, image.Width - 2));
            std::uniform_int_distribution<int> row(0, std::max(0, image.Height - 2));
            for (int i = 0; i < sampleCount; ++i) {
                const int x = column(random);
                const int y = row(random);
                range.Add(image.GreyValue(x, y));
            }
        }
        minimum = range.Minimum;
        maximum = range.Maximum;
        return 0;
    } catch (const std::exception&) {
        ReportError(2005);
        return -1;
    }
}

int GreyHistogram(const TFImage& image, int step, TDisplayGreyStatistics& statistics) {
    try {
        statistics = TDisplayGreyStatistics{};
        double minimum = 0, maximum = 0;
        if (GreyMinMax(image, minimum, maximum) < 0)
            return -1;
        statistics.Minimum = minimum;
        statistics.Maximum = maximum;
        if (minimum == 0 && maximum == 0)
            return 0;
        // A float image with no positive sample has maximum 0: everything lands in bin 0.
        statistics.Scale = maximum > 0 ? 255.0 / maximum : 1.0;
        ForEachGreySample(image, step < 1 ? 1 : step, [&](double v) {
            if (!(v > 0)) // negatives go to the first bin
                v = 0;
            const double bin = RoundEven(statistics.Scale * v);
            const int index =
                bin >= 0 && bin <= 255 ? static_cast<int>(bin) : (bin > 255 ? 255 : 0);
            statistics.Counts[index] += GreyHistogramWeight;
        });
        return 0;
    } catch (const std::exception&) {
        ReportError(2002);
        return -1;
    }
}
