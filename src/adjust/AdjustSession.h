#pragma once
// The dialog side of an adjustment tool, free of any toolkit: it owns the two events and the
// threads, and runs opening, preview updates, apply, write-back and closing. The Qt form reads
// its controls into the tool's parameters and calls these; the main window's part (repaint,
// progress panel, undo, display-mode window) comes in through TToolHost.
//
//     Open(image)              when the dialog shows; then UpdatePreview(params, previewChecked)
//     UpdatePreview(...)       on every parameter change, Reset and the Preview box
//     Apply(params)            on OK; the session then writes back when WorkComputed arrives and
//                              calls Finished(result) on WorkFinished: done closes the dialog
//                              with OK, a failure (nothing written back) keeps it open
//     CanClose()               false while an apply is running
//     Close(accepted)          when the dialog closes, after OK or Cancel

#include "adjust/AdjustThreads.h"
#include "core/ToolHost.h"
#include "core/ToolResult.h"
#include "core/platform/Event.h"
#include "core/platform/UiDispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TFImage;

// Event names and message numbers of one tool (WM_USER-based numbers, private to the dialog),
// and where it departs from the common protocol.
struct TAdjustProtocol {
    const char* DoneEvent;
    const char* PreviewEvent;
    int PreviewPassDone;
    int PreviewEnded;
    int WorkComputed;
    int WorkFinished;
    TAdjustPolicy Policy{};
};

class TAdjustSession : public TMessageTarget {
public:
    TAdjustSession(const TAdjustProtocol& protocol, TUiDispatcher& dispatcher, TToolHost& host);
    ~TAdjustSession() override;

    // Run on WorkFinished with the worker's result: done (the image holds it), or why nothing
    // was written back.
    std::function<void(const TToolResult&)> Finished;
    // Run when the preview starts (true) and ends (false) cached work such as a blur.
    std::function<void(bool)> PrepareBusy;

    // Events, preview thread and its plane; false (nothing left open) when memory ran out.
    bool Open(TFImage& image);
    bool IsOpen() const { return image_ != nullptr; }
    bool Busy() const { return busy_; }
    bool CanClose() const { return !busy_; }
    // Ends the preview, and after an accepted apply recomputes the data range; rebuilds the
    // display in every case and frees the events.
    void Close(bool accepted);

    void HandleMessage(int message, std::uint64_t threadId) override;

    const TAdjustProtocol& Protocol() const { return protocol_; }
    TAdjustPreviewThreadBase* PreviewThread() const { return preview_.get(); }
    TAdjustWorkerThreadBase* Worker() const { return worker_.get(); }
    TNamedEvent* PreviewEvent() const { return previewEvent_.get(); }

protected:
    virtual TThreadPtr<TAdjustPreviewThreadBase>
    CreatePreviewThread(const TAdjustImageInfo& info) = 0;
    // Sets the restart flag and wakes the preview thread as the policy says.
    void StartPreviewPass();
    // Preview unchecked: under a policy that restores the image, shows it again unless a pass
    // is running (its end does it then).
    void PreviewOff();
    // Apply after the parameters are in the worker: planes, undo snapshot, Busy, resume.
    TToolResult StartWorker(TThreadPtr<TAdjustWorkerThreadBase> worker);
    TUiDispatcher& Dispatcher() const { return dispatcher_; }
    const TAdjustImageInfo& Info() const { return info_; }

private:
    void ReleaseThreads();
    void ShowImage();

    TAdjustProtocol protocol_;
    TUiDispatcher& dispatcher_;
    TToolHost& host_;
    TFImage* image_ = nullptr;
    TAdjustImageInfo info_;
    bool busy_ = false;
    bool previewOn_ = true;
    // The events outlive the threads that wait on them (members go in reverse order).
    std::unique_ptr<TNamedEvent> doneEvent_;
    std::unique_ptr<TNamedEvent> previewEvent_;
    TThreadPtr<TAdjustPreviewThreadBase> preview_;
    TThreadPtr<TAdjustWorkerThreadBase> worker_;
};

// The session of one tool: TTool gives TParams and BuildPass (AdjustPass.h).
template <class TTool, class TPreview = TAdjustPreviewThread<TTool>,
          class TWorker = TAdjustWorkerThread<TTool>>
class TAdjustToolSession : public TAdjustSession {
public:
    using TParams = typename TTool::TParams;
    using TAdjustSession::TAdjustSession;

    // Nothing while Preview is unchecked; otherwise the thread renders these parameters.
    void UpdatePreview(const TParams& params, bool previewChecked) {
        auto* preview = static_cast<TPreview*>(PreviewThread());
        if (!previewChecked) {
            PreviewOff();
            return;
        }
        if (!preview)
            return;
        preview->SetParameters(params);
        StartPreviewPass();
    }
    // Done when the worker runs; a failure (no memory for its plane) leaves the dialog as it
    // was.
    TToolResult Apply(const TParams& params) {
        if (!IsOpen() || Busy())
            return TToolResult::Failed(TFailure::Internal, "an apply is running already");
        try {
            auto worker = MakeThread<TWorker>(Info(), Dispatcher());
            worker->Params = params;
            // A worker may read what the preview has computed already (shared, read-only data).
            if constexpr (requires { worker->ShareFrom(*static_cast<TPreview*>(PreviewThread())); })
                worker->ShareFrom(*static_cast<TPreview*>(PreviewThread()));
            return StartWorker(std::move(worker));
        } catch (...) {
            return TToolResult::FromException(std::current_exception());
        }
    }

protected:
    TThreadPtr<TAdjustPreviewThreadBase>
    CreatePreviewThread(const TAdjustImageInfo& info) override {
        return MakeThread<TPreview>(info, Dispatcher());
    }
};
