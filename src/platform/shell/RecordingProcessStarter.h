#pragma once

#include "platform/shell/Processes.h"

#include <vector>

namespace vandria::shell {

// A ProcessStarter that starts nothing: it records every request and answers
// with a chosen process id (0 to act as a program that cannot be started).
// Installs itself for its lifetime; meant for tests.
class RecordingProcessStarter final : public ProcessStarter {
public:
    explicit RecordingProcessStarter(qint64 processId = 4242)
        : processId_(processId), previous_(&CurrentProcessStarter()) {
        SetProcessStarter(this);
    }
    ~RecordingProcessStarter() override { SetProcessStarter(previous_); }
    RecordingProcessStarter(const RecordingProcessStarter&) = delete;
    RecordingProcessStarter& operator=(const RecordingProcessStarter&) = delete;

    qint64 Start(const StartRequest& request) override {
        requests_.push_back(request);
        return processId_;
    }

    void SetProcessId(qint64 processId) { processId_ = processId; }
    const std::vector<StartRequest>& Requests() const { return requests_; }

private:
    qint64 processId_;
    ProcessStarter* previous_;
    std::vector<StartRequest> requests_;
};

}  // namespace vandria::shell
