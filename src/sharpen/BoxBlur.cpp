/*
 * Box-blurs a float plane in two passes, repeating edge pixels: BoxBlurRows writes horizontal
 * means, and BoxBlurColumns turns that output into vertical means. The row pass gathers Lanes rows
 * into a transposed scratch strip, so that one vector holds one column of several rows, and keeps
 * a running sum per strip; the column pass keeps a running sum per column. Each row-pass result is
 * the window centred one column to its right, and the column pass writes one row down and one
 * column right, which lines the two up. Large images are split into slices, and a shared stop flag
 * ends every slice once keepGoing refuses.
 */
#include "sharpen/BoxBlur.h"

#include "core/Parallel.h"
#include "sharpen/SharpenLanes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

using namespace sharpen_lanes;

namespace {

// Rows run Lanes at a time, and Groups such groups interleave so that the chains of dependent
// steps of their running sums overlap.
constexpr int Groups = 2;
constexpr int BlockRows = Lanes * Groups;
// Images below this many pixels stay on the calling thread.
constexpr long ParallelPixels = 1L << 16;
// Lines between two looks at the stop request.
constexpr int PollLines = 64;

// Small images ask for a single slice; larger ones pass 0 and leave the count to
// ParallelForSlices.
int Slices(int width, int height) {
    return static_cast<long>(width) * height < ParallelPixels ? 1 : 0;
}

// The first refusal is stored in the shared flag, so the other slices stop at their next poll
// without calling keepGoing again.
bool Continue(const TBlurContinue& keepGoing, std::atomic<bool>& stopped) {
    if (stopped.load(std::memory_order_relaxed))
        return false;
    if (keepGoing && !keepGoing()) {
        stopped.store(true);
        return false;
    }
    return true;
}

struct TRowGroup {
    const float* in[Lanes];
    float* out[Lanes];
};

// t[(x + r) * Lanes + i] = row i at column clamp(x), for x in -r .. width + r: the row group
// column by column, edges repeated.
ZV_SHARPEN_INLINE void Interleave(const TRowGroup& g, int width, int r, float* t) {
    int x = 0;
    for (; x + Lanes <= width; x += Lanes) {
        VF a[Lanes];
        for (int i = 0; i < Lanes; ++i)
            a[i] = LoadF(g.in[i] + x);
        Transpose8(a);
        for (int j = 0; j < Lanes; ++j)
            AtF(t + std::size_t(x + r + j) * Lanes) = a[j];
    }
    for (; x < width; ++x)
        for (int i = 0; i < Lanes; ++i)
            t[std::size_t(x + r) * Lanes + i] = g.in[i][x];
    // Pads with r copies of the first column on the left and r + 1 copies of the last on the
    // right, because RunRows reads up to column width + r.
    const VF first = LoadF(t + std::size_t(r) * Lanes);
    const VF last = LoadF(t + std::size_t(width - 1 + r) * Lanes);
    for (int k = 1; k <= r; ++k)
        AtF(t + std::size_t(r - k) * Lanes) = first;
    for (int k = 1; k <= r + 1; ++k)
        AtF(t + std::size_t(width - 1 + r + k) * Lanes) = last;
}

// The running sums of count interleaved row groups (t from Interleave).
template <int Count>
ZV_SHARPEN_INLINE void RunRows(const TRowGroup* g, float* const* t, int width, int r) {
    const VF divisor = VF{} + static_cast<float>(2 * r + 1);
    VF s[Count];
    for (int k = 0; k < Count; ++k) {
        s[k] = VF{};
        // The sums start from padded columns -r .. r; with r = 1 that is c(-1) + c(0) + c(1).
        for (int j = 0; j <= 2 * r; ++j)
            s[k] += LoadF(t[k] + std::size_t(j) * Lanes);
    }
    for (int x0 = 0; x0 < width; x0 += Lanes) {
        const int count = std::min(Lanes, width - x0);
        VF o[Count][Lanes];
        for (int j = 0; j < count; ++j) {
            const std::size_t x = x0 + j;
            for (int k = 0; k < Count; ++k) {
                // Adding column x + r + 1 and dropping column x - r makes output x the mean of
                // columns x - r + 1 .. x + r + 1: with r = 1, x = 0 gives (c0 + c1 + c2) / 3. Each
                // step adds in the widened type and narrows back, as the column pass's scalar tail
                // does with double.
                const VD next = Widen(LoadF(t[k] + (x + 2 * r + 1) * Lanes));
                const VD last = Widen(LoadF(t[k] + x * Lanes));
                s[k] = Narrow(Widen(s[k]) + next - last);
                o[k][j] = s[k] / divisor;
            }
        }
        for (int k = 0; k < Count; ++k) {
            // Full groups transpose back to rows and store whole vectors; a short tail at the end
            // of the row is written element by element.
            if (count == Lanes) {
                Transpose8(o[k]);
                for (int i = 0; i < Lanes; ++i)
                    AtF(g[k].out[i] + x0) = o[k][i];
            } else {
                for (int j = 0; j < count; ++j)
                    for (int i = 0; i < Lanes; ++i)
                        g[k].out[i][x0 + j] = o[k][j][i];
            }
        }
    }
}

template <class>
ZV_SHARPEN_INLINE void RowBlockT(const float* source, float* out, float* spare, int width,
                                 int height, int r, int y0, float* scratch) {
    const std::size_t stride = width;
    const std::size_t slot = std::size_t(width + 2 * r + 2) * Lanes;
    TRowGroup g[Groups];
    float* t[Groups];
    int count = 0;
    for (int k = 0; k < Groups; ++k) {
        const int first = y0 + k * Lanes;
        if (first >= height)
            break;
        for (int i = 0; i < Lanes; ++i) {
            const int y = first + i;
            // Lanes past the last row repeat it and write into a spare row.
            g[k].in[i] = source + std::min(y, height - 1) * stride;
            g[k].out[i] = y < height ? out + y * stride : spare;
        }
        t[k] = scratch + k * slot;
        Interleave(g[k], width, r, t[k]);
        ++count;
    }
    // Only groups that start inside the image run, so a last block with a single group takes the
    // one-group path.
    if (count == 2)
        RunRows<2>(g, t, width, r);
    else
        RunRows<1>(g, t, width, r);
}

ZV_SHARPEN_KERNEL(RowBlock,
                  (const float* source, float* out, float* spare, int width, int height, int r,
                   int y0, float* scratch),
                  (source, out, spare, width, height, r, y0, scratch))

template <class>
ZV_SHARPEN_INLINE void ColumnRangeT(const float* h, float* b, int width, int height, int r, int x0,
                                    int x1, float* s, const TBlurContinue& keepGoing,
                                    std::atomic<bool>& stopped) {
    const std::size_t stride = width;
    // Rows outside the plane clamp to the first or last row, repeating the edges as the row pass
    // does.
    const auto row = [&](int y) { return h + std::size_t(std::clamp(y, 0, height - 1)) * stride; };
    const int n = x1 - x0;
    const VF divisor = VF{} + static_cast<float>(2 * r + 1);
    const float scalarDivisor = static_cast<float>(2 * r + 1);
    std::fill(s, s + n, 0.0f);
    for (int k = -r; k <= r; ++k) {
        const float* in = row(k) + x0;
        for (int x = 0; x < n; ++x)
            s[x] += in[x];
    }
    // Adding row y + r + 1 and dropping row y - r gives the window centred on y + 1, which is
    // stored one row down and one column right of its source.
    for (int y = 0; y + 1 < height; ++y) {
        // A stop leaves the remaining rows of this column range unwritten, and the function then
        // returns false.
        if (y % PollLines == 0 && !Continue(keepGoing, stopped))
            return;
        const float* next = row(y + r + 1) + x0;
        const float* last = row(y - r) + x0;
        float* o = b + std::size_t(y + 1) * stride + 1 + x0;
        int x = 0;
        for (; x + Lanes <= n; x += Lanes) {
            const VF sum =
                Narrow(Widen(LoadF(s + x)) + Widen(LoadF(next + x)) - Widen(LoadF(last + x)));
            AtF(s + x) = sum;
            AtF(o + x) = sum / divisor;
        }
        for (; x < n; ++x) {
            s[x] = static_cast<float>(static_cast<double>(s[x]) + next[x] -
                                      static_cast<double>(last[x]));
            o[x] = s[x] / scalarDivisor;
        }
    }
}

ZV_SHARPEN_KERNEL(ColumnRange,
                  (const float* h, float* b, int width, int height, int r, int x0, int x1, float* s,
                   const TBlurContinue& keepGoing, std::atomic<bool>& stopped),
                  (h, b, width, height, r, x0, x1, s, keepGoing, stopped))

} // namespace

