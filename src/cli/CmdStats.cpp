// zelvane-cli stats FILE...: the Statistics window's rows of each file, as its CSV file.

#include "adjust/StatisticsReport.h"
#include "cli/Cli.h"
#include "core/fimage.h"

#include <cstdio>

namespace {

// Files are loaded one at a time. A file that cannot be loaded or added only sets the exit code to
// failure; the remaining files are still processed and the CSV of every row added is printed.
int RunStats(const TCliArgs& args) {
    if (args.Positionals().empty())
        throw TUsageError{"at least one FILE is needed"};
    const auto workbook = args.Value("xlsx");
    // An --xlsx with an empty value is refused; leaving the option out means no workbook is
    // written.
    if (workbook && workbook->empty())
        throw TUsageError{"--xlsx needs a file name"};
    TStatisticsReport report;
    int result = ExitOk;
    for (const std::string& path : args.Positionals()) {
        TFImage image;
        if (!CliLoadImage(path, image)) {
            result = ExitFailure;
            continue;
        }
        if (!report.AddImage(image)) // the message said why
            result = ExitFailure;
    }
    // The CSV is built once, after every file, and written as raw bytes.
    const std::string csv = report.Csv();
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    if (workbook) {
        // A workbook failure returns at once, but the CSV has already been printed by then.
        if (!WriteStatisticsWorkbook(report.Rows(), *workbook)) {
            std::fprintf(stderr, "zelvane-cli: %s was not written\n", workbook->c_str());
            return ExitFailure;
        }
    }
    return result;
}

const TCliRegistrar registrar{ToolCommand(
    StatisticsToolInfo, "print the statistics report rows of the images as CSV",
    "usage: zelvane-cli stats FILE... [--xlsx BOOK]\n\n"
    "One line per grey image (channel \"*\") and three per colour image (R, G, B):\n"
    "Image,Chan.,Size,BPP,Minimum,Maximum,Mean,Std. Dev. with CR LF line ends, no header.\n"
    "  --xlsx BOOK   also write the rows as the Statistics window's spreadsheet export\n",
    "", {"xlsx"}, {}, RunStats)};

} // namespace
