/*
 * Drives the authorization main window over a copy of the demo company and checks it through its
 * widgets and the scripted operator's message log. Most tests call the fixture's Load, then type a
 * user with Confirm or press command-bar buttons, and read back combo lists, check boxes, the task
 * tree and the messages shown. AddTestUser puts one user with a value in every column, plus its
 * tasks, payment accounts and settings, into the database before Load, so the loading tests can
 * check how each column is mapped. Answers to messages are queued on operator_ before the action
 * that shows them.
 */
#include "authorization/AuthorizationFixture.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/ImageList.h"
#include "authorization/RunMainWindow.h"
#include "authorization/TaskTree.h"
#include "demo/DemoCompany.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/LookupListModel.h"
#include "platform/shell/RecordingProcessStarter.h"
#include "platform/ui/ProgramExit.h"
#include "platform/ui/qt/CommandBar.h"
#include "startup/Parametros.h"
#include "suite/Reporte.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;
using ui::CommandBar;

// Returns the entries of a combo box in list order, including the empty first entry the screen's
// lists carry, so a whole list can be compared at once.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Collects the object names of the window's checked boxes, sorted so the result does not depend on
// child order; the ChkCLPrecio boxes are left out because the tests check them by index.
QStringList CheckedNames(const QWidget* window) {
    QStringList names;
    for (const QCheckBox* check : window->findChildren<QCheckBox*>())
        if (check->isChecked() && !check->objectName().startsWith("ChkCLPrecio"))
            names << check->objectName();
    names.sort();
    return names;
}

// The main window on a copy of the demo company, made once for all the tests.
class MainWindowTest : public DemoScreenFixture {
protected:
    // Delivers a focus-in event straight to the box, so the window notes it as the box focused
    // last whether or not the window is shown; CONSULTAR picks its lookup from that.
    static void Focus(QWidget* box) {
        QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &event);
    }

    // A user of the edited system with attributes in every column.
    void AddTestUser() {
        // Flags hold 1, 0 and -1, which separates columns compared with 1 from columns that accept
        // any non-zero value; clasepusa '0,3,8' lists price classes. Of the tasks only XB714KD
        // rows with a node count: 'd6010 ' matches D6010 trimmed and upper-cased, ZZ99 has no node
        // and the TELMOR row is another system's. Account 9.9.03 is blocked and only 9.9.01 is
        // linked to PRUEBA.
        Demo(R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, IdVendedor, V_Modificaprecio, permitebloqueo,
                ModificaListaPrecios, ModificaCostos, V_CantidadNegativa, Administrador, V_Descuentos,
                CondicionVenta, V_Recargos, V_Cotizacion, V_ConsultaHistorica, ADMINCENTRAL, astanular,
                astmodificar, provblockcondcpra, provsolocondcpra, verproforma, V_AbrirCajon, ChkSolicitudPnlSinOT,
                HelpCenter, GRUPO, VerChequesEnAgenda, CierreCiego, StockOcultaImportes, AnulaBonos,
                MuestraImporteOT, V_ModificaArtLuegoDeCargado, email_server, eMail_ServerOtro, email_usuario,
                email_password, email_nombre, email_de, clasepusa, UNegocio, idcaja, IdDeposito)
            VALUES ('PRUEBA', 'XB714KD', '0007', 'B', '0003', 0, -1, 1, 0, 0, -1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1,
                1, 0, 0, 0, NULL, 1, 0, 1, 0, 0, 1, 'Gmail', 'smtp.prueba.com', 'prueba@correo.com', 'secreta',
                'Usuario de Prueba', 'ventas@prueba.com', '0,3,8', '0002', '0003', '0002');
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PRUEBA', 'XB714KD', 'D60'),
                ('PRUEBA', 'XB714KD', 'd6010 '), ('PRUEBA', 'XB714KD', 'D1010'), ('PRUEBA', 'XB714KD', 'ZZ99'),
                ('PRUEBA', 'TELMOR', 'D1020');
            INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, CodigoOpcional, bloqueo)
                VALUES ('9.9.01', 'Caja', '1', 'EF', 0), ('9.9.02', 'Cheques', '2', '', 0),
                       ('9.9.03', 'Bloqueada', '3', '', 1);
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', 'PRUEBA');
            INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_PRUEBA', 'DATOS', 'si'),
                ('VERTODASCAJAS_PRUEBA', 'DATOS', 'S'), ('ADMINTAREAS_PRUEBA', 'DATOS', 'SI');
        )");
    }
};

