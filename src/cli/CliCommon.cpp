/*
 * Holds the command registry and the shared pieces of a CLI command: loading and saving with a
 * message on failure, a progress line on stderr, and mapping a tool result to an exit code. Each
 * TCliRegistrar adds a command to the registry during static initialization, and ToolCommand
 * derives the usage text and options from a tool's parameter table. CliTransform chains load,
 * process under a progress line, and save. It returns ExitFailure at the first step that fails.
 */
#include "cli/Cli.h"

#include "core/SaveByExtension.h"
#include "core/fimage.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

// A function-local static is built on first use, so registrars in other translation units can add
// commands during their static initialization whatever order those units run in.
static std::map<std::string, TCliCommand>& Registry() {
    static std::map<std::string, TCliCommand> commands;
    return commands;
}

TCliRegistrar::TCliRegistrar(TCliCommand command) {
    // A second command with the same name replaces the first.
    Registry()[command.Name] = std::move(command);
}

const std::map<std::string, TCliCommand>& CliCommands() {
    return Registry();
}

bool CliLoadImage(const std::string& path, TFImage& image, bool display) {
    image.DisplayWanted = display;
    if (image.LoadFromFile(path) < 0 || image.Empty()) {
        // Some refusals are silent by design (unknown Targa content); say something here.
        std::fprintf(stderr, "zelvane-cli: could not open %s\n", path.c_str());
        return false;
    }
    return true;
}

int CliSaveImage(TFImage& image, const std::string& path, int jpegQuality, int tiffCompression,
                 bool jpegProgressive) {
    if (path.empty()) { // never "the document's own file" in a batch
        std::fprintf(stderr, "zelvane-cli: no output file given\n");
        return -1;
    }
    if (SaveImageByExtension(image, path, jpegQuality, tiffCompression, jpegProgressive) < 0) {
        std::fprintf(stderr, "zelvane-cli: %s was not written\n", path.c_str());
        return -1;
    }
    return 0;
}

TCliCommand ToolCommand(const TToolInfo& tool, std::string summary, const std::string& usage,
                        const std::string& notes, std::vector<std::string> options,
                        std::vector<std::string> flags, int (*run)(const TCliArgs&)) {
    // Every tool parameter becomes a value option named after it, so the caller lists only the
    // extra options.
    for (std::size_t i = 0; i < tool.ParamCount; ++i)
        options.push_back(tool.Params[i].Name);
    return {tool.Command,
            std::move(summary),
            usage + ParamUsage(tool) + notes,
            std::move(options),
            std::move(flags),
            run,
            &tool};
}

std::string ParamUsage(const TToolInfo& tool) {
    std::string lines;
    for (std::size_t i = 0; i < tool.ParamCount; ++i) {
        std::string metavar = tool.Params[i].Name;
        // The metavar is the name's first letter, uppercased by shifting from 'a' to 'A':
        // "brightness" gives "B".
        metavar = metavar.substr(0, 1);
        for (char& c : metavar)
            c = static_cast<char>(c - 'a' + 'A');
        lines += UsageLine(tool.Params[i], metavar.c_str());
    }
    return lines;
}

// The progress line is drawn only when stderr is a terminal.
TCliProgress::TCliProgress() : show_(isatty(STDERR_FILENO) != 0) {
    if (!show_)
        return;
    // While progress shows, each message first ends the progress line and then goes to the sink
    // that was installed before.
    previous_ = SetMessageSink({});
    if (previous_)
        SetMessageSink([this](const TMessage& message) {
            Done();
            return previous_(message);
        });
}

TCliProgress::~TCliProgress() {
    Done();
    if (previous_)
        SetMessageSink(previous_);
}

void TCliProgress::Progress(double fraction, const std::string& text) {
    if (!show_)
        return;
    const std::string line = text.empty() ? PercentText(PercentOf(fraction)) : text;
    width_ = std::max(width_, line.size());
    // Each redraw starts at the line start and pads to the widest text so far, so "100%" after
    // "Loading data" is padded to 12 columns and hides the older text.
    std::fprintf(stderr, "\r%-*s", static_cast<int>(width_), line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void TCliProgress::Done() {
    if (shown_)
        std::fputc('\n', stderr);
    shown_ = false;
    width_ = 0;
}

int CliResult(const TToolResult& result, const std::string& what) {
    if (result.Ok())
        return ExitOk;
    if (result.IsCancelled()) {
        // A cancellation is printed as a single line instead of going through ReportResult.
        std::fprintf(stderr, "zelvane-cli: %s\n", ResultMessage(result, what).c_str());
        return ExitFailure;
    }
    ReportResult(result, what);
    return ExitFailure;
}

int CliTransform(const std::string& in, const std::string& out, const std::string& what,
                 const std::function<TToolResult(TFImage&, const TProgress&)>& process) {
    TFImage image;
    if (!CliLoadImage(in, image))
        return ExitFailure;
    TToolResult result;
    {
        TCliProgress progress;
        result = process(image, progress.Track());
    }
    if (!result.Ok())
        return CliResult(result, what);
    return CliSaveImage(image, out) < 0 ? ExitFailure : ExitOk;
}
