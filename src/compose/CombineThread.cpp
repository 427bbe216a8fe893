/*
 * Runs the job once on the engine thread, keeps its result, and posts endedMessage so the dialog
 * can read Result().
 */
#include "compose/CombineThread.h"

#include "core/platform/UiDispatcher.h"

TCombineThread::TCombineThread(TThreadKey key, TUiDispatcher* dispatcher, TMessageTarget& target,
                               int endedMessage, TProgressSink* sink, TWork work)
    : TEngineThread(key, dispatcher), target_(target), endedMessage_(endedMessage), sink_(sink),
      work_(std::move(work)) {}

void TCombineThread::Execute() {
    try {
        result_ = work_(UiProgress(sink_));
    } catch (...) {
        // A thrown exception becomes the result, so the end message is still posted.
        result_ = TToolResult::FromException(std::current_exception());
    }
    // A run terminated while its work still returned Ok is reported as Cancelled; failures keep
    // their own result.
    if (Terminated() && result_.Ok())
        result_ = TToolResult::Cancelled();
    if (Dispatcher())
        Dispatcher()->Post(target_, endedMessage_, ThreadId());
}
