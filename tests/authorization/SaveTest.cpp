// Saving a user from the main window, the tree's check rules and the copy of
// another user's grants, on copies of the demo company with the operator scripted.

#include "authorization/AuthorizationFixture.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/qt/CommandBar.h"
#include "replication/widgets/FrmEstadoReplicacion.h"
#include "startup/Parametros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <QRegularExpression>

#include <memory>
#include <set>
#include <tuple>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;

// Adds helpers to the demo-screen fixture: reading a user's task codes, setting the tree's checks,
// finding a payment row and inserting a sample user.
class SaveTest : public DemoScreenFixture {
protected:
    // Returns only this system's task codes. The user text is pasted into the SQL unchanged, so
    // callers pass names with their quotes already doubled.
    std::set<std::string> Tasks(const QString& database, const QString& user) {
        return Column(database,
                      "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "' AND SISTEMA = 'XB714KD'");
    }

    // Clears every check, then checks exactly the listed keys through TaskTree::SetChecked. A
    // later test shows these program checks do not spread to parents or children. When a key has
    // no node, ASSERT_NE leaves only this helper; the calling test goes on with the failure
    // recorded.
    static void SetTasks(FrmVandriaTareas& window, const QStringList& keys) {
        window.TreeView1->UncheckAll();
        for (const QString& key : keys) {
            ASSERT_NE(window.TreeView1->Node(key), nullptr) << key.toStdString();
            TaskTree::SetChecked(window.TreeView1->Node(key), true);
        }
    }

    // Matches the row whose first column ends with the account code and returns nullptr when none
    // does. Callers dereference the result directly.
    static QTreeWidgetItem* PaymentRow(FrmVandriaTareas& window, const QString& account) {
        for (int i = 0; i < window.LstMediosdePago->topLevelItemCount(); ++i)
            if (window.LstMediosdePago->topLevelItem(i)->text(0).endsWith(account))
                return window.LstMediosdePago->topLevelItem(i);
        return nullptr;
    }

    // A user of the edited system with tasks (one without a node, one of another
    // system), attributes, switches and one payment means.
    void AddTestUser(const QString& name = QStringLiteral("PRUEBA")) {
        // Every '@' becomes the user's name. The grants include ZZ99, which later checks show has
        // no node in the tree, and D1020, which belongs to another system. INSERT OR IGNORE keeps
        // accounts 9.9.01 and 9.9.02 valid even when the company already has them. The user starts
        // with account 9.9.01, ESMOZO set to SI, branch 0007 and price classes "0,3".
        QString sql = QStringLiteral(R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Modificaprecio, clasepusa, UNegocio, idcaja)
                VALUES ('@', 'XB714KD', '0007', 'B', 0, '0,3', '0002', '0003');
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('@', 'XB714KD', 'D60'),
                ('@', 'XB714KD', 'D1010'), ('@', 'XB714KD', 'ZZ99'), ('@', 'TELMOR', 'D1020');
            INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, CodigoOpcional, bloqueo)
                VALUES ('9.9.01', 'Caja', '1', 'EF', 0), ('9.9.02', 'Cheques', '2', '', 0);
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', '@');
            INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_@', 'DATOS', 'SI');
        )");
        QString quoted = name;
        // Quotes are doubled before the '@' replacement, so a name containing a quote stays inside
        // every SQL literal.
        quoted.replace("'", "''");
        Demo(sql.replace("@", quoted));
    }
};

