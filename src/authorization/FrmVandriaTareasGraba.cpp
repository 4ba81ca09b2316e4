// Saving a user's authorizations from the main window, the tree's check rules,
// the select buttons and the copy of another user's grants.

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

const QString kTareas = QStringLiteral("TA_TAREAS");
const QString kUsuarios = QStringLiteral("TA_USUARIOS");
const QString kUsuarioInterno = QStringLiteral("ATOQJJWBTT QVEEZU RB");
const QString kInsertaTareas = QStringLiteral("INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES ");
const QString kAvisoOperador = QStringLiteral("Aviso al operador");
const QString kCambiosAplicados =
    QStringLiteral("Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");

// The payment-means row ends with the account code in its last 15 characters.
constexpr qsizetype kLargoCuenta = 15;

// A statement of a save that failed: the database's own description of why.
class FallaDeGrabacion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a statement through the data-access object; its failure, which the
// object leaves in the connection's error list, ends the save.
void Ejecuta(data::DB_Dll& db, const QString& sentencia) {
    adodb::Errors& errores = db.gCnn.GetErrors();
    errores.Clear();
    db.EjecutaConsultaSQL(sentencia);
    if (errores.Count() > 0)
        throw FallaDeGrabacion(errores.Item(0).Description.toStdString());
}

// Runs a statement directly on the connection; a failure throws.
void EjecutaDirecto(data::DB_Dll& db, const QString& sentencia) {
    db.gCnn.Execute(sentencia, nullptr, adodb::adExecuteNoRecords);
}

// Inserts rows ("(v1,v2,...)" each) in a few multi-row statements.
void InsertaFilas(data::DB_Dll& db, const QString& cabecera, const QStringList& filas) {
    for (const QString& sentencia : data::MultiRowInserts(cabecera, filas))
        Ejecuta(db, sentencia);
}

// A value the operator typed as it goes into a comparison: SQL Server ignores
// trailing blanks when it compares texts, the embedded databases do not.
QString SinBlancosFinales(const QString& texto) {
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return texto.left(fin);
}

// A group option or marker: null is false, otherwise the lenient reading in
// which only the empty text and the false words are false.
bool OpcionDeGrupo(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return false;
    return startup::ValorLogico(suite::Utilidades::Instance().FieldToText(valor), true);
}

adodb::Variant ValorDeCheck(const QCheckBox* check) {
    return check->isChecked() ? 1 : 0;
}

void Replica(const QString& tabla, int32_t accion, const QString& usuario) {
    replication::ActualizaGEmpresas(tabla, accion, SqlLiteral(usuario));
}

// The VALUES rows of a user's grants, one per task key (trimmed); keys equal
// but for letter case are one grant to the database.
QStringList FilasDeTareas(const QStringList& tareas, const QString& usuario, const QString& sistema) {
    const QString prefijo = "(" + SqlLiteral(usuario) + "," + SqlLiteral(sistema) + ",";
    QStringList filas;
    filas.reserve(tareas.size());
    QSet<QString> vistas;
    vistas.reserve(tareas.size());
    for (const QString& tarea : tareas) {
        const QString clave = tarea.trimmed();
        const qsizetype antes = vistas.size();
        vistas.insert(clave.toUpper());
        if (vistas.size() == antes)
            continue;
        const QString literal = SqlLiteral(clave);
        QString fila;
        fila.reserve(prefijo.size() + literal.size() + 1);
        fila.append(prefijo).append(literal).append(QLatin1Char(')'));
        filas.append(std::move(fila));
    }
    return filas;
}

// The point of sale as stored, four digits by the leading-number rule: 12 as
// 0012, a text that starts with no number as 0000.
QString PuntoDeVenta(const QString& texto) {
    const long long numero = std::llround(suite::Utilidades::Instance().TextToNumber(texto));
    QString sucot = QString::number(std::llabs(numero)).rightJustified(4, QLatin1Char('0'));
    if (numero < 0)
        sucot.prepend(QLatin1Char('-'));
    return sucot;
}

