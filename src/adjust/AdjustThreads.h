#pragma once
// The preview thread and the worker thread of the adjustment tools. Each owns a private copy of
// the image (filled on the UI thread before it runs) and leaves what it reads and how it maps to
// the tool:
//
// - the preview thread waits for the preview event, renders a pass into the display bitmap (rows
//   in blocks of the policy's repaint interval, each block split over the cores, the restart flag
//   polled per row), posts PreviewPassDone and repaints synchronously. A pass starts with
//   BeginPass, where the tool takes its parameters and does any cached work they need (Prepare);
// - the worker runs the tool's routine over its copy with progress on the user-interface thread,
//   posts WorkComputed, waits for the done event (the dialog writes the copy back meanwhile) and
//   posts WorkFinished. Its Result says whether the routine ran to the end; a failed one must not
//   be written back.
//
// Two families build on these bases: the per-pixel tools (a TAdjustPass over TAdjustPlanes,
// below) and the neighbourhood tools (their own planes and a Prepare step, NeighbourhoodTool.h).
// Message numbers, events and the policy come from the dialog (AdjustSession.h).

#include "adjust/AdjustPass.h"
#include "adjust/ImagePlanes.h"
#include "core/ToolResult.h"
#include "core/platform/EngineThread.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

class TDisplayBitmap;
class TMessageTarget;
class TNamedEvent;
class TUiDispatcher;

// How UpdatePreview wakes the preview thread: the event stays set until the end of a pass with
// no restart pending (Hold), or is set and at once reset (Pulse).
enum class TPreviewTrigger { Hold, Pulse };
// What the dialog does when a pass ends: reset the preview event unless a change is pending, or
// show the unprocessed image again when Preview is unchecked.
enum class TPassEnd { ResetEvent, RestoreWhenUnchecked };
// How closing recomputes the display: after an accepted apply the data range and the display
// mode "Min and Max"; or in every case the display-mode window only, range mode kept.
enum class TCloseRefresh { DataRangeWhenAccepted, DisplayModeAlways };

// Where the tools differ in the shared protocol.
struct TAdjustPolicy {
    int RepaintRows = 500;        // the view is repainted at every multiple of it
    bool RepaintOnRestart = true; // and when a pass starts over
    int PreviewRowsLeftOut = 0;   // bottom rows the preview leaves as they were
    TPreviewTrigger Trigger = TPreviewTrigger::Hold;
    TPassEnd PassEnd = TPassEnd::ResetEvent;
    TCloseRefresh Close = TCloseRefresh::DataRangeWhenAccepted;
};

// Maps every row of the planes with the pass; after each block of rows calls afterRows(rows
// done), which returns false to stop. Rows run on both cores when the pass allows it. Returns the
// number of rows mapped.
int ApplyPassToPlanes(const TAdjustPass& pass, TAdjustPlanes& planes,
                      const std::function<bool(int)>& afterRows = {});

class TAdjustPreviewThreadBase : public TEngineThread {
public:
    // Created suspended.
    TAdjustPreviewThreadBase(TThreadKey key, const TAdjustImageInfo& info,
                             TUiDispatcher& dispatcher);

    // The thread's copy of the image, on the UI thread before Resume (std::bad_alloc when there
    // is no memory for it).
    virtual void Fill(const TFImage& image) = 0;
    // Where the thread draws and reports, and how often it repaints; set before Resume.
    void Connect(TMessageTarget& dialog, int passDoneMessage, int endedMessage,
                 TNamedEvent& previewEvent, TDisplayBitmap& display, const TAdjustPolicy& policy);
    // Run on the UI thread (and waited for) at the policy's rows and after each pass.
    std::function<void()> RepaintCallback;
    // Run on the UI thread (and waited for) when cached work starts (true) and ends (false).
    std::function<void(bool)> PrepareCallback;

    const TAdjustImageInfo& Info() const { return info_; }
    int Width() const { return info_.Width; }
    int Height() const { return info_.Height; }
    bool Grey() const { return info_.Grey; }

