// Saving a group's assignment: its members (with what the group imposes on
// them), its options, its families and its accounts.

#include "admin/AsignacionDeGrupo.h"
#include "audit/Auditoria.h"
#include "data/DB_Dll.h"
#include "data/RowSets.h"
#include "data/Session.h"
#include "groups/CodeTree.h"
#include "groups/FrmGrupos.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgressBanner.h"
#include "replication/ModGruposEmp.h"
#include "startup/Configuracion.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSet>

#include <stdexcept>

namespace vandria::groups {

namespace {

// The codes of the checked nodes, once each (any letter case), empty ones left out.
QStringList CodigosMarcados(const CodeTree& tree) {
    QStringList codigos;
    QSet<QString> vistos;
    for (const QString& codigo : tree.CheckedCodes()) {
        if (codigo.isEmpty() || vistos.contains(codigo.toUpper()))
            continue;
        vistos.insert(codigo.toUpper());
        codigos << codigo;
    }
    return codigos;
}

}  // namespace

bool FrmGrupos::GrabarAsignacion(bool SoloUsuarios) {
    admin::AsignacionDeGrupo a;
    a.grupo = lblGrupoSel->text();
    if (a.grupo.isEmpty())
        return false;
    for (int i = 0; i < lstUsuariosSel->count(); ++i)
        if (lstUsuariosSel->item(i)->checkState() == Qt::Checked)
            a.miembros << lstUsuariosSel->item(i)->text();
    a.menuInd = chkMenuInd->isChecked();
    a.cajasInd = chkCajasInd->isChecked();
    a.unegInd = chkUnegInd->isChecked();
    a.conClientes = chkConClyPr->isChecked();
    const bool conArboles = !SoloUsuarios && data::gBloqueoActivo;
    if (conArboles) {
        a.familias = CodigosMarcados(*TvFlias);
        a.cuentas = CodigosMarcados(*Tv_Ctas);
        if (!a.conClientes) {
            QString aux;
            a.tituloClientes = startup::Cfg(QStringLiteral("tituloclientes"), aux, QStringLiteral("DATOS"));
            aux.clear();
            a.tituloProveedores =
                startup::Cfg(QStringLiteral("tituloproveedores"), aux, QStringLiteral("DATOS"));
        }
    }

    data::DB_Dll& db = data::SharedDB();
    // The targets get the changes only once the company database has them all.
    replication::LoteReplicacion lote;
    try {
        data::SaveTransaction transaccion(db.gCnn);
        // The group, its present members and the ones it takes are compared before and after.
        audit::RegistroDeCambios registro(db, QStringList{a.grupo} + a.miembros, QStringLiteral("GRUPO"));
        admin::GrabaAsignacion(db, sistema_, a, conArboles);
        registro.Graba();
        transaccion.Commit();
    } catch (const std::exception& error) {
        ui::Dll_Display().CartelCerrar();
        ui::MsgBox("No se pudo grabar la asignación del grupo " + a.grupo +
                       "; la base de datos quedó como estaba.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        // A connection lost under the save: it is got back now (the reconnect
        // prompt, whose No ends the program), so that the save can be repeated.
        db.RecuperaConexionPerdida();
        return false;
    }
    lote.Aplicar();
    return true;
}

}  // namespace vandria::groups
