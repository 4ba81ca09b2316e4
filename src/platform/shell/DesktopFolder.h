#pragma once

#include <QString>

namespace vandria::shell {

// The user's desktop folder, where shortcuts to the program are put, found as
// the freedesktop user directories say: $XDG_DESKTOP_DIR, else the
// XDG_DESKTOP_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when
// unset), else ~/Desktop. Returned without a trailing separator; the folder is
// not created.
QString DesktopFolder();

}  // namespace vandria::shell
