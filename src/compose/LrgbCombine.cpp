/*
 * Measures and checks the four sources; TLrgbCombine then turns each output row into red, green
 * and blue levels. Inputs reads each channel's shifted row and maps every sample through Input,
 * which is tabulated for 16-bit sources. Row converts the four input rows through HSV or L*a*b*.
 * The constructor fixes the per-channel scales and tables from the statistics and parameters,
 * after which Row only reads them. CombineLrgbRect and CombineLrgbImage drive Row over a rectangle
 * or the whole image and report done, cancelled or failed.
 */
#include "compose/LrgbCombine.h"

#include "compose/Background.h"
#include "compose/ChannelRows.h"
#include "compose/CombineRun.h"
#include "compose/CombineSources.h"
#include "compose/HsvLanes.h"
#include "compose/LabColour.h"
#include "core/DisplayBitmap.h"
#include "core/fimage.h"

#include <algorithm>
#include <cmath>

const TToolInfo LrgbCombineToolInfo = {"acnProcessLRGB", "lrgb-combine", "LRGB combine",
                                       "combine.html#lrgb-combine"};

namespace {

// Indexed like TLrgbChannel and paired with each source for the checks.
const char* const ChannelNames[4] = {"red", "green", "blue", "luminance"};

} // namespace

TLrgbStatistics MeasureLrgbSources(const TLrgbSources& sources) {
    TLrgbStatistics statistics;
    for (int c = 0; c < 4; ++c) {
        const TChannelRange range = ChannelRange(*sources[c]);
        statistics.Max[c] = range.Max;
        statistics.Min[c] = range.Min;
        statistics.Background[c] = EstimateBackground(*sources[c]);
    }
    return statistics;
}

std::string CheckLrgbSources(const TLrgbSources& sources, const TLrgbStatistics& statistics,
                             bool normalizeBackground) {
    std::vector<TCombineSource> named;
    for (int c = 0; c < 4; ++c)
        named.push_back({sources[c], ChannelNames[c]});
    // Checks stop at the first refusal: sources first, then maxima, then the luminance background.
    if (std::string refusal = CheckCombineSources(named); !refusal.empty())
        return refusal;
    if (std::string refusal =
            CheckChannelMaxima(named, {statistics.Max.begin(), statistics.Max.end()});
        !refusal.empty())
        return refusal;
    // Input divides by maxL - bg when normalising; the negated comparison also refuses when either
    // value is NaN.
    if (normalizeBackground &&
        !(statistics.Max[LrgbLuminance] > statistics.Background[LrgbLuminance]))
        return "The luminance image has no sample above its background level, so its "
               "background cannot be normalized.";
    return {};
}

TLrgbCombine::TLrgbCombine(const TLrgbSources& sources, const TLrgbStatistics& statistics,
                           const TLrgbParams& params, double fullScale)
    : width_(sources[0]->Width), height_(sources[0]->Height), fullScale_(fullScale),
      params_(params), statistics_(statistics) {
    const auto& max = statistics.Max;
    // The largest colour maximum becomes full scale: maxima 1000, 800 and 500 with F 255 give
    // scales 255, 204 and 127.5.
    maxRgb_ = std::max({max[LrgbRed], max[LrgbGreen], max[LrgbBlue]});
    minBackground_ = std::min({statistics.Background[LrgbRed], statistics.Background[LrgbGreen],
                               statistics.Background[LrgbBlue]});
    for (int c = 0; c < 3; ++c)
        scale_[c] = max[c] / maxRgb_ * fullScale;
    for (int c = 0; c < 4; ++c) {
        TInput& input = inputs_[c];
        input.Source = sources[c];
        input.Dx = WholePixels(params.OffsetX[c]);
        input.Dy = WholePixels(params.OffsetY[c]);
        // maxRgb_ and minBackground_ are set above because Input, called here to fill the table,
        // reads them.
        if (sources[c]->Kind() == TImageKind::Grey16) {
            // One entry per 16-bit level, so Inputs looks values up instead of computing them.
            input.Table.resize(65536);
            for (int v = 0; v < 65536; ++v)
                input.Table[v] = Input(c, v);
        }
    }
}

double TLrgbCombine::Input(int channel, double v) const {
    const bool normalize = params_.NormalizeBackground;
    const bool lab = params_.Space == TLrgbSpace::Lab;
    if (channel != LrgbLuminance) {
        // Normalisation subtracts the minimum but still divides by the maximum: with Min 100, Max
        // 1000, v 600 and intensity 1, n is 500 and the share is 0.5, or LinearChannel(0.5) ≈ 21.4
        // for L*a*b*.
        if (normalize)
            v -= statistics_.Min[channel];
        double n = RoundEven(v * params_.Intensity[channel]);
        // Negative results and NaN both become 0.
        if (!(n >= 0))
            n = 0;
        const double share = n / statistics_.Max[channel];
        return lab ? LinearChannel(share) : share;
    }
    const double maxL = statistics_.Max[LrgbLuminance];
    if (normalize) {
        const double bg = statistics_.Background[LrgbLuminance];
        // Levels below the background become 0, and the rest map [bg, maxL] linearly onto
        // [minBackground_, maxRgb_]. With bg 200, maxL 1200, minBackground_ 100, maxRgb_ 1000 and
        // v 700, the result is 550, then 550 / 1200 ≈ 0.458 as V at intensity 1.
        v = v >= bg ? (v - bg) / (maxL - bg) * (maxRgb_ - minBackground_) + minBackground_ : 0;
    }
    if (!(v >= 0))
        v = 0;
    v *= params_.Intensity[LrgbLuminance];
    // Unlike the colour channels, the luminance is not rounded; L* is its share times 100.
    return lab ? v / maxL * 100 : v / maxL;
}

