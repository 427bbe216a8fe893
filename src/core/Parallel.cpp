/*
 * Runs a range of work in slices on short-lived threads, one per slice beyond the first; slice 0,
 * and any slices whose thread could not be started, run on the calling thread. A running counter
 * guarded by a mutex and a condition variable lets the caller poll a callback while the other
 * slices finish. All threads are joined before the first captured exception is rethrown.
 */
#include "core/Parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// An exception must not leave a slice thread (that ends the process); the first one is kept and
// rethrown on the calling thread once every slice has finished.
class TFirstFailure {
public:
    template <class Fn> void Run(Fn&& fn) {
        try {
            fn();
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
    void Rethrow() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr failure_;
};

} // namespace

int WorkerCount() {
    // hardware_concurrency may report 0, which the clamp turns into 1; the count is computed once.
    static const int count =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    return count;
}

void ParallelFor(int count, const std::function<void(int, int)>& fn, int minPerSlice) {
    if (count <= 0)
        return;
    // 1000 rows with minPerSlice 64 allow 15 slices, which the worker count then caps.
    const int slices = std::clamp(count / std::max(minPerSlice, 1), 1, WorkerCount());
    ParallelForSlices(count, slices, [&](int, int begin, int end) { fn(begin, end); });
}

void ParallelForSlices(int count, int maxSlices, const std::function<void(int, int, int)>& fn,
                       const std::function<void()>& whileWaiting) {
    if (count <= 0)
        return;
    const int slices = std::clamp(maxSlices > 0 ? maxSlices : WorkerCount(), 1, count);
    if (slices == 1) {
        fn(0, 0, count);
        return;
    }
    const auto bound = [&](int s) {
        // The 64-bit product avoids overflow; count 10 in 3 slices gives bounds 0, 3, 6, 10.
        return static_cast<int>(static_cast<long long>(count) * s / slices);
    };
    TFirstFailure failure;
    std::mutex endMutex;
    std::condition_variable ended;
    int running = 0;
    std::vector<std::thread> threads;
    // started counts slice 0 plus each slice given a thread; if starting a thread throws, it marks
    // the first slice the calling thread must run itself.
    int started = 1;
    try {
        threads.reserve(slices - 1);
        for (; started < slices; ++started) {
            {
                std::lock_guard lock(endMutex);
                // Counted before the thread exists, so the wait cannot see zero while this slice
                // is still to end.
                ++running;
            }
            try {
                threads.emplace_back([&, s = started] {
                    failure.Run([&] { fn(s, bound(s), bound(s + 1)); });
                    std::lock_guard lock(endMutex);
                    --running;
                    ended.notify_all();
                });
            } catch (...) {
                // The thread was not created, so its count is taken back before the exception
                // leaves.
                std::lock_guard lock(endMutex);
                --running;
                throw;
            }
        }
    } catch (...) {
        // No thread to be had: the calling thread does the rest, one slice after the other.
    }
    failure.Run([&] {
        fn(0, 0, bound(1));
        for (int s = started; s < slices; ++s)
            fn(0, bound(s), bound(s + 1));
    });
    if (whileWaiting) {
        std::unique_lock lock(endMutex);
        // wait_for returns false on a timeout with slices still running; the callback then runs
        // without the lock so those slices can finish.
        while (!ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; })) {
            lock.unlock();
            failure.Run(whileWaiting);
            lock.lock();
        }
    }
    for (auto& t : threads)
        t.join();
    failure.Rethrow();
}
