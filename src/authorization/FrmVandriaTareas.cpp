/*
 * Drives the main window in which an administrator picks a user and edits the tasks, attributes
 * and payment means granted for one system. The constructor builds the controls, loads the tree's
 * icons and wires the signals; Form_Load must then run once to connect, set PExeName, build the
 * menu tree and fill the code lists. Button, tree, business-unit and user-box key handlers run
 * through Evento, which turns a thrown exception into an error report naming the routine.
 * Command-bar clicks go through Tulvex1_ButtonClick, which swallows each step's failure.
 * Inicializa and DetalleOn move the screen between browse and editing, while usuarioCargado_
 * records which user the screen holds.
 */
#include "authorization/FrmVandriaTareas.h"

#include "audit/widgets/FrmAuditoria.h"
#include "compare/widgets/FrmComparacion.h"

#include "authorization/CargaArbolMenu.h"
#include "authorization/ImageList.h"
#include "authorization/MenuIcons.h"
#include "authorization/TaskTree.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "groups/FrmGrupos.h"
#include "quien/widgets/FrmQuienTiene.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/Enums.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgramExit.h"
#include "platform/ui/qt/CommandBar.h"
#include "replication/widgets/FrmEstadoReplicacion.h"
#include "startup/IniciaSistema.h"
#include "startup/ReportaError.h"
#include "startup/Steps.h"
#include "startup/widgets/Decoracion.h"
#include "suite/CamposFormulario.h"
#include "suite/Failure.h"
#include "suite/Reporte.h"
#include "suite/Utilidades.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace vandria::authorization {

namespace {

// The system code edited when the caller names none.
const QString kSistemaPorDefecto = QStringLiteral("XB714KD");
// The suite's own internal user, never offered in the user lookup.
const QString kUsuarioInterno = QStringLiteral("ATOQJJWBTT QVEEZU RB");
// Passed as the key code when the code simulates Enter (ConsultarCodigo) or relays it to the
// KeyPress handlers. The event filter passes Qt's own key value to txtfields_KeyDown instead.
constexpr int kKeyEnter = 13;

// Accepts both the main Return key and the keypad Enter.
bool EsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

FrmVandriaTareas* FrmVandriaTareas::instance_ = nullptr;

FrmVandriaTareas::FrmVandriaTareas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmVandriaTareas"));
    // Closing does not destroy the window; closeEvent ends the program through Form_Unload
    // instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    CreaControles();
    LoadMenuIcons(*ImgLstTree);

    ConectaEventos();
    // Run once by hand so CmdAplicarDatos starts disabled while the user box is empty. After this,
    // textChanged keeps it in step.
    txtfields_Change(0);
    instance_ = this;
}

FrmVandriaTareas::~FrmVandriaTareas() {
    if (instance_ == this)
        instance_ = nullptr;
}

FrmVandriaTareas* FrmVandriaTareas::Instance() {
    return instance_;
}

