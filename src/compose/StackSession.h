#pragma once
// The Align and Stack dialog's side free of any toolkit: the reference and its preview, the
// clicked object, a run of AlignAndStack on a worker thread with its status, the picture of
// each frame as it is aligned, Cancel, and the result. The Qt form reads its controls into
// TStackParams and forwards the user's actions here; what it shows comes through TStackView.
//
//     SetReference(path)      "Set..."
//     Click(x, y)             a click on the preview
//     Start(params)           OK
//     Cancel()                Cancel while a run is in progress

#include "compose/AlignAndStack.h"
#include "core/DisplayBitmap.h"
#include "core/fimage.h"
#include "core/platform/EngineThread.h"
#include "core/platform/UiDispatcher.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class TStackThread;

class TStackView {
public:
    virtual ~TStackView() = default;
    // Status text, progress or the running state changed.
    virtual void StatusChanged() {}
    // The preview shows another picture or other marks.
    virtual void PictureChanged() {}
    // A run ended (on the user-interface thread); done: TakeResult holds the new image.
    virtual void RunEnded(const TToolResult& /*result*/) {}
};

class TStackSession : public TMessageTarget, private TProgressSink {
public:
    static constexpr int kRunEnded = 1024 + 80; // posted by the worker when it is done

    // Without a dispatcher nothing can run: Start refuses.
    TStackSession(TUiDispatcher* dispatcher, TStackView& view);
    ~TStackSession() override;

    // Loads the reference (with the loader's message when it cannot be read). False leaves
    // everything as it was.
    bool SetReference(const std::string& path);
    bool ReferenceSet() const { return referenceSet_; }
    const TFImage& Reference() const { return *reference_; }
    const std::string& ReferencePath() const { return referencePath_; }

    // The clicked object in image pixels; (0, 0) is none.
    void Click(int x, int y);
    void ClearClick();
    int ClickX() const { return clickX_; }
    int ClickY() const { return clickY_; }

    // The preview: the reference, or the frame last aligned during a run, and where the marks
    // go (both coordinates non-zero: a circle and the sample's square).
    const TDisplayBitmap& Picture() const;
    int MarkX() const { return markX_; }
    int MarkY() const { return markY_; }
    bool MarksShown() const { return markX_ != 0 && markY_ != 0; }

    // params.Files holds the frames; the reference's path is put first here. False when a run
    // is in progress, there is no reference or no dispatcher.
    bool Start(TStackParams params);
    void Cancel();
    bool Running() const { return thread_ != nullptr; }
    // Waits for a run to end (after Cancel) without handling its end; for closing.
    void WaitForRun();

    const std::string& Status() const { return status_; }
    double Progress() const { return progress_; }
    const TStackReport& Report() const { return report_; }
    std::unique_ptr<TFImage> TakeResult() { return std::move(result_); }

    void HandleMessage(int message, std::uint64_t threadId) override;

private:
    friend class TStackThread;
    // The run's progress and end, from the worker through the dispatcher.
    void Progress(double fraction, const std::string& text) override;
    void Done() override;
    void ShowFrame(TDisplayBitmap picture, int x, int y);
    void ShowReference();

    TUiDispatcher* dispatcher_;
    TStackView& view_;
    std::unique_ptr<TFImage> reference_;
    std::string referencePath_;
    bool referenceSet_ = false;
    int clickX_ = 0, clickY_ = 0;
    int markX_ = 0, markY_ = 0;
    TDisplayBitmap framePicture_;
    bool showingFrame_ = false;
    std::string status_ = "Idle.";
    double progress_ = 0;
    TStackReport report_;
    std::unique_ptr<TFImage> result_;
    TThreadPtr<TStackThread> thread_;
};
