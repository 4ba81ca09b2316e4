#pragma once

#include <functional>

namespace vandria::ui {

// Thrown by the test exit handler so that "end the program" unwinds the routine
// that asked for it. Deliberately not a std::exception: routines that trap their
// own failures must not trap the end of the program.
struct ProgramEnded {
    int exitCode = 0;
};

// Ends the whole program at once, as the routines' "End" does: no further
// prompts, no saving. The installed handler decides how; the program's handler
// leaves the process, tests install one that records and throws ProgramEnded.
[[noreturn]] void EndProgram(int exitCode = 0);

using ExitHandler = std::function<void(int exitCode)>;
// Installs a handler and returns the previous one. A handler that returns
// normally is followed by the end of the process (std::_Exit).
ExitHandler SetExitHandler(ExitHandler handler);

}  // namespace vandria::ui
