#pragma once
// Frames of one star field taken with the telescope moved by whole pixels: a star at (x, y) in
// an unshifted frame lies at (x + dx, y + dy) in the frame shifted by (dx, dy).

#include "core/fimage.h"

#include <memory>

struct TStarFieldOptions {
    int Width = 256, Height = 256;
    int BitsPerPixel = 16; // 16, or 32 for float samples
    double Noise = 0;      // standard deviation of the sky's noise; 0 for exact frames
    unsigned NoiseSeed = 1;
    int Stars = 120;
};

std::unique_ptr<TFImage> MakeStarFrame(const TStarFieldOptions& options, int dx, int dy);
