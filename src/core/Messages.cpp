/*
 * Sends every message to one replaceable sink, guarded by a mutex. With no sink installed, the
 * message goes to stderr and a fixed answer is returned. The Show and ReportError helpers only
 * build a TMessage and pass it to ShowMessage.
 */
#include "core/Messages.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex sinkMutex;
TMessageSink currentSink;

const char* KindName(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Warning:
        return "warning";
    case TMessageKind::Error:
        return "error";
    case TMessageKind::Information:
        return "information";
    case TMessageKind::Confirmation:
        return "question";
    case TMessageKind::Plain:
        break;
    }
    return "message";
}

} // namespace

TMessageSink SetMessageSink(TMessageSink sink) {
    std::lock_guard lock(sinkMutex);
    // The previous sink is returned so that a caller, such as a test, can put it back afterwards.
    return std::exchange(currentSink, std::move(sink));
}

TMessageResult ShowMessage(const TMessage& message) {
    TMessageSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink;
    }
    if (sink)
        return sink(message);
    std::fprintf(stderr, "%s: %s\n", KindName(message.Kind), message.Text.c_str());
    if (!message.Detail.empty())
        std::fprintf(stderr, "%s\n", message.Detail.c_str());
    // Fixed answers: Yes for YesNo, Cancel for SaveDiscardCancel so that no work is discarded
    // unasked, and Ok otherwise.
    switch (message.Buttons) {
    case TMessageButtons::YesNo:
        return TMessageResult::Yes;
    case TMessageButtons::SaveDiscardCancel:
        return TMessageResult::Cancel;
    default:
        return TMessageResult::Ok;
    }
}

static void Show(TMessageKind kind, const std::string& text, const std::string& detail = "") {
    TMessage message;
    message.Kind = kind;
    message.Text = text;
    message.Detail = detail;
    ShowMessage(message);
}

void ShowWarning(const std::string& text) {
    Show(TMessageKind::Warning, text);
}
void ShowError(const std::string& text) {
    Show(TMessageKind::Error, text);
}
void ShowError(const std::string& text, const std::string& detail) {
    Show(TMessageKind::Error, text, detail);
}
void ShowInformation(const std::string& text) {
    Show(TMessageKind::Information, text);
}

std::string ErrorNumberText(int number) {
    return "An error has occured. Please note error number: " + std::to_string(number) + ".";
}

void ReportError(int number) {
    ShowError(ErrorNumberText(number));
}

void ReportError(int number, const std::string& detail) {
    ShowError(ErrorNumberText(number), detail);
}