    void RequestRestart() { restart_.store(true); }
    bool RestartRequested() const { return restart_.load(); }
    // Between the start of a pass and its PreviewPassDone.
    bool InPass() const { return inPass_.load(); }
    // Passes run to their end (restarts included), for tests and diagnostics.
    int PassesCompleted() const { return passes_.load(); }

protected:
    // Takes the parameters as they are now for a pass (at its start and at each restart) and
    // does the work they need before rows can be drawn; false: nothing to draw.
    virtual bool BeginPass() = 0;
    // Display bytes of row y; scratch holds ScratchFloats() floats of this slice of rows.
    virtual void PreviewRow(int y, float* scratch, std::uint8_t* display) const = 0;
    virtual bool RowsIndependent() const { return true; }
    virtual std::size_t ScratchFloats() const { return 0; }
    // The cached work of BeginPass runs inside this: the busy callbacks around it.
    template <class Fn> auto Preparing(Fn fn) {
        struct TBusy {
            TAdjustPreviewThreadBase& Thread;
            ~TBusy() { Thread.Busy(false); }
        } busy{*this};
        Busy(true);
        return fn();
    }
    void Execute() override;
    void WakeForStop() override; // the preview event

private:
    void RunPass();
    bool RenderBlock(int first, int end);
    void Repaint();
    void Busy(bool busy);

    TAdjustImageInfo info_;
    TAdjustPolicy policy_;
    TMessageTarget* dialog_ = nullptr;
    int passDoneMessage_ = 0;
    int endedMessage_ = 0;
    TNamedEvent* previewEvent_ = nullptr;
    TDisplayBitmap* display_ = nullptr;
    std::atomic<bool> restart_{false};
    std::atomic<bool> inPass_{false};
    std::atomic<int> passes_{0};
};

class TAdjustWorkerThreadBase : public TEngineThread {
public:
    TAdjustWorkerThreadBase(TThreadKey key, const TAdjustImageInfo& info,
                            TUiDispatcher& dispatcher);

    // The worker's copy of the image, on the UI thread before Resume (std::bad_alloc).
    virtual void Fill(const TFImage& image) = 0;
    // The result into the image, on the UI thread after WorkComputed when Result is done.
    virtual void WriteBack(TFImage& image) = 0;

    void Connect(TMessageTarget& dialog, int computedMessage, int finishedMessage,
                 TNamedEvent& doneEvent);
    // Where the routine's progress goes (on the UI thread, waited for). Set before Resume.
    void ReportTo(TProgressSink* sink) { sink_ = sink; }

    const TAdjustImageInfo& Info() const { return info_; }
    // Done, or why the routine stopped early (then the copy must not be written back). Read
    // after WorkComputed.
    const TToolResult& Result() const { return result_; }

protected:
    // The tool's routine over its copy, on the worker.
    virtual TToolResult Run(const TProgress& progress) = 0;
    void Execute() override;
    void WakeForStop() override; // the done event

private:
    TAdjustImageInfo info_;
    TMessageTarget* dialog_ = nullptr;
    int computedMessage_ = 0;
    int finishedMessage_ = 0;
    TNamedEvent* doneEvent_ = nullptr;
    TProgressSink* sink_ = nullptr;
    TToolResult result_;
};

// A preview thread with a tool's parameters: written by the dialog at any time, taken by the
// thread when a pass starts or restarts.
template <class TParams> class TAdjustParamsPreview : public TAdjustPreviewThreadBase {
public:
    using TAdjustPreviewThreadBase::TAdjustPreviewThreadBase;
    void SetParameters(const TParams& params) {
        std::lock_guard lock(mutex_);
        params_ = params;
    }
    TParams Parameters() const {
        std::lock_guard lock(mutex_);
        return params_;
    }

private:
    mutable std::mutex mutex_;
    TParams params_{};
};

// ---- the per-pixel tools: a TAdjustPass over a grey or colour plane ----

