// zelvane-cli rgb-combine OUT --red R --green G --blue B: the RGB Combine dialog's OK on files.

#include "cli/Cli.h"
#include "cli/CliCombine.h"
#include "compose/RgbCombine.h"
#include "core/fimage.h"

#include <cstdio>

namespace {

// Channel names in red, green, blue order; index c here matches Intensity[c], OffsetX[c],
// OffsetY[c], frames[c] and the order of the three sources, and each name is passed to CliOffset
// and CliLoadChannels to pick that channel's options.
const std::vector<std::string> Channels{"red", "green", "blue"};

// All parameters are read before any frame is loaded. A frame that fails to load, or a refusal
// from the prepare step, ends the run with ExitFailure and nothing is written.
int RunRgbCombine(const TCliArgs& args) {
    args.ExpectPositionals(1);
    TRgbCombineParams params;
    // Asks for three intensities, one per channel in Channels order.
    const auto intensity = CliIntensities(args, 3);
    for (int c = 0; c < 3; ++c) {
        params.Intensity[c] = intensity[c];
        const auto offset = CliOffset(args, Channels[c]);
        params.OffsetX[c] = offset[0];
        params.OffsetY[c] = offset[1];
    }
    // 24 is the default handed to CliDepth; the usage allows 24 or 48.
    params.Depth = CliDepth(args, 24);
    std::vector<std::unique_ptr<TFImage>> frames;
    if (!CliLoadChannels(args, Channels, frames))
        return ExitFailure;
    // The sources are raw pointers into frames, which owns the images and must stay alive until
    // combining and saving are done.
    const TRgbSources sources{frames[0].get(), frames[1].get(), frames[2].get()};
    std::array<float, 3> maxima{};
    // An empty string means the frames can be combined and maxima has been filled; any other text
    // is the reason, printed with the command's prefix.
    if (const std::string refusal = PrepareRgbCombine(sources, maxima); !refusal.empty()) {
        std::fprintf(stderr, "zelvane-cli rgb-combine: %s\n", refusal.c_str());
        return ExitFailure;
    }
    // The maxima from the prepare step are passed on; the usage says each channel is scaled so
    // that its largest sample becomes full scale.
    const auto image = CombineRgbChannels(sources, maxima, params);
    return CliSaveImage(*image, args.Positionals()[0]) < 0 ? ExitFailure : ExitOk;
}

// The value options listed here are the only ones accepted, and there are no flag options.
const TCliRegistrar registrar{{
    "rgb-combine",
    "combine three grey frames into a colour image as the RGB Combine dialog does",
    "usage: zelvane-cli rgb-combine OUT --red R --green G --blue B [--intensity KR,KG,KB]\n"
    "                   [--offset-red X,Y] [--offset-green X,Y] [--offset-blue X,Y] [--depth "
    "24|48]\n\n"
    "  --red, --green, --blue FILE   the grey frame of each channel (16-bit or float, equal "
    "sizes)\n"
    "  --intensity KR,KG,KB          relative intensity of each channel, 0.1..10 (default 1,1,1)\n"
    "  --offset-CHANNEL X,Y          moves the channel right and down by whole pixels, "
    "-32767..32767\n"
    "                                (rounded, halves to even; default 0,0)\n"
    "  --depth 24|48                 bits per pixel of the colour image (default 24)\n"
    "Each channel is scaled so that its largest sample is full scale, then multiplied by its\n"
    "intensity; where a moved channel does not reach it is 0.\n",
    {"red", "green", "blue", "offset-red", "offset-green", "offset-blue", "intensity", "depth"},
    {},
    RunRgbCombine,
    &RgbCombineToolInfo,
}};

} // namespace
