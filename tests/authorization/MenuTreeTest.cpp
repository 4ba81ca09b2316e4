/*
 * Builds the menu task tree with CargaArbolMenu from TA_MENU rows written into a freshly created
 * suite database, and checks which rows become nodes and their order, parents, tags and pictures.
 * MenuRow describes one row and AddRows turns a list of them into INSERT statements; Setting and
 * DefaultCodes fill TA_CONFIGURACION with module codes and switches before Build runs. Module
 * switches hide the rows under a module's code, and the menu's absence ends the program through
 * the scripted operator. IndiceImagen is tested on its own at the end.
 */
#include "authorization/AuthorizationFixture.h"
#include "authorization/CargaArbolMenu.h"
#include "authorization/ImageList.h"
#include "authorization/TaskTree.h"
#include "demo/Schema.h"
#include "platform/ui/ProgramExit.h"

#include <QTreeWidgetItem>

namespace vandria::test {
namespace {

using authorization::CargaArbolMenu;
using authorization::ImageList;
using authorization::IndiceImagen;
using authorization::TaskTree;

// One TA_MENU row; titulo holds the parent's key, empty for a top-level row, and menu is the
// system the row belongs to.
struct MenuRow {
    MenuRow(QString clave, QString titulo, QString orden = QStringLiteral("="), int habilitado = 1,
            QString imagen = {}, QString proceso = {}, QString menu = QStringLiteral("ORBA"))
        : clave(std::move(clave)),
          titulo(std::move(titulo)),
          orden(std::move(orden)),
          habilitado(habilitado),
          imagen(std::move(imagen)),
          proceso(std::move(proceso)),
          menu(std::move(menu)) {}

    QString clave;
    QString titulo;
    QString orden;  // "=" the key itself, "" NULL
    int habilitado;
    QString imagen;
    QString proceso;
    QString menu;
};

class MenuTreeTest : public SessionFixture {
protected:
    MenuTreeTest() {
        QString error;
        EXPECT_TRUE(demo::CreateSuiteDatabase(DatabaseFile("EMPRESA"), &error)) << error.toStdString();
        OpenCompany("EMPRESA");
        // IndiceImagen finds these tags as 1, 2 and 3, leaving 0 for no match; VENTAS is 2.
        images_.Add(QIcon(), "ARCHIVOS");
        images_.Add(QIcon(), "VENTAS");
        images_.Add(QIcon(), "COMPRAS");
    }

    void AddRows(const std::vector<MenuRow>& rows) {
        QString sql;
        for (const MenuRow& row : rows) {
            // "=" writes the key as its order, an empty orden writes NULL, and anything else is
            // quoted as given.
            const QString orden = row.orden == "="      ? "'" + row.clave + "'"
                                  : row.orden.isEmpty() ? "NULL"
                                                        : "'" + row.orden + "'";
            // Nombre is 'Tarea ' plus the key, which becomes the node's text; the final arg fills
            // %7 with the enabled flag.
            sql += QStringLiteral(
                       "INSERT INTO TA_MENU (MENU, Clave, Titulo, Nombre, Imagen, Proceso, Orden, "
                       "HABILITADO) VALUES ('%1', '%2', '%3', 'Tarea %2', '%4', '%5', %6, %7);")
                       .arg(row.menu, row.clave, row.titulo, row.imagen, row.proceso, orden)
                       .arg(row.habilitado);
        }
        Exec("EMPRESA", sql);
    }

    void Setting(const QString& clave, const QString& valor) {
        Exec("EMPRESA",
             QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('%1', 'DATOS', '%2')")
                 .arg(clave, valor));
    }

    // The default codes of the ten modules, as an installation keeps them.
    void DefaultCodes() {
        // Each TIT setting names the key under which a module's rows sit; the matching Modulo
        // switch can hide them.
        const char* codes[][2] = {
            {"TitPresupuesto", "D30"}, {"TitOrdenDeTrabajo", "D40"},  {"TitOrdenDeProduccion", "D4020"},
            {"TitCompras", "D50"},     {"TitOrdenDeCompra", "D5080"}, {"TitOrdenDePago", "D5090"},
            {"TitVentas", "D60"},      {"TitCajayBancos", "D75"},     {"TitStock", "D80"},
            {"TitContable", "D95"}};
        for (const auto& code : codes)
            Setting(code[0], code[1]);
    }

    void Build(const QString& sistema = QStringLiteral("ORBA")) {
        CargaArbolMenu(tree_, images_, sistema, true);
    }

