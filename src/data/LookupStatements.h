#pragma once

#include "platform/adodb/Variant.h"

#include <QString>

#include <optional>

// The statements of the data-access object's lookups and schema changes, built
// as the suite has always built them: the blanks inside them are part of the
// texts that statement logs, the Oracle translation and the tests compare.
namespace vandria::data {

// The lookup type of a type code given as a number or as its text:
// 8 text, 7 date, 3/4/5 numbers, anything else compared as written.
enum class LookupType { Text, Date, Number, Other };
LookupType LookupTypeOf(const adodb::Variant& typeCode);

// The numeric value of a searched value, written back as text ("." decimals).
QString NumberText(const QString& value);

// A text value (type 8) always becomes one literal, its quotes doubled, whoever
// the caller is; dates and other types are written as the caller gives them.
QString ExisteEnTablaStatement(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                               const adodb::Variant& Tipodato, const QString& Condicion);
QString ExisteEnTablaSTStatement(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                                 const adodb::Variant& Tipodato, const QString& Condicion);
QString DatosTablaStatement(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                            const adodb::Variant& Tipodato, const QString& Condicion, bool UsaTrim);

// MAX / MIN queries; a missing or blank condition adds no WHERE.
QString BuscaMaximoStatement(const QString& QueTabla, const QString& QueCampo,
                             const std::optional<QString>& Condicion);
QString BuscaMinimoStatement(const QString& QueTabla, const QString& QueCampo,
                             const std::optional<QString>& Condicion);
QString BuscaUltimoCodigoStatement(const QString& QueTabla, const QString& QueCampo,
                                   const QString& Condicion);

// ALTER TABLE dbo.<Tabla> ADD <Campo> <Tipo> Null|Not Null [CONSTRAINT DF_... DEFAULT (...)].
QString AddFieldStatement(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                          const adodb::Variant& ValorDefault);

}  // namespace vandria::data
