/*
 * Prepares image data for the sharpening tools and writes their results back. Float planes are
 * read from the image, and NaN or infinite grey samples are replaced by the mean of the finite
 * ones. YUV planes are made from RGB, and grey results are clamped to the image's range before
 * being copied back. TSharpenRows applies the same replacement one row at a time without a full
 * copy, deciding once in its constructor whether any replacement is needed.
 */
#include "sharpen/SharpenImage.h"

#include "adjust/AdjustPass.h"
#include "adjust/ImagePlanes.h"
#include "core/ColourYuv.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::size_t RowStart(int width, int y) {
    // Converted to size_t before multiplying, so width x height does not overflow int;
    // RowStart(width, height) also serves as the sample count.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

// The stand-in for samples that are NaN or infinite: the mean of the finite ones (0 when there
// are none), summed in the plane's order.
struct TFiniteMean {
    // A double sum taken in the plane's order, so the mean does not depend on how the work is
    // split.
    double Sum = 0;
    std::size_t Finite = 0, Bad = 0;
    void Add(const float* d, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (std::isfinite(d[i])) {
                Sum += d[i];
                ++Finite;
            } else {
                ++Bad;
            }
        }
    }
    float Mean() const {
        // For example, finite samples 1 and 4 give 2.5, and a plane with none gives 0.
        return Finite ? static_cast<float>(Sum / static_cast<double>(Finite)) : 0;
    }
};

void ReplaceNonFinite(float* d, std::size_t n, float mean) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(d[i]))
            d[i] = mean;
}

void ReplaceNonFinite(TDataContainer& plane) {
    float* d = plane.Data();
    const std::size_t n = RowStart(plane.Width(), plane.Height());
    TFiniteMean mean;
    mean.Add(d, n);
    // Without bad samples, the plane is not touched.
    if (mean.Bad > 0)
        ReplaceNonFinite(d, n, mean.Mean());
}

template <class Sample>
void WriteRgbRow(Sample* d, const float* rgb, int width, float ceiling, bool bgr) {
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) {
            float v = rgb[3 * x + c];
            // NaN and negatives become 0, values above ceiling become ceiling, and the result is
            // then rounded.
            v = !(v >= 0) ? 0.0f : std::min(v, ceiling);
            // bgr reverses the channels for 8-bit rows; 16-bit rows keep red, green, blue order.
            d[3 * x + (bgr ? 2 - c : c)] = static_cast<Sample>(RoundEvenSmall(v));
        }
}

} // namespace

bool CanSharpen(const TFImage& image) {
    // Zero-sized images are refused as well as kinds that are not processed.
    return IsProcessedKind(image.Kind()) && image.Width > 0 && image.Height > 0;
}

TPercentSink PercentsTo(const TProgress& progress) {
    // A percent of 0..100 becomes a fraction of 0..1, and the lambda holds its own copy of
    // progress.
    return [progress](int percent) { progress.Report(percent / 100.0); };
}

TToolResult SharpenableResult(const TFImage& image) {
    if (CanSharpen(image))
        return TToolResult::Done();
    return TToolResult::Unsupported(ProcessedKindsText, KindName(image.Kind()));
}

void FillGreyPlane(const TFImage& image, TDataContainer& grey) {
    CopyImageToPlanes(image, &grey, nullptr);
    // Only float grey can hold NaN or infinities, so other kinds are copied as they are.
    if (image.Kind() == TImageKind::GreyFloat)
        ReplaceNonFinite(grey);
}

TSharpenRows::TSharpenRows(const TFImage& image) : image_(image) {
    if (image.Kind() != TImageKind::GreyFloat)
        return;
    // A parallel scan comes first, each worker stopping once any bad value is seen. An image
    // without bad values needs no mean.
    std::atomic<bool> bad{false};
    ParallelFor(image.Height, [&](int y0, int y1) {
        for (int y = y0; y < y1 && !bad.load(std::memory_order_relaxed); ++y) {
            const auto* row = reinterpret_cast<const float*>(image.Row(y));
            if (!std::all_of(row, row + image.Width, [](float v) { return std::isfinite(v); }))
                bad.store(true);
        }
    });
    if (!bad.load())
        return;
    // The mean is summed on one thread in row order, so it does not depend on how the scan was
    // split.
    TFiniteMean mean;
    for (int y = 0; y < image.Height; ++y)
        mean.Add(reinterpret_cast<const float*>(image.Row(y)),
                 static_cast<std::size_t>(image.Width));
    replaceNonFinite_ = true;
    standIn_ = mean.Mean();
}

void TSharpenRows::Read(int y, float* out) const {
    ReadPlaneRow(image_, y, out);
    if (replaceNonFinite_)
        ReplaceNonFinite(out, static_cast<std::size_t>(image_.Width), standIn_);
}

void FillRgbPlane(const TFImage& image, TDataContainerRGB& rgb) {
    CopyImageToPlanes(image, nullptr, &rgb);
}

void FillYuvPlanes(const TFImage& image, TDataContainer& y, TDataContainer& u, TDataContainer& v) {
    const int width = image.Width;
    // Rows are split across workers, and each writes only its own rows of y, u and v.
    ParallelFor(image.Height, [&](int y0, int y1) {
        for (int row = y0; row < y1; ++row) {
            const std::size_t at = RowStart(width, row);
            for (int x = 0; x < width; ++x) {
                std::uint16_t rgb[3] = {0, 0, 0};
                image.RgbAt(x, row, rgb);
                RgbToYuv(rgb[0], rgb[1], rgb[2], y.Data()[at + x], u.Data()[at + x],
                         v.Data()[at + x]);
            }
        }
    });
}

void WriteGreyResult(TFImage& image, TDataContainer& values) {
    // Results are kept within DataMin .. DataMax and never below 0. With a range of 10 .. 200, -5
    // becomes 10 and 250 becomes 200.
    const float low = image.DataMin, high = image.DataMax;
    float* d = values.Data();
    const std::size_t n = RowStart(values.Width(), values.Height());
    for (std::size_t i = 0; i < n; ++i) {
        float v = d[i] >= 0 ? d[i] : 0.0f;
        if (v > high)
            v = high;
        if (v < low)
            v = low;
        // A negative DataMin could leave v below 0, and this cuts it to 0 again.
        d[i] = v >= 0 ? v : 0.0f;
    }
    CopyPlanesToImage(image, &values, nullptr);
}

void WriteRgbResult(TFImage& image, const TDataContainerRGB& rgb) {
    CopyPlanesToImage(image, nullptr, &rgb);
}

void WriteYuvResult(TFImage& image, const float* y, const float* u, const float* v) {
    const int width = image.Width;
    const bool wide = image.Kind() == TImageKind::RGB48;
    ParallelFor(image.Height, [&](int y0, int y1) {
        // One scratch row per worker call, reused across its rows.
        std::vector<float> rgb(3 * static_cast<std::size_t>(width));
        for (int row = y0; row < y1; ++row) {
            const std::size_t at = RowStart(width, row);
            for (int x = 0; x < width; ++x)
                YuvToRgb(y[at + x], u[at + x], v[at + x], rgb[3 * x], rgb[3 * x + 1],
                         rgb[3 * x + 2]);
            // RGB48 rows hold 16-bit red, green, blue, and other kinds 8-bit blue, green, red.
            if (wide)
                WriteRgbRow(reinterpret_cast<std::uint16_t*>(image.Row(row)), rgb.data(), width,
                            65535.0f, false);
            else
                WriteRgbRow(image.Row(row), rgb.data(), width, 255.0f, true);
        }
    });
}
