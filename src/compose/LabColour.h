#pragma once
// Red, green, blue (sRGB primaries, D65 white, 0..1) to and from CIE L*a*b*, in double
// precision. The forward cube root is taken as the power 0.333, so L* of white is 99.99... and
// a round trip is close to, not exactly, the identity.

// Channels in 0..1 (values outside convert by the same formulas).
void RgbToLab(double r, double g, double b, double& l, double& a, double& bStar);
// Results may leave 0..1 (and go negative) for colours outside the sRGB gamut.
void LabToRgb(double l, double a, double bStar, double& r, double& g, double& b);

// RgbToLab in two steps, for callers that tabulate the first: a channel to its linear value
// times 100, then L*a*b* from the three linear values.
double LinearChannel(double u);
void LinearToLab(double lr, double lg, double lb, double& l, double& a, double& bStar);
