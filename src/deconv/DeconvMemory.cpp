#include "deconv/DeconvMemory.h"

#include "core/Fft.h"
#include "core/LoadLimits.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "deconv/Padding.h"

namespace {

// Bytes per plane sample: values, and values with their spectrum.
constexpr std::uint64_t kValues = 4, kTransformed = 12;

struct TMethodPlanes {
    std::uint64_t bytesPerSample; // beyond the data plane and the PSF
    int transformed;              // planes with scratch slots, the PSF included
};

TMethodPlanes MethodPlanes(TDeconvMethod method, bool aggressive) {
    switch (method) {
    case TDeconvMethod::LucyRichardson:
        // T; the estimate shares the data plane when aggressive.
        return {kTransformed + (aggressive ? 0 : kValues), 2};
    case TDeconvMethod::VanCittert:
        return {kValues + kTransformed, 2}; // E, T
    case TDeconvMethod::MaxEnt:
        break;
    }
    // lambda and f transformed, m values only; plus one more scratch for m's inverse.
    return {2 * kTransformed + kValues, 4};
}

bool IsColour(const TFImage& image) {
    return image.Kind() == TImageKind::RGB24 || image.Kind() == TImageKind::RGB48;
}

} // namespace

std::uint64_t DeconvMemoryEstimate(TDeconvMethod method, int planeWidth, int planeHeight,
                                   bool colour, bool aggressive, int workers) {
    if (planeWidth <= 0 || planeHeight <= 0)
        return 0;
    const std::uint64_t samples =
        static_cast<std::uint64_t>(planeWidth) * static_cast<std::uint64_t>(planeHeight);
    const TMethodPlanes planes = MethodPlanes(method, aggressive);
    const std::uint64_t perSample =
        kValues + kTransformed + planes.bytesPerSample + (colour ? 2 * kValues : 0);
    const std::uint64_t scratch = static_cast<std::uint64_t>(planes.transformed) * workers *
                                  FftSlotBytes(planeWidth, planeHeight);
    return samples * perSample + scratch;
}

std::string FinalRunMemoryText(const TFImage& image, TDeconvMethod method,
                               const TDeconvParams& params) {
    const TPlaneLayout l = FinalLayout(image.Width, image.Height);
    const std::uint64_t bytes = DeconvMemoryEstimate(
        method, l.PlaneWidth, l.PlaneHeight, IsColour(image), params.Aggressive, WorkerCount());
    return std::to_string(l.PlaneWidth) + " x " + std::to_string(l.PlaneHeight) +
           " planes, about " + ByteCountText(bytes) + " of memory";
}

std::string NotEnoughMemoryText(std::uint64_t needed, std::uint64_t available) {
    return "Deconvolving this image needs about " + ByteCountText(needed) +
           " of memory, but only " + ByteCountText(available) + " is available.";
}
