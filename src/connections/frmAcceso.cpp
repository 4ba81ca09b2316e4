/*
 * The access dialog in which the operator picks or types a connection. The list shows the names
 * registered in the connections file, and picking one fills the server, database and port boxes.
 * Conectar stores the user and password in the session globals, sets Aceptar and closes. Registrar
 * checks the typed connection through the shared data-access object, appends it to the file,
 * starts the data-source program when present, closes the connection and reloads the list. Empty
 * boxes show prompts kept up by their change signals, and an event filter handles Enter, list
 * keys, list presses and the link label.
 */
#include "connections/frmAcceso.h"

#include "connections/AccesoDirecto.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/adodb/ComError.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/Processes.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/Escritorio.h"
#include "startup/ReportaError.h"
#include "suite/Equipo.h"
#include "suite/Utilidades.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vandria::connections {

namespace {

// The suite's data-source registration program, looked for in the program folder.
const QString kProgramaOrigenDatos = QStringLiteral("ODBC.exe");

// Windows' "minimized without taking the focus", passed along with the request.
constexpr int kShowMinimizedNoActive = 7;

// VB's "file not found", which starting a program that is not there raises.
constexpr long kFileNotFound = 53;

// Failures the registration has always passed over: a closed object, the
// service-control answers of a server that is already running or starting, and
// automation errors of the server's management objects.
bool IsIgnoredRegistrationFailure(long number) {
    // RegistrationFailure returns true for these numbers without showing anything, so the
    // registration carries on as if nothing had failed.
    return number == adodb::adErrObjectClosed || number == -2147023840 || number == 1056 || number == 440 ||
           number == 20480;
}

// A number as the suite's messages show it: a blank where the sign of a
// non-negative number would stand.
QString SignedText(long number) {
    // Example: 1056 becomes " 1056", while -5 stays "-5".
    return number >= 0 ? QStringLiteral(" ") + QString::number(number) : QString::number(number);
}

// A port the registration computed, as the port box shows it ("1433", "1444.5").
QString NumberText(double value) {
    // The 'g' format with 15 significant digits drops trailing zeros: 1433.0 gives "1433", and
    // 1444.5 gives "1444.5".
    return QString::number(value, 'g', 15);
}

// Selectors match the object names set in BuildControls, so renaming a widget loses its style. The
// unfocused selection colours equal the prompt colour that MensajeInicial sets, so the selection
// it leaves on a box does not show until the box takes focus. Password character 42 is an
// asterisk.
const char* const kStyleSheet = R"(
#frmAcceso { background: #f3f5f8; }
#header { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #183153, stop:1 #2b5486); }
#Label1_0 { color: white; font-size: 20px; font-weight: 600; }
#Label7 { color: white; font-size: 18px; font-weight: 700; letter-spacing: 4px; }
#Label8 { color: #a9c8f0; text-decoration: underline; }
#Line1 { background: #e3a72f; border: none; }
#Label1_1, #Label1_2 { color: #183153; font-weight: 700; letter-spacing: 1px; }
#framAcceso { background: white; border: 1px solid #d3d9e2; border-radius: 6px; }
#framAcceso QLabel { color: #2d3a4a; }
#lstBases { background: white; border: 1px solid #d3d9e2; border-radius: 4px; padding: 2px; }
#lstBases::item { padding: 4px 6px; }
#lstBases::item:selected { background: #2b5486; color: white; }
QLineEdit { min-height: 24px; padding: 1px 6px; border: 1px solid #c3cad5; border-radius: 3px; background: white;
            lineedit-password-character: 42; }
QLineEdit:focus { border: 1px solid #2b5486; }
QComboBox { min-height: 24px; }
QLineEdit:!focus { selection-background-color: white; selection-color: #020000; }
#lstBases { outline: none; }
QPushButton { min-height: 26px; padding: 2px 14px; border: 1px solid #b7c0cd; border-radius: 4px; background: #fdfdfe; }
QPushButton:hover { background: #eef2f7; }
QPushButton:focus { border: 1px solid #2b5486; }
#bcAceptar { background: #2b5486; color: white; border: 1px solid #183153; font-weight: 600; }
#bcAceptar:hover { background: #346399; }
)";

// The object name set here is what the style sheet's selectors match.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The object name also serves as the key PlaceholderOf looks up for this box's prompt.
QLineEdit* MakeBox(const QString& name, const QString& toolTip, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    return box;
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter in the boxes moves along them; only a focused button answers it.
    button->setDefault(false);
    return button;
}

}  // namespace

// Gives the prompt shown in an empty box, keyed by object name. The password box and any other
// name get an empty prompt, so MensajeInicial only recolours and selects them.
QString PlaceholderOf(const QString& boxName) {
    if (boxName == QLatin1String("TxtUserId"))
        return QStringLiteral("Ingrese el usuario");
    if (boxName == QLatin1String("TxtDbName"))
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (boxName == QLatin1String("TxtServidor"))
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

// The order matters: the controls must exist before decoration and before Form_Load, which reads
// the file into the list and may fill the boxes.
frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setModal(true);
    BuildControls();
    suite::Equipo::Instance().DecorateWindow(this);
    Form_Load();
}

frmAcceso::~frmAcceso() = default;

void frmAcceso::BuildControls() {
    setStyleSheet(QString::fromLatin1(kStyleSheet));

    // Header: the dialog's title, the maker's address and name.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    // Without this attribute a plain QWidget would not paint the style sheet's gradient.
    header->setAttribute(Qt::WA_StyledBackground);
    // Label1_ holds three captions: the title at index 0, the list heading at 1 and the frame
    // heading at 2.
    Label1_[0] = MakeLabel(QStringLiteral("Label1_0"), QStringLiteral("Control de Acceso"), header);
    // Label8 gets no click signal of its own; the event filter turns a left-button release on it
    // into Label8_Click.
    Label8_ = MakeLabel(QStringLiteral("Label8"), QString::fromLatin1(kDireccionWeb), header);
    Label8_->setCursor(Qt::PointingHandCursor);
    Label8_->setToolTip(QString::fromLatin1(kDireccionWeb));
    Label7_ = MakeLabel(QStringLiteral("Label7"), QStringLiteral("ORBALIS"), header);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Label1_[0]);
    titles->addWidget(Label8_);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 14, 20, 14);
    headerLayout->addLayout(titles);
    headerLayout->addStretch();
    headerLayout->addWidget(Label7_, 0, Qt::AlignVCenter);

    // A 3-pixel accent rule between the header and the body, coloured by the style sheet.
    Line1_ = new QFrame(this);
    Line1_->setObjectName(QStringLiteral("Line1"));
    Line1_->setFrameShape(QFrame::NoFrame);
    Line1_->setFixedHeight(3);

    // Left: the registered connections.
    Label1_[1] = MakeLabel(QStringLiteral("Label1_1"), QStringLiteral("Conexiones registradas"), this);
    lstBases_ = new QListWidget(this);
    lstBases_->setObjectName(QStringLiteral("lstBases"));
    lstBases_->setMinimumWidth(230);
    lstBases_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(6);
    listColumn->addWidget(Label1_[1]);
    listColumn->addWidget(lstBases_, 1);

    // Right: the entry boxes, in the order Enter walks through them.
    framAcceso_ = new QFrame(this);
    framAcceso_->setObjectName(QStringLiteral("framAcceso"));
    Label1_[2] = MakeLabel(QStringLiteral("Label1_2"), QStringLiteral("AUTENTICACION"), framAcceso_);
    Label2_ = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Usuario"), framAcceso_);
    Label3_ = MakeLabel(QStringLiteral("Label3"), QStringLiteral("Contraseña"), framAcceso_);
    Label4_ = MakeLabel(QStringLiteral("Label4"), QStringLiteral("Base de datos"), framAcceso_);
    Label5_ = MakeLabel(QStringLiteral("Label5"), QStringLiteral("Servidor"), framAcceso_);
    Label6_ = MakeLabel(QStringLiteral("Label6"), QStringLiteral("Plataforma"), framAcceso_);
    TxtUserId_ =
        MakeBox(QStringLiteral("TxtUserId"), QStringLiteral("Ingrese el nombre de usuario"), framAcceso_);
    TxtUserPassword_ =
        MakeBox(QStringLiteral("TxtUserPassword"), QStringLiteral("Ingrese la contraseña"), framAcceso_);
    // Password echo hides the typed text; the style sheet chooses which character is drawn
    // instead.
    TxtUserPassword_->setEchoMode(QLineEdit::Password);
    TxtDbName_ = MakeBox(QStringLiteral("TxtDbName"), QStringLiteral("ingrese el nombre de la base de datos"),
                         framAcceso_);
    TxtServidor_ = MakeBox(QStringLiteral("TxtServidor"),
                           QStringLiteral("ingrese el nombre del servidor e instancia"), framAcceso_);
    TxtPuerto_ = MakeBox(QStringLiteral("TxtPuerto"), QStringLiteral("Ingrese el Puerto "), framAcceso_);
    // 1433 is the port shown until an entry is applied; CmdRegistrar_Click also falls back to it
    // when the box reads as 0.
    TxtPuerto_->setText(QStringLiteral("1433"));
    TxtPuerto_->setFixedWidth(70);
    CboPlataformaDB_ = new QComboBox(framAcceso_);
    CboPlataformaDB_->setObjectName(QStringLiteral("CboPlataformaDB"));
    // Index 0 is SQL Server and 1 is ORACLE; the access request carries this index as
    // CboPlataformaDB.
    CboPlataformaDB_->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    Label2_->setBuddy(TxtUserId_);
    Label3_->setBuddy(TxtUserPassword_);
    Label4_->setBuddy(TxtDbName_);
    Label5_->setBuddy(TxtServidor_);
    Label6_->setBuddy(CboPlataformaDB_);

    // Server and port share row 3; every other field spans columns 1 and 2, and column 1 takes the
    // extra width.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(Label2_, 0, 0);
    grid->addWidget(TxtUserId_, 0, 1, 1, 2);
    grid->addWidget(Label3_, 1, 0);
    grid->addWidget(TxtUserPassword_, 1, 1, 1, 2);
    grid->addWidget(Label4_, 2, 0);
    grid->addWidget(TxtDbName_, 2, 1, 1, 2);
    grid->addWidget(Label5_, 3, 0);
    grid->addWidget(TxtServidor_, 3, 1);
    grid->addWidget(TxtPuerto_, 3, 2);
    grid->addWidget(Label6_, 4, 0);
    grid->addWidget(CboPlataformaDB_, 4, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* frameLayout = new QVBoxLayout(framAcceso_);
    frameLayout->setContentsMargins(18, 14, 18, 18);
    frameLayout->setSpacing(12);
    frameLayout->addWidget(Label1_[2]);
    frameLayout->addLayout(grid);
    frameLayout->addStretch();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(18, 16, 18, 8);
    body->setSpacing(18);
    body->addLayout(listColumn, 4);
    body->addWidget(framAcceso_, 5);

    // Footer: what is done with the typed connection.
    CmdRegistrar_ = MakeButton(QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"), this);
    CmdLineaComando_ =
        MakeButton(QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"), this);
    bcAceptar_ = MakeButton(QStringLiteral("bcAceptar"), QStringLiteral("Conectar"), this);
    bcCancelar_ = MakeButton(QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"), this);
    bcAceptar_->setMinimumWidth(110);
    bcCancelar_->setMinimumWidth(110);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(18, 8, 18, 16);
    footer->setSpacing(8);
    footer->addWidget(CmdRegistrar_);
    footer->addWidget(CmdLineaComando_);
    footer->addStretch();
    footer->addWidget(bcAceptar_);
    footer->addWidget(bcCancelar_);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(header);
    main->addWidget(Line1_);
    main->addLayout(body, 1);
    main->addLayout(footer);

    // Tab walks the boxes, then Conectar, Cancelar, the other two buttons and the list. Enter
    // follows the shorter path in OnEnterKey.
    setTabOrder(TxtUserId_, TxtUserPassword_);
    setTabOrder(TxtUserPassword_, TxtDbName_);
    setTabOrder(TxtDbName_, TxtServidor_);
    setTabOrder(TxtServidor_, TxtPuerto_);
    setTabOrder(TxtPuerto_, CboPlataformaDB_);
    setTabOrder(CboPlataformaDB_, bcAceptar_);
    setTabOrder(bcAceptar_, bcCancelar_);
    setTabOrder(bcCancelar_, CmdRegistrar_);
    setTabOrder(CmdRegistrar_, CmdLineaComando_);
    setTabOrder(CmdLineaComando_, lstBases_);

    resize(720, 440);
    setMinimumSize(640, 400);

    connect(bcAceptar_, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar_, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar_, &QPushButton::clicked, this, &frmAcceso::CmdRegistrar_Click);
    connect(CmdLineaComando_, &QPushButton::clicked, this, &frmAcceso::CmdLineaComando_Click);
    // Only these three boxes get their prompt back as soon as the operator empties them. The user
    // box gets it back on focus, through the event filter.
    for (QLineEdit* box : {TxtDbName_, TxtServidor_, TxtUserPassword_})
        connect(box, &QLineEdit::textChanged, this, [this, box] { OnTextChanged(box); });
    // The list's click: a new selection by mouse, keys or code, and a click on
    // the entry already selected (to apply it again after editing the boxes).
    connect(lstBases_, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged also fires with -1 when the list is cleared; that must not apply an
        // entry.
        if (row >= 0)
            lstBases_Click();
    });
    connect(lstBases_, &QListWidget::itemClicked, this, [this] {
        // rowAtPress_ is the row before the press, so equal rows mean the click landed on the
        // entry already selected, which currentRowChanged does not report.
        if (lstBases_->currentRow() == rowAtPress_)
            lstBases_Click();
    });
    connect(lstBases_, &QListWidget::itemDoubleClicked, this, &frmAcceso::lstBases_DblClick);
    // The list's viewport, not the list, receives its mouse presses, so both are watched. Label8
    // is watched for its release.
    for (QObject* watched : {static_cast<QObject*>(TxtUserId_), static_cast<QObject*>(TxtUserPassword_),
                             static_cast<QObject*>(TxtDbName_), static_cast<QObject*>(TxtServidor_),
                             static_cast<QObject*>(lstBases_), static_cast<QObject*>(lstBases_->viewport()),
                             static_cast<QObject*>(Label8_)})
        watched->installEventFilter(this);
}

// The prompts come after llenarlist, so they fill only the boxes the first entry left empty: user
// and password every time, and database and server when the entry had none.
void frmAcceso::Form_Load() {
    CentreOnScreen();
    llenarlist();
    MensajeInicial(TxtUserId_);
    MensajeInicial(TxtUserPassword_);
    MensajeInicial(TxtDbName_);
    MensajeInicial(TxtDbName_);
    MensajeInicial(TxtServidor_);
}

// Centres on the primary screen's full geometry, not its available area. Example: a 1920×1080
// screen and a 720×440 dialog give (600, 320). With no screen the dialog stays where it was
// placed.
void frmAcceso::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// ------------------------------------------------------------------ placeholders and keys

void frmAcceso::MensajeInicial(QLineEdit* ObjTxt) {
    const QString placeholder = PlaceholderOf(ObjTxt->objectName());
    // A box holding real text is left alone. A blank box, or one already showing its prompt, gets
    // the prompt, the dark colour and the selection.
    if (!ObjTxt->text().trimmed().isEmpty() && ObjTxt->text() != placeholder)
        return;
    if (ObjTxt->text() != placeholder) {
        // Setting the text raises the box's change again; that one has nothing to add.
        settingPlaceholder_ = true;
        ObjTxt->setText(placeholder);
        settingPlaceholder_ = false;
    }
    QPalette palette = ObjTxt->palette();
    // Near-black, the same colour as the unfocused selection text in the style sheet, so the
    // selected prompt looks unselected.
    palette.setColor(QPalette::Text, QColor(2, 0, 0));
    ObjTxt->setPalette(palette);
    // Selected from the end back to 0, so that the start of the text is what shows.
    const int length = static_cast<int>(ObjTxt->text().trimmed().size());
    // Example: "Ingrese el usuario" trims to 18 characters, so the cursor ends at 0 with all 18
    // selected. Typing then replaces the whole prompt.
    ObjTxt->setSelection(length, -length);
    ObjTxt->repaint();
}

// Every edit of a connected box passes here, so deleting all of its text brings the prompt back at
// once.
void frmAcceso::OnTextChanged(QLineEdit* box) {
    if (!settingPlaceholder_)
        MensajeInicial(box);
}

// Enter moves user, password, database, server, then Conectar. The port box and the platform list
// are not on this path, and on any other watched widget Enter goes on to normal handling.
bool frmAcceso::OnEnterKey(QObject* watched) {
    QWidget* next = nullptr;
    if (watched == TxtUserId_)
        next = TxtUserPassword_;
    else if (watched == TxtUserPassword_)
        next = TxtDbName_;
    else if (watched == TxtDbName_)
        next = TxtServidor_;
    else if (watched == TxtServidor_)
        next = bcAceptar_;
    if (!next)
        return false;
    next->setFocus();
    // Returning true swallows the key, so the box's own Enter handling never sees it.
    return true;
}

bool frmAcceso::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            // The user box has no change connection, so focusing it is what restores its prompt
            // once it has been emptied.
            if (watched == TxtUserId_)
                MensajeInicial(TxtUserId_);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Every key pressed in the list, not only the ones that move it, reapplies the current
            // entry, and the key still reaches the list afterwards.
            if (watched == lstBases_) {
                // As a key goes down the selection has not moved yet; the move
                // itself applies the new entry.
                AsignarDatosBase();
                break;
            }
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OnEnterKey(watched))
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
            // Recorded on press, before the list moves its selection, so that itemClicked can tell
            // a click on the selected row from one that changed it.
            if (watched == lstBases_->viewport())
                rowAtPress_ = lstBases_->currentRow();
            break;
        case QEvent::MouseButtonRelease:
            // Only a left-button release opens the link; the event is not consumed.
            if (watched == Label8_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                Label8_Click();
            break;
        default:
            break;
    }
    // Events not swallowed above go on to the watched widget.
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ the registered connections

void frmAcceso::llenarlist() {
    ArchivoBases_ = RutaArchivoBases();
    lstBases_->clear();
    const NombresBases leidas = LeerNombresBases(ArchivoBases_);
    lstBases_->addItems(leidas.nombres);
    // When the reading was left incomplete the boxes keep what they hold. Otherwise the first
    // entry is applied: directly when row 0 is already current, since no row change would fire, or
    // by selecting row 0.
    if (leidas.completa && lstBases_->count() > 0) {
        if (lstBases_->currentRow() == 0)
            lstBases_Click();
        else
            lstBases_->setCurrentRow(0);
    }
}

void frmAcceso::DatosBase(const QString& nombre) {
    // The result lands in EntradaActual_. With no matching entry it keeps what it held, which is
    // why CmdRegistrar_Click clears Servidor first.
    connections::DatosBase(RutaArchivoBases(), nombre, EntradaActual_);
}

void frmAcceso::AsignarDatosBase() {
    const QListWidgetItem* item = lstBases_->currentItem();
    // With no current item the search is for an empty name, which only an entry with a blank name
    // matches.
    DatosBase(item ? item->text().trimmed() : QString());
    const qsizetype colon = EntradaActual_.Servidor.indexOf(QLatin1Char(':'));
    // Example: a stored server "srv01:1444" sets PuertoActual_ to "1444" and the server box to
    // "SRV01". Without a colon the server is shown as stored, and the port box shows PuertoActual_
    // as it was.
    if (colon >= 0) {
        PuertoActual_ = EntradaActual_.Servidor.mid(colon + 1);
        const QString servidor = EntradaActual_.Servidor.trimmed().toUpper();
        EntradaActual_.Servidor = servidor.left(servidor.indexOf(QLatin1Char(':')));
    }
    TxtServidor_->setText(EntradaActual_.Servidor);
    // User and password are emptied each time; the stored login and the decoded password are not
    // put into the boxes.
    TxtUserId_->setText(QString());
    TxtUserPassword_->setText(QString());
    TxtDbName_->setText(EntradaActual_.Base);
    TxtPuerto_->setText(PuertoActual_);
}

// Registers the typed connection only when the connections file does not exist yet;
// CmdRegistrar_Click then creates the file.
void frmAcceso::RegistrarBases() {
    ArchivoBases_ = RutaArchivoBases();
    if (!startup::ExisteArchivo(ArchivoBases_))
        CmdRegistrar_Click();
}

void frmAcceso::lstBases_Click() {
    AsignarDatosBase();
}

// A double-click applies the entry and connects at once, closing the dialog with Aceptar set to
// true.
void frmAcceso::lstBases_DblClick() {
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::Label8_Click() {
    startup::AbreDocumento(QString::fromLatin1(kDireccionWeb), true);
}

// ------------------------------------------------------------------ buttons

void frmAcceso::bcAceptar_Click() {
    // The session globals take the typed login before RegistrarBases can change the boxes.
    data::gUsuarioLogeado = TxtUserId_->text();
    data::gPassword = TxtUserPassword_->text();
    Aceptar = true;

    // Registering refills the list, which applies its first entry to the boxes
    // and empties user and password. The operator is connecting with what he
    // typed, so that is what the caller must find in the boxes afterwards.
    const QString servidor = TxtServidor_->text();
    const QString puerto = TxtPuerto_->text();
    const QString dbName = TxtDbName_->text();
    const QString usuario = TxtUserId_->text();
    const QString password = TxtUserPassword_->text();
    // Registers only when the file is missing. CmdRegistrar_Click ends with llenarlist, and that
    // is what resets the boxes.
    RegistrarBases();
    TxtServidor_->setText(servidor);
    TxtPuerto_->setText(puerto);
    TxtDbName_->setText(dbName);
    TxtUserId_->setText(usuario);
    TxtUserPassword_->setText(password);

    // accept() ends the modal show; the caller reads Aceptar and the boxes after the show returns.
    accept();
}

void frmAcceso::bcCancelar_Click() {
    // Aceptar, not the dialog's result code, is what ShowFrmAcceso passes back to the request.
    Aceptar = false;
    reject();
}

void frmAcceso::CmdLineaComando_Click() {
    // The shortcut carries the server, database and user from the boxes; the password is not
    // passed.
    CreaAccesoDirecto(TxtServidor_->text(), TxtDbName_->text(), TxtUserId_->text());
}

// Returns true for the failures that are passed over, with no message, and false after showing the
// error box. Only the close before connecting with the typed login uses the result.
bool frmAcceso::RegistrationFailure(const suite::Failure& failure) {
    if (IsIgnoredRegistrationFailure(failure.Number))
        return true;
    // Example: failure 5 with description "x" reads "SQL Server start failed.  ", a CR, then
    // "SQL-DMO error:   5 x".
    ui::MsgBox(QStringLiteral("SQL Server start failed.  ") + QChar(13) + QStringLiteral("SQL-DMO error:  ") +
                   SignedText(failure.Number) + QStringLiteral(" ") + failure.Description,
               ui::vbOKOnly, TituloAplicacion());
    return false;
}

void frmAcceso::CmdRegistrar_Click() {
    data::DB_Dll& db = data::SharedDB();
    suite::Utilidades& util = suite::Utilidades::Instance();

    // Example: server "srv01:1444" and database "ventas" give the name "VENTAS / SRV01", the form
    // the list shows.
    QString servidorParte = TxtServidor_->text().trimmed().toUpper();
    if (const qsizetype colon = servidorParte.indexOf(QLatin1Char(':')); colon >= 0)
        servidorParte = servidorParte.left(colon);
    const QString nombre = TxtDbName_->text().trimmed().toUpper() + QStringLiteral(" / ") + servidorParte;

    // Cleared so that a found entry can be told apart from what an earlier lookup left, since only
    // a match writes Servidor.
    EntradaActual_.Servidor.clear();
    DatosBase(nombre);
    if (!EntradaActual_.Servidor.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                   ui::vbOKOnly + ui::vbInformation, QStringLiteral("Atencion"));
        return;
    }

    // A port that reads as 0 falls back to "1433"; any other number is formatted by NumberText, so
    // 1444.5 becomes "1444.5".
    const double puerto = util.TextToNumber(TxtPuerto_->text());
    PuertoActual_ = puerto == 0 ? QStringLiteral("1433") : NumberText(puerto);

    // The boxes are trimmed in place, so the values registered and reused below carry no
    // surrounding blanks.
    for (QLineEdit* box : {TxtServidor_, TxtUserId_, TxtUserPassword_, TxtDbName_})
        box->setText(box->text().trimmed());
    const QString servidor = TxtServidor_->text();
    const QString base = TxtDbName_->text();
    const QString baseCuenta = base.toUpper();

    // The suite's databases are reached with an account named like the
    // database; the typed user and password are tried only when that fails.
    if (ExisteBaseDeDatos(servidor, baseCuenta, baseCuenta, baseCuenta, QStringLiteral("SQLOLEDB"))) {
        // Registered with the database name as both login and password, not the typed ones;
        // AgregarBase encodes the password.
        if (auto failure = AgregarBase(nombre, base, base, base, servidor, false))
            RegistrationFailure(*failure);
    } else {
        bool registered = true;
        // A connection left open is closed before reopening it with the typed login. A close
        // failure that is not passed over stops the registration, with its message already shown.
        if (db.gOpenFlag) {
            try {
                db.gCnn.Close();
            } catch (const adodb::ComError& error) {
                registered = RegistrationFailure(suite::Failure::From(error));
            }
        }
        if (registered) {
            db.gServidor = servidor;
            db.gUsuario = TxtUserId_->text();
            db.gUserPassWord = TxtUserPassword_->text();
            db.gDBName = base;
            db.OpenServerADODB(false, 3, QString(), true, true);
            // Whether the connection opened is read from gOpenFlag after the call.
            if (!db.gOpenFlag) {
                ui::MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor +
                               QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                           ui::vbOKOnly + ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
                // Returning here skips the data-source program, the final close and the list
                // reload.
                return;
            }
            if (auto failure = AgregarBase(nombre, base, base, base, servidor, false))
                RegistrationFailure(*failure);
        }
    }

    // From here on a failure is told and the next step still runs: the
    // connection must end up closed and the list must show the new entry.
    const QString carpeta = util.WithBackslash(shell::ProgramFolder());
    const QString programa = carpeta + kProgramaOrigenDatos;
    if (startup::ExisteArchivo(programa)) {
        const QString argumentos =
            QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + db.gDBName + QStringLiteral(";");
        // The program is started minimized without taking the focus. A return of 0 is taken as not
        // started and reported as file not found (53).
        if (shell::StartProgram(programa, {argumentos}, {}, kShowMinimizedNoActive) == 0) {
            RegistrationFailure({kFileNotFound, QStringLiteral("No se pudo ejecutar ") + programa,
                                 QString::fromLatin1(startup::kProgramSource)});
        }
    }
    try {
        // Closed whichever path ran before; an already closed connection is not reported.
        db.gCnn.Close();
    } catch (const adodb::ComError& error) {
        if (error.Number() != adodb::adErrObjectClosed)
            RegistrationFailure(suite::Failure::From(error));
    }
    // The reload shows the new entry and applies the list's first entry to the boxes.
    llenarlist();
}

// Makes a trial open and close through the shared connection. Returns true when both succeed and
// false on any COM error, including a failed close of a connection left open before, which is
// rethrown into the outer handler.
bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor) {
    data::DB_Dll& db = data::SharedDB();
    try {
        if (db.gOpenFlag) {
            // The flag outlives a connection closed by an earlier registration;
            // closing it again is no reason to declare the database missing.
            try {
                db.gCnn.Close();
            } catch (const adodb::ComError& error) {
                if (error.Number() != adodb::adErrObjectClosed)
                    throw;
            }
        }
        // Typed values read back whole: a ";" in one must not end it or add a keyword.
        using adodb::ConnectionValue;
        // Example: SQLOLEDB, server "SRV01" and "VENTAS" for database, login and password give
        // "PROVIDER=SQLOLEDB;Server=SRV01;Database =VENTAS;UId=VENTAS;Pwd=VENTAS;", each value
        // passed through ConnectionValue first.
        const QString text = QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";") +
                             QStringLiteral("Server=") + ConnectionValue(Servidor) + QStringLiteral(";") +
                             QStringLiteral("Database =") + ConnectionValue(Dbname) + QStringLiteral(";") +
                             QStringLiteral("UId=") + ConnectionValue(Usuario) + QStringLiteral(";") +
                             QStringLiteral("Pwd=") + ConnectionValue(Password) + QStringLiteral(";");
        db.gCnn.Open(text, QString(), QString(), adodb::adOptionUnspecified);
        // Closed straight away, because only whether the open succeeded matters.
        db.gCnn.Close();
        return true;
    } catch (const adodb::ComError&) {
        return false;
    }
}

// For callers that do not need the error message.
bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo) {
    QString ignored;
    return EjecutarCmdRegDB(Archivo, ignored);
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto) {
    // Linux lets no program impose another's window state; the command simply runs.
    QStringList words = QProcess::splitCommand(Archivo);
    QProcess process;
    if (!words.isEmpty()) {
        process.setProgram(words.takeFirst());
        process.setArguments(words);
        process.start();
    }
    // Fails with the message when nothing could be started. A command that starts counts as
    // success whatever its exit code.
    if (process.program().isEmpty() || !process.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // The screens keep answering while the command runs.
    while (process.state() != QProcess::NotRunning) {
        // Waits in 50 ms steps and handles pending events between them.
        process.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    return true;
}

}  // namespace vandria::connections
