#pragma once
// Whole-pixel offset between two square samples of the same object, found by a frequency-domain
// correlation. Align and stack follows a star with it from frame to frame; the combines can line
// up their channels with it.
//
//     TDataContainer ref(a, a), img(a, a);
//     TakeAlignmentSample(GreyRowsOf(reference), x - a / 2, y - a / 2, noise, ref);
//     TakeAlignmentSample(GreyRowsOf(image), x - a / 2, y - a / 2, noise, img);
//     FindImageOffset(ref, img, dx, dy);   // the image's content lies (dx, dy) from the ref's

class TDataContainer;
struct TGreyRows;

// Fills the square sample (its side is the container's) from the grey values with its top-left
// corner at (left, top); the caller keeps the square inside the rows held. Applies the noise
// threshold and forward-transforms. 0, or -1 when the transform failed.
int TakeAlignmentSample(const TGreyRows& rows, int left, int top, int noiseFactor,
                        TDataContainer& sample);

// Every value below noiseFactor times the sample's mean becomes 0 (a factor of 0 keeps all), so
// the background does not take part in the correlation.
void ApplyNoiseThreshold(TDataContainer& sample, int noiseFactor);

// Both samples square, of the same power-of-two side, holding their forward transforms; the
// image's plane and spectrum are used as scratch. True with (dx, dy) when the content of the
// image lies dx to the right of and dy below where it lies in the reference, so the image's
// (j + dx, i + dy) matches the reference's (j, i); false when a transform failed.
bool FindImageOffset(const TDataContainer& reference, TDataContainer& image, int& dx, int& dy);
