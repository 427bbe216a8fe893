#include "sharpen/FilterTool.h"

#include "core/Numeric.h"
#include "core/fimage.h"

#include <string>

const TToolInfo ConvolutionFilterToolInfo = {"acnProcessConvolutionFilter", "filter",
                                             "the convolution filter", "sharpen.html#filter", 141};

TFilterSource::TFilterSource(const TFImage& image) : width_(image.Width), height_(image.Height) {
    if (image.IsHighPrecisionGrey) {
        grey_ = std::make_unique<TDataContainer>(width_, height_);
        FillGreyPlane(image, *grey_);
    } else {
        rgb_ = std::make_unique<TDataContainerRGB>(width_, height_);
        FillRgbPlane(image, *rgb_);
    }
}

TConvPlane TFilterSource::Plane() const {
    return rgb_ ? TConvPlane{rgb_->Data(), width_, height_, 3}
                : TConvPlane{grey_->Data(), width_, height_, 1};
}

void TFilterSource::PreviewRow(const float (&weights)[ConvTaps], int y, int x0, double low,
                               double high, TColourShow show, float* scratch,
                               std::uint8_t* display) const {
    if (x0 >= width_)
        return;
    const TConvPlane plane = Plane();
    ConvolveRow(plane, weights, y, x0, width_, scratch);
    const std::size_t from = static_cast<std::size_t>(x0);
    if (Colour())
        RgbDisplayRow(scratch + 3 * from, width_ - x0, show, display + 3 * from);
    else
        GreyStretchRow(scratch + from, width_ - x0, low, high, display + 3 * from);
}

TToolResult ApplyFilter(TFImage& image, int kernel, const TProgress& progress) {
    TToolResult result = SharpenableResult(image);
    if (!result.Ok())
        return result;
    if (kernel < 0 || kernel >= ConvKernelCount)
        return TToolResult::Failed(TFailure::Internal,
                                   "there is no kernel " + std::to_string(kernel));
    const TPercentSink percent = PercentsTo(progress);
    try {
        const TFilterSource source(image);
        std::unique_ptr<TDataContainer> grey;
        std::unique_ptr<TDataContainerRGB> rgb;
        float* out;
        if (source.Colour()) {
            rgb = std::make_unique<TDataContainerRGB>(image.Width, image.Height);
            out = rgb->Data();
        } else {
            grey = std::make_unique<TDataContainer>(image.Width, image.Height);
            out = grey->Data();
        }
        int next = 10;
        ConvolvePlane(source.Plane(), ConvKernel(kernel).Weights, out, [&](int rowsDone) {
            const int p = static_cast<int>(RoundEven((rowsDone - 1) * 100.0 / image.Height));
            for (; next <= p; next += 10)
                percent(next);
            return true;
        });
        if (rgb)
            WriteRgbResult(image, *rgb);
        else
            WriteGreyResult(image, *grey);
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
