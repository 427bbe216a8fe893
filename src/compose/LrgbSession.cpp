/*
 * Keeps the four LRGB frames and their measured statistics, and turns the dialog's actions into
 * checks and combine runs whose outcome goes back through TLrgbView and TToolHost. Open cancels
 * any run before it replaces a frame, and it measures ranges once all four frames are present.
 * StartPreview and StartFinal check the sources, cancel any run and hand a work function to Start.
 * Start runs that work inline when there is no dispatcher, or on a TCombineThread whose end comes
 * back as RunEndedMessage to HandleMessage. Both paths end in Finish, which passes the preview
 * bitmap to the view or moves result_ into the host's document.
 */
#include "compose/LrgbSession.h"

#include "compose/Background.h"
#include "compose/ChannelAlignment.h"
#include "compose/CombineSources.h"
#include "compose/CombineThread.h"
#include "core/Messages.h"
#include "core/fimage.h"

#include <algorithm>

const char* const AlignmentPointEdgeText =
    "The alignment area is too close to the edge of the image. Please select an area closer to "
    "the center of the image.";

namespace {

// The worker's end, private to the dialog.
constexpr int RunEndedMessage = 1024 + 90;

// Indexed like frames_ (red, green, blue, luminance); Align pairs each frame with the name at its
// index for CheckCombineSources.
const char* const ChannelNames[4] = {"red", "green", "blue", "luminance"};

} // namespace

// Clamps the start to 0 .. size and the end to start .. size, so the rect is never inverted and a
// negative box size gives an empty one. Example: scrollX 900, box 200, width 1000 gives X0 900, X1
// 1000; scrollX -50 gives X0 0, X1 150.
TPixelRect VisibleRect(int scrollX, int scrollY, int boxWidth, int boxHeight, int width,
                       int height) {
    TPixelRect rect;
    rect.X0 = std::clamp(scrollX, 0, width);
    rect.Y0 = std::clamp(scrollY, 0, height);
    rect.X1 = std::clamp(scrollX + std::max(boxWidth, 0), rect.X0, width);
    rect.Y1 = std::clamp(scrollY + std::max(boxHeight, 0), rect.Y0, height);
    return rect;
}

// Each slot holds an empty image rather than null, so Ready, Frame and Align can dereference
// frames_ without checks.
TLrgbSession::TLrgbSession(TUiDispatcher* dispatcher, TToolHost& host, TLrgbView& view)
    : dispatcher_(dispatcher), host_(host), view_(view) {
    for (auto& frame : frames_)
        frame = std::make_unique<TFImage>();
}

// Drops the thread before any other member goes, because the worker's lambda reads the frames,
// previewBitmap_ and result_.
TLrgbSession::~TLrgbSession() {
    thread_.reset();
}

// Close first, so a reopened dialog starts with empty frames and zeroed statistics; -1 means no
// point, since HasPoint tests pointX_ >= 0.
void TLrgbSession::Show() {
    Close();
    alignmentSize_ = 128;
    pointX_ = pointY_ = -1;
    SetStatus("Idle");
    view_.MarkChanged();
}

// Cancel comes before the frames are freed because a running worker holds raw pointers to them.
void TLrgbSession::Close() {
    Cancel();
    for (auto& frame : frames_)
        frame = std::make_unique<TFImage>();
    statistics_ = TLrgbStatistics{};
    previewBitmap_ = TDisplayBitmap();
    result_.reset();
}

bool TLrgbSession::Open(int channel, const std::string& path) {
    Cancel();                                       // a run reads the frames
    frames_[channel] = std::make_unique<TFImage>(); // the old one goes before the new one comes
    frames_[channel] = LoadCombineFrame(path);
    const bool loaded = !frames_[channel]->Empty();
    // A frame that failed to load gets background 0 rather than keeping the old channel's value.
    statistics_.Background[channel] = loaded ? EstimateBackground(*frames_[channel]) : 0;
    // Ranges are measured only once all four frames are usable; a later reopen of any channel
    // measures all four again.
    if (Ready())
        for (int c = 0; c < 4; ++c) {
            const TChannelRange range = ChannelRange(*frames_[c]);
            statistics_.Max[c] = range.Max;
            statistics_.Min[c] = range.Min;
        }
    view_.StateChanged();
    return loaded;
}

