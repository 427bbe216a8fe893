#pragma once
// A worker thread created suspended: Resume starts Execute, Terminate raises a flag that Execute
// polls, WaitFor joins (through the dispatcher when synchronous calls may be pending).
//
// Lifetime is safe by construction: a thread object is made only by MakeThread, which hands it
// out in a TThreadPtr; that pointer stops the thread (terminate, wake, join) before the object
// goes, so Execute never runs on members that are already destroyed. A derived class says where
// its Execute may be waiting by overriding WakeForStop; it never stops itself in its destructor.
//
//     class TMyThread : public TEngineThread {
//     public:
//         TMyThread(TThreadKey key, TUiDispatcher* d, int n) : TEngineThread(key, d), n_(n) {}
//     protected:
//         void Execute() override { ... while (!Terminated()) ... }
//         void WakeForStop() override { wake_.Set(); }
//     };
//     TThreadPtr<TMyThread> thread = MakeThread<TMyThread>(&dispatcher, 5);
//     thread->Resume();

#include "core/Progress.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TUiDispatcher;
class TEngineThread;

// Stops and joins a thread, then deletes it.
struct TThreadStop {
    void operator()(TEngineThread* thread) const;
};
template <class T> using TThreadPtr = std::unique_ptr<T, TThreadStop>;

// Only MakeThread can make one, so every thread object lives in a TThreadPtr.
class TThreadKey {
    TThreadKey() = default;
    template <class T, class... A> friend TThreadPtr<T> MakeThread(A&&... args);
};

template <class T, class... A> TThreadPtr<T> MakeThread(A&&... args) {
    return TThreadPtr<T>(new T(TThreadKey{}, std::forward<A>(args)...));
}

class TEngineThread {
public:
    explicit TEngineThread(TThreadKey key, TUiDispatcher* dispatcher = nullptr);
    TEngineThread(const TEngineThread&) = delete;
    TEngineThread& operator=(const TEngineThread&) = delete;

    void Resume(); // starts the thread; a second call does nothing
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    bool Started() const { return started_.load(); }
    bool Finished() const { return finished_.load(); }
    // Process-unique, fixed from construction on (messages carry it before the thread runs).
    std::uint64_t ThreadId() const { return threadId_; }
    // Joins; on the UI thread with a dispatcher, serves synchronous calls while waiting.
    // Returns at once for a thread never started, and when called from the thread itself.
    void WaitFor();
    // Terminate, wake the thread where it may wait, and wait for its end. Safe to repeat; the
    // owning TThreadPtr calls it before the object is destroyed.
    void Stop();
    // What escaped Execute, if anything; read after WaitFor.
    std::exception_ptr FatalException() const { return fatalException_; }

    // Progress that reaches sink on the user-interface thread (each report waits until it has
    // been shown) and is cancelled by Terminate. Null sink: only the cancellation.
    TProgress UiProgress(TProgressSink* sink);

protected:
    // Only TThreadStop deletes a thread, after stopping it.
    virtual ~TEngineThread();
    virtual void Execute() = 0;
    // Called by Stop after the terminate flag is raised: set the events and notify the condition
    // variables that Execute may be blocked on.
    virtual void WakeForStop() {}
    // Runs fn on the UI thread and waits (directly when there is no dispatcher).
    void Synchronize(const std::function<void()>& fn);
    TUiDispatcher* Dispatcher() const { return dispatcher_; }

private:
    // Forwards reports through Synchronize.
    class TUiSink : public TProgressSink {
    public:
        explicit TUiSink(TEngineThread& thread) : thread_(thread) {}
        void Progress(double fraction, const std::string& text) override;
        void Done() override;
        TProgressSink* Target = nullptr;

    private:
        TEngineThread& thread_;
    };

    void Run();
    void Join();
    TUiDispatcher* dispatcher_;
    std::thread thread_;
    std::mutex joinMutex_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> started_{false};
    std::uint64_t threadId_;
    std::exception_ptr fatalException_;
    TUiSink uiSink_{*this};
    friend class TUiDispatcher;
    friend struct TThreadStop;
};
