#include "compose/StackPass.h"

#include "core/Numeric.h"
#include "core/fimage.h"

#include <algorithm>
#include <cmath>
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

// NaN and infinity among rows [0, n), columns [0, run): v - v is 0 for finite values only.
bool HasNonFinite(const float* tile, int stride, int n, int run) {
    bool found = false;
    for (int k = 0; k < n; ++k) {
        const float* row = tile + std::size_t(k) * stride;
        for (int j = 0; j < run; ++j)
            found |= row[j] - row[j] != 0.0f;
    }
    return found;
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ZV_STACK_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define ZV_STACK_CLONES
#endif

// Eight columns at a time; unaligned loads and stores, since tile rows start anywhere.
typedef float V8 __attribute__((vector_size(8 * sizeof(float)), aligned(4), may_alias));
typedef int I8 __attribute__((vector_size(8 * sizeof(int))));
constexpr int kVector = 8;
#define ZV_STACK_INLINE inline __attribute__((always_inline))
const V8 zero = {};
const V8 one = zero + 1.0f;

// References, not values: a vector returned by value would change the calling convention
// between the clones.
ZV_STACK_INLINE const V8& Load(const float* p) {
    return *reinterpret_cast<const V8*>(p);
}
ZV_STACK_INLINE V8& At(float* p) {
    return *reinterpret_cast<V8*>(p);
}

// Sums rows [0, count) of the tile column by column, in row order.
ZV_STACK_INLINE void SumRows(const float* tile, int stride, int count, int run, float* out) {
    for (int j = 0; j < run; j += kVector) {
        V8 sum = zero;
        for (int k = 0; k < count; ++k)
            sum += Load(tile + std::size_t(k) * stride + j);
        At(out + j) = sum;
    }
}

// Each column's mean and population deviation of the values v with low < v < high among rows
// [0, count), summed in row order: the values a sorted column keeps are one run of it, and the
// others add nothing, so these are the sums the combine of one pixel makes.
ZV_STACK_INLINE void KeptStatistics(const float* tile, int stride, int count, int run,
                                    const float* low, const float* high, float* mean,
                                    float* deviation) {
    for (int j = 0; j < run; j += kVector) {
        const V8 lo = Load(low + j), hi = Load(high + j);
        V8 sum = zero, kept = zero;
        for (int k = 0; k < count; ++k) {
            const V8 v = Load(tile + std::size_t(k) * stride + j);
            const I8 in = (v > lo) & (v < hi);
            sum += in ? v : zero;
            kept += in ? one : zero;
        }
        const V8 m = kept > zero ? sum / kept : zero;
        V8 squares = zero;
        for (int k = 0; k < count; ++k) {
            const V8 v = Load(tile + std::size_t(k) * stride + j);
            const I8 in = (v > lo) & (v < hi);
            const V8 d = v - m;
            squares += in ? d * d : zero;
        }
        const V8 variance = kept > zero ? squares / kept : zero;
        At(mean + j) = m;
        for (int e = 0; e < kVector; ++e)
            deviation[j + e] = std::sqrt(variance[e]);
    }
}

// Sigma clipping of sorted columns of count >= 2 values, as CombineStackValues does it.
ZV_STACK_INLINE void SigmaClipColumns(const float* tile, int stride, int count, int run,
                                      float sigma, TStackScratch& scratch, float* out) {
    float* mean = scratch.Lane(0);
    float* deviation = scratch.Lane(1);
    float* low = scratch.Lane(2);
    float* high = scratch.Lane(3);
    float* done = scratch.Lane(4);
    // The first statistics leave out each column's largest value; every finite value lies
    // between the infinities.
    for (int j = 0; j < run; j += kVector) {
        At(low + j) = zero - INFINITY;
        At(high + j) = zero + INFINITY;
        At(done + j) = zero;
    }
    KeptStatistics(tile, stride, count - 1, run, low, high, mean, deviation);
    const V8 s = zero + sigma;
    for (int pass = 0; pass < 3; ++pass) {
        for (int j = 0; j < run; j += kVector) {
            const V8 m = Load(mean + j), d = Load(deviation + j), finished = Load(done + j);
            const I8 stop = (finished == zero) & (d == zero);
            At(out + j) = stop ? m : Load(out + j);
            At(done + j) = stop ? one : finished;
            At(low + j) = m - s * d;
            At(high + j) = m + s * d;
        }
        KeptStatistics(tile, stride, count, run, low, high, mean, deviation);
    }
    for (int j = 0; j < run; j += kVector)
        At(out + j) = Load(done + j) != zero ? Load(out + j) : Load(mean + j);
}

// Combines each column of a tile of finite values the way CombineStackValues combines one
// pixel's values, sorting all columns at once through a sorting network. Runs over whole
// vectors: the tile's width is a multiple of their length.
ZV_STACK_CLONES void CombineColumns(float* tile, int stride, int n, int run,
                                    const TStackSettings& settings, TStackScratch& scratch,
                                    float* out) {
    for (const auto& [a, b] : scratch.Network()) {
        float* x = tile + std::size_t(a) * stride;
        float* y = tile + std::size_t(b) * stride;
        for (int j = 0; j < run; j += kVector) {
            const V8 p = Load(x + j), q = Load(y + j);
            const I8 less = p < q;
            At(x + j) = less ? p : q;
            At(y + j) = less ? q : p;
        }
    }
    const int count = settings.ClipHighest ? n - 1 : n;
    if (count <= 0) {
        std::fill(out, out + run, 0.0f);
        return;
    }
    switch (settings.Method) {
    case StackMethod::Add:
    case StackMethod::Mean:
        SumRows(tile, stride, count, run, out);
        if (settings.Method == StackMethod::Mean) {
            const V8 divisor = zero + static_cast<float>(count);
            for (int j = 0; j < run; j += kVector)
                At(out + j) = Load(out + j) / divisor;
        }
        break;
    case StackMethod::Median: {
        const float* row = tile + std::size_t(std::max(count / 2 - 1, 0)) * stride;
        std::copy(row, row + run, out);
        break;
    }
    case StackMethod::SigmaClip:
        if (count == 1)
            std::copy(tile, tile + run, out);
        else
            SigmaClipColumns(tile, stride, count, run, settings.Sigma, scratch, out);
        break;
    }
}

ZV_STACK_CLONES void SumColumns(const float* tile, int stride, int n, int run, bool mean,
                                float* out) {
    SumRows(tile, stride, n, run, out);
    if (mean && n > 0) {
        const V8 divisor = zero + static_cast<float>(n);
        for (int j = 0; j < run; j += kVector)
            At(out + j) = Load(out + j) / divisor;
    }
}

// Batcher's odd-even merge sort for n inputs: comparators between positions (a, b), a < b,
// after which every column reads ascending.
std::vector<std::pair<int, int>> SortingNetwork(int n) {
    std::vector<std::pair<int, int>> network;
    for (int p = 1; p < n; p <<= 1)
        for (int k = p; k >= 1; k >>= 1)
            for (int j = k % p; j + k < n; j += 2 * k)
                for (int i = 0; i < std::min(k, n - j - k); ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                        network.emplace_back(i + j, i + j + k);
    return network;
}

} // namespace

void TStackScratch::Prepare(int frames, int width) {
    frames = std::max(frames, 1);
    if (frames != frames_) {
        network_ = SortingNetwork(frames);
        frames_ = frames;
    }
    // Whole vectors of eight columns.
    tileWidth_ = (std::clamp(kTileFloats / frames, 16, std::max(width, 16)) + 7) / 8 * 8;
    tile_.resize(std::size_t(tileWidth_) * frames);
    values_.resize(frames);
    lanes_.resize(std::size_t(tileWidth_) * kLanes);
}

void StackRows(const std::vector<TStackInput>& inputs, int width, int first, int end,
               const TStackSettings& settings, TFImage& result, TStackScratch& scratch) {
    const int n = static_cast<int>(inputs.size());
    scratch.Prepare(n, width);
    const int tileWidth = scratch.TileWidth();
    float* tile = scratch.Tile();
    float* values = scratch.Values();
    float* combined = scratch.Lane(kStackOutputLane);
    const bool words = result.Kind() == TImageKind::Grey16;
    // Sum and mean need no order: each column adds its frames in list order.
    const bool summing = !settings.ClipHighest && (settings.Method == StackMethod::Add ||
                                                   settings.Method == StackMethod::Mean);
    for (int i = first; i < end; ++i) {
        for (int j0 = 0; j0 < width; j0 += tileWidth) {
            const int j1 = std::min(width, j0 + tileWidth);
            const int run = j1 - j0;
            for (int k = 0; k < n; ++k)
                FillRun(inputs[k], width, i, j0, j1, tile + std::size_t(k) * tileWidth);
            if (summing) {
                SumColumns(tile, tileWidth, n, run, settings.Method == StackMethod::Mean, combined);
            } else if (words || !HasNonFinite(tile, tileWidth, n, run)) {
                CombineColumns(tile, tileWidth, n, run, settings, scratch, combined);
            } else {
                // A NaN has no place in a sorting network's order (the combine of one pixel
                // puts it last), and an infinity would upset the columns' statistics.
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
