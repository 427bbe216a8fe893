/*
 * Splits an image into wavelet layers row by row. SplitWavelets divides the height into slices.
 * Each slice's SplitRows pulls source rows through TSplitSource and runs them through five
 * smoothing levels at once, each level one row behind the level before it, keeping three rows per
 * level in a ring. A slice recomputes the rows its coarser levels need just outside its range, so
 * slices share only the TSplitJob counters. Slice 0 turns the shared row count into fifths for
 * afterFifth; a false answer sets Stopped, which every slice checks after each finished row.
 */
#include "sharpen/WaveletSplit.h"

#include "core/ColourYuv.h"
#include "core/Parallel.h"
#include "sharpen/SharpenLanes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace sharpen_lanes;

namespace {

constexpr int Levels = WaveletDetails;
// Images with fewer pixels than this are split as a single slice.
constexpr long ParallelPixels = 1L << 16;
// Vectors smoothed side by side, so that their chains of dependent steps overlap.
constexpr int Block = 4;

// One smoothing step of a row from the rows above, at and below it (ch floats per pixel).
template <class Isa>
ZV_SHARPEN_INLINE void SmoothRowT(const float* up, const float* mid, const float* down, int width,
                                  int ch, float* out) {
    using V = typename Isa::V;
    constexpr int Width = sizeof(V) / sizeof(float);
    const std::size_t n = std::size_t(width) * ch;
    // The first pixel (ch floats) is copied unchanged; a zero-width row copies nothing.
    std::memcpy(out, mid, sizeof(float) * std::min<std::size_t>(n, ch));
    if (width < 2)
        return;
    std::memcpy(out + n - ch, mid + n - ch, sizeof(float) * ch);
    // Neighbours in the same channel are ch floats apart, so for offset i these nine pointers give
    // the 3 x 3 block around that value in row order.
    const float* at[9] = {up - ch,  up,        up + ch, mid - ch, mid,
                          mid + ch, down - ch, down,    down + ch};
    // The weights add up to 98, so a flat area keeps its value: 50 x 10 + 8 x 6 x 10 = 980, and
    // 980 / 98 = 10.
    const float weight[9] = {6, 6, 6, 6, 50, 6, 6, 6, 6};
    const V six = Splat<V>(6), fifty = Splat<V>(50), divisor = Splat<V>(98);
    std::size_t i = ch;
    const std::size_t end = n - ch;
    for (; i + Block * Width <= end; i += Block * Width) {
        V s[Block] = {};
        // Taps are the outer loop and blocks the inner one, so each tap updates four independent
        // sums. The tap order matches the scalar loop, so both loops round alike.
        for (int t = 0; t < 9; ++t)
            for (int b = 0; b < Block; ++b)
                s[b] = Isa::MulAdd(s[b], t == 4 ? fifty : six, Load<V>(at[t] + i + b * Width));
        for (int b = 0; b < Block; ++b)
            Store(out + i + b * Width, s[b] / divisor);
    }
    for (; i < end; ++i) {
        float s = 0;
        for (int t = 0; t < 9; ++t)
            s = MulAddOne<Isa>(s, weight[t], at[t][i]);
        out[i] = s / 98.0f;
    }
}

ZV_SHARPEN_KERNEL(SmoothRow,
                  (const float* up, const float* mid, const float* down, int width, int ch,
                   float* out),
                  (up, mid, down, width, ch, out))

ZV_SHARPEN_INLINE VF Luma(const VF& r, const VF& g, const VF& b, const double (&m)[3]) {
    // The matrix row is applied in double and rounded once to float; StoreYuv applies the same
    // function with the U and V rows.
    return Narrow(m[0] * Widen(r) + m[1] * Widen(g) + m[2] * Widen(b));
}

float Luma(float r, float g, float b, const double (&m)[3]) {
    return static_cast<float>(m[0] * r + m[1] * g + m[2] * b);
}

// c1 of a colour row as Y, U and V.
template <class>
ZV_SHARPEN_INLINE void StoreYuvT(const float* rgb, int width, float* y, float* u, float* v) {
    // Rows 0, 1 and 2 of the matrix give Y, U and V; all three planes take row y of c1.
    const auto& m = RgbToYuvMatrix();
    int x = 0;
    for (; x + Lanes <= width; x += Lanes) {
        VF r, g, b;
        Deinterleave(rgb + 3 * x, r, g, b);
        AtF(y + x) = Luma(r, g, b, m[0]);
        AtF(u + x) = Luma(r, g, b, m[1]);
        AtF(v + x) = Luma(r, g, b, m[2]);
    }
    for (; x < width; ++x) {
        const float* p = rgb + 3 * x;
        y[x] = Luma(p[0], p[1], p[2], m[0]);
        u[x] = Luma(p[0], p[1], p[2], m[1]);
        v[x] = Luma(p[0], p[1], p[2], m[2]);
    }
}

ZV_SHARPEN_KERNEL(StoreYuv, (const float* rgb, int width, float* y, float* u, float* v),
                  (rgb, width, y, u, v))

// A detail row: coarser minus finer, per value; for colour rows the Y of that difference.
template <class>
ZV_SHARPEN_INLINE void StoreDetailT(const float* finer, const float* coarser, int width, int ch,
                                    float* out) {
    int x = 0;
    // Grey details are finer minus coarser. For colour, the Y row is applied to the RGB
    // difference, which equals Y(finer) minus Y(coarser) apart from rounding.
    if (ch == 1) {
        for (; x + Lanes <= width; x += Lanes)
            AtF(out + x) = LoadF(finer + x) - LoadF(coarser + x);
        for (; x < width; ++x)
            out[x] = finer[x] - coarser[x];
        return;
    }
    const auto& m = RgbToYuvMatrix()[0];
    for (; x + Lanes <= width; x += Lanes) {
        VF r0, g0, b0, r1, g1, b1;
        Deinterleave(finer + 3 * x, r0, g0, b0);
        Deinterleave(coarser + 3 * x, r1, g1, b1);
        AtF(out + x) = Luma(r0 - r1, g0 - g1, b0 - b1, m);
    }
    for (; x < width; ++x) {
        const float* p = finer + 3 * x;
        const float* q = coarser + 3 * x;
        out[x] = Luma(p[0] - q[0], p[1] - q[1], p[2] - q[2], m);
    }
}

ZV_SHARPEN_KERNEL(StoreDetail,
                  (const float* finer, const float* coarser, int width, int ch, float* out),
                  (finer, coarser, width, ch, out))

struct TSplitJob {
    const TSplitSource& Source;
    TWaveletLayers* Layers;
    int Channels;
    std::atomic<int> RowsDone{0};
    std::atomic<bool> Stopped{false};
};

// The layers' rows y0 .. y1 - 1. The levels' rings also hold the rows around the range that the
// coarser levels read, so each range is computed on its own. onRow runs after each row.
template <class OnRow> void SplitRows(TSplitJob& job, int y0, int y1, OnRow onRow) {
    TWaveletLayers& layers = *job.Layers;
    const int width = layers.Width(), height = layers.Height(), ch = job.Channels;
    const std::size_t rowFloats = std::size_t(width) * ch;
    // Three rows for each of the levels 0 (the source) .. 4, one for level 5.
    std::vector<float> rows((3 * Levels + 1) * rowFloats);
    // Level k < 5 keeps row j in slot j mod 3 of its own three. Level 5 needs only one row,
    // because only its detail is stored and nothing smooths it further.
    const auto ring = [&](int k, int j) -> float* {
        return k == Levels ? rows.data() + 3 * Levels * rowFloats
                           : rows.data() + (k * 3 + j % 3) * rowFloats;
    };
    const auto level = [&](int k, int j) -> const float* { return ring(k, j); };
    // The source rows are read as level 1 first needs them: row j + 1 before it smooths row j.
    int lastRead = std::max(0, y0 - Levels) - 1;
    const auto readUpTo = [&](int j) {
        for (; lastRead < std::min(height - 1, j); ++lastRead)
            job.Source(lastRead + 1, ring(0, lastRead + 1));
    };
    // At step t level k computes its row t - (k - 1), once level k - 1 has the row below it.
    for (int t = y0 - (Levels - 1); t < y1 + Levels - 1; ++t) {
        for (int k = 1; k <= Levels; ++k) {
            const int j = t - (k - 1);
            // Level k covers 5 - k extra rows on each side of the range, clipped to the image;
            // these are the rows the coarser levels read. Level 5 covers just y0 .. y1 - 1.
            if (j < std::max(0, y0 - (Levels - k)) || j >= std::min(height, y1 + (Levels - k)))
                continue;
            if (k == 1)
                readUpTo(j + 1);
            const float* finer = level(k - 1, j);
            float* coarser = ring(k, j);
            // Edge rows are copied, so they keep their values at every level and their details are
            // zero.
            if (j == 0 || j == height - 1)
                std::memcpy(coarser, finer, sizeof(float) * rowFloats);
            else
                SmoothRow(level(k - 1, j - 1), finer, level(k - 1, j + 1), width, ch, coarser);
            // Rows outside the range only feed the coarser levels; the neighbouring slice writes
            // their layers.
            if (j < y0 || j >= y1)
                continue;
            const std::size_t offset = std::size_t(j) * width;
            if (k == 1) {
                if (ch == 1)
                    std::memcpy(layers.C1().Data() + offset, coarser, sizeof(float) * width);
                else
                    StoreYuv(coarser, width, layers.C1().Data() + offset,
                             layers.U()->Data() + offset, layers.V()->Data() + offset);
            }
            StoreDetail(finer, coarser, width, ch, layers.Detail(k).Data() + offset);
        }
        // Row t - 4 has now passed level 5, so every layer of it is written.
        const int done = t - (Levels - 1);
        if (done >= y0 && done < y1) {
            job.RowsDone.fetch_add(1, std::memory_order_relaxed);
            // Stopping here leaves the rest of the slice unwritten.
            if (job.Stopped.load(std::memory_order_relaxed) || !onRow())
                return;
        }
    }
}

} // namespace

