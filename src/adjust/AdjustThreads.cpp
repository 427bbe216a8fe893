/*
 * Implements the two thread bases, the per-pixel worker and the apply that runs on the calling
 * thread. The preview thread waits on the preview event and renders passes of row blocks into the
 * display bitmap. It checks the restart flag after every row, so a parameter change starts the
 * pass over from row 0. The worker runs the tool's routine and posts WorkComputed. It then blocks
 * on the done event while the UI thread writes back, and posts WorkFinished. ApplyPassToPlanes
 * serves both the worker and ApplyAdjustment.
 */
#include "adjust/AdjustThreads.h"

#include "core/DisplayBitmap.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "core/platform/Event.h"
#include "core/platform/UiDispatcher.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Rows [first, end), over the cores when parallel.
template <class Fn> void ForRows(bool parallel, int first, int end, Fn fn) {
    // Rows that depend on each other are done in one call, in order.
    if (!parallel) {
        fn(first, end);
        return;
    }
    // ParallelFor's ranges count from 0; for example, with first 100 a slice [0, 50) becomes rows
    // [100, 150).
    ParallelFor(
        end - first, [&](int a, int b) { fn(first + a, first + b); }, 32);
}

} // namespace

// The threads read this snapshot instead of the image.
TAdjustImageInfo TAdjustImageInfo::Of(const TFImage& image) {
    TAdjustImageInfo info;
    info.Kind = image.Kind();
    info.Width = image.Width;
    info.Height = image.Height;
    info.Grey = image.IsHighPrecisionGrey;
    info.DataMin = image.DataMin;
    info.DataMax = image.DataMax;
    info.DisplayLow = image.DisplayLow;
    info.DisplayHigh = image.DisplayHigh;
    return info;
}

int ApplyPassToPlanes(const TAdjustPass& pass, TAdjustPlanes& planes,
                      const std::function<bool(int)>& afterRows) {
    const int height = planes.Height;
    // Blocks small enough that every tenth of the progress is seen.
    const int block = std::max(16, height / 40);
    int done = 0;
    while (done < height) {
        const int end = std::min(height, done + block);
        ForRows(pass.RowsIndependent(), done, end, [&](int a, int b) {
            for (int y = a; y < b; ++y)
                pass.ApplyRow(planes, y);
        });
        done = end;
        // A stop takes effect only between blocks, so the current block always finishes.
        if (afterRows && !afterRows(done))
            break;
    }
    return done;
}

// ---- preview thread ----

TAdjustPreviewThreadBase::TAdjustPreviewThreadBase(TThreadKey key, const TAdjustImageInfo& info,
                                                   TUiDispatcher& dispatcher)
    : TEngineThread(key, &dispatcher), info_(info) {}

void TAdjustPreviewThreadBase::WakeForStop() {
    // A thread blocked in Wait wakes up and then sees Terminated.
    if (previewEvent_)
        previewEvent_->Set();
}

void TAdjustPreviewThreadBase::Connect(TMessageTarget& dialog, int passDoneMessage,
                                       int endedMessage, TNamedEvent& previewEvent,
                                       TDisplayBitmap& display, const TAdjustPolicy& policy) {
    dialog_ = &dialog;
    passDoneMessage_ = passDoneMessage;
    endedMessage_ = endedMessage;
    previewEvent_ = &previewEvent;
    display_ = &display;
    policy_ = policy;
    // The interval is at least 1 because RunPass divides by it.
    policy_.RepaintRows = std::max(1, policy_.RepaintRows);
}

void TAdjustPreviewThreadBase::Execute() {
    while (!Terminated()) {
        // A pulse that came while a pass was ending left only the restart flag behind.
        if (!restart_.load())
            previewEvent_->Wait();
        // A wake-up caused by a stop runs no pass.
        if (Terminated())
            break;
        // InPass stays true across the whole pass, which tells PreviewOff to leave the restore to
        // the pass's end.
        inPass_.store(true);
        RunPass();
        inPass_.store(false);
        Dispatcher()->Post(*dialog_, passDoneMessage_, ThreadId());
        Repaint();
    }
    Dispatcher()->Post(*dialog_, endedMessage_, ThreadId());
}

