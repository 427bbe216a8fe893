/*
 * Checks and helpers run before a colour combine. CheckCombineSources tests that every source is
 * opened, then that sizes match, then the kind, and returns the first failing message.
 * CheckChannelMaxima comes after the maxima have been measured. ChannelRange turns a failed
 * GreyMinMax into an exception, and LoadCombineFrame returns an empty image in place of a failed
 * load.
 */
#include "compose/CombineSources.h"

#include "core/GreyStatistics.h"
#include "core/fimage.h"

#include <stdexcept>

const char* const SameDimensionsText = "All images must have the same dimensions.";

// Every source is compared with the first. With no sources the loop never runs, front() is not
// reached, and the result is empty.
std::string CheckSameSize(const std::vector<TCombineSource>& sources) {
    for (const TCombineSource& source : sources)
        if (source.Image->Width != sources.front().Image->Width ||
            source.Image->Height != sources.front().Image->Height)
            return SameDimensionsText;
    return {};
}

std::string CheckCombineSources(const std::vector<TCombineSource>& sources) {
    for (const TCombineSource& source : sources)
        if (source.Image->Empty())
            return "No " + source.Channel + " image has been opened.";
    // Runs after the opened check, so the sizes of unopened images are never compared.
    if (std::string size = CheckSameSize(sources); !size.empty())
        return size;
    for (const TCombineSource& source : sources) {
        const TImageKind kind = source.Image->Kind();
        if (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat)
            return "The " + source.Channel + " image is " + KindName(kind) +
                   "; only 16-bit and floating-point grey images can be combined.";
    }
    return {};
}

// maxima needs at least as many entries as sources. The test !(m > 0) rejects NaN as well as 0 and
// negatives.
std::string CheckChannelMaxima(const std::vector<TCombineSource>& sources,
                               const std::vector<float>& maxima) {
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (!(maxima[i] > 0))
            return "The " + sources[i].Channel +
                   " image has no sample above 0, so it cannot be scaled.";
    return {};
}

TChannelRange ChannelRange(const TFImage& image) {
    double minimum = 0, maximum = 0;
    // A negative result from GreyMinMax becomes an exception, so callers never receive a range
    // that was not measured.
    if (GreyMinMax(image, minimum, maximum) < 0)
        throw std::runtime_error("The samples could not be measured.");
    return {static_cast<float>(minimum), static_cast<float>(maximum)};
}

std::unique_ptr<TFImage> LoadCombineFrame(const std::string& path) {
    auto frame = std::make_unique<TFImage>();
    frame->DisplayWanted = false;
    // A load that reports success but leaves no samples counts as a failure. The caller always
    // gets a non-null image and tests Empty() rather than the pointer.
    if (frame->LoadFromFile(path) >= 0 && !frame->Empty())
        return frame;
    return std::make_unique<TFImage>();
}
