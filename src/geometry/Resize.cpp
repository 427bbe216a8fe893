/*
 * Replaces a document's pixels with a resampled copy of another size. ResizeImage clamps the
 * sides, converts kinds without a processing layout to 24-bit colour through FreeImage, and calls
 * ResampleInto. ResampleInto allocates a bitmap of the same kind, sets the resampler's Store to
 * StoreRow, and wraps Fetch and Store with KeepNonFinite for float images holding NaN or infinite
 * samples. Only after a run that was neither failed nor cancelled does ResizeImage take the undo
 * snapshot and move the new pixels into the document.
 */
#include "geometry/Resize.h"

#include "adjust/Statistics.h"
#include "core/DataContainerUndo.h"
#include "core/Numeric.h"
#include "core/fimage.h"
#include "geometry/Resample.h"
#include "geometry/ResizeSize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

// The width and height fields share the side limits that ResizeImage clamps to.
const TParamInfo ResizeParams[3] = {
    {"percent", "Percentage", "", TParamType::Double, 1, 3200, 100, 1, 2},
    {"width", "Width", "Width", TParamType::Integer, ResizeMinSide, ResizeMaxSide, 640, 1, 0},
    {"height", "Height", "Height", TParamType::Integer, ResizeMinSide, ResizeMaxSide, 480, 1, 0},
};

const TToolInfo ResizeToolInfo = {"acnImageResize",       "resize", "resize",
                                  "image.html#geometry",  0,        ResizeParams,
                                  std::size(ResizeParams)};

namespace {

// Write-back of one resampled value: not >= 0 (NaN included) is 0, above the limit is the limit,
// otherwise rounded.
float ClampRound(float v, float limit) {
    if (!(v >= 0))
        return 0;
    if (v > limit)
        return limit;
    return RoundEven(v);
}

// One resampled row into the new bitmap, per kind.
void StoreRow(const TFImage& target, TImageKind kind, int y, const float* row) {
    const int width = target.Width;
    switch (kind) {
    // Grey16 samples are clamped into 0..65535 before the cast, so an overshoot near an edge
    // cannot wrap around.
    case TImageKind::Grey16: {
        auto* p = reinterpret_cast<std::uint16_t*>(target.Row(y));
        for (int x = 0; x < width; ++x)
            p[x] = static_cast<std::uint16_t>(ClampRound(row[x], 65535));
        break;
    }
    // Float samples are copied unchanged, with no clamping; non-finite samples are put back
    // afterwards by the Store that KeepNonFinite wraps around this one.
    case TImageKind::GreyFloat:
        std::memcpy(target.Row(y), row, sizeof(float) * width);
        break;
    case TImageKind::RGB24: {
        // The resampler's rows are red, green, blue, while the bitmap is blue, green, red, so
        // channels 0 and 2 swap on the way out.
        std::uint8_t* p = target.Row(y); // blue, green, red
        for (int x = 0; x < width; ++x, p += 3, row += 3) {
            p[0] = static_cast<std::uint8_t>(ClampRound(row[2], 255));
            p[1] = static_cast<std::uint8_t>(ClampRound(row[1], 255));
            p[2] = static_cast<std::uint8_t>(ClampRound(row[0], 255));
        }
        break;
    }
    case TImageKind::RGB48: {
        auto* p = reinterpret_cast<std::uint16_t*>(target.Row(y));
        // Here the samples are written in the order the resampler gives them, with no swap as in
        // RGB24.
        for (std::size_t i = 0; i < Offset3(width); ++i)
            p[i] = static_cast<std::uint16_t>(ClampRound(row[i], 65535));
        break;
    }
    // Any other kind leaves the target row as it was.
    default:
        break;
    }
}

// Reads every row as floats, so it only makes sense for GreyFloat images; ResampleInto calls it
// only for that kind, and it stops at the first non-finite sample.
bool HasNonFinite(const TFImage& image) {
    for (int y = 0; y < image.Height; ++y) {
        const auto* row = reinterpret_cast<const float*>(image.Row(y));
        for (int x = 0; x < image.Width; ++x)
            if (!std::isfinite(row[x]))
                return true;
    }
    return false;
}

// NaN and infinite samples would spread over every pixel whose kernel reaches them: the
// resampler reads them as the image mean, and each output pixel whose nearest source pixel was
// one of them gets that sample back.
void KeepNonFinite(const TFImage& source, const TFImage& target, TResampleRows& job) {
    const float fill = static_cast<float>(ImageMean(source));
    // Maps output index i, of from indices, to the source index, of to indices, whose centre it
    // falls in, kept below to. Example: target 4 rows, source 10: y = 1 gives (1.5 x 10) / 4 =
    // 3.75, so source row 3.
    const auto nearest = [](int i, int from, int to) {
        return std::min(to - 1, static_cast<int>((i + 0.5) * to / from));
    };
    // The old Fetch is captured by value before job.Fetch is replaced; the new lambda calls that
    // copy, whereas calling job.Fetch itself would call itself. Only source.Width samples are
    // checked, one per pixel, as for grey rows.
    job.Fetch = [&source, fill, fetch = job.Fetch](int y, float* row) {
        fetch(y, row);
        for (int x = 0; x < source.Width; ++x)
            if (!std::isfinite(row[x]))
                row[x] = fill;
    };
    // The plain StoreRow write runs first and the non-finite samples are then laid over it. Each
    // call writes only its own row y and only reads source, so calls on several threads do not
    // touch the same memory.
    job.Store = [&source, &target, nearest, store = job.Store](int y, const float* row) {
        store(y, row);
        const auto* from =
            reinterpret_cast<const float*>(source.Row(nearest(y, target.Height, source.Height)));
        auto* to = reinterpret_cast<float*>(target.Row(y));
        for (int x = 0; x < target.Width; ++x) {
            const float v = from[nearest(x, target.Width, source.Width)];
            if (!std::isfinite(v))
                to[x] = v;
        }
    };
}

// Allocates target and resamples source into it row by row (no intermediate plane, so the peak
// memory is the two bitmaps); false when the memory is not there. Throws std::bad_alloc when
// the working rows cannot be had.
bool ResampleInto(const TFImage& source, ResampleMethod method, int newWidth, int newHeight,
                  unsigned dpmX, unsigned dpmY, const TProgress& progress, TFImage& target) {
    // The progress text goes away however the run ends.
    struct TClear {
        const TProgress& Progress;
        ~TClear() { Progress.Done(); }
    } clear{progress};
    // The kind and bit depth of the target follow the source, so StoreRow sees the same kind it
    // was read as.
    const bool grey = source.IsHighPrecisionGrey;
    const int made =
        grey ? target.CreateGrey(newWidth, newHeight, source.BitsPerPixel, dpmX, dpmY)
             : target.CreateColour(newWidth, newHeight, source.BitsPerPixel, dpmX, dpmY);
    if (made < 0)
        return false;
    TResampleRows job = grey ? GreyRows(source) : ColourRows(source);
    const TImageKind kind = target.Kind();
    job.Store = [&target, kind](int y, const float* row) { StoreRow(target, kind, y, row); };
    // Must come after Store is set on the line above, because KeepNonFinite wraps the Store it
    // finds.
    if (kind == TImageKind::GreyFloat && HasNonFinite(source))
        KeepNonFinite(source, target, job);
    // Returns true even when the progress was cancelled part-way; ResizeImage checks for that
    // itself, and any std::bad_alloc from here is caught there.
    ResampleRows(method, newWidth, newHeight, job, progress);
    return true;
}

} // namespace

