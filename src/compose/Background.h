#pragma once
// The sky level of a grey frame, from a histogram of 8192 bins between 0 and its largest sample:
// the first bin that holds at least a quarter of the fullest bin's count, less 1 %.

class TFImage;

constexpr int BackgroundBins = 8192;

// Grey16 and GreyFloat (non-finite samples are left out). 0 for a frame with no bin left (a
// constant frame, where every sample is its maximum) and for one with no sample above 0.
float EstimateBackground(const TFImage& image);
