#pragma once

#include <QString>

#include <cstdint>

// The program on the workstation: starting the suite's sibling programs with the
// current connection and user, opening documents and addresses with the
// desktop's handler, and testing that a file can be read.
namespace vandria::startup {

// The parameter string a sibling program is started with: the current server,
// database, user, password, `parametroAdicional` and cash box, in the form the
// start routine reads.
QString ParametrosProgramaHermano(const QString& parametroAdicional);

// Starts a sibling program of the suite with the parameter string. `Programa` is
// a name in the program folder, "SHELL:" and such a name, or "SHELL:" and a full
// path. An additional value with a blank keeps only the text after the first
// blank (in the caller's variable too). `IdProceso` receives the process id, 0
// when nothing started: the operator is then told "Opcion no Implementada!"
// (after the error dialog, whose "Reintentar" tries again and whose answers
// other than "Ignorar" leave quietly).
void MenuExes(const QString& Programa, QString& ParametroAdicional, int32_t& IdProceso);

// What AbreDocumento hands the desktop: a text with a blank and no double quote
// is put between double quotes.
QString DocumentoParaAbrir(const QString& Texto);

// Opens a file, program or address with the desktop's default handler,
// minimized when asked. Failures are silent.
void AbreDocumento(const QString& Texto, bool Minimizado = false);

// True when the file (double quotes removed from the path) can be opened for reading.
bool ExisteArchivo(const QString& Ruta);

}  // namespace vandria::startup
