/*
 * Holds the wavelet layer planes and rebuilds rows from them. RecombineRow points a TRecombineRow
 * at row y of c1 and of the five details, copies the factors beside them, and passes it to the
 * Recombine kernel built from RecombineT, which handles whole vectors first and then the remaining
 * pixels one at a time with the same single rounding per bracket.
 */
#include "sharpen/WaveletLayers.h"

#include "sharpen/SharpenLanes.h"

#include <cstddef>

using namespace sharpen_lanes;

namespace {

// The pointers are already offset to row y; W[k] and S[k] belong to detail layer k + 1.
struct TRecombineRow {
    const float* C1;
    const float* W[WaveletDetails];
    float S[WaveletDetails];
};

// Each bracket w x s + c1 rounded once; their sum and its fifth in double.
template <class Isa>
ZV_SHARPEN_INLINE void RecombineT(const TRecombineRow& row, int n, float* out) {
    using V = typename Isa::V;
    constexpr int Width = sizeof(V) / sizeof(float);
    int x = 0;
    for (; x + Width <= n; x += Width) {
        const V c1 = Load<V>(row.C1 + x);
        V bracket[WaveletDetails];
        for (int k = 0; k < WaveletDetails; ++k)
            bracket[k] = Isa::MulAdd(c1, Splat<V>(row.S[k]), Load<V>(row.W[k] + x));
        // Lanes floats at a time are widened to double, so the five brackets add without float
        // rounding. With c1 = 10, every factor 1 and details 1 .. 5, the brackets are 11 .. 15,
        // their sum is 65 and the result is 13.
        for (int h = 0; h < Width; h += Lanes) {
            VD sum = {};
            for (int k = 0; k < WaveletDetails; ++k)
                sum += Widen(LoadF(reinterpret_cast<const float*>(&bracket[k]) + h));
            AtF(out + x + h) = Narrow(sum / 5.0);
        }
    }
    // These are the pixels past the last whole vector; MulAddOne keeps the vector loop's rounding.
    for (; x < n; ++x) {
        double sum = 0;
        for (int k = 0; k < WaveletDetails; ++k)
            sum += MulAddOne<Isa>(row.C1[x], row.S[k], row.W[k][x]);
        out[x] = static_cast<float>(sum / 5.0);
    }
}

ZV_SHARPEN_KERNEL(Recombine, (const TRecombineRow& row, int n, float* out), (row, n, out))

} // namespace

TWaveletLayers::TWaveletLayers(int width, int height, bool colour)
    : width_(width), height_(height), colour_(colour) {
    c1_ = std::make_unique<TDataContainer>(width, height);
    if (colour) {
        u_ = std::make_unique<TDataContainer>(width, height);
        v_ = std::make_unique<TDataContainer>(width, height);
    }
    for (auto& w : w_)
        w = std::make_unique<TDataContainer>(width, height);
}

void RecombineRow(const TWaveletLayers& layers, const TWaveletScales& scales, int y, float* out) {
    const std::size_t offset = std::size_t(y) * layers.Width();
    TRecombineRow row{layers.C1().Data() + offset, {}, {}};
    // Detail is numbered from 1, so slot k takes layer k + 1.
    for (int k = 0; k < WaveletDetails; ++k) {
        row.W[k] = layers.Detail(k + 1).Data() + offset;
        row.S[k] = scales.S[k];
    }
    Recombine(row, layers.Width(), out);
}