TEST_F(MainWindowTest, LoadsInTheBrowseStateWithTheMenuAndTheCodeLists) {
    // With MODULOVENTA set to NO, the rows under the sales code D60 are dropped while D60 itself
    // stays, as a leaf.
    Demo("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'MODULOVENTA'");
    auto window = Load();
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_EQ(window->PExeName, "XB714KD");

    // Every enabled row of the suite's menu, without the sales module's branches.
    const TaskTree& tree = *window->TreeView1;
    // The expected count comes from the database: enabled ORBA rows minus the D60 rows that have a
    // parent in Titulo, which are the switched-off module's children.
    EXPECT_EQ(tree.NodeCount(),
              QueryInt("DEMO",
                       "SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 1 "
                       "AND NOT (Clave LIKE 'D60%' AND IFNULL(Titulo, '') <> '')"));
    ASSERT_NE(tree.Node("D60"), nullptr);
    EXPECT_EQ(tree.Node("D60")->childCount(), 0);
    EXPECT_EQ(tree.Node("D6010"), nullptr);
    ASSERT_NE(tree.Node("D5080"), nullptr);
    // The tree draws from the window's image list, which is why D60 has an icon.
    EXPECT_EQ(tree.GetImageList(), window->ImgLstTree);
    EXPECT_FALSE(tree.Node("D60")->icon(0).isNull());

    EXPECT_EQ(Items(window->cboUNegocio),
              QStringList({"", "0001 Casa Central", "0002 Sucursal Norte", "0003 Sucursal Sur"}));
    // No unit chosen: only the boxes of no unit, and the shared warehouses.
    EXPECT_EQ(Items(window->CmbCaja), QStringList({"", "0006 Tesorería", "0007 Caja de Cobranzas"}));
    // Like CmbCaja, the warehouse list holds only the shared entries until a unit is chosen.
    EXPECT_EQ(Items(window->cboDeposito),
              QStringList({"", "0004 Depósito en Tránsito", "0005 Depósito de Devoluciones"}));
    EXPECT_EQ(Items(window->CmbServidor), QStringList({"Hotmail", "Gmail", "Otro"}));

    // Browse state: the detail frame is disabled and the first tab is shown.
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
    EXPECT_EQ(window->SSTab1->currentIndex(), 0);
}

TEST_F(MainWindowTest, CommandBarFollowsTheScreenState) {
    // A window made directly, without Load, is enough here: DetalleOn alone sets the bar's buttons
    // and the detail frame.
    FrmVandriaTareas window;
    const struct {
        bool editing;
        bool cancelar, consultar, planilla, cerrar;
    } states[] = {{false, false, true, true, true}, {true, true, true, false, false}};
    for (const auto& state : states) {
        window.DetalleOn(state.editing);
        const CommandBar& bar = *window.Tulvex1;
        // Streaming state.editing tags each failure with the state it came from.
        EXPECT_EQ(bar.CanPress("CANCELAR"), state.cancelar) << state.editing;
        EXPECT_EQ(bar.CanPress("CONSULTAR"), state.consultar) << state.editing;
        EXPECT_EQ(bar.CanPress("PLANILLA"), state.planilla) << state.editing;
        EXPECT_EQ(bar.CanPress("CERRAR"), state.cerrar) << state.editing;
        EXPECT_EQ(bar.SaveEnabled(), state.editing);
        EXPECT_EQ(bar.EditingMark(), state.editing);
        EXPECT_EQ(bar.CanPress("GRABAR"), state.editing);
        EXPECT_EQ(window.FrmDetalle->isEnabled(), state.editing);
    }
}

