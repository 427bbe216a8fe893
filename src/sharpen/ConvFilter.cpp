/*
 * Filters with a 5 x 5 kernel a row at a time. NonZeroTaps reduces the 25 weights to the non-zero
 * taps, each with its row and column offset, and takes the divisor from all the weights. RowT
 * clamps the five source rows once per output row. Columns near the left and right edges go
 * through a per-pixel path that clamps each tap's column, and the interior runs as vectors over
 * the interleaved channels. ConvolveRow filters one span, and ConvolvePlane filters blocks of rows
 * across the cores, calling its callback on the calling thread between blocks.
 */
#include "sharpen/ConvFilter.h"

#include "core/Parallel.h"
#include "sharpen/SharpenLanes.h"

#include <algorithm>
#include <cstddef>

using namespace sharpen_lanes;

namespace {

// One non-zero weight. Row indexes the five clamped source rows (2 is the output's own row), and
// Column is the offset in pixels from the output column.
struct TTap {
    int Row;    // 0 .. 4
    int Column; // -2 .. 2
    float Weight;
};

struct TTaps {
    TTap Tap[ConvTaps];
    int Count = 0;
    float Divisor = 1;
};

// Taps keep the kernel's row-by-row order, so each sum adds its terms in the same order as a loop
// over all 25. For example, index 7 gives Row 1, Column 0, which is the pixel one row above. The
// divisor is taken from all the weights, and zeros do not change it.
TTaps NonZeroTaps(const float (&weights)[ConvTaps]) {
    TTaps taps;
    for (int i = 0; i < ConvTaps; ++i)
        if (weights[i] != 0)
            taps.Tap[taps.Count++] = {i / 5, i % 5 - 2, weights[i]};
    taps.Divisor = ConvDivisor(weights);
    return taps;
}

// Vectors summed side by side, so that their chains of dependent steps overlap.
constexpr int Block = 4;

template <class Isa>
ZV_SHARPEN_INLINE void RowT(const TConvPlane& plane, const TTaps& taps, int y, int x0, int x1,
                            float* out) {
    using V = typename Isa::V;
    // Floats per vector. The interior loops step through the interleaved row in floats, not
    // pixels, so the channels need no separate handling.
    constexpr int Width = sizeof(V) / sizeof(float);
    const int ch = plane.Channels;
    const std::size_t stride = std::size_t(plane.Width) * ch;
    const float* rows[5];
    // Rows above the top or below the bottom repeat the edge row: for y = 0, rows[0] and rows[1]
    // both point at row 0.
    for (int r = 0; r < 5; ++r)
        rows[r] = plane.Data + std::size_t(std::clamp(y + r - 2, 0, plane.Height - 1)) * stride;
    const float divisor = taps.Divisor;
    const auto scalar = [&](int x) {
        for (int c = 0; c < ch; ++c) {
            float s = 0;
            for (int t = 0; t < taps.Count; ++t) {
                const TTap& k = taps.Tap[t];
                const int xx = std::clamp(x + k.Column, 0, plane.Width - 1);
                s = MulAddOne<Isa>(s, k.Weight, rows[k.Row][xx * ch + c]);
            }
            out[std::size_t(x) * ch + c] = s / divisor;
        }
    };
    // Columns whose 5 x 5 neighbourhood lies inside the row run as vectors.
    const int xa = std::max(x0, 2), xb = std::max(xa, std::min(x1, plane.Width - 2));
    for (int x = x0; x < std::min(x1, xa); ++x)
        scalar(x);
    const float* at[ConvTaps];
    V weight[ConvTaps];
    for (int t = 0; t < taps.Count; ++t) {
        // at[t] points at the tap's row shifted by its column offset in floats, so at[t][i] is
        // that tap's sample for output float i and stays inside the row for interior columns.
        at[t] = rows[taps.Tap[t].Row] + taps.Tap[t].Column * ch;
        weight[t] = Splat<V>(taps.Tap[t].Weight);
    }
    const V div = Splat<V>(divisor);
    std::size_t i = std::size_t(xa) * ch;
    const std::size_t end = std::size_t(xb) * ch;
    // Four vectors per step with the tap loop outside, so that four independent chains of
    // multiply-adds run together; each float still adds its taps in kernel order.
    for (; i + Block * Width <= end; i += Block * Width) {
        V s[Block] = {};
        for (int t = 0; t < taps.Count; ++t)
            for (int b = 0; b < Block; ++b)
                s[b] = Isa::MulAdd(s[b], weight[t], Load<V>(at[t] + i + b * Width));
        for (int b = 0; b < Block; ++b)
            Store(out + i + b * Width, s[b] / div);
    }
    // Whole vectors that remain, then single floats up to end, use the same tap pointers.
    for (; i + Width <= end; i += Width) {
        V s = {};
        for (int t = 0; t < taps.Count; ++t)
            s = Isa::MulAdd(s, weight[t], Load<V>(at[t] + i));
        Store(out + i, s / div);
    }
    for (; i < end; ++i) {
        float s = 0;
        for (int t = 0; t < taps.Count; ++t)
            s = MulAddOne<Isa>(s, taps.Tap[t].Weight, at[t][i]);
        out[i] = s / divisor;
    }
    // Right-edge columns, with each tap clamped to the last column.
    for (int x = std::max(x0, xb); x < x1; ++x)
        scalar(x);
}

ZV_SHARPEN_KERNEL(Row,
                  (const TConvPlane& plane, const TTaps& taps, int y, int x0, int x1, float* out),
                  (plane, taps, y, x0, x1, out))

} // namespace

void ConvolveRow(const TConvPlane& plane, const float (&weights)[ConvTaps], int y, int x0, int x1,
                 float* out) {
    // An empty plane or span returns at once, and out is left untouched.
    if (plane.Width <= 0 || plane.Height <= 0 || x0 >= x1)
        return;
    Row(plane, NonZeroTaps(weights), y, x0, x1, out);
}

bool ConvolvePlane(const TConvPlane& plane, const float (&weights)[ConvTaps], float* out,
                   const std::function<bool(int)>& afterRows) {
    const TTaps taps = NonZeroTaps(weights);
    const std::size_t stride = std::size_t(plane.Width) * plane.Channels;
    // Blocks of at least 16 rows, or a fortieth of a tall image, set how often afterRows runs. For
    // example, a height of 1000 gives 25-row blocks and 40 calls.
    const int block = std::max(16, plane.Height / 40);
    for (int done = 0; done < plane.Height;) {
        const int end = std::min(plane.Height, done + block);
        // Each row writes only its own output row, so the workers never write the same floats.
        ParallelFor(
            end - done,
            [&](int a, int b) {
                for (int y = done + a; y < done + b; ++y)
                    Row(plane, taps, y, 0, plane.Width, out + std::size_t(y) * stride);
            },
            8);
        done = end;
        // Stopping here leaves the rows from done onward unwritten.
        if (afterRows && !afterRows(done))
            return false;
    }
    return true;
}