void FrmVandriaTareas::ConectaEventos() {
    connect(Tulvex1, &ui::CommandBar::ButtonClick, this,
            [this](const QString& key) { Tulvex1_ButtonClick(key); });
    for (int i = 0; i < static_cast<int>(txtfields.size()); ++i) {
        // Each box's index is captured by value, so one handler body serves all six boxes. The
        // event filter sees their focus and key events.
        connect(txtfields[i], &QLineEdit::textChanged, this, [this, i] { txtfields_Change(i); });
        txtfields[i]->installEventFilter(this);
    }
    for (QWidget* caja : {static_cast<QWidget*>(TxtVendedor), static_cast<QWidget*>(TxtSucursal),
                          static_cast<QWidget*>(TxtLetra)})
        caja->installEventFilter(this);
    connect(TreeView1, &TaskTree::NodeChecked, this, [this](QTreeWidgetItem* nodo) {
        Evento(QStringLiteral("TreeView1_NodeCheck"), [&] { TreeView1_NodeCheck(nodo); });
    });
    const std::array<std::pair<QPushButton*, void (FrmVandriaTareas::*)()>, 5> botones = {{
        {CmdMarcarTodos, &FrmVandriaTareas::CmdMarcarTodos_Click},
        {CmdDesmarcarTodo, &FrmVandriaTareas::CmdDesmarcarTodo_Click},
        {CmdTodos, &FrmVandriaTareas::CmdTodos_Click},
        {CmdNinguno, &FrmVandriaTareas::CmdNinguno_Click},
        {CmdAplicarDatos, &FrmVandriaTareas::CmdAplicarDatos_Click},
    }};
    for (const auto& [boton, manejador] : botones) {
        connect(boton, &QPushButton::clicked, this, [this, boton, manejador] {
            // The routine named in an error report is the button's objectName plus "_Click", for
            // example "CmdTodos_Click".
            Evento(boton->objectName() + "_Click", [this, manejador] { (this->*manejador)(); });
        });
    }
    // The group screen opens beside this one, not modal.
    connect(cmdGrupos, &QPushButton::clicked, this, [this] {
        Evento(QStringLiteral("cmdGrupos_Click"), [this] { groups::FrmGrupos::Mostrar(PExeName, this); });
    });
    connect(cmdAuditoria, &QPushButton::clicked, this, [this] {
        Evento(QStringLiteral("cmdAuditoria_Click"), [this] { audit::FrmAuditoria::Mostrar(this); });
    });
    connect(cmdQuienTiene, &QPushButton::clicked, this, [this] {
        Evento(QStringLiteral("cmdQuienTiene_Click"), [this] {
            QTreeWidgetItem* nodo = TreeView1->currentItem();
            // With no tree item selected, an empty key is passed.
            quien::FrmQuienTiene::Mostrar(PExeName, nodo ? TaskTree::Key(nodo) : QString(), this);
        });
    });
    // A write from the comparison that reaches the user on this screen loads it again.
    connect(cmdComparar, &QPushButton::clicked, this, [this] {
        // Runs after the comparison screen writes. The loaded user is reloaded only if the written
        // names contain it, trimmed and ignoring case: with "ana " loaded and {"ANA"} written, the
        // box is set to "ana " and Asignar_Datos runs.
        const auto recarga = [this](const QStringList& usuarios) {
            const QString cargado = UsuarioCargado();
            if (cargado.isEmpty() || !usuarios.contains(cargado.trimmed(), Qt::CaseInsensitive))
                return;
            Evento(QStringLiteral("Asignar_Datos"), [this, cargado] {
                txtfields[0]->setText(cargado);
                Asignar_Datos();
            });
        };
        Evento(QStringLiteral("cmdComparar_Click"), [this, recarga] {
            compare::FrmComparacion::Mostrar(PExeName, UsuarioCargado(), this, recarga);
        });
    });
    connect(cmdReplicacion, &QPushButton::clicked, this, [this] {
        Evento(QStringLiteral("cmdReplicacion_Click"),
               [this] { replication::FrmEstadoReplicacion::Mostrar(this); });
    });
    // These toggles only change other controls, so they bypass Evento.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(chkProvBlockCondCpra, &QCheckBox::toggled, this, [this] { chkProvBlockCondCpra_Click(); });
    connect(chkProvSoloCondCpra, &QCheckBox::toggled, this, [this] { chkProvSoloCondCpra_Click(); });
    connect(cboUNegocio, &QComboBox::currentIndexChanged, this,
            [this] { Evento(QStringLiteral("cboUNegocio_Change"), [this] { cboUNegocio_Change(); }); });
    connect(Command1, &QPushButton::clicked, this,
            [this] { Evento(QStringLiteral("Command1_Click"), [this] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { Evento(QStringLiteral("Command2_Click"), [this] { Command2_Click(); }); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { Evento(QStringLiteral("Command3_Click"), [this] { Command3_Click(); }); });
}

void FrmVandriaTareas::Form_Load() {
    QString conexion;
    // The connection must exist before anything below reads the database. The connection string it
    // returns is not used here.
    startup::IniciaSistema(QString(), conexion, adodb::adUseClient);
    startup::AplicaSkin(*this);

    // The system whose grants are edited comes from the extra start parameter. A blank or
    // spaces-only parameter falls back to kSistemaPorDefecto.
    PExeName = data::gParametroAdicional;
    if (PExeName.trimmed().isEmpty())
        PExeName = kSistemaPorDefecto;

    data::DB_Dll& db = data::SharedDB();
    db.VerCampoDB(QStringLiteral("TA_usuarios"), QStringLiteral("Administrador"), true, QStringLiteral("int"),
                  true, 0);
    startup::DecoraFormulario(*this);
    suite::Utilidades::Instance().FormSetup(this, 0);
    // Runs before the tree and the lists are filled, so the browse state is set while they are
    // still empty.
    Inicializa();

    // The tree is built without its pictures (faster), then given them at once.
    TreeView1->SetImageList(nullptr);
    // Builds the tree from menu ORBA, the same menu that the task catalogue printed from the
    // command bar lists.
    CargaArbolMenu(*TreeView1, *ImgLstTree, QStringLiteral("ORBA"), true);
    TreeView1->SetImageList(ImgLstTree);

    // Units are filled first because CargarCajas and CargarDepositos read cboUNegocio's current
    // text. Its empty first item is current here, so the unit code is empty. Only boxes with no
    // unit are listed, plus warehouses with an empty unit or marked shared.
    CargarUnidadesNegocio();
    CargarCajas();
    CargarDepositos();
    CmbServidor->addItems({QStringLiteral("Hotmail"), QStringLiteral("Gmail"), QStringLiteral("Otro")});
}

void FrmVandriaTareas::Form_Unload() {
    hide();
    if (instance_ == this)
        instance_ = nullptr;
    // Closing this window ends the whole program with exit code 0.
    ui::EndProgram(0);
}

void FrmVandriaTareas::Inicializa() {
    SSTab1->setCurrentIndex(0);
    // Starts at 1, so the user name in box 0 survives the reset.
    for (int i = 1; i < static_cast<int>(txtfields.size()); ++i)
        txtfields[i]->clear();

    Tulvex1->SetPrintEnabled(false);
    Tulvex1->SetSaveEnabled(false);
    Tulvex1->SetLookupMode(0);
    Tulvex1->SetPrintEnabled(false);
    Tulvex1->SetHeldButtons(0);
    SinUsuario = false;
    // Browse state: save and cancel off, detail frame disabled.
    DetalleOn(false);
    // The screen shows no user's data any more: nothing to save until the next load.
    usuarioCargado_.clear();

    // Clears both the checks and the inherited marks of the tree.
    TreeView1->UncheckAll();
    TreeView1->ClearInherited();
    for (QCheckBox* check : {ChkModificaPrecios, chkModificaListaPrecios, chkModificaCostos, ChkCantNegativo,
                             ChkDescuentos, ChkCondicionVenta, ChkRecargos, ChkCotizacion, ChkDatosHistoricos,
                             ChkAnulaBonos, ChkStockOcultaImportes})
        check->setChecked(false);
    // Emptying the business unit reloads the cash boxes and warehouses for no unit.
    for (QComboBox* lista : {CmbCaja, cboUNegocio})
        if (lista->count() > 0)
            lista->setCurrentIndex(0);
    for (QCheckBox* check : {ChkAdministrador, chkAdministradorCentral, chkAstAnulaciones,
                             chkAstModificaciones, chkProvBlockCondCpra, chkProvSoloCondCpra, chkVerProforma})
        check->setChecked(false);
    TxtVendedor->clear();
    for (int i = 0; i < LstMediosdePago->topLevelItemCount(); ++i)
        LstMediosdePago->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void FrmVandriaTareas::InicializaLST() {
    TreeView1->UncheckAll();
}

void FrmVandriaTareas::DetalleOn(bool Off) {
    // Off false is browse: print on, save and cancel off. Off true is editing: save and cancel on,
    // print off, and the editing mark shown.
    if (!Off) {
        Tulvex1->SetPrintEnabled(true);
        Tulvex1->SetSaveEnabled(false);
        Tulvex1->SetCancelEnabled(false);
        Tulvex1->SetEditingMark(false);
    } else {
        Tulvex1->SetPrintEnabled(false);
        Tulvex1->SetEditingMark(true);
        Tulvex1->SetSaveEnabled(true);
        Tulvex1->SetCancelEnabled(true);
    }
    // Close is offered only in browse, so a pending edit must first be saved or cancelled through
    // the bar.
    Tulvex1->SetCloseEnabled(!Off);
    Tulvex1->SetHeldButtons(0);
    Tulvex1->SetLookupMode(1);
    FrmDetalle->setEnabled(Off);
}

QString FrmVandriaTareas::CodigoDeItem(const QString& item) {
    // Undoes the layout of CargaListaCodigos, whose items start with the code fitted to 4
    // characters. An item whose first four characters are " 12 " gives "12", and the empty first
    // item gives an empty code.
    return item.left(4).trimmed();
}

void FrmVandriaTareas::CargaListaCodigos(QComboBox* lista, const QString& consulta,
                                         const QString& campoCodigo) {
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    adodb::Recordset rs;
    // Forward-only and read-only: the rows are read once, in order.
    db.AbrirRecordset(consulta, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    lista->clear();
    // The empty item comes first, so index 0 means no code.
    lista->addItem(QString());
    // A query the operator gave up on lists nothing.
    if (rs.State() == adodb::adStateOpen) {
        for (; !rs.EOF_(); rs.MoveNext()) {
            lista->addItem(util.FitToWidth(util.FieldToText(rs[campoCodigo].Value()), 4) + " " +
                           util.FieldToText(rs["Descripcion"].Value()));
        }
    }
    db.CierraRecordset(rs);
}

void FrmVandriaTareas::CargarUnidadesNegocio() {
    // The load fills the cash boxes and warehouses itself right after.
    const QSignalBlocker bloqueo(cboUNegocio);
    CargaListaCodigos(cboUNegocio, QStringLiteral("Select * from v_ta_unidadnegocio order by codigo"),
                      QStringLiteral("Codigo"));
}

void FrmVandriaTareas::CargarCajas() {
    // SqlText is applied before the code is placed inside the query's quotes.
    const QString unidad = data::SqlText(CodigoDeItem(cboUNegocio->currentText()));
    // The boxes of the unit, and those that belong to no unit.
    CargaListaCodigos(CmbCaja,
                      "Select * from @ADMIN_v_ta_cajas WHERE ((LTRIM(UNIDADNEGOCIO) = '" + unidad +
                          "') or ltrim(rtrim(UNIDADNEGOCIO)) = '' or UNIDADNEGOCIO IS NULL) order by idcajas",
                      QStringLiteral("idcajas"));
}

void FrmVandriaTareas::CargarDepositos() {
    const QString unidad = data::SqlText(CodigoDeItem(cboUNegocio->currentText()));
    // The warehouses of the unit, and the shared ones.
    CargaListaCodigos(cboDeposito,
                      "Select * from V_TA_DEPOSITO WHERE LTRIM(UNIDADNEGOCIO) = '" + unidad +
                          "' OR COMPARTIDO=1 order by iddeposito",
                      QStringLiteral("IdDeposito"));
}

void FrmVandriaTareas::cboUNegocio_Change() {
    CargarCajas();
    CargarDepositos();
}

void FrmVandriaTareas::Tulvex1_ButtonClick(const QString& Key) {
    // A failing step is skipped and the next one runs.
    const auto paso = [](const std::function<void()>& accion) {
        try {
            accion();
        } catch (const std::exception&) {
        }
    };
    const QString key = Key.toUpper();
    if (key == QLatin1String(ui::CommandBar::kCerrar)) {
        Form_Unload();
    } else if (key == QLatin1String(ui::CommandBar::kConsultar)) {
        paso([this] { ConsultarCodigo(); });
    } else if (key == QLatin1String(ui::CommandBar::kGrabar)) {
        // Actualizar_Datos sets SinUsuario and grabado_. The reset runs only when a user was named
        // and the transaction committed.
        paso([this] { Actualizar_Datos(); });
        // A save refused or rolled back keeps the screen, so the operator can put it right.
        if (!SinUsuario && grabado_)
            paso([this] { Inicializa(); });
        paso([this] { txtfields[0]->setFocus(); });
    } else if (key == QLatin1String(ui::CommandBar::kPlanilla)) {
        paso([] {
            suite::Reporte::Instance().Print(
                QStringLiteral(
                    "SELECT NOMBRE FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 1 ORDER BY CLAVE"),
                data::SharedDB().gConnString, QStringLiteral("Planilla de Vandria de Tareas"));
        });
    } else if (key == QLatin1String(ui::CommandBar::kCancelar)) {
        // Starts as No, so a question that fails leaves the data being entered in place.
        int respuesta = ui::vbNo;
        paso([&] {
            respuesta = ui::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                                   QStringLiteral("Aviso al Operador"));
        });
        if (respuesta == ui::vbYes)
            paso([this] { Inicializa(); });
        paso([this] { txtfields[0]->setFocus(); });
    }
}

void FrmVandriaTareas::ConsultarCodigo() {
    auto& consulta = lookup::SharedLookup();
    // A lookup left without a pick changes nothing.
    if (CampoConFoco == -1) {
        consulta.CampoDevuelto = QStringLiteral("IDVENDEDOR");
        consulta.ConsultaSearch(
            QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE"));
        const QString vendedor = consulta.ValorDevuelto.toString().trimmed();
        if (!vendedor.isEmpty())
            TxtVendedor->setText(vendedor);
        return;
    }
    consulta.CampoDevuelto = QStringLiteral("NOMBRE");
    consulta.ConsultaSearch("SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE <> '" + kUsuarioInterno +
                            "' AND SISTEMA = '" + data::SqlText(PExeName) + "'");
    const QString usuario = consulta.ValorDevuelto.toString().trimmed();
    if (usuario.isEmpty())
        return;
    txtfields[0]->setText(usuario);
    // Simulates Enter in box 0, so the picked name is validated and loaded as if typed.
    txtfields_KeyDown(0, kKeyEnter, 0);
}

void FrmVandriaTareas::txtfields_Change(int) {
    // Only box 0 counts, whichever box changed. CmdAplicarDatos needs a user name, and Habilita
    // keeps it off if it is in sinAccion_.
    Habilita(CmdAplicarDatos, !txtfields[0]->text().trimmed().isEmpty());
}

void FrmVandriaTareas::txtfields_GotFocus(int Index) {
    // Recorded so that the lookup key knows which box it serves.
    CampoConFoco = static_cast<int16_t>(Index);
}

void FrmVandriaTareas::txtfields_KeyDown(int, int KeyCode, int) {
    // Enter in any of the boxes confirms the user name.
    if (suite::CamposFormulario::Instance().KeyTest(KeyCode))
        Campo_Valida(txtfields[0]);
}

void FrmVandriaTareas::TxtVendedor_GotFocus() {
    CampoConFoco = -1;
}

void FrmVandriaTareas::TxtSucursal_KeyPress(int KeyAscii) {
    // Enter moves from the branch box to the letter box, and from there to the seller box.
    if (KeyAscii == kKeyEnter)
        TxtLetra->setFocus();
}

void FrmVandriaTareas::TxtLetra_KeyPress(int KeyAscii) {
    if (KeyAscii == kKeyEnter)
        TxtVendedor->setFocus();
}

void FrmVandriaTareas::Check1_Click() {
    const int indice =
        suite::CamposFormulario::Instance().FindByFieldName(QStringLiteral("email_password"), txtfields);
    if (indice < 0)
        return;
    QLineEdit* clave = txtfields[indice];
    clave->setEchoMode(clave->echoMode() == QLineEdit::Normal ? QLineEdit::Password : QLineEdit::Normal);
}

void FrmVandriaTareas::chkProvBlockCondCpra_Click() {
    // The two supplier options exclude each other. Checking one unchecks the other, whose handler
    // then does nothing because it is unchecked.
    if (chkProvBlockCondCpra->isChecked())
        chkProvSoloCondCpra->setChecked(false);
}

void FrmVandriaTareas::chkProvSoloCondCpra_Click() {
    if (chkProvSoloCondCpra->isChecked())
        chkProvBlockCondCpra->setChecked(false);
}

void FrmVandriaTareas::Form_KeyDown(int KeyCode, int) {
    Tulvex1->KeyDown(KeyCode);
}

void FrmVandriaTareas::Command1_Click() {
    // Any previous recordset is closed before the table is opened again, forward-only and
    // read-only.
    data::SharedDB().CierraRecordset(rsUsuarios);
    rsUsuarios.Open(QStringLiteral("ta_usuarios"), data::SharedDB().gCnn, adodb::adOpenForwardOnly,
                    adodb::adLockReadOnly, adodb::adCmdTable);
}

void FrmVandriaTareas::Command2_Click() {
    QString conexion;
    startup::IniciaSistema(QString(), conexion, adodb::adUseClient);
}

void FrmVandriaTareas::Command3_Click() {
    // Closes the shared connection; Command2 runs IniciaSistema again.
    data::SharedDB().gCnn.Close();
}

void FrmVandriaTareas::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void FrmVandriaTareas::keyPressEvent(QKeyEvent* event) {
    // Keys no control used reach the window; the command bar's shortcuts among them.
    Form_KeyDown(event->key(), static_cast<int>(event->modifiers()));
    QWidget::keyPressEvent(event);
}

bool FrmVandriaTareas::eventFilter(QObject* watched, QEvent* event) {
    // Events of the six user and e-mail boxes are recognised by their position in txtfields.
    const auto it = std::find(txtfields.begin(), txtfields.end(), watched);
    if (it != txtfields.end()) {
        const int indice = static_cast<int>(it - txtfields.begin());
        if (event->type() == QEvent::FocusIn) {
            txtfields_GotFocus(indice);
        } else if (event->type() == QEvent::KeyPress) {
            auto* tecla = static_cast<QKeyEvent*>(event);
            // Enter validates and loads the user once; the key goes no further.
            Evento(QStringLiteral("txtfields_KeyDown"),
                   [&] { txtfields_KeyDown(indice, tecla->key(), static_cast<int>(tecla->modifiers())); });
            // Enter is consumed here; any other key goes on to the box.
            if (EsEnter(tecla->key()))
                return true;
        }
        return false;
    }
    if (watched == TxtVendedor && event->type() == QEvent::FocusIn) {
        TxtVendedor_GotFocus();
    } else if ((watched == TxtSucursal || watched == TxtLetra) && event->type() == QEvent::KeyPress &&
               EsEnter(static_cast<QKeyEvent*>(event)->key())) {
        if (watched == TxtSucursal)
            TxtSucursal_KeyPress(kKeyEnter);
        else
            TxtLetra_KeyPress(kKeyEnter);
        // Enter in the branch or letter box moves focus on and is consumed.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmVandriaTareas::Habilita(QWidget* control, bool habilitado) {
    // A control in sinAccion_ stays disabled even when the screen's rules would enable it.
    const bool sinAccion = std::find(sinAccion_.begin(), sinAccion_.end(), control) != sinAccion_.end();
    control->setEnabled(habilitado && !sinAccion);
}

void FrmVandriaTareas::Evento(const QString& rutina, const std::function<void()>& manejador) {
    try {
        manejador();
    } catch (const std::exception& error) {
        // The routine name tells, in the report, which handler failed; the exception goes no
        // further than here.
        startup::ReportaError(suite::Failure::From(error), ui::vbOKOnly + ui::vbCritical, rutina);
    }
}

}  // namespace vandria::authorization
