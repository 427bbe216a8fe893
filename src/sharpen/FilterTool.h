#pragma once
// The convolution filters on an image: every channel of every pixel filtered with one of the
// twelve kernels (ConvKernels.h), edge pixels repeated.

#include "core/DataContainer.h"
#include "core/DataContainerRGB.h"
#include "core/ToolInfo.h"
#include "sharpen/ConvFilter.h"
#include "sharpen/SharpenDisplay.h"
#include "sharpen/SharpenImage.h"

#include <cstdint>
#include <memory>

class TFImage;

// The image as the filter reads it: grey values or red, green, blue.
class TFilterSource {
public:
    // From an RGB24, RGB48, Grey16 or GreyFloat image; std::bad_alloc without memory.
    explicit TFilterSource(const TFImage& image);
    TConvPlane Plane() const;
    bool Colour() const { return rgb_ != nullptr; }

    // Display bytes of row y filtered with the weights, for columns x0 .. width - 1 (the others
    // are left as they are): grey through the stretch low .. high, colour limited to the
    // kind's maximum, rounded, RGB48 by its high byte. scratch: width x channels floats.
    void PreviewRow(const float (&weights)[ConvTaps], int y, int x0, double low, double high,
                    TColourShow show, float* scratch, std::uint8_t* display) const;

private:
    int width_, height_;
    std::unique_ptr<TDataContainer> grey_;
    std::unique_ptr<TDataContainerRGB> rgb_;
};

extern const TToolInfo ConvolutionFilterToolInfo;

// The image as read, and the filtered result once RunFilter has made it.
struct TFilterPlanes {
    explicit TFilterPlanes(const TFImage& image);
    TFilterSource Source;
    std::unique_ptr<TDataContainer> Grey;
    std::unique_ptr<TDataContainerRGB> Rgb;
};
// Every pixel filtered with kernel 0 .. 11 into the result, progress after each row as
// round(row index / height x 100) at each multiple of ten.
TToolResult RunFilter(TFilterPlanes& planes, int kernel, const TProgress& progress = {});
// The result into the image with the kind's limits (nothing before RunFilter).
void WriteFilterResult(TFilterPlanes& planes, TFImage& image);

// The dialog's OK on an image with kernel 0 .. 11: RunFilter, then WriteFilterResult. A kind the
// tool does not take, or no memory for the planes, leaves the image unchanged.
TToolResult ApplyFilter(TFImage& image, int kernel, const TProgress& progress = {});
