// zelvane-cli photometry IN --star X,Y ...: the apertures a click at each star adds, measured
// as the Photometry window measures them; the first star is the standard.

#include "cli/Cli.h"
#include "core/TextReport.h"
#include "core/fimage.h"
#include "photometry/Photometry.h"
#include "photometry/PhotometryReport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// "X,Y" in whole image pixels, as a click at the view's zoom gives them.
std::pair<int, int> ParseStar(const std::string& text) {
    // Splits at the first comma. Each part must be plain decimal, must not overflow (errno), and
    // must lie in 0..2^30. '12,34' gives (12,34). '12', '12,', '-1,5' and '1,2,3' all throw; in
    // the last, '2,3' leaves an unparsed comma.
    const auto comma = text.find(',');
    auto whole = [&](const std::string& part, long& out) {
        char* end = nullptr;
        errno = 0;
        out = std::strtol(part.c_str(), &end, 10);
        // Besides the empty check, strtol skips leading whitespace, so ' 12' is accepted while '12
        // ' is not.
        return !part.empty() && *end == '\0' && errno == 0 && out >= 0 && out <= 1 << 30;
    };
    long x = 0, y = 0;
    if (comma == std::string::npos || !whole(text.substr(0, comma), x) ||
        !whole(text.substr(comma + 1), y))
        throw TUsageError{"--star expects X,Y in whole pixels, not '" + text + "'"};
    return {static_cast<int>(x), static_cast<int>(y)};
}

// Maps an AddAperture outcome to the text after the colon. The default branch also serves NotGrey,
// which RunPhotometry passes before any aperture is tried.
const char* Refusal(TAddAperture why) {
    switch (why) {
    case TAddAperture::BoxOutside:
        return "the aperture radius around it leaves the image";
    case TAddAperture::NoCentroid:
        return "nothing there stands above the sky";
    case TAddAperture::CircleOutside:
        return "the annulus around the star leaves the image";
    default:
        return "photometry needs a Grey16 or GreyFloat image";
    }
}

// Each of the seven column widths is the longest of its caption and every row's cell in that
// column. Captions and rows are both indexed 0..6.
void PrintTable(const std::vector<TResultRow>& rows) {
    const auto& captions = ResultColumnCaptions();
    std::array<std::size_t, 7> width{};
    for (std::size_t c = 0; c < width.size(); ++c) {
        width[c] = std::string(captions[c]).size();
        for (const auto& row : rows)
            width[c] = std::max(width[c], row[c].size());
    }
    auto line = [&](auto cell) {
        for (std::size_t c = 0; c < width.size(); ++c)
            std::printf(c == 0 ? "%-*s" : "  %*s", static_cast<int>(width[c]), cell(c));
        std::printf("\n");
    };
    // The header line is printed first, then one line per row through the same width layout.
    line([&](std::size_t c) { return captions[c]; });
    for (const auto& row : rows)
        line([&](std::size_t c) { return row[c].c_str(); });
}

int RunPhotometry(const TCliArgs& args) {
    args.ExpectPositionals(1);
    const auto stars = args.Values("star");
    if (stars.empty())
        throw TUsageError{"at least one --star X,Y is needed"};
    std::vector<std::pair<int, int>> clicks;
    for (const auto& star : stars)
        clicks.push_back(ParseStar(star));
    const TParamInfo* params = PhotometryToolInfo.Params;
    TPhotometry phot;
    const TApertureRadii given{static_cast<float>(args.Param(params[ParamR1])),
                               static_cast<float>(args.Param(params[ParamR2])),
                               static_cast<float>(args.Param(params[ParamR3]))};
    // The typed radii pass through CoupleRadii before they are used; the measurement never sees
    // them raw.
    phot.Radii = CoupleRadii(given);
    phot.StandardMagnitude = args.Param(params[ParamMagnitude]);
    const auto workbook = args.Value("xlsx");
    // An empty --xlsx value is rejected up front. Without the option, workbook stays empty and no
    // book is written.
    if (workbook && workbook->empty())
        throw TUsageError{"--xlsx needs a file name"};

    const std::string& in = args.Positionals()[0];
    TFImage image;
    if (!CliLoadImage(in, image))
        return ExitFailure;
    const TImageKind kind = image.Kind();
    if (kind != TImageKind::Grey16 && kind != TImageKind::GreyFloat) {
        std::fprintf(stderr, "zelvane-cli photometry: %s is %s; %s\n", in.c_str(), KindName(kind),
                     Refusal(TAddAperture::NotGrey));
        return ExitFailure;
    }
    // A star that takes no aperture would make the next one the standard: nothing is printed.
    bool refused = false;
    // Every click is tried even after a refusal, so each failing star is reported. Apertures are
    // added in click order, which makes the first added one the standard.
    for (std::size_t k = 0; k < clicks.size(); ++k) {
        const auto [x, y] = clicks[k];
        const TAddAperture added = phot.AddAperture(image, x, y);
        if (added != TAddAperture::Added) {
            std::fprintf(stderr, "zelvane-cli photometry: no aperture at %d,%d: %s\n", x, y,
                         Refusal(added));
            refused = true;
        }
    }
    if (refused)
        return ExitFailure;
    const auto rows = ResultRows(phot.Apertures());
    if (args.Flag("csv")) {
        const std::string text = CsvText(rows);
        // The CSV text is written with fwrite exactly as CsvText built it, line endings included.
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        PrintTable(rows);
    }
    // The workbook is written after the rows are printed. A failed write still returns
    // ExitFailure, even though the rows are already on stdout.
    if (workbook) {
        TPhotometryReport report;
        for (const auto& row : rows)
            report.AddReportRow(in, row);
        if (!WritePhotometryWorkbook(report.Rows(), *workbook)) {
            std::fprintf(stderr, "zelvane-cli: %s was not written\n", workbook->c_str());
            return ExitFailure;
        }
    }
    return ExitOk;
}

const TCliRegistrar registrar{ToolCommand(
    PhotometryToolInfo, "measure stars in a grey image against the first one (aperture photometry)",
    "usage: zelvane-cli photometry IN --star X,Y [--star X,Y ...] [--r1 R] [--r2 R] [--r3 R]\n"
    "                              [--magnitude M] [--csv] [--xlsx BOOK]\n\n"
    "Each --star is a click at image pixel X,Y (0,0 top left): the aperture goes to the star's\n"
    "centroid within r1 of it. The first star is the standard of magnitude M. Prints the\n"
    "results rows: Aperture No, CX, CY, Magnitude, Difference, S/N, Uncertainty.\n",
    "The annulus keeps outside the aperture: r2 >= r1 + 2, r3 >= r2 + 2.\n"
    "  --csv               the rows as comma-separated lines (CR LF) instead of a table\n"
    "  --xlsx BOOK         also write the rows as the report's workbook (File = IN)\n"
    "A star that takes no aperture is named on stderr, and nothing is printed (exit 1).\n",
    {"star", "xlsx"}, {"csv"}, RunPhotometry)};

} // namespace
