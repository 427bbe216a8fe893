#pragma once
// Display bytes (blue, green, red per pixel) of the sharpening previews, a row at a time.

#include <cstdint>

// Grey values through the image's display stretch: round(255 / (high - low) x (v - low)) limited
// to 0..255, in all three bytes. Equal ends have no stretch to show: mid grey.
void GreyStretchRow(const float* values, int n, double low, double high, std::uint8_t* display);

// How a colour value of the image's own scale becomes a byte.
enum class TColourShow {
    Rgb24,       // limited to 0..255, rounded
    Rgb48Shift,  // limited to 0..65535, rounded, high byte
    Rgb48Divide, // divided by 255, limited to 0..255, rounded
};

// Y, U, V through YuvToRgb, then shown.
void YuvDisplayRow(const float* y, const float* u, const float* v, int n, TColourShow show,
                   std::uint8_t* display);
// Interleaved red, green, blue values, shown.
void RgbDisplayRow(const float* rgb, int n, TColourShow show, std::uint8_t* display);
