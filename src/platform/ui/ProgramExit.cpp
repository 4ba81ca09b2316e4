#include "platform/ui/ProgramExit.h"

#include <cstdio>
#include <cstdlib>

namespace vandria::ui {

namespace {
ExitHandler& Handler() {
    static ExitHandler handler;
    return handler;
}
}  // namespace

void EndProgram(int exitCode) {
    if (Handler()) Handler()(exitCode);
    std::fflush(nullptr);
    std::exit(exitCode);
}

ExitHandler SetExitHandler(ExitHandler handler) {
    ExitHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace vandria::ui
