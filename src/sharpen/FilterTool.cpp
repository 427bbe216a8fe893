/*
 * Reads the image once into a grey plane or an interleaved colour plane. It then filters that
 * plane either a row at a time for the preview or whole into a new plane for apply, and writes the
 * result back. WriteFilterResult writes nothing until RunFilter has made a result plane, and
 * ApplyFilter chains the two after checking the image kind.
 */
#include "sharpen/FilterTool.h"

#include "core/Numeric.h"
#include "core/fimage.h"

#include <string>

const TToolInfo ConvolutionFilterToolInfo = {"acnProcessConvolutionFilter", "filter",
                                             "the convolution filter", "sharpen.html#filter", 141};

TFilterSource::TFilterSource(const TFImage& image) : width_(image.Width), height_(image.Height) {
    // High-precision grey goes to one plane and every other kind is read as red, green, blue, so
    // Colour() is true exactly when rgb_ is set.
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
    // A start column at or past the width leaves nothing to filter, so display is left as it is.
    if (x0 >= width_)
        return;
    const TConvPlane plane = Plane();
    // scratch holds a full-width row, but only columns x0 onward are written and converted.
    ConvolveRow(plane, weights, y, x0, width_, scratch);
    const std::size_t from = static_cast<std::size_t>(x0);
    if (Colour())
        RgbDisplayRow(scratch + 3 * from, width_ - x0, show, display + 3 * from);
    else
        GreyStretchRow(scratch + from, width_ - x0, low, high, display + 3 * from);
}

TFilterPlanes::TFilterPlanes(const TFImage& image) : Source(image) {}

TToolResult RunFilter(TFilterPlanes& planes, int kernel, const TProgress& progress) {
    // Checked here so that an index from the session or a caller cannot read past the kernel
    // table.
    if (kernel < 0 || kernel >= ConvKernelCount)
        return TToolResult::Failed(TFailure::Internal,
                                   "there is no kernel " + std::to_string(kernel));
    const TConvPlane source = planes.Source.Plane();
    float* out;
    if (planes.Source.Colour()) {
        // A new result plane is made on each run, replacing any earlier one.
        planes.Rgb = std::make_unique<TDataContainerRGB>(source.Width, source.Height);
        out = planes.Rgb->Data();
    } else {
        planes.Grey = std::make_unique<TDataContainer>(source.Width, source.Height);
        out = planes.Grey->Data();
    }
    const TPercentSink percent = PercentsTo(progress);
    // The next multiple of ten to report; each one is reported at most once.
    int next = 10;
    ConvolvePlane(source, ConvKernel(kernel).Weights, out, [&](int rowsDone) {
        // rowsDone - 1 is the index of the last row done. For height 100 in 16-row blocks, the
        // first call gives 15 and reports 10, and the last call gives 99 and reports up to 90.
        const int p = static_cast<int>(RoundEven((rowsDone - 1) * 100.0 / source.Height));
        for (; next <= p; next += 10)
            percent(next);
        // Always true, so the filter is never stopped from here.
        return true;
    });
    return TToolResult::Done();
}

void WriteFilterResult(TFilterPlanes& planes, TFImage& image) {
    // RunFilter sets only one of the two planes.
    if (planes.Rgb)
        WriteRgbResult(image, *planes.Rgb);
    else if (planes.Grey)
        WriteGreyResult(image, *planes.Grey);
}

TToolResult ApplyFilter(TFImage& image, int kernel, const TProgress& progress) {
    // Unsupported kinds and empty images return before anything is allocated.
    TToolResult result = SharpenableResult(image);
    if (!result.Ok())
        return result;
    try {
        // Allocation here can throw; the catch turns that into a result and leaves the image
        // untouched.
        TFilterPlanes planes(image);
        result = RunFilter(planes, kernel, progress);
        // The result is written only on success, so a failed run leaves the image as it was.
        if (result.Ok())
            WriteFilterResult(planes, image);
        return result;
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
