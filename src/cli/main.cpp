// zelvane-cli: the processing tools of Zelvane Image on files.

#include "cli/Cli.h"
#include "core/Messages.h"
#include "tools/ToolTable.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

// Commands are listed in CliCommands' iteration order, each name padded to 18 columns.
void PrintProgramUsage(std::FILE* out) {
    std::fprintf(out, "usage: zelvane-cli COMMAND [ARGS...]\n"
                      "       zelvane-cli COMMAND --help\n\ncommands:\n");
    for (const auto& [name, command] : CliCommands())
        std::fprintf(out, "  %-18s %s\n", name.c_str(), command.Summary.c_str());
}

// Messages of the engine go to stderr as plain lines.
TMessageResult ToStderr(const TMessage& message) {
    std::fprintf(stderr, "%s\n", message.Text.c_str());
    if (!message.Detail.empty())
        std::fprintf(stderr, "%s\n", message.Detail.c_str());
    // A Yes/No question is answered Yes without asking, so the engine goes on; every other message
    // gets Ok.
    return message.Buttons == TMessageButtons::YesNo ? TMessageResult::Yes : TMessageResult::Ok;
}

// Every tool with a command in the tool table has one here: a missing file would otherwise go
// unnoticed until a user asks for it.
bool EveryToolHasItsCommand() {
    bool complete = true;
    for (const TToolEntry& entry : ToolTable()) {
        // A tool whose Command is null has no command and is not checked.
        if (entry.Tool->Command && !CliCommands().count(entry.Tool->Command)) {
            std::fprintf(stderr,
                         "zelvane-cli: the tool table names the command '%s', which is "
                         "not built in\n",
                         entry.Tool->Command);
            complete = false;
        }
    }
    return complete;
}

} // namespace

int main(int argc, char** argv) {
    // The sink is set first so that every engine message, including any from the check, goes to
    // stderr.
    SetMessageSink(ToStderr);
    // The check runs before the arguments are looked at, so even --help exits with ExitInternal
    // when the table and the commands disagree.
    if (!EveryToolHasItsCommand())
        return ExitInternal;
    if (argc < 2) {
        PrintProgramUsage(stderr);
        return ExitUsage;
    }
    // Help that was asked for goes to stdout with ExitOk; a missing or unknown command goes to
    // stderr with ExitUsage.
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        PrintProgramUsage(stdout);
        return ExitOk;
    }
    const auto& commands = CliCommands();
    const auto it = commands.find(argv[1]);
    if (it == commands.end()) {
        std::fprintf(stderr, "zelvane-cli: unknown command '%s'\n\n", argv[1]);
        PrintProgramUsage(stderr);
        return ExitUsage;
    }
    const TCliCommand& command = it->second;
    std::vector<std::string> args(argv + 2, argv + argc);
    // A --help or -h anywhere after the command wins before parsing, even where it would have been
    // an option's value, as in "--list --help".
    for (const auto& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fprintf(stdout, "%s", command.Usage.c_str());
            return ExitOk;
        }
    try {
        // Parsing happens inside the try so that a TUsageError from the parser or from Run prints
        // the message followed by the command's usage.
        const TCliArgs parsed(args, command.ValueOptions, command.FlagOptions);
        return command.Run(parsed);
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "zelvane-cli %s: %s\n\n%s", command.Name.c_str(),
                     error.Message.c_str(), command.Usage.c_str());
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zelvane-cli %s: not enough memory\n", command.Name.c_str());
        return ExitFailure;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelvane-cli %s: %s\n", command.Name.c_str(), error.what());
        return ExitFailure;
    }
}
