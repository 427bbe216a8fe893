/*
 * Measures grey and colour samples over an inclusive rectangle of an image: extremes, 256-bin
 * histograms, means and standard deviations. Every public routine first resets its output, then
 * does its work inside Guarded. Guarded turns any exception, including the region checks'
 * TRegionFault and memory failures, into a numbered ReportError, and returns 0 on success or -1 on
 * failure. Samples reach the routines through ForEachGrey, which skips non-finite floats, and
 * ForEachRgb, which visits colour kinds only. The grey histogram measures the extremes first,
 * because the maximum sets its bin scale.
 */
#include "adjust/Statistics.h"

#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/fimage.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

const TToolInfo HistogramToolInfo = {"acnImageHistogram", "histogram", "the histogram",
                                     "image.html#histogram"};

namespace {

// A starting minimum above any sample value. A minimum still equal to it afterwards means no
// sample was seen.
constexpr double InitialMinimum = 2e32;

struct TRegionFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool IsGrey(const TFImage& image) {
    const TImageKind kind = image.Kind();
    return kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat;
}

bool IsColour(const TFImage& image) {
    const TImageKind kind = image.Kind();
    return kind == TImageKind::RGB24 || kind == TImageKind::RGB48;
}

// X1 and Y1 are inclusive, so the whole image is 0..Width-1 by 0..Height-1.
void CheckRegion(const TRegion& r, const TFImage& image) {
    if (image.Empty())
        throw TRegionFault("There is no image to measure.");
    if (r.X0 < 0 || r.Y0 < 0 || r.X1 >= image.Width || r.Y1 >= image.Height)
        throw TRegionFault("The region lies outside the image.");
}

// Calls fn(value) for every grey sample of the region, row by row. NaN and infinite samples are
// left out: one of them would make every sum, mean and range meaningless.
template <class Fn> void ForEachGrey(const TRegion& r, const TFImage& image, Fn fn) {
    const TImageKind kind = image.Kind();
    for (int y = r.Y0; y <= r.Y1; ++y) {
        if (kind == TImageKind::Grey16) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(image.Row(y));
            for (int x = r.X0; x <= r.X1; ++x)
                fn(static_cast<double>(row[x]));
        } else if (kind == TImageKind::GreyFloat) {
            const auto* row = reinterpret_cast<const float*>(image.Row(y));
            for (int x = r.X0; x <= r.X1; ++x)
                if (std::isfinite(row[x]))
                    fn(static_cast<double>(row[x]));
        } else {
            // Kinds other than the grey ones yield a 0 for every pixel, so the count still equals
            // the region's area.
            for (int x = r.X0; x <= r.X1; ++x)
                fn(0.0);
        }
    }
}

// Calls fn(red, green, blue) for every pixel of the region (RgbAt semantics).
template <class Fn> void ForEachRgb(const TRegion& r, const TFImage& image, Fn fn) {
    const TImageKind kind = image.Kind();
    if (kind != TImageKind::RGB24 && kind != TImageKind::RGB48)
        return;
    for (int y = r.Y0; y <= r.Y1; ++y) {
        if (kind == TImageKind::RGB24) {
            // RGB24 rows hold each pixel's bytes in blue, green, red order, so they are passed
            // reversed; RGB48 rows are passed as stored.
            const std::uint8_t* p = image.Row(y) + 3 * r.X0;
            for (int x = r.X0; x <= r.X1; ++x, p += 3)
                fn(p[2], p[1], p[0]);
        } else {
            const auto* p = reinterpret_cast<const std::uint16_t*>(image.Row(y)) + 3 * r.X0;
            for (int x = r.X0; x <= r.X1; ++x, p += 3)
                fn(p[0], p[1], p[2]);
        }
    }
}

// With a scale of 255 / 1000, a sample of 1000 gives bin 255 and a sample of 600 gives 153. NaN,
// or anything outside 0..255, throws.
int BinOf(double scaled) {
    const double bin = RoundEven(scaled);
    if (!(bin >= 0 && bin <= 255))
        throw TRegionFault("A sample falls outside the histogram.");
    return static_cast<int>(bin);
}

