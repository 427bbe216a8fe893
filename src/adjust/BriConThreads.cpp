/*
 * Runs brightness and contrast on threads: TUpdateThread draws preview passes from a shared
 * mapping into the image's display bitmap, TBriConThread rewrites the image's rows with a mapping,
 * and TBriConSession drives both for the dialog. The session builds each mapping on the calling
 * thread and hands it over through Trigger, so the preview thread only reads it. Apply stops the
 * preview before the worker runs, since both touch the same image, and restarts it when the apply
 * fails or never starts.
 */
#include "adjust/BriConThreads.h"

#include "adjust/Statistics.h"
#include "core/DisplayBitmap.h"
#include "core/Numeric.h"
#include "core/Parallel.h"
#include "core/fimage.h"
#include "core/platform/UiDispatcher.h"

#include <algorithm>

namespace {

// Rows drawn between checks for a new mapping; inside a block a restart is also noticed row by
// row.
constexpr int PreviewBlockRows = 128;

} // namespace

// ---- preview ----

TUpdateThread::TUpdateThread(TThreadKey key, TFImage& image, TUiDispatcher& dispatcher)
    : TEngineThread(key, &dispatcher), image_(image) {}

void TUpdateThread::Trigger(std::shared_ptr<const TBriConMapping> mapping, int firstRow,
                            int lastRow) {
    {
        std::lock_guard lock(mutex_);
        next_ = std::move(mapping);
        first_ = firstRow;
        last_ = lastRow;
        pending_ = true;
    }
    // Set outside the lock so that a pass already drawing sees it at its next row and starts over
    // with the new mapping.
    restart_.store(true);
    wake_.notify_all();
}

void TUpdateThread::WakeForStop() {
    {
        std::lock_guard lock(mutex_); // orders the flag before a waiter's check
    }
    wake_.notify_all();
}

std::shared_ptr<const TBriConMapping> TUpdateThread::Take() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    restart_.store(false);
    // The requested rows are clamped to the image: -5..10000 on a 600-row image become 0..599.
    passFirst_ = std::max(0, first_);
    passLast_ = std::min(image_.Height - 1, last_);
    return next_;
}

void TUpdateThread::Execute() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Sleeps until a Trigger or a stop; several Triggers before it wakes collapse into one
            // pass with the latest mapping.
            wake_.wait(lock, [&] { return pending_ || Terminated(); });
        }
        if (Terminated())
            break;
        try {
            RunPass();
        } catch (...) {
            // The pass ends; later changes are still served.
        }
        if (Terminated())
            break;
        // Runs after every pass, including one that drew nothing.
        if (EndOfPassCallback)
            Synchronize(EndOfPassCallback);
    }
}

void TUpdateThread::RunPass() {
    TDisplayBitmap& display = image_.DisplayBitmap;
    // A display bitmap of another size is not drawn into.
    if (display.Width() != image_.Width || display.Height() != image_.Height)
        return;
    std::shared_ptr<const TBriConMapping> mapping = Take();
    int row = passFirst_;
    // A null or invalid mapping ends the pass at once, and it is still counted as completed.
    while (mapping && mapping->Valid() && row <= passLast_) {
        const int end = std::min(passLast_ + 1, row + PreviewBlockRows);
        ParallelFor(
            end - row,
            [&](int a, int b) {
                for (int y = row + a; y < row + b; ++y) {
                    mapping->PreviewRow(image_, y, display.Row(y));
                    if (restart_.load(std::memory_order_relaxed) || Terminated())
                        return;
                }
            },
            32);
        if (Terminated())
            return;
        // A mapping that arrived mid-pass replaces the current one, and drawing starts again at
        // the first row.
        if (restart_.load()) {
            mapping = Take();
            row = passFirst_;
            continue;
        }
        row = end;
    }
    passes_.fetch_add(1);
}

// ---- worker ----

TBriConThread::TBriConThread(TThreadKey key, TFImage& image,
                             std::shared_ptr<const TBriConMapping> mapping, int firstRow,
                             int lastRow, TUiDispatcher& dispatcher)
    : TEngineThread(key, &dispatcher), image_(image), mapping_(std::move(mapping)),
      first_(firstRow), last_(lastRow) {}

void TBriConThread::Execute() {
    const TProgress progress = UiProgress(sink_);
    int shown = -1;
    try {
        ApplyBriConRows(*mapping_, image_, first_, last_, [&](int row) {
            // A single row has no fraction to show: it is all done.
            const double fraction = last_ <= 0 ? 1.0 : static_cast<double>(row) / last_;
            const int percent = PercentOf(fraction);
            progress_.store(percent);
            // A report is made only when the percent enters a new ten: 57 is reported once, as 50.
            const int tenth = percent - percent % 10;
            if (tenth > shown) {
                shown = tenth;
                progress.Report(fraction, PercentText(tenth));
            }
            // Cancelling stops after the current block, leaving later rows unchanged.
            if (progress.Cancelled()) {
                result_ = TToolResult::Cancelled();
                return false;
            }
            return true;
        });
    } catch (...) {
        // Rows not reached keep their values.
        result_ = TToolResult::FromException(std::current_exception());
    }
    // Done is reported on every path, including cancel and failure.
    progress.Done();
}

