/*
 * Reads the options shared by the colour-combine commands: the channel frame files,
 * comma-separated intensity and offset lists, and the output depth. NumberList does the parsing
 * and range checks for both list kinds, and every bad input becomes a TUsageError that names its
 * option. CliChannelOptions builds the value-option names that a command registers, and the other
 * helpers read them back from the parsed arguments.
 */
#include "cli/CliCombine.h"

#include "cli/Cli.h"
#include "compose/ChannelRows.h"
#include "compose/RgbCombine.h"
#include "core/fimage.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string TrimmedNumber(double value) {
    char text[32];
    // %g drops trailing zeros, so a bound of 0.1 reads "0.1" in the message, not std::to_string's
    // "0.100000".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Comma-separated numbers, each within min..max; a usage error naming the option otherwise.
std::vector<double> NumberList(const std::string& option, const std::string& text,
                               std::size_t count, double min, double max) {
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, comma is npos and substr takes the rest of the text; a trailing
        // comma leaves an empty last item, which is rejected.
        const std::string item = text.substr(start, comma - start);
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(item.c_str(), &end);
        if (item.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < min ||
            value > max)
            throw TUsageError{"--" + option + " expects " + std::to_string(count) +
                              " numbers between " + TrimmedNumber(min) + " and " +
                              TrimmedNumber(max) + " separated by commas, not '" + text + "'"};
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The count is checked only after every item parses, so "1,2" with count 3 gets this message,
    // not the range message.
    if (values.size() != count)
        throw TUsageError{"--" + option + " expects " + std::to_string(count) +
                          " numbers separated by commas, not '" + text + "'"};
    return values;
}

} // namespace

bool CliLoadChannels(const TCliArgs& args, const std::vector<std::string>& channels,
                     std::vector<std::unique_ptr<TFImage>>& frames) {
    // Every channel option is checked before any file is opened, so a missing one is reported
    // without loading anything.
    for (const std::string& channel : channels)
        if (!args.Has(channel))
            throw TUsageError{"the " + channel + " frame is missing: give --" + channel + " FILE"};
    frames.clear();
    for (const std::string& channel : channels) {
        frames.push_back(std::make_unique<TFImage>());
        // On a failed load the frames loaded so far, plus the empty one that failed, stay in
        // frames.
        if (!CliLoadImage(*args.Value(channel), *frames.back()))
            return false;
    }
    return true;
}

std::vector<double> CliIntensities(const TCliArgs& args, std::size_t count) {
    const auto text = args.Value("intensity");
    if (!text)
        return std::vector<double>(count, 1.0);
    return NumberList("intensity", *text, count, IntensityMin, IntensityMax);
}

std::array<double, 2> CliOffset(const TCliArgs& args, const std::string& channel) {
    const std::string option = "offset-" + channel;
    const auto text = args.Value(option);
    if (!text)
        return {0, 0};
    const auto values = NumberList(option, *text, 2, -OffsetLimit, OffsetLimit);
    return {values[0], values[1]};
}

int CliDepth(const TCliArgs& args, int fallback) {
    const auto text = args.Value("depth");
    if (!text)
        return fallback;
    // Only the exact text is accepted, so "024" or "24.0" is rejected.
    if (*text == "24" || *text == "48")
        return std::atoi(text->c_str());
    throw TUsageError{"--depth expects 24 or 48, not '" + *text + "'"};
}

std::vector<std::string> CliChannelOptions(const std::vector<std::string>& channels) {
    std::vector<std::string> options;
    for (const std::string& channel : channels) {
        // Each channel gets a file option named after it and an offset-<channel> option.
        options.push_back(channel);
        options.push_back("offset-" + channel);
    }
    return options;
}
