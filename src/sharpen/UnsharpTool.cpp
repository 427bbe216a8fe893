/*
 * Implements the unsharp mask on planes. Construction fills a value plane (grey, or Y with U and V
 * kept aside) and two blur planes. Blur fills the blur planes with a horizontal then a vertical
 * box pass and records the radius. The preview sharpens single rows into scratch. SharpenAll
 * overwrites the value plane in place, leaving the result for WriteBack. RunUnsharp and
 * ApplyUnsharp order these steps and report progress.
 */
#include "sharpen/UnsharpTool.h"

#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "sharpen/SharpenImage.h"
#include "sharpen/Unsharp.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Computed in size_t so large images do not overflow int: width 50000 at row 50000 is 2.5e9.
std::size_t RowStart(int width, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

} // namespace

const TParamInfo UnsharpBlurParam = {"radius",
                                     "Blur",
                                     "Blur radius",
                                     TParamType::Single,
                                     UnsharpRadiusMin,
                                     UnsharpRadiusMax,
                                     1,
                                     1,
                                     2,
                                     UnsharpRadiusMin,
                                     UnsharpRadiusMax,
                                     1,
                                     1,
                                     true,
                                     ", to the nearest whole number"};
const TParamInfo UnsharpAmountParam = {"amount",
                                       "Sharpen",
                                       "Sharpening amount",
                                       TParamType::Single,
                                       0,
                                       UnsharpAmountMax,
                                       0,
                                       1,
                                       0,
                                       0,
                                       static_cast<int>(UnsharpAmountMax),
                                       1,
                                       2,
                                       true,
                                       ": 0 blurs, 1 changes nothing, more sharpens"};
const TParamInfo UnsharpParams[] = {UnsharpBlurParam, UnsharpAmountParam};

const TToolInfo UnsharpMaskToolInfo = {
    "acnProcessUnsharpMask", "unsharp", "the unsharp mask", "sharpen.html#unsharp", 161,
    UnsharpParams,           2};

// The nearest whole radius kept within 1 .. 20; for example, 25.3 gives 20 and 0.2 gives 1.
int UnsharpRadius(float blur) {
    return std::clamp(static_cast<int>(RoundEven(blur)), UnsharpRadiusMin, UnsharpRadiusMax);
}

TUnsharpPlanes::TUnsharpPlanes(const TFImage& image) : width_(image.Width), height_(image.Height) {
    data_ = std::make_unique<TDataContainer>(width_, height_);
    // Grey uses one plane. Colour puts Y in data_ and U, V in their own planes, and Colour() tells
    // them apart through u_.
    if (image.IsHighPrecisionGrey) {
        FillGreyPlane(image, *data_);
    } else {
        u_ = std::make_unique<TDataContainer>(width_, height_);
        v_ = std::make_unique<TDataContainer>(width_, height_);
        FillYuvPlanes(image, *data_, *u_, *v_);
    }
    horizontal_ = std::make_unique<TDataContainer>(width_, height_);
    blur_ = std::make_unique<TDataContainer>(width_, height_);
}

bool TUnsharpPlanes::Blur(int radius, const TBlurContinue& keepGoing,
                          const std::function<void(int)>& afterPass) {
    if (radius == blurred_)
        return true;
    // Cleared first, so a pass stopped by keepGoing leaves no radius claiming a half-written blur,
    // and the next call redoes both passes.
    blurred_ = 0;
    if (!BoxBlurRows(data_->Data(), horizontal_->Data(), width_, height_, radius, keepGoing))
        return false;
    if (afterPass)
        afterPass(1);
    if (!BoxBlurColumns(horizontal_->Data(), blur_->Data(), width_, height_, radius, keepGoing))
        return false;
    blurred_ = radius;
    if (afterPass)
        afterPass(2);
    return true;
}

void TUnsharpPlanes::SharpenRow(int y, float amount, float* out) const {
    const std::size_t at = RowStart(width_, y);
    UnsharpRow(data_->Data() + at, blur_->Data() + at, amount, out, width_);
}

void TUnsharpPlanes::PreviewRow(int y, float amount, double low, double high, TColourShow show,
                                float* scratch, std::uint8_t* display) const {
    SharpenRow(y, amount, scratch);
    const std::size_t at = RowStart(width_, y);
    // Only Y was sharpened; colour rows rejoin the unchanged U and V of the same row for display.
    if (Colour())
        YuvDisplayRow(scratch, u_->Data() + at, v_->Data() + at, width_, show, display);
    else
        GreyStretchRow(scratch, width_, low, high, display);
}

void TUnsharpPlanes::SharpenAll(float amount, const TPercentSink& percent) {
    // Rows in tenths of the height, each tenth over the cores, so that progress comes in order.
    int next = 60;
    for (int part = 0; part < 10; ++part) {
        // long products avoid int overflow; height 25 gives tenth bounds 0, 2, 5, 7, 10 … 25.
        const int y0 = static_cast<int>(static_cast<long>(height_) * part / 10);
        const int y1 = static_cast<int>(static_cast<long>(height_) * (part + 1) / 10);
        ParallelFor(y1 - y0, [&](int a, int b) {
            for (int y = y0 + a; y < y0 + b; ++y) {
                float* row = data_->Data() + RowStart(width_, y);
                // In place is allowed because UnsharpRow accepts out equal to p. Each row reads
                // only its own blurred row, so threads need no ordering.
                UnsharpRow(row, blur_->Data() + RowStart(width_, y), amount, row, width_);
            }
        });
        if (y1 == y0)
            continue;
        // After row y1 - 1: round((y1 - 1) / height x 50) + 50, shown at each multiple of ten.
        const int p = static_cast<int>(RoundEven((y1 - 1) * 50.0 / height_)) + 50;
        for (; next <= p; next += 10)
            if (percent)
                percent(next);
    }
}

void TUnsharpPlanes::WriteBack(TFImage& image) {
    if (Colour())
        WriteYuvResult(image, data_->Data(), u_->Data(), v_->Data());
    else
        WriteGreyResult(image, *data_);
}

TColourShow UnsharpColourShow(const TFImage& image) {
    return image.Kind() == TImageKind::RGB48 ? TColourShow::Rgb48Divide : TColourShow::Rgb24;
}

TToolResult RunUnsharp(TUnsharpPlanes& planes, const TUnsharpParams& params,
                       const TProgress& progress) {
    const TPercentSink percent = PercentsTo(progress);
    // percent(25) comes after the horizontal pass and percent(50) after the vertical one. When the
    // planes already hold this radius, nothing is reported before sharpening. Blur's return value
    // is not used.
    planes.Blur(UnsharpRadius(params.Blur), {}, [&](int pass) { percent(pass * 25); });
    // Clamped to 0 .. 40 exactly as the preview clamps it, so the applied result matches what was
    // shown.
    planes.SharpenAll(std::clamp(params.Amount, 0.0f, UnsharpAmountMax), percent);
    return TToolResult::Done();
}

TToolResult ApplyUnsharp(TFImage& image, const TUnsharpParams& params, const TProgress& progress) {
    TToolResult result = SharpenableResult(image);
    if (!result.Ok())
        return result;
    try {
        TUnsharpPlanes planes(image);
        RunUnsharp(planes, params, progress);
        planes.WriteBack(image);
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
