#pragma once

#include "platform/adodb/Variant.h"

#include <QString>

// The suite's settings: key/value rows of TA_CONFIGURACION in the company
// database and in the statistics database, and the loader of the few settings
// this program runs on.
namespace vandria::startup {

// The general group: a key read in it is found in any group.
inline constexpr const char* kGrupoDatos = "DATOS";

// A key of the company database: its Valor (ValorAux receives valoraux), a
// single blank when there is no such key, "" at once when the company database
// is not open. "THEME" missing or blank reads "1". A failure is offered to the
// operator (routine "Cfg"): "Ignorar" goes on, anything else gives "".
QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo = QString::fromLatin1(kGrupoDatos));
// The same without the auxiliary value.
QString Cfg(const QString& Clave);

// Creates or updates a key of the company database. The key is stored trimmed
// and upper-cased; an empty ValorAux keeps the stored valoraux. Failing steps
// are skipped silently.
void GrabaDfg(const QString& Clave, const adodb::Variant& Valor, const QString& ValorAux = {},
              bool PoliticaNegocio = false, const QString& Grupo = QString::fromLatin1(kGrupoDatos),
              bool UsaTrim = true);

// A key of the statistics database, read as Cfg reads it (any group); a failure
// is offered to the operator (routine "CfgKX"), whose "Reintentar" repeats the step.
QString CfgKX(const QString& Clave, QString& ValorAux);

// Creates or updates a key of the statistics database, found by its name
// whatever its group; valoraux is always stored trimmed.
void GrabaCfgKX(const QString& Clave, const adodb::Variant& Valor, const QString& ValorAux = {},
                bool PoliticaNegocio = false, const QString& Grupo = QString::fromLatin1(kGrupoDatos),
                bool UsaTrim = true);

// Loads gConfidencialidad, gBloqueoActivo and gUtilizarFechaDia from the company
// database ("SI" in any case is true) and sets gTablaConfiguracion.
void CargaConfiguracion();

}  // namespace vandria::startup
