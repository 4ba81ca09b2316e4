#pragma once

#include <QString>

namespace vandria::authorization {

// Runs the program on its main window: the window's load starts the session on
// `parameterString` (read as the program's command line; empty asks for the
// connection in the access dialog), then the window is shown and the event loop
// runs until the window closes the program. With a `screenshotPath`, the window
// is instead rendered once after its load into that PNG file and the function
// returns: 0 when the file was written, 1 when it could not be. A start that
// cannot connect or log in ends the program from inside the load. With
// `cambiarPassword`, the password-change dialog opens for the logged-in user
// once the window is shown (not with a screenshot).
int RunMainWindow(const QString& parameterString, const QString& screenshotPath = {},
                  bool cambiarPassword = false);

}  // namespace vandria::authorization
