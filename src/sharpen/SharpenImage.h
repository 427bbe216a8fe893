#pragma once
// Moving an image into the planes of the sharpening tools and their results back.
//
// The tools look at neighbours, so a NaN or infinite sample of a float image would spread over
// its neighbourhood (and along a whole row through the blur's running sums): such samples are
// read as the mean of the finite ones, and the write-back leaves them as they were.

#include "core/DataContainer.h"
#include "core/DataContainerRGB.h"
#include "core/Progress.h"
#include "core/ToolResult.h"

#include <functional>

class TFImage;

// The percentages a worker shows in the status bar, as it reaches them.
using TPercentSink = std::function<void(int percent)>;
// The percentages as reports of a tool's progress.
TPercentSink PercentsTo(const TProgress& progress);
// Done, or why an image of this kind is not taken.
TToolResult SharpenableResult(const TFImage& image);

// RGB24, RGB48, Grey16 and GreyFloat: the kinds these tools process.
bool CanSharpen(const TFImage& image);

// Grey values of a Grey16 or GreyFloat image.
void FillGreyPlane(const TFImage& image, TDataContainer& grey);
// The rows FillGreyPlane and FillRgbPlane would fill a plane with (one float per pixel for grey,
// red, green, blue for colour), one at a time, for passes that keep only a few rows of their
// input. A float image is looked through once on construction for samples that are not finite.
// Read may run on several threads at once.
class TSharpenRows {
public:
    explicit TSharpenRows(const TFImage& image);
    void Read(int y, float* out) const;

private:
    const TFImage& image_;
    bool replaceNonFinite_ = false;
    float standIn_ = 0;
};
// Red, green and blue of an RGB24 or RGB48 image in its own scale.
void FillRgbPlane(const TFImage& image, TDataContainerRGB& rgb);
// Y, U and V (RgbToYuv) of an RGB24 or RGB48 image in its own scale.
void FillYuvPlanes(const TFImage& image, TDataContainer& y, TDataContainer& u, TDataContainer& v);

// Grey results: below 0 or NaN becomes 0, then the value is limited to DataMin .. DataMax (and
// to at least 0 again); Grey16 rounds it. The plane is changed on the way.
void WriteGreyResult(TFImage& image, TDataContainer& values);
// Colour results as red, green, blue: below 0 or NaN becomes 0, above 255 (RGB24) or 65535
// (RGB48) that maximum, rounded.
void WriteRgbResult(TFImage& image, const TDataContainerRGB& rgb);
// Colour results as Y, U and V, through YuvToRgb, then as WriteRgbResult.
void WriteYuvResult(TFImage& image, const float* y, const float* u, const float* v);
