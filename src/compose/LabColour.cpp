/*
 * Converts between sRGB-style channels and CIE L*a*b* through XYZ scaled to 0..100. The two curves
 * with linear segments near black, the sRGB gamma and the L*a*b* companding, are kept as private
 * helpers.
 */
#include "compose/LabColour.h"

#include <cmath>

namespace {

// The white point, in the same 0..100 scale as LinearChannel's output.
constexpr double WhiteX = 95.047, WhiteY = 100, WhiteZ = 108.883;
constexpr double Epsilon = 0.008856, Kappa = 7.787, Offset = 16.0 / 116;

double LabExpand(double f) {
    const double cube = f * f * f;
    // The inverse of LabCompand; the test is on the cube, mirroring the forward test on t.
    return cube > Epsilon ? cube : (f - Offset) / Kappa;
}

// The cube root, taken as the power 0.333.
double LabCompand(double t) {
    return t > Epsilon ? std::pow(t, 0.333) : Kappa * t + Offset;
}

double GammaChannel(double u) {
    return u <= 0.0031308 ? 12.92 * u : 1.055 * std::pow(u, 1 / 2.4) - 0.055;
}

} // namespace

double LinearChannel(double u) {
    // Example: 1 gives 100, while 0.04 falls on the linear segment and gives about 0.31.
    return (u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4)) * 100;
}

void LinearToLab(double lr, double lg, double lb, double& l, double& a, double& bStar) {
    const double fx = LabCompand((0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / WhiteX);
    const double fy = LabCompand((0.2126 * lr + 0.7152 * lg + 0.0722 * lb) / WhiteY);
    const double fz = LabCompand((0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / WhiteZ);
    l = 116 * fy - 16;
    a = 500 * (fx - fy);
    bStar = 200 * (fy - fz);
}

void RgbToLab(double r, double g, double b, double& l, double& a, double& bStar) {
    LinearToLab(LinearChannel(r), LinearChannel(g), LinearChannel(b), l, a, bStar);
}

void LabToRgb(double l, double a, double bStar, double& r, double& g, double& b) {
    const double fy = (l + 16) / 116;
    // Y needs no white factor since WhiteY / 100 is 1.
    const double x = LabExpand(fy + a / 500) * WhiteX / 100;
    const double y = LabExpand(fy);
    const double z = LabExpand(fy - bStar / 200) * WhiteZ / 100;
    r = GammaChannel(3.2406 * x - 1.5372 * y - 0.4986 * z);
    g = GammaChannel(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    b = GammaChannel(0.0557 * x - 0.2040 * y + 1.0570 * z);
}
