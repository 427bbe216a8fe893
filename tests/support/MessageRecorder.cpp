/*
 * Installs itself as the engine's message sink for as long as it lives and puts the earlier sink
 * back when destroyed. Each message is stored under the mutex, then answered from the fixed
 * answer_ according to the buttons it shows. The queries take the same lock and return copies or
 * counts, so a test can read them while engine threads are still reporting.
 */
#include "support/MessageRecorder.h"

#include <utility>

TMessageRecorder::TMessageRecorder(TMessageResult answer) : answer_(answer) {
    // The lambda captures this, so the sink is valid only while this recorder exists; the
    // destructor keeps that rule by reinstalling previous_.
    previous_ = SetMessageSink([this](const TMessage& message) { return Record(message); });
}

TMessageRecorder::~TMessageRecorder() {
    SetMessageSink(std::move(previous_));
}

TMessageResult TMessageRecorder::Record(const TMessage& message) {
    {
        // The lock covers only the push, so working out the answer never holds the mutex.
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    if (message.Buttons == TMessageButtons::Ok)
        return TMessageResult::Ok;
    if (message.Buttons == TMessageButtons::YesNo)
        return answer_ == TMessageResult::Ok ? TMessageResult::Yes : answer_;
    if (message.Buttons == TMessageButtons::SaveDiscardCancel)
        return answer_ == TMessageResult::Save || answer_ == TMessageResult::Discard
                   ? answer_
                   : TMessageResult::Cancel;
    // Any other button set: Yes becomes Ok, and every other answer is returned as it is.
    return answer_ == TMessageResult::Yes ? TMessageResult::Ok : answer_;
}

std::size_t TMessageRecorder::Count() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

std::size_t TMessageRecorder::Count(TMessageKind kind) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const TMessage& m : messages_)
        n += m.Kind == kind;
    return n;
}

TMessage TMessageRecorder::Last() const {
    std::lock_guard lock(mutex_);
    // An empty record gives a default TMessage rather than touching back().
    return messages_.empty() ? TMessage{} : messages_.back();
}

std::vector<TMessage> TMessageRecorder::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> TMessageRecorder::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(messages_.size());
    for (const TMessage& m : messages_)
        texts.push_back(m.Text);
    return texts;
}

void TMessageRecorder::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}
