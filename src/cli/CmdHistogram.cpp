// zelvane-cli histogram FILE: the 256 bins the Histogram dialog charts.

#include "adjust/Statistics.h"
#include "cli/Cli.h"
#include "core/fimage.h"

#include <cstdio>

namespace {

// Loads the file, then chooses the histogram by pixel kind. Grey16 and GreyFloat print one count
// per bin, and RGB24 and RGB48 print red, green and blue counts per bin. Every other kind becomes
// an Unsupported result, and CliResult turns that into the exit code.
int RunHistogram(const TCliArgs& args) {
    args.ExpectPositionals(1);
    TFImage image;
    if (!CliLoadImage(args.Positionals()[0], image))
        return ExitFailure;
    const TImageKind kind = image.Kind();
    if (kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat) {
        TGreyHistogram h;
        // A negative return from the region histogram exits with ExitFailure before any bin is
        // printed.
        if (RegionGreyHistogram(WholeImage(image), image, h) < 0)
            return ExitFailure;
        for (int i = 0; i < 256; ++i)
            std::printf("%d,%.0f\n", i, h.Bins[i]);
        return ExitOk;
    }
    if (kind == TImageKind::RGB24 || kind == TImageKind::RGB48) {
        TColourHistogram h;
        if (RegionColourHistogram(WholeImage(image), image, h) < 0)
            return ExitFailure;
        for (int i = 0; i < 256; ++i)
            std::printf("%d,%u,%u,%u\n", i, h.Counts[i][0], h.Counts[i][1], h.Counts[i][2]);
        return ExitOk;
    }
    return CliResult(TToolResult::Unsupported(ProcessedKindsText, KindName(kind)),
                     HistogramToolInfo.Name);
}

const TCliRegistrar registrar{
    ToolCommand(HistogramToolInfo, "print the image's 256-bin histogram",
                "usage: zelvane-cli histogram FILE\n\n"
                "Grey images: 256 lines bin,count; bin i holds the values near i x max / 255.\n"
                "Colour images: 256 lines bin,red,green,blue (RGB48 scaled by 255 / 65535).\n",
                "", {}, {}, RunHistogram)};

} // namespace
