/*
 * Turns caught exceptions into failed TToolResults and turns a result into the user's text:
 * ResultMessage words it, and ReportResult shapes it as a sentence and shows it once.
 */
#include "core/ToolResult.h"

#include "core/Messages.h"

#include <new>
#include <stdexcept>

TToolResult TToolResult::FromException(const std::exception_ptr& error) {
    try {
        // A null pointer, or an exception not derived from std::exception, ends as Internal with
        // no text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return Failed(TFailure::OutOfMemory);
    } catch (const std::exception& e) {
        return Failed(TFailure::Internal, e.what());
    } catch (...) {
    }
    return Failed(TFailure::Internal);
}

std::string ResultMessage(const TToolResult& result, const std::string& what) {
    if (result.Outcome == TOutcome::Done)
        return {};
    // A failing place's own text wins, except for Internal, whose text is appended after "failed:"
    // below.
    if (!result.Text.empty() && result.Reason != TFailure::Internal)
        return result.Text;
    if (result.Outcome == TOutcome::Cancelled)
        return what + " was cancelled";
    switch (result.Reason) {
    case TFailure::UnsupportedKind:
        // With Kinds "RGB24 and RGB48" and Given "Indexed8": "gamma works on RGB24 and RGB48
        // images only; this one is Indexed8".
        return what + " works on " + (result.Kinds.empty() ? "other" : result.Kinds) +
               " images only" + (result.Given.empty() ? "" : "; this one is " + result.Given);
    case TFailure::OutOfMemory:
        return "not enough memory for " + what;
    case TFailure::TooLarge:
        return "the image is too large for " + what;
    case TFailure::FileError:
        return what + ": a file could not be read or written";
    case TFailure::Refused:
    case TFailure::Internal:
    case TFailure::None:
        break;
    }
    return result.Text.empty() ? what + " failed" : what + " failed: " + result.Text;
}

bool ReportResult(const TToolResult& result, const std::string& what) {
    if (result.IsFailed() && !result.Reported) {
        // A box shows a sentence; the CLI prints the same message after its prefix.
        std::string text = ResultMessage(result, what);
        // Only an ASCII lowercase first letter is raised, so "not enough memory for gamma" is
        // shown as "Not enough memory for gamma.".
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        if (!text.empty() && text.back() != '.')
            text += '.';
        ShowError(text);
    }
    return result.Ok();
}
