// Saving a user's authorizations from the main window, the tree's check rules,
// the select buttons and the copy of another user's grants.

#include "admin/PermisosDeUsuario.h"
#include "audit/Auditoria.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "data/DB_Dll.h"
#include "data/RowSets.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/ComError.h"
#include "platform/adodb/Enums.h"
#include "platform/ui/Operator.h"
#include "replication/ModGruposEmp.h"
#include "startup/Sentencias.h"
#include "suite/CamposFormulario.h"
#include "suite/Utilidades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>

#include <cmath>
#include <stdexcept>

namespace vandria::authorization {

namespace {

using data::SqlLiteral;

const QString kUsuarioInterno = QStringLiteral("ATOQJJWBTT QVEEZU RB");
const QString kAvisoOperador = QStringLiteral("Aviso al operador");
const QString kCambiosAplicados =
    QStringLiteral("Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");

// The payment-means row ends with the account code in its last 15 characters.
constexpr qsizetype kLargoCuenta = 15;

adodb::Variant ValorDeCheck(const QCheckBox* check) {
    return check->isChecked() ? 1 : 0;
}

}  // namespace

void FrmVandriaTareas::Actualizar_Datos() {
    grabado_ = false;
    const QString usuario = txtfields[0]->text().trimmed();
    SinUsuario = usuario.isEmpty();
    if (SinUsuario)
        return;

    // The screen holds the data of the user it loaded; under any other name the
    // save would hand that user's grants to someone else.
    if (usuario.compare(usuarioCargado_, Qt::CaseInsensitive) != 0) {
        const QString mostrado = usuarioCargado_.isEmpty()
                                     ? QStringLiteral("la pantalla no muestra ningún usuario")
                                     : "la pantalla muestra los datos de " + usuarioCargado_;
        ui::MsgBox("No se grabó nada: " + mostrado + ", no los de " + usuario +
                       ". Confirme el nombre con Enter para cargarlo antes de grabar.",
                   ui::vbExclamation + ui::vbOKOnly, kAvisoOperador);
        return;
    }

    // The copy of another user's grants holds the transaction and tells the outcome itself.
    if (enCopia_) {
        GrabaUsuario(usuario);
        grabado_ = true;
        return;
    }

    data::DB_Dll& db = data::SharedDB();
    // The targets get the changes only once the source has them all.
    replication::LoteReplicacion lote;
    try {
        data::SaveTransaction transaccion(db.gCnn);
        // The trail compares what the user (and a group's members) had with what the save left.
        audit::RegistroDeCambios registro(db, {usuario}, QStringLiteral("PANTALLA"));
        // The grants just written need no second reading.
        registro.TareasGrabadas(usuario, PExeName, GrabaUsuario(usuario));
        registro.Graba();
        transaccion.Commit();
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudieron grabar los cambios de " + usuario +
                       "; la base de datos quedó como estaba.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAvisoOperador);
        // A connection lost under the save: it is got back now (the reconnect
        // prompt, whose No ends the program), so that GRABAR can be pressed again.
        db.RecuperaConexionPerdida();
        return;
    }
    grabado_ = true;
    lote.Aplicar();
    ui::MsgBox(kCambiosAplicados, ui::vbInformation + ui::vbOKOnly, kAvisoOperador);
}

QStringList FrmVandriaTareas::GrabaUsuario(const QString& usuario) {
    auto& util = suite::Utilidades::Instance();
    admin::DatosDeUsuario datos;
    datos.nombre = txtfields[0]->text();
    datos.tareas = TreeView1->CheckedKeys();

    const auto codigo = [&](const QComboBox* lista) {
        return util.SaveFormat(CodigoDeItem(lista->currentText()), 4);
    };
    const std::vector<std::pair<const char*, QCheckBox*>> checks = {
        {"V_Modificaprecio", ChkModificaPrecios},
        {"ModificaListaPrecios", chkModificaListaPrecios},
        {"ModificaCostos", chkModificaCostos},
        {"V_CantidadNegativa", ChkCantNegativo},
        {"V_Descuentos", ChkDescuentos},
        {"CondicionVenta", ChkCondicionVenta},
        {"V_Recargos", ChkRecargos},
        {"V_Cotizacion", ChkCotizacion},
        {"V_ConsultaHistorica", ChkDatosHistoricos},
        {"Administrador", ChkAdministrador},
        {"ADMINCENTRAL", chkAdministradorCentral},
        {"astanular", chkAstAnulaciones},
        {"astmodificar", chkAstModificaciones},
        {"provblockcondcpra", chkProvBlockCondCpra},
        {"provsolocondcpra", chkProvSoloCondCpra},
        {"verproforma", chkVerProforma},
        {"V_AbrirCajon", ChkAbrirCajon},
        {"ChkSolicitudPnlSinOT", ChkSolicitudPnlSinOT},
        {"HelpCenter", ChkHelpCenter},
        {"VerChequesEnAgenda", ChkVerChequesEnAgenda},
        {"AnulaBonos", ChkAnulaBonos},
        {"StockOcultaImportes", ChkStockOcultaImportes},
        {"MuestraImporteOT", ChkAdministradorOT},
        {"permitebloqueo", ChkBloqueo},
        {"V_ModificaArtLuegoDeCargado", ChkModificaProductosCargados},
        {"CierreCiego", ChkCierreCiego},
    };
    QStringList clases;
    for (int i = 0; i < static_cast<int>(ChkCLPrecio.size()); ++i)
        if (ChkCLPrecio[i]->isChecked())
            clases << QString::number(i);
    // The controls' values in the order of the shared column list.
    for (const admin::ColumnaDeUsuario& columna : admin::ColumnasDeUsuario()) {
        const QString nombre = QString::fromLatin1(columna.nombre);
        adodb::Variant valor;
        if (columna.esCheck) {
            for (const auto& [campo, control] : checks)
                if (nombre == QLatin1String(campo))
                    valor = ValorDeCheck(control);
        } else if (nombre == QLatin1String("idcaja")) {
            valor = codigo(CmbCaja);
        } else if (nombre == QLatin1String("UNegocio")) {
            valor = codigo(cboUNegocio);
        } else if (nombre == QLatin1String("IdDeposito")) {
            valor = codigo(cboDeposito);
        } else if (nombre == QLatin1String("sucot")) {
            valor = admin::PuntoDeVenta(TxtSucursal->text());
        } else if (nombre == QLatin1String("letot")) {
            valor = TxtLetra->text().trimmed();
        } else if (nombre == QLatin1String("email_server")) {
            valor = CmbServidor->currentText().trimmed();
        } else if (nombre.startsWith(QLatin1String("email_"), Qt::CaseInsensitive)) {
            valor = CajaDelCampo(nombre)->text().trimmed();
        } else if (nombre == QLatin1String("IdVendedor")) {
            valor = util.SaveFormat(TxtVendedor->text().trimmed(), 4);
        } else if (nombre == QLatin1String("clasepusa")) {
            valor = clases.join(QLatin1Char(','));
        }
        datos.atributos.emplace_back(nombre, valor);
    }
    const std::array<QCheckBox*, 5> interruptores = {chkClasifica, chkEliminaEquipos, ChkEsMozo, ChkVerCajas,
                                                     chkAdminTareas};
    for (std::size_t i = 0; i < interruptores.size(); ++i)
        datos.interruptores.emplace_back(QString::fromLatin1(admin::kInterruptores[i]),
                                         interruptores[i]->isChecked());
    for (int i = 0; i < LstMediosdePago->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = LstMediosdePago->topLevelItem(i);
        if (fila->checkState(0) == Qt::Checked)
            datos.mediosDePago << fila->text(0).right(kLargoCuenta).trimmed();
    }
    admin::GrabaUsuario(data::SharedDB(), PExeName, usuario, datos);
    return datos.tareas;
}

void FrmVandriaTareas::TreeView1_NodeCheck(QTreeWidgetItem* Node) {
    const bool marcado = TaskTree::Checked(Node);
    // Only one level each way: the program's own changes raise no further checks.
    if (Node->parent() && marcado)
        TaskTree::SetChecked(Node->parent(), true);
    for (int i = 0; i < Node->childCount(); ++i)
        TaskTree::SetChecked(Node->child(i), marcado);
}

void FrmVandriaTareas::CmdMarcarTodos_Click() {
    TreeView1->SetAllChecked(true);
}

void FrmVandriaTareas::CmdDesmarcarTodo_Click() {
    InicializaLST();
}

void FrmVandriaTareas::CmdTodos_Click() {
    for (int i = 0; i < LstMediosdePago->topLevelItemCount(); ++i)
        LstMediosdePago->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void FrmVandriaTareas::CmdNinguno_Click() {
    for (int i = 0; i < LstMediosdePago->topLevelItemCount(); ++i)
        LstMediosdePago->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void FrmVandriaTareas::CmdAplicarDatos_Click() {
    const QString destino = txtfields[0]->text().trimmed();
    const int respuesta =
        ui::MsgBox("Este Proceso asignará al usuario seleccionado " + destino +
                       " los mismos permisos que el usuario a seleccionar en la consulta ¿Desea Realizar "
                       "este Proceso",
                   ui::vbYesNo + ui::vbQuestion, QStringLiteral("Confirmación"));
    if (respuesta != ui::vbYes) {
        ui::MsgBox(QStringLiteral("No se ha seleccionado el Usuario"), ui::vbOKOnly + ui::vbQuestion,
                   kAvisoOperador);
        Inicializa();
        return;
    }
    auto& consulta = lookup::SharedLookup();
    consulta.CampoDevuelto = QStringLiteral("NOMBRE");
    consulta.ConsultaSearch("SELECT NOMBRE FROM TA_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) <> " +
                            SqlLiteral(kUsuarioInterno) + " AND SISTEMA = " + SqlLiteral(PExeName));
    const QString origen = consulta.ValorDevuelto.toString().trimmed();
    if (!origen.isEmpty() && !destino.isEmpty())
        CopiaPermisos(destino, origen);
    Inicializa();
}

void FrmVandriaTareas::CopiaPermisos(const QString& destino, const QString& origen) {
    data::DB_Dll& db = data::SharedDB();
    const QString escrito = SqlLiteral(data::WithoutTrailingBlanks(txtfields[0]->text()));
    const QString sistema = SqlLiteral(PExeName);
    replication::LoteReplicacion lote;
    try {
        data::SaveTransaction transaccion(db.gCnn);
        audit::RegistroDeCambios registro(db, {destino}, QStringLiteral("COPIA"));
        // The source's grants first, tasks without a node in the tree included.
        // A user copied onto itself keeps what it has: the delete would leave
        // nothing to copy.
        if (origen.compare(destino, Qt::CaseInsensitive) != 0) {
            data::EjecutaDirecto(db, "DELETE FROM TA_TAREAS WHERE USUARIO = " + SqlLiteral(destino) +
                                         " AND SISTEMA = " + sistema);
            data::EjecutaDirecto(db, "INSERT INTO TA_TAREAS(USUARIO,SISTEMA,TAREA) SELECT " + escrito + "," +
                                         sistema + ",TAREA FROM TA_TAREAS WHERE USUARIO = " +
                                         SqlLiteral(origen) + " AND SISTEMA = " + sistema);
            data::EjecutaGrabando(db, "Delete from ma_cuentas_usuarios where grupouser=" + escrito);
        }
        // The source's data on the screen, saved under the target's name.
        txtfields[0]->setText(origen);
        Campo_Valida(txtfields[0]);
        // A source read only in part would be saved as the target's whole set of
        // permissions, a mix of the source's and the target's: nothing is copied.
        // The screen, holding a part of the source, is cleared so that no later
        // GRABAR can save that part either.
        if (!cargaCompleta_) {
            txtfields[0]->setText(destino);
            Inicializa();
            throw data::FallaDeGrabacion("los datos de " + origen.toStdString() +
                                         " no se pudieron leer por completo");
        }
        txtfields[0]->setText(destino);
        usuarioCargado_ = destino;
        enCopia_ = true;
        struct FinDeCopia {
            bool& enCopia;
            ~FinDeCopia() { enCopia = false; }
        } finDeCopia{enCopia_};
        Actualizar_Datos();
        if (!grabado_)
            throw data::FallaDeGrabacion("el usuario " + destino.toStdString() + " no se pudo grabar");
        registro.Graba();
        transaccion.Commit();
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudieron copiar los permisos de " + origen + " a " + destino +
                       "; la base de datos quedó como estaba.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAvisoOperador);
        db.RecuperaConexionPerdida();
        return;
    }
    lote.Aplicar();
    ui::MsgBox(kCambiosAplicados, ui::vbInformation + ui::vbOKOnly, kAvisoOperador);
    Inicializa();
    txtfields[0]->setFocus();
    ui::MsgBox(QStringLiteral("Los cambios se realizaron con Exito"), ui::vbOKOnly + ui::vbQuestion,
               kAvisoOperador);
}

}  // namespace vandria::authorization
