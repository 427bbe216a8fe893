/*
 * Measures circular apertures on grey images. Each aperture sums the pixels inside r1, with a
 * fractional weight on the ring at r1, and collects the pixels between r2 and r3 as sky. It then
 * subtracts area × (3·median − 2·mean) of that sky. TPhotometry holds the aperture list, and
 * adding, re-sizing or deleting apertures measures all of them again in parallel slices.
 * Magnitudes then come from each flux's ratio to aperture 0's flux, plus StandardMagnitude. Only
 * Grey16 and GreyFloat images are measured.
 */
#include "photometry/Photometry.h"

#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"

#include <algorithm>
#include <cmath>

namespace {

using L = TPhotometryLimits;
const TParamInfo PhotometryParams[] = {
    {"r1", "Radius1", "Aperture Radius", TParamType::Single, L::R1Min, L::R1Max, 10, 1, 2},
    {"r2", "Radius2", "Annulus Inner Radius", TParamType::Single, L::R2Min, L::R2Max, 20, 1, 2},
    {"r3", "Radius3", "Annulus Outer Radius", TParamType::Single, L::R3Min, L::R3Max, 25, 1, 2},
    {"magnitude", "Magnitude", "Magnitude", TParamType::Double, L::MagnitudeMin, L::MagnitudeMax,
     L::DefaultMagnitude, 1, 2},
};

} // namespace

const TToolInfo PhotometryToolInfo = {"acnImagePhotometry",
                                      "photometry",
                                      "photometry",
                                      "photometry.html#apertures",
                                      0,
                                      PhotometryParams,
                                      std::size(PhotometryParams)};

namespace {

bool IsGrey(const TFImage& image) {
    const TImageKind kind = image.Kind();
    return !image.Empty() && (kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat);
}

// Round(v) limited to lo .. hi.
int RoundInto(double v, int lo, int hi) {
    // Example: px − r3 = −3.2 rounds to −3 and is clamped to 0; a value past Width − 1 becomes
    // Width − 1.
    return static_cast<int>(std::clamp(RoundEven(v), double(lo), double(hi)));
}

// Round half to even for 0 <= v < 2^52, without a library call: adding 2^52 leaves no bits
// below the unit, and the addition rounds to nearest even.
inline double RoundPositive(double v) {
    constexpr double shift = 0x1p52;
    // Example: 2.5 + 2^52 lies halfway between 2^52 + 2 and 2^52 + 3 and rounds to the even 2^52 +
    // 2, giving 2; 3.5 gives 4. Only the non-negative distances below use it.
    return (v + shift) - shift;
}

template <class T>
TApertureMeasure Measure(const TFImage& image, const TAperture& a, std::vector<float>& sky) {
    // Distances are taken from CX − 0.5 to the pixel indices: with CX = 10.5, pixel 10 is at
    // distance 0.
    const double px = double(a.CX) - 0.5, py = double(a.CY) - 0.5;
    const double r1 = a.R1, r2 = a.R2, r3 = a.R3;
    const double roundR1 = RoundEven(r1);
    // The box around the outer circle, clamped to the image so the row and column indices stay
    // valid.
    const int left = RoundInto(px - r3, 0, image.Width - 1);
    const int right = RoundInto(px + r3, 0, image.Width - 1);
    const int top = RoundInto(py - r3, 0, image.Height - 1);
    const int bottom = RoundInto(py + r3, 0, image.Height - 1);
    // Pixels farther than both r3 and the edge ring (Round(d) > Round(r1)) add nothing; the
    // margin keeps every pixel whose rounded distance could still count.
    const double reach = std::max(r3, roundR1 + 0.5) + 1e-6;
    const double reach2 = reach * reach;
    // Pixels nearer than the edge ring are whole aperture pixels.
    const double core = std::max(roundR1 - 0.5 - 1e-6, 0.0);
    const double core2 = core * core;
    double flux = 0, area = 0, skySum = 0;
    sky.clear();
    for (int j = top; j <= bottom; ++j) {
        const T* row = reinterpret_cast<const T*>(image.Row(j));
        const double dy = j - py;
        for (int i = left; i <= right; ++i) {
            const double dx = i - px;
            const double d2 = dx * dx + dy * dy;
            if (d2 > reach2)
                continue;
            const double v = row[i];
            // A NaN or infinite float pixel counts toward neither the flux nor the sky.
            if constexpr (std::is_floating_point_v<T>)
                if (!std::isfinite(v))
                    continue;
            if (d2 < core2) {
                flux += v;
                area += 1;
                continue;
            }
            const double d = std::sqrt(d2);
            const double roundD = RoundPositive(d);
            // The ring test is separate from this chain, so a ring pixel that also lies between r2
            // and r3 adds to the sky and to the flux.
            if (roundD < roundR1) {
                flux += v;
                area += 1;
            } else if (r2 <= d && d <= r3) {
                skySum += v;
                sky.push_back(static_cast<float>(v));
            }
            if (roundD == roundR1) {
                // Frac keeps the sign: a pixel just inside r1 weighs more than 1, one just
                // outside less.
                const double over = d - r1;
                // Example with r1 = 10: d = 9.7 gives over = −0.3 and w = 1.3; d = 10.4 gives w =
                // 0.6. The weight also goes into the area, so the sky is subtracted in the same
                // proportion.
                const double w = 1 - (over - std::trunc(over));
                flux += v * w;
                area += w;
            }
        }
    }
    TApertureMeasure m;
    m.SkySum = skySum;
    m.HasSky = !sky.empty();
    if (!m.HasSky)
        return m; // no sky level: the flux is unknown and stays 0
    const double count = static_cast<double>(sky.size());
    // Example: 5 sky pixels give index Round(2.5) = 2, the middle one; 4 give index 2, the upper
    // of the middle pair. nth_element reorders sky, which is only used here.
    const auto middle = sky.begin() + static_cast<std::ptrdiff_t>(RoundEven(count / 2));
    std::nth_element(sky.begin(), middle, sky.end());
    const double median = *middle;
    if (area > 0)
        flux -= area * (3 * median - 2 * skySum / count);
    m.Flux = flux;
    return m;
}

// Chooses the pixel type for the template. A non-grey image gives a default measure with HasSky
// false.
TApertureMeasure Measure(const TFImage& image, const TAperture& aperture, std::vector<float>& sky) {
    if (!IsGrey(image))
        return {};
    return image.Kind() == TImageKind::Grey16 ? Measure<std::uint16_t>(image, aperture, sky)
                                              : Measure<float>(image, aperture, sky);
}

} // namespace