bool BoxBlurRows(const float* source, float* out, int width, int height, int radius,
                 const TBlurContinue& keepGoing) {
    if (width <= 0 || height <= 0)
        return true;
    // A negative radius is treated as 0, a one-pixel window.
    const int r = std::max(radius, 0);
    const int blocks = (height + BlockRows - 1) / BlockRows;
    const std::size_t slot = std::size_t(width + 2 * r + 2) * Lanes;
    std::atomic<bool> stopped{false};
    ParallelForSlices(blocks, Slices(width, height), [&](int, int begin, int end) {
        // Each slice owns its scratch: Groups strips of width + 2r + 2 columns, plus the spare row
        // that takes lanes past the last row.
        std::vector<float> scratch(Groups * slot + width);
        float* spare = scratch.data() + Groups * slot;
        for (int block = begin; block < end; ++block) {
            // Polls about every PollLines rows, counted from the slice's first block.
            if ((block - begin) % (PollLines / BlockRows) == 0 && !Continue(keepGoing, stopped))
                return;
            RowBlock(source, out, spare, width, height, r, block * BlockRows, scratch.data());
        }
    });
    return !stopped.load();
}

bool BoxBlurColumns(const float* horizontal, float* blurred, int width, int height, int radius,
                    const TBlurContinue& keepGoing) {
    if (width <= 0 || height <= 0)
        return true;
    const int r = std::max(radius, 0);
    const std::size_t stride = width;
    // Row 0 and column 0 get no vertical mean from the shifted writes, so they keep the horizontal
    // values.
    std::copy(horizontal, horizontal + stride, blurred);
    for (int y = 1; y < height; ++y)
        blurred[y * stride] = horizontal[y * stride];
    // The last column's vertical means fall outside the plane after the shift.
    const int columns = width - 1;
    if (columns <= 0 || height < 2)
        return true;
    // Columns go in chunks of Lanes, so each slice gets whole vector-width ranges; the last range
    // is cut at width - 1.
    const int chunks = (columns + Lanes - 1) / Lanes;
    std::atomic<bool> stopped{false};
    ParallelForSlices(chunks, Slices(width, height), [&](int, int begin, int end) {
        const int x0 = begin * Lanes, x1 = std::min(columns, end * Lanes);
        std::vector<float> sums(x1 - x0);
        ColumnRange(horizontal, blurred, width, height, r, x0, x1, sums.data(), keepGoing, stopped);
    });
    return !stopped.load();
}
