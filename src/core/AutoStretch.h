#pragma once
// Automatic display stretch for linear grey data (Grey16, GreyFloat): black and white points
// from the median and the median absolute deviation of the finite samples, so that the sky
// background shows near a quarter of the display range and faint signal above it stays visible.
// The display rule itself stays linear between DisplayLow and DisplayHigh.

#include <cstddef>
#include <vector>

class TFImage;

// Beyond this many pixels the statistics come from an evenly spread subsample of about this size.
constexpr std::size_t AutoStretchSampleTarget = std::size_t(1) << 17;
// Black point below the median and white point above it, in units of the robust noise; the
// median lands at BlackSigmas / (BlackSigmas + WhiteSigmas) = 1/4 of the range.
constexpr double AutoStretchBlackSigmas = 4;
constexpr double AutoStretchWhiteSigmas = 12;

struct TSkyLevel {
    double Median = 0;
    double Sigma = 0;        // robust noise: 1.4826 x MAD
    std::size_t Samples = 0; // finite samples used
};

// Median and robust sigma of the values; reorders them. Sigma falls back to the mean absolute
// deviation when more than half the values equal the median, and is 0 only for equal values.
TSkyLevel MeasureSkyLevel(std::vector<float>& values);

// The finite samples the statistics are taken from: every pixel of a small image, about
// AutoStretchSampleTarget spread over a large one. Empty for other kinds.
std::vector<float> AutoStretchSamples(const TFImage& image);

// low and high for the image. 0, or -1 when the image is not Grey16/GreyFloat or memory ran
// out. An image without a finite sample gets 0 and 1; a constant one shows at a quarter.
int AutoStretchRange(const TFImage& image, double& low, double& high);

// AutoStretchRange into DisplayLow and DisplayHigh, then RefreshDisplay. 0 or -1 (unchanged).
int ApplyAutoStretch(TFImage& image);
