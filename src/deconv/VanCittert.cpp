/*
 * Runs the Van Cittert loop. The PSF is transformed once, the estimate lives in its own plane, and
 * a work plane t holds each blurred estimate. Data is only read until the final copy, so a cancel
 * or a failure leaves it as observed.
 */
#include "deconv/VanCittert.h"

#include "core/DataContainer.h"
#include "deconv/SpectrumOps.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Largest sample, starting from 0 (NaN never wins).
float PlaneMax(const float* v, std::size_t n) {
    std::mutex lock;
    // Chunk maxima start at 0 and merge under the mutex, so a plane with no positive sample gives
    // 0.
    float best = 0.0f;
    ForSamples(n, [&](std::size_t begin, std::size_t end) {
        float m = 0.0f;
        for (std::size_t i = begin; i < end; ++i)
            m = v[i] > m ? v[i] : m;
        std::lock_guard guard(lock);
        best = std::max(best, m);
    });
    return best;
}

} // namespace

TToolResult VanCittertIterate(TDataContainer& data, TDataContainer& psf, int iterations,
                              const TProgress& progress) {
    try {
        const std::size_t n = Samples(data);
        TDataContainer estimate(data.Width(), data.Height());
        TDataContainer t(data.Width(), data.Height());
        Forward(psf);
        const float* d = data.Data();
        float* e = estimate.Data();
        float* tv = t.Data();
        std::memcpy(e, d, n * sizeof(float));
        std::memcpy(tv, d, n * sizeof(float));
        const float dmax = PlaneMax(d, n);
        for (int k = 0; k < iterations; ++k) {
            Forward(t);
            MultiplySpectrum(t, psf, false);
            Inverse(t);
            const float tmax = PlaneMax(tv, n);
            if (tmax == 0.0f)
                return TToolResult::Failed(TFailure::Internal, "the blurred estimate is zero");
            // s scales the blurred estimate so that its peak equals the observed peak.
            const float s = dmax / tmax;
            ForSamples(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    // For example, d 10, blurred 6, s 1.25 and estimate 7 give 10 - 7.5 + 7 = 9.5.
                    float c = d[i] - tv[i] * s + e[i];
                    // The negated test also sends NaN to 0.
                    if (!(c >= 0.0f))
                        c = 0.0f;
                    if (c > dmax)
                        c = dmax;
                    e[i] = c;
                    // t takes the new estimate as the input of the next blur.
                    tv[i] = c;
                }
            });
            if (progress.Cancelled())
                return TToolResult::Cancelled();
            IterationDone(progress, k, iterations);
        }
        std::memcpy(data.Data(), e, n * sizeof(float));
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
