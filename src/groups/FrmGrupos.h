#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;

namespace vandria::groups {

class CodeTree;

// A label that reports clicks: the info images and texts and the enlarge images.
class ClickLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// "Asignación de Tareas por Grupos": the administrator picks a group, checks
// its members, sets its three options and, while "SS_BloqueoActivo" is on, the
// product families and accounts it may use, and saves it. The main screen
// opens it without making it modal.
//
// Every control keeps its name as objectName. Places and sizes are kept in
// twips, as the suite's screens give them (property "twips", a QRect in the
// parent's coordinates); the widgets take them at 15 twips a pixel.
//
// Two states: without a group (the editing frames and F1/F2 disabled, Esc
// enabled) and with a group loaded (the reverse).
class FrmGrupos : public QWidget {
    Q_OBJECT
public:
    // `sistema` is the system code the main screen edits (its PExeName): a
    // member's grants of that system are the ones a group replaces.
    explicit FrmGrupos(const QString& sistema, QWidget* parent = nullptr);
    ~FrmGrupos() override;

    // Opens the window for the main screen, not modal; a window already open is
    // brought to the front. Returns nullptr when the window closed while loading
    // (no group or no user to show).
    static FrmGrupos* Mostrar(const QString& sistema, QWidget* parent = nullptr);

    // The window's load: the question about clients and suppliers when
    // "SS_BloqueoActivo" is on, then the reset. Failing steps are skipped.
    void Form_Load();

    // Form-level state.
    QString MensajeAviso;         // why the window cannot be used; Inicializar shows it and closes
    bool UsuarioEsAdmin = false;  // the logged-in user is an administrator

    // Whether the reset found nothing to show and closed the window.
    bool Cerrada() const { return cerrada_; }

    // Builds a tree from the families or the chart of accounts (nesting by code
    // length). Returns 1 when the statement returned no row, else 0. Does
    // nothing while "SS_BloqueoActivo" is off.
    int CargarFamilias();
    int CargarCuentas();

    void Inicializar();
    void CargarGrupos();
    void CargarUsuarios(bool DelGrupo);
    void HabilitarEdicion(bool Habilitar);
    void EjecutarAccion(const QString& Accion);
    void MarcarUsuarios(bool Marcar);
    void MarcarFamilias(bool Marcar);
    void MarcarCuentas(bool Marcar);
    // Loads the group selected in lstGrupos: its members, families, accounts and options.
    void CargarGrupo();

    // Writes what the screen shows for the loaded group: the members (with the
    // group's tasks and attributes as its options say), the options and, unless
    // SoloUsuarios or while "SS_BloqueoActivo" is off, its families and
    // accounts. Everything goes in one transaction on the company database and
    // reaches the replication's targets once committed; a failure rolls it all
    // back and is told to the operator. Returns whether the save was committed.
    bool GrabarAsignacion(bool SoloUsuarios);

    // Event handlers as the window's events run them.
    void CmdGrabarGrupo_Click();
    void TvFlias_NodeCheck(QTreeWidgetItem* Node);
    void Tv_Ctas_NodeCheck(QTreeWidgetItem* Node);
    void txtBuscarUser_Change();
    void txtBuscarFlia_Change();
    void txtBuscarCta_Change();
    void ImgInfoUs_Click();
    void ImgInfoFlia_Click();
    void ImgInfoCta_Click();
    void lblInfoUs_Click();
    void lblInfoFlia_Click();
    void lblInfoCta_Click();
    void ImgAmpliar_Click();
    void SSTab1_Click();

    // A place in twips; the conversion the window uses.
    static QRect Twips(const QWidget* control);
    static int Pixels(int twips);

    // Controls.
    QGroupBox* frmGrupo = nullptr;
    QListWidget* lstGrupos = nullptr;
    QCheckBox* chkConClyPr = nullptr;
    QPushButton* cmdAgregarGrupo = nullptr;
    QPushButton* cmdQuitarGrupo = nullptr;

    QFrame* frmGrupoSel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblGrupoSel = nullptr;
    QCheckBox* chkUnegInd = nullptr;
    QCheckBox* chkCajasInd = nullptr;
    QCheckBox* chkMenuInd = nullptr;

    QFrame* frmUsuariosSel = nullptr;
    QLineEdit* txtBuscarUser = nullptr;
    QListWidget* lstUsuariosSel = nullptr;
    QPushButton* cmdMarcarUser = nullptr;
    QPushButton* cmdDesmarcarUser = nullptr;
    QPushButton* CmdGrabarGrupo = nullptr;
    QFrame* FrmInfoUs = nullptr;
    QLabel* lblTituloUs = nullptr;
    ClickLabel* ImgInfoUs = nullptr;
    ClickLabel* lblInfoUs = nullptr;

    QTabWidget* SSTab1 = nullptr;
    ClickLabel* ImgAmpliar1 = nullptr;
    ClickLabel* ImgAmpliar2 = nullptr;
    QFrame* frmFamiliasSel = nullptr;
    QLineEdit* txtBuscarFlia = nullptr;
    CodeTree* TvFlias = nullptr;
    QPushButton* cmdMarcarFlias = nullptr;
    QPushButton* cmdDesmarcarFlias = nullptr;
    QFrame* FrmInfoFlia = nullptr;
    QLabel* lblTituloFlia = nullptr;
    ClickLabel* ImgInfoFlia = nullptr;
    ClickLabel* lblInfoFlia = nullptr;
    QFrame* frmCuentasSel = nullptr;
    QLineEdit* txtBuscarCta = nullptr;
    CodeTree* Tv_Ctas = nullptr;
    QPushButton* cmdMarcarCtas = nullptr;
    QPushButton* cmdDesmarcarCtas = nullptr;
    QFrame* FrmInfoCta = nullptr;
    QLabel* lblTituloCta = nullptr;
    ClickLabel* ImgInfoCta = nullptr;
    ClickLabel* lblInfoCta = nullptr;

    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdGuardar = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* cmdSalir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreaControles();
    QWidget* CreaTabFamilias();
    QWidget* CreaTabCuentas();
    void ConectaEventos();

    // One procedure for both trees: the statement's rows (code, description) in
    // code order, nested by code length under a root with `raiz` as its text.
    int ArmarTree(CodeTree& tree, const QString& raiz, const QString& sentencia);
    // Checks the nodes of `tree` whose codes the statement's column lists, the
    // root too when every node is listed.
    void MarcaAsignados(CodeTree& tree, const QString& sentencia, const QString& columna,
                        const QString& leyenda);
    void CargaOpciones(const QString& grupo);
    // The checked nodes under a node take its state.
    void PropagaCheck(CodeTree& tree, QTreeWidgetItem* Node);
    void BuscaNodo(CodeTree& tree, const QString& texto);
    // Opens or closes an info panel: its size in twips and its title.
    void MuestraInfo(QFrame* panel, int ancho, int alto, QLabel* titulo, const QString& texto);
    // Runs an event handler; a database failure goes to the operator instead of
    // escaping into the event loop.
    void Evento(const QString& rutina, const std::function<void()>& manejador);

    QString sistema_;
    bool cerrada_ = false;
    static QPointer<FrmGrupos> abierta_;
};

}  // namespace vandria::groups
