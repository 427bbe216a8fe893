/*
 * Builds the per-row passes that apply or preview a levels mapping, and prepares what the levels
 * dialog shows when it opens. TLevelsTool::BuildPass picks a colour pass for RGB24 and RGB48 and a
 * grey pass for Grey16 and GreyFloat. Each pass precomputes what it can in its constructor; the
 * adjustment framework then calls PreviewRow for display bytes and ApplyRow to rewrite the planes.
 * LevelsOpening, LevelsRangeRefusal and LevelsDecimals read the image through the region
 * statistics to size the dialog's histogram, sliders and number boxes, or to refuse an image with
 * nothing to map.
 */
#include "adjust/Levels.h"

#include "adjust/Statistics.h"
#include "core/fimage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

const TToolInfo LevelsToolInfo = {"acnProcessLevels", "levels", "levels", "process.html#levels"};

const TAdjustProtocol LevelsProtocol = {
    "ZVLevelsDone", "ZVLevelsPreviewDone", 1058, 1059, 1060, 1061};

// Callers must keep InMax different from InMin; BuildPass refuses that case. With input 0..255 and
// output 0..127, x = 100 gives 127 * 100 / 255, about 49.8.
float LevelsMap(const TLevelsParams& p, float x) {
    return p.OutMin + (p.OutMax - p.OutMin) * (x - p.InMin) / (p.InMax - p.InMin);
}

namespace {

// Colour: entries limited to 0..M only, so values outside the input range may leave the output
// range. Channels not selected keep their values.
class TLevelsColourPass : public TAdjustPass {
public:
    // Every table has one entry per table index. The mapped value and both display bytes are
    // computed once here, so each row costs only lookups.
    TLevelsColourPass(const TLevelsParams& params, const TAdjustImageInfo& info)
        : identity_(params.InMin == params.OutMin && params.InMax == params.OutMax),
          applied_(AdjustTableSize), shown_(AdjustTableSize), plain_(AdjustTableSize) {
        const float m = ColourFullScale(info.Kind);
        const bool sixteen = info.Kind == TImageKind::RGB48;
        for (int i = 0; i < AdjustTableSize; ++i) {
            float v = LevelsMap(params, static_cast<float>(i));
            // The negated test also sends NaN to 0. Results above the full scale m are cut to m.
            v = !(v >= 0) ? 0.0f : std::min(v, m);
            applied_[i] = v;
            // shown_ is the display byte of the mapped value. plain_ is that of the unmapped
            // index, for channels the mapping leaves alone.
            shown_[i] = ColourDisplayByte(v, m, sixteen);
            plain_[i] = ColourDisplayByte(i, m, sixteen);
        }
        // Channel 0 selects all three planes; Channel c + 1 selects plane c only.
        for (int c = 0; c < 3; ++c)
            mapped_[c] = params.Channel == LevelsAllChannels || params.Channel == c + 1;
    }
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const std::uint8_t* table[3];
        for (int c = 0; c < 3; ++c)
            table[c] = mapped_[c] ? shown_.data() : plain_.data();
        const float* p = PlaneRow(*planes.Colour, y);
        for (int x = 0; x < planes.Width; ++x, p += 3, display += 3) {
            // Display bytes are written in the reverse of plane order, plane 2 first.
            display[0] = table[2][TableIndex(p[2])];
            display[1] = table[1][TableIndex(p[1])];
            display[2] = table[0][TableIndex(p[0])];
        }
    }
    // Unselected planes are not written at all, so they keep their exact values rather than a
    // table entry.
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Colour, y);
        for (int x = 0; x < planes.Width; ++x, p += 3)
            for (int c = 0; c < 3; ++c)
                if (mapped_[c])
                    p[c] = applied_[TableIndex(p[c])];
    }
    // L(x) = x exactly when both ranges are the same, and colour entries are not limited to it.
    bool Identity() const override { return identity_; }

private:
    bool identity_;
    bool mapped_[3];
    std::vector<float> applied_;
    std::vector<std::uint8_t> shown_, plain_;
};

// Grey: results held within [OutMin, OutMax] (the preview only holds the lower limit), shown
// with the output range stretched over black to white.
class TLevelsGreyPass : public TAdjustPass {
public:
    // Only Grey16 gets tables, indexed like the colour ones. GreyFloat samples are mapped one by
    // one, because a table index would not hold their precision.
    TLevelsGreyPass(const TLevelsParams& params, const TAdjustImageInfo& info)
        : params_(params), sixteen_(info.Kind == TImageKind::Grey16),
          span_(static_cast<double>(params.OutMax) - params.OutMin) {
        // ApplyRow clamps to the output range, so equal ranges still change data lying outside it.
        // The identity therefore also needs DataMin and DataMax inside the range.
        identity_ = params.InMin == params.OutMin && params.InMax == params.OutMax &&
                    info.DataMin >= params.OutMin && info.DataMax <= params.OutMax;
        if (sixteen_) {
            applied_.resize(AdjustTableSize);
            shown_.resize(AdjustTableSize);
            for (int i = 0; i < AdjustTableSize; ++i) {
                float v = LevelsMap(params, static_cast<float>(i));
                if (v < params.OutMin)
                    v = params.OutMin;
                if (v > params.OutMax)
                    v = params.OutMax;
                applied_[i] = v;
                shown_[i] = Shown(v);
            }
        }
    }
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const float* p = PlaneRow(*planes.Grey, y);
        for (int x = 0; x < planes.Width; ++x, display += 3) {
            // Negative samples, and NaN, which fails the test, are taken as 0 before mapping.
            const float v = p[x] >= 0 ? p[x] : 0.0f;
            const std::uint8_t byte = sixteen_
                                          ? shown_[TableIndex(v)]
                                          : Shown(std::max(LevelsMap(params_, v), params_.OutMin));
            display[0] = display[1] = display[2] = byte;
        }
    }
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Grey, y);
        for (int x = 0; x < planes.Width; ++x) {
            const float v = p[x] >= 0 ? p[x] : 0.0f;
            if (sixteen_) {
                p[x] = applied_[TableIndex(v)];
            } else {
                // Unlike the preview, the applied value is held at both limits.
                float m = LevelsMap(params_, v);
                if (m < params_.OutMin)
                    m = params_.OutMin;
                if (m > params_.OutMax)
                    m = params_.OutMax;
                p[x] = m;
            }
        }
    }
    // Both ranges the same and the data already inside them.
    bool Identity() const override { return identity_; }

