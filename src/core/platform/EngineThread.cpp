/*
 * Runs engine work on its own std::thread, which Resume starts once and which calls Execute,
 * keeping any exception it throws. Stopping goes Terminate, WakeForStop, then WaitFor. With a UI
 * dispatcher, waiting and Synchronize go through it, so synchronous UI calls are still served
 * while the worker ends. A thread-local pointer lets a thread notice it would wait for itself.
 */
#include "core/platform/EngineThread.h"

#include "core/platform/UiDispatcher.h"

namespace {

// Ids start at 1; each constructed thread takes the next.
std::atomic<std::uint64_t> nextThreadId{1};
thread_local const TEngineThread* currentThread = nullptr;

} // namespace

void TThreadStop::operator()(TEngineThread* thread) const {
    if (!thread)
        return;
    thread->Stop();
    delete thread;
}

TEngineThread::TEngineThread(TThreadKey, TUiDispatcher* dispatcher)
    : dispatcher_(dispatcher), threadId_(nextThreadId.fetch_add(1)) {}

TEngineThread::~TEngineThread() {
    // TThreadStop has stopped the thread already; nothing is left to wait for.
    if (started_) {
        Terminate();
        WaitFor();
    }
}

void TEngineThread::Resume() {
    std::lock_guard lock(joinMutex_);
    // A second Resume returns here; if creating the thread throws, started_ is reset so Resume can
    // be tried again.
    if (started_.exchange(true))
        return;
    try {
        thread_ = std::thread(&TEngineThread::Run, this);
    } catch (...) {
        started_ = false;
        throw;
    }
}

void TEngineThread::Run() {
    currentThread = this;
    try {
        Execute();
    } catch (...) {
        // Escaping the thread function would end the process.
        fatalException_ = std::current_exception();
    }
    finished_.store(true);
    if (dispatcher_)
        dispatcher_->NotifyThreadEnded();
}

void TEngineThread::Stop() {
    Terminate();
    WakeForStop();
    WaitFor();
}

void TEngineThread::WaitFor() {
    if (currentThread == this || !started_) // a thread cannot wait for itself
        return;
    if (dispatcher_)
        dispatcher_->WaitForThread(*this); // serves synchronous calls on the UI thread, then joins
    else
        Join();
}

void TEngineThread::Join() {
    if (currentThread == this)
        return;
    // The same mutex guards thread creation in Resume, so a join cannot overlap it.
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable())
        thread_.join();
}

void TEngineThread::Synchronize(const std::function<void()>& fn) {
    if (dispatcher_)
        dispatcher_->CallSync(fn);
    else
        fn();
}

TProgress TEngineThread::UiProgress(TProgressSink* sink) {
    uiSink_.Target = sink;
    // Both cases share terminated_.
    return TProgress(sink ? &uiSink_ : nullptr, &terminated_);
}

void TEngineThread::TUiSink::Progress(double fraction, const std::string& text) {
    if (Target)
        thread_.Synchronize([&] { Target->Progress(fraction, text); });
}

void TEngineThread::TUiSink::Done() {
    if (Target)
        thread_.Synchronize([&] { Target->Done(); });
}
