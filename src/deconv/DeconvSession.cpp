/*
 * Runs one deconvolution dialog's preview and final runs for a single image on a worker thread,
 * telling the view about buttons, status and pictures and the host about undo and repainting. Show
 * resets the state and the region; Start prepares the planes, creates the method's worker, moves
 * the data and PSF planes into it and resumes it. The worker posts a done or cancel message that
 * HandleMessage sends to PreviewDone, FinalDone or the cancel path, each of which ends with
 * EndThread. After posting done, the worker waits on the shared completion event, which the
 * session sets only once it has taken the data plane back.
 */
#include "deconv/DeconvSession.h"

#include "core/DataContainer.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/fimage.h"
#include "deconv/DeconvolutionThread.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Only Lucy-Richardson takes the Aggressive flag. MaxEnt, and any value the switch does not name,
// gets the MaxEnt worker. The worker's constructor allocates two planes, so this can throw
// std::bad_alloc, which Start catches.
TThreadPtr<TDeconvolutionThread> CreateThread(TDeconvMethod method, int width, int height,
                                              TUiDispatcher& dispatcher,
                                              const TDeconvParams& params) {
    switch (method) {
    case TDeconvMethod::LucyRichardson: {
        auto thread = MakeThread<TLucyRichardsonThread>(width, height, &dispatcher);
        thread->Aggressive = params.Aggressive;
        return thread;
    }
    case TDeconvMethod::VanCittert:
        return MakeThread<TVanCittertThread>(width, height, &dispatcher);
    case TDeconvMethod::MaxEnt:
        break;
    }
    return MakeThread<TMaxEntThread>(width, height, &dispatcher);
}

// One axis of a dragged region: start moved by delta, kept inside the image.
int MoveAxis(int start, int delta, int side) {
    // The upper bound is never below 0, so on a side shorter than 256 the start stays at 0.
    // Example: side 1000, start 700 and delta 100 give 800, which is clamped to 744.
    return std::clamp(start + delta, 0, std::max(0, side - TDeconvSession::kPreviewSide));
}

} // namespace

TDeconvSession::TDeconvSession(TDeconvMethod method, TUiDispatcher& dispatcher, TToolHost& host,
                               TDeconvView& view)
    : method_(method), dispatcher_(dispatcher), host_(host), view_(view) {}

TDeconvSession::~TDeconvSession() {
    thread_.reset(); // releases and joins a worker still waiting
}

void TDeconvSession::Show(TFImage& image) {
    image_ = &image;
    previewRunning_ = finalRunning_ = false;
    SetButtons(true, true, true);
    SetStatus("Idle", 0);
    region_.Left = region_.Top = 0;
    // On a small image the region is the whole side. For example, a width of 100 gives Right 99.
    region_.Right = std::min(image.Width, kPreviewSide) - 1;
    region_.Bottom = std::min(image.Height, kPreviewSide) - 1;
    lastX_ = lastY_ = 0;
    if (!completion_)
        completion_ = std::make_unique<TNamedEvent>("ZVAllDone");
    completion_->Reset();
    // This is noted at showing time and read by FinalDone to decide whether the host recomputes
    // its display mode.
    greyRun_ = image.IsHighPrecisionGrey;
    view_.RegionChanged();
}

void TDeconvSession::PointerDown(int x, int y) {
    lastX_ = x;
    lastY_ = y;
}

bool TDeconvSession::DragTo(int x, int y) {
    // The drag is refused only when both sides are under 255 pixels. The offset is last minus
    // current, so the region moves against the pointer and the content follows it.
    if (!image_ || (image_->Width < kPreviewSide - 1 && image_->Height < kPreviewSide - 1))
        return false;
    region_.Left = MoveAxis(region_.Left, lastX_ - x, image_->Width);
    region_.Top = MoveAxis(region_.Top, lastY_ - y, image_->Height);
    region_.Right = region_.Left + std::min(image_->Width, kPreviewSide) - 1;
    region_.Bottom = region_.Top + std::min(image_->Height, kPreviewSide) - 1;
    lastX_ = x;
    lastY_ = y;
    view_.RegionChanged();
    return true;
}

