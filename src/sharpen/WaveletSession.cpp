/*
 * Runs the wavelet sharpening for the dialog. TWaveletPlanes splits the image once under a mutex
 * and publishes the layers through an atomic pointer, so the preview's rows and the worker's OK
 * read the same layers. Recombine splits first if the preview has not, then recombines into a
 * separate result plane; WriteBack copies that plane into the image and frees it. TWaveletTool's
 * static hooks forward each protocol step to these planes. A split that ran out of memory is
 * remembered, so neither the Prepare step nor OK tries it again.
 */
#include "sharpen/WaveletSession.h"

#include "core/fimage.h"

#include <cmath>
#include <new>
#include <string>

// The final worker's end is message 1053; the others are private to the dialog.
const TAdjustProtocol WaveletProtocol = {"ZVAllDone",
                                         "ZVWaveletPreviewDone",
                                         1073,
                                         1074,
                                         1075,
                                         1053,
                                         TAdjustPolicy{500, true, 0, TPreviewTrigger::Pulse,
                                                       TPassEnd::RestoreWhenUnchecked,
                                                       TCloseRefresh::DisplayModeAlways}};

TWaveletPlanes::TWaveletPlanes(const TFImage& image) : image_(image) {}

namespace {

// The split's fifths counted for the "Calculating" window; keepGoing() false stops it.
class TSplitSink : public TProgressSink {
public:
    // keepGoing is held by reference, so the sink must not outlive the function passed to Split.
    TSplitSink(std::atomic<int>& fifths, const std::function<bool()>& keepGoing)
        : fifths_(fifths), keepGoing_(keepGoing) {}
    void Progress(double fraction, const std::string&) override {
        // A fraction of 0.4 becomes lround(2.0) = 2 fifths. The count is stored before keepGoing
        // runs so that keepGoing can read it through FifthsDone().
        fifths_.store(static_cast<int>(std::lround(fraction * WaveletDetails)));
        if (keepGoing_ && !keepGoing_())
            Stop.store(true);
    }
    std::atomic<bool> Stop{false};

private:
    std::atomic<int>& fifths_;
    const std::function<bool()>& keepGoing_;
};

} // namespace

bool TWaveletPlanes::Split(const std::function<bool()>& keepGoing) {
    // A second caller waits here for the first split, then leaves through the check below without
    // splitting again.
    const std::lock_guard lock(splitMutex_);
    if (layers_)
        return true;
    if (outOfMemory_.load())
        return false;
    fifths_.store(0);
    TSplitSink sink(fifths_, keepGoing);
    // The fifths of SplitImage reach the sink, and sink.Stop goes in with it as the progress's
    // stop flag. On any failure SplitImage leaves layers_ null.
    const TToolResult result = SplitImage(image_, layers_, TProgress(&sink, &sink.Stop));
    if (result.Reason == TFailure::OutOfMemory)
        outOfMemory_.store(true);
    // The pointer is published only once layers_ is complete. A stopped or failed split leaves it
    // null, so IsSplit stays false and a later call splits again.
    ready_.store(layers_.get());
    return result.Ok();
}

TToolResult TWaveletPlanes::Recombine(const TWaveletScales& scales, const TProgress& progress) {
    // Without Preview the split waits for OK: it takes the first half of the progress then.
    const bool splitHere = !IsSplit();
    // When the preview has already split, this span is empty and the recombination gets the whole
    // progress.
    const TProgress split = progress.Span(0, splitHere ? 0.5 : 0);
    if (!Split([&] {
            split.Report(FifthsDone() / 5.0);
            return !split.Cancelled();
        }))
        return OutOfMemory() ? TToolResult::Failed(TFailure::OutOfMemory)
                             : TToolResult::Cancelled();
    try {
        // The result gets a plane of its own, not c1, because the preview may still draw from c1
        // until the write-back stops it.
        result_ = std::make_unique<TDataContainer>(image_.Width, image_.Height);
    } catch (const std::bad_alloc&) {
        return TToolResult::Failed(TFailure::OutOfMemory);
    }
    const TProgress recombine = progress.Span(splitHere ? 0.5 : 0, 1);
    RecombineAll(*layers_, scales, result_->Data(),
                 [&](int percent) { recombine.Report(percent / 100.0, PercentText(percent)); });
    return TToolResult::Done();
}

void TWaveletPlanes::WriteBack(TFImage& image) {
    if (!result_ || !layers_)
        return;
    WriteWaveletResult(image, *layers_, *result_);
    result_.reset();
}

bool TWaveletTool::NeedsPrepare(const TPlanes& planes, const TParams&) {
    // A split that found no memory is not tried again; the dialog says so and closes.
    return !planes.IsSplit() && !planes.OutOfMemory();
}

bool TWaveletTool::Prepare(TPlanes& planes, const TParams&,
                           const std::function<bool()>& keepGoing) {
    // Out of memory counts as made: there is nothing more to wait for.
    return planes.Split(keepGoing) || planes.OutOfMemory();
}

// The factors never affect the split, so any two parameter sets share one Prepare.
bool TWaveletTool::SamePrepare(const TParams&, const TParams&) {
    return true;
}

std::size_t TWaveletTool::ScratchFloats(const TAdjustImageInfo& info) {
    // One row of recombined grey values or Y, which WaveletPreviewRow writes before converting it
    // to display bytes.
    return static_cast<std::size_t>(info.Width);
}

void TWaveletTool::PreviewRow(const TPlanes& planes, const TParams& params,
                              const TAdjustImageInfo& info, int y, float* scratch,
                              std::uint8_t* display) {
    const TWaveletLayers* layers = planes.Layers();
    // Before the split, the display row is left as it was.
    if (!layers)
        return;
    const TColourShow show =
        info.Kind == TImageKind::RGB48 ? TColourShow::Rgb48Shift : TColourShow::Rgb24;
    WaveletPreviewRow(*layers, params, y, info.DisplayLow, info.DisplayHigh, show, scratch,
                      display);
}

TToolResult TWaveletTool::Apply(TPlanes& planes, const TParams& params, const TProgress& progress) {
    return planes.Recombine(params, progress);
}

void TWaveletTool::WriteBack(TPlanes& planes, TFImage& image) {
    planes.WriteBack(image);
}
