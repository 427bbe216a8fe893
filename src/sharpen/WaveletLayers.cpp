#include "sharpen/WaveletLayers.h"

#include "sharpen/SharpenLanes.h"

#include <cstddef>

using namespace sharpen_lanes;

namespace {

struct TRecombineRow {
    const float* C1;
    const float* W[WaveletDetails];
    double S[WaveletDetails];
};

ZV_SHARPEN_CLONES void Recombine(const TRecombineRow& row, int n, float* out) {
    int x = 0;
    for (; x + Lanes <= n; x += Lanes) {
        const VD c1 = Widen(LoadF(row.C1 + x));
        VD sum = {};
        for (int k = 0; k < WaveletDetails; ++k)
            sum += Widen(Narrow(Widen(LoadF(row.W[k] + x)) * row.S[k] + c1));
        AtF(out + x) = Narrow(sum / 5.0);
    }
    for (; x < n; ++x) {
        const double c1 = row.C1[x];
        double sum = 0;
        for (int k = 0; k < WaveletDetails; ++k)
            sum += static_cast<float>(row.W[k][x] * row.S[k] + c1);
        out[x] = static_cast<float>(sum / 5.0);
    }
}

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
    for (int k = 0; k < WaveletDetails; ++k) {
        row.W[k] = layers.Detail(k + 1).Data() + offset;
        row.S[k] = scales.S[k];
    }
    Recombine(row, layers.Width(), out);
}