// The fill is painted first, so any part of the 256 x 256 picture outside the display bitmap keeps
// it.
TDisplayBitmap TDeconvSession::RegionPicture(const std::uint8_t fillBgr[3]) const {
    TDisplayBitmap picture;
    picture.SetSize(kPreviewSide, kPreviewSide);
    for (int y = 0; y < kPreviewSide; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < kPreviewSide; ++x)
            std::memcpy(row + Offset3(x), fillBgr, 3);
    }
    if (!image_)
        return picture;
    const TDisplayBitmap& display = image_->DisplayBitmap;
    // The width is clipped to what the display bitmap holds right of Left. If that is negative,
    // std::max below makes the copy zero bytes.
    const int w =
        std::min({region_.Right - region_.Left + 1, display.Width() - region_.Left, kPreviewSide});
    const int h =
        std::min({region_.Bottom - region_.Top + 1, display.Height() - region_.Top, kPreviewSide});
    for (int y = 0; y < h; ++y)
        std::memcpy(picture.Row(y), display.Row(region_.Top + y) + 3 * region_.Left,
                    3 * static_cast<std::size_t>(std::max(w, 0)));
    return picture;
}

bool TDeconvSession::StartPreview(const TDeconvParams& params) {
    return Start(params, true);
}

bool TDeconvSession::StartFinal(const TDeconvParams& params) {
    return Start(params, false);
}

bool TDeconvSession::Start(const TDeconvParams& requested, bool preview) {
    // A run is refused with no image, after Close has freed the event, or while either run is in
    // progress.
    if (!image_ || !completion_ || previewRunning_ || finalRunning_)
        return false;
    const TDeconvParams params = ClampParams(method_, requested);
    // A preview also disables Cancel and cannot be stopped. A final run keeps Cancel enabled so it
    // can be terminated.
    if (preview)
        SetButtons(false, false, false);
    else
        SetButtons(false, false, true);
    (preview ? previewRunning_ : finalRunning_) = true;
    // The event is reset so that the worker's wait after its done message blocks until this
    // session sets it.
    completion_->Reset();
    counter_ = 0;
    SetStatus("Starting...", progress_);
    TRunPlanes planes;
    TToolResult prepared =
        preview ? PreparePreviewRun(*image_, region_.Left, region_.Top, method_, params, planes)
                : PrepareFinalRun(*image_, method_, params, planes);
    TThreadPtr<TDeconvolutionThread> thread;
    if (prepared.Ok()) {
        try {
            thread = CreateThread(method_, planes.Layout.PlaneWidth, planes.Layout.PlaneHeight,
                                  dispatcher_, params);
        } catch (const std::bad_alloc&) {
            prepared = TToolResult::Failed(TFailure::OutOfMemory,
                                           "There is not enough memory to deconvolve this image.");
        }
    }
    // This covers both a failed preparation and a failed thread allocation. The failure is
    // reported and recorded, and the session is idle again.
    if (!thread) {
        lastResult_ = prepared;
        ReportResult(prepared, MethodInfo(method_).Caption);
        previewRunning_ = finalRunning_ = false;
        SetButtons(true, true, true);
        SetStatus("Idle", 0);
        return false;
    }
    // Only the data and PSF planes go to the worker. The layout and colour planes stay in run_ for
    // the write-back or the preview picture.
    thread->DataPlane = std::move(planes.Data);
    thread->PsfPlane = std::move(planes.Psf);
    thread->Iterations = params.Iterations;
    thread->ReportTo(this);
    const TDeconvMethodInfo& info = MethodInfo(method_);
    thread->SetReporting(this, info.DoneMessage, info.CancelMessage, completion_.get());
    run_ = std::move(planes);
    total_ = params.Iterations;
    // thread_ must hold the worker before it runs, because HandleMessage matches messages against
    // its thread id.
    thread_ = std::move(thread);
    thread_->Resume();
    return true;
}

