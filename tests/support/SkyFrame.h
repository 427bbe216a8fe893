#pragma once
// A linear frame as an astronomy camera delivers it: sky 1000 +- 30 counts of Gaussian noise,
// a faint disc of glow 60 counts above the sky, and a few hundred stars up to 65535.

#include "core/fimage.h"

#include <functional>
#include <memory>

struct TSkyFrame {
    std::unique_ptr<TFImage> Image;
    int GlowX = 0, GlowY = 0, GlowRadius = 0;
    bool InGlow(int x, int y) const;
    // Far enough from the disc's edge to be plain sky.
    bool InSky(int x, int y) const;
};

constexpr double SkyLevel = 1000, SkyNoise = 30, GlowLevel = 60;

// bitsPerPixel 16 or 32 (float samples); the same frame for a given size.
TSkyFrame MakeSkyFrame(int width, int height, int bitsPerPixel = 16);

// Median display level (0..255) of the pixels where keep(x, y) holds.
int MedianDisplayLevel(const TFImage& image, const std::function<bool(int, int)>& keep);
