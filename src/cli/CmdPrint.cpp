// zelvane-cli print IN OUT.pdf: the image printed into a PDF file as the Print dialog places it.

#include "cli/Cli.h"
#include "cli/CliStretch.h"
#include "core/ImageKind.h"
#include "core/Messages.h"
#include "core/fimage.h"
#include "print/PdfPage.h"

#include <cmath>
#include <cstdio>

namespace {

// Accepts only these exact spellings, lower case or capitalised; without --paper the page is A4.
TPaperSize Paper(const TCliArgs& args) {
    const std::string paper = args.Value("paper").value_or("a4");
    if (paper == "a4" || paper == "A4")
        return TPaperSize::A4;
    if (paper == "letter" || paper == "Letter")
        return TPaperSize::Letter;
    throw TUsageError{"--paper takes a4 or letter"};
}

int RunPrint(const TCliArgs& args) {
    args.ExpectPositionals(2);
    const std::string& in = args.Positionals()[0];
    const double scale = args.Number("scale", 1.0, 0.1, 16.0);
    TPrintPlacement placement;
    // The scale becomes slider steps of 0.1. For example, 1.0 gives 10, and 2.35 gives 23.5, which
    // nearbyint in the default rounding mode turns into 24.
    placement.Slider = static_cast<int>(std::nearbyint(scale * 10.0));
    placement.Centred = args.Flag("center");
    // --center and the offsets exclude each other, and the check runs before any offset is read.
    if (placement.Centred && (args.Has("offset-x") || args.Has("offset-y")))
        throw TUsageError{"--center places the image itself: leave out the offsets"};
    placement.OffsetX = args.Integer("offset-x", 0, -1000000, 1000000);
    placement.OffsetY = args.Integer("offset-y", 0, -1000000, 1000000);
    const TPdfPrinter printer =
        PdfPrinter(Paper(args), args.Integer("dpi", 600, 72, 2400), args.Flag("landscape"));

    TFImage image;
    if (!CliLoadImage(in, image, true))
        return ExitFailure;
    const TImageKind kind = image.Kind();
    // The kind is checked after loading, so an unprintable file still costs one load before exit
    // 1.
    if (kind == TImageKind::Indexed8 || kind == TImageKind::Other) {
        std::fprintf(stderr, "zelvane-cli print: printing works on RGB24, RGB48, Grey16 and "
                             "GreyFloat images only\n");
        return ExitFailure;
    }
    // The stretch options (--low, --high, --auto) are applied before placement; a false return
    // ends the run with failure.
    if (!ApplyCliStretch(args, image))
        return ExitFailure;
    // Offsets are clamped to the printer metrics before the destination rectangle is computed from
    // them.
    ClampPrintOffsets(placement, printer.Metrics);
    // The rectangle is sized from DisplayBitmap, the displayed picture, not from the raw data's
    // width and height.
    const TPrintRect dest = PrintImageRect(placement, printer.Metrics, image.DisplayBitmap.Width(),
                                           image.DisplayBitmap.Height());
    std::string reason;
    if (!WritePdfPage(args.Positionals()[1], printer, dest, image.DisplayBitmap, PrintJobTitle(in),
                      reason)) {
        // The reason that WritePdfPage filled in is appended to the output path in the reported
        // message.
        ReportError(5001, args.Positionals()[1] + ": " + reason + ".");
        return ExitFailure;
    }
    return ExitOk;
}

const TCliRegistrar registrar{{
    "print",
    "print an image into a PDF file as the Print dialog places it",
    std::string(
        "usage: zelvane-cli print IN OUT.pdf [--scale S] [--center | --offset-x X --offset-y Y]\n"
        "                         [--paper a4|letter] [--landscape] [--dpi D]\n"
        "                         [--low L] [--high H] [--auto]\n\n"
        "The displayed picture of IN on one page, as a printer of D dots per inch (default 600)\n"
        "with 10-point margins prints it: at scale S (0.1 to 16 in steps of 0.1, default 1) one\n"
        "picture pixel covers S printer dots. Without --center it starts at the printable\n"
        "area's corner, moved by the offsets in printer dots.\n") +
        StretchUsage,
    [] {
        // The value options are the stretch ones plus this command's own five.
        auto options = StretchValueOptions();
        options.insert(options.end(), {"scale", "offset-x", "offset-y", "paper", "dpi"});
        return options;
    }(),
    {"center", "landscape", StretchFlagOption},
    RunPrint,
}};

} // namespace
