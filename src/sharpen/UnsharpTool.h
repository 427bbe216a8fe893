#pragma once
// The unsharp mask on an image: the processed plane (grey values, or Y of a colour image with U
// and V beside it) extrapolated away from its box blur, result = a x image - (a - 1) x blur.

#include "core/DataContainer.h"
#include "core/ToolInfo.h"
#include "sharpen/BoxBlur.h"
#include "sharpen/SharpenDisplay.h"
#include "sharpen/SharpenImage.h"

#include <cstdint>
#include <functional>
#include <memory>

class TFImage;

struct TUnsharpParams {
    float Blur = 1;   // 1 .. 20; the box radius is its rounding
    float Amount = 0; // 0 .. 40
};

constexpr int UnsharpRadiusMin = 1;
constexpr int UnsharpRadiusMax = 20;
constexpr float UnsharpAmountMax = 40;
int UnsharpRadius(float blur);

// blur ("Blur radius") and amount ("Sharpening amount"): sliders in whole steps with number
// boxes beside them.
extern const TParamInfo UnsharpBlurParam;
extern const TParamInfo UnsharpAmountParam;
extern const TToolInfo UnsharpMaskToolInfo;

// The planes of one opening of the tool, and the blurred plane with the radius it was made
// with.
class TUnsharpPlanes {
public:
    // Filled from an RGB24, RGB48, Grey16 or GreyFloat image; std::bad_alloc without memory.
    explicit TUnsharpPlanes(const TFImage& image);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Colour() const { return u_ != nullptr; }

    // Blurs with this radius unless the blurred plane already has it. afterPass(1) runs after
    // the horizontal pass, afterPass(2) after the vertical one. keepGoing false stops between
    // blocks of lines, leaving no blurred plane; false then.
    bool Blur(int radius, const TBlurContinue& keepGoing = {},
              const std::function<void(int)>& afterPass = {});
    // The radius of the blurred plane, 0 for none.
    int BlurredRadius() const { return blurred_; }

    // Row y sharpened (width floats); needs the blurred plane.
    void SharpenRow(int y, float amount, float* out) const;
    // Display bytes of row y sharpened: grey through the stretch low .. high, colour through
    // YuvToRgb shown as `show`. scratch: width floats.
    void PreviewRow(int y, float amount, double low, double high, TColourShow show, float* scratch,
                    std::uint8_t* display) const;
    // Every row sharpened in place, reporting 60 .. 100 by tenths; then the result written into
    // the image with its kind's limits.
    void SharpenAll(float amount, const TPercentSink& percent);
    void WriteBack(TFImage& image);

private:
    int width_, height_;
    std::unique_ptr<TDataContainer> data_, u_, v_, horizontal_, blur_;
    int blurred_ = 0;
};

// How the preview shows a colour value of this image: RGB48 divided by 255.
TColourShow UnsharpColourShow(const TFImage& image);

// Blur (25%, 50%) and sharpen (60% .. 100%) the planes as OK does, ready for WriteBack.
TToolResult RunUnsharp(TUnsharpPlanes& planes, const TUnsharpParams& params,
                       const TProgress& progress = {});

// The dialog's OK on an image: blur (25%, 50%), sharpen (60% .. 100%), write back. A kind the
// tool does not take, or no memory for the planes, leaves the image unchanged.
TToolResult ApplyUnsharp(TFImage& image, const TUnsharpParams& params,
                         const TProgress& progress = {});
