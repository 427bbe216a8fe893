/*
 * Runs the maximum-entropy loop. First the observed plane is freed of zeros, the PSF is scaled to
 * unit sum and it is transformed once. lambda, f and m then serve as work planes. Each iteration
 * correlates lambda with the PSF into f, exponentiates and normalises it, convolves it into m,
 * matches m's flux to the data and moves lambda by the log ratio. Cancellation is checked before
 * each iteration, so a cancelled run leaves data with its zeros turned to 1 and no model written.
 * A model that overflows or sums to zero ends the run as failed.
 */
#include "deconv/MaxEnt.h"

#include "core/DataContainer.h"
#include "core/Fft.h"
#include "deconv/SpectrumOps.h"

#include <cmath>

// Sums are taken in double: a single-precision running sum over millions of samples loses most
// of the small terms and would put the flux scale off.

TToolResult MaxEntIterate(TDataContainer& data, TDataContainer& psf, int iterations,
                          const TProgress& progress) {
    try {
        const int w = data.Width(), h = data.Height();
        const std::size_t n = Samples(data);
        float* d = data.Data();
        ForSamples(n, [&](std::size_t begin, std::size_t end) {
            // Zeros become 1 so that log(d / scale) in the update stays finite.
            for (std::size_t i = begin; i < end; ++i)
                if (d[i] == 0.0f)
                    d[i] = 1.0f;
        });
        float* p = psf.Data();
        const double psfSum = SumSamples(n, [&](std::size_t begin, std::size_t end) {
            double s = 0.0;
            for (std::size_t i = begin; i < end; ++i)
                s += p[i];
            return s;
        });
        const float pSum = static_cast<float>(psfSum);
        // Dividing by the sum gives the PSF unit sum, so convolving with it keeps the model's
        // total.
        ForSamples(n, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                p[i] /= pSum;
        });
        Forward(psf);
        // Correlating with p is multiplying by the conjugate of its spectrum, so no mirrored
        // plane is kept. The model's spectrum carries both products; m only needs values.
        TDataContainer lambda(w, h), f(w, h), m(w, h);
        TFftWork work(w, h);
        float* l = lambda.Data();
        float* fv = f.Data();
        float* mv = m.Data();
        float scale = 1.0f;
        for (int k = 0; k < iterations; ++k) {
            if (progress.Cancelled())
                return TToolResult::Cancelled();
            Forward(lambda);
            MultiplySpectra(f.Spectrum(), psf.Spectrum(), lambda.Spectrum(), n, true);
            Inverse(f);
            // Z is the model's total before normalising; dividing by it below gives f unit sum.
            const double z = SumSamples(n, [&](std::size_t begin, std::size_t end) {
                double s = 0.0;
                for (std::size_t i = begin; i < end; ++i) {
                    fv[i] = std::exp(fv[i]);
                    s += fv[i];
                }
                return s;
            });
            if (!std::isfinite(z) || z == 0.0)
                return TToolResult::Failed(TFailure::Internal, "the model overflowed");
            const float zf = static_cast<float>(z);
            ForSamples(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    fv[i] /= zf;
            });
            Forward(f);
            MultiplySpectrum(f, psf, false);
            // The inverse writes straight into m's samples through the reusable work buffer, so m
            // needs no spectrum of its own.
            FftInverse2D(f.Spectrum(), mv, w, h, work, 0);
            const double sumM = SumSamples(n, [&](std::size_t begin, std::size_t end) {
                double s = 0.0;
                for (std::size_t i = begin; i < end; ++i)
                    s += mv[i];
                return s;
            });
            const double sumD = SumSamples(n, [&](std::size_t begin, std::size_t end) {
                double s = 0.0;
                for (std::size_t i = begin; i < end; ++i)
                    s += d[i];
                return s;
            });
            // scale makes scale times m carry the data's flux. For example, data summing 1000 and
            // m summing 4 give scale 250.
            scale = static_cast<float>(sumD / sumM);
            ForSamples(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    // A non-positive model sample, or a negative data sample, contributes 0
                    // instead of a log. For example, d 6, scale 2 and m 1.5 move lambda by ln 3 -
                    // ln 1.5 = ln 2, about 0.69.
                    const float a = mv[i] > 0.0f ? std::log(mv[i]) : 0.0f;
                    const float b = d[i] >= 0.0f ? std::log(d[i] / scale) : 0.0f;
                    l[i] = l[i] + b - a;
                }
            });
            IterationDone(progress, k, iterations);
        }
        // With no iteration there is no model, and writing the empty one would wipe the image.
        if (iterations > 0)
            ForSamples(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    const float v = fv[i] * scale;
                    d[i] = v >= 0.0f ? v : 0.0f;
                }
            });
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
