/*
 * Turns a grey or colour image into a row-fetch job for the resampler, then runs that job into a
 * newly allocated plane of the new size. The fetch callbacks convert one source row into floats:
 * one value per pixel for grey, three for colour. The job refers to the image by reference, so the
 * image must outlive it. An allocation failure gives null; a resampler error gives the partly
 * filled plane.
 */
#include "geometry/Resample.h"

#include "core/DataContainer.h"
#include "core/DataContainerRGB.h"
#include "core/fimage.h"

#include <cstdint>
#include <exception>
#include <new>

namespace {

void FetchGrey(const TFImage& image, int y, float* row) {
    // Grey16 and GreyFloat rows are read directly from memory; other kinds go through GreyValue
    // one pixel at a time.
    switch (image.Kind()) {
    case TImageKind::Grey16: {
        const auto* p = reinterpret_cast<const std::uint16_t*>(image.Row(y));
        for (int x = 0; x < image.Width; ++x)
            row[x] = p[x];
        break;
    }
    case TImageKind::GreyFloat: {
        const auto* p = reinterpret_cast<const float*>(image.Row(y));
        for (int x = 0; x < image.Width; ++x)
            row[x] = p[x];
        break;
    }
    default:
        for (int x = 0; x < image.Width; ++x)
            row[x] = image.GreyValue(x, y);
    }
}

void FetchColour(const TFImage& image, int y, float* row) {
    switch (image.Kind()) {
    case TImageKind::RGB24: {
        const std::uint8_t* p = image.Row(y);
        for (int x = 0; x < image.Width; ++x, p += 3, row += 3) {
            // The stored byte triple is reversed into the float triple, while RGB48 below is
            // copied in stored order.
            row[0] = p[2];
            row[1] = p[1];
            row[2] = p[0];
        }
        break;
    }
    case TImageKind::RGB48: {
        const auto* p = reinterpret_cast<const std::uint16_t*>(image.Row(y));
        for (int x = 0; x < 3 * image.Width; ++x)
            row[x] = p[x];
        break;
    }
    default:
        // Kinds without colour get a row of zeros.
        for (int x = 0; x < 3 * image.Width; ++x)
            row[x] = 0;
    }
}

TResampleRows RowsOf(const TFImage& image, int channels,
                     void (*fetch)(const TFImage&, int, float*)) {
    TResampleRows job;
    // Source width and channel count give the length of each fetched row, Width times Channels
    // floats.
    job.SourceWidth = image.Width;
    job.SourceHeight = image.Height;
    job.Channels = channels;
    job.Fetch = [&image, fetch](int y, float* row) { fetch(image, y, row); };
    return job;
}

// Runs the resampler; an error ends the run with the plane as far as it was filled. The progress
// text is cleared in every case.
template <class TPlane>
std::unique_ptr<TPlane> Run(ResampleMethod method, int newWidth, int newHeight, TResampleRows job,
                            const TProgress& progress) {
    std::unique_ptr<TPlane> plane;
    try {
        plane = std::make_unique<TPlane>(newWidth, newHeight);
    } catch (const std::bad_alloc&) {
        progress.Done();
        return nullptr;
    }
    // Output points into the new plane, so the resampler writes its result in place.
    job.Output = plane->Data();
    try {
        ResampleRows(method, newWidth, newHeight, job, progress);
    } catch (const std::exception&) {
        // Working rows unavailable: the plane keeps what was filled.
    }
    progress.Done();
    return plane;
}

} // namespace

TResampleRows GreyRows(const TFImage& image) {
    return RowsOf(image, 1, FetchGrey);
}

TResampleRows ColourRows(const TFImage& image) {
    return RowsOf(image, 3, FetchColour);
}

std::unique_ptr<TDataContainer> ResampleGrey(ResampleMethod method, int newWidth, int newHeight,
                                             const TFImage& image, const TProgress& progress) {
    return Run<TDataContainer>(method, newWidth, newHeight, GreyRows(image), progress);
}

std::unique_ptr<TDataContainerRGB> ResampleColour(ResampleMethod method, int newWidth,
                                                  int newHeight, const TFImage& image,
                                                  const TProgress& progress) {
    return Run<TDataContainerRGB>(method, newWidth, newHeight, ColourRows(image), progress);
}