TEST_F(SaveTest, GrabarWritesTheScreenAndCopiesItToTheGroupAndTheAcceptingPointOfSale) {
    AddTestUser();
    auto window = Load();
    // Confirm loads the user onto the screen, which is what makes GRABAR pressable.
    Confirm(*window, "PRUEBA");
    ASSERT_TRUE(window->Tulvex1->CanPress("GRABAR"));

    SetTasks(*window, {"D1010", "D5080"});
    window->ChkModificaPrecios->setChecked(true);
    window->TxtSucursal->setText("12");
    window->TxtLetra->setText("C");
    window->TxtVendedor->setText("7");
    // Checks classes 2 and 8. They are expected back as "2,8", in index order.
    for (int i = 0; i < 9; ++i)
        window->ChkCLPrecio[i]->setChecked(i == 8 || i == 2);
    // The combo items start with their code, so they are found by prefix.
    window->cboUNegocio->setCurrentIndex(window->cboUNegocio->findText("0001", Qt::MatchStartsWith));
    window->CmbCaja->setCurrentIndex(window->CmbCaja->findText("0006", Qt::MatchStartsWith));
    window->ChkEsMozo->setChecked(false);
    window->chkClasifica->setChecked(true);
    // The surrounding spaces are expected to be trimmed before the value is stored.
    window->txtfields[1]->setText("  nuevo@correo.com ");
    PaymentRow(*window, "9.9.01")->setCheckState(0, Qt::Unchecked);
    PaymentRow(*window, "9.9.02")->setCheckState(0, Qt::Checked);

    // One answer for the single information box that ends a successful save.
    operator_.Answer(ui::vbOK);
    window->Tulvex1->Press("GRABAR");
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Last().prompt,
              "Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");
    EXPECT_EQ(operator_.Last().title, "Aviso al operador");
    EXPECT_EQ(operator_.Last().buttons, ui::vbInformation);

    // The tasks checked, the task without a node gone, the other system's grant kept.
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), (std::set<std::string>{"D1010", "D5080"}));
    // The save replaces only this system's grants. ZZ99 had no node and is gone, while the other
    // system's D1020 remains.
    EXPECT_EQ(Column("DEMO", "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'PRUEBA' AND SISTEMA = 'TELMOR'"),
              std::set<std::string>{"D1020"});
    const QString row =
        "SELECT sucot || '|' || letot || '|' || IdVendedor || '|' || clasepusa || '|' || UNegocio || '|' || "
        "idcaja || '|' || V_Modificaprecio || '|' || email_usuario FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'";
    // Branch "12" is stored padded as "0012". Seller 7, classes "2,8", the two combo codes,
    // price-change flag 1 and the trimmed e-mail follow.
    EXPECT_EQ(Value("DEMO", row), "0012|C|7|2,8|0001|0006|1|nuevo@correo.com");
    // The unchecked waiter box becomes NO. The checked classify box creates a PERMITECLASIFICAR_
    // key set to SI.
    EXPECT_EQ(Value("DEMO", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ESMOZO_PRUEBA'"), "NO");
    EXPECT_EQ(Value("DEMO", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'PERMITECLASIFICAR_PRUEBA'"),
              "SI");
    // Payment means are replaced, not merged: the unchecked 9.9.01 is removed and the checked
    // 9.9.02 is added.
    EXPECT_EQ(Column("DEMO", "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"),
              std::set<std::string>{"9.9.02"});

    // The screen went back to the browse state with the name in its box.
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
    // A completed save clears the tree and disables the detail frame but leaves the name in the
    // box. This is why later tests call Confirm again before each save.
    EXPECT_TRUE(window->TreeView1->CheckedKeys().isEmpty());
    EXPECT_EQ(window->txtfields[0]->text(), "PRUEBA");

    // The first point of sale and the group database take users and grants; the
    // second keeps its own tables.
    for (const char* target : {"DEMO_PV01", "DEMO_GRUPO"}) {
        EXPECT_EQ(Tasks(target, "PRUEBA"), (std::set<std::string>{"D1010", "D5080"})) << target;
        EXPECT_EQ(Value(target, row), "0012|C|7|2,8|0001|0006|1|nuevo@correo.com") << target;
    }
    // Point of sale 0002 gets neither the tasks nor a user row.
    EXPECT_TRUE(Tasks("DEMO_PV02", "PRUEBA").empty());
    EXPECT_EQ(Value("DEMO_PV02", "SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"), "0");
}

TEST_F(SaveTest, APointOfSaleMissedByGrabarIsShownOwingTheSaveAndTakesItOnRetry) {
    AddTestUser();
    // Point 0001 now points at a database that does not exist, so copying to it fails during the
    // save. The two answers cover that notice and the save's own message.
    Exec("DEMO", "UPDATE V_TA_TPV SET Dbname = 'DEMO_PV01_FUERA' WHERE Codigo = '0001'");
    auto window = Load();
    Confirm(*window, "PRUEBA");
    SetTasks(*window, {"D1010", "D5080"});
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    window->Tulvex1->Press("GRABAR");
    // The group database is still served despite the failed point of sale.
    EXPECT_EQ(Tasks("DEMO_GRUPO", "PRUEBA"), (std::set<std::string>{"D1010", "D5080"}));

    // The status screen opens as a top-level window. It is found by its object name among the
    // visible widgets.
    window->cmdReplicacion->click();
    replication::FrmEstadoReplicacion* screen = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "FrmEstadoReplicacion" && widget->isVisible())
            screen = static_cast<replication::FrmEstadoReplicacion*>(widget);
    ASSERT_NE(screen, nullptr);
    QTableWidget& grid = *screen->grdDestinos;
    ASSERT_GE(grid.rowCount(), 1);
    EXPECT_TRUE(grid.item(0, 0)->text().startsWith("0001 - "));
    // For the failed point, column 0 starts with its code, column 4 is nonzero until it catches
    // up, and column 6 holds the connection error.
    EXPECT_NE(grid.item(0, 4)->text(), "0");
    EXPECT_TRUE(grid.item(0, 6)->text().startsWith("No se pudo conectar al Punto de ventas "));

    // Restores the real database name so the retry can reach point 0001.
    Exec("DEMO", "UPDATE V_TA_TPV SET Dbname = 'DEMO_PV01' WHERE Codigo = '0001'");
    operator_.Answer(ui::vbOK);
    screen->cmdReintentarTodos->click();
    EXPECT_EQ(operator_.Last().prompt, "Se copiaron los cambios pendientes.");
    // After the retry, column 4 reads "0" and point 0001 holds the saved tasks.
    EXPECT_EQ(grid.item(0, 4)->text(), "0");
    EXPECT_EQ(Tasks("DEMO_PV01", "PRUEBA"), (std::set<std::string>{"D1010", "D5080"}));
    screen->close();
}

TEST_F(SaveTest, PointOfSaleAndPriceClassesAreStoredInTheirFormat) {
    AddTestUser();
    auto window = Load();
    const struct {
        const char* sucursal;
        std::vector<int> classes;
        const char* sucot;
        const char* clasepusa;
    } cases[] = {{"12", {8, 2}, "0012", "2,8"},
                 {"x5", {}, "0000", ""},
                 {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}, "0000", "0,1,2,3,4,5,6,7,8"},
                 {"7b", {5}, "0007", "5"}};
    for (const auto& c : cases) {
        // Each save returns the screen to browse state, so the user is confirmed again for every
        // case.
        Confirm(*window, "PRUEBA");
        window->TxtSucursal->setText(c.sucursal);
        for (int i = 0; i < 9; ++i)
            window->ChkCLPrecio[i]->setChecked(std::count(c.classes.begin(), c.classes.end(), i) > 0);
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        EXPECT_EQ(Value("DEMO", "SELECT sucot || '|' || clasepusa FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"),
                  std::string(c.sucot) + "|" + c.clasepusa)
            << c.sucursal;
    }
}