template <class TTool>
class TAdjustPreviewThread : public TAdjustParamsPreview<typename TTool::TParams> {
public:
    // Allocates the plane (std::bad_alloc when there is no memory).
    TAdjustPreviewThread(TThreadKey key, const TAdjustImageInfo& info, TUiDispatcher& dispatcher)
        : TAdjustParamsPreview<typename TTool::TParams>(key, info, dispatcher),
          planes_(info.Width, info.Grey, info.Height) {}

    void Fill(const TFImage& image) override { CopyImageToPlanes(image, planes_); }
    TAdjustPlanes& Planes() { return planes_; }

protected:
    bool BeginPass() override {
        pass_ = TTool::BuildPass(this->Parameters(), this->Info());
        return pass_ != nullptr;
    }
    void PreviewRow(int y, float*, std::uint8_t* display) const override {
        pass_->PreviewRow(planes_, y, display);
    }
    bool RowsIndependent() const override { return pass_->RowsIndependent(); }

private:
    TAdjustPlanes planes_;
    std::unique_ptr<TAdjustPass> pass_;
};

// The worker of the per-pixel tools: the pass over its plane, progress in steps of ten percent,
// the clamped plane written back (nothing when the mapping is undefined or neutral).
class TAdjustPlaneWorker : public TAdjustWorkerThreadBase {
public:
    // Allocates the plane (std::bad_alloc when there is no memory).
    TAdjustPlaneWorker(TThreadKey key, const TAdjustImageInfo& info, TUiDispatcher& dispatcher);

    void Fill(const TFImage& image) override { CopyImageToPlanes(image, planes_); }
    void WriteBack(TFImage& image) override;
    TAdjustPlanes& Planes() { return planes_; }
    // The mapping was undefined: the plane still holds the image and is not written back.
    bool Skipped() const { return skipped_.load(); }
    int Progress() const { return progress_.load(); }

protected:
    virtual std::unique_ptr<TAdjustPass> BuildPass() = 0;
    // Percentage after rowsDone rows; the tools differ in which row count they report.
    virtual int ProgressAfter(int rowsDone) const;
    TToolResult Run(const TProgress& progress) override;

private:
    TAdjustPlanes planes_;
    std::atomic<bool> skipped_{false};
    std::atomic<int> progress_{0};
};

// A tool's worker: parameters are written once, before Resume.
template <class TTool> class TAdjustWorkerThread : public TAdjustPlaneWorker {
public:
    using TParams = typename TTool::TParams;
    using TAdjustPlaneWorker::TAdjustPlaneWorker;
    TParams Params{};

protected:
    std::unique_ptr<TAdjustPass> BuildPass() override { return TTool::BuildPass(Params, Info()); }
};

// Progress counted by the index of the row just completed (0 after the first row).
int RowIndexProgress(int rowsDone, int height);

// A worker of the tools that report progress by that index.
template <class TTool> class TAdjustRowIndexWorkerThread : public TAdjustWorkerThread<TTool> {
public:
    using TAdjustWorkerThread<TTool>::TAdjustWorkerThread;

protected:
    int ProgressAfter(int rowsDone) const override {
        return RowIndexProgress(rowsDone, this->Info().Height);
    }
};

// The whole apply of a tool on the calling thread, as the dialog's OK does it: planes, pass,
// clamped write-back (skipped when the mapping is undefined), data range. The batch commands use
// it. Fails with UnsupportedKind for images the tools do not process and OutOfMemory when the
// planes cannot be had; the image is then unchanged.
TToolResult ApplyAdjustment(
    TFImage& image,
    const std::function<std::unique_ptr<TAdjustPass>(const TAdjustImageInfo&)>& buildPass);
template <class TTool>
TToolResult ApplyAdjustment(TFImage& image, const typename TTool::TParams& params) {
    return ApplyAdjustment(
        image, [&](const TAdjustImageInfo& info) { return TTool::BuildPass(params, info); });
}
