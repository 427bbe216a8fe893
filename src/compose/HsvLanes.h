#pragma once
// The value of a colour replaced, over runs of pixels: for each pixel (H, S, V) = RgbToHsv(r, g,
// b), then HsvToRgb(H, S, v) with the new value v, each channel times its scale, rounded (ties to
// even) and limited to 0 .. F. The same operations as those two functions, two or four pixels at
// a time with selects instead of branches, so the results are the same to the bit.

#include <cstdint>

struct THsvScales {
    double Red = 1, Green = 1, Blue = 1; // per output channel
    double FullScale = 255;              // at most 65535
};

// Interleaved red, green, blue levels for count pixels into rgb.
void ReplaceHsvValue(const double* red, const double* green, const double* blue,
                     const double* value, int count, const THsvScales& scales, std::uint16_t* rgb,
                     bool wide = true);