// A per-user switch in the settings table ("SI" or "NO" in group DATOS),
// created when missing; the key is stored trimmed and upper-cased.
void GrabaInterruptor(data::DB_Dll& db, const QString& clave, bool activo) {
    const QString tabla = data::gTablaConfiguracion.trimmed().isEmpty() ? QStringLiteral("TA_CONFIGURACION")
                                                                        : data::gTablaConfiguracion;
    adodb::Recordset rs;
    rs.Open("SELECT * FROM " + tabla + " WHERE CLAVE = " + SqlLiteral(clave), db.gCnn, adodb::adOpenDynamic,
            adodb::adLockOptimistic);
    if (rs.EOF_())
        rs.AddNew();
    rs["Grupo"] = QStringLiteral("DATOS");
    rs["Clave"] = clave.trimmed().toUpper();
    rs["Valor"] = activo ? QStringLiteral("SI") : QStringLiteral("NO");
    rs["PoliticaNegocio"] = false;
    rs.Update();
    rs.Close();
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
        GrabaUsuario(usuario);
        registro.Graba();
        transaccion.Commit();
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudieron grabar los cambios de " + usuario +
                       "; la base de datos quedó como estaba.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAvisoOperador);
        return;
    }
    grabado_ = true;
    lote.Aplicar();
    ui::MsgBox(kCambiosAplicados, ui::vbInformation + ui::vbOKOnly, kAvisoOperador);
}

void FrmVandriaTareas::GrabaUsuario(const QString& usuario) {
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    const QString sistema = SqlLiteral(PExeName);

    // The user's grants for this system are replaced by the tasks checked in the
    // tree, whatever their level; grants for other systems stay.
    EjecutaDirecto(db,
                   "DELETE TA_TAREAS WHERE USUARIO = " + SqlLiteral(usuario) + " AND SISTEMA = " + sistema);
    Replica(kTareas, replication::kAccionBorrar, usuario);
    InsertaFilas(db, kInsertaTareas, FilasDeTareas(TreeView1->CheckedKeys(), usuario, PExeName));
    Replica(kTareas, replication::kAccionInsertar, usuario);

    // A database of before the attribute columns keeps only tasks and payment means.
    if (db.ExisteCampoDB(QStringLiteral("TA_Usuarios"), QStringLiteral("V_ModificaPrecio"))) {
        adodb::Recordset rs;
        rs.Open("SELECT * FROM TA_usuarios WHERE NOMBRE =" + SqlLiteral(usuario) + " ", db.gCnn,
                adodb::adOpenDynamic, adodb::adLockOptimistic);
        if (!rs.EOF_()) {
            const auto codigo = [&](const QComboBox* lista) {
                return util.SaveFormat(CodigoDeItem(lista->currentText()), 4);
            };
            const auto check = [&](const char* columna, const QCheckBox* control) {
                rs[columna] = ValorDeCheck(control);
            };
            check("V_Modificaprecio", ChkModificaPrecios);
            check("ModificaListaPrecios", chkModificaListaPrecios);
            check("ModificaCostos", chkModificaCostos);
            check("V_CantidadNegativa", ChkCantNegativo);
            check("V_Descuentos", ChkDescuentos);
            check("CondicionVenta", ChkCondicionVenta);
            check("V_Recargos", ChkRecargos);
            check("V_Cotizacion", ChkCotizacion);
            check("V_ConsultaHistorica", ChkDatosHistoricos);
            check("Administrador", ChkAdministrador);
            rs["idcaja"] = codigo(CmbCaja);
            rs["UNegocio"] = codigo(cboUNegocio);
            check("ADMINCENTRAL", chkAdministradorCentral);
            rs["IdDeposito"] = codigo(cboDeposito);
            check("astanular", chkAstAnulaciones);
            check("astmodificar", chkAstModificaciones);
            check("provblockcondcpra", chkProvBlockCondCpra);
            check("provsolocondcpra", chkProvSoloCondCpra);
            check("verproforma", chkVerProforma);
            check("V_AbrirCajon", ChkAbrirCajon);
            check("ChkSolicitudPnlSinOT", ChkSolicitudPnlSinOT);
            check("HelpCenter", ChkHelpCenter);
            check("VerChequesEnAgenda", ChkVerChequesEnAgenda);
            check("AnulaBonos", ChkAnulaBonos);
            check("StockOcultaImportes", ChkStockOcultaImportes);
            check("MuestraImporteOT", ChkAdministradorOT);
            rs["sucot"] = PuntoDeVenta(TxtSucursal->text());
            rs["letot"] = TxtLetra->text().trimmed();
            rs["email_server"] = CmbServidor->currentText().trimmed();
            for (const char* campo :
                 {"email_usuario", "email_password", "email_nombre", "email_de", "eMail_ServerOtro"})
                rs[campo] = CajaDelCampo(QString::fromLatin1(campo))->text().trimmed();
            check("permitebloqueo", ChkBloqueo);
            check("V_ModificaArtLuegoDeCargado", ChkModificaProductosCargados);
            rs["IdVendedor"] = util.SaveFormat(TxtVendedor->text().trimmed(), 4);
            check("CierreCiego", ChkCierreCiego);

            QStringList clases;
            for (int i = 0; i < static_cast<int>(ChkCLPrecio.size()); ++i)
                if (ChkCLPrecio[i]->isChecked())
                    clases << QString::number(i);

            const std::array<std::pair<const char*, QCheckBox*>, 5> interruptores = {{
                {"PERMITECLASIFICAR_", chkClasifica},
                {"ELIMINA_EQUIPOS_", chkEliminaEquipos},
                {"ESMOZO_", ChkEsMozo},
                {"VERTODASCAJAS_", ChkVerCajas},
                {"ADMINTAREAS_", chkAdminTareas},
            }};
            for (const auto& [prefijo, control] : interruptores)
                GrabaInterruptor(db, QString::fromLatin1(prefijo) + usuario, control->isChecked());

            rs["clasepusa"] = clases.join(QLatin1Char(','));
            rs.Update();
            Replica(kUsuarios, replication::kAccionActualizar, usuario);

            const QString esGrupo = util.FieldToText(rs["EsGrupo"].Value());
            if (!esGrupo.isEmpty() && OpcionDeGrupo(rs["EsGrupo"].Value())) {
                rs.Close();
                // A group's own payment means are not written: its save ends with its members.
                GrabaMiembros(txtfields[0]->text());
                return;
            }
        }
        rs.Close();
    }
    GrabaMediosDePago();
}

