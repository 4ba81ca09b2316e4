#pragma once

#include <QString>

namespace vandria::shell {

// The program folder holds the workstation's files (BASES.TXT, consultas.kvx,
// CONSULTASLEN.KVX, KXERR.LOG, the embedded databases). Resolved once:
// a folder set by SetProgramFolder (the --data flag, tests), else $VANDRIA_HOME,
// else the executable's folder when writable and not a system program folder,
// else the user's data folder ($XDG_DATA_HOME/vandria). Returned without a trailing separator; created when missing.
QString ProgramFolder();

// The folder of the INI file "XB714kd.INI": the folder set by SetConfigFolder,
// else $VANDRIA_HOME, else the executable's folder when writable and not a system
// program folder, else the user's config folder ($XDG_CONFIG_HOME/vandria).
QString ConfigFolder();

// The folder of the running executable, where the suite's sibling programs are
// installed beside it.
QString ExecutableFolder();

// Whether a folder is one that packages install programs into (/usr/bin and kin):
// an installed program keeps its files in the user's folders, even as root.
bool IsSystemProgramFolder(const QString& folder);

// Overrides the resolution above for the rest of the run (empty restores it).
void SetProgramFolder(const QString& folder);
void SetConfigFolder(const QString& folder);

// The executable's name without folder or extension ("vandria"), as the routines
// use it for the process name.
QString ExecutableName();

}  // namespace vandria::shell
