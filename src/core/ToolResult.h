#pragma once
// How a tool's run ended: done, cancelled, or failed with its reason. The reason survives from
// the place that failed to the place that tells the user, and one mapping turns it into the
// message that the CLI prints and a dialog shows.

#include <exception>
#include <string>

enum class TOutcome { Done, Cancelled, Failed };

enum class TFailure {
    None,
    OutOfMemory,
    UnsupportedKind,
    FileError,
    TooLarge,
    Refused,  // the input cannot be used; the text says why
    Internal, // an unexpected fault inside the tool
};

struct TToolResult {
    TOutcome Outcome = TOutcome::Done;
    TFailure Reason = TFailure::None;
    // The whole message for the user, when the failing place knows a better one than its
    // reason's (empty: the mapping words it).
    std::string Text;
    // UnsupportedKind: the kinds the tool takes ("RGB24 and RGB48"), and the one refused.
    std::string Kinds;
    std::string Given;
    // The message has been shown already (by an engine routine with a message of its own).
    bool Reported = false;

    static TToolResult Done() { return {}; }
    static TToolResult Cancelled() {
        TToolResult result;
        result.Outcome = TOutcome::Cancelled;
        return result;
    }
    static TToolResult Failed(TFailure reason, std::string text = {}) {
        TToolResult result;
        result.Outcome = TOutcome::Failed;
        result.Reason = reason;
        result.Text = std::move(text);
        return result;
    }
    static TToolResult Unsupported(std::string kinds, std::string given = {}) {
        TToolResult result = Failed(TFailure::UnsupportedKind);
        result.Kinds = std::move(kinds);
        result.Given = std::move(given);
        return result;
    }
    // std::bad_alloc gives OutOfMemory, anything else Internal (with what() when it has one).
    static TToolResult FromException(const std::exception_ptr& error);
    // A failure whose message the engine has shown already.
    TToolResult& MarkReported() {
        Reported = true;
        return *this;
    }

    bool Ok() const { return Outcome == TOutcome::Done; }
    bool IsCancelled() const { return Outcome == TOutcome::Cancelled; }
    bool IsFailed() const { return Outcome == TOutcome::Failed; }
};

// The message for a failed or cancelled result of the tool called `what` ("gamma"): the
// result's own text, or one for its reason ("gamma works on RGB24 and RGB48 images only",
// "not enough memory for gamma"). Empty for a result that is done.
std::string ResultMessage(const TToolResult& result, const std::string& what);

// Shows a failure's message as a sentence in an error box (through the message router) unless it
// was shown already; nothing for done and cancelled results. Returns result.Ok().
bool ReportResult(const TToolResult& result, const std::string& what);