void TAdjustPreviewThreadBase::Repaint() {
    // Synchronize waits until the UI thread has run the callback.
    if (RepaintCallback)
        Synchronize(RepaintCallback);
}

void TAdjustPreviewThreadBase::Busy(bool busy) {
    if (PrepareCallback)
        Synchronize([this, busy] { PrepareCallback(busy); });
}

bool TAdjustPreviewThreadBase::RenderBlock(int first, int end) {
    // This flag is shared by the slices, so a slice that sees a restart stops the others at their
    // next row.
    std::atomic<bool> interrupted{false};
    const std::size_t scratchFloats = ScratchFloats();
    ForRows(RowsIndependent(), first, end, [&](int a, int b) {
        // Each slice gets its own scratch, so parallel slices never share it.
        std::vector<float> scratch(scratchFloats);
        for (int y = a; y < b; ++y) {
            PreviewRow(y, scratch.data(), display_->Row(y));
            // The check follows the row, so each slice draws at least one row before it stops.
            if (restart_.load(std::memory_order_relaxed) || Terminated() || interrupted.load()) {
                interrupted.store(true);
                return;
            }
        }
    });
    return !interrupted.load();
}

void TAdjustPreviewThreadBase::RunPass() {
    // A display bitmap of another size would be written out of bounds.
    if (!display_ || display_->Width() != info_.Width || display_->Height() != info_.Height)
        return;
    try {
        // Requests made before this point are covered by the parameters that BeginPass reads next.
        restart_.store(false);
        // For example, height 100 with 4 rows left out renders rows 0 to 95.
        const int rows = std::max(0, info_.Height - policy_.PreviewRowsLeftOut);
        const int interval = policy_.RepaintRows;
        bool drawing = BeginPass();
        int row = 0;
        while (drawing && row < rows && !Terminated()) {
            // Blocks end at multiples of the interval; 1200 rows with an interval of 500 give
            // [0,500), [500,1000) and [1000,1200).
            const int end = std::min(rows, (row / interval + 1) * interval);
            RenderBlock(row, end);
            // exchange consumes the request once, and the pass starts over from row 0 with fresh
            // parameters.
            if (restart_.exchange(false)) {
                drawing = BeginPass();
                row = 0;
                if (policy_.RepaintOnRestart)
                    Repaint();
                continue;
            }
            row = end;
            // The last partial block, such as the one ending at 1200, is repainted by Execute
            // after the pass.
            if (row % interval == 0)
                Repaint();
        }
        // This counts once per call that ends without an exception, however many restarts it took.
        passes_.fetch_add(1);
    } catch (...) {
        // A failed pass ends here; the thread keeps serving later changes.
    }
}

// ---- worker ----

TAdjustWorkerThreadBase::TAdjustWorkerThreadBase(TThreadKey key, const TAdjustImageInfo& info,
                                                 TUiDispatcher& dispatcher)
    : TEngineThread(key, &dispatcher), info_(info) {}

void TAdjustWorkerThreadBase::WakeForStop() {
    // This wakes a worker that waits for its write-back.
    if (doneEvent_)
        doneEvent_->Set();
}

void TAdjustWorkerThreadBase::Connect(TMessageTarget& dialog, int computedMessage,
                                      int finishedMessage, TNamedEvent& doneEvent) {
    dialog_ = &dialog;
    computedMessage_ = computedMessage;
    finishedMessage_ = finishedMessage;
    doneEvent_ = &doneEvent;
}

