#pragma once
// The worker of one deconvolution run. It iterates on its two planes, reports each iteration
// synchronously, then posts the completion (or, after a terminate request, the cancellation)
// message to its dialog and, once completed, waits until that dialog has taken the result and
// sets the completion event.

#include "core/platform/EngineThread.h"
#include "deconv/Iteration.h"

#include <memory>

class TDataContainer;
class TMessageTarget;
class TNamedEvent;

class TDeconvolutionThread : public TEngineThread {
public:
    // Both planes width x height, zero; std::bad_alloc when there is no memory.
    TDeconvolutionThread(TThreadKey key, int width, int height, TUiDispatcher* dispatcher);

    std::unique_ptr<TDataContainer> DataPlane; // observed plane in, deconvolved plane out
    std::unique_ptr<TDataContainer> PsfPlane;  // the wrapped PSF; transformed in place
    int Iterations = 0;
    // Gets "Iteration: <n>" after each iteration, on the UI thread (waited for); may be null.
    void ReportTo(TProgressSink* sink) { sink_ = sink; }

    // Where the end is reported. Without a target the thread just ends.
    void SetReporting(TMessageTarget* target, int doneMessage, int cancelMessage,
                      TNamedEvent* completion);
    // How the iteration ended; read after the completion message.
    const TToolResult& Result() const { return result_; }

protected:
    void Execute() override;
    // Releases a thread waiting for its dialog.
    void WakeForStop() override;
    virtual TToolResult Iterate(const TProgress& progress) = 0;

private:
    TMessageTarget* target_ = nullptr;
    int doneMessage_ = 0;
    int cancelMessage_ = 0;
    TNamedEvent* completion_ = nullptr;
    TProgressSink* sink_ = nullptr;
    TToolResult result_ = TToolResult::Failed(TFailure::Internal);
};

class TLucyRichardsonThread : public TDeconvolutionThread {
public:
    using TDeconvolutionThread::TDeconvolutionThread;
    bool Aggressive = true;

protected:
    TToolResult Iterate(const TProgress& progress) override;
};

class TVanCittertThread : public TDeconvolutionThread {
public:
    using TDeconvolutionThread::TDeconvolutionThread;

protected:
    TToolResult Iterate(const TProgress& progress) override;
};

class TMaxEntThread : public TDeconvolutionThread {
public:
    using TDeconvolutionThread::TDeconvolutionThread;

protected:
    TToolResult Iterate(const TProgress& progress) override;
};