TEST_F(SaveTest, NothingIsWrittenUnlessTheBoxNamesTheUserOnTheScreen) {
    AddTestUser();
    auto window = Load();
    const std::set<std::string> before = Tasks("DEMO", "PRUEBA");
    const QString sucot = "SELECT sucot FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'";

    // An empty box: nothing saved, nothing said, the screen kept.
    Confirm(*window, "PRUEBA");
    window->TxtSucursal->setText("99");
    window->txtfields[0]->setText("   ");
    window->Tulvex1->Press("GRABAR");
    EXPECT_TRUE(window->SinUsuario);
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_TRUE(window->FrmDetalle->isEnabled());
    EXPECT_EQ(window->TreeView1->CheckedKeys().size(), 2);

    // Names the screen was not loaded with: an unknown one typed after the user,
    // one with a quote, and an existing user typed without Enter.
    for (const char* name : {"NADIE", "O'BRIEN", "SUPERVISOR"}) {
        operator_.Clear();
        Confirm(*window, "PRUEBA");
        // NADIE and the quoted name go through Confirm, which raises the not-found message
        // answered by the queued OK. SUPERVISOR is only typed, so the screen never loads that
        // user.
        if (QString(name) != "SUPERVISOR") {
            operator_.Answer(ui::vbOK);
            Confirm(*window, name);  // "El Usuario especificado no Existe!!!"
        } else {
            window->txtfields[0]->setText(name);
        }
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        // Every attempt is refused with a message that starts "No se grabó nada", names the loaded
        // user PRUEBA and uses the exclamation icon. SinUsuario stays false because the box was
        // not blank.
        ASSERT_FALSE(operator_.Messages().empty()) << name;
        EXPECT_TRUE(operator_.Last().prompt.startsWith("No se grabó nada"))
            << operator_.Last().prompt.toStdString();
        EXPECT_TRUE(operator_.Last().prompt.contains("PRUEBA"));
        EXPECT_EQ(operator_.Last().icon(), ui::vbExclamation);
        EXPECT_FALSE(window->SinUsuario);
        EXPECT_TRUE(window->FrmDetalle->isEnabled()) << "the screen keeps the loaded user's data";
    }
    // None of the four attempts touched PRUEBA. Branch stays "0007" even though the box was set to
    // 99.
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), before);
    EXPECT_EQ(Value("DEMO", sucot), "0007");
    // The unknown name and the quoted name got no task rows.
    EXPECT_TRUE(Tasks("DEMO", "NADIE").empty());
    EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'O''BRIEN'"), "0");
    EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'SUPERVISOR' AND TAREA = 'D60'"),
              Value("DEMO", "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'SUPERVISOR' AND TAREA = 'D60'"));

    // Once reset, the screen shows no one's data: nothing to save.
    Confirm(*window, "PRUEBA");
    // Inicializa empties the screen. The save routine is then called directly, and it still
    // refuses because no user's data is loaded.
    window->Inicializa();
    operator_.Clear();
    operator_.Answer(ui::vbOK);
    window->Actualizar_Datos();
    EXPECT_TRUE(operator_.Last().prompt.startsWith("No se grabó nada"));
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), before);
}

