/*
 * Turns an image into planes for a final or preview deconvolution, runs the iterations, and brings
 * the result back. Prepare checks the image kind, the FFT size and the memory estimate against
 * available memory, then builds the PSF and fills the data plane (plus U and V for colour).
 * DeconvolveImage chains preparation, RunIterations and WriteFinalResult, and RenderPreviewResult
 * draws a preview into an 8-bit bitmap instead. The TPlaneLayout stored in TRunPlanes maps image
 * pixels to plane indices through its offsets.
 */
#include "deconv/DeconvRun.h"

#include "core/ColourYuv.h"
#include "core/DataContainer.h"
#include "core/DisplayBitmap.h"
#include "core/Fft.h"
#include "core/LoadLimits.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "deconv/DeconvMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

namespace {

const std::string kTooLarge = "This image is too large to deconvolve: the width and height "
                              "must be " +
                              std::to_string(kFftMaxSide) + " pixels or less.";
const char* const kNoMemory = "There is not enough memory to deconvolve this image.";
const char* const kWrongKind =
    "Deconvolution works on 24-bit and 48-bit colour and 16-bit and 32-bit grey images only.";

bool IsColourKind(const TFImage& image) {
    return image.Kind() == TImageKind::RGB24 || image.Kind() == TImageKind::RGB48;
}

TToolResult Prepare(const TFImage& image, TDeconvMethod method, const TPlaneLayout& layout,
                    const TDeconvParams& params, TRunPlanes& out) {
    // The checks come before any allocation, so a refused run allocates nothing.
    if (!CanDeconvolve(image))
        return TToolResult::Failed(TFailure::UnsupportedKind, kWrongKind);
    if (!FftSizeSupported(layout.PlaneWidth, layout.PlaneHeight))
        return TToolResult::Failed(TFailure::TooLarge, kTooLarge);
    const std::uint64_t needed =
        DeconvMemoryEstimate(method, layout.PlaneWidth, layout.PlaneHeight, IsColourKind(image),
                             params.Aggressive, WorkerCount());
    if (const std::uint64_t available = AvailablePhysicalMemory(); needed > available)
        return TToolResult::Failed(TFailure::OutOfMemory, NotEnoughMemoryText(needed, available));
    // Planes are built in a local and moved into out only on success. Every failure, including a
    // bad_alloc the estimate did not foresee, therefore leaves out untouched.
    try {
        TRunPlanes planes;
        planes.Layout = layout;
        planes.Colour = IsColourKind(image);
        planes.Psf = BuildPsf(params.Psf, layout.PlaneWidth, layout.PlaneHeight, params.Sigma,
                              params.Kurtosis);
        if (!planes.Psf)
            return TToolResult::Failed(TFailure::Internal).MarkReported(); // reported
        planes.Data = std::make_unique<TDataContainer>(layout.PlaneWidth, layout.PlaneHeight);
        // Colour images are split into three planes, and only Data goes to the iteration; U and V
        // are kept to rebuild RGB afterwards.
        if (planes.Colour) {
            planes.U = std::make_unique<TDataContainer>(layout.PlaneWidth, layout.PlaneHeight);
            planes.V = std::make_unique<TDataContainer>(layout.PlaneWidth, layout.PlaneHeight);
            FillYuvPlanes(image, layout, *planes.Data, *planes.U, *planes.V);
        } else {
            FillPlane(image, 0, layout, *planes.Data);
        }
        out = std::move(planes);
        return TToolResult::Done();
    } catch (const std::bad_alloc&) {
        return TToolResult::Failed(TFailure::OutOfMemory, kNoMemory);
    }
}

// Round, then limit; NaN gives 0.
int RoundClamp(float v, int limit) {
    // The test also catches NaN. Testing against limit before converting keeps huge values out of
    // the int cast: with limit 255, 300 gives 255 and -3 gives 0.
    if (!(v > 0.0f))
        return 0;
    if (v >= static_cast<float>(limit))
        return limit;
    return static_cast<int>(RoundEven(v));
}

void YuvAt(const TRunPlanes& planes, std::size_t i, float rgb[3]) {
    YuvToRgb(planes.Data->Data()[i], planes.U->Data()[i], planes.V->Data()[i], rgb[0], rgb[1],
             rgb[2]);
}

std::size_t PlaneIndex(const TPlaneLayout& l, int x, int y) {
    // x and y are region coordinates, and the offsets place the region inside the padded plane.
    // With OffsetX 8, OffsetY 8 and PlaneWidth 1024, pixel (0,0) is index 8*1024+8 = 8200.
    return static_cast<std::size_t>(y + l.OffsetY) * l.PlaneWidth + x + l.OffsetX;
}

} // namespace

bool CanDeconvolve(const TFImage& image) {
    switch (image.Kind()) {
    case TImageKind::RGB24:
    case TImageKind::RGB48:
    case TImageKind::Grey16:
    case TImageKind::GreyFloat:
        // An empty image is refused even when its kind is supported.
        return !image.Empty();
    default:
        return false;
    }
}

TToolResult PrepareFinalRun(const TFImage& image, TDeconvMethod method,
                            const TDeconvParams& params, TRunPlanes& out) {
    return Prepare(image, method, FinalLayout(image.Width, image.Height), params, out);
}

TToolResult PreparePreviewRun(const TFImage& image, int left, int top, TDeconvMethod method,
                              const TDeconvParams& params, TRunPlanes& out) {
    return Prepare(image, method, PreviewLayout(image.Width, image.Height, left, top), params, out);
}

