/*
 * Builds gamma passes: a power curve with exponent 1/gamma, tabulated over AdjustTableSize entries
 * for RGB data and Grey16, and evaluated per pixel for GreyFloat. The colour pass shares one
 * clamped table and one display table across all three channels. The grey pass stretches the
 * curved result from [DataMin, DataMax] onto [0, DataMax], while the display stretches from q, the
 * curved minimum. GammaOfPosition and GammaPositionOf convert between slider positions and gamma
 * in tenths.
 */
#include "adjust/Gamma.h"

#include "core/Numeric.h"
#include "core/PlaneSize.h"

#include <algorithm>
#include <cmath>
#include <vector>

const TAdjustProtocol GammaProtocol = {"ZVGammaDone", "ZVGammaPreviewDone", 1056, 1057, 1058, 1059};

const TParamInfo GammaParam = {"gamma",
                               "Gamma",
                               "",
                               TParamType::Double,
                               0.1,
                               10.1,
                               1.0,
                               0.1,
                               2,
                               GammaPositionMin,
                               GammaPositionMax,
                               10,
                               5,
                               true,
                               ", reduced to the nearest tenth"};

const TToolInfo GammaToolInfo = {"acnProcessGamma", "gamma", "gamma", "process.html#gamma", 0,
                                 &GammaParam,       1};

// Position 15 gives gamma 1.5.
float GammaOfPosition(int position) {
    return static_cast<float>(position) / 10.0f;
}

// Gamma 2.34 gives position 23 and gamma 20 is capped at 101. NaN fails the first test and gives
// the minimum.
int GammaPositionOf(double gamma) {
    const double position = RoundEven(gamma * 10.0);
    if (!(position >= GammaPositionMin))
        return GammaPositionMin;
    return position > GammaPositionMax ? GammaPositionMax : static_cast<int>(position);
}

namespace {

// b to the power e, with P(0, e) = 0 and P(b, 1) = b.
inline double Power(double b, double e) {
    // Returning b and 0 directly keeps those ends exact; pow(0, e) would give 1 or infinity for e
    // of 0 or below.
    if (e == 1.0)
        return b;
    if (b == 0.0)
        return 0.0;
    return std::pow(b, e);
}

// Entry i = M * P(i / M, 1 / gamma), in single precision.
std::vector<float> GammaTable(double fullScale, double exponent) {
    // M 255 and gamma 2 (exponent 0.5) give entry 64 about 127.75. Entries past M follow the curve
    // above M, so users of the table clamp them.
    std::vector<float> table(AdjustTableSize);
    for (int i = 0; i < AdjustTableSize; ++i)
        table[i] = static_cast<float>(fullScale * Power(i / fullScale, exponent));
    return table;
}

class TGammaColourPass : public TAdjustPass {
public:
    TGammaColourPass(const TAdjustImageInfo& info, double exponent)
        : applied_(AdjustTableSize), shown_(AdjustTableSize) {
        const float m = ColourFullScale(info.Kind);
        const bool sixteen = info.Kind == TImageKind::RGB48;
        const std::vector<float> table = GammaTable(m, exponent);
        for (int i = 0; i < AdjustTableSize; ++i) {
            const float v = table[i];
            // NaN entries become 0 and entries above M become M; shown_ gets the display byte of
            // the unclamped value.
            applied_[i] = !(v >= 0) ? 0.0f : std::min(v, m);
            shown_[i] = ColourDisplayByte(v, m, sixteen);
        }
    }
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const float* p = PlaneRow(*planes.Colour, y);
        for (int x = 0; x < planes.Width; ++x, p += 3, display += 3) {
            // Read as red, green, blue and written as blue, green, red, all three through the same
            // table.
            display[0] = shown_[TableIndex(p[2])];
            display[1] = shown_[TableIndex(p[1])];
            display[2] = shown_[TableIndex(p[0])];
        }
    }
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Colour, y);
        // Offset3(Width) is three values per pixel, so every channel of the row goes through the
        // one shared table.
        for (std::size_t i = 0; i < Offset3(planes.Width); ++i)
            p[i] = applied_[TableIndex(p[i])];
    }