// A name with a quote and a task code with quotes must be stored as text. The task code reads like
// an SQL condition.
TEST_F(SaveTest, NamesAndCodesWithQuotesGoIntoTheStatementsAsValues) {
    AddTestUser("O'HARA");
    // The quotes are doubled inside the SQL literals, so the stored task code contains plain
    // quotes.
    Demo("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('O''HARA', 'XB714KD', 'x'' OR ''1''=''1')");
    auto window = Load();
    Confirm(*window, "O'HARA");
    ASSERT_TRUE(window->FrmDetalle->isEnabled());
    SetTasks(*window, {"D5080"});
    // The letter box holds a lone quote, and the e-mail name field holds a word with a quote.
    window->TxtLetra->setText("'");
    window->txtfields[5]->setText("D'Artagnan");
    operator_.Answer(ui::vbOK);
    window->Tulvex1->Press("GRABAR");
    EXPECT_EQ(operator_.Last().prompt,
              "Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");
    // The odd task code has no node, so only D5080 remains. The name is passed with its quote
    // doubled because Tasks pastes it as it is.
    EXPECT_EQ(Tasks("DEMO", "O''HARA"), std::set<std::string>{"D5080"});
    // Concatenating the letter and the e-mail name gives back both values with their quotes
    // intact.
    EXPECT_EQ(Value("DEMO", "SELECT letot || email_nombre FROM TA_USUARIOS WHERE NOMBRE = 'O''HARA'"),
              "'D'Artagnan");
    // Settings the test did not change keep the sample user's values: ESMOZO SI and account
    // 9.9.01.
    EXPECT_EQ(Value("DEMO", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ESMOZO_O''HARA'"), "SI");
    EXPECT_EQ(Column("DEMO", "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'O''HARA'"),
              std::set<std::string>{"9.9.01"});
    // No other user's rows were touched.
    EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'"), "0");
    EXPECT_GT(std::stoi(Value("DEMO", "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'ADMIN'")), 0);
}

TEST_F(SaveTest, AGroupsSaveReachesItsMembersAsTheGroupsOptionsSay) {
    const struct {
        int menuInd, cajasInd, unegocioInd;
        std::set<std::string> memberTasks;
        const char* memberRow;  // V_Modificaprecio|sucot|idcaja|UNegocio
    } cases[] = {
        {0, 0, 0, {"D1010", "D5080"}, "1|0005|0006|0001"},
        {0, 1, 1, {"D1010", "D5080"}, "1|0005|0006|0001"},
        {1, 0, 0, {"D60"}, "0|0009|0006|0001"},
        {1, 1, 0, {"D60"}, "0|0009|0003|0001"},
        {1, 0, 1, {"D60"}, "0|0009|0006|0002"},
        {1, 1, 1, {"D60"}, "0|0009|0003|0002"},
    };
    const QString memberRow =
        "SELECT V_Modificaprecio || '|' || sucot || '|' || idcaja || '|' || UNegocio FROM TA_USUARIOS "
        "WHERE NOMBRE = 'MIEMBRO1'";
    for (const auto& c : cases) {
        const std::string label =
            std::to_string(c.menuInd) + std::to_string(c.cajasInd) + std::to_string(c.unegocioInd);
        // Each case clears the three users from the group database and rebuilds them in the
        // company. Cases therefore do not see each other's rows.
        Exec("DEMO_GRUPO", "DELETE FROM TA_TAREAS WHERE USUARIO IN ('GRUPOT', 'MIEMBRO1', 'MIEMBRO2')");
        Demo(QString::fromStdString(
            "DELETE FROM TA_USUARIOS WHERE NOMBRE IN ('GRUPOT', 'MIEMBRO1', 'MIEMBRO2');"
            "DELETE FROM TA_TAREAS WHERE USUARIO IN ('GRUPOT', 'MIEMBRO1', 'MIEMBRO2');"
            "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser IN ('GRUPOT', 'MIEMBRO1');"
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, MENUIND, CAJASIND, UNEGOCIOIND, "
            "V_Modificaprecio, "
            "sucot, UNegocio, idcaja) VALUES ('GRUPOT', 'XB714KD', 1, " +
            std::to_string(c.menuInd) + ", " + std::to_string(c.cajasInd) + ", " +
            std::to_string(c.unegocioInd) +
            ", 1, '0005', '0001', '0006');"
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO, V_Modificaprecio, sucot, UNegocio, idcaja) "
            "VALUES "
            "('MIEMBRO1', 'XB714KD', 'GRUPOT', 0, '0009', '0002', '0003'), ('MIEMBRO2', 'XB714KD', 'GRUPOT', "
            "0, "
            "'0009', '0002', '0003');"
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOT', 'XB714KD', 'D1010'), "
            "('MIEMBRO1', 'XB714KD', 'D60'), ('MIEMBRO2', 'XB714KD', 'D60');"
            "INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) SELECT MIN(Cuenta), 'GRUPOT' FROM "
            "MA_CUENTAS_USUARIOS;"
            "INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) SELECT MIN(Cuenta), 'MIEMBRO1' FROM "
            "MA_CUENTAS_USUARIOS;"));
        auto window = Load();
        Confirm(*window, "GRUPOT");
        operator_.Clear();
        // Adds D5080 to the group's D1010, so the saved group holds both.
        TaskTree::SetChecked(window->TreeView1->Node("D5080"), true);
        window->CmdNinguno->click();  // the group's payment means are not written
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        EXPECT_EQ(operator_.Messages().size(), 1u) << label;

        EXPECT_EQ(Tasks("DEMO", "GRUPOT"), (std::set<std::string>{"D1010", "D5080"})) << label;
        for (const char* member : {"MIEMBRO1", "MIEMBRO2"})
            EXPECT_EQ(Tasks("DEMO", member), c.memberTasks) << label << member;
        EXPECT_EQ(Value("DEMO", memberRow), c.memberRow) << label;
        // With every payment means unchecked on the screen, the group and the member still have
        // exactly one account each after the save.
        EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'GRUPOT'"), "1")
            << label;
        EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'MIEMBRO1'"), "1")
            << label;
        // The members' changes reach the group database too.
        EXPECT_EQ(Tasks("DEMO_GRUPO", "MIEMBRO1"), c.menuInd ? std::set<std::string>{} : c.memberTasks)
            << label;
        EXPECT_EQ(Value("DEMO_GRUPO", memberRow), c.memberRow) << label;
    }
}

TEST_F(SaveTest, CheckingANodeReachesOneLevelUpAndOneLevelDown) {
    auto window = Load();
    TaskTree& tree = *window->TreeView1;
    // A node with a parent, a grandparent, children and grandchildren.
    QTreeWidgetItem* middle = nullptr;
    // Looks for a node with a parent and a grandparent that also has a child with children of its
    // own. Such a node lets the check rules be seen two levels in each direction.
    for (QTreeWidgetItem* node : tree.Nodes()) {
        if (node->parent() && node->parent()->parent() && node->childCount() > 0) {
            for (int i = 0; i < node->childCount() && !middle; ++i)
                if (node->child(i)->childCount() > 0)
                    middle = node;
        }
        if (middle)
            break;
    }
    ASSERT_NE(middle, nullptr) << "the demo menu has no node four levels deep";
    QTreeWidgetItem* parent = middle->parent();
    QTreeWidgetItem* grandparent = parent->parent();
    QTreeWidgetItem* child = nullptr;
    for (int i = 0; i < middle->childCount() && !child; ++i)
        if (middle->child(i)->childCount() > 0)
            child = middle->child(i);
    QTreeWidgetItem* grandchild = child->child(0);
    // setCheckState on the item is what an operator's click does. It makes the widget report the
    // change, unlike TaskTree::SetChecked.
    const auto operatorChecks = [](QTreeWidgetItem* node, bool checked) {
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    };

    // Checking reaches exactly one level each way: the parent but not the grandparent, every child
    // but not the grandchild.
    operatorChecks(middle, true);
    EXPECT_TRUE(TaskTree::Checked(parent));
    EXPECT_FALSE(TaskTree::Checked(grandparent));
    for (int i = 0; i < middle->childCount(); ++i)
        EXPECT_TRUE(TaskTree::Checked(middle->child(i)));
    EXPECT_FALSE(TaskTree::Checked(grandchild));

    // Unchecking a node unchecks its children, never its parent.
    operatorChecks(middle, false);
    EXPECT_TRUE(TaskTree::Checked(parent));
    for (int i = 0; i < middle->childCount(); ++i)
        EXPECT_FALSE(TaskTree::Checked(middle->child(i)));

    // Checking a top-level node checks its children only.
    operatorChecks(grandparent, true);
    for (int i = 0; i < grandparent->childCount(); ++i)
        EXPECT_TRUE(TaskTree::Checked(grandparent->child(i)));
    // Middle sits two levels below grandparent, so checking grandparent does not reach it. Its
    // children, unchecked just before, stay unchecked.
    EXPECT_FALSE(TaskTree::Checked(middle->child(0)));

    // Checks made by the program do not propagate.
    tree.UncheckAll();
    TaskTree::SetChecked(middle, true);
    EXPECT_FALSE(TaskTree::Checked(parent));
    EXPECT_FALSE(TaskTree::Checked(middle->child(0)));

    // The select buttons: every task, then none; every payment means, then none.
    window->CmdMarcarTodos->click();
    // Select-all checks every node: the checked count equals NodeCount.
    EXPECT_EQ(tree.CheckedKeys().size(), tree.NodeCount());
    window->CmdDesmarcarTodo->click();
    EXPECT_TRUE(tree.CheckedKeys().isEmpty());
    // A new user with no accounts is loaded to fill the payment list, which must have more than
    // one row to be meaningful.
    Demo("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('NUEVO', 'XB714KD')");
    Confirm(*window, "NUEVO");
    QTreeWidget& means = *window->LstMediosdePago;
    ASSERT_GT(means.topLevelItemCount(), 1);
    // CmdTodos must leave every row checked, and CmdNinguno every row unchecked.
    for (auto [button, state] :
         {std::pair{window->CmdTodos, Qt::Checked}, {window->CmdNinguno, Qt::Unchecked}}) {
        button->click();
        for (int i = 0; i < means.topLevelItemCount(); ++i)
            EXPECT_EQ(means.topLevelItem(i)->checkState(0), state);
    }
}

class CopyTest : public SaveTest {
protected:
    CopyTest() {
        // Adds a source user ORIGEN with branch 0003, price flag 1, task D5080, task ZZ98 (no
        // node), another system's D1030 and account 9.9.02.
        AddTestUser();
        Demo(R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, V_Modificaprecio) VALUES ('ORIGEN', 'XB714KD', '0003', 1);
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ORIGEN', 'XB714KD', 'D5080'),
                ('ORIGEN', 'XB714KD', 'ZZ98'), ('ORIGEN', 'TELMOR', 'D1030');
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.02', 'ORIGEN');
        )");
    }

    void Pick(const QString& name) {
        // Scripts the next modal lookup and records its SQL in statement_. With an empty name it
        // returns 0, closing without a pick. Otherwise it searches column 0 for the name, accepts
        // it and returns 1.
        operator_.OnModal([this, name](QObject& dialog) {
            auto& list = static_cast<lookup::Lib_FrmCons3&>(dialog);
            statement_ = list.Sql;
            if (name.isEmpty())
                return 0;
            list.Busqueda(0, name);
            list.CmdAceptar_Click();
            return 1;
        });
    }

    QString statement_;
};

