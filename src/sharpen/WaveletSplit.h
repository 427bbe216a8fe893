#pragma once
// The split of an image into wavelet layers (WaveletLayers.h).
//
// One smoothing step gives every interior pixel (50 v + 6 x its eight neighbours) / 98: the
// nine products summed in single precision in the kernel's row order (each step s + k x v
// rounded once, SharpenLanes.h), then divided; the outermost rows and columns keep their values.
// Then
//     c1 = image smoothed, w1 = image - c1, c(k) = c(k-1) smoothed, w(k) = c(k-1) - c(k).
// A colour image is split in red, green and blue and its layers converted to Y, U, V.
//
// The levels are computed together, a few rows apart, from rings of three rows per level (the
// source's too), so neither the source nor the smooth levels past c1 ever take a whole plane;
// the rows are split over the cores.

#include "sharpen/WaveletLayers.h"

#include <functional>

// Fills row y of the source, of the layers' width: one float per pixel for grey layers,
// interleaved red, green, blue for colour ones; finite values. Runs on several threads at once.
using TSplitSource = std::function<void(int y, float* row)>;

// Splits the source, read a row at a time, into layers. afterFifth(count) runs on the calling
// thread as each fifth of the rows is done (count 1 .. 5) and returns false to stop; false when
// stopped (the layers are then incomplete).
bool SplitWavelets(const TSplitSource& source, TWaveletLayers& layers,
                   const std::function<bool(int)>& afterFifth = {});
// The same from a whole plane of the layers' size.
bool SplitWavelets(const float* source, TWaveletLayers& layers,
                   const std::function<bool(int)>& afterFifth = {});
