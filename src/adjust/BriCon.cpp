/*
 * Builds a mapping from one set of brightness and contrast values and runs it over image rows, for
 * a preview thread to draw with or an apply to rewrite samples with. The constructor does the
 * per-kind work: a 65536-entry table for RGB24, RGB48 and Grey16, or a kept scale and offset for
 * GreyFloat. PreviewAsApplied optionally adds the grey display stretch that PreviewRow prefers,
 * while ApplyRow needs only the constructor. ApplyBriConRows feeds blocks of rows to ParallelFor,
 * and ApplyBriCon chains mean, mapping, rows and the display refresh on the calling thread.
 */
#include "adjust/BriCon.h"

#include "adjust/AdjustPass.h"
#include "adjust/Statistics.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <cmath>
#include <functional>

const TParamInfo BriConParams[2] = {
    {"brightness", "Bri", "Brightness", TParamType::Integer, -100, 100, 0, 1, 0, -100, 100, 1, 5,
     true, " percent"},
    {"contrast", "Con", "Contrast", TParamType::Integer, -100, 100, 0, 1, 0, -100, 100, 1, 5, true},
};

const TToolInfo BriConToolInfo = {
    "acnProcessBriCon", "bricon", "brightness and contrast", "process.html#brightness-contrast", 0,
    BriConParams,       2};

// Worked: contrast 20 gives 3.0, contrast -25 gives 1 - 5/10 = 0.5, and -100 gives 0, which
// flattens every value onto the mean.
float ContrastFactor(int contrast) {
    if (contrast >= 0)
        return static_cast<float>(1.0 + contrast / 10.0);
    return static_cast<float>(1.0 - std::sqrt(static_cast<double>(-contrast)) / 10.0);
}

namespace {

// Negative values and NaN (which fails v >= 0) give 0, and values in range are truncated by the
// cast, so 254.9 gives 254.
std::uint16_t Limit(double v, double ceiling) {
    if (!(v >= 0))
        return 0;
    return static_cast<std::uint16_t>(v > ceiling ? ceiling : v);
}

} // namespace

TBriConMapping::TBriConMapping(const TFImage& image, double mean, const TBriConParams& params)
    : kind_(image.Kind()), mean_(mean), k_(ContrastFactor(params.Contrast)) {
    const double m = mean, k = k_;
    const int b = params.Brightness;
    const double dataMin = image.DataMin, dataMax = image.DataMax;
    switch (kind_) {
    case TImageKind::RGB24:
    case TImageKind::RGB48: {
        const bool sixteen = kind_ == TImageKind::RGB48;
        const int top = sixteen ? 65535 : 255;
        // Brightness is a percentage of full scale: 20 percent shifts 8-bit values by 20 * 2.55 =
        // 51.
        const double shift = RoundEven(b * (sixteen ? 655.35 : 2.55));
        // The table always has 65536 entries, so 8- and 16-bit samples index it the same way;
        // entries above top stay 0.
        table_.assign(65536, 0);
        for (int v = 0; v <= top; ++v)
            table_[v] = Limit(RoundEven(m + (v - m) * k) + shift, top);
        break;
    }
    case TImageKind::Grey16: {
        // A flat or reversed data range has no stretch, so the mapping is marked invalid and
        // ApplyBriConRows leaves the image alone.
        if (!(dataMax > dataMin)) {
            valid_ = false;
            break;
        }
        table_.assign(65536, 0);
        // Only entries up to the rounded DataMax are filled; a sample above it maps through the 0
        // the table was filled with.
        const int top = static_cast<int>(std::min(RoundEven(dataMax), 65535.0));
        // Maps DataMin to 0 and DataMax to 65535: with range 1000..5000, a sample left at 3000
        // becomes about 32768.
        const double stretch = 65535.0 / (dataMax - dataMin);
        for (int v = 0; v <= top; ++v) {
            // For Grey16, brightness is a percentage of DataMax, not of the 16-bit scale.
            const double u = RoundEven(dataMax / 100.0 * b + RoundEven(m + (v - m) * k));
            table_[v] = Limit(RoundEven(stretch * (u - dataMin)), 65535);
        }
        break;
    }
    case TImageKind::GreyFloat:
        if (!(dataMax > dataMin)) {
            valid_ = false;
            break;
        }
        offset_ = dataMax / 100.0 * b;
        previewScale_ = 255.0 / (dataMax - dataMin);
        low_ = image.DisplayLow;
        // AppliedFloat sends DataMin to 0 and DataMax to DataMax with this scale: for range
        // 10..110 the scale is 1.1, so 60 becomes 55.
        applyScale_ = dataMax / (dataMax - dataMin);
        min_ = dataMin;
        max_ = dataMax;
        break;
    default:
        valid_ = false;
        break;
    }
}

