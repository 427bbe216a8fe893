/*
 * Drives one Align and Stack run from the user-interface thread. The session loads a reference and
 * keeps the clicked object. It then starts a TStackThread, which runs AlignAndStack and calls back
 * with progress and throttled frame pictures. When the posted kRunEnded message arrives, the
 * session collects the image and report. The thread holds a reference to the session, which owns
 * it through thread_. Running() only tests thread_, so it is true from Start until HandleMessage
 * resets it.
 */
#include "compose/StackSession.h"

#include "core/fimage.h"
#include "core/platform/EngineThread.h"

#include <cstring>

// Runs AlignAndStack off the user-interface thread; progress and pictures go to the session
// through synchronous calls, the end through a posted message. Terminate cancels the run.
class TStackThread : public TEngineThread, private TStackObserver {
public:
    TStackThread(TThreadKey key, TStackSession& session, TUiDispatcher* dispatcher,
                 TStackParams params)
        : TEngineThread(key, dispatcher), session_(session), params_(std::move(params)) {}

    // Stays an internal failure unless Execute assigns AlignAndStack's result.
    TToolResult Result = TToolResult::Failed(TFailure::Internal);
    std::unique_ptr<TFImage> Image;
    TStackReport Report;

protected:
    void Execute() override {
        Image = std::make_unique<TFImage>();
        Result = AlignAndStack(session_.Reference(), params_, *Image, Report, UiProgress(&session_),
                               this);
        // The thread id lets HandleMessage ignore an end message from any thread other than the
        // current one.
        Dispatcher()->Post(session_, TStackSession::kRunEnded, ThreadId());
    }

private:
    // The picture is built here, off the user-interface thread, a few times a second at most.
    void FrameAligned(int, const TGreyRows& rows, int width, int height, int x, int y) override {
        const auto now = std::chrono::steady_clock::now();
        // At most one picture per 150 ms; frames aligned in between are not shown.
        if (now - lastPicture_ < std::chrono::milliseconds(150))
            return;
        lastPicture_ = now;
        TFImage frame;
        // A frame that cannot be copied is simply not shown.
        if (CopyGreyRows(rows, width, height, frame) < 0)
            return;
        // frame is captured by reference, which works because Synchronize is the synchronous call:
        // the worker waits while the session takes the bitmap on the user-interface thread.
        Synchronize([&] { session_.ShowFrame(std::move(frame.DisplayBitmap), x, y); });
    }

    TStackSession& session_;
    TStackParams params_;
    std::chrono::steady_clock::time_point lastPicture_{};
};

TStackSession::TStackSession(TUiDispatcher* dispatcher, TStackView& view)
    : dispatcher_(dispatcher), view_(view), reference_(std::make_unique<TFImage>()) {}

TStackSession::~TStackSession() {
    // Releases the worker, which refers to this session, before any member of the session is
    // destroyed.
    thread_.reset();
}

bool TStackSession::SetReference(const std::string& path) {
    if (Running())
        return false;
    // The image loads into a fresh object, so a failed load leaves the old reference, path and
    // flag as they were.
    auto image = std::make_unique<TFImage>();
    if (image->LoadFromFile(path) < 0 || image->Empty())
        return false;
    // The display bitmap is prepared before the image becomes the reference, because Picture()
    // returns it directly.
    image->ComputeDataRange();
    image->RefreshDisplay();
    reference_ = std::move(image);
    referencePath_ = path;
    referenceSet_ = true;
    ShowReference();
    return true;
}

void TStackSession::Click(int x, int y) {
    // Clicks are only recorded; Start copies them into the run's parameters.
    if (Running())
        return;
    clickX_ = x;
    clickY_ = y;
    ShowReference();
}

void TStackSession::ClearClick() {
    // (0, 0) means no object, so MarksShown turns false.
    clickX_ = clickY_ = 0;
    ShowReference();
}

const TDisplayBitmap& TStackSession::Picture() const {
    return showingFrame_ ? framePicture_ : reference_->DisplayBitmap;
}

void TStackSession::ShowReference() {
    showingFrame_ = false;
    // The marks follow the stored click, replacing any frame position shown during a run.
    markX_ = clickX_;
    markY_ = clickY_;
    view_.PictureChanged();
}

bool TStackSession::Start(TStackParams params) {
    if (Running() || !referenceSet_ || !dispatcher_)
        return false;
    // The reference becomes the first frame of the run.
    params.Files.insert(params.Files.begin(), referencePath_);
    params.ClickX = clickX_;
    params.ClickY = clickY_;
    // The previous result and report are cleared, so a failed run leaves no stale image for
    // TakeResult.
    result_.reset();
    report_ = {};
    // thread_ is set before StatusChanged, so the view already sees Running() as true; Resume then
    // starts Execute.
    thread_ = MakeThread<TStackThread>(*this, dispatcher_, std::move(params));
    view_.StatusChanged();
    thread_->Resume();
    return true;
}

void TStackSession::Cancel() {
    // Only asks the worker to stop; the session still expects kRunEnded to clear thread_.
    if (thread_)
        thread_->Terminate();
}

void TStackSession::WaitForRun() {
    if (thread_) {
        thread_->Terminate();
        thread_->WaitFor();
    }
}

void TStackSession::Progress(double fraction, const std::string& text) {
    // Empty text shows the fraction as a percentage instead.
    status_ = text.empty() ? PercentText(PercentOf(fraction)) : text;
    progress_ = fraction;
    view_.StatusChanged();
}

void TStackSession::Done() {
    status_ = "Idle.";
    progress_ = 0;
    view_.StatusChanged();
}

void TStackSession::ShowFrame(TDisplayBitmap picture, int x, int y) {
    framePicture_ = std::move(picture);
    showingFrame_ = true;
    markX_ = x;
    markY_ = y;
    view_.PictureChanged();
}

void TStackSession::HandleMessage(int message, std::uint64_t threadId) {
    // Checking the id discards an end message from a thread that is no longer the current one.
    if (message != kRunEnded || !thread_ || thread_->ThreadId() != threadId)
        return;
    // Waiting first ensures the worker has finished writing Result, Report and Image before they
    // are read.
    thread_->WaitFor();
    const TToolResult result = thread_->Result;
    report_ = std::move(thread_->Report);
    // The image is kept only on success; otherwise result_ stays empty from Start.
    if (result.Ok())
        result_ = std::move(thread_->Image);
    // Resetting here makes Running() false before the view is told the run ended.
    thread_.reset();
    status_ = "Idle.";
    progress_ = 0;
    // An object too close to the border must be clicked again.
    if (report_.ObjectRefused)
        clickX_ = clickY_ = 0;
    ShowReference();
    view_.StatusChanged();
    view_.RunEnded(result);
}
