#pragma once

#include <QString>

#include <cstdint>

// The program's start: the parameter string, the connection to the company
// database and to the statistics database, the settings, the login with its
// retries, and the access record.
namespace vandria::startup {

// The exit code of a start that could not connect or admit the user.
inline constexpr int kStartRefused = 1;

// The program's help file, set by the start routine.
extern QString gHelpFile;

// Starts the program on the connection and user the parameter string names (the
// process command line when it is empty). `ConnString` is a prepared connection
// text (filled here for an Oracle server when empty); `lCursor` the cursor
// location of the connection (3, client-side). Leaves a connected, logged-in
// program with its access record written, or ends the program: when no
// connection opens, when the operator cancels the access dialog, after three
// failed logins (with a message) or on any unexpected failure (without one).
// When the company database is already open the connection steps are skipped
// and the settings, the login and the access record are done again.
void IniciaSistema(const QString& ParametroString, QString& ConnString, int32_t lCursor);

// True when the user may enter: the database's own account always; otherwise a
// TA_USUARIOS row of this program's systems whose stored password equals
// `Password` without regard to letter case. On success gUsuarioLogeado becomes
// `Usuario` as passed. A database failure is thrown as adodb::ComError.
bool ValidaUsuario(const QString& Usuario, const QString& Password);

// Opens the statistics database KX_ESTADISTICAS on the company database's server
// and sets gTimeOut from its "TimeOut" key (90 when missing or 0; a missing key
// is created with 0). A statistics database that does not open does not stop
// the start.
void ConectaEstadisticas();

// The program's start while it has no main screen: shows the banner, runs the
// start routine on `parameterString` (read as the process command line) and
// returns the exit code, 0 after a successful start. A refused start ends the
// program from inside the start routine.
int RunStartupOnly(const QString& parameterString);

}  // namespace vandria::startup