// The numbered error, with what went wrong under it.
template <class Fn> int Guarded(int errorNumber, Fn fn) {
    // 0 when fn returns normally; otherwise the error is reported once and -1 returned.
    try {
        fn();
        return 0;
    } catch (const std::bad_alloc&) {
        ReportError(errorNumber, "There is not enough memory.");
    } catch (const std::exception& fault) {
        ReportError(errorNumber, fault.what());
    } catch (...) {
        ReportError(errorNumber);
    }
    return -1;
}

} // namespace

TRegion WholeImage(const TFImage& image) {
    return {0, 0, image.Width - 1, image.Height - 1};
}

int RegionGreyMinMax(const TRegion& region, const TFImage& image, double& minimum,
                     double& maximum) {
    // The outputs are preset, so a failure leaves the minimum at InitialMinimum and the maximum at
    // 0.
    minimum = InitialMinimum;
    maximum = 0;
    return Guarded(ErrRegionGreyMinMax, [&] {
        CheckRegion(region, image);
        // hi starts at 0, so the maximum is never below 0; data whose samples are all negative
        // report a maximum of 0.
        double lo = InitialMinimum, hi = 0;
        ForEachGrey(region, image, [&](double v) {
            if (v < lo)
                lo = v;
            if (v > hi)
                hi = v;
        });
        minimum = lo;
        maximum = hi;
    });
}

int RegionGreyHistogram(const TRegion& region, const TFImage& image, TGreyHistogram& out) {
    out = TGreyHistogram{};
    return Guarded(ErrRegionGreyHistogram, [&] {
        CheckRegion(region, image);
        double minimum = 0, maximum = 0;
        // A failure here is reported by the inner call, and then again under this routine's error
        // number.
        if (RegionGreyMinMax(region, image, minimum, maximum) < 0)
            throw TRegionFault("The range of the samples could not be measured.");
        // Samples that are all zero end with Scale 1 and every bin empty.
        if (minimum == 0 && maximum == 0) {
            out.Scale = 1;
            return;
        }
        // Only the minimum shows that no finite sample was seen, since the maximum also stays 0
        // for data whose samples are all 0 or negative.
        if (minimum == InitialMinimum)
            throw TRegionFault("The image has no finite samples.");
        // Bins count from 0 up to the maximum, which needs a sample above 0.
        if (!(maximum > 0))
            throw TRegionFault("The image has no sample above 0 to scale the histogram by.");
        const double scale = 255.0 / maximum;
        ForEachGrey(region, image, [&](double v) {
            // Negative samples are counted in bin 0.
            if (!(v >= 0))
                v = 0;
            out.Bins[BinOf(scale * v)] += 1;
        });
        out.Scale = scale;
        out.Minimum = minimum;
        out.Maximum = maximum;
    });
}

int RegionColourHistogram(const TRegion& region, const TFImage& image, TColourHistogram& out) {
    out = TColourHistogram{};
    return Guarded(ErrRegionColourHistogram, [&] {
        CheckRegion(region, image);
        // RGB24 values already lie in 0..255; RGB48 values are scaled by 255 / 65535.
        out.Scale = image.Kind() == TImageKind::RGB48 ? 255.0 / 65535.0 : 1.0;
        const double scale = out.Scale;
        // A scale of exactly 1 means RGB24, or a kind with no colour samples, which leaves every
        // count at 0. Values are used as bins directly.
        if (scale == 1.0) {
            ForEachRgb(region, image, [&](unsigned r, unsigned g, unsigned b) {
                ++out.Counts[r][0];
                ++out.Counts[g][1];
                ++out.Counts[b][2];
            });
            return;
        }
        ForEachRgb(region, image, [&](unsigned r, unsigned g, unsigned b) {
            // For example, a value of 257 scales to exactly 1 and 65535 to 255.
            ++out.Counts[BinOf(r * scale)][0];
            ++out.Counts[BinOf(g * scale)][1];
            ++out.Counts[BinOf(b * scale)][2];
        });
    });
}

