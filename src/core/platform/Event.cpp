/*
 * A manual-reset event built from one mutex, one condition variable, a set flag and a count of
 * releases. Set and Pulse both raise the count and notify every waiter, while Reset only clears
 * the flag.
 */
#include "core/platform/Event.h"

#include <chrono>
#include <utility>

TNamedEvent::TNamedEvent(std::string name, bool initiallySet)
    : name_(std::move(name)), set_(initiallySet) {}

void TNamedEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
        ++releases_;
    }
    changed_.notify_all();
}

void TNamedEvent::Pulse() {
    {
        std::lock_guard lock(mutex_);
        set_ = false;
        ++releases_;
    }
    changed_.notify_all();
}

void TNamedEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool TNamedEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

void TNamedEvent::Wait() const {
    std::unique_lock lock(mutex_);
    // Taking the count here lets a Pulse that has already cleared set_ by the time this waiter
    // wakes still end the wait.
    const unsigned long start = releases_;
    changed_.wait(lock, [&] { return set_ || releases_ != start; });
}

bool TNamedEvent::WaitFor(unsigned milliseconds) const {
    std::unique_lock lock(mutex_);
    const unsigned long start = releases_;
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return set_ || releases_ != start; });
}