    bool Has(const QString& key) const { return tree_.Node(key) != nullptr; }

    ImageList images_;
    TaskTree tree_;
};

// With no TIT key in the settings, Build writes all ten defaults under group DATOS.
TEST_F(MenuTreeTest, WritesTheTenModuleCodesWhenTheSettingsHoldNone) {
    AddRows({{"D40", ""}, {"D4010", "D40"}});
    Build();

    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'TIT%'"), 10);
    EXPECT_EQ(QueryInt("EMPRESA",
                       "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'TITORDENDEPRODUCCION' "
                       "AND Valor = 'D4020' AND Grupo = 'DATOS'"),
              1);
    EXPECT_EQ(QueryInt("EMPRESA",
                       "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'TITCONTABLE' AND Valor = 'D95'"),
              1);
    EXPECT_EQ(tree_.NodeCount(), 2);
}

TEST_F(MenuTreeTest, HidesSwitchedOffModulesWithTheLaterCodeDeciding) {
    DefaultCodes();
    Setting("ModuloCompra", "NO");
    Setting("ModuloOrdenDeCompra", " NO ");  // trimmed before comparing
    Setting("ModuloOrdenDePago", "no");      // only the upper-case word switches off
    Setting("ModuloOrdenDeTrabajo", "NO");
    // D4020 is a longer, later code inside D40: switching off D40 hides D4010 but D4020 and its
    // child stay. D5080 is hidden by the trimmed ' NO ', while D5090's lower-case 'no' leaves it
    // shown.
    AddRows({{"D40", ""},
             {"D4010", "D40"},
             {"D4020", "D40"},
             {"D402010", "D4020"},
             {"D50", ""},
             {"D5010", "D50"},
             {"D501010", "D5010"},
             {"D5080", "D50"},
             {"D5090", "D50"},
             {"D509010", "D5090"},
             {"D60", ""},
             {"D6010", "D60"}});
    Build();

    for (const char* shown : {"D40", "D4020", "D402010", "D50", "D5090", "D509010", "D60", "D6010"})
        EXPECT_TRUE(Has(shown)) << shown;
    for (const char* hidden : {"D4010", "D5010", "D501010", "D5080"})
        EXPECT_FALSE(Has(hidden)) << hidden;
    // A shown child keeps its place under its parent.
    EXPECT_EQ(tree_.Node("D509010")->parent(), tree_.Node("D5090"));
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(MenuTreeTest, AMissingCodeMatchesEveryKey) {
    // With one code key present no defaults are written; the missing accounting
    // code is empty and its switch then decides every child row.
    Setting("TitOrdenDeTrabajo", "D40");
    Setting("ModuloContable", "NO");
    AddRows({{"D40", ""}, {"D4010", "D40"}, {"D60", ""}, {"D6010", "D60"}});
    Build();

    EXPECT_TRUE(Has("D40"));
    EXPECT_TRUE(Has("D60"));
    EXPECT_FALSE(Has("D4010"));
    EXPECT_FALSE(Has("D6010"));
    // Only the one TIT key remains: no defaults were written.
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'TIT%'"), 1);
}

TEST_F(MenuTreeTest, BuildsNodesInOrderWithTagsPicturesAndOnlyEnabledRowsOfTheSystem) {
    DefaultCodes();
    AddRows({{"X20", "X10", "A00"},  // listed before its parent: skipped
             {"D10", "", "=", 1, "ventas ", "MENU VENTAS"},
             {"D1010", "D10", "", 1, "NADA", "V_MA_CLIENTES"},  // no order: sorted by its key
             {"D1020", "D10", "=", 0},                          // disabled
             {"X10", ""},
             {"T10", "", "=", 1, "", "", "TELMOR"}});
    Build();

    // X20 precedes its parent X10 in order, D1020 is disabled and T10 belongs to TELMOR, leaving
    // three nodes.
    ASSERT_EQ(tree_.NodeCount(), 3);
    EXPECT_EQ(TaskTree::Key(tree_.Nodes()[0]), "D10");
    EXPECT_EQ(TaskTree::Key(tree_.Nodes()[1]), "D1010");
    EXPECT_EQ(TaskTree::Key(tree_.Nodes()[2]), "X10");
    QTreeWidgetItem* ventas = tree_.Node("D10");
    EXPECT_EQ(ventas->text(0), "Tarea D10");
    EXPECT_EQ(TaskTree::Tag(ventas), "MENU VENTAS");
    // 'ventas ' matches the VENTAS image trimmed and case-blind, giving 2; NADA matches nothing,
    // giving 0.
    EXPECT_EQ(TaskTree::Image(ventas), 2);
    EXPECT_EQ(TaskTree::Image(tree_.Node("D1010")), 0);
    EXPECT_EQ(TaskTree::Tag(tree_.Node("D1010")), "V_MA_CLIENTES");
    EXPECT_TRUE(ventas->isExpanded());
    EXPECT_EQ(ventas->checkState(0), Qt::Unchecked);
    // Build writes an order back for the row stored with a NULL Orden.
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM TA_MENU WHERE Orden IS NULL"), 0);
}

TEST_F(MenuTreeTest, AMenuWithoutEnabledRowsGivesAnEmptyTreeAndNoMenuEndsTheProgram) {
    DefaultCodes();
    AddRows({{"D10", "", "=", 0}});
    Build();
    // Rows that are all disabled give an empty tree with no message; only a table with no rows
    // ends the program.
    EXPECT_EQ(tree_.NodeCount(), 0);
    EXPECT_TRUE(operator_.Shown().empty());

    // With TA_MENU empty, Build tells the operator and throws ProgramEnded with exit code 0.
    Exec("EMPRESA", "DELETE FROM TA_MENU");
    operator_.Answer(ui::vbOK);
    EXPECT_THROW(Build(), ui::ProgramEnded);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_TRUE(operator_.Last().prompt.startsWith("No se ha encontrado la Tabla Menú del Sistma"));
    EXPECT_EQ(operator_.Last().title, "ATENCIóN!!!");
    EXPECT_EQ(operator_.Last().icon(), ui::vbCritical);
    EXPECT_EQ(exit_.Code(), 0);
}

TEST_F(MenuTreeTest, BuildsTwentyThousandRowsUnderTheirParents) {
    // 20 modules plus 20 × 100 sections plus 20 × 100 × 9 tasks give 20 + 2,000 + 18,000 = 20,020
    // rows.
    DefaultCodes();
    // 20 modules, 100 sections each, 9 tasks per section: 20,020 rows.
    Exec("EMPRESA", R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
        INSERT INTO TA_MENU (MENU, Clave, Titulo, Nombre, Orden, HABILITADO)
        SELECT 'ORBA', 'M' || printf('%02d', m.i), '', 'Modulo', 'M' || printf('%02d', m.i), 1
          FROM n AS m WHERE m.i <= 20
        UNION ALL
        SELECT 'ORBA', 'M' || printf('%02d', m.i) || printf('%03d', s.i), 'M' || printf('%02d', m.i), 'Seccion',
               'M' || printf('%02d', m.i) || printf('%03d', s.i), 1
          FROM n AS m, n AS s WHERE m.i <= 20
        UNION ALL
        SELECT 'ORBA', 'M' || printf('%02d', m.i) || printf('%03d', s.i) || t.i,
               'M' || printf('%02d', m.i) || printf('%03d', s.i), 'Tarea',
               'M' || printf('%02d', m.i) || printf('%03d', s.i) || t.i, 1
          FROM n AS m, n AS s, n AS t WHERE m.i <= 20 AND t.i <= 9;
    )");
    Build();

    EXPECT_EQ(tree_.NodeCount(), 20020);
    EXPECT_EQ(tree_.topLevelItemCount(), 20);
    // Task keys append one digit to their section, so M201009 is task 9 of section 100 of module
    // 20.
    EXPECT_EQ(tree_.Node("M201009")->parent(), tree_.Node("M20100"));
    EXPECT_EQ(tree_.Node("M20100")->childCount(), 9);
}

TEST(IndiceImagen, MatchesTagsTrimmedWithoutRegardToCase) {
    // Indexes start at 1 and the first matching tag wins: ' Clientes ' at 2 hides CLIENTES at 3,
    // and an unknown or empty name gives 0.
    ImageList images;
    images.Add(QIcon(), "ARTICULOS");
    images.Add(QIcon(), " Clientes ");
    images.Add(QIcon(), "CLIENTES");
    const struct {
        const char* name;
        int index;
    } cases[] = {{"ARTICULOS", 1},  {"articulos ", 1}, {"CLIENTES", 2},
                 {"  clientes", 2}, {"COMPRAS", 0},    {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IndiceImagen(images, c.name), c.index) << c.name;
}

}  // namespace
}  // namespace vandria::test
