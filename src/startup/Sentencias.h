#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Writing rows: a column list filled pair by pair and turned into an INSERT or
// UPDATE, a runner that executes a list of statements as one transaction, the
// TOP rewrite for Oracle, and the suite's yes/no words.
namespace vandria::startup {

// One column of a row to write, its value already rendered as SQL text.
struct CampoSQL {
    QString Columna;
    QString Valor;
};
using ListaCampos = std::vector<CampoSQL>;

// The program's column list (empty at start).
extern ListaCampos gCampos;

// Appends a column to gCampos (emptied first when `Primero`). Every single quote
// is removed from `Valor`, in the caller's variable too; "NULL" in any case is
// written as the bare word Null, anything else through SQLValue with the quote
// character `Comilla`.
void AgregaCampo(const QString& Columna, QString& Valor, const QString& Comilla, bool Primero);
void AgregaCampo(const QString& Columna, const QString& Valor, const QString& Comilla, bool Primero);

// Builds an INSERT (or, with `EsUpdate`, an UPDATE whose condition gets " WHERE "
// in front unless it holds one, in the caller's variable too) from the pairs and
// appends it to `Script`, followed by one empty entry. The pairs are emptied
// afterwards unless `ConservaCampos`.
void ArmaSentencia(ListaCampos& Campos, QStringList& Script, const QString& Tabla, bool EsUpdate,
                   QString& Condicion, bool ConservaCampos);
void ArmaSentencia(ListaCampos& Campos, QStringList& Script, const QString& Tabla, bool EsUpdate = false,
                   const QString& Condicion = {}, bool ConservaCampos = false);

// Appends "(names) VALUES (values)" to `Sentencia`; empties the pairs when `Vacia`.
void ArmaInsert(QString& Sentencia, ListaCampos& Campos, bool Vacia);

// Runs the non-blank entries of `Script` as one transaction on the shared
// connection. A database error rolls the whole batch back, is recorded in
// AUX_ERR and, when `MuestraMensaje`, shown; `HuboError`, `CodigoError` (the
// first native error, 0 without error), `TextoEjecutado` (the batch) and
// `Mensaje` tell the caller. A duplicate key (2627) with `IgnoraDuplicado`, or a
// constraint conflict (547) with `IgnoraRestriccion`, is still rolled back but
// shows nothing. A script with nothing to run executes nothing.
void GActualizarDatoScript(const QStringList& Script, bool& HuboError, int32_t& CodigoError,
                           bool IgnoraDuplicado, bool IgnoraRestriccion, QString& TextoEjecutado,
                           QString& Mensaje, bool MuestraMensaje);

// The statement for an Oracle connection: "TOP n *" becomes "*" with
// " WHERE ROWNUM <= n" at the end, the lone word LEN becomes LENGTH. Other
// connections get it unchanged.
QString AdaptaConsulta(const QString& Sentencia);

// The suite's yes/no words as a boolean. An empty text becomes "0" (in the
// caller's variable too). Without `PorDefectoVerdadero` only TRUE, VERDADERO,
// -1, 1, SI and S are true; with it only FALSE, FALSO, 0, NO and N are false.
bool ValorLogico(QString& Texto, bool PorDefectoVerdadero = false);
bool ValorLogico(const QString& Texto, bool PorDefectoVerdadero = false);

}  // namespace vandria::startup
