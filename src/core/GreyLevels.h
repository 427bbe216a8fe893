#pragma once
// The display byte of a high-precision grey sample: linear from the black point (low) to the
// white point (high), limited to 0..255; NaN shows black, and equal points show white.

#include "core/Numeric.h"

#include <cstdint>

class TGreyLevels {
public:
    TGreyLevels(double low, double high)
        : low_(low), scale_(255.0 / (high - low)), white_(low == high) {}

    std::uint8_t operator()(double v) const {
        if (white_)
            return 255;
        float t = static_cast<float>(RoundEven((v - low_) * scale_));
        if (t > 255)
            t = 255;
        if (!(t >= 0))
            t = 0;
        return static_cast<std::uint8_t>(RoundEven(t));
    }

private:
    double low_;
    double scale_;
    bool white_;
};
