/*
 * Builds a histogram of a Grey16 image's samples, counting row bands in parallel and then summing
 * per value. Each value that occurs mixes itself and its count into Signature, so sample order
 * cannot change the result. Each such value is also checked with ReadsBack against the given
 * scaling.
 */
#include "core/FitsUnsigned.h"

#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <vector>

namespace {

std::uint64_t Mix(std::uint64_t v) {
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

// The sample u is stored as Round((u - BZERO) / BSCALE) and read as Round(BZERO + BSCALE x s).
bool ReadsBack(unsigned u, TFitsScaling scaling) {
    // With BZERO 0 and BSCALE 1, the sample 40000 would be stored as 40000, beyond 32767. With
    // BZERO 32768 it is stored as 7232 and reads back as 40000.
    const double stored = RoundEven((u - scaling.Bzero) / scaling.Bscale);
    return stored >= -32768.0 && stored <= 32767.0 &&
           RoundEven(scaling.Bzero + scaling.Bscale * stored) == static_cast<double>(u);
}

} // namespace

bool HoldsUnsigned16(TFitsScaling scaling) {
    return scaling.Bscale == 1.0 && scaling.Bzero == 32768.0;
}

TGrey16Census Grey16Census(const TFImage& image, TFitsScaling scaling) {
    TGrey16Census census;
    if (image.Kind() != TImageKind::Grey16 || image.Empty())
        return census;
    // An image under 256 rows is counted in a single band.
    const int bands = image.Height >= 256 ? std::max(1, WorkerCount()) : 1;
    std::vector<std::vector<std::uint32_t>> counts(bands);
    ParallelForSlices(image.Height, bands, [&](int band, int y0, int y1) {
        std::vector<std::uint32_t> local(65536, 0);
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(image.Row(y));
            for (int x = 0; x < image.Width; ++x)
                ++local[row[x]];
        }
        counts[band] = std::move(local);
    });
    std::uint64_t signature = 0;
    for (unsigned v = 0; v < 65536; ++v) {
        std::uint64_t n = 0;
        for (const auto& band : counts)
            n += band.empty() ? 0 : band[v];
        if (n == 0)
            continue;
        signature = Mix(signature ^ Mix((std::uint64_t(v) << 40) ^ n));
        if (census.Fits && !ReadsBack(v, scaling))
            census.Fits = false;
    }
    census.Signature = signature;
    return census;
}
