#pragma once

#include "data/DB_Dll.h"

#include <QString>
#include <QStringList>

// The save of a group's assignment (members, options, families, accounts),
// shared by the group screen and the import of a group's document.
namespace vandria::admin {

// A group's assignment as one save writes it.
struct AsignacionDeGrupo {
    QString grupo;
    QStringList miembros;  // the checked entries, as the list shows them
    bool menuInd = false;
    bool cajasInd = false;
    bool unegInd = false;
    bool conClientes = false;
    QStringList familias;
    QStringList cuentas;
    // The title accounts of clients and suppliers, read before the save begins.
    QString tituloClientes;
    QString tituloProveedores;
};

// Writes `a` for system `sistema`: the members released and taken (with what the
// group imposes on them), the options, and with `conArboles` the families and
// the accounts. Queues the replication of every row written. Runs inside the
// caller's transaction; a failing statement throws.
void GrabaAsignacion(data::DB_Dll& db, const QString& sistema, const AsignacionDeGrupo& a, bool conArboles);

}  // namespace vandria::admin