private:
    std::vector<float> applied_;      // entry limited to 0..M
    std::vector<std::uint8_t> shown_; // display byte of the entry
};

// Grey data: curve within [0, M], stretch [lo, M] to [0, M] for the result and [q, M] to the
// display, q being the curved minimum.
class TGammaGreyPass : public TAdjustPass {
public:
    TGammaGreyPass(const TAdjustImageInfo& info, double exponent)
        : sixteen_(info.Kind == TImageKind::Grey16), exponent_(exponent), m_(info.DataMax),
          lo_(info.DataMin) {
        // With M 1000, lo 200 and gamma 2: scale is 1.25, q is about 447.2 and stretch about
        // 0.461, so the display runs from q rather than from lo.
        scale_ = m_ / (m_ - lo_);
        q_ = m_ * Power(lo_ / m_, exponent_);
        stretch_ = 255.0 / (m_ - q_);
        // Only Grey16 builds the tables; GreyFloat calls Curve and Result per pixel.
        if (sixteen_) {
            const std::vector<float> table = GammaTable(m_, exponent_);
            applied_.resize(AdjustTableSize);
            shown_.resize(AdjustTableSize);
            for (int i = 0; i < AdjustTableSize; ++i) {
                applied_[i] = Result(table[i]);
                shown_[i] = GreyDisplayByte((table[i] - q_) * stretch_);
            }
        }
    }
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const float* p = PlaneRow(*planes.Grey, y);
        for (int x = 0; x < planes.Width; ++x, display += 3) {
            // Grey bytes go into all three display channels.
            const std::uint8_t byte = sixteen_ ? shown_[TableIndex(p[x])]
                                               : GreyDisplayByte((Curve(p[x]) - q_) * stretch_);
            display[0] = display[1] = display[2] = byte;
        }
    }
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Grey, y);
        for (int x = 0; x < planes.Width; ++x)
            p[x] = sixteen_ ? applied_[TableIndex(p[x])] : Result(Curve(p[x]));
    }

private:
    // Negative and NaN samples both fail x >= 0 and are curved from 0.
    double Curve(float x) const {
        const double v = x >= 0 ? x : 0.0;
        return m_ * Power(v / m_, exponent_);
    }
    // NaN becomes 0, then the result is clamped to [0, M].
    float Result(double curved) const {
        double z = (curved - lo_) * scale_;
        if (!(z >= 0))
            z = 0;
        if (z > m_)
            z = m_;
        return static_cast<float>(z);
    }

    bool sixteen_;
    double exponent_, m_, lo_, scale_, q_, stretch_;
    std::vector<float> applied_;
    std::vector<std::uint8_t> shown_;
};

} // namespace

std::unique_ptr<TAdjustPass> TGammaTool::BuildPass(const TGammaParams& params,
                                                   const TAdjustImageInfo& info) {
    // The same exponent serves every kind; params.Gamma is the value taken from the slider
    // position.
    const double exponent = 1.0 / static_cast<double>(params.Gamma);
    switch (info.Kind) {
    case TImageKind::RGB24:
    case TImageKind::RGB48:
        return std::make_unique<TGammaColourPass>(info, exponent);
    case TImageKind::Grey16:
    // A NaN limit also fails the comparison and gets no pass.
    case TImageKind::GreyFloat:
        // No stretch without a range.
        if (!(static_cast<double>(info.DataMax) > info.DataMin))
            return nullptr;
        return std::make_unique<TGammaGreyPass>(info, exponent);
    default:
        return nullptr;
    }
}

TToolResult ApplyGamma(TFImage& image, float gamma) {
    return ApplyAdjustment<TGammaTool>(image, TGammaParams{gamma});
}