TApertureMeasure MeasureAperture(const TFImage& image, const TAperture& aperture) {
    // Each call gets its own sky buffer, so it can run beside other measurements.
    std::vector<float> sky;
    return Measure(image, aperture, sky);
}

TAddAperture TPhotometry::AddAperture(const TFImage& image, int x, int y) {
    if (!IsGrey(image))
        return TAddAperture::NotGrey;
    const double r = Radii.R1;
    // The first test puts the r1 box around the clicked pixel itself, before any centroid is
    // sought; the outer circle is tested later around the centroid.
    if (RoundEven(x - r) < 0 || RoundEven(y - r) < 0 || RoundEven(x + r) > image.Width - 1 ||
        RoundEven(y + r) > image.Height - 1)
        return TAddAperture::BoxOutside;
    float cx = 0, cy = 0;
    if (!FindCentroid(image, x, y, Radii.R1, cx, cy))
        return TAddAperture::NoCentroid;
    const double r3 = Radii.R3;
    if (cx - r3 < 0 || cx + r3 > image.Width - 1 || cy - r3 < 0 || cy + r3 > image.Height - 1)
        return TAddAperture::CircleOutside;
    TAperture aperture;
    aperture.CX = cx;
    aperture.CY = cy;
    aperture.R1 = Radii.R1;
    aperture.R2 = Radii.R2;
    aperture.R3 = Radii.R3;
    aperture.Colour = Colour;
    // The first aperture added becomes aperture 0, the standard for every magnitude.
    apertures_.push_back(aperture);
    MeasureApertures(image);
    return TAddAperture::Added;
}

void TPhotometry::MeasureApertures(const TFImage& image) {
    if (apertures_.empty())
        return;
    // The apertures are independent until the magnitudes: their sums go to both cores.
    std::vector<TApertureMeasure> measures(apertures_.size());
    const int count = static_cast<int>(apertures_.size());
    // Each slice has its own sky buffer and writes only measures[k] for its own k, so the slices
    // share nothing they write. The magnitudes wait for all slices because they need measures[0].
    ParallelForSlices(count, count < 8 ? 1 : 0, [&](int, int begin, int end) {
        std::vector<float> sky;
        for (int k = begin; k < end; ++k)
            measures[k] = Measure(image, apertures_[k], sky);
    });
    // Each magnitude is computed on its own: one that cannot be (no sky, a flux or a standard
    // flux that is not positive) is NoMagnitude and the others are still measured.
    const double standardFlux = measures[0].HasSky ? measures[0].Flux : 0;
    // Only aperture 0 records the standard magnitude; the result rows take the Difference column
    // from it.
    apertures_[0].StandardMagnitude = StandardMagnitude;
    for (std::size_t k = 0; k < apertures_.size(); ++k) {
        TAperture& a = apertures_[k];
        const TApertureMeasure& m = measures[k];
        a.Flux = m.Flux;
        a.SkySum = m.SkySum;
        const bool measurable = m.HasSky && m.Flux > 0 && standardFlux > 0;
        const double magnitude =
            measurable ? -2.5 * std::log10(m.Flux / standardFlux) + StandardMagnitude : 0;
        a.Magnitude = measurable && std::isfinite(magnitude) ? magnitude : NoMagnitude;
        // The signal-to-noise is set even when there is no magnitude; a zero flux gives 0 here.
        a.SignalToNoise = std::sqrt(std::abs(m.Flux));
    }
}

void TPhotometry::UpdateApertures(const TFImage& image, TApertureRadii radii,
                                  std::uint32_t colour) {
    // Stored first so that apertures added later get the same radii and colour.
    Radii = radii;
    Colour = colour;
    for (TAperture& a : apertures_) {
        a.R1 = radii.R1;
        a.R2 = radii.R2;
        a.R3 = radii.R3;
        a.Colour = colour;
    }
    MeasureApertures(image);
}

void TPhotometry::DeleteAperture(const TFImage& image, std::size_t index) {
    if (index >= apertures_.size())
        return;
    // Removing index 0 makes the next aperture the standard, and the new measurement refers every
    // magnitude to it.
    apertures_.erase(apertures_.begin() + static_cast<std::ptrdiff_t>(index));
    MeasureApertures(image);
}