void TLrgbCombine::Inputs(int channel, int y, int x0, int x1, double* out) const {
    const TInput& input = inputs_[channel];
    const TShiftedRow row = ShiftRow(width_, height_, input.Dx, input.Dy, y, x0, x1);
    // Columns the shifted source does not cover stay 0.
    std::fill(out, out + (x1 - x0), 0.0);
    if (row.SourceRow < 0)
        return;
    const std::uint8_t* line = input.Source->Row(row.SourceRow);
    // Offsetting the pointers lets the loops index by output column: with Dx 3, output column 10
    // reads source column 7.
    double* to = out - x0;
    if (!input.Table.empty()) {
        const auto* samples = reinterpret_cast<const std::uint16_t*>(line) - input.Dx;
        for (int x = row.X0; x < row.X1; ++x)
            to[x] = input.Table[samples[x]];
    } else {
        const auto* samples = reinterpret_cast<const float*>(line) - input.Dx;
        for (int x = row.X0; x < row.X1; ++x)
            to[x] = Input(channel, samples[x]);
    }
}

void TLrgbCombine::Row(int y, int x0, int x1, std::uint16_t* rgb) const {
    const int count = x1 - x0;
    if (count <= 0)
        return;
    // One allocation holds the four channels' inputs, one plane of count values each.
    std::vector<double> buffer(4 * static_cast<std::size_t>(count));
    double* in[4];
    for (int c = 0; c < 4; ++c) {
        in[c] = buffer.data() + static_cast<std::size_t>(c) * count;
        Inputs(c, y, x0, x1, in[c]);
    }
    const double f = fullScale_;
    if (params_.Space == TLrgbSpace::Hsl) {
        ReplaceHsvValue(in[0], in[1], in[2], in[3], count, {scale_[0], scale_[1], scale_[2], f},
                        rgb);
    } else {
        for (int i = 0; i < count; ++i) {
            double l, a, bStar, r, g, b;
            // Only a* and b* of the colour are kept; L* comes from the luminance input in in[3].
            LinearToLab(in[0][i], in[1][i], in[2][i], l, a, bStar);
            LabToRgb(in[3][i], a, bStar, r, g, b);
            // An out-of-gamut channel is taken by its size.
            rgb[3 * i] = LimitLevel(RoundEven(std::fabs(r) * scale_[0]), f);
            rgb[3 * i + 1] = LimitLevel(RoundEven(std::fabs(g) * scale_[1]), f);
            rgb[3 * i + 2] = LimitLevel(RoundEven(std::fabs(b) * scale_[2]), f);
        }
    }
}

TToolResult CombineLrgbRect(const TLrgbCombine& combine, const TPixelRect& rect,
                            TDisplayBitmap& bitmap, const TProgress& progress) {
    try {
        bitmap.SetSize(rect.Width(), rect.Height());
        const bool whole = RunCombineRows(
            rect.Height(),
            [&](int i) {
                // Each row call builds its own level buffer, so calls share only the const combine
                // and write only their own bitmap row, row rect.Y0 + i of the image.
                std::vector<std::uint16_t> rgb(3 * static_cast<std::size_t>(rect.Width()));
                combine.Row(rect.Y0 + i, rect.X0, rect.X1, rgb.data());
                PackBgr(rgb.data(), rect.Width(), bitmap.Row(i));
            },
            progress);
        return whole ? TToolResult::Done() : TToolResult::Cancelled();
    } catch (...) {
        // Any exception, such as a failed allocation, becomes the result instead of leaving the
        // function.
        return TToolResult::FromException(std::current_exception());
    }
}

TToolResult CombineLrgbImage(const TLrgbCombine& combine, std::unique_ptr<TFImage>& image,
                             const TProgress& progress) {
    try {
        // Cleared first so a cancelled or failed run leaves image empty; the new image is moved in
        // only after every row is done.
        image.reset();
        const bool deep = combine.FullScale() > 255;
        auto made = std::make_unique<TFImage>();
        if (made->CreateColour(combine.Width(), combine.Height(), deep ? 48 : 24, 72, 72) < 0)
            return TToolResult::Failed(TFailure::OutOfMemory);
        const int width = combine.Width();
        const bool whole = RunCombineRows(
            combine.Height(),
            [&](int y) {
                // At 48 bits Row writes straight into the image row; at 24 bits the levels pass
                // through PackBgr.
                if (deep) {
                    combine.Row(y, 0, width, reinterpret_cast<std::uint16_t*>(made->Row(y)));
                    return;
                }
                std::vector<std::uint16_t> rgb(3 * static_cast<std::size_t>(width));
                combine.Row(y, 0, width, rgb.data());
                PackBgr(rgb.data(), width, made->Row(y));
            },
            progress);
        if (!whole)
            return TToolResult::Cancelled();
        image = std::move(made);
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
