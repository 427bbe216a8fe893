/*
 * Adjusts hue, saturation and lightness of RGB24 and RGB48 images. AdjustHsl takes one pixel
 * through HSL: it rotates the hue by degrees, adds saturation in percent, blends towards white or
 * black by the lightness percentage and clamps to 0..M. THSIPass walks each row in runs of
 * THslRowMapper::Run pixels through its mapper. It writes blue, green, red display bytes for a
 * preview, or floats back into the plane for an apply. Other kinds get no pass, and ApplyHSI
 * reports them as unsupported before running.
 */
#include "adjust/HSI.h"

#include "adjust/ColourConversions.h"
#include "adjust/HslRows.h"
#include "core/fimage.h"

#include <algorithm>

const TParamInfo HSIParams[3] = {
    {"hue", "Hue", "Hue", TParamType::Double, -HSIHueLimit, HSIHueLimit, 0, 1, 2, -HSIHueLimit,
     HSIHueLimit, 1, 20, true, " degrees"},
    {"saturation", "Saturation", "Saturation", TParamType::Double, -HSIPercentLimit,
     HSIPercentLimit, 0, 1, 2, -HSIPercentLimit, HSIPercentLimit, 1, 10, true},
    {"lightness", "Intensity", "Lightness", TParamType::Double, -HSIPercentLimit, HSIPercentLimit,
     0, 1, 2, -HSIPercentLimit, HSIPercentLimit, 1, 10, true,
     ": towards white above 0, black below"},
};

const TToolInfo HSIToolInfo = {"acnProcessHSI",
                               "hsl",
                               "hue, saturation and lightness",
                               "process.html#hue-saturation-lightness",
                               0,
                               HSIParams,
                               3};

const TAdjustProtocol HSIProtocol = {"ZVHSIDone", "ZVHSIPreviewDone", 1064, 1065, 1066, 1067};

void AdjustHsl(const THSIParams& params, double m, double& r, double& g, double& b) {
    double h, l, s;
    RgbToHsl(r / m, g / m, b / m, h, l, s);
    // Saturation is added before the grey test, so a grey pixel is still forced back to 0 below.
    s += params.Saturation / 100.0;
    // A grey pixel stays grey whatever the saturation offset, and its hue is not shifted.
    if (IsUndefinedHue(h)) {
        s = 0; // a grey pixel stays grey
    } else {
        // One wrap into 0..360: 350 + 30 gives 20, and 10 - 30 gives 340.
        h += params.Hue;
        if (h < 0)
            h += 360;
        if (h > 360)
            h -= 360;
    }
    if (s > 1)
        s = 1;
    if (!(s >= 0))
        s = 0;
    // Zero saturation marks the hue undefined again, so HslToRgb builds a grey.
    if (s == 0)
        h = UndefinedHue;
    if (l > 1)
        l = 1;
    if (!(l >= 0))
        l = 0;
    HslToRgb(h, l, s, r, g, b);
    r *= m;
    g *= m;
    b *= m;
    // For m 255 and lambda 0.5: v and w are 127.5, so channel 100 becomes 177.5. At lambda -0.5 it
    // becomes 50. v and w are rounded to float first.
    const double lambda = params.Lightness / 100.0;
    if (lambda != 0) {
        const float v = static_cast<float>(m * (lambda > 0 ? lambda : -lambda));
        const float w = static_cast<float>(m - v);
        for (double* c : {&r, &g, &b})
            *c = lambda > 0 ? (*c * w + m * v) / m : *c * w / m;
    }
    // Clamps each channel to 0..m; NaN fails the first test and becomes 0.
    for (double* c : {&r, &g, &b}) {
        if (!(*c >= 0))
            *c = 0;
        if (*c > m)
            *c = m;
    }
}

namespace {

class THSIPass : public TAdjustPass {
public:
    THSIPass(const THSIParams& params, const TAdjustImageInfo& info)
        : params_(params), m_(ColourFullScale(info.Kind)), sixteen_(info.Kind == TImageKind::RGB48),
          mapper_(params, m_) {}
    void PreviewRow(const TAdjustPlanes& planes, int y, std::uint8_t* display) const override {
        const float* p = PlaneRow(*planes.Colour, y);
        // Each run fills up to Run values per channel in stack buffers of RunBuffer doubles; the
        // last run of a row may be shorter.
        constexpr int Run = THslRowMapper::Run, Buffer = THslRowMapper::RunBuffer;
        double red[Buffer], green[Buffer], blue[Buffer];
        for (int x = 0; x < planes.Width; x += Run) {
            const int n = std::min(Run, planes.Width - x);
            // Offset3(x) moves the pointer to pixel x, three floats per pixel.
            mapper_.MapRun(p + Offset3(x), n, red, green, blue);
            std::uint8_t* d = display + Offset3(x);
            for (int i = 0; i < n; ++i, d += 3) {
                d[0] = ColourDisplayByte(blue[i], m_, sixteen_);
                d[1] = ColourDisplayByte(green[i], m_, sixteen_);
                d[2] = ColourDisplayByte(red[i], m_, sixteen_);
            }
        }
    }
    void ApplyRow(TAdjustPlanes& planes, int y) const override {
        float* p = PlaneRow(*planes.Colour, y);
        constexpr int Run = THslRowMapper::Run, Buffer = THslRowMapper::RunBuffer;
        double red[Buffer], green[Buffer], blue[Buffer];
        for (int x = 0; x < planes.Width; x += Run) {
            const int n = std::min(Run, planes.Width - x);
            mapper_.MapRun(p + Offset3(x), n, red, green, blue);
            float* q = p + Offset3(x);
            for (int i = 0; i < n; ++i, q += 3) {
                q[0] = static_cast<float>(red[i]);
                q[1] = static_cast<float>(green[i]);
                q[2] = static_cast<float>(blue[i]);
            }
        }
    }
    // All three at 0 give every pixel back (up to the rounding of the write-back).
    bool Identity() const override {
        return params_.Hue == 0 && params_.Saturation == 0 && params_.Lightness == 0;
    }

private:
    THSIParams params_;
    double m_;
    bool sixteen_;
    THslRowMapper mapper_;
};

} // namespace

std::unique_ptr<TAdjustPass> THSITool::BuildPass(const THSIParams& params,
                                                 const TAdjustImageInfo& info) {
    // Only RGB24 and RGB48 get a pass.
    if (info.Kind != TImageKind::RGB24 && info.Kind != TImageKind::RGB48)
        return nullptr;
    return std::make_unique<THSIPass>(params, info);
}

TToolResult ApplyHSI(TFImage& image, const THSIParams& params) {
    const TImageKind kind = image.Kind();
    // The kind is checked here as well, so the batch result names the accepted kinds and the one
    // found.
    if (kind != TImageKind::RGB24 && kind != TImageKind::RGB48)
        return TToolResult::Unsupported("RGB24 and RGB48", KindName(kind));
    return ApplyAdjustment<THSITool>(image, params);
}
