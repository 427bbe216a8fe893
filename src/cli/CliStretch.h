#pragma once
// The display stretch options of the commands that write what the program shows (display,
// print): --low L --high H, or --auto.

#include <string>
#include <vector>

class TCliArgs;
class TFImage;

// Functions and constants, so commands may use them in their static registration.
std::vector<std::string> StretchValueOptions(); // low, high
constexpr const char* StretchFlagOption = "auto";
extern const char* const StretchUsage;

// Applies the chosen stretch to a Grey16 or GreyFloat image and rebuilds its display bitmap;
// false after a message.
bool ApplyCliStretch(const TCliArgs& args, TFImage& image);
