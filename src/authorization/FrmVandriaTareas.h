#pragma once

#include "platform/adodb/Recordset.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vandria::ui {
class CommandBar;
}

namespace vandria::authorization {

class ImageList;
class TaskTree;
class TaskTreeSearch;

// The program's main window: the administrator names a user, and the screen
// shows which menu tasks the user may run (a check-box tree of the suite's menu)
// and the user's operating attributes, e-mail account and payment means, in four
// tabs. The command bar saves, cancels, prints the task catalogue, looks up codes
// and closes the program; closing the window ends the program.
//
// Every control keeps its name as objectName. Elements of a control array are
// named "<array>_<index>": txtfields(0) is "txtfields_0", ChkCLPrecio(3) is
// "ChkCLPrecio_3", Label1(2) is "Label1_2".
//
// The screen has two states: browse (no user loaded, the detail frame
// FrmDetalle disabled) and editing (a user loaded); DetalleOn switches them.
class FrmVandriaTareas : public QWidget {
    Q_OBJECT
public:
    explicit FrmVandriaTareas(QWidget* parent = nullptr);
    ~FrmVandriaTareas() override;

    // The window while it is loaded; nullptr before and after.
    static FrmVandriaTareas* Instance();

    // Form-level state.
    QString PExeName;             // system code (TA_TAREAS.SISTEMA) of the grants being edited
    adodb::Recordset rsUsuarios;  // where Campo_Valida finds the user; reused for the user's tasks
    bool SinUsuario = false;      // the last save found the user box empty and saved nothing
    int16_t CampoConFoco = 0;     // entry box focused last: txtfields index, -1 the seller box

    // Start of the program: connects and logs in (IniciaSistema, which ends the
    // program when it cannot), applies the skin, builds the menu tree and fills
    // the code lists. Run once, before the window is shown.
    void Form_Load();
    // Hides the window and ends the program.
    void Form_Unload();

    // Reset to the browse state; the user name stays in its box.
    void Inicializa();
    // Unchecks every task of the tree.
    void InicializaLST();
    // Editing state when Off is true, browse state when false: the command bar's
    // switches and the detail frame.
    void DetalleOn(bool Off);
    // The cash boxes and the warehouses offered for the business unit chosen.
    void CargarCajas();
    void CargarDepositos();

    // Validates the user name in `Texto`: an unknown name is told and changes
    // nothing; a known one is loaded and switches to the editing state; an empty
    // box switches to the browse state.
    void Campo_Valida(QLineEdit* Texto);
    // Loads the user named in txtfields(0) into the whole screen. Handles its own
    // failures through the error dialog: retry the step, go on, or stop loading
    // (what was loaded stays).
    void Asignar_Datos();
    // Whether the account is one of the payment means of the user in txtfields(0).
    bool UsaMedioDePago(const QString& Cuenta);
    // Checks the first task whose key is `Tag` (trimmed, any letter case).
    void Marcar_Menu(const QString& Tag);

    // Saves what the screen shows for the user loaded into it: the user's tasks,
    // attributes, per-user switches and payment means (a group's tasks and
    // attributes also go to its members, as the group's options say), all in one
    // transaction, and hands every change to the company-group replication once
    // the transaction is committed. Sets SinUsuario when the user box is empty. A
    // name in the box other than the one loaded is refused, and a failing
    // statement rolls everything back; both are told to the operator and leave
    // the database as it was.
    void Actualizar_Datos();
    // The name of the user whose data the screen shows; empty when none is.
    const QString& UsuarioCargado() const { return usuarioCargado_; }
    // Whether the last Actualizar_Datos wrote and committed its changes.
    bool Grabado() const { return grabado_; }

    // Event handlers, as the window's events run them.
    void Tulvex1_ButtonClick(const QString& Key);
    void txtfields_Change(int Index);
    void txtfields_GotFocus(int Index);
    void txtfields_KeyDown(int Index, int KeyCode, int Shift);
    void TxtVendedor_GotFocus();
    void TxtSucursal_KeyPress(int KeyAscii);
    void TxtLetra_KeyPress(int KeyAscii);
    void Check1_Click();
    void chkProvBlockCondCpra_Click();
    void chkProvSoloCondCpra_Click();
    void cboUNegocio_Change();
    void Form_KeyDown(int KeyCode, int Shift);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void CmdMarcarTodos_Click();
    void CmdDesmarcarTodo_Click();
    void CmdTodos_Click();
    void CmdNinguno_Click();
    // Gives the user on the screen the grants, attributes and payment means of
    // another user picked in a lookup.
    void CmdAplicarDatos_Click();
    // The operator checked or unchecked a task: the parent follows a check, the
    // children follow either (one level each way).
    void TreeView1_NodeCheck(QTreeWidgetItem* Node);

    // Controls above the tabs and at the foot.
    ui::CommandBar* Tulvex1 = nullptr;
    std::array<QLineEdit*, 6> txtfields{};  // 0 the user name, 1-5 the e-mail account
    QPushButton* CmdAplicarDatos = nullptr;
    QFrame* Frame3 = nullptr;
    QPushButton* cmdGrupos = nullptr;
    QPushButton* cmdAuditoria = nullptr;    // the audit trail's browse screen
    QPushButton* cmdReplicacion = nullptr;  // the replication's state per target
    // Who holds the task selected in the tree.
    QPushButton* cmdQuienTiene = nullptr;
    QPushButton* cmdComparar = nullptr;  // the comparison of two users, and the selective copy
    QLabel* Label6 = nullptr;
    QLabel* lblGrupo = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QTabWidget* SSTab1 = nullptr;

