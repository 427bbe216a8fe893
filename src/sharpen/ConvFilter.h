#pragma once
// Filtering with a 5 x 5 kernel (ConvKernels.h): each output is the sum of the weighted pixels
// around it, edge pixels repeated, accumulated in single precision row by row of the kernel
// (each step s + k x v rounded once, SharpenLanes.h), then divided by the kernel's divisor. The
// samples must be finite (the tools read NaN and infinities as the image mean), so zero weights,
// which add nothing to such a sum, are skipped.

#include "sharpen/ConvKernels.h"

#include <functional>

// width x height pixels of `channels` interleaved floats (1 grey; 3 red, green, blue, each
// filtered alone), row by row.
struct TConvPlane {
    const float* Data = nullptr;
    int Width = 0;
    int Height = 0;
    int Channels = 1;
};

// Row y, columns x0 .. x1 - 1, into out (out[channels x x + c]; other columns untouched).
void ConvolveRow(const TConvPlane& plane, const float (&weights)[ConvTaps], int y, int x0, int x1,
                 float* out);

// Every pixel into out (same layout, not the source), rows over the cores; afterRows(rows done)
// runs on the calling thread now and then and returns false to stop. false when stopped.
bool ConvolvePlane(const TConvPlane& plane, const float (&weights)[ConvTaps], float* out,
                   const std::function<bool(int)>& afterRows = {});