bool SplitWavelets(const float* source, TWaveletLayers& layers,
                   const std::function<bool(int)>& afterFifth) {
    const std::size_t rowFloats = std::size_t(layers.Width()) * (layers.Colour() ? 3 : 1);
    return SplitWavelets(
        [&](int y, float* row) {
            std::memcpy(row, source + std::size_t(y) * rowFloats, sizeof(float) * rowFloats);
        },
        layers, afterFifth);
}

bool SplitWavelets(const TSplitSource& source, TWaveletLayers& layers,
                   const std::function<bool(int)>& afterFifth) {
    const int width = layers.Width(), height = layers.Height();
    // An empty image counts as split, with nothing written.
    if (width <= 0 || height <= 0)
        return true;
    TSplitJob job{source, &layers, layers.Colour() ? 3 : 1};
    int reported = 0;
    const auto report = [&](int upTo) {
        // Advances one fifth at a time, so afterFifth sees each count once and in order, and no
        // more after its first false.
        while (reported < upTo && !job.Stopped.load()) {
            ++reported;
            if (afterFifth && !afterFifth(reported))
                job.Stopped.store(true);
        }
    };
    // A count of 0 leaves the number of slices to ParallelForSlices.
    const int slices = static_cast<long>(width) * height < ParallelPixels ? 1 : 0;
    ParallelForSlices(height, slices, [&](int slice, int y0, int y1) {
        // Fifths are 5 x rows done / height, rounded down: 450 of 1000 rows give fifth 2. RowsDone
        // counts every slice's rows, so slice 0 reports for the whole split.
        SplitRows(job, y0, y1, [&] {
            // Only the calling thread reports.
            if (slice == 0)
                report(static_cast<int>(5L * job.RowsDone.load() / height));
            return true;
        });
    });
    // Fires any fifths the loop did not reach, up to 5, unless stopped.
    report(5);
    return !job.Stopped.load();
}