    // Tab 0 "Opciones del Menu".
    QFrame* FrmDetalle = nullptr;
    TaskTree* TreeView1 = nullptr;
    TaskTreeSearch* BuscadorTareas = nullptr;  // the search box of the tree
    ImageList* ImgLstTree = nullptr;
    QComboBox* cboUNegocio = nullptr;
    QComboBox* CmbCaja = nullptr;
    QComboBox* cboDeposito = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* CmdMarcarTodos = nullptr;
    QPushButton* CmdDesmarcarTodo = nullptr;

    // Tab 1 "Atributos Operativos".
    QLabel* Label5 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* TxtVendedor = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* ChkModificaProductosCargados = nullptr;
    QCheckBox* ChkCondicionVenta = nullptr;
    QCheckBox* ChkAbrirCajon = nullptr;
    QCheckBox* ChkDatosHistoricos = nullptr;
    QCheckBox* ChkModificaPrecios = nullptr;
    QCheckBox* ChkCotizacion = nullptr;
    QCheckBox* chkModificaCostos = nullptr;
    QCheckBox* chkModificaListaPrecios = nullptr;
    QCheckBox* ChkRecargos = nullptr;
    QCheckBox* ChkDescuentos = nullptr;
    QCheckBox* ChkCantNegativo = nullptr;
    QGroupBox* frmAst = nullptr;
    QCheckBox* chkAstAnulaciones = nullptr;
    QCheckBox* chkAstModificaciones = nullptr;
    QGroupBox* frmProv = nullptr;
    QCheckBox* chkProvBlockCondCpra = nullptr;
    QCheckBox* chkProvSoloCondCpra = nullptr;
    QGroupBox* Frame4 = nullptr;
    QCheckBox* ChkAdministradorOT = nullptr;
    QCheckBox* ChkSolicitudPnlSinOT = nullptr;
    QLabel* Label10 = nullptr;
    QGroupBox* Frame6 = nullptr;
    std::array<QCheckBox*, 9> ChkCLPrecio{};  // element n is price class n
    QGroupBox* Frame7 = nullptr;
    QLineEdit* TxtSucursal = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* TxtLetra = nullptr;
    QLabel* Label9 = nullptr;

    // Tab 2 "Otros Atributos".
    QGroupBox* Frame5 = nullptr;
    QComboBox* CmbServidor = nullptr;
    QLabel* lblServer = nullptr;
    QLabel* Label13 = nullptr;
    std::array<QLabel*, 3> Label1{};  // elements 0 and 2
    QLabel* Label11 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label12 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* ChkCierreCiego = nullptr;
    QCheckBox* chkEliminaEquipos = nullptr;
    QCheckBox* chkAdminTareas = nullptr;
    QCheckBox* chkClasifica = nullptr;
    QCheckBox* ChkVerCajas = nullptr;
    QCheckBox* ChkEsMozo = nullptr;
    QCheckBox* ChkBloqueo = nullptr;
    QCheckBox* chkAdministradorCentral = nullptr;
    QCheckBox* ChkAdministrador = nullptr;
    QCheckBox* chkVerProforma = nullptr;
    QCheckBox* ChkVerChequesEnAgenda = nullptr;
    QCheckBox* ChkAnulaBonos = nullptr;
    QCheckBox* ChkHelpCenter = nullptr;
    QCheckBox* ChkStockOcultaImportes = nullptr;

    // Tab 3 "Cobranzas".
    QTreeWidget* LstMediosdePago = nullptr;
    QPushButton* CmdTodos = nullptr;
    QPushButton* CmdNinguno = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CargarUnidadesNegocio();
    void ConsultarCodigo();
    void HabilitaPorGrupo(bool Habilitar);

    void CreaControles();
    QWidget* CreaTabMenu();
    QWidget* CreaTabAtributos();
    QWidget* CreaTabOtros();
    QWidget* CreaTabCobranzas();
    void ConectaEventos();

    // Fills a code list: an empty item, then code (fitted to 4) and description per row.
    void CargaListaCodigos(QComboBox* lista, const QString& consulta, const QString& campoCodigo);
    // The code of a code-list item: its first 4 characters, trimmed.
    static QString CodigoDeItem(const QString& item);
    // Selects the empty item, then the item of `codigo` (when not null).
    void SeleccionaCodigo(QComboBox* lista, const adodb::Variant& codigo);
    // The txtfields element bound to a data field; throws when none is.
    QLineEdit* CajaDelCampo(const QString& campo) const;

    // The writes of a save, inside the transaction the caller holds; throws on the
    // first failing statement. Returns the task keys granted, as written.
    QStringList GrabaUsuario(const QString& usuario);
    // Checks the tasks of the tree for the copy of another user's grants.
    void CopiaPermisos(const QString& destino, const QString& origen);

    // Enables a control, unless its action is not part of this program yet.
    void Habilita(QWidget* control, bool habilitado);
    // Runs an event handler; a database failure is reported to the operator
    // instead of escaping into the window's event loop.
    void Evento(const QString& rutina, const std::function<void()>& manejador);

    // Buttons present on the screen whose action this program does not offer yet:
    // they stay disabled whatever the screen's rules say.
    std::vector<QWidget*> sinAccion_;

    // The user whose data the screen shows (set by the load, cleared by the reset).
    QString usuarioCargado_;
    // The last load read every step of the user's data: no step failed or was
    // skipped by the operator, and the load was not ended early.
    bool cargaCompleta_ = false;
    bool grabado_ = false;
    // Set while the copy of another user's grants runs its save inside its own transaction.
    bool enCopia_ = false;

    static FrmVandriaTareas* instance_;
};

}  // namespace vandria::authorization
