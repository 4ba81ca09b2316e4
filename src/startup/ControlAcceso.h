#pragma once

#include <QDateTime>
#include <QString>

// Who opened which program on which machine (Control_Acceso), the audit trail
// of notable actions (V_MV_CPTEACCIONES), and two small questions put to the
// database: is a user an administrator, what time is it on the server.
namespace vandria::startup {

// Writes this run's access record (machine, user, form, the granted task that
// matches the form, start time) and keeps its Id in gIdAcceso. An empty form
// name stands for the executable. Refuses no one; failing steps are skipped
// without a message (the script runner shows its own).
void RegistraAcceso(const QString& Formulario);

// Writes the exit time into this run's access record (a failure is shown with
// its description), then releases the suite library's objects, the banner and
// the data-access objects.
void FinalizaSistema();

// Writes one audit record. The kind of action is 'ER' with `EsError`, else 'A'
// with `Insercion`, else 'M' with `Modificacion`, else 'B'; an empty
// `IdComplemento` is written as 0. Failures are skipped silently.
void GrabaAccion(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                 bool Insercion, bool Modificacion, bool Otro, const QString& Descripcion,
                 const QString& Cuenta, bool EsError);

// True when the user's ADMINISTRADOR column in TA_USUARIOS holds a true value;
// an empty value or a missing user is false.
bool EsAdministrador(const QString& Usuario);

// The database server's date and time to the second. Without an answer from the
// server: FECHAOPERHASTA when UTILIZARFECHADIA is on and it holds a date, else
// the local date and time.
QDateTime FechaServidor();

// The text form of a date-time that the audit trail stores; read the same way by
// SQL Server whatever its date order, and by the embedded databases.
QString AuditDateText(const QDateTime& when);

}  // namespace vandria::startup
