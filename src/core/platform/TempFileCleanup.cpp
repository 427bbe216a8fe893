#include "core/platform/TempFileCleanup.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace {

// More than the saves that can be under way at once.
constexpr int SlotCount = 64;
std::atomic<const char*> slots[SlotCount];

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

void RemoveAll(int signal, siginfo_t* info, void* context) {
    for (auto& slot : slots)
        if (const char* path = slot.exchange(nullptr))
            unlink(path); // async-signal-safe
    // Then whatever would have happened without us: the previous handler, or the default
    // action (the end of the process) with the signal raised again.
    for (int i = 0; i < 3; ++i) {
        if (Signals[i] != signal)
            continue;
        const struct sigaction& before = previous[i];
        if (before.sa_flags & SA_SIGINFO) {
            before.sa_sigaction(signal, info, context);
        } else if (before.sa_handler == SIG_DFL) {
            sigaction(signal, &before, nullptr);
            raise(signal);
        } else if (before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
        }
    }
}

void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 3; ++i) {
            struct sigaction current {};
            if (sigaction(Signals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
                continue; // an ignored signal (nohup) cannot interrupt a save
            struct sigaction ours {};
            ours.sa_sigaction = RemoveAll;
            ours.sa_flags = SA_SIGINFO;
            sigemptyset(&ours.sa_mask);
            sigaction(Signals[i], &ours, &previous[i]);
        }
    });
}

} // namespace

bool RegisterTempFile(const char* path) {
    InstallOnce();
    for (auto& slot : slots) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path))
            return true;
    }
    return false;
}

void UnregisterTempFile(const char* path) {
    for (auto& slot : slots) {
        const char* expected = path;
        if (slot.compare_exchange_strong(expected, nullptr))
            return;
    }
}
