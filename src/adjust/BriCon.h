#pragma once
// Brightness and contrast: values are stretched about the image's mean by a contrast factor and
// shifted by a brightness percentage. 8- and 16-bit data go through a table of 65536 16-bit
// entries (the red, green and blue tables are identical, so the channels share one); GreyFloat
// data are mapped by the formula per pixel. Grey16 results are stretched to 0..65535 and
// GreyFloat results to 0..DataMax with the old minimum at 0.

#include "core/GreyLevels.h"
#include "core/ImageKind.h"
#include "core/ToolInfo.h"
#include "core/ToolResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFImage;

struct TBriConParams {
    int Brightness = 0; // -100..100
    int Contrast = 0;   // -100..100
};

// Brightness and contrast: whole numbers -100..100 on sliders with number boxes.
extern const TParamInfo BriConParams[2];
extern const TToolInfo BriConToolInfo;

// 1 + C / 10 for C >= 0, 1 - sqrt(-C) / 10 below, in single precision.
float ContrastFactor(int contrast);

// Everything a pass needs, built on the UI thread from the parameters and handed to a thread.
class TBriConMapping {
public:
    // mean: ImageMean of the image. The range values are the image's current ones.
    TBriConMapping(const TFImage& image, double mean, const TBriConParams& params);

    // False when the grey stretch is undefined (DataMax equal to DataMin): nothing is mapped.
    bool Valid() const { return valid_; }

    // Grey previews drawn with the display stretch the apply leaves behind: the data range of
    // the mapped samples (the mapping keeps their order, so the extremes map to the extremes).
    // sampleMin, sampleMax: the image's smallest and largest sample (RegionGreyMinMax).
    void PreviewAsApplied(double sampleMin, double sampleMax);
    const std::vector<std::uint16_t>& Table() const { return table_; }

    // Display bytes (blue, green, red) of image row y.
    void PreviewRow(const TFImage& image, int y, std::uint8_t* display) const;
    // Replaces the samples of image row y.
    void ApplyRow(TFImage& image, int y) const;

private:
    double FloatValue(float v) const { return mean_ + (v - mean_) * k_ + offset_; }
    // What ApplyRow stores for a finite GreyFloat sample.
    float AppliedFloat(float v) const;

    TImageKind kind_;
    bool valid_ = true;
    std::vector<std::uint16_t> table_;
    double mean_;
    float k_;
    double offset_ = 0;                 // DataMax / 100 * B (GreyFloat)
    double previewScale_ = 0, low_ = 0; // GreyFloat preview: 255 / (max - min), DisplayLow
    double applyScale_ = 0, min_ = 0, max_ = 0;
    std::vector<std::uint8_t> previewGrey16_;  // display byte per sample, once PreviewAsApplied
    std::optional<TGreyLevels> previewLevels_; // GreyFloat, once PreviewAsApplied
};

// Rows first..last of the image through the mapping, split over the cores; after each block
// afterRow(index of the last row done) is called and may return false to stop.
void ApplyBriConRows(const TBriConMapping& mapping, TFImage& image, int first, int last,
                     const std::function<bool(int)>& afterRow = {});

// The whole apply on the calling thread (the batch command): mean, table, rows, and for grey
// images the new data range. The result names an unsupported kind or a lack of memory.
TToolResult ApplyBriCon(TFImage& image, const TBriConParams& params);
