// zelvane-cli lrgb-combine OUT --red R --green G --blue B --luminance L: the LRGB Combine
// dialog's OK on files, with Align Images as --align.

#include "cli/Cli.h"
#include "cli/CliCombine.h"
#include "compose/ChannelAlignment.h"
#include "compose/LrgbCombine.h"
#include "core/fimage.h"

#include <cstdio>

namespace {

// The order fixes the index used everywhere below: 0 red, 1 green, 2 blue, 3 luminance.
// Intensities, offsets, loaded frames, sources and the printed alignment lines all follow it.
const std::vector<std::string> Channels{"red", "green", "blue", "luminance"};

// --at X,Y: the alignment square's centre; the image's centre without it.
std::array<int, 2> AlignmentCentre(const TCliArgs& args, const TFImage& red) {
    // Without --at, the centre comes from integer halving of red's size. A 101x75 frame gives
    // 50,37.
    const auto text = args.Value("at");
    if (!text)
        return {red.Width / 2, red.Height / 2};
    const auto comma = text->find(',');
    char* end = nullptr;
    const long x = std::strtol(text->c_str(), &end, 10);
    // X is valid only if strtol stopped exactly at the comma and the comma is not the first
    // character. Y must then run to the end of the text. So '10,20' passes, while ',20', '10,' and
    // '10,20px' throw.
    const bool first = comma != std::string::npos && end == text->c_str() + comma && comma > 0;
    const long y = first ? std::strtol(text->c_str() + comma + 1, &end, 10) : 0;
    // Both coordinates must lie in 0..2^30. A negative sign parses but is rejected here.
    if (!first || *end != '\0' || comma + 1 == text->size() || x < 0 || y < 0 || x > 1 << 30 ||
        y > 1 << 30)
        throw TUsageError{"--at expects the pixel X,Y, not '" + *text + "'"};
    return {static_cast<int>(x), static_cast<int>(y)};
}

int AlignmentSize(const TCliArgs& args) {
    // Integer accepts anything from 64 to 512; the loop then keeps only values listed in
    // AlignmentSizes. So 100 passes the range check but throws.
    const int size = args.Integer("size", 128, 64, 512);
    for (int allowed : AlignmentSizes)
        if (size == allowed)
            return size;
    throw TUsageError{"--size expects 64, 128, 256 or 512"};
}

int RunLrgbCombine(const TCliArgs& args) {
    args.ExpectPositionals(1);
    TLrgbParams params;
    // Four intensities, one per channel, in Channels order.
    const auto intensity = CliIntensities(args, 4);
    for (int c = 0; c < 4; ++c) {
        params.Intensity[c] = intensity[c];
        // Offsets are read even when --align is given. In that case the check below rejects any
        // --offset-* option, so these keep their defaults until the found offsets replace them.
        const auto offset = CliOffset(args, Channels[c]);
        params.OffsetX[c] = offset[0];
        params.OffsetY[c] = offset[1];
    }
    // --space defaults to hsl. Any text other than hsl or lab throws before any file is loaded.
    const std::string space = args.Value("space").value_or("hsl");
    if (space != "hsl" && space != "lab")
        throw TUsageError{"--space expects hsl or lab, not '" + space + "'"};
    params.Space = space == "lab" ? TLrgbSpace::Lab : TLrgbSpace::Hsl;
    params.NormalizeBackground = !args.Flag("no-normalize");
    // The depth defaults to 48 and later picks the output white level: 65535 for 48, otherwise
    // 255.
    const int depth = CliDepth(args, 48);
    const bool align = args.Flag("align");
    // All option conflicts are checked before loading, so a usage error costs no file reads.
    if (!align && (args.Has("at") || args.Has("size")))
        throw TUsageError{"--at and --size belong to --align"};
    if (align)
        for (const std::string& channel : Channels)
            if (args.Has("offset-" + channel))
                throw TUsageError{"--align finds the offsets itself: leave out --offset-" +
                                  channel};
    // The alignment size is read only when aligning. Otherwise it stays 0 and is never used.
    const int alignSize = align ? AlignmentSize(args) : 0;

    std::vector<std::unique_ptr<TFImage>> frames;
    if (!CliLoadChannels(args, Channels, frames))
        return ExitFailure;
    const TLrgbSources sources{frames[0].get(), frames[1].get(), frames[2].get(), frames[3].get()};
    // The statistics are measured once and shared by the source check and the combine, so both see
    // the same numbers.
    const TLrgbStatistics statistics = MeasureLrgbSources(sources);
    if (const std::string refusal =
            CheckLrgbSources(sources, statistics, params.NormalizeBackground);
        !refusal.empty()) {
        std::fprintf(stderr, "zelvane-cli lrgb-combine: %s\n", refusal.c_str());
        return ExitFailure;
    }
    if (align) {
        const auto centre = AlignmentCentre(args, *frames[0]);
        std::vector<int> dx(4), dy(4);
        // AlignChannels fills dx and dy with one offset per channel, measured against red from the
        // square around the centre.
        const TAlignOutcome outcome = AlignChannels({sources.begin(), sources.end()}, centre[0],
                                                    centre[1], alignSize, dx, dy);
        // TooCloseToEdge gets its own text; any other outcome that is not Done gets the generic
        // one. Either way nothing is combined or written.
        if (outcome != TAlignOutcome::Done) {
            std::fprintf(stderr, "zelvane-cli lrgb-combine: %s\n",
                         outcome == TAlignOutcome::TooCloseToEdge
                             ? AlignmentEdgeText
                             : "The channels could not be aligned.");
            return ExitFailure;
        }
        // The found offsets replace any in params and are printed as 'channel dx,dy', one line
        // each. The fflush sends them out before the combine and save run.
        for (int c = 0; c < 4; ++c) {
            params.OffsetX[c] = dx[c];
            params.OffsetY[c] = dy[c];
            std::printf("%s %d,%d\n", Channels[c].c_str(), dx[c], dy[c]);
        }
        std::fflush(stdout);
    }
    std::unique_ptr<TFImage> image;
    const TToolResult result = CombineLrgbImage(
        TLrgbCombine(sources, statistics, params, depth == 48 ? 65535 : 255), image);
    if (!result.Ok())
        return CliResult(result, LrgbCombineToolInfo.Name);
    return CliSaveImage(*image, args.Positionals()[0]) < 0 ? ExitFailure : ExitOk;
}

const TCliRegistrar registrar{{
    "lrgb-combine",
    "combine red, green, blue and luminance frames as the LRGB Combine dialog does",
    "usage: zelvane-cli lrgb-combine OUT --red R --green G --blue B --luminance L\n"
    "                   [--space hsl|lab] [--no-normalize] [--intensity KR,KG,KB,KL]\n"
    "                   [--offset-CHANNEL X,Y] [--align [--at X,Y] [--size 64|128|256|512]]\n"
    "                   [--depth 24|48]\n\n"
    "  --red, --green, --blue, --luminance FILE\n"
    "                        the grey frame of each channel (16-bit or float, equal sizes)\n"
    "  --space hsl|lab       the colour space whose brightness the luminance replaces:\n"
    "                        hue-saturation-value (default) or CIE L*a*b*\n"
    "  --no-normalize        keep each colour channel's minimum and the luminance's background\n"
    "  --intensity KR,KG,KB,KL  relative intensities, 0.1..10 (default 1,1,1,1)\n"
    "  --offset-CHANNEL X,Y  moves the channel (red, green, blue or luminance) right and down by\n"
    "                        whole pixels, -32767..32767 (rounded, halves to even; default 0,0)\n"
    "  --align               finds the offsets against red from a square around a point and\n"
    "                        prints them, one line per channel (\"green -4,0\")\n"
    "  --at X,Y              the square's centre (default: the image's centre)\n"
    "  --size S              the square's side: 64, 128 (default), 256 or 512\n"
    "  --depth 24|48         bits per pixel of the colour image (default 48)\n",
    {"red", "green", "blue", "luminance", "offset-red", "offset-green", "offset-blue",
     "offset-luminance", "intensity", "space", "depth", "at", "size"},
    {"no-normalize", "align"},
    RunLrgbCombine,
    &LrgbCombineToolInfo,
}};

} // namespace