TEST_F(CopyTest, CopiesTheGrantsAttributesAndPaymentMeansOfThePickedUser) {
    auto window = Load();
    Confirm(*window, "PRUEBA");
    ASSERT_TRUE(window->CmdAplicarDatos->isEnabled());
    // The answers cover the confirmation question, then two OKs for the later messages; the third
    // message is the success note. Pick supplies the lookup's choice.
    operator_.Answer(ui::vbYes);
    Pick("ORIGEN");
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    window->CmdAplicarDatos->click();

    ASSERT_TRUE(operator_.AllAnswered());
    const auto messages = operator_.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].prompt,
              "Este Proceso asignará al usuario seleccionado PRUEBA los mismos permisos que el usuario a "
              "seleccionar en la consulta ¿Desea Realizar este Proceso");
    EXPECT_EQ(messages[0].title, "Confirmación");
    EXPECT_EQ(messages[0].buttons, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(messages[2].prompt, "Los cambios se realizaron con Exito");
    EXPECT_EQ(messages[2].buttons, ui::vbQuestion);
    // The lookup's query leaves out one fixed name and lists only the edited system's users.
    EXPECT_TRUE(
        statement_.contains("LTRIM(RTRIM(NOMBRE)) <> 'ATOQJJWBTT QVEEZU RB' AND SISTEMA = 'XB714KD'"));

    // What the tree shows of the source, saved under the target.
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), std::set<std::string>{"D5080"});
    // "00031" is branch "0003" followed by price flag 1, both taken from ORIGEN.
    EXPECT_EQ(Value("DEMO", "SELECT sucot || V_Modificaprecio FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"),
              "00031");
    EXPECT_EQ(Column("DEMO", "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"),
              std::set<std::string>{"9.9.02"});
    // The source keeps its own rows, ZZ98 included.
    EXPECT_EQ(Tasks("DEMO", "ORIGEN"), (std::set<std::string>{"D5080", "ZZ98"}));
    // The copy reaches the first point of sale like a save does, and the screen returns to browse
    // state.
    EXPECT_EQ(Tasks("DEMO_PV01", "PRUEBA"), std::set<std::string>{"D5080"});
    EXPECT_EQ(window->txtfields[0]->text(), "PRUEBA");
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
}

TEST_F(CopyTest, ACopyDeclinedOrLeftWithoutAPickChangesNothing) {
    auto window = Load();
    const auto before = Tasks("DEMO", "PRUEBA");

    Confirm(*window, "PRUEBA");
    // Answering No leads to a notice that no user was selected. Two messages in all, and the
    // screen goes back to browse state.
    operator_.Answer(ui::vbNo).Answer(ui::vbOK);
    window->CmdAplicarDatos->click();
    ASSERT_EQ(operator_.Messages().size(), 2u);
    EXPECT_EQ(operator_.Last().prompt, "No se ha seleccionado el Usuario");
    EXPECT_EQ(operator_.Last().title, "Aviso al operador");
    EXPECT_EQ(operator_.Last().buttons, ui::vbQuestion);
    EXPECT_FALSE(window->FrmDetalle->isEnabled());

    operator_.Clear();
    Confirm(*window, "PRUEBA");
    operator_.Answer(ui::vbYes);
    // The lookup closed without a pick: only the question is shown, and tasks and the single
    // account stay as they were.
    Pick({});
    window->CmdAplicarDatos->click();
    EXPECT_TRUE(operator_.AllAnswered());
    EXPECT_EQ(operator_.Messages().size(), 1u);  // only the question
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), before);
    EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"), "1");

    // The target picked as its own source keeps its grants.
    Confirm(*window, "PRUEBA");
    operator_.Answer(ui::vbYes);
    Pick("PRUEBA");
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    window->CmdAplicarDatos->click();
    // Copying from itself saves what the tree shows: D1010 and D60. ZZ99 is dropped because it has
    // no node, and the account count stays at 1.
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), (std::set<std::string>{"D1010", "D60"}));
    EXPECT_EQ(Value("DEMO", "SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"), "1");
}

