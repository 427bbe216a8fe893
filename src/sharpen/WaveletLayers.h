#pragma once
// The layers of the wavelet sharpening: the smooth level c1 (the image smoothed once) and the
// detail layers w1 .. w5, from the finest ("Very small detail") to the coarsest ("Very large
// detail"). A colour image keeps c1 as Y, U and V and the details as Y only, which is all that
// the recombination reads; the other smooth levels live only while the split runs.
//
// The recombination of a pixel with the factors s1 .. s5:
//     r = ((w1 s1 + c1) + (w2 s2 + c1) + ... + (w5 s5 + c1)) / 5
// each bracket rounded once to single precision (SharpenLanes.h), the sum and division in
// double. With every factor
// at 1 that is c1 + (image - c5) / 5; U and V of a colour pixel are those of c1.

#include "core/DataContainer.h"

#include <array>
#include <memory>

constexpr int WaveletDetails = 5;

struct TWaveletScales {
    std::array<float, WaveletDetails> S{1, 1, 1, 1, 1};
};

class TWaveletLayers {
public:
    // Zero-filled planes; std::bad_alloc when there is no memory for all of them.
    TWaveletLayers(int width, int height, bool colour);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Colour() const { return colour_; }
    // Grey values, or Y.
    TDataContainer& C1() { return *c1_; }
    const TDataContainer& C1() const { return *c1_; }
    // Colour only (null for grey).
    const TDataContainer* U() const { return u_.get(); }
    const TDataContainer* V() const { return v_.get(); }
    TDataContainer* U() { return u_.get(); }
    TDataContainer* V() { return v_.get(); }
    // k = 1 .. 5.
    TDataContainer& Detail(int k) { return *w_[k - 1]; }
    const TDataContainer& Detail(int k) const { return *w_[k - 1]; }

private:
    int width_;
    int height_;
    bool colour_;
    std::unique_ptr<TDataContainer> c1_, u_, v_;
    std::array<std::unique_ptr<TDataContainer>, WaveletDetails> w_;
};

// Recombined grey values (or Y) of row y into out (width floats).
void RecombineRow(const TWaveletLayers& layers, const TWaveletScales& scales, int y, float* out);