void FrmVandriaTareas::GrabaMiembros(const QString& grupo) {
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    const QString nombreGrupo = SqlLiteral(SinBlancosFinales(grupo));

    bool cajasInd = false;
    bool unegocioInd = false;
    bool menuInd = false;
    adodb::Recordset opciones;
    opciones.Open("SELECT * FROM TA_USUARIOS WHERE NOMBRE =" + nombreGrupo, db.gCnn, adodb::adOpenForwardOnly,
                  adodb::adLockReadOnly);
    if (!opciones.EOF_()) {
        cajasInd = OpcionDeGrupo(opciones["CajasInd"].Value());
        unegocioInd = OpcionDeGrupo(opciones["unegocioind"].Value());
        menuInd = OpcionDeGrupo(opciones["MenuInd"].Value());
    }
    opciones.Close();

    // The members are read first and written one by one after.
    QStringList miembros;
    adodb::Recordset lista;
    lista.Open("SELECT * FROM TA_USUARIOS WHERE GRUPO =" + nombreGrupo, db.gCnn, adodb::adOpenForwardOnly,
               adodb::adLockReadOnly);
    for (; !lista.EOF_(); lista.MoveNext())
        miembros << util.FieldToText(lista["nombre"].Value());
    lista.Close();
    if (miembros.isEmpty())
        return;

    const QString sistema = SqlLiteral(PExeName);
    const QStringList tareas = TreeView1->CheckedKeys();
    const bool conAtributos =
        db.ExisteCampoDB(QStringLiteral("TA_Usuarios"), QStringLiteral("V_ModificaPrecio"));
    for (const QString& miembro : miembros) {
        // Tasks managed by the group: the member's become the group's.
        if (!menuInd) {
            EjecutaDirecto(db, "DELETE TA_TAREAS WHERE USUARIO = " + SqlLiteral(miembro.trimmed()) +
                                   " AND SISTEMA = " + sistema);
            Replica(kTareas, replication::kAccionBorrar, miembro.trimmed());
            InsertaFilas(db, kInsertaTareas, FilasDeTareas(tareas, miembro, PExeName));
            Replica(kTareas, replication::kAccionInsertar, miembro);
        }
        if (!conAtributos)
            continue;

        const QString caja = util.SaveFormat(CodigoDeItem(CmbCaja->currentText()), 4);
        const QString unidad = util.SaveFormat(CodigoDeItem(cboUNegocio->currentText()), 4);
        const QString deposito = util.SaveFormat(CodigoDeItem(cboDeposito->currentText()), 4);
        adodb::Recordset rs;
        rs.Open("SELECT * FROM TA_usuarios WHERE NOMBRE = " + SqlLiteral(miembro.trimmed()) + " ", db.gCnn,
                adodb::adOpenDynamic, adodb::adLockOptimistic);
        if (rs.EOF_()) {
            rs.Close();
            continue;
        }
        if (!menuInd) {
            const auto check = [&](const char* columna, const QCheckBox* control) {
                rs[columna] = ValorDeCheck(control);
            };
            check("V_Modificaprecio", ChkModificaPrecios);
            check("ModificaListaPrecios", chkModificaListaPrecios);
            check("ModificaCostos", chkModificaCostos);
            check("V_CantidadNegativa", ChkCantNegativo);
            check("V_Descuentos", ChkDescuentos);
            check("CondicionVenta", ChkCondicionVenta);
            check("V_Recargos", ChkRecargos);
            check("V_Cotizacion", ChkCotizacion);
            check("V_ConsultaHistorica", ChkDatosHistoricos);
            check("Administrador", ChkAdministrador);
            rs["idcaja"] = caja;
            rs["UNegocio"] = unidad;
            check("ADMINCENTRAL", chkAdministradorCentral);
            rs["IdDeposito"] = deposito;
            check("astanular", chkAstAnulaciones);
            check("astmodificar", chkAstModificaciones);
            check("provblockcondcpra", chkProvBlockCondCpra);
            check("provsolocondcpra", chkProvSoloCondCpra);
            check("verproforma", chkVerProforma);
            check("V_AbrirCajon", ChkAbrirCajon);
            check("ChkSolicitudPnlSinOT", ChkSolicitudPnlSinOT);
            check("HelpCenter", ChkHelpCenter);
            check("VerChequesEnAgenda", ChkVerChequesEnAgenda);
            check("AnulaBonos", ChkAnulaBonos);
            check("StockOcultaImportes", ChkStockOcultaImportes);
            check("MuestraImporteOT", ChkAdministradorOT);
            rs["sucot"] = PuntoDeVenta(TxtSucursal->text());
            rs["letot"] = TxtLetra->text().trimmed();
            check("CierreCiego", ChkCierreCiego);
        }
        // The cash box and the unit are the group's unless the group leaves them individual.
        if (!cajasInd)
            rs["idcaja"] = caja;
        if (!unegocioInd)
            rs["UNegocio"] = unidad;
        rs.Update();
        rs.Close();
        Replica(kUsuarios, replication::kAccionActualizar, miembro);
    }
}