TEST_F(MainWindowTest, EnterOnAUserNameFillsTheScreenAndChecksTheUsersTasks) {
    AddTestUser();
    auto window = Load();
    Confirm(*window, "PRUEBA");
    EXPECT_TRUE(operator_.Shown().empty());

    // The tasks of the edited system that are in the tree, matched trimmed and case-blind.
    EXPECT_EQ(window->TreeView1->CheckedKeys(), QStringList({"D1010", "D60", "D6010"}));
    // Loading a user puts the screen in the editing state, as DetalleOn(true) does.
    EXPECT_TRUE(window->FrmDetalle->isEnabled());
    EXPECT_TRUE(window->Tulvex1->CanPress("CANCELAR"));
    EXPECT_FALSE(window->Tulvex1->CanPress("CERRAR"));

    // The text boxes show sucot, letot and IdVendedor as stored.
    EXPECT_EQ(window->TxtSucursal->text(), "0007");
    EXPECT_EQ(window->TxtLetra->text(), "B");
    EXPECT_EQ(window->TxtVendedor->text(), "0003");
    // Administrador -1 is not 1; permitebloqueo -1 is non-zero; the second supplier
    // option loaded unchecks the first.
    EXPECT_EQ(CheckedNames(window.get()),
              QStringList({"ChkBloqueo", "ChkDatosHistoricos", "ChkEsMozo", "ChkModificaProductosCargados",
                           "ChkRecargos", "ChkStockOcultaImportes", "ChkVerChequesEnAgenda", "chkAdminTareas",
                           "chkAstAnulaciones", "chkModificaListaPrecios", "chkProvSoloCondCpra",
                           "chkVerProforma"}));
    // clasepusa '0,3,8' is a list of indexes into ChkCLPrecio: those three are checked and the
    // other six are not.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(window->ChkCLPrecio[i]->isChecked(), i == 0 || i == 3 || i == 8) << i;

    // GRUPO is NULL, so the label shows the no-group text.
    EXPECT_EQ(window->lblGrupo->text(), "Sin Grupo Asociado");
    EXPECT_EQ(window->CmbServidor->currentText(), "Gmail");
    // By index, txtfields 3 holds eMail_ServerOtro, 1 email_usuario, 2 email_password, 5
    // email_nombre and 4 email_de; index 0 is the user name box.
    EXPECT_EQ(window->txtfields[3]->text(), "smtp.prueba.com");
    EXPECT_EQ(window->txtfields[1]->text(), "prueba@correo.com");
    EXPECT_EQ(window->txtfields[2]->text(), "secreta");
    EXPECT_EQ(window->txtfields[5]->text(), "Usuario de Prueba");
    EXPECT_EQ(window->txtfields[4]->text(), "ventas@prueba.com");

    // The cash box and the warehouse are found in the lists of the user's unit.
    EXPECT_EQ(window->cboUNegocio->currentText(), "0002 Sucursal Norte");
    // Selecting unit 0002 refills CmbCaja with that unit's boxes plus the shared ones, which is
    // what lets 0003 be selected.
    EXPECT_EQ(Items(window->CmbCaja),
              QStringList({"", "0003 Caja Norte", "0006 Tesorería", "0007 Caja de Cobranzas"}));
    EXPECT_EQ(window->CmbCaja->currentText(), "0003 Caja Norte");
    EXPECT_EQ(window->cboDeposito->currentText(), "0002 Depósito Norte");

    QTreeWidget& medios = *window->LstMediosdePago;
    QTreeWidgetItem* caja = nullptr;
    QTreeWidgetItem* cheques = nullptr;
    for (int i = 0; i < medios.topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = medios.topLevelItem(i);
        // The row for the blocked account 9.9.03 is never added.
        EXPECT_FALSE(fila->text(0).endsWith("9.9.03"));  // blocked accounts are not offered
        if (fila->text(0).endsWith("9.9.01"))
            caja = fila;
        if (fila->text(0).endsWith("9.9.02"))
            cheques = fila;
    }
    ASSERT_TRUE(caja && cheques);
    // Each row shows the description, then CodigoOpcional in parentheses or, when that is empty,
    // MedioDePago (2 for Cheques), then 500 spaces and the account, which stays at the end of the
    // text where endsWith finds it.
    EXPECT_EQ(caja->text(0), "Caja  (EF)" + QString(500, ' ') + "9.9.01");
    EXPECT_EQ(cheques->text(0), "Cheques  (2)" + QString(500, ' ') + "9.9.02");
    // Only 9.9.01 is linked to PRUEBA in MA_CUENTAS_USUARIOS, so only its row is checked.
    EXPECT_EQ(caja->checkState(0), Qt::Checked);
    EXPECT_EQ(cheques->checkState(0), Qt::Unchecked);
}

