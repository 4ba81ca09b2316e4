#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The column-width file "CONSULTASLEN.KVX" beside the program: one record per
// table, two quoted fields separated by a comma as a sequential write leaves
// them ("V_TA_VENDEDORES","1440|2000|"), CR LF after each. Widths are in twips,
// in column order, each followed by "|".
namespace vandria::lookup {

inline constexpr const char* kArchivoAnchos = "CONSULTASLEN.KVX";
inline constexpr const char* kArchivoAnchosAux = "CONSULTASLEN.AUX";

struct RegistroAnchos {
    QString Tabla;
    QString Anchos;  // "1440|2000|"
};

// The records of a width file; nullopt when the file is missing or is not a
// sequence of two-field records (a corrupt file is not used at all).
std::optional<std::vector<RegistroAnchos>> LeeRegistrosAnchos(const QString& path);

// The widths of a record, in twips; nullopt when one of them is not a number of
// twips a column can have (the record is then not used).
std::optional<QList<int>> AnchosDeRegistro(const QString& Anchos);

// The widths as a record writes them: each followed by "|".
QString TextoAnchos(const QList<int>& twips);

// The key a table's widths are stored under: the table itself, except that the
// stock article list shares the record of the article view.
QString ClaveAnchos(const QString& TablaConsulta);

// The widths saved for a table (matched ignoring case); nullopt when the file,
// or a usable record for the table, is missing.
std::optional<QList<int>> AnchosGuardados(const QString& folder, const QString& TablaConsulta);

// Saves a table's widths: the other tables' records are copied to
// "CONSULTASLEN.AUX", the table's record is appended there, and the file takes
// the place of "CONSULTASLEN.KVX". A record a hand edit left with a double
// quote in a field (no table name or width list has one) is left out, so that
// the file still reads. False when it could not be done (a table name with a
// double quote, a write failure); a corrupt file is then left as it is rather
// than losing the other tables' widths.
bool GuardaAnchos(const QString& folder, const QString& TablaConsulta, const QList<int>& twips);

}  // namespace vandria::lookup
