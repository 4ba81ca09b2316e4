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
    // At once, as the suite's programs end: no window is closed and no program-wide
    // object is torn down behind the event loop's back. Every file the program
    // writes is closed after each write, and the databases survive an abrupt end.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

ExitHandler SetExitHandler(ExitHandler handler) {
    ExitHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace vandria::ui
