#pragma once
// The one contract of long work: it reports progress as a fraction of the whole and a text,
// asks whether it should stop, and may hand parts of its range to sub-steps (files x rows).
//
//     void Stack(files, const TProgress& progress) {
//         for (int i = 0; i < n; ++i) {
//             const TProgress file = progress.Part(i, n);   // this file's share of the whole
//             for (int y = 0; y < h; ++y) {
//                 if (file.Cancelled()) return ...;           // within a second of Cancel
//                 file.Report((y + 1.0) / h, "Stacking " + name);
//             }
//         }
//     }
//
// Whoever shows the progress (the status panel, a dialog's bar, the CLI's terminal line)
// implements TProgressSink. A TProgress is a small value: copy it into threads freely; its
// sink and cancel flag must outlive the work.

#include <atomic>
#include <string>

class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    // fraction: of the whole job, 0..1. text: what to show; empty shows the percentage.
    virtual void Progress(double fraction, const std::string& text) = 0;
    // The job has ended, however it ended: clear what shows its progress.
    virtual void Done() {}
};

class TProgress {
public:
    // Reports nowhere and is never cancelled.
    TProgress() = default;
    explicit TProgress(TProgressSink* sink, const std::atomic<bool>* cancel = nullptr)
        : sink_(sink), cancel_(cancel) {}

    // A sub-step covering [from, to) of this one's range; its reports are scaled into it.
    TProgress Span(double from, double to) const;
    // The index-th of count equal parts (index 0 .. count - 1).
    TProgress Part(int index, int count) const;

    // fraction of this span, 0..1 (limited to it).
    void Report(double fraction, const std::string& text = {}) const;
    // Tells the sink that the whole job has ended.
    void Done() const;
    bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    TProgressSink* Sink() const { return sink_; }
    const std::atomic<bool>* CancelFlag() const { return cancel_; }

private:
    TProgressSink* sink_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
    double from_ = 0, to_ = 1;
};

// "<percent>%", the text of the status bar's progress panel.
std::string PercentText(int percent);
// Round(fraction x 100), ties to even.
int PercentOf(double fraction);