float TBriConMapping::AppliedFloat(float v) const {
    // NaN fails t >= 0 and becomes 0; results above the old maximum are held at it.
    double t = applyScale_ * (FloatValue(v) - min_);
    if (!(t >= 0))
        t = 0;
    if (t > max_)
        t = max_;
    return static_cast<float>(t);
}

// Does nothing for an invalid mapping or a reversed sample range; otherwise fills previewGrey16_
// or previewLevels_, which PreviewRow then uses instead of its plain display.
void TBriConMapping::PreviewAsApplied(double sampleMin, double sampleMax) {
    if (!valid_ || !(sampleMax >= sampleMin))
        return;
    // The new range as ComputeDataRange finds it: an image that ends all zero gets maximum 1.
    const auto range = [](double low, double high) {
        return TGreyLevels(std::max(low, 0.0), high > 0 ? high : 1.0);
    };
    if (kind_ == TImageKind::Grey16) {
        const auto mapped = [&](double s) {
            return static_cast<double>(
                table_[static_cast<std::size_t>(std::clamp(RoundEven(s), 0.0, 65535.0))]);
        };
        const TGreyLevels level = range(mapped(sampleMin), mapped(sampleMax));
        // One display byte per possible 16-bit sample, so PreviewRow needs a single lookup per
        // pixel.
        previewGrey16_.resize(65536);
        for (std::size_t v = 0; v < previewGrey16_.size(); ++v)
            previewGrey16_[v] = level(table_[v]);
    } else if (kind_ == TImageKind::GreyFloat) {
        previewLevels_ = range(AppliedFloat(static_cast<float>(sampleMin)),
                               AppliedFloat(static_cast<float>(sampleMax)));
    }
}

void TBriConMapping::PreviewRow(const TFImage& image, int y, std::uint8_t* display) const {
    const int width = image.Width;
    switch (kind_) {
    case TImageKind::RGB24: {
        const std::uint8_t* p = image.Row(y);
        // RGB24 rows are already in display byte order; the 8-bit result sits in the table entry's
        // low byte.
        for (std::size_t i = 0; i < Offset3(width); ++i)
            display[i] = static_cast<std::uint8_t>(table_[p[i]] & 0xFF);
        break;
    }
    case TImageKind::RGB48: {
        const auto* p = reinterpret_cast<const std::uint16_t*>(image.Row(y));
        for (int x = 0; x < width; ++x, p += 3, display += 3) {
            // 16-bit results are shown by their high byte, and the samples, red first, are written
            // to the display as blue, green, red.
            display[0] = static_cast<std::uint8_t>(table_[p[2]] >> 8);
            display[1] = static_cast<std::uint8_t>(table_[p[1]] >> 8);
            display[2] = static_cast<std::uint8_t>(table_[p[0]] >> 8);
        }
        break;
    }
    case TImageKind::Grey16: {
        const auto* p = reinterpret_cast<const std::uint16_t*>(image.Row(y));
        if (!previewGrey16_.empty()) {
            for (int x = 0; x < width; ++x, display += 3)
                display[0] = display[1] = display[2] = previewGrey16_[p[x]];
            break;
        }
        for (int x = 0; x < width; ++x, display += 3)
            display[0] = display[1] = display[2] = static_cast<std::uint8_t>(table_[p[x]] >> 8);
        break;
    }
    case TImageKind::GreyFloat: {
        const auto* p = reinterpret_cast<const float*>(image.Row(y));
        if (previewLevels_) {
            // Non-finite samples stay as they are, as in the apply.
            for (int x = 0; x < width; ++x, display += 3)
                display[0] = display[1] = display[2] =
                    (*previewLevels_)(std::isfinite(p[x]) ? AppliedFloat(p[x]) : p[x]);
            break;
        }
        for (int x = 0; x < width; ++x, display += 3) {
            // Plain preview: the mapped value is scaled to 0..255 from DisplayLow; NaN goes to 0
            // and values past the top to 255.
            double d = previewScale_ * (FloatValue(p[x]) - low_);
            if (!(d >= 0))
                d = 0;
            if (d > 255)
                d = 255;
            display[0] = display[1] = display[2] = static_cast<std::uint8_t>(RoundEvenSmall(d));
        }
        break;
    }
    default:
        break;
    }
}

