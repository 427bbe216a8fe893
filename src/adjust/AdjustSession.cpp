/*
 * Runs one dialog's session over a document. Open creates both events and the preview thread on a
 * copy of the image. StartWorker hands an apply to a worker thread. HandleMessage takes the
 * threads' posted messages on the UI thread, writes the result back and calls Finished. Close
 * releases the threads and refreshes the display as the policy says. The session counts as open
 * exactly while image_ is set, and messages are matched by thread id, so those from a released or
 * replaced thread are dropped.
 */
#include "adjust/AdjustSession.h"

#include "core/fimage.h"

TAdjustSession::TAdjustSession(const TAdjustProtocol& protocol, TUiDispatcher& dispatcher,
                               TToolHost& host)
    : protocol_(protocol), dispatcher_(dispatcher), host_(host) {}

TAdjustSession::~TAdjustSession() {
    ReleaseThreads();
}

// Each thread's WakeForStop sets one of the events, so the threads have to go before the events
// are freed.
void TAdjustSession::ReleaseThreads() {
    preview_.reset(); // each pointer stops and joins its thread
    worker_.reset();
}

bool TAdjustSession::Open(TFImage& image) {
    // Reopening first closes as a cancel, so no thread of the earlier opening survives.
    if (IsOpen())
        Close(false);
    doneEvent_ = std::make_unique<TNamedEvent>(protocol_.DoneEvent);
    previewEvent_ = std::make_unique<TNamedEvent>(protocol_.PreviewEvent);
    // Both events start reset, so neither thread gets past its wait before the form asks it to.
    doneEvent_->Reset();
    previewEvent_->Reset();
    busy_ = false;
    info_ = TAdjustImageInfo::Of(image);
    previewOn_ = true;
    // If creating the thread or filling its copy throws, everything made here is undone and image_
    // stays null, so IsOpen remains false.
    try {
        preview_ = CreatePreviewThread(info_);
        preview_->Fill(image);
    } catch (...) {
        preview_.reset();
        doneEvent_.reset();
        previewEvent_.reset();
        return false;
    }
    // image_ is set only after the copy succeeded.
    image_ = &image;
    preview_->RepaintCallback = [this] { host_.RepaintView(); };
    preview_->PrepareCallback = [this](bool busy) {
        if (PrepareBusy)
            PrepareBusy(busy);
    };
    preview_->Connect(*this, protocol_.PreviewPassDone, protocol_.PreviewEnded, *previewEvent_,
                      image.DisplayBitmap, protocol_.Policy);
    preview_->Resume();
    return true;
}

void TAdjustSession::StartPreviewPass() {
    if (!preview_ || !previewEvent_)
        return;
    previewOn_ = true;
    preview_->RequestRestart();
    // Pulse sets and at once resets the event; Hold leaves it set until HandleMessage resets it
    // when a pass ends.
    if (protocol_.Policy.Trigger == TPreviewTrigger::Pulse)
        previewEvent_->Pulse();
    else
        previewEvent_->Set();
}

void TAdjustSession::PreviewOff() {
    previewOn_ = false;
    // A running pass would paint over a restore made now, so its pass-end message restores
    // instead.
    if (protocol_.Policy.PassEnd == TPassEnd::RestoreWhenUnchecked && preview_ &&
        !preview_->InPass())
        ShowImage();
}

void TAdjustSession::ShowImage() {
    image_->RefreshDisplay();
    host_.ResizeView();
    host_.RepaintView();
}

TToolResult TAdjustSession::StartWorker(TThreadPtr<TAdjustWorkerThreadBase> worker) {
    // A second OK while the first apply runs is refused.
    if (!IsOpen() || busy_)
        return TToolResult::Failed(TFailure::Internal, "an apply is running already");
    worker->Connect(*this, protocol_.WorkComputed, protocol_.WorkFinished, *doneEvent_);
    worker->ReportTo(&host_.ProgressPanel());
    worker->Fill(*image_);
    worker->Resume(); // may throw when no thread can be had; nothing has changed then
    // The worker is kept, the undo snapshot taken and busy_ set only after Resume succeeded. A
    // throw leaves the session as it was for Apply to catch.
    worker_ = std::move(worker);
    // The snapshot comes before the image changes, which happens later on WorkComputed.
    host_.UndoSave();
    busy_ = true;
    return TToolResult::Done();
}

void TAdjustSession::HandleMessage(int message, std::uint64_t threadId) {
    if (message == protocol_.PreviewPassDone) {
        // A pass of an ended preview (after closing) finds no event here and is dropped.
        if (!previewEvent_ || !preview_ || preview_->ThreadId() != threadId)
            return;
        if (protocol_.Policy.PassEnd == TPassEnd::RestoreWhenUnchecked) {
            if (!previewOn_ && !preview_->RestartRequested())
                ShowImage();
        } else if (!preview_->RestartRequested()) {
            // A change that came after the pass ended keeps the event set, so it is rendered too.
            previewEvent_->Reset();
        }
    } else if (message == protocol_.WorkComputed) {
        // busy_ makes a repeated WorkComputed write back at most once.
        if (!worker_ || worker_->ThreadId() != threadId || !busy_)
            return;
        busy_ = false;
        // A failed routine leaves the image as it was.
        if (worker_->Result().Ok())
            worker_->WriteBack(*image_);
        // The write-back is complete before this releases the worker to post WorkFinished.
        doneEvent_->Set();
    } else if (message == protocol_.WorkFinished) {
        if (!worker_ || worker_->ThreadId() != threadId)
            return;
        worker_->WaitFor();
        const TToolResult result = worker_->Result();
        // The worker is dropped before Finished runs, so the callback can start another apply or
        // close the dialog.
        worker_.reset();
        if (!result.Ok())
            host_.ProgressPanel().Done();
        if (Finished)
            Finished(result);
    }
    // PreviewEnded is posted and ignored.
}

void TAdjustSession::Close(bool accepted) {
    if (!IsOpen())
        return;
    ReleaseThreads();
    busy_ = false;
    TFImage& image = *image_;
    const bool modeAlways = protocol_.Policy.Close == TCloseRefresh::DisplayModeAlways;
    // For example, OK under DataRangeWhenAccepted recomputes the range and resets the mode; Cancel
    // only redraws the image.
    if (accepted && !modeAlways) {
        image.ComputeDataRange();
        host_.ResetDisplayMode();
    }
    ShowImage();
    if (modeAlways)
        host_.RefreshDisplayMode();
    doneEvent_.reset();
    previewEvent_.reset();
    image_ = nullptr;
    host_.ProgressPanel().Done();
}
