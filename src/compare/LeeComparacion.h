#pragma once

#include "admin/PermisosDeUsuario.h"
#include "compare/Comparacion.h"
#include "data/DB_Dll.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What the comparison screens read from the company database: the menu's
// branches and each side as the main screen would load it.
namespace vandria::compare {

// One side of a comparison as the database holds it.
struct Participante {
    admin::DatosDeUsuario datos;
    bool esGrupo = false;
    QString grupo;         // the group a user belongs to; empty when none
    QStringList miembros;  // a group's members
};

// The branches of the menu whose tasks the main screen grants (enabled rows).
// Throws what the connection throws.
RamasDelMenu LeeRamasDelMenu(data::DB_Dll& db);

// The user or group `nombre` of system `sistema` (as the main screen finds
// it: blanks around ignored). Throws, with a message in Spanish, when there is
// no such user for the system.
Participante LeeParticipante(data::DB_Dll& db, const QString& sistema, const QString& nombre);

// The description of each account of `cuentas` that MA_CUENTAS holds, by
// code as given. Throws what the connection throws.
QHash<QString, QString> LeeNombresDeCuentas(data::DB_Dll& db, const QStringList& cuentas);

// The users a save of `participante` writes: itself and a group's members.
QStringList Alcanzados(const Participante& participante);

}  // namespace vandria::compare
