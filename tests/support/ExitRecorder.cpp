/*
 * Swaps in an exit handler that records the code and throws ProgramEnded, and puts the previous
 * handler back on destruction.
 */
#include "support/ExitRecorder.h"

namespace vandria::test {

ExitRecorder::ExitRecorder() {
    previous_ = ui::SetExitHandler([this](int code) {
        code_ = code;
        throw ui::ProgramEnded{code};
    });
}

ExitRecorder::~ExitRecorder() { ui::SetExitHandler(std::move(previous_)); }

}  // namespace vandria::test
