#pragma once
// The dialog side of LRGB combine, free of any toolkit: the four frames and what is measured of
// them, the alignment point and "Align Images", the preview of the visible part and the whole
// result on a worker thread, the status text and which buttons work. A later preview request
// stops a preview still running and starts again; nothing queues. The Qt form reads its
// controls into TLrgbParams and forwards the user's actions here; what the main window does
// comes in through TToolHost, what the dialog shows through TLrgbView.
//
//     Show                        when the dialog shows
//     Open(channel, path)         after a channel's file dialog
//     PointerDown, Align          a press on the preview, "Align Images"
//     StartPreview, StartFinal    a preview of the visible part, OK
//     Cancel, Close               stop whatever runs; the dialog closes

#include "compose/LrgbCombine.h"
#include "core/DisplayBitmap.h"
#include "core/Progress.h"
#include "core/ToolHost.h"
#include "core/platform/EngineThread.h"
#include "core/platform/UiDispatcher.h"

#include <array>
#include <memory>
#include <string>

class TCombineThread;
class TFImage;

// What the dialog shows of a session.
class TLrgbView {
public:
    virtual ~TLrgbView() = default;
    // The status text or the buttons changed.
    virtual void StateChanged() {}
    // A preview of rect is ready: the picture shows bitmap there (take it, it is not kept).
    virtual void PreviewResult(TDisplayBitmap& /*bitmap*/, const TPixelRect& /*rect*/) {}
    // The alignment square moved or changed its size.
    virtual void MarkChanged() {}
    // The result replaced the main window's image: the dialog closes with OK.
    virtual void CloseDialog() {}
};

// The warning of a press too close to the edge.
extern const char* const AlignmentPointEdgeText;

// The visible part of a preview box at a scroll position, limited to the image.
TPixelRect VisibleRect(int scrollX, int scrollY, int boxWidth, int boxHeight, int width,
                       int height);

class TLrgbSession : public TMessageTarget, private TProgressSink {
public:
    // Without a dispatcher the runs go on the calling thread.
    TLrgbSession(TUiDispatcher* dispatcher, TToolHost& host, TLrgbView& view);
    ~TLrgbSession() override;

    // As a new dialog: no frames, no alignment point, the alignment size the list shows.
    void Show();
    // Stops whatever runs and frees the frames.
    void Close();

    // A channel's file: loaded (a run stops first), its background estimated; once all four
    // frames are there their ranges are measured. False when it could not be loaded.
    bool Open(int channel, const std::string& path);
    const TFImage& Frame(int channel) const { return *frames_[channel]; }
    // All four frames have pixels: Preview, OK and "Align Images" can work.
    bool Ready() const;
    const TLrgbStatistics& Statistics() const { return statistics_; }

    void SetAlignmentSize(int size);
    int AlignmentSize() const { return alignmentSize_; }
    // A press on the preview at image pixel (x, y): the point, when the square around it fits;
    // else the warning and the point stays. True when the point moved.
    bool PointerDown(int x, int y);
    bool HasPoint() const { return pointX_ >= 0; }
    int PointX() const { return pointX_; }
    int PointY() const { return pointY_; }
    // "Align Images": each channel's offsets against red around the point (or the image's
    // centre), red's 0. False after the message that says why not.
    bool Align(std::array<int, 4>& offsetX, std::array<int, 4>& offsetY);

    // False (after a message, or when a final run is going) when nothing started.
    bool StartPreview(const TLrgbParams& params, const TPixelRect& visible);
    bool StartFinal(const TLrgbParams& params, int depth);
    // Stops a run; its result is dropped.
    void Cancel();
    bool PreviewRunning() const { return running_ == TRun::Preview; }
    bool FinalRunning() const { return running_ == TRun::Final; }
    const std::string& Status() const { return status_; }
    // Preview, OK and "Align Images": frames there and no final run going.
    bool ButtonsEnabled() const { return Ready() && running_ != TRun::Final; }
    // How the last run that ended went.
    const TToolResult& LastResult() const { return lastResult_; }

    void HandleMessage(int message, std::uint64_t threadId) override;

private:
    enum class TRun { None, Preview, Final };
    // The checks before a run: sizes, kinds, maxima, the luminance's background.
    bool CheckSources(bool normalizeBackground) const;
    void Progress(double fraction, const std::string& text) override;
    void Start(TRun run, std::function<TToolResult(const TProgress&)> work);
    // A run has ended with lastResult_: show it, or adopt the result.
    void Finish(TRun run);
    void SetStatus(const std::string& text);

    TUiDispatcher* dispatcher_;
    TToolHost& host_;
    TLrgbView& view_;
    std::array<std::unique_ptr<TFImage>, 4> frames_;
    TLrgbStatistics statistics_;
    int alignmentSize_ = 128;
    int pointX_ = -1, pointY_ = -1;
    TRun running_ = TRun::None;
    std::string status_ = "Idle";
    int percent_ = -1;
    TToolResult lastResult_;
    // What a run makes; the thread writes it, the UI thread reads it after the end message.
    TDisplayBitmap previewBitmap_;
    TPixelRect previewRect_;
    std::unique_ptr<TFImage> result_;
    TThreadPtr<TCombineThread> thread_;
};