TEST_F(MainWindowTest, NullColumnsTakeTheirDefaultsAndReplaceTheUserShownBefore) {
    AddTestUser();
    // NUEVO has only NOMBRE and SISTEMA, so every other column is NULL; loading it after PRUEBA
    // shows both the NULL defaults and that none of PRUEBA's values survive.
    Demo("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('NUEVO', 'XB714KD')");
    auto window = Load();
    Confirm(*window, "PRUEBA");
    Confirm(*window, "NUEVO");

    // These boxes are checked when their column is NULL; ChkDatosHistoricos,
    // ChkModificaProductosCargados and ChkRecargos were also checked by PRUEBA's values.
    EXPECT_EQ(CheckedNames(window.get()),
              QStringList({"ChkAbrirCajon", "ChkAdministradorOT", "ChkCantNegativo", "ChkCondicionVenta",
                           "ChkCotizacion", "ChkDatosHistoricos", "ChkDescuentos", "ChkHelpCenter",
                           "ChkModificaPrecios", "ChkModificaProductosCargados", "ChkRecargos",
                           "ChkSolicitudPnlSinOT", "chkAdministradorCentral"}));
    for (QCheckBox* clase : window->ChkCLPrecio)
        EXPECT_FALSE(clase->isChecked());
    // NUEVO has no tasks, so the checks left by PRUEBA are all cleared.
    EXPECT_TRUE(window->TreeView1->CheckedKeys().isEmpty());
    EXPECT_EQ(window->cboUNegocio->currentIndex(), 0);
    EXPECT_EQ(window->CmbCaja->currentIndex(), 0);
    EXPECT_EQ(window->txtfields[3]->text(), "");
    EXPECT_EQ(window->TxtSucursal->text(), "");
}

TEST_F(MainWindowTest, AnUnknownNameIsToldAndChangesNothing) {
    AddTestUser();
    auto window = Load();
    Confirm(*window, "PRUEBA");

    // A user of another system, a name with a quote, a name no one has.
    for (const char* name : {"TELEVENTAS1", "O'BRIEN", "NADIE"}) {
        // Each name starts with an empty log and one queued OK, so exactly one message per name is
        // expected.
        operator_.Clear();
        operator_.Answer(ui::vbOK);
        Confirm(*window, name);
        ASSERT_EQ(operator_.Messages().size(), 1u) << name;
        EXPECT_EQ(operator_.Last().prompt, "El Usuario especificado no Existe!!!");
        EXPECT_EQ(operator_.Last().title, "Aviso al operador");
        EXPECT_EQ(operator_.Last().buttons, ui::vbCritical);
    }
    // PRUEBA's data stays loaded after every rejected name.
    EXPECT_EQ(window->TreeView1->CheckedKeys(), QStringList({"D1010", "D60", "D6010"}));
    EXPECT_TRUE(window->FrmDetalle->isEnabled());

    // An empty box returns to the browse state.
    Confirm(*window, "  ");
    // A name of blanks returns the screen to browse.
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
}