void TAdjustWorkerThreadBase::Execute() {
    try {
        result_ = Run(UiProgress(sink_));
    } catch (...) {
        // A routine that stopped half way is no result: the dialog keeps the image as it was
        // and says why.
        result_ = TToolResult::FromException(std::current_exception());
    }
    // result_ is written before the post, so the UI thread can read it on WorkComputed.
    Dispatcher()->Post(*dialog_, computedMessage_, ThreadId());
    // The planes stay untouched here while the UI thread copies them into the image.
    doneEvent_->Wait();
    Dispatcher()->Post(*dialog_, finishedMessage_, ThreadId());
}

// ---- the per-pixel tools' worker ----

TAdjustPlaneWorker::TAdjustPlaneWorker(TThreadKey key, const TAdjustImageInfo& info,
                                       TUiDispatcher& dispatcher)
    : TAdjustWorkerThreadBase(key, info, dispatcher), planes_(info.Width, info.Grey, info.Height) {}

int TAdjustPlaneWorker::ProgressAfter(int rowsDone) const {
    // For example, 250 of 1000 rows give 25.
    return static_cast<int>(RoundEven(static_cast<double>(rowsDone) / Info().Height * 100.0));
}

int RowIndexProgress(int rowsDone, int height) {
    // For example, the first of 1000 rows gives 0, and 251 rows give 25.
    return static_cast<int>(RoundEven(static_cast<double>(rowsDone - 1) / height * 100.0));
}

TToolResult TAdjustPlaneWorker::Run(const TProgress& progress) {
    std::unique_ptr<TAdjustPass> pass = BuildPass();
    // A null or identity pass leaves the planes alone, and the skipped flag keeps WriteBack from
    // copying them.
    if (!pass || pass->Identity()) {
        skipped_.store(true);
        return TToolResult::Done();
    }
    // Starting at -1 lets the first block report its tenth, even when that tenth is 0.
    int shown = -1;
    const int mapped = ApplyPassToPlanes(*pass, planes_, [&](int rowsDone) {
        const int percent = ProgressAfter(rowsDone);
        progress_.store(percent);
        // For example, 37 percent gives the tenth 30, so each tenth is reported once.
        const int tenth = percent - percent % 10;
        if (tenth > shown) {
            shown = tenth;
            progress.Report(percent / 100.0, PercentText(tenth));
        }
        return !progress.Cancelled();
    });
    // Fewer mapped rows than the height means the user cancelled.
    return mapped < planes_.Height ? TToolResult::Cancelled() : TToolResult::Done();
}

void TAdjustPlaneWorker::WriteBack(TFImage& image) {
    // A skipped mapping leaves the image exactly as it was: no trip through the clamps.
    if (!skipped_.load())
        CopyPlanesToImage(image, planes_);
}

// ---- the whole apply on the calling thread ----

TToolResult ApplyAdjustment(
    TFImage& image,
    const std::function<std::unique_ptr<TAdjustPass>(const TAdjustImageInfo&)>& buildPass) {
    // Empty and unsupported images are turned away before any allocation.
    if (image.Empty() || !IsProcessedKind(image.Kind()))
        return TToolResult::Unsupported(ProcessedKindsText, KindName(image.Kind()));
    try {
        const TAdjustImageInfo info = TAdjustImageInfo::Of(image);
        // If the planes cannot be allocated, the exception is caught below before anything is
        // written.
        TAdjustPlanes planes(info.Width, info.Grey, info.Height);
        CopyImageToPlanes(image, planes);
        std::unique_ptr<TAdjustPass> pass = buildPass(info);
        // A null or identity pass writes nothing, but the range and the display are still
        // refreshed.
        if (pass && !pass->Identity()) {
            ApplyPassToPlanes(*pass, planes);
            CopyPlanesToImage(image, planes);
        }
        image.ComputeDataRange();
        image.RefreshDisplay();
        return TToolResult::Done();
    } catch (...) {
        return TToolResult::FromException(std::current_exception());
    }
}
