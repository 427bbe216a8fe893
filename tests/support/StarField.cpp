#include "support/StarField.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

std::unique_ptr<TFImage> MakeStarFrame(const TStarFieldOptions& options, int dx, int dy) {
    const int w = options.Width, h = options.Height;
    std::vector<double> signal(static_cast<std::size_t>(w) * h, 1000.0);
    // The stars are the same for every frame; they also fill a margin around it, so shifted
    // frames show new stars at their edges.
    std::mt19937 stars(4711);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const int margin = 80;
    for (int s = 0; s < options.Stars; ++s) {
        const double cx = -margin + uniform(stars) * (w + 2 * margin) + dx;
        const double cy = -margin + uniform(stars) * (h + 2 * margin) + dy;
        const double peak = 2000 + 30000 * uniform(stars);
        // floor, not truncation: a star's window moves with it across the left and top edges.
        const int fx = static_cast<int>(std::floor(cx)), fy = static_cast<int>(std::floor(cy));
        for (int y = std::max(0, fy - 6); y <= std::min(h - 1, fy + 6); ++y)
            for (int x = std::max(0, fx - 6); x <= std::min(w - 1, fx + 6); ++x) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                signal[static_cast<std::size_t>(y) * w + x] += peak * std::exp(-d2 / 3.0);
            }
    }
    auto image = std::make_unique<TFImage>();
    image->CreateGrey(w, h, options.BitsPerPixel, 0, 0);
    std::mt19937 random(options.NoiseSeed);
    std::normal_distribution<double> noise(0.0, options.Noise > 0 ? options.Noise : 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = signal[static_cast<std::size_t>(y) * w + x];
            if (options.Noise > 0)
                v += noise(random);
            v = std::clamp(v, 0.0, 65535.0);
            if (options.BitsPerPixel == 16)
                image->SetGrey16(x, y, static_cast<std::uint16_t>(std::lround(v)));
            else
                image->SetGreyFloat(x, y, static_cast<float>(v));
        }
    image->ComputeDataRange();
    image->RefreshDisplay();
    return image;
}