// This is called once per iteration. Example: with 10 iterations, reports 1 to 9 show "Iteration:
// n" at n × 10 percent, and the tenth shows Idle. When total_ is 0 the first report shows Idle, so
// there is no division by zero.
void TDeconvSession::Progress(double, const std::string&) {
    ++counter_;
    if (counter_ >= total_)
        SetStatus("Idle", 0);
    else
        SetStatus("Iteration: " + std::to_string(counter_),
                  static_cast<int>(RoundEven(100.0 * counter_ / total_)));
}

void TDeconvSession::HandleMessage(int message, std::uint64_t threadId) {
    // Only this dialog's own worker counts.
    if (!thread_ || threadId != thread_->ThreadId())
        return;
    const TDeconvMethodInfo& info = MethodInfo(method_);
    // previewRunning_ tells which run has finished, since both runs post the same done message.
    if (message == info.DoneMessage) {
        if (previewRunning_)
            PreviewDone();
        else
            FinalDone();
    } else if (message == info.CancelMessage) {
        lastResult_ = TToolResult::Cancelled();
        // The flags are cleared before CloseDialog because the form's done refuses to close while
        // either flag is set.
        previewRunning_ = finalRunning_ = false;
        EndThread();
        SetButtons(true, true, true);
        SetStatus("Idle", 0);
        view_.CloseDialog(false);
    }
}

void TDeconvSession::PreviewDone() {
    previewRunning_ = false;
    run_.Data = std::move(thread_->DataPlane); // the worker waits for the event meanwhile
    TDisplayBitmap bitmap;
    RenderPreviewResult(*image_, run_, bitmap);
    lastResult_ = thread_->Result();
    view_.PreviewResult(bitmap);
    SetButtons(true, true, true);
    // Setting the event lets the worker return from its wait, now that its data plane has been
    // taken.
    completion_->Set();
    EndThread();
}

void TDeconvSession::FinalDone() {
    // A fault inside the iterations still writes what the plane holds, as the dialog always
    // has; the result keeps the reason for whoever asks.
    lastResult_ = thread_->Result();
    // The undo copy is saved before WriteFinalResult changes the pixels.
    host_.UndoSave();
    run_.Data = std::move(thread_->DataPlane);
    WriteFinalResult(*image_, run_);
    image_->RefreshDisplay();
    host_.EnableActions();
    host_.ResizeView();
    host_.RepaintView();
    SetButtons(true, true, true);
    // The flag is cleared before CloseDialog, which the form would otherwise refuse.
    finalRunning_ = false;
    completion_->Set();
    EndThread();
    if (greyRun_ && MethodInfo(method_).RecomputeDisplayMode)
        host_.RefreshDisplayMode();
    view_.CloseDialog(true);
}

void TDeconvSession::EndThread() {
    thread_.reset();
    // This drops the colour planes and the layout of the run that has ended.
    run_ = TRunPlanes();
}

void TDeconvSession::Cancel() {
    if (previewRunning_ || finalRunning_) {
        // Only Cancel is disabled. The worker stops at its own pace, and the cancel message then
        // makes the session idle and closes the dialog.
        SetButtons(previewEnabled_, okEnabled_, false);
        if (thread_)
            thread_->Terminate();
        SetStatus("Stopping - please wait...", progress_);
        return;
    }
    view_.CloseDialog(false);
}

void TDeconvSession::Close() {
    if (!CanClose())
        return;
    // The thread goes before the event, because the worker holds a raw pointer to it.
    thread_.reset();
    completion_.reset();
    image_ = nullptr;
}

void TDeconvSession::SetButtons(bool preview, bool ok, bool cancel) {
    previewEnabled_ = preview;
    okEnabled_ = ok;
    cancelEnabled_ = cancel;
    view_.StateChanged();
}

void TDeconvSession::SetStatus(const std::string& text, int progress) {
    status_ = text;
    progress_ = progress;
    view_.StateChanged();
}
