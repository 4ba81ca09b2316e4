// Saving a group's assignment: its members (with what the group imposes on
// them), its options, its families and its accounts.

#include "admin/AsignacionDeGrupo.h"

#include "data/RowSets.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "platform/ui/ProgressBanner.h"
#include "replication/ModGruposEmp.h"
#include "suite/Utilidades.h"

#include <QSet>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vandria::admin {

namespace {

using data::SqlLiteral;
using replication::kAccionActualizar;
using replication::kAccionBorrar;
using replication::kAccionInsertar;

const QString kTareas = QStringLiteral("TA_TAREAS");
const QString kUsuarios = QStringLiteral("TA_USUARIOS");
const QString kFamilias = QStringLiteral("V_TA_FAMILIAS_USUARIOS");
const QString kCuentas = QStringLiteral("MA_CUENTAS_USUARIOS");

// The columns a group that does not leave the menu individual gives its
// members, in the order they are copied.
const char* const kAtributos[] = {"V_Modificaprecio",
                                  "V_CantidadNegativa",
                                  "V_Descuentos",
                                  "V_Recargos",
                                  "V_Cotizacion",
                                  "V_ConsultaHistorica",
                                  "Administrador",
                                  "V_ModificaArtLuegoDeCargado",
                                  "ModificaListaPrecios",
                                  "ModificaCostos",
                                  "CondicionVenta",
                                  "ADMINCENTRAL",
                                  "astanular",
                                  "astmodificar",
                                  "provblockcondcpra",
                                  "provsolocondcpra",
                                  "verproforma",
                                  "V_AbrirCajon",
                                  "ChkSolicitudPnlSinOT",
                                  "HelpCenter",
                                  "VerChequesEnAgenda",
                                  "AnulaBonos",
                                  "StockOcultaImportes",
                                  "MuestraImporteOT",
                                  "permitebloqueo"};

// Inserts rows ("(v1,v2,...)" each) in a few multi-row statements.
void InsertaFilas(data::DB_Dll& db, const QString& cabecera, const QStringList& filas) {
    for (const QString& sentencia : data::MultiRowInserts(cabecera, filas))
        data::EjecutaDirecto(db, sentencia);
}

void Replica(const QString& tabla, int32_t accion, const QString& valor1, const QString& valor2 = {}) {
    replication::ActualizaGEmpresas(tabla, accion, valor1, valor2);
}

void Cartel(const QString& l1, const QString& l2, const std::optional<QString>& l3 = std::nullopt) {
    bool cancelado = false;
    ui::Dll_Display().CartelMostrar(cancelado, l1, l2, l3);
}

// A column of a query's rows, as texts.
QStringList Columna(data::DB_Dll& db, const QString& sentencia, const char* columna) {
    auto& util = suite::Utilidades::Instance();
    QStringList valores;
    adodb::Recordset rs;
    rs.Open(sentencia, db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        valores << util.FieldToText(rs[columna].Value());
    rs.Close();
    return valores;
}

struct TareaDeGrupo {
    QString sistema;
    QString tarea;
};

class GrabaGrupo {
public:
    GrabaGrupo(data::DB_Dll& db, const AsignacionDeGrupo& a, const QString& sistema)
        : a_(a), sistema_(sistema), db_(db) {}

    void Miembros() {
        const QString g = SqlLiteral(a_.grupo);
        auto& util = suite::Utilidades::Instance();

        // The group's task rows, of every system, go to each member.
        std::vector<TareaDeGrupo> tareas;
        {
            adodb::Recordset r1;
            r1.Open("SELECT * FROM TA_TAREAS WHERE USUARIO = " + g, db_.gCnn, adodb::adOpenForwardOnly,
                    adodb::adLockReadOnly);
            for (; !r1.EOF_(); r1.MoveNext()) {
                const adodb::Variant sistema = r1["Sistema"].Value();
                const adodb::Variant tarea = r1["Tarea"].Value();
                if (sistema.IsMissing() || tarea.IsMissing())
                    throw data::FallaDeGrabacion("el grupo " + a_.grupo.toStdString() +
                                                 " tiene una tarea sin sistema o sin código");
                tareas.push_back({util.FieldToText(sistema), util.FieldToText(tarea)});
            }
            r1.Close();
        }

        // Release every member. The targets get each released user by name: the
        // copy runs after the commit, when "GRUPO = G" already names the new
        // members, and a copy by group would spread one member's row over all.
        QSet<QString> nuevos;
        for (const QString& miembro : a_.miembros)
            nuevos.insert(miembro.trimmed().toUpper());
        const QStringList anteriores =
            Columna(db_, "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = " + g, "NOMBRE");
        data::EjecutaDirecto(db_, "UPDATE TA_USUARIOS SET GRUPO = NULL WHERE GRUPO = " + g);
        for (const QString& anterior : anteriores)
            if (!nuevos.contains(anterior.trimmed().toUpper()))
                Replica(kUsuarios, kAccionActualizar, SqlLiteral(anterior));

        // The group's own row, where the columns it imposes come from.
        adodb::Recordset filaGrupo;
        filaGrupo.Open("SELECT * FROM TA_usuarios WHERE NOMBRE = " + g + " ", db_.gCnn,
                       adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        std::vector<std::pair<QString, adodb::Variant>> copiados;
        const bool hayGrupo = !filaGrupo.EOF_();
        if (hayGrupo) {
            const adodb::Fields campos = filaGrupo.GetFields();
            const auto copia = [&](const char* columna) {
                const QString nombre = QString::fromLatin1(columna);
                // A database of before a column keeps the members' rows without it.
                if (campos.IndexOf(nombre) >= 0)
                    copiados.emplace_back(nombre, filaGrupo[columna].Value());
            };
            if (!a_.menuInd)
                for (const char* columna : kAtributos)
                    copia(columna);
            if (!a_.cajasInd)
                copia("idcaja");
            if (!a_.unegInd)
                copia("UNegocio");
        }
        filaGrupo.Close();

        ui::Dll_Display().CartelInicio(QStringLiteral("Actualizando..."), 0);
        for (const QString& miembro : a_.miembros) {
            if (!a_.menuInd)
                TareasDelMiembro(miembro, tareas);
            if (!hayGrupo)
                continue;
            adodb::Recordset rs;
            rs.Open("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + SqlLiteral(miembro), db_.gCnn,
                    adodb::adOpenDynamic, adodb::adLockOptimistic);
            // A user removed since the list was loaded has no row to take the group.
            if (!rs.EOF_()) {
                for (const auto& [columna, valor] : copiados)
                    rs[columna] = valor;
                rs["Grupo"] = a_.grupo;
                rs.Update();
            }
            rs.Close();
            Replica(kUsuarios, kAccionActualizar, SqlLiteral(miembro));
        }
        ui::Dll_Display().CartelCerrar();
        Replica(kTareas, kAccionInsertar, g);

        data::EjecutaDirecto(
            db_, "UPDATE TA_USUARIOS SET CAJASIND = " + QString::number(a_.cajasInd ? 1 : 0) +
                     ", UNEGOCIOIND = " + QString::number(a_.unegInd ? 1 : 0) +
                     ", MENUIND = " + QString::number(a_.menuInd ? 1 : 0) + " WHERE NOMBRE = " + g);
        Replica(kUsuarios, kAccionActualizar, g);
    }

    void FamiliasYCuentas() {
        ui::Dll_Display().CartelInicio(QStringLiteral("GUARDANDO DATOS..."), 0);
        Familias();
        Cuentas();
        ui::Dll_Display().CartelCerrar();
    }

private:
    // The member's grants of the edited system become the group's rows; the
    // member's grants of other systems stay, and a group row the member already
    // has is not written twice.
    void TareasDelMiembro(const QString& miembro, const std::vector<TareaDeGrupo>& tareas) {
        const QString recortado = SqlLiteral(miembro.trimmed());
        data::EjecutaDirecto(
            db_, "DELETE TA_TAREAS WHERE USUARIO = " + recortado + " AND SISTEMA = " + SqlLiteral(sistema_));
        Replica(kTareas, kAccionBorrar, recortado);

        const QString m = SqlLiteral(miembro);
        QSet<QString> tiene;
        adodb::Recordset rs;
        rs.Open("SELECT SISTEMA, TAREA FROM TA_TAREAS WHERE USUARIO = " + m, db_.gCnn,
                adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        auto& util = suite::Utilidades::Instance();
        for (; !rs.EOF_(); rs.MoveNext())
            tiene.insert((util.FieldToText(rs[0L].Value()) + QChar(0x1f) + util.FieldToText(rs[1L].Value()))
                             .toUpper());
        rs.Close();
        QStringList filas;
        QString ultima;
        for (const TareaDeGrupo& t : tareas) {
            const QString clave = (t.sistema + QChar(0x1f) + t.tarea).toUpper();
            if (tiene.contains(clave))
                continue;
            tiene.insert(clave);
            filas << "(" + m + "," + SqlLiteral(t.sistema) + "," + SqlLiteral(t.tarea) + ")";
            ultima = t.tarea;
        }
        InsertaFilas(db_, QStringLiteral("INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES "), filas);
        Cartel(QStringLiteral("Actualizando..."), miembro, ultima);
        Replica(kTareas, kAccionInsertar, m);
    }

    void Familias() {
        const QString g = SqlLiteral(a_.grupo);
        data::EjecutaDirecto(db_, "DELETE V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = " + g);
        Replica(kFamilias, kAccionBorrar, g);
        QStringList filas;
        for (const QString& codigo : a_.familias)
            filas << "(" + SqlLiteral(codigo) + "," + g + ")";
        InsertaFilas(db_, QStringLiteral("INSERT INTO V_TA_FAMILIAS_USUARIOS (IDFAMILIA,GRUPOUSER) VALUES "),
                     filas);
        if (!a_.familias.isEmpty())
            Cartel(QStringLiteral("Guardando Familias"), a_.familias.last(), QStringLiteral("..."));
        Replica(kFamilias, kAccionInsertar, g);
    }

    void Cuentas() {
        const QString g = SqlLiteral(a_.grupo);
        if (!a_.conClientes) {
            // The tree did not show the client and supplier accounts: the group's
            // rows under their title accounts stay; the titles themselves follow the tree.
            const QString& tc = a_.tituloClientes;
            const QString& tp = a_.tituloProveedores;
            const QString condicion = " GRUPOUSER = " + g + " AND ((NOT CUENTA LIKE " + SqlLiteral(tc + "%") +
                                      " AND NOT CUENTA LIKE " + SqlLiteral(tp + "%") +
                                      ") OR CUENTA = " + SqlLiteral(tc) + " OR CUENTA = " + SqlLiteral(tp) +
                                      ")";
            data::EjecutaDirecto(db_, "DELETE MA_CUENTAS_USUARIOS WHERE" + condicion);
            replication::ActualizaGEmpresas(kCuentas, kAccionBorrar, {}, {}, {}, {}, {}, {}, condicion);
        } else {
            data::EjecutaDirecto(db_, "DELETE MA_CUENTAS_USUARIOS WHERE GRUPOUSER = " + g);
            Replica(kCuentas, kAccionBorrar, g);
        }
        // Rows that survived the delete are not written again.
        QSet<QString> quedan;
        for (const QString& cuenta :
             Columna(db_, "SELECT CUENTA FROM MA_CUENTAS_USUARIOS WHERE GRUPOUSER = " + g, "CUENTA"))
            quedan.insert(cuenta.toUpper());
        QStringList filas;
        for (const QString& codigo : a_.cuentas)
            if (!quedan.contains(codigo.toUpper()))
                filas << "(" + SqlLiteral(codigo) + "," + g + ")";
        InsertaFilas(db_, QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA,GRUPOUSER) VALUES "),
                     filas);
        if (!a_.conClientes) {
            // Row by row: a copy of the whole group would only update the rows the
            // targets kept under the titles and never insert the new ones.
            for (const QString& codigo : a_.cuentas)
                Replica(kCuentas, kAccionInsertar, g, SqlLiteral(codigo));
        } else {
            Replica(kCuentas, kAccionInsertar, g);
        }
        if (!a_.cuentas.isEmpty())
            Cartel(QStringLiteral("Guardando Cuentas"), a_.cuentas.last(), QStringLiteral("..."));
    }

    const AsignacionDeGrupo& a_;
    QString sistema_;
    data::DB_Dll& db_;
};

}  // namespace

void GrabaAsignacion(data::DB_Dll& db, const QString& sistema, const AsignacionDeGrupo& a, bool conArboles) {
    GrabaGrupo graba(db, a, sistema);
    graba.Miembros();
    if (conArboles)
        graba.FamiliasYCuentas();
}

}  // namespace vandria::admin
