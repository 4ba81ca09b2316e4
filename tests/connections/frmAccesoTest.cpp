/*
 * Drives the frmAcceso access dialog with synthetic key and mouse events. The tests cover its
 * loading, how picking a BASES.TXT entry fills the boxes, registering with CmdRegistrar,
 * connecting with bcAceptar, and the data layer's request to show the dialog once
 * InstallAccessDialog has run. Embedded databases from the fixture and fault-injecting backends in
 * BackendRegistry decide which opens succeed. RecordingProcessStarter captures the programs the
 * dialog would start. Every expected prompt or modal dialog is scripted before the action, and
 * results are read from the dialog, the connections file and the shared DB_Dll globals.
 */
#include "ConnectionsFixture.h"

#include "connections/AccesoDirecto.h"
#include "connections/AccessDialogHandler.h"
#include "connections/frmAcceso.h"
#include "data/AccessDialog.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/TestBackends.h"
#include "platform/shell/RecordingProcessStarter.h"
#include "platform/ui/Operator.h"
#include "suite/Utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

namespace vandria::connections {
namespace {

QString Encoded(const QString& text) {
    return suite::Utilidades::Instance().Encode(text);
}

void PressKey(QWidget* widget, int key, const QString& text = {}) {
    // The press and release go straight to the given widget with sendEvent, whatever widget has
    // focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void MouseOnItem(QListWidget* list, int row, QEvent::Type type) {
    // The item's rectangle is in viewport coordinates, and the event goes to the viewport because
    // that is where QListWidget receives mouse input.
    const QPointF at = list->visualItemRect(list->item(row)).center();
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}

void ClickItem(QListWidget* list, int row) {
    MouseOnItem(list, row, QEvent::MouseButtonPress);
    MouseOnItem(list, row, QEvent::MouseButtonRelease);
}

QStringList ListNames(const frmAcceso& dialog) {
    QStringList names;
    for (int i = 0; i < dialog.lstBases()->count(); ++i)
        names << dialog.lstBases()->item(i)->text();
    return names;
}

class frmAccesoTest : public test::ConnectionsTest {
protected:
    // The registered connection the tests pick: the demo database on the
    // embedded server.
    void RegisterDemo() const {
        // Database, user and password are all DEMO, which matches the account that CreateDatabase
        // makes for ("VANDRIA", "DEMO").
        WriteBases(("DEMO / VANDRIA,DEMO,DEMO," + Encoded("DEMO") + ",VANDRIA\r\n").toLatin1());
    }
};

TEST_F(frmAccesoTest, LoadsWithItsControlsTextsAndPlaceholders) {
    frmAcceso dialog;
    EXPECT_EQ(dialog.objectName(), "frmAcceso");
    EXPECT_EQ(dialog.windowTitle(), "Control de Acceso");

    const std::vector<std::pair<const char*, QString>> labels = {{"Label1_0", "Control de Acceso"},
                                                                 {"Label1_1", "Conexiones registradas"},
                                                                 {"Label1_2", "AUTENTICACION"},
                                                                 {"Label7", "ORBALIS"},
                                                                 {"Label6", "Plataforma"},
                                                                 {"Label5", "Servidor"},
                                                                 {"Label4", "Base de datos"},
                                                                 {"Label3", QStringLiteral("Contraseña")},
                                                                 {"Label2", "Usuario"},
                                                                 {"Label8", frmAcceso::kDireccionWeb}};
    for (const auto& [name, text] : labels) {
        auto* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text) << name;
    }
    const std::vector<std::pair<const char*, QString>> buttons = {
        {"bcAceptar", "Conectar"},
        {"bcCancelar", "Cancelar"},
        {"CmdRegistrar", "Registrar"},
        {"CmdLineaComando", "Crear Acceso Directo"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
    }
    // Each tuple holds a box name, its tooltip and the text it has at load. Most boxes show their
    // placeholder as real text; the port starts at 1433 and the password box starts empty.
    const std::vector<std::tuple<const char*, QString, QString>> boxes = {
        {"TxtServidor", "ingrese el nombre del servidor e instancia",
         "ingrese el nombre del servidor e instancia"},
        {"TxtPuerto", "Ingrese el Puerto ", "1433"},
        {"TxtDbName", "ingrese el nombre de la base de datos", "ingrese el nombre de la base de datos"},
        {"TxtUserId", "Ingrese el nombre de usuario", "Ingrese el usuario"},
        {"TxtUserPassword", QStringLiteral("Ingrese la contraseña"), ""}};
    for (const auto& [name, toolTip, text] : boxes) {
        auto* box = dialog.findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->toolTip(), toolTip) << name;
        EXPECT_EQ(box->text(), text) << name;
    }
    dialog.TxtUserPassword()->setText("abc");
    // The password box masks each character.
    EXPECT_EQ(dialog.TxtUserPassword()->displayText(), "***");
    // The placeholder starts selected, so typing replaces it.
    EXPECT_EQ(dialog.TxtDbName()->selectedText(), "ingrese el nombre de la base de datos");

