/*
 * Runs one method's iterations over a data plane and a PSF plane, both owned by the worker, then
 * posts the outcome to the target through the UI dispatcher. SetReporting supplies the target, the
 * two message ids and the completion event. After posting done, the worker waits on that event
 * until the UI thread has taken the data plane. A cancelled run posts its message and returns
 * without waiting. WakeForStop sets the event so that a waiting worker is released.
 */
#include "deconv/DeconvolutionThread.h"

#include "core/DataContainer.h"
#include "core/platform/Event.h"
#include "core/platform/UiDispatcher.h"
#include "deconv/LucyRichardson.h"
#include "deconv/MaxEnt.h"
#include "deconv/VanCittert.h"

// Both planes are allocated at the plane size given here. Start then replaces them with the
// prepared planes.
TDeconvolutionThread::TDeconvolutionThread(TThreadKey key, int width, int height,
                                           TUiDispatcher* dispatcher)
    : TEngineThread(key, dispatcher), DataPlane(std::make_unique<TDataContainer>(width, height)),
      PsfPlane(std::make_unique<TDataContainer>(width, height)) {}

void TDeconvolutionThread::WakeForStop() {
    if (completion_)
        completion_->Set();
}

void TDeconvolutionThread::SetReporting(TMessageTarget* target, int doneMessage, int cancelMessage,
                                        TNamedEvent* completion) {
    target_ = target;
    doneMessage_ = doneMessage;
    cancelMessage_ = cancelMessage;
    completion_ = completion;
}

void TDeconvolutionThread::Execute() {
    // The result is stored before any message is posted, so it is ready when the UI thread handles
    // the message.
    result_ = Iterate(UiProgress(sink_));
    // Without a target or a dispatcher, nothing is posted and there is no wait.
    if (!target_ || !Dispatcher())
        return;
    // A cancelled run returns at once, so a join on the UI thread does not wait on the event.
    if (Terminated()) {
        Dispatcher()->Post(*target_, cancelMessage_, ThreadId());
        return;
    }
    Dispatcher()->Post(*target_, doneMessage_, ThreadId());
    if (completion_)
        completion_->Wait();
}

TToolResult TLucyRichardsonThread::Iterate(const TProgress& progress) {
    return LucyRichardsonIterate(*DataPlane, *PsfPlane, Iterations, Aggressive, progress);
}

TToolResult TVanCittertThread::Iterate(const TProgress& progress) {
    return VanCittertIterate(*DataPlane, *PsfPlane, Iterations, progress);
}

TToolResult TMaxEntThread::Iterate(const TProgress& progress) {
    return MaxEntIterate(*DataPlane, *PsfPlane, Iterations, progress);
}
