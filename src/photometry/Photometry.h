#pragma once
// The aperture list of the main window and its measurement. Aperture 0 is the standard star:
// every magnitude comes from the flux ratio to it and the standard magnitude.

#include "core/ToolInfo.h"
#include "photometry/Aperture.h"

#include <cstddef>
#include <vector>

class TFImage;

// The tool's action, command and parameters: r1, r2, r3 (the radii) and magnitude.
extern const TToolInfo PhotometryToolInfo;
enum TPhotometryParam { ParamR1, ParamR2, ParamR3, ParamMagnitude };

// Why a click added an aperture or not.
enum class TAddAperture { Added, NotGrey, BoxOutside, NoCentroid, CircleOutside };

class TPhotometry {
public:
    // Settings for new apertures and the next measurement.
    TApertureRadii Radii;
    std::uint32_t Colour = ApertureYellow;
    double StandardMagnitude = TPhotometryLimits::DefaultMagnitude;

    const std::vector<TAperture>& Apertures() const { return apertures_; }

    // A click at image pixel (x, y): the centroid within r1 of it; the aperture is added (and
    // every aperture measured) only if its outer circle lies inside the image.
    TAddAperture AddAperture(const TFImage& image, int x, int y);
    // Measures every aperture in the image: flux, sky, magnitude and signal-to-noise.
    void MeasureApertures(const TFImage& image);
    // New radii and colour for every aperture, then a new measurement.
    void UpdateApertures(const TFImage& image, TApertureRadii radii, std::uint32_t colour);

    // Removes one aperture (the next one becomes the standard when it was 0) and measures again.
    void DeleteAperture(const TFImage& image, std::size_t index);
    void Clear() { apertures_.clear(); }

private:
    std::vector<TAperture> apertures_;
};

// What one aperture holds, before magnitudes: the sky-corrected flux, the annulus sum, and
// whether the annulus had any sky pixel (without one the sky, and so the flux, is unknown).
struct TApertureMeasure {
    double Flux = 0;
    double SkySum = 0;
    bool HasSky = false;
};
TApertureMeasure MeasureAperture(const TFImage& image, const TAperture& aperture);
