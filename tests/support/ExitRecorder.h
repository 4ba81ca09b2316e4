#pragma once

#include "platform/ui/ProgramExit.h"

#include <optional>

namespace vandria::test {

// While alive, "end the program" throws ui::ProgramEnded instead of leaving the
// test process, and remembers the exit code.
class ExitRecorder {
public:
    ExitRecorder();
    ~ExitRecorder();
    ExitRecorder(const ExitRecorder&) = delete;
    ExitRecorder& operator=(const ExitRecorder&) = delete;

    bool Ended() const { return code_.has_value(); }
    std::optional<int> Code() const { return code_; }

private:
    std::optional<int> code_;
    ui::ExitHandler previous_;
};

}  // namespace vandria::test
