#pragma once
// The worker of one long combine job (a preview of the visible part, the whole result): runs
// the job with progress to a sink on the user-interface thread, then posts its end to the
// dialog. Terminate cancels it between bands of rows.

#include "core/ToolResult.h"
#include "core/platform/EngineThread.h"

#include <functional>

class TMessageTarget;

class TCombineThread : public TEngineThread {
public:
    using TWork = std::function<TToolResult(const TProgress&)>;
    // Posts endedMessage to target when the job has ended, however it ended.
    TCombineThread(TThreadKey key, TUiDispatcher* dispatcher, TMessageTarget& target,
                   int endedMessage, TProgressSink* sink, TWork work);
    // How the job ended; read after the message.
    const TToolResult& Result() const { return result_; }

protected:
    void Execute() override;

private:
    TMessageTarget& target_;
    int endedMessage_;
    TProgressSink* sink_;
    TWork work_;
    TToolResult result_ = TToolResult::Failed(TFailure::Internal);
};
