#pragma once

#include <QString>
#include <QStringList>

// Desktop shortcuts that start the program on a given connection: on Linux a
// freedesktop launcher (a ".desktop" file) in the user's desktop folder.
namespace vandria::connections {

// The application's title, trimmed; the executable's name when the title is blank.
QString TituloAplicacion();

// The parameter string a shortcut starts the program with, in the form the
// start routine reads: the server, database and user as typed (untrimmed), the
// password left empty so that it is asked for.
QString ParametrosAccesoDirecto(const QString& servidor, const QString& dbname, const QString& usuario);

// The value of a launcher's Exec key that runs `program` with `arguments`, each
// arriving as one argument: an argument with a blank or another reserved
// character is put between double quotes (with '"', '`', '$' and '\' escaped
// inside), a '%' is doubled so that it is not taken for a field code, and the
// whole is escaped as a desktop-entry string.
QString LineaExec(const QString& program, const QStringList& arguments);

// The launcher file's text: an application entry named `nombre` running `exec`
// (already in Exec form), with `icono` (a file; no Icon key when empty) and
// `comentario`.
QString EntradaEscritorio(const QString& nombre, const QString& exec, const QString& icono,
                          const QString& comentario);

// The launcher file for a title: the desktop folder, the title and ".desktop".
QString RutaAccesoDirecto(const QString& escritorio, const QString& titulo);

// "Crear Acceso Directo": writes a launcher named after the application title on
// the user's desktop that starts this program with the program folder in use
// and the parameter string of the typed connection, and marks it executable.
// An existing launcher of that name is left alone ("El acceso directo ya
// existe."). Success and failures are told to the operator ("Acceso directo
// creado correctamente en el escritorio." / "Se ha producido un error: ...");
// success is only told when the launcher was written.
void CreaAccesoDirecto(const QString& servidor, const QString& dbname, const QString& usuario);

}  // namespace vandria::connections
