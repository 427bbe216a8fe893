#pragma once
// Three grey frames, one per channel, become one colour image: each channel scaled so that its
// own largest sample is full scale, times a relative intensity, shifted by whole pixels.

#include "core/ToolInfo.h"

#include <array>
#include <memory>
#include <string>

class TDisplayBitmap;
class TFImage;

extern const TToolInfo RgbCombineToolInfo;

using TRgbSources = std::array<const TFImage*, 3>; // red, green, blue

struct TRgbCombineParams {
    std::array<double, 3> Intensity{1, 1, 1};   // 0.1 .. 10
    std::array<double, 3> OffsetX{}, OffsetY{}; // pixels, rounded to whole ones (ties to even)
    int Depth = 24;                             // 24 or 48
};

constexpr double IntensityMin = 0.1, IntensityMax = 10;

// The checks the combine needs before it replaces anything, and the channel maxima: empty with
// the maxima set, or the message for the user.
std::string PrepareRgbCombine(const TRgbSources& sources, std::array<float, 3>& maxima);

// The colour image (RGB24 or RGB48 by params.Depth, resolution values 72) of the prepared sources.
// Throws std::bad_alloc when its pixels cannot be had.
std::unique_ptr<TFImage> CombineRgbChannels(const TRgbSources& sources,
                                            const std::array<float, 3>& maxima,
                                            const TRgbCombineParams& params);

// The same values at full scale 255 into a bitmap of the sources' size (the dialog's preview).
void RgbCombinePreview(const TRgbSources& sources, const std::array<float, 3>& maxima,
                       const TRgbCombineParams& params, TDisplayBitmap& bitmap);