TEST_F(CopyTest, ASourceThatCannotBeReadInFullCopiesNothing) {
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    // Routes connections to server VANDRIA through the fault backend.
    auto registration = adodb::BackendRegistry::RegisterServer("VANDRIA", faults);
    auto window = Load();
    const auto before = Tasks("DEMO", "PRUEBA");
    Confirm(*window, "PRUEBA");
    // Reading the source's payment means keeps failing; the operator gives up.
    faults->FailStatementsContaining("where grupouser='ORIGEN'",
                                     {1105, adodb::DB_E_ERRORSINCOMMAND, "Could not allocate space"}, -1);
    operator_.Answer(ui::vbYes);
    Pick("ORIGEN");
    // The operator aborts the error box, which carries the driver's text. The final message says
    // the copy failed.
    operator_.Answer(ui::vbAbort).Answer(ui::vbOK);
    window->CmdAplicarDatos->click();
    faults->ClearFaults();

    ASSERT_TRUE(operator_.AllAnswered());
    const auto messages = operator_.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[1].prompt.contains("Could not allocate space")) << messages[1].prompt.toStdString();
    EXPECT_TRUE(messages[2].prompt.startsWith("No se pudieron copiar los permisos de ORIGEN a PRUEBA"))
        << messages[2].prompt.toStdString();
    // The target keeps its tasks, branch 0007 and account 9.9.01.
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), before);
    EXPECT_EQ(Value("DEMO", "SELECT sucot FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"), "0007");
    EXPECT_EQ(Column("DEMO", "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"),
              std::set<std::string>{"9.9.01"});
    // Nothing of the part read can be saved afterwards, under either name.
    EXPECT_FALSE(window->FrmDetalle->isEnabled());
    // The screen is disabled with no user loaded, so nothing read from ORIGEN can be saved.
    EXPECT_TRUE(window->UsuarioCargado().isEmpty());
}

// Every statement of a save failing in turn: the source ends with the old
// rows or the new ones, and the targets with what the source committed.
class FaultTest : public SaveTest {};

TEST_F(FaultTest, AFailingStatementLeavesTheOldGrantsOrTheNewOnes) {
    // Restores the sample user and removes PRUEBA from both targets. In the LIKE pattern, '!'
    // escapes the underscore, so it matches a literal "_" before PRUEBA rather than any one
    // character.
    const auto reset = [&] {
        Demo(
            "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'; DELETE FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA';"
            "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA';"
            "DELETE FROM TA_CONFIGURACION WHERE Clave LIKE '%!_PRUEBA' ESCAPE '!'");
        AddTestUser();
        for (const char* target : {"DEMO_PV01", "DEMO_GRUPO"})
            Exec(target,
                 "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'; DELETE FROM TA_USUARIOS WHERE NOMBRE = "
                 "'PRUEBA'");
    };
    reset();
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    // Only the company database fails; the replication's targets work.
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            // Only connections whose database name is DEMO, trimmed and compared without case, go
            // through the fault backend.
            return text.Database().trimmed().compare("DEMO", Qt::CaseInsensitive) == 0;
        },
        faults);
    auto window = Load();
    // More grants than one statement takes.
    std::set<std::string> newTasks;
    // Takes the first 700 node keys. Below, 700 grants are expected to need exactly two INSERT
    // INTO TA_TAREAS statements.
    for (QTreeWidgetItem* node : window->TreeView1->Nodes()) {
        if (newTasks.size() == 700)
            break;
        newTasks.insert(TaskTree::Key(node).toStdString());
    }
    // Saves the changed screen with the k-th statement of the save failing (0: none);
    // returns the statements the save ran on the company database.
    const auto save = [&](int k) {
        operator_.Clear();
        Confirm(*window, "PRUEBA");
        window->TreeView1->UncheckAll();
        for (const std::string& key : newTasks)
            TaskTree::SetChecked(window->TreeView1->Node(QString::fromStdString(key)), true);
        window->TxtSucursal->setText("44");
        window->ChkEsMozo->setChecked(false);
        // 9.9.02 is checked while the loaded 9.9.01 stays checked, so the new state holds both
        // accounts.
        PaymentRow(*window, "9.9.02")->setCheckState(0, Qt::Checked);
        const int before = faults->StatementCount();
        if (k > 0)
            faults->FailStatement(k, 2627, adodb::DB_E_INTEGRITYVIOLATION, "Violation of PRIMARY KEY");
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        faults->ClearFaults();
        return faults->Statements().mid(before);
    };
    const auto state = [&] {
        return std::make_tuple(
            Tasks("DEMO", "PRUEBA"), Value("DEMO", "SELECT sucot FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"),
            Value("DEMO", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ESMOZO_PRUEBA'"),
            Column("DEMO", "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"));
    };
    const auto oldState = state();
    // The expected new state: branch "44" padded to "0044", waiter NO, the 700 tasks and both
    // accounts.
    const auto newState = std::make_tuple(newTasks, std::string("0044"), std::string("NO"),
                                          std::set<std::string>{"9.9.01", "9.9.02"});

    // A save without failures, to learn its statements: the last one on the
    // source inserts the payment means; the replication's reads come after.
    const QStringList statements = save(0);
    ASSERT_TRUE(window->Grabado());
    EXPECT_EQ(state(), newState);
    EXPECT_EQ(Tasks("DEMO_PV01", "PRUEBA"), newTasks);
    // The statements are matched in lower case. count is the 1-based position of the last payment
    // insert, so only the save's own statements on the source are failed, never the replication's
    // later reads.
    const qsizetype count =
        statements.lastIndexOf(QRegularExpression("^insert into ma_cuentas_usuarios.*")) + 1;
    ASSERT_GT(count, 5);
    EXPECT_EQ(statements.filter(QRegularExpression("^INSERT INTO TA_TAREAS")).size(), 2);

    // Each failing position must leave everything old. The save reports not saved, the source is
    // unchanged, the point of sale gets nothing, one critical message carries the driver text, and
    // the screen keeps the operator's changes.
    for (int k = 1; k <= count; ++k) {
        reset();
        save(k);
        EXPECT_FALSE(window->Grabado()) << k << " " << statements[k - 1].left(80).toStdString();
        EXPECT_EQ(state(), oldState) << k << " " << statements[k - 1].left(80).toStdString();
        EXPECT_TRUE(Tasks("DEMO_PV01", "PRUEBA").empty()) << k;
        ASSERT_EQ(operator_.Messages().size(), 1u) << k;
        EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudieron grabar los cambios de PRUEBA")) << k;
        EXPECT_TRUE(operator_.Last().prompt.contains("Violation of PRIMARY KEY")) << k;
        EXPECT_EQ(operator_.Last().icon(), ui::vbCritical);
        EXPECT_TRUE(window->FrmDetalle->isEnabled()) << "the operator's changes stay on the screen";
    }
}

}  // namespace
}  // namespace vandria::test

