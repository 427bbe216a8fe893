#pragma once
// zelvane-cli: every command is one file that registers itself here.
// Exit codes: 0 success, 1 processing or file error (message on stderr), 2 usage error, 70 a
// command of the tool table missing from this build.

#include "core/Messages.h"
#include "core/Progress.h"
#include "core/ToolInfo.h"
#include "core/ToolResult.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TFImage;

enum { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitInternal = 70 };

// Thrown for a usage error; main prints the message and the command's usage.
struct TUsageError {
    std::string Message;
};

// Parsed arguments: positionals in order, "--name value" options, "--flag" switches.
class TCliArgs {
public:
    TCliArgs(std::vector<std::string> args, const std::vector<std::string>& valueOptions,
             const std::vector<std::string>& flagOptions);
    const std::vector<std::string>& Positionals() const { return positionals_; }
    // Exactly n positionals, else a usage error.
    void ExpectPositionals(std::size_t n) const;
    bool Has(const std::string& name) const;
    std::optional<std::string> Value(const std::string& name) const;
    // Every value of an option that may be given more than once, in order.
    std::vector<std::string> Values(const std::string& name) const;
    // A number within min..max compared in double precision (min and max are doubles).
    double Number(const std::string& name, double fallback, double min, double max) const;
    int Integer(const std::string& name, int fallback, int min, int max) const;
    // The option of a tool's parameter: its default when omitted; a usage error unless it is a
    // number within the parameter's range compared in the parameter's own precision (so the
    // "0.1" printed for a float bound is accepted); the value in that precision.
    double Param(const TParamInfo& param) const;
    double Param(const TParamInfo& param, double fallback, double max) const;
    bool Flag(const std::string& name) const;

private:
    std::vector<std::string> positionals_;
    std::map<std::string, std::string> values_;
    std::vector<std::pair<std::string, std::string>> allValues_;
    std::vector<std::string> flags_;
};

struct TCliCommand {
    std::string Name;
    std::string Summary;
    std::string Usage; // full usage text printed by --help
    std::vector<std::string> ValueOptions;
    std::vector<std::string> FlagOptions;
    int (*Run)(const TCliArgs& args);
    const TToolInfo* Tool = nullptr; // the tool it runs, when it runs one
};

// A tool's command: its name from the tool's description, each of its parameters a value option
// (besides `options`), and as its usage text `usage`, the parameters' usage lines, `notes`.
TCliCommand ToolCommand(const TToolInfo& tool, std::string summary, const std::string& usage,
                        const std::string& notes, std::vector<std::string> options,
                        std::vector<std::string> flags, int (*run)(const TCliArgs&));
// The usage lines of a tool's parameters, "  --gamma G    0.1..10.1 (default 1)...".
std::string ParamUsage(const TToolInfo& tool);

// Registration at static-initialisation time: `static TCliRegistrar r{{...}};` in the command file.
struct TCliRegistrar {
    explicit TCliRegistrar(TCliCommand command);
};
const std::map<std::string, TCliCommand>& CliCommands();

// Shared steps of the commands.
// Loads as the Open action does; false after printing the message. Without display the
// document keeps no display bitmap (a batch command never shows one).
bool CliLoadImage(const std::string& path, TFImage& image, bool display = false);
// Saves as the main window's Save flow chooses by extension; JPEG quality and TIFF compression
// come from the options. 0 on success; the output is written whole or not at all.
int CliSaveImage(TFImage& image, const std::string& path, int jpegQuality = 90,
                 int tiffCompression = 0, bool jpegProgressive = false);
// Progress on the terminal: "\r<text>" on stderr when stderr is a terminal, nothing otherwise;
// a line end once it is done. A message during the work starts on a line of its own.
class TCliProgress : public TProgressSink {
public:
    TCliProgress();
    ~TCliProgress() override;
    void Progress(double fraction, const std::string& text) override;
    void Done() override;
    TProgress Track() { return TProgress(this); }

private:
    bool show_;
    bool shown_ = false;
    std::size_t width_ = 0; // of the longest text on the line, which a shorter one covers
    TMessageSink previous_;
};

// A tool's result on stderr as the dialogs word it (the message router); the exit code.
int CliResult(const TToolResult& result, const std::string& what);

// Loads IN, runs process with progress on the terminal, saves OUT; the exit code. A failed
// result is reported with `what` naming the tool.
int CliTransform(const std::string& in, const std::string& out, const std::string& what,
                 const std::function<TToolResult(TFImage&, const TProgress&)>& process);