// The same test ResizeImage uses to decide on the 24-bit conversion, so the dialog's note matches
// what the run does.
bool ResizeConvertsToRgb24(const TFImage& image) {
    return !image.Empty() && !IsProcessedKind(image.Kind());
}

std::string ResizeMemoryMessage(int newWidth, int newHeight) {
    return "There is not enough memory to resize the image to " + std::to_string(newWidth) + " x " +
           std::to_string(newHeight) + " pixels. The image has not been changed.";
}

TToolResult ResizeImage(TFImage& image, ResampleMethod method, int newWidth, int newHeight,
                        TDataContainerUndo* undo, const TProgress& progress) {
    if (image.Empty())
        return TToolResult::Failed(TFailure::Internal, "there is no image");
    newWidth = std::clamp(newWidth, ResizeMinSide, ResizeMaxSide);
    newHeight = std::clamp(newHeight, ResizeMinSide, ResizeMaxSide);
    TFImage target;
    bool grey = false;
    try {
        // The converted copy lives only inside the try block; source points at it just for the
        // resampling and it is gone before the pixels move.
        TFImage converted;
        const TFImage* source = &image;
        if (!IsProcessedKind(image.Kind())) {
            FIBITMAP* rgb = FreeImage_ConvertTo24Bits(image.PixelBitmap);
            if (!rgb)
                return TToolResult::Failed(
                    TFailure::UnsupportedKind,
                    "This image cannot be converted to 24-bit colour for resizing.");
            converted.AdoptBitmap(rgb, false);
            source = &converted;
        }
        // Taken from the source after any conversion, so a converted image always ends up as
        // colour.
        grey = source->IsHighPrecisionGrey;
        // The resolution comes from the document itself, not from the converted copy.
        if (!ResampleInto(*source, method, newWidth, newHeight, image.DotsPerMetreX,
                          image.DotsPerMetreY, progress, target))
            return TToolResult::Failed(TFailure::OutOfMemory,
                                       ResizeMemoryMessage(newWidth, newHeight));
    } catch (const std::bad_alloc&) {
        return TToolResult::Failed(TFailure::OutOfMemory, ResizeMemoryMessage(newWidth, newHeight));
    }
    // A cancelled run drops the half-filled target here, before the snapshot and before the
    // document is touched.
    if (progress.Cancelled())
        return TToolResult::Cancelled();
    // The snapshot is taken before TakePixelsFrom, so it holds the old pixels.
    if (undo)
        undo->UndoSave(image); // a snapshot that cannot be taken only disables Undo
    // The new bitmap moves over to the document.
    image.TakePixelsFrom(target);
    image.IsHighPrecisionGrey = grey;
    if (grey) {
        image.ComputeDataRange();
        UpdateIntegerKeyword(image.FitsHeader, "NAXIS1", newWidth);
        UpdateIntegerKeyword(image.FitsHeader, "NAXIS2", newHeight);
    }
    image.RefreshDisplay();
    return TToolResult::Done();
}