// A frame counts only when it is non-empty and at least 1 x 1.
bool TLrgbSession::Ready() const {
    return std::all_of(frames_.begin(), frames_.end(), [](const auto& frame) {
        return !frame->Empty() && frame->Width >= 1 && frame->Height >= 1;
    });
}

void TLrgbSession::SetAlignmentSize(int size) {
    alignmentSize_ = size;
    view_.MarkChanged();
}

// The fit is tested against red's size only; on failure pointX_ and pointY_ keep their earlier
// values, possibly -1.
bool TLrgbSession::PointerDown(int x, int y) {
    const TFImage& red = *frames_[LrgbRed];
    if (!AlignmentSquareFits(x, y, alignmentSize_, red.Width, red.Height)) {
        ShowWarning(AlignmentPointEdgeText);
        return false;
    }
    pointX_ = x;
    pointY_ = y;
    view_.MarkChanged();
    return true;
}

// An empty string from CheckLrgbSources means accepted; any other text is shown as an error and
// the run is refused.
bool TLrgbSession::CheckSources(bool normalizeBackground) const {
    const TLrgbSources sources{frames_[0].get(), frames_[1].get(), frames_[2].get(),
                               frames_[3].get()};
    const std::string refusal = CheckLrgbSources(sources, statistics_, normalizeBackground);
    if (refusal.empty())
        return true;
    ShowError(refusal);
    return false;
}

bool TLrgbSession::Align(std::array<int, 4>& offsetX, std::array<int, 4>& offsetY) {
    std::vector<TCombineSource> named;
    for (int c = 0; c < 4; ++c)
        named.push_back({frames_[c].get(), ChannelNames[c]});
    if (const std::string refusal = CheckCombineSources(named); !refusal.empty()) {
        ShowError(refusal);
        return false;
    }
    const TFImage& red = *frames_[LrgbRed];
    // Without a point the centre of red is used: a 1001 x 800 frame gives (500, 400).
    const int x = HasPoint() ? pointX_ : red.Width / 2;
    const int y = HasPoint() ? pointY_ : red.Height / 2;
    // The offsets land in the caller's arrays only on Done, so a refused or failed alignment
    // leaves them unchanged.
    std::vector<int> dx(4), dy(4);
    switch (AlignChannels({frames_[0].get(), frames_[1].get(), frames_[2].get(), frames_[3].get()},
                          x, y, alignmentSize_, dx, dy)) {
    case TAlignOutcome::TooCloseToEdge:
        ShowWarning(AlignmentEdgeText);
        return false;
    case TAlignOutcome::Failed:
        ShowError("The images could not be aligned.");
        return false;
    case TAlignOutcome::Done:
        break;
    }
    std::copy(dx.begin(), dx.end(), offsetX.begin());
    std::copy(dy.begin(), dy.end(), offsetY.begin());
    return true;
}

// Refused while a final run is going, so a preview never cancels the result the user asked for
// with OK.
bool TLrgbSession::StartPreview(const TLrgbParams& params, const TPixelRect& visible) {
    if (running_ == TRun::Final || !Ready() || !CheckSources(params.NormalizeBackground))
        return false;
    Cancel(); // a preview still going is overtaken, not queued
    const TLrgbSources sources{frames_[0].get(), frames_[1].get(), frames_[2].get(),
                               frames_[3].get()};
    // Kept so Finish can tell the view where the bitmap belongs.
    previewRect_ = visible;
    Start(TRun::Preview,
          [this, sources, params, visible, statistics = statistics_](const TProgress& progress) {
              const TLrgbCombine combine(sources, statistics, params, 255);
              return CombineLrgbRect(combine, visible, previewBitmap_, progress);
          });
    return true;
}

