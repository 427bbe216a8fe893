/*
 * Builds a repeatable synthetic grey frame: a flat sky, a uniform glow disc, 300 Gaussian stars
 * and Gaussian noise. The values are clamped to 0..65535 and stored as 16-bit or float samples.
 * InGlow and InSky pick pixels well inside and well outside the disc, so tests can compare display
 * levels there. MedianDisplayLevel reads the display bitmap, which is only filled by
 * RefreshDisplay at the end of MakeSkyFrame.
 */
#include "support/SkyFrame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

bool TSkyFrame::InGlow(int x, int y) const {
    const double dx = x - GlowX, dy = y - GlowY;
    // Inside 0.8 of the radius, so the soft edge band between 0.8 and 1.2 radii counts as neither
    // glow nor sky.
    return dx * dx + dy * dy < 0.8 * 0.8 * GlowRadius * GlowRadius;
}

bool TSkyFrame::InSky(int x, int y) const {
    const double dx = x - GlowX, dy = y - GlowY;
    return dx * dx + dy * dy > 1.2 * 1.2 * GlowRadius * GlowRadius;
}

TSkyFrame MakeSkyFrame(int width, int height, int bitsPerPixel) {
    TSkyFrame frame;
    // For example, a 300 x 200 frame gives the centre (100, 100) and a radius of 40, all by
    // integer division.
    frame.GlowX = width / 3;
    frame.GlowY = height / 2;
    frame.GlowRadius = std::min(width, height) / 5;
    std::vector<double> signal(static_cast<std::size_t>(width) * height, SkyLevel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - frame.GlowX, dy = y - frame.GlowY;
            if (dx * dx + dy * dy < double(frame.GlowRadius) * frame.GlowRadius)
                signal[static_cast<std::size_t>(y) * width + x] += GlowLevel;
        }
    // A fixed seed makes the frame the same for a given size. The one generator feeds star
    // positions and then the noise, so changing the star count changes the noise as well.
    std::mt19937 random(1801);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        const double cx = uniform(random) * width, cy = uniform(random) * height;
        // pow(u, 6) pushes most peaks towards 200; the brightest reach 80200 before the clamp.
        const double peak = 200 + 80000 * std::pow(uniform(random), 6);
        // A 13 x 13 window around the truncated centre, clipped to the frame.
        for (int y = std::max(0, int(cy) - 6); y <= std::min(height - 1, int(cy) + 6); ++y)
            for (int x = std::max(0, int(cx) - 6); x <= std::min(width - 1, int(cx) + 6); ++x) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                signal[static_cast<std::size_t>(y) * width + x] += peak * std::exp(-d2 / 4.5);
            }
    }
    frame.Image = std::make_unique<TFImage>();
    frame.Image->CreateGrey(width, height, bitsPerPixel, 0, 0);
    std::normal_distribution<double> noise(0.0, SkyNoise);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The clamp keeps lround within the uint16_t range, and float samples get the same
            // limits.
            const double v = std::clamp(
                signal[static_cast<std::size_t>(y) * width + x] + noise(random), 0.0, 65535.0);
            if (bitsPerPixel == 16)
                frame.Image->SetGrey16(x, y, static_cast<std::uint16_t>(std::lround(v)));
            else
                frame.Image->SetGreyFloat(x, y, static_cast<float>(v));
        }
    frame.Image->ComputeDataRange();
    frame.Image->RefreshDisplay();
    return frame;
}

int MedianDisplayLevel(const TFImage& image, const std::function<bool(int, int)>& keep) {
    std::vector<int> levels;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (keep(x, y))
                levels.push_back(image.DisplayBitmap.Row(y)[3 * x]);
    // -1 tells the caller that no pixel passed keep.
    if (levels.empty())
        return -1;
    // nth_element only orders the list partly; for an even count it picks the upper middle, e.g. 4
    // levels give index 2.
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}
