#include "compose/StackPass.h"

#include "core/Numeric.h"
#include "core/fimage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Enough columns that each frame's run is read in long strides, few enough that the tile of
// every frame stays in the processor's second-level cache.
constexpr int kTileFloats = 32768;

// Frame values of output row i, columns [j0, j1), into out; 0 where the frame has no pixel.
void FillRun(const TStackInput& input, int width, int i, int j0, int j1, float* out) {
    const int y = i + input.Cy;
    if (!input.Rows.Base || !input.Rows.Holds(y)) {
        std::fill(out, out + (j1 - j0), 0.0f);
        return;
    }
    const int begin = std::clamp(-input.Cx, j0, j1); // first column whose source is inside
    const int end = std::clamp(width - input.Cx, begin, j1);
    std::fill(out, out + (begin - j0), 0.0f);
    std::fill(out + (end - j0), out + (j1 - j0), 0.0f);
    const std::uint8_t* row = input.Rows.Row(y);
    float* target = out + (begin - j0);
    const int first = begin + input.Cx;
    const int count = end - begin;
    if (input.Rows.Words) {
        const auto* source = reinterpret_cast<const std::uint16_t*>(row) + first;
        for (int k = 0; k < count; ++k)
            target[k] = static_cast<float>(source[k]);
    } else {
        std::memcpy(target, reinterpret_cast<const float*>(row) + first, sizeof(float) * count);
    }
}

std::uint16_t ToGrey16(float v) {
    if (!(v >= 0.0f))
        return 0;
    if (v > 65535.0f)
        return 65535;
    return static_cast<std::uint16_t>(RoundEven(v));
}

} // namespace

void TStackScratch::Prepare(int frames, int width) {
    tileWidth_ = std::clamp(kTileFloats / std::max(frames, 1), 16, std::max(width, 16));
    tile_.resize(std::size_t(tileWidth_) * std::max(frames, 1));
    values_.resize(std::max(frames, 1));
    run_.resize(tileWidth_);
}

void StackRows(const std::vector<TStackInput>& inputs, int width, int first, int end,
               const TStackSettings& settings, TFImage& result, TStackScratch& scratch) {
    const int n = static_cast<int>(inputs.size());
    scratch.Prepare(n, width);
    const int tileWidth = scratch.TileWidth();
    float* tile = scratch.Tile();
    float* values = scratch.Values();
    float* combined = scratch.Run();
    const bool words = result.Kind() == TImageKind::Grey16;
    // Sum and mean need no order: each column adds its frames in list order, a run of columns
    // at a time.
    const bool summing = !settings.ClipHighest && (settings.Method == StackMethod::Add ||
                                                   settings.Method == StackMethod::Mean);
    for (int i = first; i < end; ++i) {
        for (int j0 = 0; j0 < width; j0 += tileWidth) {
            const int j1 = std::min(width, j0 + tileWidth);
            const int run = j1 - j0;
            for (int k = 0; k < n; ++k)
                FillRun(inputs[k], width, i, j0, j1, tile + std::size_t(k) * tileWidth);
            if (summing) {
                std::fill(combined, combined + run, 0.0f);
                for (int k = 0; k < n; ++k) {
                    const float* source = tile + std::size_t(k) * tileWidth;
                    for (int j = 0; j < run; ++j)
                        combined[j] += source[j];
                }
                if (settings.Method == StackMethod::Mean && n > 0) {
                    const float count = static_cast<float>(n);
                    for (int j = 0; j < run; ++j)
                        combined[j] /= count;
                }
            } else {
                for (int j = 0; j < run; ++j) {
                    for (int k = 0; k < n; ++k)
                        values[k] = tile[std::size_t(k) * tileWidth + j];
                    combined[j] = CombineStackValues(values, n, settings.Sigma, settings.Method,
                                                     settings.ClipHighest);
                }
            }
            if (words) {
                auto* out = reinterpret_cast<std::uint16_t*>(result.Row(i)) + j0;
                for (int j = 0; j < run; ++j)
                    out[j] = ToGrey16(combined[j]);
            } else {
                std::memcpy(reinterpret_cast<float*>(result.Row(i)) + j0, combined,
                            sizeof(float) * run);
            }
        }
    }
}