    auto* platform = dialog.findChild<QComboBox*>("CboPlataformaDB");
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(platform->count(), 2);
    EXPECT_EQ(platform->itemText(0), "SQL Server");
    EXPECT_EQ(platform->itemText(1), "ORACLE");
    EXPECT_NE(dialog.findChild<QListWidget*>("lstBases"), nullptr);
    EXPECT_NE(dialog.findChild<QFrame*>("framAcceso"), nullptr);
    EXPECT_NE(dialog.findChild<QFrame*>("Line1"), nullptr);
    EXPECT_EQ(dialog.lstBases()->count(), 0);
    EXPECT_FALSE(dialog.Aceptar);
    EXPECT_EQ(dialog.ArchivoBases(), BasesPath());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The dialog is centred on the primary screen, allowing one pixel for integer rounding.
    EXPECT_NEAR(dialog.x(), (screen.width() - dialog.width()) / 2, 1);
    EXPECT_NEAR(dialog.y(), (screen.height() - dialog.height()) / 2, 1);
}

TEST_F(frmAccesoTest, ListsTheRegisteredNamesAndAppliesThePickedEntry) {
    // The blank-name line is skipped in the list. The first entry is applied on load: the port is
    // split out of "srv01:1433", and the password box stays empty while the decoded password is
    // kept in EntradaActual.
    WriteBases(("VENTAS / SRV01,VENTAS,VENTAS," + Encoded("VENTAS") +
                ",srv01:1433\r\n ,X,X,X,X\r\nCOMPRAS / SRV02,COMPRAS,COMPRAS,x,srv02\r\n")
                   .toLatin1());
    frmAcceso dialog;
    EXPECT_EQ(ListNames(dialog), QStringList({"VENTAS / SRV01", "COMPRAS / SRV02"}));
    EXPECT_EQ(dialog.lstBases()->currentRow(), 0);
    EXPECT_EQ(dialog.TxtServidor()->text(), "SRV01");
    EXPECT_EQ(dialog.TxtPuerto()->text(), "1433");
    EXPECT_EQ(dialog.TxtDbName()->text(), "VENTAS");
    EXPECT_EQ(dialog.TxtUserPassword()->text(), "");
    EXPECT_EQ(dialog.EntradaActual().Password, "VENTAS");

    // The arrow key moves to the next entry, which is applied; without a port
    // of its own the port box keeps the one shown.
    dialog.show();
    dialog.TxtUserId()->setText("ana");
    dialog.TxtUserPassword()->setText("pw");
    // Moving to the second entry clears user and password. Its server "srv02" has no port, so the
    // port box keeps 1433.
    PressKey(dialog.lstBases(), Qt::Key_Down);
    EXPECT_EQ(dialog.lstBases()->currentRow(), 1);
    EXPECT_EQ(dialog.TxtServidor()->text(), "srv02");
    EXPECT_EQ(dialog.TxtPuerto()->text(), "1433");
    EXPECT_EQ(dialog.TxtDbName()->text(), "COMPRAS");
    EXPECT_EQ(dialog.TxtUserId()->text(), "");
    EXPECT_EQ(dialog.TxtUserPassword()->text(), "");

    // Clicking the selected entry again applies it again.
    dialog.TxtDbName()->setText("cambiado");
    // A click on the row that is already current still applies the entry, undoing the edited
    // database name.
    ClickItem(dialog.lstBases(), 1);
    EXPECT_EQ(dialog.TxtDbName()->text(), "COMPRAS");
}

TEST_F(frmAccesoTest, AFirstEntryWithoutPortLeavesThePortBoxEmpty) {
    // When the first entry has no port, the 1433 shown at load is replaced by an empty port box.
    WriteBases("COMPRAS / SRV02,COMPRAS,COMPRAS,x,srv02\r\n");
    frmAcceso dialog;
    EXPECT_EQ(dialog.TxtServidor()->text(), "srv02");
    EXPECT_EQ(dialog.TxtPuerto()->text(), "");
}

TEST_F(frmAccesoTest, EnterWalksFromTheUserBoxToConectar) {
    frmAcceso dialog;
    dialog.show();
    // Enter moves focus from user to password, database, server and then Conectar. Reaching the
    // button does not accept the dialog.
    QWidget* expected[] = {dialog.TxtUserPassword(), dialog.TxtDbName(), dialog.TxtServidor(),
                           dialog.bcAceptar()};
    QWidget* from = dialog.TxtUserId();
    from->setFocus();
    for (QWidget* next : expected) {
        PressKey(from, Qt::Key_Return, "\r");
        EXPECT_EQ(dialog.focusWidget(), next) << next->objectName().toStdString();
        from = next;
    }
    EXPECT_FALSE(dialog.Aceptar);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(frmAccesoTest, AnEmptiedBoxShowsItsPlaceholderSelectedAndTypingReplacesIt) {
    frmAcceso dialog;
    QLineEdit* box = dialog.TxtDbName();
    box->setText("VENTAS");
    // Clearing a box puts its placeholder back, selected, so a single key press leaves only "V".
    box->clear();
    EXPECT_EQ(box->text(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(box->selectedText(), "ingrese el nombre de la base de datos");
    PressKey(box, Qt::Key_V, "V");
    EXPECT_EQ(box->text(), "V");

    // Blanks only count as empty too.
    dialog.TxtServidor()->setText("   ");
    EXPECT_EQ(dialog.TxtServidor()->text(), "ingrese el nombre del servidor e instancia");

    // The user box gets its placeholder back when the focus enters it.
    dialog.TxtUserId()->setText("");
    // The user box gets its placeholder back through the focus-in event.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(dialog.TxtUserId(), &focusIn);
    EXPECT_EQ(dialog.TxtUserId()->text(), "Ingrese el usuario");
}

TEST_F(frmAccesoTest, RegistersAConnectionThatOpensWithTheDatabaseAccount) {
    CreateDatabase("srv01:1433", "VENTAS");
    frmAcceso dialog;
    // Registration trims the database name and takes the port from the server text, so the invalid
    // "abc" becomes 1433. The entry is tested and stored with the database account (VENTAS) rather
    // than the typed user. It is named "VENTAS / SRV01", no prompt appears, and the shared
    // connection is left closed.
    dialog.TxtDbName()->setText(" VENTAS ");
    dialog.TxtServidor()->setText("srv01:1433");
    dialog.TxtUserId()->setText("ana");
    dialog.TxtUserPassword()->setText("pw");
    dialog.TxtPuerto()->setText("abc");
    dialog.CmdRegistrar()->click();

    EXPECT_TRUE(op.Shown().empty());
    EXPECT_EQ(ReadBases(),
              ("VENTAS / SRV01,VENTAS,VENTAS," + Encoded("VENTAS") + ",srv01:1433\r\n").toLatin1());
    EXPECT_EQ(dialog.PuertoActual(), "1433");
    EXPECT_EQ(ListNames(dialog), QStringList({"VENTAS / SRV01"}));
    EXPECT_EQ(dialog.TxtServidor()->text(), "SRV01");
    EXPECT_EQ(dialog.TxtPuerto()->text(), "1433");
    EXPECT_EQ(dialog.TxtDbName()->text(), "VENTAS");
    EXPECT_EQ(dialog.TxtUserPassword()->text(), "");
    EXPECT_NE(data::SharedDB().gCnn.State(), adodb::adStateOpen);

    // The same name again: told, nothing tested, nothing written.
    const QByteArray before = ReadBases();
    // A name already in the file is refused with one notice and leaves the bytes unchanged.
    op.Answer(ui::vbOK);
    dialog.CmdRegistrar()->click();
    ASSERT_EQ(op.Messages().size(), 1u);
    EXPECT_EQ(op.Last().prompt, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(op.Last().title, "Atencion");
    EXPECT_EQ(op.Last().buttons, ui::vbOKOnly + ui::vbInformation);
    EXPECT_EQ(ReadBases(), before);
}

TEST_F(frmAccesoTest, FallsBackToTheTypedUserAndRunsTheDataSourceProgram) {
    CreateDatabase("VANDRIA", "DEMO");
    // The database account is refused; the application user gets in.
    auto refusing = std::make_shared<adodb::FaultInjectingBackend>();
    // This backend refuses every open whose user id is DEMO, ignoring case, so the database
    // account fails and the typed user ADMIN with "clave" is used instead.
    refusing->FailOpens(1000);
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            return text.UserId().compare("DEMO", Qt::CaseInsensitive) == 0;
        },
        refusing);
    // An empty ODBC.exe in the program folder is enough for the dialog to request starting it with
    // the server and database of the registration.
    QFile odbc(folder.File("ODBC.exe"));
    ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
    odbc.close();
    shell::RecordingProcessStarter starter;

    frmAcceso dialog;
    dialog.TxtDbName()->setText("demo");
    dialog.TxtServidor()->setText("vandria ");
    dialog.TxtUserId()->setText(" ADMIN");
    dialog.TxtUserPassword()->setText("clave");
    dialog.CmdRegistrar()->click();

    EXPECT_TRUE(op.Shown().empty());
    EXPECT_GE(refusing->OpenCount(), 1);
    // The typed values are trimmed but keep their case, so the entry reads "demo" and "vandria".
    EXPECT_EQ(ReadBases(), ("DEMO / VANDRIA,demo,demo," + Encoded("demo") + ",vandria\r\n").toLatin1());
    const data::DB_Dll& db = data::SharedDB();
    EXPECT_EQ(db.gUsuario, "ADMIN");
    EXPECT_EQ(db.gUserPassWord, "clave");
    EXPECT_EQ(db.gDBName, "demo");
    EXPECT_EQ(db.gServidor, "vandria");
    EXPECT_NE(db.gCnn.State(), adodb::adStateOpen);
    ASSERT_EQ(starter.Requests().size(), 1u);
    EXPECT_EQ(starter.Requests()[0].program, QDir(folder.Path()).filePath("ODBC.exe"));
    EXPECT_EQ(starter.Requests()[0].arguments, QStringList({"Server=vandria;DB=demo;"}));
    EXPECT_EQ(ListNames(dialog), QStringList({"DEMO / VANDRIA"}));

    // A second registration in the same session still tests with the account
    // first, although the shared connection was left closed.
    CreateDatabase("VANDRIA", "OTRA");
    // Releasing the registration removes the refusing backend, so the second registration succeeds
    // with the OTRA account and gUsuario keeps ADMIN.
    registration.Release();
    dialog.TxtDbName()->setText("OTRA");
    dialog.TxtServidor()->setText("VANDRIA");
    dialog.TxtUserId()->setText("nadie");
    dialog.CmdRegistrar()->click();
    EXPECT_TRUE(op.Shown().empty());
    EXPECT_TRUE(
        ReadBases().endsWith(("OTRA / VANDRIA,OTRA,OTRA," + Encoded("OTRA") + ",VANDRIA\r\n").toLatin1()));
    EXPECT_EQ(data::SharedDB().gUsuario, "ADMIN");
}

TEST_F(frmAccesoTest, ConectarOnAWorkstationWithoutTheFileRegistersFirstAndStillAccepts) {
    auto unreachable = std::make_shared<adodb::FaultInjectingBackend>();
    // Every open on NOWHERE fails. The first scripted answer declines the connection-error prompt,
    // and the second dismisses the notice.
    unreachable->FailOpens(1000);
    auto registration = adodb::BackendRegistry::RegisterServer("NOWHERE", unreachable);

    frmAcceso dialog;
    dialog.TxtDbName()->setText("NADA");
    dialog.TxtServidor()->setText("NOWHERE");
    dialog.TxtUserId()->setText("ana");
    dialog.TxtUserPassword()->setText(" pw ");
    op.Answer(ui::vbNo).Answer(ui::vbOK);
    dialog.bcAceptar()->click();

    ASSERT_EQ(op.Messages().size(), 2u);
    EXPECT_EQ(op.Messages()[0].title, " Error de Conexion a Base de Datos");
    EXPECT_EQ(op.Messages()[1].prompt,
              "NO SE PUDO CONECTAR AL SERVIDOR NOWHERE VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
    EXPECT_EQ(op.Messages()[1].title, "AVISO AL OPERADOR");
    EXPECT_EQ(op.Messages()[1].buttons, ui::vbOKOnly + ui::vbInformation);
    // No file is written, yet the dialog is accepted and the typed user and password, blanks
    // included, are kept in the boxes and in the globals.
    EXPECT_FALSE(QFileInfo::exists(BasesPath()));
    EXPECT_TRUE(dialog.Aceptar);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(data::gUsuarioLogeado, "ana");
    EXPECT_EQ(data::gPassword, " pw ");
    EXPECT_EQ(dialog.TxtUserId()->text(), "ana");
    EXPECT_EQ(dialog.TxtUserPassword()->text(), " pw ");
    EXPECT_EQ(dialog.TxtDbName()->text(), "NADA");
}

TEST_F(frmAccesoTest, ConectarRegistersAWorkingConnectionAndKeepsWhatWasTyped) {
    CreateDatabase("VANDRIA", "DEMO");
    frmAcceso dialog;
    dialog.TxtDbName()->setText("DEMO");
    dialog.TxtServidor()->setText("VANDRIA");
    dialog.TxtUserId()->setText("ADMIN");
    dialog.TxtUserPassword()->setText("clave");
    // When the connection works and no file exists, Conectar registers it with no prompts and
    // accepts the dialog while keeping the typed values.
    dialog.bcAceptar()->click();

    EXPECT_TRUE(op.Shown().empty());
    EXPECT_EQ(ReadBases(), ("DEMO / VANDRIA,DEMO,DEMO," + Encoded("DEMO") + ",VANDRIA\r\n").toLatin1());
    EXPECT_EQ(ListNames(dialog), QStringList({"DEMO / VANDRIA"}));
    EXPECT_TRUE(dialog.Aceptar);
    EXPECT_EQ(dialog.TxtUserId()->text(), "ADMIN");
    EXPECT_EQ(dialog.TxtUserPassword()->text(), "clave");
    EXPECT_EQ(dialog.TxtServidor()->text(), "VANDRIA");
    EXPECT_EQ(data::gUsuarioLogeado, "ADMIN");
}

TEST_F(frmAccesoTest, AFailureOutsideTheTestsIsToldByNumberAndTheRegistrationGoesOn) {
    CreateDatabase("VANDRIA", "DEMO");
    // A folder in place of BASES.TXT makes the write fail. The failure is shown once with error 75
    // under the application title, and the list stays empty.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("BASES.TXT"));  // cannot be written
    frmAcceso dialog;
    dialog.TxtDbName()->setText("DEMO");
    dialog.TxtServidor()->setText("VANDRIA");
    op.Answer(ui::vbOK);
    dialog.CmdRegistrar()->click();
    ASSERT_EQ(op.Messages().size(), 1u);
    EXPECT_TRUE(
        op.Last().prompt.startsWith(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   75 ")));
    EXPECT_EQ(op.Last().title, TituloAplicacion());
    EXPECT_EQ(op.Last().buttons, ui::vbOKOnly);
    EXPECT_NE(data::SharedDB().gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(dialog.lstBases()->count(), 0);
}

TEST_F(frmAccesoTest, CancelAndTheFrameLeaveItUnaccepted) {
    frmAcceso dialog;
    dialog.show();
    // Cancel hides the dialog without accepting it, and close() leaves the result Rejected.
    dialog.bcCancelar()->click();
    EXPECT_FALSE(dialog.Aceptar);
    EXPECT_FALSE(dialog.isVisible());

    frmAcceso other;
    other.show();
    other.close();
    EXPECT_FALSE(other.Aceptar);
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

TEST_F(frmAccesoTest, DoubleClickAppliesTheEntryAndConnects) {
    RegisterDemo();
    frmAcceso dialog;
    dialog.show();
    dialog.TxtDbName()->setText("otra");
    // Press, release and double-click together make the sequence of a real double-click. This
    // applies the entry, replacing "otra", and then connects.
    MouseOnItem(dialog.lstBases(), 0, QEvent::MouseButtonPress);
    MouseOnItem(dialog.lstBases(), 0, QEvent::MouseButtonRelease);
    MouseOnItem(dialog.lstBases(), 0, QEvent::MouseButtonDblClick);
    EXPECT_TRUE(dialog.Aceptar);
    EXPECT_EQ(dialog.TxtDbName()->text(), "DEMO");
    EXPECT_EQ(dialog.TxtServidor()->text(), "VANDRIA");
}

TEST_F(frmAccesoTest, TheAddressLabelOpensWithTheDefaultHandler) {
    shell::RecordingProcessStarter starter;
    frmAcceso dialog;
    // A mouse release on the address label asks the starter to open the address constant with a
    // minimized window.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.Label8(), &release);
    ASSERT_EQ(starter.Requests().size(), 1u);
    EXPECT_EQ(starter.Requests()[0].arguments, QStringList({frmAcceso::kDireccionWeb}));
    EXPECT_EQ(starter.Requests()[0].showWindow, shell::kShowMinimized);
}

TEST_F(frmAccesoTest, EjecutarCmdRegDBWaitsForTheCommand) {
    frmAcceso dialog;
    const QString marker = folder.File("done");
    QString error;
    // The call returns true once the command has ended, even though it exits with 3. The marker
    // file shows it waited through the sleep. A program that does not exist returns false and sets
    // the message.
    EXPECT_TRUE(dialog.EjecutarCmdRegDB("/bin/sh -c \"sleep 0.3; touch '" + marker + "'; exit 3\"", error));
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(dialog.EjecutarCmdRegDB(folder.File("no-such-program"), error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
}

TEST_F(frmAccesoTest, TheDataLayersParameterRequestShowsTheDialog) {
    CreateDatabase("VANDRIA", "DEMO");
    RegisterDemo();
    InstallAccessDialog();
    data::gUsuarioLogeado = "ADMIN";
    data::gPassword = "";

    // OnModal receives the dialog the data layer shows, and its return value becomes the modal
    // result.
    op.OnModal([](QObject& shown) {
        auto* dialog = qobject_cast<frmAcceso*>(&shown);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return 0;
        dialog->show();
        // Filled from the request: nothing known yet but the user.
        EXPECT_EQ(dialog->TxtDbName()->text(), "ingrese el nombre de la base de datos");
        EXPECT_EQ(dialog->TxtUserId()->text(), "ADMIN");
        EXPECT_EQ(dialog->CboPlataformaDB()->currentIndex(), 0);
        ClickItem(dialog->lstBases(), 0);
        EXPECT_EQ(dialog->TxtDbName()->text(), "DEMO");
        dialog->TxtUserId()->setText("ADMIN");
        dialog->TxtUserPassword()->setText("clave");
        dialog->bcAceptar()->click();
        return dialog->result();
    });
    data::DB_Dll& db = data::SharedDB();
    // Opening the shared connection with these arguments raises the access request that shows the
    // dialog.
    db.OpenServerADODB(true, 3, QString(), true, true);
    // The handler is removed so that later tests do not show the dialog.
    data::SetAccessDialogHandler(nullptr);

    EXPECT_TRUE(op.AllAnswered());
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gDBName, "DEMO");
    EXPECT_EQ(db.gServidor, "VANDRIA");
    EXPECT_EQ(db.gUsuario, "ADMIN");
    EXPECT_EQ(db.gUserPassWord, "clave");
    // The admin flag comes from the Administrador column of the ADMIN row that CreateDatabase
    // inserted.
    EXPECT_TRUE(db.gEsAdmin);
    EXPECT_EQ(data::gUsuarioLogeado, "ADMIN");
    EXPECT_EQ(data::gPassword, "clave");
}

TEST_F(frmAccesoTest, TheHandlerGivesBackCancellationAndThePlatform) {
    InstallAccessDialog();
    // The modal handlers are used in the order they were queued: the first picks ORACLE and
    // accepts, and the second cancels.
    op.OnModal([](QObject& shown) {
        auto* dialog = qobject_cast<frmAcceso*>(&shown);
        dialog->CboPlataformaDB()->setCurrentIndex(1);
        dialog->TxtServidor()->setText("ORCL");
        dialog->bcAceptar()->click();
        return dialog->result();
    });
    op.OnModal([](QObject& shown) {
        qobject_cast<frmAcceso*>(&shown)->bcCancelar()->click();
        return 0;
    });
    // An existing connections file makes Conectar accept without registering first.
    WriteBases("");  // a connections file exists: "Conectar" registers nothing
    data::AccessDialogRequest request;
    request.TxtDbName = "ORCL";
    data::ShowAccessDialog(request);
    EXPECT_TRUE(request.Aceptar);
    EXPECT_EQ(request.CboPlataformaDB, 1);
    EXPECT_EQ(request.TxtServidor, "ORCL");
    EXPECT_EQ(request.TxtDbName, "ORCL");

    // The same request is reused, and the cancelled dialog clears Aceptar.
    data::ShowAccessDialog(request);
    EXPECT_FALSE(request.Aceptar);
    data::SetAccessDialogHandler(nullptr);
}

}  // namespace
}  // namespace vandria::connections
