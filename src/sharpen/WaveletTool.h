#pragma once
// The wavelet sharpening on an image: the split into layers once, then recombinations with the
// factors s1 .. s5 (WaveletLayers.h).

#include "core/ToolInfo.h"
#include "sharpen/SharpenDisplay.h"
#include "sharpen/SharpenImage.h"
#include "sharpen/WaveletLayers.h"

#include <cstdint>
#include <functional>
#include <memory>

class TFImage;

constexpr float WaveletScaleMin = 1;
constexpr float WaveletScaleMax = 500;

extern const TToolInfo WaveletToolInfo;
// The dialog's factor of each detail layer, from "Very small detail" to "Very large detail": a
// slider 1..500 and a number box 0..500 that moves it to the nearest whole number.
extern const TParamInfo WaveletScaleParams[WaveletDetails];

// The layers of an RGB24, RGB48, Grey16 or GreyFloat image, reporting each fifth of the split
// (1/5 .. 5/5) and stopping after a fifth when cancelled. layers is set only when that is done;
// otherwise the result says why: another kind, no memory for the layers (nothing is split
// then), or cancelled.
TToolResult SplitImage(const TFImage& image, std::unique_ptr<TWaveletLayers>& layers,
                       const TProgress& progress = {});

// Display bytes of row y recombined: grey through the stretch low .. high, colour through
// YuvToRgb shown as `show`. scratch: width floats.
void WaveletPreviewRow(const TWaveletLayers& layers, const TWaveletScales& scales, int y,
                       double low, double high, TColourShow show, float* scratch,
                       std::uint8_t* display);

// The final recombination into out (width x height floats: grey values or Y), reporting
// round(count / 10 x 100) at row 0 and at every multiple of height div 10 (at row 0 only for an
// image lower than ten rows). out may be the layers' own c1, which then holds the result.
void RecombineAll(const TWaveletLayers& layers, const TWaveletScales& scales, float* out,
                  const TPercentSink& percent = {});
// out written into the image with its kind's limits (colour: Y with U and V of c1).
void WriteWaveletResult(TFImage& image, const TWaveletLayers& layers, TDataContainer& out);

// The dialog's opening and OK on an image: the split (the first half of the progress), the
// recombination and the write-back. A kind the tool does not take, or no memory for the layers,
// leaves the image unchanged.
TToolResult ApplyWavelet(TFImage& image, const TWaveletScales& scales,
                         const TProgress& progress = {});
