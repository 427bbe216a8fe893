#pragma once
// One photometry aperture (a circle for the star, an annulus for the sky), the radius settings
// with their coupling, and the centroid of a star near a click.

#include <cstdint>

class TFImage;

// A magnitude that could not be computed; shown as "-".
constexpr double NoMagnitude = 999;

// 0xRRGGBB.
constexpr std::uint32_t ApertureYellow = 0xFFFF00;

struct TAperture {
    // Centroid in image pixels; the centre of pixel (i, j) is (i + 0.5, j + 0.5).
    float CX = 0, CY = 0;
    float R1 = 10, R2 = 20, R3 = 25;
    std::uint32_t Colour = ApertureYellow;
    double Flux = 0;   // sky-corrected sum over the aperture
    double SkySum = 0; // sum of the annulus pixels
    double StandardMagnitude = 0;
    double Magnitude = NoMagnitude;
    double SignalToNoise = 0; // square root of the absolute flux
};

// Aperture radius r1, annulus inner radius r2 and outer radius r3 in pixels.
struct TApertureRadii {
    float R1 = 10, R2 = 20, R3 = 25;
    bool operator==(const TApertureRadii&) const = default;
};

// Ranges of the settings.
struct TPhotometryLimits {
    static constexpr float R1Min = 2, R1Max = 50;
    static constexpr float R2Min = 6, R2Max = 60;
    static constexpr float R3Min = 7, R3Max = 70;
    static constexpr double MagnitudeMin = -15, MagnitudeMax = 100;
    static constexpr double DefaultMagnitude = 10;
};

// The annulus outside the aperture with a gap of at least one pixel, whatever was changed:
// r2 >= r1 + 2 and r3 >= r2 + 2 by growing the outer radii, then r1 <= r2 - 1 and r2 <= r3 - 1.
TApertureRadii CoupleRadii(TApertureRadii radii);

// Intensity-weighted centre of the box Round(x - r) .. Round(x + r) (and likewise in y) above
// the mean of its edge pixels. False, with (-1, -1), when the box leaves the image or holds no
// weight. Non-finite samples are left out.
bool FindCentroid(const TFImage& image, int x, int y, float r, float& cx, float& cy);
