#pragma once
// What the colour-combine commands share: their channel files, lists of intensities, offsets as
// X,Y and the output depth.

#include <array>
#include <memory>
#include <string>
#include <vector>

class TCliArgs;
class TFImage;

// The frame of each --<channel> option (all required), loaded; false after printing why one
// could not be opened.
bool CliLoadChannels(const TCliArgs& args, const std::vector<std::string>& channels,
                     std::vector<std::unique_ptr<TFImage>>& frames);

// --intensity K1,K2,... with one relative intensity (0.1..10) per channel; all 1 without it.
std::vector<double> CliIntensities(const TCliArgs& args, std::size_t count);

// --offset-<channel> X,Y in pixels (-32767..32767, decimals allowed); (0, 0) without it.
std::array<double, 2> CliOffset(const TCliArgs& args, const std::string& channel);

// --depth 24 or 48.
int CliDepth(const TCliArgs& args, int fallback);

// "offset-red" ... for the channels, as value options.
std::vector<std::string> CliChannelOptions(const std::vector<std::string>& channels);