bool TLrgbSession::StartFinal(const TLrgbParams& params, int depth) {
    if (running_ == TRun::Final || !Ready() || !CheckSources(params.NormalizeBackground))
        return false;
    Cancel();
    const TLrgbSources sources{frames_[0].get(), frames_[1].get(), frames_[2].get(),
                               frames_[3].get()};
    SetStatus("Doing initial calculations...");
    Start(TRun::Final,
          [this, sources, params, depth, statistics = statistics_](const TProgress& progress) {
              // Depth 48 means full scale 65535; any other depth gives 255.
              const TLrgbCombine combine(sources, statistics, params, depth == 48 ? 65535 : 255);
              TToolResult result = CombineLrgbImage(combine, result_, progress);
              if (result.Ok())
                  result_->RefreshDisplay(); // here rather than on the user-interface thread
              return result;
          });
    return true;
}

// percent_ is reset so a value left from the last run is not taken for a repeat and skipped.
void TLrgbSession::Start(TRun run, std::function<TToolResult(const TProgress&)> work) {
    running_ = run;
    percent_ = -1;
    if (run == TRun::Preview)
        SetStatus("Creating preview: 0%");
    // Without a dispatcher the work runs synchronously: any exception becomes lastResult_ and
    // Finish runs at once.
    if (!dispatcher_) {
        try {
            lastResult_ = work(TProgress(static_cast<TProgressSink*>(this)));
        } catch (...) {
            lastResult_ = TToolResult::FromException(std::current_exception());
        }
        Finish(run);
        return;
    }
    // The thread is handed RunEndedMessage and this session as its target, so its end arrives
    // through HandleMessage on the dispatcher's side.
    thread_ = MakeThread<TCombineThread>(dispatcher_, *this, RunEndedMessage,
                                         static_cast<TProgressSink*>(this), std::move(work));
    thread_->Resume();
    view_.StateChanged();
}

// Only a threaded run can be stopped; result_ is dropped because a final run may have left a
// partial image there.
void TLrgbSession::Cancel() {
    if (!thread_)
        return;
    thread_.reset(); // stops and joins; its end message finds no thread and is dropped
    running_ = TRun::None;
    result_.reset();
    SetStatus("Idle");
}

// Status is rewritten only when the whole percentage changes, which limits StateChanged calls to
// at most one per step.
void TLrgbSession::Progress(double fraction, const std::string&) {
    const int percent = PercentOf(fraction);
    if (percent == percent_)
        return;
    percent_ = percent;
    SetStatus((running_ == TRun::Final ? "Working: " : "Creating preview: ") +
              PercentText(percent));
}

// Matching the thread id ignores an end message from a thread that was cancelled or replaced
// since.
void TLrgbSession::HandleMessage(int message, std::uint64_t threadId) {
    if (message != RunEndedMessage || !thread_ || thread_->ThreadId() != threadId)
        return;
    // Waits for the thread before its result is read.
    thread_->WaitFor();
    lastResult_ = thread_->Result();
    thread_.reset();
    Finish(running_);
}

void TLrgbSession::Finish(TRun run) {
    running_ = TRun::None;
    SetStatus("Idle");
    // On failure result_ is dropped and the error is reported under the tool's name.
    if (!lastResult_.Ok()) {
        result_.reset();
        ReportResult(lastResult_, LrgbCombineToolInfo.Name);
        return;
    }
    if (run == TRun::Preview) {
        view_.PreviewResult(previewBitmap_, previewRect_);
        view_.MarkChanged();
        return;
    }
    // The new document; the user may still keep one with unsaved changes.
    if (!host_.ReplaceDocument(std::move(result_), "LRGB Combine", false))
        return;
    // Reached only when the host accepted the new document.
    host_.MarkModified(); // saved nowhere yet: closing asks
    view_.CloseDialog();
}

void TLrgbSession::SetStatus(const std::string& text) {
    status_ = text;
    view_.StateChanged();
}