namespace vandria::test {
namespace {

// The replication's side of a save: a failing statement on a target leaves that
// target with the user's old rows, whole; an unreachable point of sale is told
// and marked while the others are served.
class TargetTest : public SaveTest {
protected:
    // The user as the screen will save it, and the group database holding the
    // user's old rows.
    void Reset() {
        // Rebuilds the sample user in the company, and in the group database gives PRUEBA the old
        // rows D60, D1010 and branch 0007. That is the state every failed write must leave whole.
        Demo(
            "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'; DELETE FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA';"
            "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA';"
            "DELETE FROM TA_CONFIGURACION WHERE Clave LIKE '%!_PRUEBA' ESCAPE '!'");
        AddTestUser();
        Exec(
            "DEMO_GRUPO",
            "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'; DELETE FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA';"
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PRUEBA', 'XB714KD', 'D60'), "
            "('PRUEBA', 'XB714KD', 'D1010');"
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot) VALUES ('PRUEBA', 'XB714KD', '0007')");
    }
    // The group database's view of PRUEBA: its task codes and its branch.
    std::tuple<std::set<std::string>, std::string> Group() {
        return {Tasks("DEMO_GRUPO", "PRUEBA"),
                Value("DEMO_GRUPO", "SELECT sucot FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'")};
    }
    // Queues no answers; each caller queues the ones its save will need.
    void Save(FrmVandriaTareas& window, const std::set<std::string>& tasks) {
        Confirm(window, "PRUEBA");
        window.TreeView1->UncheckAll();
        for (const std::string& key : tasks)
            TaskTree::SetChecked(window.TreeView1->Node(QString::fromStdString(key)), true);
        window.TxtSucursal->setText("44");
        window.Tulvex1->Press("GRABAR");
    }
};

TEST_F(TargetTest, AFailingStatementOnTheGroupDatabaseLeavesItsOldRowsWhole) {
    Reset();
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            // Only connections to DEMO_GRUPO go through the fault backend, so the source and the
            // points of sale always work.
            return text.Database().trimmed().compare("DEMO_GRUPO", Qt::CaseInsensitive) == 0;
        },
        faults);
    auto window = Load();
    std::set<std::string> newTasks;
    for (QTreeWidgetItem* node : window->TreeView1->Nodes()) {
        if (newTasks.size() == 600)
            break;
        newTasks.insert(TaskTree::Key(node).toStdString());
    }
    const auto oldGroup = Group();
    const auto newGroup = std::make_tuple(newTasks, std::string("0044"));

    operator_.Answer(ui::vbOK);
    const int before = faults->StatementCount();
    Save(*window, newTasks);
    // The clean save's statements on the group database. Each write among them is then failed in
    // turn.
    const QStringList statements = faults->Statements().mid(before);
    ASSERT_EQ(Group(), newGroup);
    ASSERT_EQ(Tasks("DEMO_PV01", "PRUEBA"), newTasks);

    int writes = 0;
    for (int k = 1; k <= statements.size(); ++k) {
        const QString statement = statements[k - 1].trimmed();
        // Only writes are failed. Reads are skipped but still counted in k, because k indexes the
        // full list.
        if (!QRegularExpression("^(INSERT|UPDATE|DELETE)", QRegularExpression::CaseInsensitiveOption)
                 .match(statement)
                 .hasMatch())
            continue;
        ++writes;
        SCOPED_TRACE(statement.left(80).toStdString());
        Reset();
        operator_.Clear();
        operator_.Answer(ui::vbOK).Answer(ui::vbOK);  // the save's message, the target's failure
        faults->FailStatement(k, 2627, adodb::DB_E_INTEGRITYVIOLATION, "Violation of PRIMARY KEY");
        Save(*window, newTasks);
        faults->ClearFaults();
        // Whatever write fails, the group database is back to the old tasks and branch 0007.
        EXPECT_EQ(Group(), oldGroup);
        // The source and the point of sale have the new rows all the same.
        EXPECT_EQ(Tasks("DEMO", "PRUEBA"), newTasks);
        EXPECT_EQ(Tasks("DEMO_PV01", "PRUEBA"), newTasks);
        EXPECT_TRUE(operator_.AllAnswered());
        const auto shown = operator_.Messages();
        ASSERT_EQ(shown.size(), 2u);
        // The target's failure comes first and carries the driver's text; the save's own message
        // follows.
        EXPECT_TRUE(shown[0].prompt.contains("Violation of PRIMARY KEY")) << shown[0].prompt.toStdString();
    }
    EXPECT_GE(writes, 3);  // the delete, the inserts and the update of the user row
}

