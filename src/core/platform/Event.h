#pragma once
// Manual-reset event, private to the process; the name is kept for diagnostics.

#include <condition_variable>
#include <mutex>
#include <string>

class TNamedEvent {
public:
    explicit TNamedEvent(std::string name, bool initiallySet = false);
    void Set();
    void Reset();
    // Set and at once reset: releases every thread waiting now (a waiter does not miss it for
    // the event being reset before it woke), none later.
    void Pulse();
    bool IsSet() const;
    void Wait() const;
    // true if the event was set (or pulsed) within the time
    bool WaitFor(unsigned milliseconds) const;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_;
    unsigned long releases_ = 0; // Set and Pulse calls, so a waiter sees a pulse it slept through
};
