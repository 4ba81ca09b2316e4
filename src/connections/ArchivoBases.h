#pragma once

#include "suite/Failure.h"

#include <QString>
#include <QStringList>

#include <optional>

// The workstation's registry of database connections, "BASES.TXT" in the
// program folder: one entry per line, five comma-separated fields (name,
// database, login, encoded password, server), Windows-1252 with CR LF. The
// program only ever appends to it; the access dialog lists the names, applies
// the entry the operator picks and registers new connections.
namespace vandria::connections {

// One entry of the file (BaseRegistrada).
struct BaseRegistrada {
    QString Nombre;    // "VENTAS / SRV01": database and server, upper-cased, without port
    QString Base;      // database name
    QString Usuario;   // login; the dialog writes the database name
    QString Password;  // as stored: encoded (decoded once an entry is looked up)
    QString Servidor;  // server as typed, maybe with ":" and a port; a leading "#" marks Oracle
};

// The file's name in the program folder.
inline constexpr const char* kArchivoBases = "BASES.TXT";

// Where the file lies: the program folder with its trailing separator, then "BASES.TXT".
QString RutaArchivoBases();

// Reads the fields of the file's text one after another, as the suite has always
// read it: comma, CR LF, a lone CR (and a lone LF, for files saved on Linux) end
// a field; blanks around a field are dropped; a field that begins with a double
// quote runs to the next double quote, whatever lies between. Entries are
// counted by fields, not by lines, so a line with a field missing takes its
// last field from the next line.
class LectorBases {
public:
    explicit LectorBases(QString text);

    // True when nothing but blanks and line ends is left. Blank lines between
    // entries are skipped this way instead of being read as empty fields, which
    // would shift every later entry by one field.
    bool EOF_() const;

    // The next field; nullopt when the text ended before it (VB's "input past
    // end of file").
    std::optional<QString> LeerCampo();

    // Reads the next entry's five fields into `entrada`, field by field: when the
    // text ends early, the fields read so far stay in `entrada` and the result is
    // false. Blank lines before the entry are skipped.
    bool LeerEntrada(BaseRegistrada& entrada);

    // True when the last field read began with a double quote that never
    // closed: it took the rest of the text, and would take whatever is appended.
    bool QuoteLeftOpen() const { return quoteLeftOpen_; }

private:
    bool AtLineEnd() const;
    void SkipFieldEnd();

    QString text_;
    qsizetype position_ = 0;
    bool quoteLeftOpen_ = false;
};

// The failure of reading past the end of the file, as the error dialog shows it.
suite::Failure FinDeArchivoFailure();

// The text AgregarBase appends to a file whose current text is `textoActual`:
// the fields trimmed and joined by ",", then CR LF, after one CR when the file's
// last line has no line end (so that line ends there instead of running into
// the new entry), or after a double quote and CR LF when the file ends inside a
// quoted field that never closes (which would otherwise swallow the new entry). A field with a comma is
// written between double quotes, which the reader takes as one field. `Password` is written as given (encode
// first). nullopt when a field holds a double quote or a line break: no reader could tell where such a field
// ends, so it cannot be stored.
std::optional<QString> LineaBase(const QString& textoActual, const QString& Nombre, const QString& Base,
                                 const QString& Usuario, const QString& Password, const QString& Servidor);

// Appends one entry to the file (creating it when missing). `Password` is given
// in plain text and encoded here; with `EsOracle` the server is written as
// "#" & Servidor. Existing entries are never rewritten. Returns the failure
// (file access 75, a field that cannot be stored 5), nullopt when written; the
// caller decides what to tell the operator.
[[nodiscard]] std::optional<suite::Failure> AgregarBase(const QString& Nombre, const QString& Base,
                                                        const QString& Usuario, const QString& Password,
                                                        const QString& Servidor, bool EsOracle);

// What the access dialog lists (llenarlist): the names of the file's entries,
// those with a blank name left out. A missing file gives no names. A read
// failure goes to the error dialog under "FormLoad": "Reintentar" reads again,
// "Ignorar" keeps the entry read so far and goes on, any other answer leaves.
// `completa` is false when the reading was left: the names read up to then are
// still given.
struct NombresBases {
    QStringList nombres;
    bool completa = true;
};
NombresBases LeerNombresBases(const QString& ruta);

// DatosBase: the first entry whose trimmed name equals `nombre` trimmed (letter
// case counts) is copied into `EntradaActual` (server, database, login, and the
// password decoded); with no such entry, or no file, `EntradaActual` keeps what
// it held. A read failure goes to the error dialog under "DatosBase" and ends
// the search whatever the answer.
void DatosBase(const QString& ruta, const QString& nombre, BaseRegistrada& EntradaActual);

}  // namespace vandria::connections
