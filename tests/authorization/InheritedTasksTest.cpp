#include "authorization/AuthorizationFixture.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "authorization/TaskTreeSearch.h"
#include "demo/DemoCompany.h"
#include "quien/widgets/FrmQuienTiene.h"
#include "startup/Parametros.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;

// The main window on a copy of the demo company, with a group GRUPOX that
// manages its members' menu (tasks D1010 and D1020), its member MIEMBRO
// (tasks D1010 and D60 of its own), LIBRE, a group that leaves the menu to its
// member INDEPENDIENTE, and SOLO, in no group.
class InheritedTasksTest : public DemoScreenFixture {
protected:
    InheritedTasksTest() {
        Exec("DEMO", R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, MENUIND) VALUES ('GRUPOX', 'XB714KD', 1, 0),
                ('LIBRE', 'XB714KD', 1, 1);
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO) VALUES ('MIEMBRO', 'XB714KD', 'GRUPOX'),
                ('INDEPENDIENTE', 'XB714KD', 'LIBRE'), ('SOLO', 'XB714KD', NULL);
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOX', 'XB714KD', 'D1010'),
                ('GRUPOX', 'XB714KD', 'd1020 '), ('GRUPOX', 'OTRO', 'D60'), ('MIEMBRO', 'XB714KD', 'D1010'),
                ('MIEMBRO', 'XB714KD', 'D60'), ('LIBRE', 'XB714KD', 'D1010'),
                ('INDEPENDIENTE', 'XB714KD', 'D1010'), ('SOLO', 'XB714KD', 'D1010');
        )");
    }

    // The marked nodes, as "key<group>".
    static QStringList Marked(const TaskTree& tree) {
        QStringList marked;
        for (const QTreeWidgetItem* node : tree.Nodes())
            if (!TaskTree::InheritedFrom(node).isEmpty())
                marked << TaskTree::Key(node) + "<" + TaskTree::InheritedFrom(node);
        return marked;
    }
};

TEST_F(InheritedTasksTest, TheGroupsTasksAreMarkedForItsMemberAndClearedForTheNextUser) {
    auto window = Load();
    TaskTree& tree = *window->TreeView1;
    const QColor plain = tree.Node("D60")->foreground(0).color();
    operator_.Answer(ui::vbOK);  // the group manages the member's menu: told so
    Confirm(*window, "MIEMBRO");
    ASSERT_EQ(window->lblGrupo->text(), "GRUPOX");

    EXPECT_EQ(Marked(tree), QStringList({"D1010<GRUPOX", "D1020<GRUPOX"}));
    // The mark shows; the check states stay the member's own.
    QTreeWidgetItem* heredada = tree.Node("D1010");
    EXPECT_EQ(heredada->toolTip(0), "Heredada del grupo GRUPOX");
    EXPECT_NE(heredada->foreground(0).color(), plain);
    EXPECT_TRUE(heredada->font(0).italic());
    EXPECT_EQ(tree.CheckedKeys(), QStringList({"D1010", "D60"}));
    EXPECT_TRUE(tree.Node("D60")->toolTip(0).isEmpty());

    Confirm(*window, "SOLO");
    EXPECT_EQ(Marked(tree), QStringList());
    EXPECT_TRUE(heredada->toolTip(0).isEmpty());
    EXPECT_FALSE(heredada->font(0).italic());
    EXPECT_EQ(heredada->foreground(0).color(), plain);

    // A group that leaves the menu to its members marks nothing.
    Confirm(*window, "INDEPENDIENTE");
    EXPECT_EQ(Marked(tree), QStringList());

    // Resetting the screen takes the marks away as well.
    operator_.Answer(ui::vbOK);
    Confirm(*window, "MIEMBRO");
    ASSERT_EQ(Marked(tree).size(), 2);
    window->Inicializa();
    EXPECT_EQ(Marked(tree), QStringList());
}

TEST_F(InheritedTasksTest, ADatabaseWithoutTheGroupMarkerLoadsAsBeforeWithNothingMarked) {
    Exec("DEMO", "ALTER TABLE TA_USUARIOS DROP COLUMN ESGRUPO");
    auto window = Load();
    operator_.Answer(ui::vbOK);  // the group's message, and nothing else
    Confirm(*window, "MIEMBRO");
    EXPECT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(Marked(*window->TreeView1), QStringList());
    EXPECT_EQ(window->TreeView1->CheckedKeys(), QStringList({"D1010", "D60"}));
    EXPECT_EQ(window->lblGrupo->text(), "GRUPOX");
}

TEST_F(InheritedTasksTest, QuienTieneOpensOnTheTaskSelectedInTheTree) {
    auto window = Load();
    window->TreeView1->setCurrentItem(window->TreeView1->Node("D1020"));
    window->cmdQuienTiene->click();
    auto* pantalla = window->findChild<quien::FrmQuienTiene*>("FrmQuienTiene");
    ASSERT_NE(pantalla, nullptr);
    EXPECT_TRUE(pantalla->isVisible());
    EXPECT_EQ(pantalla->txtTarea->text(), "D1020");
    QStringList filas;
    for (const quien::Tenencia& t : pantalla->Tenencias())
        if (t.titular == "GRUPOX" || t.titular == "MIEMBRO")
            filas << t.titular + ": " + t.Como();
    EXPECT_EQ(filas, QStringList({"GRUPOX: Directo", "MIEMBRO: Por grupo GRUPOX"}));

    // A second press brings the same screen forward on the newly selected task.
    window->TreeView1->setCurrentItem(window->TreeView1->Node("D1010"));
    window->cmdQuienTiene->click();
    EXPECT_EQ(window->findChildren<quien::FrmQuienTiene*>().size(), 1);
    EXPECT_EQ(pantalla->txtTarea->text(), "D1010");
    pantalla->close();
}

TEST_F(InheritedTasksTest, TheTreeCanBeSearchedWithNoUserLoaded) {
    auto window = Load();
    ASSERT_FALSE(window->FrmDetalle->isEnabled());
    authorization::TaskTreeSearch& search = *window->BuscadorTareas;
    EXPECT_TRUE(search.txtBuscarTarea->isEnabled());
    search.txtBuscarTarea->setText("d1020");
    EXPECT_EQ(search.lblCoincidencias->text(), QString("1 de %1").arg(search.MatchCount()));
    EXPECT_EQ(window->TreeView1->currentItem(), window->TreeView1->Node("D1020"));
}

}  // namespace
}  // namespace vandria::test