// ---- dialog side ----

TBriConSession::TBriConSession(TUiDispatcher& dispatcher, TToolHost& host)
    : dispatcher_(dispatcher), host_(host) {}

TBriConSession::~TBriConSession() {
    // The preview thread goes first, since its end-of-pass callback refers to this session and its
    // host.
    preview_.reset();
}

void TBriConSession::Open(TFImage& image) {
    if (IsOpen())
        Close();
    image_ = &image;
    mean_ = ImageMean(image);
    sampleMin_ = sampleMax_ = 0;
    // The sample range is used only for high-precision grey images where RegionGreyMinMax returns
    // 0; otherwise previews skip PreviewAsApplied.
    grey_ = image.IsHighPrecisionGrey &&
            RegionGreyMinMax(WholeImage(image), image, sampleMin_, sampleMax_) == 0;
    // Clears the count a previous Close or Apply raised, so UpdatePreview works again.
    closing_ = 0;
    StartPreview();
}

void TBriConSession::StartPreview() {
    preview_ = MakeThread<TUpdateThread>(*image_, dispatcher_);
    preview_->EndOfPassCallback = [this] {
        host_.RepaintView();
        if (PassEnded)
            PassEnded();
    };
    preview_->Resume();
}

void TBriConSession::UpdatePreview(const TBriConParams& params, bool previewChecked) {
    if (closing_ > 0 || !image_)
        return;
    if (!previewChecked) {
        // Back to the image as it is, until Preview is checked again.
        if (preview_) {
            preview_.reset(); // stops and joins
            image_->RefreshDisplay();
            host_.RepaintView();
        }
        return;
    }
    if (!preview_)
        StartPreview();
    auto mapping = std::make_shared<TBriConMapping>(*image_, mean_, params);
    if (grey_)
        mapping->PreviewAsApplied(sampleMin_, sampleMax_);
    ++tablesBuilt_;
    preview_->Trigger(std::move(mapping), 0, image_->Height - 1);
}

void TBriConSession::EndPreview() {
    // While closing_ is above 0 UpdatePreview does nothing, so no slider change can restart the
    // preview during an apply.
    ++closing_;
    if (!preview_)
        return;
    preview_.reset(); // stops and joins
}

TToolResult TBriConSession::Apply(const TBriConParams& params) {
    if (!image_)
        return TToolResult::Failed(TFailure::Internal, "no image");
    TFImage& image = *image_;
    TThreadPtr<TBriConThread> worker;
    try {
        auto mapping = std::make_shared<const TBriConMapping>(image, mean_, params);
        ++tablesBuilt_;
        worker =
            MakeThread<TBriConThread>(image, std::move(mapping), 0, image.Height - 1, dispatcher_);
    } catch (...) {
        // No table: nothing has changed, and the preview goes on.
        return TToolResult::FromException(std::current_exception());
    }
    // The preview would read pixels while the worker rewrites them; the dialog closes after the
    // apply, so the preview ends here.
    EndPreview();
    worker->ReportTo(&host_.ProgressPanel());
    try {
        worker->Resume();
    } catch (...) {
        // No thread to be had: nothing has changed; the dialog stays with its preview.
        const TToolResult result = TToolResult::FromException(std::current_exception());
        ResumePreview();
        return result;
    }
    host_.UndoSave();
    worker->WaitFor();
    const TToolResult result = worker->Result();
    worker.reset();
    // A grey apply changes the data range, so the display mode is reset and the display rebuilt
    // from the new range.
    if (image.IsHighPrecisionGrey) {
        image.ComputeDataRange();
        host_.ResetDisplayMode();
        image.RefreshDisplay();
    }
    // After a failure the dialog stays open: the preview goes on over what the rows hold now,
    // and Undo brings the image back.
    if (!result.Ok())
        ResumePreview();
    return result;
}

void TBriConSession::ResumePreview() {
    // Clearing closing_ lets UpdatePreview trigger the restarted preview again.
    closing_ = 0;
    try {
        StartPreview();
    } catch (...) {
        // No thread: the dialog stays without a preview.
    }
}

void TBriConSession::Close() {
    if (!image_)
        return;
    EndPreview();
    image_->RefreshDisplay();
    host_.ResizeView();
    host_.RepaintView();
    // With no image IsOpen is false, and a second Close does nothing.
    image_ = nullptr;
}