void TBriConMapping::ApplyRow(TFImage& image, int y) const {
    const int width = image.Width;
    switch (kind_) {
    case TImageKind::RGB24: {
        std::uint8_t* p = image.Row(y);
        for (std::size_t i = 0; i < Offset3(width); ++i)
            p[i] = static_cast<std::uint8_t>(table_[p[i]] & 0xFF);
        break;
    }
    case TImageKind::RGB48:
    case TImageKind::Grey16: {
        auto* p = reinterpret_cast<std::uint16_t*>(image.Row(y));
        // RGB48 has three samples per pixel and Grey16 one; each is replaced by its 16-bit table
        // entry.
        const std::size_t count =
            kind_ == TImageKind::RGB48 ? Offset3(width) : static_cast<std::size_t>(width);
        for (std::size_t i = 0; i < count; ++i)
            p[i] = table_[p[i]];
        break;
    }
    case TImageKind::GreyFloat: {
        auto* p = reinterpret_cast<float*>(image.Row(y));
        for (int x = 0; x < width; ++x) {
            if (std::isfinite(p[x])) // NaN and infinities stay as they are
                p[x] = AppliedFloat(p[x]);
        }
        break;
    }
    default:
        break;
    }
}

void ApplyBriConRows(const TBriConMapping& mapping, TFImage& image, int first, int last,
                     const std::function<bool(int)>& afterRow) {
    // An invalid mapping changes no row and never calls afterRow.
    if (!mapping.Valid())
        return;
    const int count = last - first + 1;
    // Rows go in blocks of at least 16, or a fortieth of the range when that is larger: 1000 rows
    // give blocks of 25, 400 rows blocks of 16.
    const int block = std::max(16, count / 40);
    for (int row = first; row <= last;) {
        const int end = std::min(last + 1, row + block);
        ParallelFor(
            end - row,
            [&](int a, int b) {
                for (int y = row + a; y < row + b; ++y)
                    mapping.ApplyRow(image, y);
            },
            32);
        row = end;
        // afterRow sees the last row of the finished block; once it returns false, no further
        // block starts.
        if (afterRow && !afterRow(end - 1))
            break;
    }
}

TToolResult ApplyBriCon(TFImage& image, const TBriConParams& params) {
    if (image.Empty() || !IsProcessedKind(image.Kind()))
        return TToolResult::Unsupported(ProcessedKindsText, KindName(image.Kind()));
    try {
        const TBriConMapping mapping(image, ImageMean(image), params);
        ApplyBriConRows(mapping, image, 0, image.Height - 1);
    } catch (...) {
        // The table is built before any row changes; a failure later leaves rows mapped.
        return TToolResult::FromException(std::current_exception());
    }
    // The mapping changes grey data ranges, so they are recomputed before the display is rebuilt.
    if (image.IsHighPrecisionGrey)
        image.ComputeDataRange();
    image.RefreshDisplay();
    return TToolResult::Done();
}
