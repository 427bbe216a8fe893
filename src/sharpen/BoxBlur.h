#pragma once
// The box blur of the unsharp mask, on row-major planes of width x height floats.
//
// Each pass is a running sum along a line, kept in single precision: it starts as the sum of the
// 2r + 1 samples around the line's start (edge samples repeated) and moves one sample per step,
// s = s + next - last computed in double and rounded to single, and each output is s / (2r + 1).
// The sums are sequential along a line, so lines run side by side in vector lanes instead: rows
// for the horizontal pass, columns for the vertical one.

#include <functional>

// false: stop between blocks of lines; the output is then incomplete.
using TBlurContinue = std::function<bool()>;

// Horizontal pass: out(x, y) = the mean of source over columns x + 1 - r .. x + 1 + r of row y.
// false when stopped.
bool BoxBlurRows(const float* source, float* out, int width, int height, int radius,
                 const TBlurContinue& keepGoing = {});

// Vertical pass of the horizontal result, shifted by one pixel: blurred(x + 1, y + 1) = the
// mean of horizontal over rows y + 1 - r .. y + 1 + r of column x, so that blurred(x, y) is the
// (2r + 1) x (2r + 1) box mean centred on (x, y); row 0 and column 0 keep the horizontal values.
// The planes must not overlap. false when stopped.
bool BoxBlurColumns(const float* horizontal, float* blurred, int width, int height, int radius,
                    const TBlurContinue& keepGoing = {});