int RegionGreyStatistics(const TRegion& region, const TFImage& image, TGreyStatistics& out) {
    out = TGreyStatistics{};
    out.Minimum = InitialMinimum;
    return Guarded(ErrRegionGreyStatistics, [&] {
        CheckRegion(region, image);
        ForEachGrey(region, image, [&](double v) {
            ++out.Count;
            out.Sum += v;
            if (v < out.Minimum)
                out.Minimum = v;
            if (v > out.Maximum)
                out.Maximum = v;
        });
        // An empty region, or one whose samples are all non-finite, is refused rather than divided
        // by zero.
        if (out.Count == 0)
            throw TRegionFault("The image has no finite samples.");
        out.Mean = out.Sum / out.Count;
        // A second pass over the samples sums squared deviations from the finished mean.
        double squares = 0;
        const double mean = out.Mean;
        ForEachGrey(region, image, [&](double v) { squares += (v - mean) * (v - mean); });
        // The population deviation, divided by Count: samples 2 and 4 give mean 3, squares 2,
        // deviation 1.
        out.StdDev = std::sqrt(squares / out.Count);
    });
}

int RegionColourStatistics(const TRegion& region, const TFImage& image, TColourStatistics& out) {
    out = TColourStatistics{};
    for (double& m : out.Minimum)
        m = InitialMinimum;
    return Guarded(ErrRegionColourStatistics, [&] {
        CheckRegion(region, image);
        // Grey kinds would give ForEachRgb nothing, so they are refused here with the kind's name.
        if (!IsColour(image))
            throw TRegionFault(std::string("The image is ") + KindName(image.Kind()) +
                               "; colour statistics need an RGB24 or RGB48 image.");
        double sum[3] = {};
        ForEachRgb(region, image, [&](double r, double g, double b) {
            const double c[3] = {r, g, b};
            ++out.Count;
            for (int i = 0; i < 3; ++i) {
                sum[i] += c[i];
                if (c[i] < out.Minimum[i])
                    out.Minimum[i] = c[i];
                if (c[i] > out.Maximum[i])
                    out.Maximum[i] = c[i];
            }
        });
        if (out.Count == 0)
            throw TRegionFault("The region is empty.");
        for (int i = 0; i < 3; ++i)
            out.Mean[i] = sum[i] / out.Count;
        // As for grey, the deviations are taken in a second pass from the finished means;
        // SumSquares keeps the totals.
        ForEachRgb(region, image, [&](double r, double g, double b) {
            const double c[3] = {r, g, b};
            for (int i = 0; i < 3; ++i)
                out.SumSquares[i] += (c[i] - out.Mean[i]) * (c[i] - out.Mean[i]);
        });
        for (int i = 0; i < 3; ++i)
            out.StdDev[i] = std::sqrt(out.SumSquares[i] / out.Count);
    });
}

double ImageMean(const TFImage& image) {
    try {
        if (image.Empty())
            throw TRegionFault("There is no image to measure.");
        // The pixel count is formed in double, so Width * Height cannot overflow int.
        const double pixels = static_cast<double>(image.Width) * image.Height;
        const TRegion all = WholeImage(image);
        if (IsColour(image)) {
            // Integer sums are exact, so the mean does not depend on summation order.
            std::uint64_t sum = 0;
            // For a 2-by-1 RGB24 image with pixels (10, 20, 30) and (0, 0, 0), the sum is 60 and
            // the mean is 60 / 3 / 2 = 10.
            ForEachRgb(all, image, [&](unsigned r, unsigned g, unsigned b) { sum += r + g + b; });
            return static_cast<double>(sum) / 3.0 / pixels;
        }
        if (IsGrey(image)) {
            // The mean of the finite samples.
            double sum = 0, count = 0;
            ForEachGrey(all, image, [&](double v) {
                sum += v;
                ++count;
            });
            // Image data whose samples are all non-finite give 0.
            return count > 0 ? sum / count : 0.0;
        }
        // Kinds that are neither colour nor grey give 127 without reading any samples.
        return 127;
    } catch (const std::exception& fault) {
        ReportError(ErrImageMean, fault.what());
        // After reporting the fault, 1 is returned in place of a mean.
        return 1;
    }
}