TEST_F(MainWindowTest, AMemberOfAGroupThatManagesTheMenuSeesItLocked) {
    // GRUPOX has CAJASIND 1, UNEGOCIOIND 0 and MENUIND NULL; its member ends up with the menu,
    // frames and unit box locked but the cash box open. HUERFANO's group BORRADO has no row.
    Demo(R"(
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, CAJASIND, UNEGOCIOIND, MENUIND)
            VALUES ('GRUPOX', 'XB714KD', 1, 1, 0, NULL);
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO) VALUES ('MIEMBRO', 'XB714KD', 'GRUPOX'),
            ('HUERFANO', 'XB714KD', 'BORRADO');
        INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('MIEMBRO', 'XB714KD', 'D1010');
    )");
    auto window = Load();
    operator_.Answer(ui::vbOK);
    Confirm(*window, "MIEMBRO");

    // One message for one Enter: the member is loaded once per confirm.
    ASSERT_EQ(operator_.Messages().size(), 1u);  // Enter loads the user once
    EXPECT_TRUE(operator_.Last().prompt.startsWith("El usuario seleccionado forma parte de un grupo"));
    EXPECT_EQ(operator_.Last().title, "Aviso al Usuario");
    EXPECT_EQ(operator_.Last().icon(), ui::vbInformation);
    EXPECT_EQ(window->lblGrupo->text(), "GRUPOX");
    // The member's own task stays checked; the lock does not replace it.
    EXPECT_EQ(window->TreeView1->CheckedKeys(), QStringList({"D1010"}));
    for (QWidget* locked :
         std::initializer_list<QWidget*>{window->TreeView1, window->Frame1, window->Frame2, window->frmAst,
                                         window->frmProv, window->cboUNegocio})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_TRUE(window->CmbCaja->isEnabled());
    // What the group messages came in the middle of the load: the rest still loaded.
    EXPECT_TRUE(window->ChkModificaProductosCargados->isChecked());

    // A group that no longer exists locks nothing.
    Confirm(*window, "HUERFANO");
    // HUERFANO adds no message, so the count stays at one.
    EXPECT_EQ(operator_.Messages().size(), 1u);
    for (QWidget* open :
         std::initializer_list<QWidget*>{window->TreeView1, window->Frame1, window->Frame2, window->frmAst,
                                         window->frmProv, window->cboUNegocio, window->CmbCaja})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();
}

