#pragma once
// The grey frames a colour combine reads, one per channel, and the checks they pass before the
// open image is replaced: equal sizes, a grey kind with a value above 0.

#include <memory>
#include <string>
#include <vector>

class TFImage;

struct TCombineSource {
    const TFImage* Image = nullptr;
    std::string Channel; // "red", "green", "blue", "luminance"
};

// "All images must have the same dimensions."
extern const char* const SameDimensionsText;

// Equal widths and heights: empty when they are, else SameDimensionsText.
std::string CheckSameSize(const std::vector<TCombineSource>& sources);

// Every source opened, of equal size (SameDimensionsText), Grey16 or GreyFloat. Empty when they
// are, else the message, naming the channel.
std::string CheckCombineSources(const std::vector<TCombineSource>& sources);

// Each source's largest sample (in the same order) above 0, so the channel can be scaled. Empty,
// or the message naming the channel.
std::string CheckChannelMaxima(const std::vector<TCombineSource>& sources,
                               const std::vector<float>& maxima);

// The largest finite sample, from 0 (so never below 0); the smallest, from 2e32. Grey16 and
// GreyFloat; other kinds give 0 and 2e32.
struct TChannelRange {
    float Min = 2e32f;
    float Max = 0;
};
TChannelRange ChannelRange(const TFImage& image);

// A channel's file, loaded to be read (no display bitmap); an empty image when it could not be
// loaded (the loader has said why where it knows).
std::unique_ptr<TFImage> LoadCombineFrame(const std::string& path);
