#pragma once
// Four grey frames become one colour image: red, green and blue give the colour, the luminance
// frame the brightness. Each pixel's colour goes to hue-saturation-value or CIE L*a*b*, its
// brightness is replaced by the scaled luminance, and it comes back. Each channel has a relative
// intensity and a whole-pixel offset; an optional normalisation takes each colour channel's
// minimum away and maps the luminance onto the colour channels' range by background levels.

#include "core/Progress.h"
#include "core/ToolInfo.h"
#include "core/ToolResult.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDisplayBitmap;
class TFImage;

extern const TToolInfo LrgbCombineToolInfo;

enum class TLrgbSpace { Hsl = 0, Lab = 1 };
enum TLrgbChannel { LrgbRed = 0, LrgbGreen = 1, LrgbBlue = 2, LrgbLuminance = 3 };
using TLrgbSources = std::array<const TFImage*, 4>; // red, green, blue, luminance

struct TLrgbParams {
    std::array<double, 4> Intensity{1, 1, 1, 1}; // 0.1 .. 10
    std::array<double, 4> OffsetX{}, OffsetY{};  // pixels, rounded to whole ones
    TLrgbSpace Space = TLrgbSpace::Hsl;
    bool NormalizeBackground = true;
};

// What the combine knows of each source: its largest sample (from 0), its smallest (from
// 2e32), and its background estimate.
struct TLrgbStatistics {
    std::array<float, 4> Max{}, Min{}, Background{};
};

// Every source measured (the batch command; the dialog measures as the files arrive).
TLrgbStatistics MeasureLrgbSources(const TLrgbSources& sources);

// The checks before anything is replaced: equal sizes, grey kinds, maxima above 0 and, with
// normalisation, a luminance maximum above its background. Empty, or the message.
std::string CheckLrgbSources(const TLrgbSources& sources, const TLrgbStatistics& statistics,
                             bool normalizeBackground);

// Output pixels [X0, X1) x [Y0, Y1).
struct TPixelRect {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int Width() const { return X1 - X0; }
    int Height() const { return Y1 - Y0; }
};

// The per-pixel combination for checked sources, at full scale F (255 for the preview and 24-bit
// output, 65535 for 48-bit). Tables for 16-bit sources are built once here; Row is safe to call
// from several threads.
class TLrgbCombine {
public:
    TLrgbCombine(const TLrgbSources& sources, const TLrgbStatistics& statistics,
                 const TLrgbParams& params, double fullScale);
    int Width() const { return width_; }
    int Height() const { return height_; }
    double FullScale() const { return fullScale_; }
    // Row y, columns [x0, x1): red, green, blue per pixel, each 0 .. F.
    void Row(int y, int x0, int x1, std::uint16_t* rgb) const;

private:
    struct TInput {
        const TFImage* Source = nullptr;
        int Dx = 0, Dy = 0;
        std::vector<double> Table; // per 16-bit level; empty for float sources
    };
    // What a sample of channel c brings to the conversion: the colour channel's share of its
    // maximum (linearised times 100 for L*a*b*), or the luminance as V (HSL) or L*.
    double Input(int channel, double v) const;
    // The channel's inputs for row y, columns [x0, x1); 0 where the shifted source is not.
    void Inputs(int channel, int y, int x0, int x1, double* out) const;

    int width_ = 0, height_ = 0;
    double fullScale_ = 255;
    TLrgbParams params_;
    TLrgbStatistics statistics_;
    std::array<TInput, 4> inputs_;
    std::array<double, 3> scale_{}; // s_c = M_c / Mrgb x F
    double maxRgb_ = 0, minBackground_ = 0;
};

// The rectangle into bitmap (sized to it), for a combine at full scale 255: the preview of the
// visible part. Done, cancelled, or failed for want of memory.
TToolResult CombineLrgbRect(const TLrgbCombine& combine, const TPixelRect& rect,
                            TDisplayBitmap& bitmap, const TProgress& progress = {});

// The whole colour image into image: RGB24 for full scale 255, RGB48 for 65535, resolution
// values 72. Done, cancelled (image left empty), or failed for want of memory.
TToolResult CombineLrgbImage(const TLrgbCombine& combine, std::unique_ptr<TFImage>& image,
                             const TProgress& progress = {});