private:
    // Stretches the output range over 0..255. With OutMin 10 and OutMax 60, a value of 35 gives 25
    // * 255 / 50 = 127.5 before GreyDisplayByte. span_ is never 0 here, because BuildPass refuses
    // equal output limits.
    std::uint8_t Shown(float v) const {
        return GreyDisplayByte((v - static_cast<double>(params_.OutMin)) * 255.0 / span_);
    }

    TLevelsParams params_;
    bool sixteen_, identity_ = false;
    double span_;
    std::vector<float> applied_;
    std::vector<std::uint8_t> shown_;
};

} // namespace

std::unique_ptr<TAdjustPass> TLevelsTool::BuildPass(const TLevelsParams& params,
                                                    const TAdjustImageInfo& info) {
    // Equal input limits would make LevelsMap divide by zero, and equal output limits would do the
    // same to the grey display scale.
    if (params.InMax == params.InMin || params.OutMax == params.OutMin)
        return nullptr;
    switch (info.Kind) {
    case TImageKind::RGB24:
    case TImageKind::RGB48:
        return std::make_unique<TLevelsColourPass>(params, info);
    case TImageKind::Grey16:
    case TImageKind::GreyFloat: {
        // Grey data has one plane, so any selected channel is replaced by all channels.
        TLevelsParams grey = params;
        grey.Channel = LevelsAllChannels;
        return std::make_unique<TLevelsGreyPass>(grey, info);
    }
    default:
        return nullptr;
    }
}

TLevelsParams TLevelsOpening::Defaults() const {
    TLevelsParams params;
    // Input and output ranges both equal the sliders' range, so applying the defaults maps every
    // value to itself.
    params.InMin = params.OutMin = static_cast<float>(Minimum);
    params.InMax = params.OutMax = static_cast<float>(Maximum);
    return params;
}

TLevelsOpening LevelsOpening(const TFImage& image) {
    TLevelsOpening opening;
    const TImageKind kind = image.Kind();
    opening.Grey = kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat;
    if (opening.Grey) {
        TGreyHistogram histogram;
        RegionGreyHistogram(WholeImage(image), image, histogram);
        std::copy(histogram.Bins, histogram.Bins + 256, opening.Histogram);
        // A negative data minimum is shown as 0, and the maximum is never allowed below the
        // minimum.
        opening.Minimum = std::max(histogram.Minimum, 0.0);
        opening.Maximum = std::max(histogram.Maximum, opening.Minimum);
    } else if (kind == TImageKind::RGB24 || kind == TImageKind::RGB48) {
        TColourHistogram histogram;
        RegionColourHistogram(WholeImage(image), image, histogram);
        for (int i = 0; i < 256; ++i) {
            const auto* counts = histogram.Counts[i];
            // Each bin is the mean of the red, green and blue counts. For example, counts 3, 6 and
            // 0 give 3.
            opening.Histogram[i] = (static_cast<double>(counts[0]) + counts[1] + counts[2]) / 3.0;
        }
        // Minimum keeps its default of 0, so colour sliders span 0 to full scale.
        opening.Maximum = ColourFullScale(kind);
    }
    return opening;
}

std::string LevelsRangeRefusal(const TFImage& image, const std::string& name) {
    const TImageKind kind = image.Kind();
    if (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat)
        return {};
    // The extremes alone: the histogram of the opening would report data without a sample
    // above 0 as an error of its own.
    double minimum = 0, maximum = 0;
    // On failure, RegionGreyMinMax has already reported the error, so no refusal text is added.
    if (RegionGreyMinMax(WholeImage(image), image, minimum, maximum) < 0)
        return {};
    const std::string prefix = "Levels has no range to map in " + name + ": ";
    // The measured maximum starts at 0 and only rises, so data whose samples are all 0 or below
    // land here.
    if (!(maximum > 0))
        return prefix + "it has no sample above 0.";
    // Negative samples count as 0. Samples {-3, 5} give 0 < 5, which is a range; samples all 7
    // give 7 < 7, which is not.
    if (std::max(minimum, 0.0) < maximum)
        return {};
    char value[32];
    // %.10g writes the value in its shortest form within ten significant digits, so 7 prints as 7.
    std::snprintf(value, sizeof value, "%.10g", maximum);
    return prefix + "every sample is " + value + ".";
}

int LevelsDecimals(const TLevelsOpening& opening) {
    if (!opening.Grey)
        return 0;
    const double span = opening.Maximum - opening.Minimum;
    // A span of zero, a negative span, NaN or infinity falls back to 2 decimals.
    if (!(span > 0) || !std::isfinite(span))
        return 2;
    // A span of 1000 gives 3 - 3 = 0, raised to 2. A span of 0.5 gives 3 - (-1) = 4. A span of
    // 1e-8 gives 11, cut to 9.
    return std::clamp(3 - static_cast<int>(std::floor(std::log10(span))), 2, 9);
}

TToolResult ApplyLevels(TFImage& image, const TLevelsParams& params) {
    return ApplyAdjustment<TLevelsTool>(image, params);
}
