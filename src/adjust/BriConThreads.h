#pragma once
// The threads and the dialog side of brightness and contrast. Unlike the plane-based tools, the
// preview thread reads the image's own pixels and the worker changes them in place; the preview
// is re-armed by handing it a new mapping, and OK waits for the worker on the UI thread (serving
// its synchronous calls) instead of being told by messages.

#include "adjust/BriCon.h"
#include "core/ToolHost.h"
#include "core/ToolResult.h"
#include "core/platform/EngineThread.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TFImage;
class TUiDispatcher;

// Renders passes over rows first..last into the display bitmap; a new mapping restarts a pass in
// progress at its first row. The view is repainted once per pass.
class TUpdateThread : public TEngineThread {
public:
    TUpdateThread(TThreadKey key, TFImage& image, TUiDispatcher& dispatcher);

    // Run on the UI thread (and waited for) after each pass.
    std::function<void()> EndOfPassCallback;

    // Hands over the mapping and starts a pass, or restarts the one in progress.
    void Trigger(std::shared_ptr<const TBriConMapping> mapping, int firstRow, int lastRow);
    int PassesCompleted() const { return passes_.load(); }

protected:
    void Execute() override;
    // Stop ends the thread after at most the row in progress.
    void WakeForStop() override;

private:
    std::shared_ptr<const TBriConMapping> Take();
    void RunPass();

    TFImage& image_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    std::atomic<bool> restart_{false};
    std::atomic<int> passes_{0};
    std::shared_ptr<const TBriConMapping> next_;
    int first_ = 0, last_ = -1;         // guarded by mutex_
    int passFirst_ = 0, passLast_ = -1; // the thread's copy
};

// Maps rows first..last of the image in place, with progress Round(r / last * 100) of the row
// index just done (100 for a one-row image).
class TBriConThread : public TEngineThread {
public:
    TBriConThread(TThreadKey key, TFImage& image, std::shared_ptr<const TBriConMapping> mapping,
                  int firstRow, int lastRow, TUiDispatcher& dispatcher);
    // Gets "<n>%" at every new multiple of ten, and Done at the end, on the UI thread. Set
    // before Resume.
    void ReportTo(TProgressSink* sink) { sink_ = sink; }
    int Progress() const { return progress_.load(); }
    // Done, or why the rows stopped early (rows not reached keep their values).
    const TToolResult& Result() const { return result_; }

protected:
    void Execute() override;

private:
    TFImage& image_;
    std::shared_ptr<const TBriConMapping> mapping_;
    int first_, last_;
    TProgressSink* sink_ = nullptr;
    std::atomic<int> progress_{0};
    TToolResult result_;
};

class TBriConSession {
public:
    TBriConSession(TUiDispatcher& dispatcher, TToolHost& host);
    ~TBriConSession();

    // The mean and the preview thread; the dialog then calls UpdatePreview.
    void Open(TFImage& image);
    bool IsOpen() const { return image_ != nullptr; }
    double Mean() const { return mean_; }
    // The preview trigger: nothing while closing. Grey images are drawn with the stretch the
    // apply will leave. With Preview unchecked the preview ends and the image shows as it is.
    void UpdatePreview(const TBriConParams& params, bool previewChecked);
    // Undo snapshot, worker, wait; for grey images the new data range and display mode.
    // Returns when the image holds the result: done (the dialog closes with OK), or why the
    // apply did not happen or stopped early.
    TToolResult Apply(const TBriConParams& params);
    // Run after each preview pass, besides the view's repaint (the dialog repaints its sliders).
    std::function<void()> PassEnded;
    // Ends the preview thread and rebuilds the display.
    void Close();

    TUpdateThread* PreviewThread() const { return preview_.get(); }
    // Tables built so far, for the check that an unchanged slider does not rebuild them.
    int TablesBuilt() const { return tablesBuilt_; }

private:
    void StartPreview();
    void EndPreview();
    // After an apply that did not happen or failed: the preview again.
    void ResumePreview();

    TUiDispatcher& dispatcher_;
    TToolHost& host_;
    TFImage* image_ = nullptr;
    double mean_ = 0;
    bool grey_ = false; // the sample range below is known
    double sampleMin_ = 0, sampleMax_ = 0;
    int closing_ = 0;
    int tablesBuilt_ = 0;
    TThreadPtr<TUpdateThread> preview_;
};
