/*
 * Aligns two square samples by a frequency-domain correlation. TakeAlignmentSample copies grey
 * values into a container, zeroes those below the noise threshold and forward-transforms it.
 * FindImageOffset multiplies the reference's spectrum by the image's conjugate and normalises each
 * term, then inverse-transforms into the image's own plane and reads the shift from the highest
 * value. Both containers must have gone through TakeAlignmentSample first, and the image container
 * is overwritten in the process.
 */
#include "compose/ImageOffset.h"

#include "compose/GreyRows.h"
#include "core/DataContainer.h"

#include <cmath>
#include <exception>

int TakeAlignmentSample(const TGreyRows& rows, int left, int top, int noiseFactor,
                        TDataContainer& sample) {
    const int side = sample.Width();
    for (int y = 0; y < side; ++y) {
        // Rows are laid out side floats apart, so the container is taken as square; its height is
        // not read here.
        float* out = sample.Data() + static_cast<std::size_t>(y) * side;
        for (int x = 0; x < side; ++x)
            out[x] = rows.Value(left + x, top + y);
    }
    ApplyNoiseThreshold(sample, noiseFactor);
    return sample.ForwardTransform();
}

void ApplyNoiseThreshold(TDataContainer& sample, int noiseFactor) {
    const std::size_t count = std::size_t(sample.Width()) * sample.Height();
    float* values = sample.Data();
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += values[i];
    // Example: a mean of 40 with a factor of 3 gives 120, and every value under 120 is cleared.
    const double threshold = sum / static_cast<double>(count) * noiseFactor;
    for (std::size_t i = 0; i < count; ++i)
        if (threshold > values[i])
            values[i] = 0.0f;
}

bool FindImageOffset(const TDataContainer& reference, TDataContainer& image, int& dx, int& dy) {
    try {
        const int side = image.Width();
        if (side <= 0 || image.Height() != side || reference.Width() != side ||
            reference.Height() != side)
            return false;
        // Each spectrum holds count complex values as interleaved real and imaginary floats.
        const std::size_t count = std::size_t(side) * side;
        const float* a = reference.Spectrum();
        float* c = image.Spectrum();
        // The cross-power spectrum A conj(C), divided by the complex number |A| + i|C|.
        for (std::size_t k = 0; k < count; ++k) {
            const double ar = a[2 * k], ai = a[2 * k + 1];
            const double cr = c[2 * k], ci = c[2 * k + 1];
            const double pr = ar * cr + ai * ci;
            const double pi = ai * cr - ar * ci;
            const double magA = std::sqrt(ar * ar + ai * ai);
            const double magC = std::sqrt(cr * cr + ci * ci);
            const double d = magA * magA + magC * magC;
            // d is 0 only when both magnitudes are 0; the term is then set to 0 rather than
            // divided.
            if (d != 0) {
                c[2 * k] = static_cast<float>((pr * magA + pi * magC) / d);
                c[2 * k + 1] = static_cast<float>((pi * magA - pr * magC) / d);
            } else {
                c[2 * k] = 0.0f;
                c[2 * k + 1] = 0.0f;
            }
        }
        if (image.InverseTransform() < 0)
            return false;
        // The peak; a later value equal to the best so far takes its place.
        float best = 0.0f;
        int px = 0, py = 0;
        const float* plane = image.Data();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (plane[std::size_t(y) * side + x] >= best) {
                    best = plane[std::size_t(y) * side + x];
                    px = x;
                    py = y;
                }
        // Peaks past the middle wrap to positive shifts: with side 128, px 125 gives dx 3, while
        // px 3 gives -3 and px 64 gives -64.
        dx = px > side / 2 ? side - px : -px;
        dy = py > side / 2 ? side - py : -py;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