TEST_F(MainWindowTest, CancelarAsksBeforeResettingTheScreen) {
    AddTestUser();
    auto window = Load();
    Confirm(*window, "PRUEBA");

    // Answering No keeps the loaded user and the editing state.
    operator_.Answer(ui::vbNo);
    window->Tulvex1->Press("CANCELAR");
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Last().prompt, "¿Realmente desea abandonar la carga de datos?");
    EXPECT_EQ(operator_.Last().title, "Aviso al Operador");
    // The buttons value is the sum of the three flags: Yes/No, question icon, second button as
    // default.
    EXPECT_EQ(operator_.Last().buttons, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_TRUE(window->FrmDetalle->isEnabled());
    EXPECT_EQ(window->TreeView1->CheckedKeys().size(), 3);

    // Escape is the command bar's key for CANCELAR.
    operator_.Answer(ui::vbYes);
    // Moving to the third tab first shows that the reset goes back to tab 0.
    window->SSTab1->setCurrentIndex(2);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    ASSERT_EQ(operator_.Messages().size(), 2u);
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
    EXPECT_EQ(window->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(window->TreeView1->CheckedKeys().isEmpty());
    // The name box keeps the name; the other boxes below are cleared.
    EXPECT_EQ(window->txtfields[0]->text(), "PRUEBA");
    EXPECT_EQ(window->txtfields[1]->text(), "");
    EXPECT_EQ(window->TxtVendedor->text(), "");
    EXPECT_EQ(window->cboUNegocio->currentIndex(), 0);
    EXPECT_EQ(Items(window->CmbCaja), QStringList({"", "0006 Tesorería", "0007 Caja de Cobranzas"}));
    EXPECT_FALSE(window->chkProvSoloCondCpra->isChecked());
    // Not reset by the screen: the next user's load sets them.
    EXPECT_TRUE(window->ChkEsMozo->isChecked());
    EXPECT_EQ(window->TxtSucursal->text(), "0007");
}

TEST_F(MainWindowTest, ConsultarLooksUpTheCodeOfTheBoxFocusedLast) {
    AddTestUser();
    auto window = Load();
    QString statement;
    int rows = -1;
    // Queues a handler for the next modal list: it records the list's statement and row count,
    // then with a value searches column 0 for it and accepts (returns 1), or with an empty value
    // picks nothing (returns 0).
    const auto pick = [&](const QString& value) {
        operator_.OnModal([&, value](QObject& dialog) {
            auto& list = static_cast<lookup::Lib_FrmCons3&>(dialog);
            statement = list.Sql;
            rows = list.Lista().rowCount();
            if (value.isEmpty())
                return 0;
            list.Busqueda(0, value);
            list.CmdAceptar_Click();
            return 1;
        });
    };

    pick("PRUEBA");
    window->Tulvex1->Press("CONSULTAR");
    // With no box focused, CONSULTAR opens the user list of the edited system without one fixed
    // name; the row count is checked against the same filter in the database.
    EXPECT_TRUE(statement.contains("NOMBRE <> 'ATOQJJWBTT QVEEZU RB' AND SISTEMA = 'XB714KD'"));
    EXPECT_EQ(rows, QueryInt("DEMO",
                             "SELECT COUNT(*) FROM TA_USUARIOS WHERE SISTEMA = 'XB714KD' "
                             "AND NOMBRE <> 'ATOQJJWBTT QVEEZU RB'"));
    // Picking a user loads it the way Confirm does, tasks included.
    EXPECT_EQ(window->txtfields[0]->text(), "PRUEBA");
    EXPECT_EQ(window->TreeView1->CheckedKeys().size(), 3);
    EXPECT_TRUE(window->FrmDetalle->isEnabled());

    // With the seller box focused, the lookup runs on V_TA_VENDEDORES and the pick writes the
    // seller's code into the box.
    Focus(window->TxtVendedor);
    pick("Natalia");
    window->Tulvex1->Press("CONSULTAR");
    EXPECT_TRUE(statement.contains("V_TA_VENDEDORES"));
    EXPECT_EQ(window->TxtVendedor->text(), "0010");

    // The seller box first, then an e-mail box: the user lookup; a lookup left
    // without a pick changes nothing.
    Focus(window->TxtVendedor);
    // The e-mail box is now the one focused last, and for it CONSULTAR opens the user list.
    Focus(window->txtfields[4]);
    pick({});
    window->Tulvex1->Press("CONSULTAR");
    EXPECT_TRUE(statement.contains("FROM TA_USUARIOS"));
    // Nothing was picked, so the loaded user and the editing state remain.
    EXPECT_EQ(window->txtfields[0]->text(), "PRUEBA");
    EXPECT_TRUE(window->FrmDetalle->isEnabled());
}

TEST_F(MainWindowTest, PlanillaWritesTheTaskSheetAndCerrarEndsTheProgram) {
    auto window = Load();
    // The starter records requests to open a file; one request is expected, naming the single PDF
    // written to the reports folder.
    shell::RecordingProcessStarter starter;
    suite::Reporte::Instance().SetOutputFolder(folder_.File("reports"));
    window->Tulvex1->Press("PLANILLA");
    ASSERT_EQ(starter.Requests().size(), 1u);
    const QStringList sheets = QDir(folder_.File("reports")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(starter.Requests().front().arguments.join(' ').contains(sheets.front()));

    window->show();
    // Tulvex1_ButtonClick takes the key in lower case here; CERRAR ends the program by throwing
    // ProgramEnded with exit code 0, hides the window and clears the instance.
    EXPECT_THROW(window->Tulvex1_ButtonClick("cerrar"), ui::ProgramEnded);
    EXPECT_EQ(exit_.Code(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FrmVandriaTareas::Instance(), nullptr);
}

TEST_F(MainWindowTest, RunMainWindowRendersTheLoadedWindowIntoAPicture) {
    const QString picture = folder_.File("main.png");
    // RunMainWindow returns 0 after saving a picture of at least 820 by 560, and 1 when the
    // picture's folder does not exist.
    EXPECT_EQ(authorization::RunMainWindow(demo::DemoParameterString(), picture), 0);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 820);
    EXPECT_GE(image.height(), 560);
    EXPECT_EQ(FrmVandriaTareas::Instance(), nullptr);
    EXPECT_EQ(authorization::RunMainWindow(demo::DemoParameterString(), folder_.File("missing/main.png")), 1);
}

TEST_F(MainWindowTest, AStoredPriceClassThatIsNoNumberGoesToTheErrorDialogAndSkipsOnlyThatPart) {
    // clasepusa '1,x,4' has a part that is no number; answering the error dialog with Ignore skips
    // only that part, so classes 1 and 4 are still checked and the unit and editing state still
    // load.
    Demo(
        "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, clasepusa, UNegocio) "
        "VALUES ('CLASES', 'XB714KD', '1,x,4', '0003')");
    auto window = Load();
    operator_.Answer(ui::vbIgnore);  // Omitir: go on with the next step
    Confirm(*window, "CLASES");

    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_TRUE(operator_.Last().prompt.contains("13")) << operator_.Last().prompt.toStdString();
    EXPECT_TRUE(window->ChkCLPrecio[1]->isChecked());
    EXPECT_TRUE(window->ChkCLPrecio[4]->isChecked());
    EXPECT_EQ(window->cboUNegocio->currentText(), "0003 Sucursal Sur");
    EXPECT_TRUE(window->FrmDetalle->isEnabled());
}

TEST_F(MainWindowTest, SupplierOptionsExcludeEachOtherAndCheck1ShowsThePassword) {
    FrmVandriaTareas window;
    // Checking one supplier option clears the other; unchecking one leaves the other as it is.
    window.chkProvSoloCondCpra->setChecked(true);
    window.chkProvBlockCondCpra->setChecked(true);
    EXPECT_FALSE(window.chkProvSoloCondCpra->isChecked());
    window.chkProvSoloCondCpra->setChecked(true);
    EXPECT_FALSE(window.chkProvBlockCondCpra->isChecked());
    window.chkProvSoloCondCpra->setChecked(false);
    EXPECT_FALSE(window.chkProvBlockCondCpra->isChecked());

    QLineEdit* password = window.txtfields[2];
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Check1 toggles the password box between hidden and plain echo.
    window.Check1->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    window.Check1->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Limits of the boxes.
    EXPECT_EQ(window.TxtVendedor->maxLength(), 4);
    EXPECT_EQ(window.TxtSucursal->maxLength(), 4);
    EXPECT_EQ(window.TxtLetra->maxLength(), 1);
    // Boxes 1 to 5 of txtfields are the e-mail boxes, each limited to 150 characters.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(window.txtfields[i]->maxLength(), 150) << i;
}

}  // namespace
}  // namespace vandria::test
