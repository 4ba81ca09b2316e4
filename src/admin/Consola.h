#pragma once

#include <QStringList>
#include <QTextStream>

// vandria-admin: scripted administration of users' grants and attributes,
// through the same routines, transaction, replication and audit trail as the
// screens, without any window.
namespace vandria::admin {

// Exit codes a script can rely on.
inline constexpr int kSalidaBien = 0;
inline constexpr int kSalidaFalla = 1;     // the operation failed, or compare found differences
inline constexpr int kSalidaUso = 2;       // the command line is wrong
inline constexpr int kSalidaConexion = 3;  // no connection, or the login was refused

// The text printed by --help.
QString AyudaConsola();

// Runs the command line (the arguments after the program name); results go to
// `salida`, errors (in Spanish) to `errores`. Returns the exit code.
int EjecutaConsola(const QStringList& argumentos, QTextStream& salida, QTextStream& errores);

}  // namespace vandria::admin
