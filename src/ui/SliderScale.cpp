/*
 * Maps values linearly onto integer slider positions 0..Steps and back, clamping both ends, and
 * picks step counts and display decimals from a range's width.
 */
#include "ui/SliderScale.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int FineSteps = 1000;
constexpr double MostSteps = 1000000;
constexpr int MostDecimals = 10;
} // namespace

int TSliderScale::Position(double value) const {
    if (Steps <= 0 || !(High > Low))
        return 0;
    const double t = (value - Low) / (High - Low) * Steps;
    // The negated test also sends NaN to position 0.
    if (!(t > 0))
        return 0;
    return t >= Steps ? Steps : static_cast<int>(std::lround(t));
}

double TSliderScale::Value(int position) const {
    if (Steps <= 0 || position <= 0)
        return Low;
    if (position >= Steps)
        return High;
    return Low + (High - Low) * position / Steps;
}

TSliderScale SliderScaleFor(double low, double high, bool integerData) {
    TSliderScale scale{low, high, 0};
    const double range = high - low;
    if (!(range > 0) || !std::isfinite(range))
        return scale;
    const double steps =
        integerData ? std::round(range) : std::max<double>(FineSteps, std::round(range));
    scale.Steps = static_cast<int>(std::clamp(steps, 1.0, MostSteps));
    return scale;
}

int DecimalsForRange(double range) {
    if (!(range > 0) || !std::isfinite(range))
        return 2;
    // A range of 1 gives 3 decimals and 0.01 gives 5, while 1000 gives 0, which is raised to 2.
    const int decimals = 3 - static_cast<int>(std::floor(std::log10(range)));
    return std::clamp(decimals, 2, MostDecimals);
}