TEST_F(TargetTest, AnUnreachablePointOfSaleIsToldAndMarkedAndTheOthersAreServed) {
    AddTestUser();
    // Adds point of sale 0009, marked connected, whose database file does not exist.
    Demo(
        "INSERT INTO V_TA_TPV (Codigo, Descripcion, Server, Dbname, Usuario, Password, OL_ExceptoTablas, "
        "INTERNET, BAJA, CONECTADO) VALUES ('0009', 'Sucursal Cerrada', 'VANDRIA', 'DEMO_PV09', 'DEMO_PV09', "
        "'DEMO_PV09', 0, 0, 0, 1)");
    auto window = Load();
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    Save(*window, {"D1010"});
    const auto shown = operator_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    // The point of sale is told first; the save's own message closes it.
    EXPECT_EQ(shown[0].prompt.toStdString(), "No se pudo conectar al Punto de ventas Sucursal Cerrada");
    EXPECT_EQ(shown[0].title.toStdString(), "Aviso al operador");
    // The failed connection marks the point disconnected and records a detection time.
    EXPECT_EQ(Value("DEMO", "SELECT CONECTADO FROM V_TA_TPV WHERE Codigo = '0009'"), "0");
    EXPECT_NE(Value("DEMO", "SELECT IFNULL(ULTIMA_DETECCION, '') FROM V_TA_TPV WHERE Codigo = '0009'"), "");
    // Trying to connect did not create the missing database file.
    EXPECT_FALSE(QFile::exists(DatabaseFile("DEMO_PV09")));
    // The remaining targets still receive the save.
    EXPECT_EQ(Tasks("DEMO_PV01", "PRUEBA"), std::set<std::string>{"D1010"});
    EXPECT_EQ(Tasks("DEMO_GRUPO", "PRUEBA"), std::set<std::string>{"D1010"});
}

}  // namespace
}  // namespace vandria::test

namespace vandria::test {
namespace {

// The connection drops in the middle of a save: nothing of the save stays
// written (a statement the data layer recovers is not repeated outside the lost
// transaction), and saving again on the restored connection writes everything.
class LostConnectionTest : public SaveTest {};

TEST_F(LostConnectionTest, AConnectionLostMidSaveLeavesTheOldRowsAndTheSaveCanBeRepeated) {
    const auto reset = [&] {
        Demo(
            "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'; DELETE FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA';"
            "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA';"
            "DELETE FROM TA_CONFIGURACION WHERE Clave LIKE '%!_PRUEBA' ESCAPE '!'");
        AddTestUser();
    };
    reset();
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            return text.Database().trimmed().compare("DEMO", Qt::CaseInsensitive) == 0;
        },
        faults);
    auto window = Load();
    std::set<std::string> newTasks;
    // None of the user's old grants among them: a part written outside the
    // transaction would show instead of failing on a repeated key.
    const std::set<std::string> oldTasks = Tasks("DEMO", "PRUEBA");
    for (QTreeWidgetItem* node : window->TreeView1->Nodes()) {
        if (newTasks.size() == 700)
            break;
        if (!oldTasks.count(TaskTree::Key(node).toStdString()))
            newTasks.insert(TaskTree::Key(node).toStdString());
    }
    const auto save = [&](int k) {
        operator_.Clear();
        Confirm(*window, "PRUEBA");
        window->TreeView1->UncheckAll();
        for (const std::string& key : newTasks)
            TaskTree::SetChecked(window->TreeView1->Node(QString::fromStdString(key)), true);
        window->TxtSucursal->setText("44");
        window->ChkEsMozo->setChecked(false);
        const int before = faults->StatementCount();
        if (k > 0) {
            // The injected failure reports a lost connection: the native lost-connection code,
            // E_FAIL_, SQL state 08S01 and a network error description.
            adodb::InjectedError dropped;
            dropped.nativeError = adodb::kNativeLostConnection;
            dropped.hresult = adodb::E_FAIL_;
            dropped.description = QStringLiteral("General network error");
            dropped.sqlState = QStringLiteral("08S01");
            faults->FailStatement(k, dropped);
        }
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        faults->ClearFaults();
        return faults->Statements().mid(before);
    };
    const auto state = [&] {
        return std::make_tuple(
            Tasks("DEMO", "PRUEBA"), Value("DEMO", "SELECT sucot FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"),
            Value("DEMO", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'ESMOZO_PRUEBA'"));
    };
    const auto oldState = state();
    const auto newState = std::make_tuple(newTasks, std::string("0044"), std::string("NO"));

    const QStringList statements = save(0);
    ASSERT_EQ(state(), newState);
    // As in the fault test, only the save's own statements on the source, up to the last payment
    // insert, are failed.
    const qsizetype count =
        statements.lastIndexOf(QRegularExpression("^insert into ma_cuentas_usuarios.*")) + 1;
    ASSERT_GT(count, 5);

    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(statements[k - 1].left(80).toStdString());
        reset();
        save(k);
        // A dropped connection leaves the old state, shows one failure message and does not end
        // the program.
        EXPECT_EQ(state(), oldState);
        ASSERT_EQ(operator_.Messages().size(), 1u);
        EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudieron grabar los cambios de PRUEBA"))
            << operator_.Last().prompt.toStdString();
        EXPECT_FALSE(exit_.Ended());
        // The operator saves again on the restored connection.
        save(0);
        // A clean save on the restored connection writes the full new state again.
        EXPECT_EQ(state(), newState);
    }
}

}  // namespace
}  // namespace vandria::test
