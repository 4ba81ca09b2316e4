#pragma once

#include "data/DB_Dll.h"
#include "platform/adodb/Variant.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A user's grants and operating attributes as one save writes them: the
// routine the main screen, the command line and the import share, so that
// each writes the same statements and replicates the same rows.
namespace vandria::admin {

// The five per-user switches of the settings table, by key prefix.
inline constexpr const char* kInterruptores[] = {"PERMITECLASIFICAR_", "ELIMINA_EQUIPOS_", "ESMOZO_",
                                                 "VERTODASCAJAS_", "ADMINTAREAS_"};

// The menu whose tasks the main screen's tree shows and grants: the known tasks.
inline const QString kMenuDeTareas = QStringLiteral("ORBA");

// What a save of a user writes.
struct DatosDeUsuario {
    QString nombre;      // as typed: the payment means and a group's members go by it
    QStringList tareas;  // the task keys granted in the edited system
    // The TA_USUARIOS columns written, in the order the screen writes them,
    // checks as 1 or 0, codes already in their stored format.
    std::vector<std::pair<QString, adodb::Variant>> atributos;
    std::vector<std::pair<QString, bool>> interruptores;  // prefix, on
    QStringList mediosDePago;                             // account codes
};

// The TA_USUARIOS columns a save writes, in order, and whether each is a check.
struct ColumnaDeUsuario {
    const char* nombre;
    bool esCheck;
    bool siNulo;    // a check's reading when the column is null, as the screen loads it
    bool aMiembro;  // a group gives it to its members
};
const std::vector<ColumnaDeUsuario>& ColumnasDeUsuario();

// Writes `datos` for user `usuario` (trimmed name) of system `sistema`: the
// grants of the system are replaced, the attribute row and the switches
// written, and either the payment means or, for a group, what the group gives
// its members. Queues the replication of every row written. Runs inside the
// caller's transaction; a failing statement throws. A text attribute its column
// cannot hold (too long, or characters a varchar column cannot keep) throws
// before anything is written, naming the field.
void GrabaUsuario(data::DB_Dll& db, const QString& sistema, const QString& usuario,
                  const DatosDeUsuario& datos);

// GrabaUsuario in a transaction of its own, with the audit trail (`origen`
// names where the change came from) and the replication after the commit.
// Throws, with the database as it was, when a statement fails.
void GuardaUsuario(data::DB_Dll& db, const QString& sistema, const QString& usuario,
                   const DatosDeUsuario& datos, const QString& origen);

// The data of `usuario` as the main screen loads it: what a save without
// changes writes back. Throws when the user does not exist.
DatosDeUsuario LeeUsuario(data::DB_Dll& db, const QString& sistema, const QString& usuario);

// The point of sale as stored, four digits by the leading-number rule: 12 as
// 0012, a text that starts with no number as 0000.
QString PuntoDeVenta(const QString& texto);

}  // namespace vandria::admin
