#pragma once

#include <QByteArray>
#include <QString>

// The lookup definitions file "consultas.kvx": fixed records of 1202 bytes in
// Windows-1252 (title 100, table 100, column list 500, filter 500, CR LF), each
// field left-aligned and padded with blanks, as the suite's lookups read it.
namespace vandria::startup {

inline constexpr int kMascaraRecordLength = 1202;

// One record of the file.
QByteArray MascaraRecord(const QString& titulo, const QString& tabla, const QString& columnas,
                         const QString& filtro = {});

// Appends the eleven default definitions to the file named by the lookup
// settings' gRutaMascaraConsultas, creating it; each record goes at record
// number (file length / 1202) + 1. False when the file cannot be written.
bool CreaMascarasConsultas();

}  // namespace vandria::startup