TToolResult DeconvolveImage(TFImage& image, TDeconvMethod method, const TDeconvParams& params,
                            const TProgress& progress) {
    // Clamping comes first, so the memory estimate, the PSF and the iteration all use the same
    // values.
    const TDeconvParams clamped = ClampParams(method, params);
    TRunPlanes planes;
    const TToolResult prepared = PrepareFinalRun(image, method, clamped, planes);
    if (!prepared.Ok())
        return prepared;
    const TToolResult run = RunIterations(method, *planes.Data, *planes.Psf, clamped, progress);
    // A cancelled run returns before the write-back and leaves the image as it was.
    if (run.IsCancelled())
        return run;
    WriteFinalResult(image, planes);
    image.RefreshDisplay();
    return TToolResult::Done();
}

void WriteFinalResult(TFImage& image, const TRunPlanes& planes) {
    const TPlaneLayout& l = planes.Layout;
    const float* data = planes.Data->Data();
    const TImageKind kind = image.Kind();
    if (planes.Colour) {
        const int limit = kind == TImageKind::RGB48 ? 65535 : 255;
        ParallelFor(l.Height, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                for (int x = 0; x < l.Width; ++x) {
                    float rgb[3];
                    YuvAt(planes, PlaneIndex(l, x, y), rgb);
                    const int r = RoundClamp(rgb[0], limit), g = RoundClamp(rgb[1], limit),
                              b = RoundClamp(rgb[2], limit);
                    if (kind == TImageKind::RGB48) {
                        const std::uint16_t v[3] = {static_cast<std::uint16_t>(r),
                                                    static_cast<std::uint16_t>(g),
                                                    static_cast<std::uint16_t>(b)};
                        image.SetRgb48(l.Left + x, l.Top + y, v);
                    } else {
                        // Red goes in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
                        image.SetRgb24(l.Left + x, l.Top + y,
                                       static_cast<std::uint32_t>(b | g << 8 | r << 16));
                    }
                }
        });
        return;
    }
    // The cap is the brightest finite value of the whole image before the write-back, so no
    // written grey pixel can exceed the original peak. NaN and infinities are skipped in this
    // scan.
    float maximum = 0.0f;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const float v = image.GreyValue(x, y);
            if (std::isfinite(v))
                maximum = std::max(maximum, v);
        }
    if (kind == TImageKind::Grey16)
        maximum = RoundEven(maximum);
    ParallelFor(l.Height, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            for (int x = 0; x < l.Width; ++x) {
                if (!std::isfinite(image.GreyValue(l.Left + x, l.Top + y)))
                    continue; // NaN and infinities stay as they were
                float v = data[PlaneIndex(l, x, y)];
                // NaN fails this test as well as negatives, so both become 0.
                if (!(v >= 0.0f))
                    v = 0.0f;
                if (v > maximum)
                    v = maximum;
                if (kind == TImageKind::Grey16)
                    image.SetGrey16(l.Left + x, l.Top + y,
                                    static_cast<std::uint16_t>(RoundEven(v)));
                else
                    image.SetGreyFloat(l.Left + x, l.Top + y, v);
            }
    });
}

void RenderPreviewResult(const TFImage& image, const TRunPlanes& planes, TDisplayBitmap& out) {
    const TPlaneLayout& l = planes.Layout;
    // The bitmap covers only the preview region, three bytes per pixel in blue, green, red order.
    out.SetSize(l.Width, l.Height);
    const float* data = planes.Data->Data();
    const bool wide = image.Kind() == TImageKind::RGB48;
    const double low = image.DisplayLow, high = image.DisplayHigh;
    // Grey samples are stretched linearly from DisplayLow..DisplayHigh to 0..255. With low 100 and
    // high 1120, gain is 0.25, so a sample of 600 maps to 125.
    const double gain = high != low ? 255.0 / (high - low) : 0.0;
    for (int y = 0; y < l.Height; ++y) {
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < l.Width; ++x) {
            const std::size_t i = PlaneIndex(l, x, y);
            std::uint8_t bgr[3];
            if (planes.Colour) {
                float rgb[3];
                YuvAt(planes, i, rgb);
                for (int c = 0; c < 3; ++c) {
                    // Colour skips the display stretch. NaN becomes 0, and the clamp to ±1e9 keeps
                    // the conversion to long in range.
                    const float v = std::isnan(rgb[c]) ? 0.0f : std::clamp(rgb[c], -1e9f, 1e9f);
                    long level = static_cast<long>(RoundEven(v));
                    // RGB48 levels drop their low 8 bits, so 65535 shows as 255.
                    if (wide)
                        level >>= 8;
                    bgr[2 - c] = static_cast<std::uint8_t>(std::clamp(level, 0L, 255L));
                }
            } else {
                int g = 128; // no stretch width: mid grey
                if (gain != 0.0) {
                    const double level = RoundEven(gain * (data[i] - low));
                    // A NaN sample makes level NaN, which would pass through std::clamp unchanged,
                    // so it is mapped to 0 here.
                    g = std::isnan(level) ? 0 : static_cast<int>(std::clamp(level, 0.0, 255.0));
                }
                bgr[0] = bgr[1] = bgr[2] = static_cast<std::uint8_t>(g);
            }
            row[3 * x] = bgr[0];
            row[3 * x + 1] = bgr[1];
            row[3 * x + 2] = bgr[2];
        }
    }
}
