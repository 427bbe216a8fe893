/*
 * Applies wavelet sharpening to a TFImage. SplitImage checks the image's kind, allocates the
 * layers and fills them from the image's rows. RecombineAll turns the layers and factors into a
 * plane of grey values or Y, and WriteWaveletResult puts that plane back into the image.
 * WaveletPreviewRow does the same for a single row, producing display bytes. ApplyWavelet chains
 * the three steps without a dialog, reusing c1 as the result plane.
 */
#include "sharpen/WaveletTool.h"

#include "core/DataContainerRGB.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "sharpen/WaveletSplit.h"

#include <algorithm>
#include <new>

const TToolInfo WaveletToolInfo = {"acnProcessWavelet", "wavelet", "wavelet sharpening",
                                   "sharpen.html#wavelet"};

namespace {

constexpr TParamInfo ScaleParam(const char* name, const char* control, const char* caption) {
    // The slider spans WaveletScaleMin .. WaveletScaleMax with a tick every 25.
    TParamInfo param{name, control, caption, TParamType::Single, 0, WaveletScaleMax, 1, 0.1, 2};
    param.SliderMin = static_cast<int>(WaveletScaleMin);
    param.SliderMax = static_cast<int>(WaveletScaleMax);
    param.SliderScale = 1;
    param.SliderTick = 25;
    return param;
}

} // namespace

const TParamInfo WaveletScaleParams[WaveletDetails] = {
    ScaleParam("s1", "Scale1", "Very small detail"), ScaleParam("s2", "Scale2", "Small detail"),
    ScaleParam("s3", "Scale3", "Medium detail"), ScaleParam("s4", "Scale4", "Large detail"),
    ScaleParam("s5", "Scale5", "Very large detail")};

TToolResult SplitImage(const TFImage& image, std::unique_ptr<TWaveletLayers>& layers,
                       const TProgress& progress) {
    // layers is cleared first, so any failure leaves it null.
    layers.reset();
    TToolResult result = SharpenableResult(image);
    if (!result.Ok())
        return result;
    std::unique_ptr<TWaveletLayers> made;
    try {
        // Every kind SharpenableResult accepts, except high-precision grey, is split as colour,
        // with three floats per pixel.
        made =
            std::make_unique<TWaveletLayers>(image.Width, image.Height, !image.IsHighPrecisionGrey);
    } catch (const std::bad_alloc&) {
        return TToolResult::Failed(TFailure::OutOfMemory);
    }
    const TSharpenRows rows(image);
    const bool split = SplitWavelets([&](int y, float* row) { rows.Read(y, row); }, *made,
                                     [&](int fifth) {
                                         progress.Report(fifth / 5.0);
                                         return !progress.Cancelled();
                                     });
    // A cancelled split drops its partial layers with made.
    if (!split)
        return TToolResult::Cancelled();
    layers = std::move(made);
    return TToolResult::Done();
}

void WaveletPreviewRow(const TWaveletLayers& layers, const TWaveletScales& scales, int y,
                       double low, double high, TColourShow show, float* scratch,
                       std::uint8_t* display) {
    RecombineRow(layers, scales, y, scratch);
    const int width = layers.Width();
    // A colour row joins the recombined Y with row y of c1's U and V.
    if (layers.Colour()) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        YuvDisplayRow(scratch, layers.U()->Data() + at, layers.V()->Data() + at, width, show,
                      display);
    } else {
        GreyStretchRow(scratch, width, low, high, display);
    }
}

void RecombineAll(const TWaveletLayers& layers, const TWaveletScales& scales, float* out,
                  const TPercentSink& percent) {
    const int width = layers.Width(), height = layers.Height();
    // For height 95 the interval is 9: reports at rows 0, 9, .., 90 give 0, 10, .., 100 percent,
    // and the last chunk is rows 90 .. 94. For height 100 the last report is 90, at row 90.
    const int interval = height / 10;
    // Reports at rows 0, interval, 2 x interval, ..: the rows between two of them run over the
    // cores.
    int count = 0;
    for (int y0 = 0; y0 < height;) {
        if (percent && (y0 == 0 || (interval > 0 && y0 % interval == 0)))
            percent(static_cast<int>(RoundEven(count++ / 10.0 * 100.0)));
        const int y1 = interval > 0 ? std::min(height, y0 + interval) : height;
        // Each row writes only its own row of out, so the rows of a chunk need no lock.
        ParallelFor(y1 - y0, [&](int a, int b) {
            for (int y = y0 + a; y < y0 + b; ++y)
                RecombineRow(layers, scales, y, out + static_cast<std::size_t>(y) * width);
        });
        y0 = y1;
    }
}

void WriteWaveletResult(TFImage& image, const TWaveletLayers& layers, TDataContainer& out) {
    if (layers.Colour())
        WriteYuvResult(image, out.Data(), layers.U()->Data(), layers.V()->Data());
    else
        WriteGreyResult(image, out);
}

TToolResult ApplyWavelet(TFImage& image, const TWaveletScales& scales, const TProgress& progress) {
    std::unique_ptr<TWaveletLayers> layers;
    TToolResult result = SplitImage(image, layers, progress.Span(0, 0.5));
    if (!result.Ok())
        return result;
    try {
        // The layers are not used again: the result takes c1's place.
        TDataContainer& out = layers->C1();
        RecombineAll(*layers, scales, out.Data(), PercentsTo(progress.Span(0.5, 1)));
        WriteWaveletResult(image, *layers, out);
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
