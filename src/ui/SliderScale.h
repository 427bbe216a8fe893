#pragma once
// A value range laid over the whole-number positions of a slider, and the decimals a field needs
// to show values of a range. Float data in 0..1 gets a thousand steps instead of two, integer
// data one step per count.

struct TSliderScale {
    double Low = 0;
    double High = 255;
    int Steps = 255; // positions 0..Steps

    // The position nearest to value, kept inside 0..Steps.
    int Position(double value) const;
    // The value at a position; the last position gives High exactly.
    double Value(int position) const;
};

// integerData: samples are whole numbers (Grey16), so each count gets its own position.
TSliderScale SliderScaleFor(double low, double high, bool integerData);

// Decimals that show a value of a range of this width to about a thousandth of it; at least 2.
int DecimalsForRange(double range);
