/*
 * A window that links users, families and accounts to a user group: the operator picks a group,
 * its current members and assigned families and accounts are checked, and the edited marks are
 * then handed to GrabarAsignacion or discarded. Mostrar keeps one window open at a time. Form_Load
 * and Inicializar fill the group list, the user list and the two CodeTree check trees once, and
 * every reset clears the marks and locks the editing frames until a group is loaded. CargarGrupo
 * runs its loading steps in order under the suite's error dialog and a progress banner, and
 * MarcaAsignados matches query rows to tree nodes by code. Checking a tree node by hand sets
 * everything beneath it, and the trees are filled only while data::gBloqueoActivo is on.
 */
#include "groups/FrmGrupos.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "groups/CodeTree.h"
#include "platform/adodb/ComError.h"
#include "platform/adodb/Enums.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/ControlAcceso.h"
#include "startup/ReportaError.h"
#include "startup/Sentencias.h"
#include "suite/Failure.h"
#include "suite/Utilidades.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <exception>
#include <unordered_map>

namespace vandria::groups {

namespace {

using data::SqlLiteral;

const QString kAtencion = QStringLiteral("ATENCIÓN");
// The error number of an invalid property value, which a group load steps over.
constexpr long kValorNoValido = 380;
// VB's tree view refuses a key that is already in the tree with this number.
constexpr long kClaveRepetida = 35602;
// The banner shows progress this often while long lists are marked.
constexpr qint64 kIntervaloCartelMs = 50;

// What a step under PasoConDialogo tells its routine: Si to go on, No to leave.
enum class Seguir { Si, No };

// A step of a routine that asks the suite's error dialog when it fails: 4 runs
// it again, 5 goes on with the next step, anything else leaves the routine.
template <typename Step>
Seguir PasoConDialogo(Step&& step, const QString& rutina, const std::function<bool(long)>& salta = {}) {
    for (;;) {
        try {
            step();
            return Seguir::Si;
        } catch (const std::exception& error) {
            const suite::Failure falla = suite::Failure::From(error);
            // salta lets the caller pass over chosen error numbers without asking; such a failure
            // counts as done, and the routine goes on.
            if (salta && salta(falla.Number))
                return Seguir::Si;
            const int respuesta = suite::Utilidades::Instance().ErrorDialog(falla, std::nullopt, rutina);
            if (respuesta == suite::Utilidades::kRepeatStep)
                continue;
            return respuesta == suite::Utilidades::kGoOn ? Seguir::Si : Seguir::No;
        }
    }
}

// A step whose failure is skipped silently.
template <typename Step>
void PasoSilencioso(Step&& step) {
    // Used where one failing step must not stop a reset or a load; whatever the step changed
    // before it threw stays changed.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Qt reports the main keyboard's Return and the keypad's Enter as different keys; both count here.
bool EsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Shows progress at most every kIntervaloCartelMs, and always for the last row:
// repainting the banner for each of thousands of rows costs more than the rows.
class Progreso {
public:
    Progreso() { reloj_.start(); }
    // ultima forces a show, so the banner always ends on the last row. Otherwise it returns true
    // only once kIntervaloCartelMs has passed since the last show, which restarts the clock; for
    // rows 10 ms apart that is about every fifth row.
    bool Toca(bool ultima) {
        if (!ultima && reloj_.elapsed() < kIntervaloCartelMs)
            return false;
        reloj_.restart();
        return true;
    }

private:
    QElapsedTimer reloj_;
};

}  // namespace

// The one open window. A QPointer turns null when its window is deleted, so Mostrar then builds a
// new one.
QPointer<FrmGrupos> FrmGrupos::abierta_;

// Qt::Window makes this a top-level window even when it has a parent. The controls are created
// before ConectaEventos wires them.
FrmGrupos::FrmGrupos(const QString& sistema, QWidget* parent)
    : QWidget(parent, Qt::Window), sistema_(sistema) {
    setObjectName(QStringLiteral("FrmGrupos"));
    CreaControles();
    ConectaEventos();
}

FrmGrupos::~FrmGrupos() = default;

// An already open window is brought to the front as it is, whatever sistema is passed. A new
// window is deleted when closed. If Form_Load finds nothing to work with (cerrada_ set), the
// window is dropped before it is shown and nullptr is returned, so callers must check.
FrmGrupos* FrmGrupos::Mostrar(const QString& sistema, QWidget* parent) {
    if (abierta_) {
        abierta_->show();
        abierta_->raise();
        abierta_->activateWindow();
        return abierta_;
    }
    auto* ventana = new FrmGrupos(sistema, parent);
    ventana->setAttribute(Qt::WA_DeleteOnClose, true);
    ventana->Form_Load();
    if (ventana->cerrada_) {
        ventana->deleteLater();
        return nullptr;
    }
    abierta_ = ventana;
    ventana->show();
    return ventana;
}

void FrmGrupos::ConectaEventos() {
    // Each button handler runs inside Evento under the button's object name plus "_Click", so a
    // reported error names the control.
    const auto boton = [this](QPushButton* control, const std::function<void()>& manejador) {
        connect(control, &QPushButton::clicked, this,
                [this, control, manejador] { Evento(control->objectName() + "_Click", manejador); });
    };
    boton(cmdCancelar, [this] { EjecutarAccion(QStringLiteral("CANCELAR")); });
    // cmdQuitarGrupo runs the same cancel as cmdCancelar.
    boton(cmdQuitarGrupo, [this] { EjecutarAccion(QStringLiteral("CANCELAR")); });
    boton(cmdGuardar, [this] { EjecutarAccion(QStringLiteral("GRABAR")); });
    boton(cmdSalir, [this] { EjecutarAccion(QStringLiteral("CERRAR")); });
    boton(cmdAgregarGrupo, [this] { CargarGrupo(); });
    boton(CmdGrabarGrupo, [this] { CmdGrabarGrupo_Click(); });
    boton(cmdMarcarUser, [this] { MarcarUsuarios(true); });
    boton(cmdDesmarcarUser, [this] { MarcarUsuarios(false); });
    boton(cmdMarcarFlias, [this] { MarcarFamilias(true); });
    boton(cmdDesmarcarFlias, [this] { MarcarFamilias(false); });
    boton(cmdMarcarCtas, [this] { MarcarCuentas(true); });
    boton(cmdDesmarcarCtas, [this] { MarcarCuentas(false); });
    connect(lstGrupos, &QListWidget::itemClicked, this,
            [this] { Evento(QStringLiteral("lstGrupos_Click"), [this] { CargarGrupo(); }); });
    // NodeChecked comes only from the operator's clicks, so the setters that propagation uses do
    // not call back here. The inner lambda captures nodo by reference, which holds because Evento
    // runs it at once.
    connect(TvFlias, &CodeTree::NodeChecked, this, [this](QTreeWidgetItem* nodo) {
        Evento(QStringLiteral("TvFlias_NodeCheck"), [&] { TvFlias_NodeCheck(nodo); });
    });
    connect(Tv_Ctas, &CodeTree::NodeChecked, this, [this](QTreeWidgetItem* nodo) {
        Evento(QStringLiteral("Tv_Ctas_NodeCheck"), [&] { Tv_Ctas_NodeCheck(nodo); });
    });
    connect(txtBuscarUser, &QLineEdit::textChanged, this, [this] { txtBuscarUser_Change(); });
    connect(txtBuscarFlia, &QLineEdit::textChanged, this, [this] { txtBuscarFlia_Change(); });
    connect(txtBuscarCta, &QLineEdit::textChanged, this, [this] { txtBuscarCta_Change(); });
    // Enter in these boxes is handled in eventFilter.
    for (QLineEdit* caja : {txtBuscarUser, txtBuscarFlia, txtBuscarCta})
        caja->installEventFilter(this);
    connect(ImgInfoUs, &ClickLabel::clicked, this, [this] { ImgInfoUs_Click(); });
    connect(ImgInfoFlia, &ClickLabel::clicked, this, [this] { ImgInfoFlia_Click(); });
    connect(ImgInfoCta, &ClickLabel::clicked, this, [this] { ImgInfoCta_Click(); });
    connect(lblInfoUs, &ClickLabel::clicked, this, [this] { lblInfoUs_Click(); });
    connect(lblInfoFlia, &ClickLabel::clicked, this, [this] { lblInfoFlia_Click(); });
    connect(lblInfoCta, &ClickLabel::clicked, this, [this] { lblInfoCta_Click(); });
    connect(ImgAmpliar1, &ClickLabel::clicked, this, [this] { ImgAmpliar_Click(); });
    connect(ImgAmpliar2, &ClickLabel::clicked, this, [this] { ImgAmpliar_Click(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
}

// With gBloqueoActivo on, the operator chooses whether accounts of clients and providers are
// loaded; if the question box fails, respuesta keeps vbNo and they are left out. With it off,
// SSTab1 is disabled and the trees stay empty, because CargarFamilias and CargarCuentas return
// early.
void FrmGrupos::Form_Load() {
    if (data::gBloqueoActivo) {
        int respuesta = ui::vbNo;
        PasoSilencioso([&] {
            respuesta = ui::MsgBox(QStringLiteral("¿Desea cargar los clientes y proveedores?"),
                                   ui::vbYesNo + ui::vbQuestion, kAtencion);
        });
        chkConClyPr->setChecked(respuesta == ui::vbYes);
    } else {
        SSTab1->setEnabled(false);
        chkConClyPr->setChecked(false);
    }
    // Runs after chkConClyPr is set, because CargarCuentas reads that box to pick its query.
    Inicializar();
}

// The action name is compared upper-cased, so any letter case works. An unknown name does nothing.
void FrmGrupos::EjecutarAccion(const QString& Accion) {
    const QString accion = Accion.toUpper();
    if (accion == QLatin1String("GRABAR")) {
        // A save that did not go through keeps the screen, so the operator can put it right.
        if (GrabarAsignacion(false))
            Inicializar();
    } else if (accion == QLatin1String("CANCELAR")) {
        if (ui::MsgBox(QStringLiteral("¿Está seguro de cancelar la carga de datos?"),
                       ui::vbYesNo + ui::vbQuestion, kAtencion) == ui::vbYes)
            Inicializar();
    } else if (accion == QLatin1String("CERRAR")) {
        close();
    }
}

// The message shows only when GrabarAsignacion returns true; otherwise the screen stays as it is.
void FrmGrupos::CmdGrabarGrupo_Click() {
    if (GrabarAsignacion(true))
        ui::MsgBox(QStringLiteral("Finalizado!"), ui::vbInformation + ui::vbOKOnly,
                   QStringLiteral("Atencion!"));
}

// Resets the screen to no group selected. MensajeAviso is cleared first, so only a load made in
// this call can make the window close.
void FrmGrupos::Inicializar() {
    MensajeAviso.clear();
    // Worked out on every reset, before the loads, because the tree queries choose the admin views
    // from it. A failure keeps the previous value.
    PasoSilencioso([this] { UsuarioEsAdmin = startup::EsAdministrador(data::gUsuarioLogeado); });
    PasoSilencioso([this] {
        txtBuscarUser->clear();
        txtBuscarFlia->clear();
        txtBuscarCta->clear();
    });
    // The lists and trees are built once per window; later resets keep them.
    if (lstGrupos->count() == 0) {
        // Each load runs even when the one before it fails. A load that finds no rows sets
        // MensajeAviso; when both groups and users are missing, the users' message overwrites the
        // groups' one and is the one shown.
        PasoSilencioso([this] { CargarGrupos(); });
        PasoSilencioso([this] { CargarUsuarios(false); });
        PasoSilencioso([this] { CargarFamilias(); });
        PasoSilencioso([this] { CargarCuentas(); });
    }
    // Clears every mark, whether the lists were just built or kept from before.
    PasoSilencioso([this] { MarcarUsuarios(false); });
    PasoSilencioso([this] { MarcarFamilias(false); });
    PasoSilencioso([this] { MarcarCuentas(false); });
    lblGrupoSel->clear();
    if (lstUsuariosSel->count() > 0)
        lstUsuariosSel->setCurrentRow(0);
    cmdAgregarGrupo->setEnabled(true);
    chkCajasInd->setChecked(false);
    chkUnegInd->setChecked(false);
    chkMenuInd->setChecked(false);
    // Locks the editing frames until CargarGrupo loads a group.
    HabilitarEdicion(false);
    // A missing group or user list leaves nothing to edit: the window says why, sets cerrada_ for
    // Mostrar and closes.
    if (!MensajeAviso.isEmpty()) {
        PasoSilencioso([this] {
            ui::MsgBox(MensajeAviso, ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al Usuario"));
        });
        cerrada_ = true;
        close();
    }
}

// Fills the list with the TA_USUARIOS rows flagged as groups, sorted by name. A closed or empty
// result sets MensajeAviso and leaves the list empty.
void FrmGrupos::CargarGrupos() {
    lstGrupos->clear();
    data::DB_Dll& db = data::SharedDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE ESGRUPO = 1 ORDER BY NOMBRE"), rs,
                      nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    if (rs.State() != adodb::adStateOpen || rs.EOF_()) {
        MensajeAviso = QStringLiteral(
            "Esta opción no puede ser usada porque no tiene ningún grupo creado.\r\n"
            "Para crear un grupo debe darlo de alta desde alta de usuarios");
    } else {
        auto& util = suite::Utilidades::Instance();
        for (; !rs.EOF_(); rs.MoveNext())
            lstGrupos->addItem(util.FieldToText(rs["nombre"].Value()));
    }
    db.CierraRecordset(rs);
}

// DelGrupo true lists users with no group or in the group shown in lblGrupoSel, so that label must
// be set first; false lists every user that is not a group. Every entry becomes an unchecked check
// box.
void FrmGrupos::CargarUsuarios(bool DelGrupo) {
    lstUsuariosSel->clear();
    const QString sentencia =
        DelGrupo
            ? "SELECT * FROM TA_USUARIOS WHERE (ESGRUPO IS NULL OR ESGRUPO = 0) AND (GRUPO ='' OR GRUPO IS "
              "NULL OR GRUPO = " +
                  SqlLiteral(lblGrupoSel->text()) + ") ORDER BY NOMBRE"
            : QStringLiteral(
                  "SELECT * FROM TA_USUARIOS WHERE (ESGRUPO IS NULL OR ESGRUPO = 0)  ORDER BY NOMBRE");
    data::DB_Dll& db = data::SharedDB();
    adodb::Recordset rs;
    db.AbrirRecordset(sentencia, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    if (rs.State() != adodb::adStateOpen || rs.EOF_()) {
        MensajeAviso = QStringLiteral(
            "Esta opción no puede ser usada porque no tiene ningún usuario creado.\r\n"
            "Para crear un usuario debe darlo de alta desde alta de usuarios");
    } else {
        auto& util = suite::Utilidades::Instance();
        QStringList nombres;
        for (; !rs.EOF_(); rs.MoveNext())
            nombres << util.FieldToText(rs["nombre"].Value());
        lstUsuariosSel->addItems(nombres);
        for (int i = 0; i < lstUsuariosSel->count(); ++i) {
            QListWidgetItem* entrada = lstUsuariosSel->item(i);
            entrada->setFlags(entrada->flags() | Qt::ItemIsUserCheckable);
            entrada->setCheckState(Qt::Unchecked);
        }
    }
    db.CierraRecordset(rs);
}

// Checks or unchecks every user, then puts back the row that was current before.
void FrmGrupos::MarcarUsuarios(bool Marcar) {
    const int actual = lstUsuariosSel->currentRow();
    for (int i = 0; i < lstUsuariosSel->count(); ++i)
        lstUsuariosSel->item(i)->setCheckState(Marcar ? Qt::Checked : Qt::Unchecked);
    lstUsuariosSel->setCurrentRow(actual);
}

// Goes through CodeTree's setter, so NodeChecked is not raised and no propagation runs.
void FrmGrupos::MarcarFamilias(bool Marcar) {
    TvFlias->SetAllChecked(Marcar);
}

void FrmGrupos::MarcarCuentas(bool Marcar) {
    Tv_Ctas->SetAllChecked(Marcar);
}

// Salir, and Escape with it, is enabled only while editing is off. chkConClyPr is disabled in both
// cases, so the choice made at load holds for the whole window.
void FrmGrupos::HabilitarEdicion(bool Habilitar) {
    for (QWidget* control : {static_cast<QWidget*>(frmGrupoSel), static_cast<QWidget*>(frmUsuariosSel),
                             static_cast<QWidget*>(frmFamiliasSel), static_cast<QWidget*>(frmCuentasSel),
                             static_cast<QWidget*>(cmdCancelar), static_cast<QWidget*>(cmdGuardar)})
        control->setEnabled(Habilitar);
    cmdSalir->setEnabled(!Habilitar);
    chkConClyPr->setEnabled(false);
}

// Returns ArmarTree's result, or 0 without building anything when gBloqueoActivo is off.
// Administrators read the @ADMIN_ view of the families.
int FrmGrupos::CargarFamilias() {
    if (!data::gBloqueoActivo)
        return 0;
    const QString sentencia =
        UsuarioEsAdmin
            ? QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM @ADMIN_V_TA_FAMILIAS  ORDER BY IDFAMILIA")
            : QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS  ORDER BY IDFAMILIA");
    return ArmarTree(*TvFlias, QStringLiteral("Familias"), sentencia);
}

// Without clients and providers, accounts whose TIPOVISTA is CL or PR are left out, and a null
// TIPOVISTA is kept. With them, every account is listed; the admin and non-admin queries differ
// only in the letter case of the table name.
int FrmGrupos::CargarCuentas() {
    if (!data::gBloqueoActivo)
        return 0;
    QString sentencia;
    if (!chkConClyPr->isChecked())
        sentencia = QStringLiteral(
            "SELECT CODIGO,DESCRIPCION FROM @ADMIN_MA_Cuentas WHERE (TIPOVISTA<>'CL' AND TIPOVISTA <> 'PR' "
            "OR "
            "TIPOVISTA IS NULL) ORDER BY codigo");
    else if (UsuarioEsAdmin)
        sentencia = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM @ADMIN_MA_Cuentas ORDER BY codigo");
    else
        sentencia = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM @ADMIN_MA_CUENTAS ORDER BY codigo");
    return ArmarTree(*Tv_Ctas, QStringLiteral("Plan General de Cuentas"), sentencia);
}

// Builds the tree from a two-column query of codes and descriptions in code order. Returns 1 when
// the query comes back empty and 0 in every other case, failures included.
int FrmGrupos::ArmarTree(CodeTree& tree, const QString& raiz, const QString& sentencia) {
    const QString rutina = QStringLiteral("ArmarTreeVAutomatico");
    QTreeWidgetItem* nodo = tree.BeginTree(raiz);
    // The nodes built so far are shown whatever ends the build.
    struct AlFinal {
        CodeTree& tree;
        ~AlFinal() { tree.Finish(); }
    } alFinal{tree};

    data::DB_Dll& db = data::SharedDB();
    adodb::Recordset rs;
    std::vector<std::vector<adodb::Variant>> filas;
    bool vacia = false;
    // Opening and reading run as one step under the error dialog, so a repeat answer opens the
    // query again. vacia needs both BOF and EOF. A recordset that did not open leaves filas empty,
    // so the build stops at the column check below.
    if (PasoConDialogo(
            [&] {
                db.AbrirRecordset(sentencia, rs, &db.gCnn, adodb::adOpenDynamic, adodb::adLockReadOnly);
                if (rs.State() != adodb::adStateOpen)
                    return;
                vacia = rs.BOF() && rs.EOF_();
                if (!vacia)
                    filas = rs.GetRows();
            },
            rutina) == Seguir::No) {
        db.CierraRecordset(rs);
        return 0;
    }
    db.CierraRecordset(rs);
    if (vacia)
        return 1;
    // With fewer than two columns there are no descriptions to pair with the codes.
    if (filas.size() < 2)
        return 0;

    auto& util = suite::Utilidades::Instance();
    const std::vector<adodb::Variant>& codigos = filas[0];
    const std::vector<adodb::Variant>& descripciones = filas[1];
    // The hierarchy follows the code length alone: a longer code is a child of
    // the node before it, one of equal length its sibling, a shorter one climbs
    // until the lengths match. The rows come in code order.
    size_t r = 0;
    while (r < codigos.size()) {
        const QString codigo = util.FieldToText(codigos[r]);
        const QString clave = "A" + codigo;
        // Worked example: from the root "A" (length 1), code "01" gives "A01" and d = 2, so it
        // becomes a child of the root. "0101" gives d = 2 again, so it becomes a child of "A01".
        // "02" against "A0101" gives d = -2, so nodo climbs to "A01", where d = 0 makes "A02" that
        // node's sibling under the root.
        const qsizetype d = clave.size() - CodeTree::Key(nodo).size();
        // Climbing does not use up the row: continue tries it again against the parent. At the
        // root d cannot be negative, because every key is at least as long as "A".
        if (d < 0 && nodo->parent()) {
            nodo = nodo->parent();
            continue;
        }
        QTreeWidgetItem* padre = d > 0 ? nodo : nodo->parent();
        if (!padre) {
            // A code as short as the root's key (an empty or null one): the root's own key.
            padre = nodo;
        }
        CodeTree::AddResult resultado = CodeTree::AddResult::Added;
        QTreeWidgetItem* nuevo = nullptr;
        // AddNode reports a duplicate key as a result, not as an error, so it is thrown as
        // kClaveRepetida to put the dialog in front of the operator. Going on past it leaves nodo
        // unchanged, because nuevo stays nullptr, and the next row is placed against the previous
        // node.
        const Seguir seguir = PasoConDialogo(
            [&] {
                nuevo = tree.AddNode(padre, clave, codigo + " - " + util.FieldToText(descripciones[r]),
                                     &resultado);
                if (resultado == CodeTree::AddResult::DuplicateKey)
                    throw adodb::ComError(kClaveRepetida,
                                          QStringLiteral("La clave no es única en la colección: ") + clave,
                                          QStringLiteral("Vandria"));
            },
            rutina);
        // Leaving returns 0, the same as a finished build; the guard still shows the nodes built
        // so far.
        if (seguir == Seguir::No)
            return 0;
        if (nuevo)
            nodo = nuevo;
        ++r;
    }
    return 0;
}

// Each step runs through paso, and the first step the operator abandons ends the load; later
// steps, such as enabling the editing frames, are then not done.
void FrmGrupos::CargarGrupo() {
    QListWidgetItem* seleccion = lstGrupos->currentItem();
    if (!seleccion)
        return;
    const QString grupo = seleccion->text();
    ui::ProgressBanner& cartel = ui::Dll_Display();
    // On a failure the banner is closed first; an invalid property value is stepped over.
    const auto paso = [&](const std::function<void()>& accion) {
        return PasoConDialogo(
                   [&] {
                       try {
                           accion();
                       } catch (...) {
                           cartel.CartelCerrar();
                           throw;
                       }
                   },
                   QString(), [](long numero) { return numero == kValorNoValido; }) == Seguir::Si;
    };
    // The label is set first because CargarUsuarios(true) reads it to choose the group's users.
    if (!paso([&] { lblGrupoSel->setText(grupo); }))
        return;
    if (!paso([&] { cartel.CartelInicio(QStringLiteral("Cargando Datos"), 0); }))
        return;
    if (!paso([&] { CargarUsuarios(true); }))
        return;
    if (!paso([&] {
            MarcarUsuarios(false);
            data::DB_Dll& db = data::SharedDB();
            auto& util = suite::Utilidades::Instance();
            // The first entry of each name, any letter case.
            std::unordered_map<QString, int> entradas;
            // The list is walked backwards so the lowest index is written last. For "Ana" at 3 and
            // "ANA" at 7, the key "ANA" ends up at 3.
            for (int i = lstUsuariosSel->count() - 1; i >= 0; --i)
                entradas[lstUsuariosSel->item(i)->text().toUpper()] = i;
            adodb::Recordset rs;
            db.AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE GRUPO = " + SqlLiteral(grupo), rs, nullptr,
                              adodb::adOpenForwardOnly, adodb::adLockReadOnly);
            const QString ultima = lstUsuariosSel->count() > 0
                                       ? lstUsuariosSel->item(lstUsuariosSel->count() - 1)->text()
                                       : QString();
            if (rs.State() == adodb::adStateOpen) {
                for (; !rs.EOF_(); rs.MoveNext()) {
                    const auto it = entradas.find(util.FieldToText(rs["nombre"].Value()).toUpper());
                    if (it != entradas.end())
                        lstUsuariosSel->item(it->second)->setCheckState(Qt::Checked);
                }
                // The banner is shown once, after all rows are matched, with the list's last name
                // as its detail.
                bool cancelado = false;
                cartel.CartelMostrar(cancelado, QStringLiteral("Cargando Usuarios"), ultima);
            }
            db.CierraRecordset(rs);
        }))
        return;
    // Families and accounts are marked only while gBloqueoActivo is on, the same condition under
    // which their trees were built.
    if (data::gBloqueoActivo) {
        const QString g = SqlLiteral(grupo);
        if (!paso([&] {
                MarcaAsignados(*TvFlias,
                               UsuarioEsAdmin
                                   ? "SELECT * FROM @ADMIN_V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = " + g +
                                         " ORDER BY IDFAMILIA"
                                   : "SELECT * FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = " + g +
                                         " ORDER BY IDFAMILIA",
                               QStringLiteral("IdFamilia"), QStringLiteral("Cargando Familias"));
            }))
            return;
        const bool conClientes = chkConClyPr->isChecked();
        QString sentencia;
        // The account query follows the same two switches as the tree. UsuarioEsAdmin picks the
        // admin tables. Unless chkConClyPr is checked, a join with the accounts table drops the CL
        // and PR accounts.
        if (UsuarioEsAdmin && conClientes)
            sentencia =
                "SELECT * FROM @ADMIN_MA_CUENTAS_USUARIOS WHERE GRUPOUSER = " + g + " ORDER BY CUENTA";
        else if (UsuarioEsAdmin)
            sentencia =
                "SELECT * FROM @ADMIN_MA_CUENTAS_USUARIOS INNER JOIN @ADMIN_MA_CUENTAS ON CUENTA = CODIGO "
                "WHERE GRUPOUSER = " +
                g + " AND (TIPOVISTA <> 'CL' AND TIPOVISTA <> 'PR' OR TIPOVISTA IS NULL ) ORDER BY CUENTA";
        else if (conClientes)
            sentencia = "SELECT * FROM MA_CUENTAS_USUARIOS WHERE GRUPOUSER = " + g + " ORDER BY CUENTA";
        else
            sentencia =
                "SELECT * FROM MA_CUENTAS_USUARIOS INNER JOIN MA_CUENTAS ON CODIGO = CUENTA WHERE "
                "GRUPOUSER = " +
                g + " AND (TIPOVISTA <> 'CL' AND TIPOVISTA <> 'PR' OR TIPOVISTA IS NULL) ORDER BY CUENTA";
        if (!paso([&] {
                MarcaAsignados(*Tv_Ctas, sentencia, QStringLiteral("Cuenta"),
                               QStringLiteral("Cargando Cuentas"));
            }))
            return;
    }
    if (!paso([&] {
            if (lstUsuariosSel->count() > 0)
                lstUsuariosSel->setCurrentRow(0);
        }))
        return;
    // The banner closes only after all the marks are made; if any step before this fails, paso has
    // already closed it.
    if (!paso([&] { cartel.CartelCerrar(); }))
        return;
    if (!paso([&] { HabilitarEdicion(true); }))
        return;
    paso([&] { CargaOpciones(grupo); });
}

// Unchecks the whole tree, then checks the node of each code read from column columna. The checks
// are collected and set only after the recordset is closed, all through SetChecked, so no
// NodeChecked is raised and no propagation follows.
void FrmGrupos::MarcaAsignados(CodeTree& tree, const QString& sentencia, const QString& columna,
                               const QString& leyenda) {
    tree.SetAllChecked(false);
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    adodb::Recordset rs;
    db.AbrirRecordset(sentencia, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    if (rs.State() != adodb::adStateOpen) {
        db.CierraRecordset(rs);
        return;
    }
    // Each code's nodes (any letter case), in node order. A row is matched with
    // the first of its nodes at or after the previous match: rows and nodes both
    // come in code order, and a row that comes before the previous match is not
    // found, as the one forward walk over the nodes has always done.
    const std::vector<QTreeWidgetItem*>& nodos = tree.Nodes();
    // Node indices are added in ascending order, so each list is sorted for lower_bound. The root
    // (index 0) is left out.
    std::unordered_map<QString, std::vector<int>> porCodigo;
    porCodigo.reserve(nodos.size());
    for (int i = 1; i < static_cast<int>(nodos.size()); ++i)
        porCodigo[CodeTree::Code(nodos[static_cast<size_t>(i)]).toUpper()].push_back(i);

    ui::ProgressBanner& cartel = ui::Dll_Display();
    Progreso progreso;
    // desde holds the index of the last match, not the one after it, so the same code in
    // consecutive rows finds the same node again. Example: nodes 1 "01", 2 "0101", 3 "02"; rows
    // "01" and "02" match 1, then 3, and a later "0101" finds no index at or after 3 and is
    // skipped.
    int desde = 1;
    int marcados = 0;
    std::vector<QTreeWidgetItem*> aMarcar;
    QString codigo;
    while (!rs.EOF_()) {
        codigo = util.FieldToText(rs[columna].Value());
        const auto it = porCodigo.find(codigo.toUpper());
        if (it != porCodigo.end()) {
            const auto posicion = std::lower_bound(it->second.begin(), it->second.end(), desde);
            if (posicion != it->second.end()) {
                aMarcar.push_back(nodos[static_cast<size_t>(*posicion)]);
                desde = *posicion;
                ++marcados;
            }
        }
        rs.MoveNext();
        // Checked after MoveNext, so the row that ends the recordset is always shown, with its
        // code as the detail.
        if (progreso.Toca(rs.EOF_())) {
            bool cancelado = false;
            cartel.CartelMostrar(cancelado, leyenda, codigo);
        }
    }
    db.CierraRecordset(rs);
    for (QTreeWidgetItem* nodo : aMarcar)
        tree.SetChecked(nodo, true);
    // Every code assigned: the root too.
    if (marcados > 0 && marcados == tree.NodeCount() - 1)
        tree.SetChecked(tree.Root(), true);
}

// Sets each of the three option boxes from the group's own TA_USUARIOS row, looked up by NOMBRE. A
// missing or empty value leaves the box unchecked; any other value is decided by
// startup::ValorLogico.
void FrmGrupos::CargaOpciones(const QString& grupo) {
    data::DB_Dll& db = data::SharedDB();
    const std::pair<const char*, QCheckBox*> opciones[] = {
        {"CAJASIND", chkCajasInd}, {"UNEGOCIOIND", chkUnegInd}, {"MENUIND", chkMenuInd}};
    for (const auto& [columna, check] : opciones) {
        const std::optional<QString> valor =
            db.DatosTabla(QStringLiteral("TA_USUARIOS"), grupo, QString::fromLatin1(columna),
                          QStringLiteral("NOMBRE"), adodb::Variant(8), QString(), true, false);
        const QString texto = valor.value_or(QString());
        check->setChecked(!texto.isEmpty() && startup::ValorLogico(texto, true));
    }
}

// The node's own check is the operator's, and only what lies below it follows. Example: checking
// "A01" with children "A0101" and "A0102" sets every key that starts with either of them, such as
// "A010101".
void FrmGrupos::PropagaCheck(CodeTree& tree, QTreeWidgetItem* Node) {
    const bool marcado = CodeTree::Checked(Node);
    // Every node whose key starts with the key of one of the node's children:
    // codes nest by prefix, so that is everything below the node. The parent
    // is left as it is.
    for (int i = 0; i < Node->childCount(); ++i)
        tree.SetCheckedByPrefix(CodeTree::Key(Node->child(i)), marcado);
}

void FrmGrupos::TvFlias_NodeCheck(QTreeWidgetItem* Node) {
    PropagaCheck(*TvFlias, Node);
}

void FrmGrupos::Tv_Ctas_NodeCheck(QTreeWidgetItem* Node) {
    PropagaCheck(*Tv_Ctas, Node);
}

// Selects the first user whose name starts with the typed text, in any letter case. An empty box
// matches the first entry, and when nothing matches the selection stays where it is.
void FrmGrupos::txtBuscarUser_Change() {
    const QString texto = txtBuscarUser->text();
    for (int i = 0; i < lstUsuariosSel->count(); ++i) {
        if (lstUsuariosSel->item(i)->text().left(texto.size()).compare(texto, Qt::CaseInsensitive) == 0) {
            lstUsuariosSel->setCurrentRow(i);
            return;
        }
    }
}

// The same rule for a tree: the first node after the root, in the order added, whose code or
// description starts with the text becomes current and is scrolled into view.
void FrmGrupos::BuscaNodo(CodeTree& tree, const QString& texto) {
    const auto empieza = [&](const QString& valor) {
        return valor.left(texto.size()).compare(texto, Qt::CaseInsensitive) == 0;
    };
    const std::vector<QTreeWidgetItem*>& nodos = tree.Nodes();
    for (size_t i = 1; i < nodos.size(); ++i) {
        if (empieza(CodeTree::Code(nodos[i])) || empieza(CodeTree::Description(nodos[i]))) {
            tree.setCurrentItem(nodos[i]);
            tree.scrollToItem(nodos[i]);
            return;
        }
    }
}

void FrmGrupos::txtBuscarFlia_Change() {
    BuscaNodo(*TvFlias, txtBuscarFlia->text());
}

void FrmGrupos::txtBuscarCta_Change() {
    BuscaNodo(*Tv_Ctas, txtBuscarCta->text());
}

namespace {
// Sizes in the units Twips reports, passed to MuestraInfo. A panel whose height equals
// kAltoCerrado counts as closed.
constexpr int kAltoCerrado = 240;
constexpr int kAnchoAbierto = 2500;
constexpr int kAltoAbierto = 2070;
constexpr int kAnchoUsuarios = 2730;
constexpr int kAnchoTextoCerrado = 5550;
}  // namespace

// A closed panel gets kAnchoAbierto by kAltoAbierto and the title "Info". A panel of any other
// height goes back to the closed height with its list title.
void FrmGrupos::ImgInfoUs_Click() {
    if (Twips(FrmInfoUs).height() == kAltoCerrado)
        MuestraInfo(FrmInfoUs, kAnchoAbierto, kAltoAbierto, lblTituloUs, QStringLiteral("  Info"));
    else
        MuestraInfo(FrmInfoUs, kAnchoUsuarios, kAltoCerrado, lblTituloUs,
                    QStringLiteral(" Usuarios Seleccionados"));
}

void FrmGrupos::ImgInfoFlia_Click() {
    if (Twips(FrmInfoFlia).height() == kAltoCerrado)
        MuestraInfo(FrmInfoFlia, kAnchoAbierto, kAltoAbierto, lblTituloFlia, QStringLiteral("  Info"));
    else
        MuestraInfo(FrmInfoFlia, Twips(frmFamiliasSel).width() - 100, kAltoCerrado, lblTituloFlia,
                    QStringLiteral(" Familias Seleccionadas"));
}

void FrmGrupos::ImgInfoCta_Click() {
    if (Twips(FrmInfoCta).height() == kAltoCerrado)
        MuestraInfo(FrmInfoCta, kAnchoAbierto, kAltoAbierto, lblTituloCta, QStringLiteral("  Info"));
    else
        MuestraInfo(FrmInfoCta, Twips(frmCuentasSel).width() - 100, kAltoCerrado, lblTituloCta,
                    QStringLiteral(" Cuentas Seleccionadas"));
}

// The label always puts the panel back at the closed height, whatever its state.
void FrmGrupos::lblInfoUs_Click() {
    MuestraInfo(FrmInfoUs, kAnchoUsuarios, kAltoCerrado, lblTituloUs,
                QStringLiteral(" Usuarios Seleccionados"));
}

// Unlike the image toggle, the label closes the panel to the fixed kAnchoTextoCerrado width.
void FrmGrupos::lblInfoFlia_Click() {
    MuestraInfo(FrmInfoFlia, kAnchoTextoCerrado, kAltoCerrado, lblTituloFlia,
                QStringLiteral(" Familias Seleccionadas"));
}

void FrmGrupos::lblInfoCta_Click() {
    MuestraInfo(FrmInfoCta, kAnchoTextoCerrado, kAltoCerrado, lblTituloCta,
                QStringLiteral(" Cuentas Seleccionadas"));
}

// Shows only the enlarge image of the current tab: ImgAmpliar1 on the first tab, ImgAmpliar2 on
// any other.
void FrmGrupos::SSTab1_Click() {
    const bool primera = SSTab1->currentIndex() == 0;
    ImgAmpliar1->setVisible(primera);
    ImgAmpliar2->setVisible(!primera);
}

// F1 and F2 act only while their buttons are enabled, so they follow HabilitarEdicion. Escape
// closes only while Salir is enabled and, unlike F1 and F2, runs outside Evento. Any other key
// goes to QWidget.
void FrmGrupos::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && cmdCancelar->isEnabled())
        Evento(QStringLiteral("Form_KeyDown"), [this] { EjecutarAccion(QStringLiteral("CANCELAR")); });
    else if (event->key() == Qt::Key_F2 && cmdGuardar->isEnabled())
        Evento(QStringLiteral("Form_KeyDown"), [this] { EjecutarAccion(QStringLiteral("GRABAR")); });
    else if (event->key() == Qt::Key_Escape && cmdSalir->isEnabled())
        EjecutarAccion(QStringLiteral("CERRAR"));
    else
        QWidget::keyPressEvent(event);
}

// Returning true swallows the Enter, so the search box gets no further handling of it. Other keys
// and other watched objects go on to QWidget.
bool FrmGrupos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && EsEnter(static_cast<QKeyEvent*>(event)->key())) {
        // Enter takes the operator from a search box to what it searches.
        if (watched == txtBuscarUser) {
            lstUsuariosSel->setFocus();
            return true;
        }
        if (watched == txtBuscarFlia) {
            TvFlias->setFocus();
            return true;
        }
        if (watched == txtBuscarCta) {
            Tv_Ctas->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only std::exception is caught and reported, under rutina as the routine name. Whatever the
// handler did before the throw stays done.
void FrmGrupos::Evento(const QString& rutina, const std::function<void()>& manejador) {
    try {
        manejador();
    } catch (const std::exception& error) {
        startup::ReportaError(suite::Failure::From(error), ui::vbOKOnly + ui::vbCritical, rutina);
    }
}

}  // namespace vandria::groups
