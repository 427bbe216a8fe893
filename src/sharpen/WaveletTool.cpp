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

std::unique_ptr<TWaveletLayers> SplitImage(const TFImage& image,
                                           const std::function<void(int)>& afterFifth) {
    if (!CanSharpen(image))
        return nullptr;
    try {
        const bool colour = !image.IsHighPrecisionGrey;
        auto layers = std::make_unique<TWaveletLayers>(image.Width, image.Height, colour);
        const auto fifth = [&](int count) {
            if (afterFifth)
                afterFifth(count);
            return true;
        };
        const TSharpenRows rows(image);
        SplitWavelets([&](int y, float* row) { rows.Read(y, row); }, *layers, fifth);
        return layers;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void WaveletPreviewRow(const TWaveletLayers& layers, const TWaveletScales& scales, int y,
                       double low, double high, TColourShow show, float* scratch,
                       std::uint8_t* display) {
    RecombineRow(layers, scales, y, scratch);
    const int width = layers.Width();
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
    const int interval = height / 10;
    // Reports at rows 0, interval, 2 x interval, ..: the rows between two of them run over the
    // cores.
    int count = 0;
    for (int y0 = 0; y0 < height;) {
        if (percent && (y0 == 0 || (interval > 0 && y0 % interval == 0)))
            percent(static_cast<int>(RoundEven(count++ / 10.0 * 100.0)));
        const int y1 = interval > 0 ? std::min(height, y0 + interval) : height;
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
    TToolResult result = SharpenableResult(image);
    if (!result.Ok())
        return result;
    const TProgress split = progress.Span(0, 0.5);
    std::unique_ptr<TWaveletLayers> layers =
        SplitImage(image, [&](int fifth) { split.Report(fifth / 5.0); });
    if (!layers)
        return TToolResult::Failed(TFailure::OutOfMemory);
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