void FrmVandriaTareas::GrabaMediosDePago() {
    data::DB_Dll& db = data::SharedDB();
    const QString usuario = SqlLiteral(SinBlancosFinales(txtfields[0]->text()));
    Ejecuta(db, "delete from ma_cuentas_usuarios where grupouser=" + usuario);
    QStringList filas;
    QSet<QString> vistas;
    for (int i = 0; i < LstMediosdePago->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = LstMediosdePago->topLevelItem(i);
        if (fila->checkState(0) != Qt::Checked)
            continue;
        const QString cuenta = fila->text(0).right(kLargoCuenta).trimmed();
        if (!vistas.contains(cuenta.toUpper())) {
            vistas.insert(cuenta.toUpper());
            filas << "(" + SqlLiteral(cuenta) + "," + usuario + ")";
        }
    }
    InsertaFilas(db, QStringLiteral("insert into ma_cuentas_usuarios (Cuenta,GrupoUser) values "), filas);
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
    const QString escrito = SqlLiteral(SinBlancosFinales(txtfields[0]->text()));
    const QString sistema = SqlLiteral(PExeName);
    replication::LoteReplicacion lote;
    try {
        data::SaveTransaction transaccion(db.gCnn);
        audit::RegistroDeCambios registro(db, {destino}, QStringLiteral("COPIA"));
        // The source's grants first, tasks without a node in the tree included.
        // A user copied onto itself keeps what it has: the delete would leave
        // nothing to copy.
        if (origen.compare(destino, Qt::CaseInsensitive) != 0) {
            EjecutaDirecto(db, "DELETE FROM TA_TAREAS WHERE USUARIO = " + SqlLiteral(destino) +
                                   " AND SISTEMA = " + sistema);
            EjecutaDirecto(db, "INSERT INTO TA_TAREAS(USUARIO,SISTEMA,TAREA) SELECT " + escrito + "," +
                                   sistema + ",TAREA FROM TA_TAREAS WHERE USUARIO = " + SqlLiteral(origen) +
                                   " AND SISTEMA = " + sistema);
            Ejecuta(db, "Delete from ma_cuentas_usuarios where grupouser=" + escrito);
        }
        // The source's data on the screen, saved under the target's name.
        txtfields[0]->setText(origen);
        Campo_Valida(txtfields[0]);
        txtfields[0]->setText(destino);
        usuarioCargado_ = destino;
        enCopia_ = true;
        struct FinDeCopia {
            bool& enCopia;
            ~FinDeCopia() { enCopia = false; }
        } finDeCopia{enCopia_};
        Actualizar_Datos();
        if (!grabado_)
            throw FallaDeGrabacion("el usuario " + destino.toStdString() + " no se pudo grabar");
        registro.Graba();
        transaccion.Commit();
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudieron copiar los permisos de " + origen + " a " + destino +
                       "; la base de datos quedó como estaba.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAvisoOperador);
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
