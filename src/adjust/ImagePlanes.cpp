/*
 * Copies an image into float planes and back, one row at a time, with the rows split over
 * ParallelFor. Reading converts the samples of each supported kind to float and swaps the
 * blue-first byte order of RGB24. Writing rounds and clamps per kind through EachRow and
 * WriteRows. The image's kind, not which planes exist, chooses the path, and a null plane for that
 * kind makes the call copy nothing.
 */
#include "adjust/ImagePlanes.h"

#include "adjust/AdjustPass.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

inline float ClampColour(float v, float ceiling) {
    // Written as !(v >= 0) so that NaN, which fails every comparison, also becomes 0.
    if (!(v >= 0))
        return 0;
    return v > ceiling ? ceiling : v;
}

std::size_t RowStart(int width, int y) {
    // Widened before multiplying so that width times y cannot overflow int on large images.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

// Calls rowCopy(imageRow, planeRow, samples) for every row of the image, on both cores. Sample
// is the image's sample type; the plane holds `channels` floats per pixel.
template <class Sample, class ImageRow, class PlaneRow, class RowCopy>
void EachRow(const TFImage& image, PlaneRow* plane, int channels, RowCopy&& rowCopy) {
    const int width = image.Width;
    // Each worker gets a disjoint row range [y0, y1), so no two threads touch the same row of the
    // image or the plane.
    ParallelFor(image.Height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            rowCopy(reinterpret_cast<ImageRow*>(image.Row(y)),
                    plane + channels * RowStart(width, y), channels * width);
    });
}

template <class Sample> void ReadSamples(const Sample* s, float* d, int n) {
    // A plain conversion to float; 8-bit and 16-bit values convert exactly.
    for (int i = 0; i < n; ++i)
        d[i] = s[i];
}

// Every row of the image into plane (channels floats per pixel), on both cores.
void ReadRows(const TFImage& image, float* plane, int channels) {
    const int width = image.Width;
    ParallelFor(image.Height, [&](int y0, int y1) {
        // Goes through ReadPlaneRow, so for kinds it does not handle the plane rows are left
        // untouched.
        for (int y = y0; y < y1; ++y)
            ReadPlaneRow(image, y, plane + channels * RowStart(width, y));
    });
}

// Rounded and limited to 0..ceiling; NaN becomes 0.
template <class Sample>
void WriteRows(TFImage& image, const float* plane, int channels, float ceiling) {
    EachRow<Sample, Sample>(image, plane, channels, [ceiling](Sample* d, const float* s, int n) {
        // With a ceiling of 65535, 70000.2 becomes 65535, -3 becomes 0, and 2.5 rounds half to
        // even, to 2.
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<Sample>(RoundEvenSmall(ClampColour(s[i], ceiling)));
    });
}

} // namespace

TAdjustPlanes::TAdjustPlanes(int width, bool grey, int height) : Width(width), Height(height) {
    // Exactly one of Grey and Colour is allocated; the other stays null, which the copy functions
    // treat as nothing to copy.
    if (grey)
        Grey = std::make_unique<TDataContainer>(width, height);
    else
        Colour = std::make_unique<TDataContainerRGB>(width, height);
}

void ReadPlaneRow(const TFImage& image, int y, float* out) {
    const int width = image.Width;
    switch (image.Kind()) {
    case TImageKind::RGB24: {
        // Blue, green, red in the image; red, green, blue in the plane.
        const std::uint8_t* s = image.Row(y);
        // Image bytes 10, 20, 30 (blue, green, red) become plane floats 30, 20, 10.
        for (int i = 0; i < 3 * width; i += 3) {
            out[i] = s[i + 2];
            out[i + 1] = s[i + 1];
            out[i + 2] = s[i];
        }
        break;
    }
    case TImageKind::RGB48:
        ReadSamples(reinterpret_cast<const std::uint16_t*>(image.Row(y)), out, 3 * width);
        break;
    case TImageKind::Grey16:
        ReadSamples(reinterpret_cast<const std::uint16_t*>(image.Row(y)), out, width);
        break;
    case TImageKind::GreyFloat:
        ReadSamples(reinterpret_cast<const float*>(image.Row(y)), out, width);
        break;
    default:
        break;
    }
}

void CopyImageToPlanes(const TFImage& image, TDataContainer* grey, TDataContainerRGB* colour) {
    switch (image.Kind()) {
    case TImageKind::RGB24:
    case TImageKind::RGB48:
        if (colour)
            ReadRows(image, colour->Data(), 3);
        break;
    case TImageKind::Grey16:
    case TImageKind::GreyFloat:
        if (grey)
            ReadRows(image, grey->Data(), 1);
        break;
    default:
        break;
    }
}

void CopyImageToPlanes(const TFImage& image, TAdjustPlanes& planes) {
    CopyImageToPlanes(image, planes.Grey.get(), planes.Colour.get());
}

void CopyPlanesToImage(TFImage& image, const TDataContainer* grey,
                       const TDataContainerRGB* colour) {
    switch (image.Kind()) {
    case TImageKind::RGB24:
        if (colour)
            EachRow<std::uint8_t, std::uint8_t>(
                image, colour->Data(), 3, [](std::uint8_t* d, const float* s, int n) {
                    // Mirrors the RGB24 read: plane red goes to byte i+2 and plane blue to byte i,
                    // each clamped to 255.
                    for (int i = 0; i < n; i += 3) {
                        d[i + 2] =
                            static_cast<std::uint8_t>(RoundEvenSmall(ClampColour(s[i], 255.0f)));
                        d[i + 1] = static_cast<std::uint8_t>(
                            RoundEvenSmall(ClampColour(s[i + 1], 255.0f)));
                        d[i] = static_cast<std::uint8_t>(
                            RoundEvenSmall(ClampColour(s[i + 2], 255.0f)));
                    }
                });
        break;
    case TImageKind::RGB48:
        if (colour)
            WriteRows<std::uint16_t>(image, colour->Data(), 3, 65535.0f);
        break;
    case TImageKind::Grey16:
        if (grey)
            WriteRows<std::uint16_t>(image, grey->Data(), 1, 65535.0f);
        break;
    case TImageKind::GreyFloat:
        // Float grey keeps its range; only negative and NaN results become 0. Samples that were
        // NaN or infinite in the image stay as they were: a tool maps numbers, not those.
        if (grey)
            EachRow<float, float>(image, grey->Data(), 1, [](float* d, const float* s, int n) {
                // The test reads the image sample, not the plane value. An image NaN stays NaN
                // whatever the plane holds, while a plane value of -0.4 written over a finite
                // sample gives 0.
                for (int i = 0; i < n; ++i)
                    if (std::isfinite(d[i]))
                        d[i] = s[i] >= 0 ? s[i] : 0.0f;
            });
        break;
    default:
        break;
    }
}

void CopyPlanesToImage(TFImage& image, const TAdjustPlanes& planes) {
    CopyPlanesToImage(image, planes.Grey.get(), planes.Colour.get());
}
