// zelvane-cli stack OUT --reference REF --at X,Y FILE...: the Align and Stack dialog's OK on
// files.

#include "cli/Cli.h"
#include "compose/AlignAndStack.h"
#include "compose/StackMemory.h"
#include "core/Numeric.h"
#include "core/fimage.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each part must be consumed whole by stoi. For "10,20" comma is 2, used is 2, rest is "20" and
// usedY is 2, so both checks pass. For "10" rest is empty and stoi throws.
void ParsePoint(const std::string& text, int& x, int& y) {
    const auto comma = text.find(',');
    try {
        std::size_t used = 0;
        x = std::stoi(text.substr(0, comma), &used);
        const std::string rest = comma == std::string::npos ? "" : text.substr(comma + 1);
        std::size_t usedY = 0;
        y = std::stoi(rest, &usedY);
        // Leftover characters before the comma or after the second number, as in "10x,20" or
        // "10,20px", fail here.
        if (used != comma || usedY != rest.size())
            throw std::invalid_argument(text);
    } catch (const std::exception&) {
        // Every failure, including stoi's out_of_range on huge numbers, becomes one usage error
        // that quotes the text.
        throw TUsageError{"--at expects X,Y in pixels, not '" + text + "'"};
    }
}

// One path a line; blank lines and lines starting with # are ignored, and a relative path is
// taken from the list's own folder.
std::vector<std::string> ReadList(const std::string& listPath) {
    std::ifstream list(listPath);
    if (!list)
        throw TUsageError{"cannot read the list " + listPath};
    // The folder keeps its trailing slash so that folder + line joins directly. A list path
    // without a slash gives an empty folder, so its entries stay relative to the current
    // directory.
    const auto slash = listPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : listPath.substr(0, slash + 1);
    std::vector<std::string> files;
    std::string line;
    while (std::getline(list, line)) {
        // Trailing CR and spaces are cut so that CR LF lists work; leading spaces are kept.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only a line that starts with '/' counts as absolute.
        files.push_back(line[0] == '/' ? line : folder + line);
    }
    return files;
}

// StackMethodFromName gives an empty optional for a name it does not know.
StackMethod ParseMethod(const std::string& text) {
    if (const auto method = StackMethodFromName(text))
        return *method;
    throw TUsageError{"unknown --method '" + text + "' (add, mean, median, sigma)"};
}

// Files[0] is always the reference, followed by the positionals after OUT and then the listed
// files. Report entry k later refers to Files[k].
int Run(const TCliArgs& args) {
    const auto& positionals = args.Positionals();
    if (positionals.empty())
        throw TUsageError{"expected the output file"};
    const auto reference = args.Value("reference");
    if (!reference)
        throw TUsageError{"--reference is required"};
    const auto at = args.Value("at");
    if (!at)
        throw TUsageError{"--at is required"};
    TStackParams params;
    ParsePoint(*at, params.ClickX, params.ClickY);
    params.Files.push_back(*reference);
    params.Files.insert(params.Files.end(), positionals.begin() + 1, positionals.end());
    if (const auto list = args.Value("list")) {
        const auto listed = ReadList(*list);
        params.Files.insert(params.Files.end(), listed.begin(), listed.end());
    }
    // A size below 2 means only the reference is there.
    if (params.Files.size() < 2)
        throw TUsageError{"no files to stack besides the reference"};
    params.Method = ParseMethod(args.Value("method").value_or("add"));
    params.Sigma = static_cast<float>(args.Number("sigma", 3, 0, 15));
    // The range 128..512 lets through values between the powers of two, so the next check narrows
    // it to the three sizes allowed.
    params.SampleSize = args.Integer("sample", 128, 128, 512);
    if (params.SampleSize != 128 && params.SampleSize != 256 && params.SampleSize != 512)
        throw TUsageError{"--sample must be 128, 256 or 512"};
    // As the dialog's field: only the nearest whole number counts.
    params.NoiseFactor = static_cast<int>(RoundEven(args.Number("noise", 0, 0, 10)));
    params.ClipHighest = args.Flag("clip-highest");
    // The value is in MiB. Without --memory, MemoryBudget keeps the TStackParams default, and
    // AlignAndStack uses DefaultStackMemory when the budget is 0.
    if (args.Has("memory"))
        params.MemoryBudget = std::uint64_t(args.Integer("memory", 0, 1, 1 << 30)) * kMiB;

    TFImage referenceImage;
    if (!CliLoadImage(*reference, referenceImage, false))
        return ExitFailure;
    TFImage result;
    result.DisplayWanted = false;
    TStackReport report;
    TToolResult outcome;
    {
        TCliProgress progress;
        outcome = AlignAndStack(referenceImage, params, result, report, progress.Track());
    }
    if (!outcome.Ok())
        return CliResult(outcome, AlignStackToolInfo.Name);
    // Stacked counts the reference as well, so a value below 2 means no other frame made it into
    // the stack.
    if (report.Stacked < 2) {
        std::fprintf(stderr, "zelvane-cli stack: no file could be stacked onto the reference; "
                             "nothing was written\n");
        return ExitFailure;
    }
    // Entries is sized to Files, so index k names the same file in both. Cx and Cy are the chained
    // offsets at which the frame was read.
    for (std::size_t k = 0; k < report.Entries.size(); ++k)
        if (!report.Entries[k].Skipped)
            std::printf("%d %d %s\n", report.Entries[k].Cx, report.Entries[k].Cy,
                        params.Files[k].c_str());
    // Stdout is flushed so the offsets are out before the possibly slow save, whether or not the
    // save succeeds.
    std::fflush(stdout);
    return CliSaveImage(result, positionals[0]) < 0 ? ExitFailure : ExitOk;
}

const TCliRegistrar stack{{
    "stack",
    "align and stack grey frames",
    "usage: zelvane-cli stack OUT --reference REF --at X,Y FILE... [options]\n\n"
    "  --reference REF   the frame the others are aligned to (Grey16 or GreyFloat)\n"
    "  --at X,Y          the object to track in the reference, in pixels\n"
    "  --list FILE       more frames, one path a line (relative to the list's folder)\n"
    "  --method M        add (default), mean, median, sigma\n"
    "  --sigma S         the sigma clipping's width, 0..15 (default 3)\n"
    "  --sample N        alignment sample side: 128 (default), 256, 512\n"
    "  --noise N         noise threshold 0..10, rounded (default 0)\n"
    "  --clip-highest    drop each pixel's highest value first\n"
    "  --memory MiB      memory for the frames and the result (default half of the machine's);\n"
    "                    beyond it the frames are read band by band\n\n"
    "Files that cannot be used are reported on stderr and left out. Prints the offset at\n"
    "which each stacked file was read, one line each: X Y PATH. Exits 1 when nothing could be\n"
    "stacked onto the reference.\n",
    {"reference", "at", "list", "method", "sigma", "sample", "noise", "memory"},
    {"clip-highest"},
    Run,
}};

} // namespace
