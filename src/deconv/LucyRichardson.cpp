/*
 * Runs the Richardson-Lucy loop on a data plane and a PSF plane. The PSF is transformed once,
 * before the loop, and its spectrum is reused in every iteration. A work plane t carries every
 * forward and inverse transform. Each iteration blurs the estimate, divides the observed plane by
 * the blur, correlates that ratio with the PSF, and multiplies the estimate by the result.
 */
#include "deconv/LucyRichardson.h"

#include "core/DataContainer.h"
#include "deconv/SpectrumOps.h"

#include <cstring>
#include <memory>

TToolResult LucyRichardsonIterate(TDataContainer& data, TDataContainer& psf, int iterations,
                                  bool aggressive, const TProgress& progress) {
    try {
        const std::size_t n = Samples(data);
        // T carries every transform. With aggressive the observed plane follows the estimate
        // after each iteration, so the two share one plane; otherwise the estimate gets its own.
        TDataContainer t(data.Width(), data.Height());
        std::unique_ptr<TDataContainer> estimate;
        float* d = data.Data();
        // With aggressive, e points at d. Each update then overwrites the observed plane, and the
        // next ratio divides the latest estimate instead of the original data.
        float* e = d;
        if (!aggressive) {
            estimate = std::make_unique<TDataContainer>(data.Width(), data.Height());
            e = estimate->Data();
            std::memcpy(e, d, n * sizeof(float));
        }
        Forward(psf);
        float* tv = t.Data();
        std::memcpy(tv, e, n * sizeof(float));
        for (int k = 0; k < iterations; ++k) {
            Forward(t);
            MultiplySpectrum(t, psf, false);
            Inverse(t);
            ForSamples(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    const float blurred = tv[i];
                    // For example, d 4 and blurred 2 give ratio 2. A blurred sample of exactly 0
                    // divides by 1, so the ratio there is the observed value itself.
                    tv[i] = d[i] / (blurred == 0.0f ? 1.0f : blurred);
                }
            });
            Forward(t);
            MultiplySpectrum(t, psf, true);
            Inverse(t);
            // The update, with the next iteration's T = E folded in.
            ForSamples(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    // For example, estimate 3 times correlated ratio 1.5 gives 4.5. t takes the
                    // same value, ready for the next forward transform.
                    const float v = e[i] * tv[i];
                    e[i] = v;
                    tv[i] = v;
                }
            });
            // The check comes after the update. A cancel leaves data as observed, unless
            // aggressive has already overwritten it.
            if (progress.Cancelled())
                return TToolResult::Cancelled();
            IterationDone(progress, k, iterations);
        }
        if (!aggressive)
            std::memcpy(d, e, n * sizeof(float));
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
