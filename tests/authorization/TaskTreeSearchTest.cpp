/*
 * Exercises the search over a TaskTree. The fixture fills a small tree, closes one branch, and
 * binds a TaskTreeSearch to it. Each test then types into the search box and reads the chosen
 * node, the count label and the tree's current item. Setting the box's text is expected to run the
 * search and select the first match at once. Next, Enter, Shift+Enter and the two buttons then
 * step through the matches in shown order, wrapping at both ends, while a failed search must leave
 * the selection where it was.
 */
#include "authorization/TaskTree.h"
#include "authorization/TaskTreeSearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vandria::test {
namespace {

using authorization::TaskTree;
using authorization::TaskTreeSearch;

// A small menu whose nodes are added out of the order they are shown in:
//   D10 Archivos
//     D1010 Clientes
//     D1020 Cotización de moneda
//     D1030 Cotizaciones            (added after the whole of D60)
//   D60 Ventas
//     D6020 Cotizar venta
//     D6010 Facturación              (closed)
//       D601010 Facturas de crédito
//   D70 CÓDIGOS POSTALES
class TaskTreeSearchTest : public ::testing::Test {
protected:
    // search_ takes the address of tree_, which is declared before it and so is already built when
    // this runs.
    TaskTreeSearchTest() : search_(&tree_) {
        tree_.AddTopLevel("D10", "Archivos", 0);
        tree_.AddChild("D10", "D1010", "Clientes", 0);
        tree_.AddChild("D10", "D1020", "Cotización de moneda", 0);
        tree_.AddTopLevel("D60", "Ventas", 0);
        tree_.AddChild("D60", "D6020", "Cotizar venta", 0);
        tree_.AddChild("D60", "D6010", "Facturación", 0);
        tree_.AddChild("D6010", "D601010", "Facturas de crédito", 0);
        // Adding D1030 late is what lets the first test prove matches come in shown order: it is
        // expected before D6020 although it is added after it.
        tree_.AddChild("D10", "D1030", "Cotizaciones", 0);
        tree_.AddTopLevel("D70", "CÓDIGOS POSTALES", 0);
        // Everything is opened and then D6010 alone is closed, so one test can check that a match
        // below a closed branch gets shown.
        tree_.expandAll();
        tree_.Node("D6010")->setExpanded(false);
    }

    // Gives an empty string when there is no current node, so it can be called after a search that
    // found nothing.
    QString Current() const {
        return search_.CurrentNode() ? TaskTree::Key(search_.CurrentNode()) : QString();
    }
    QString Count() const { return search_.lblCoincidencias->text(); }

    // The event goes straight to the line edit through sendEvent, which delivers it at once, so
    // the widget needs neither to be shown nor to hold focus.
    void Press(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(search_.txtBuscarTarea, &press);
    }

    TaskTree tree_;
    TaskTreeSearch search_;
};

TEST_F(TaskTreeSearchTest, FindsCaptionsAndKeysBlindToCaseAndAccents) {
    const struct {
        const char* typed;
        QStringList found;  // in the order the tree shows them
    } cases[] = {
        {"cotizacion", {"D1020", "D1030"}},
        {"COTIZ", {"D1020", "D1030", "D6020"}},
        {"  fact ", {"D6010", "D601010"}},
        {"facturación", {"D6010"}},
        {"codigos", {"D70"}},
        {"crédito", {"D601010"}},
        {"ÁRCHIVOS", {"D10"}},
        {"IÓN", {"D1020", "D1030", "D6010"}},
        {"d60", {"D60", "D6020", "D6010", "D601010"}},
        {"d6010", {"D6010", "D601010"}},
        {"zzz", {}},
        {"", {}},
    };
    // Matching ignores case, accents and surrounding blanks, and looks at keys as well as
    // captions. "d60" finds D60 and the three tasks whose keys contain it, none by caption. "IÓN"
    // finds Cotización, Cotizaciones and Facturación. An empty text finds nothing.
    for (const auto& c : cases) {
        search_.txtBuscarTarea->setText(c.typed);
        QStringList found;
        // Current is read before each Next, so MatchCount steps visit each match once, starting
        // from the one selected when the text was set.
        for (int i = 0; i < search_.MatchCount(); ++i) {
            found << Current();
            search_.Next();
        }
        EXPECT_EQ(found, c.found) << c.typed;
    }
}

TEST_F(TaskTreeSearchTest, CountsAndGoesRoundInBothDirectionsWithEnterAndShiftEnter) {
    // The label reads position "de" total; here it is 1 of the three hits D1020, D1030 and D6020.
    search_.txtBuscarTarea->setText("cotiz");
    EXPECT_EQ(Count(), "1 de 3");
    EXPECT_EQ(Current(), "D1020");
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D1020"));

    Press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Count(), "2 de 3");
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D1030"));
    // Return, the next button and the keypad Enter all step forward: to 2, then to 3, then round
    // to 1.
    search_.cmdTareaSiguiente->click();
    Press(Qt::Key_Enter, Qt::NoModifier);
    EXPECT_EQ(Count(), "1 de 3");  // round past the last
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D1020"));

    // Shift with Return steps back, wrapping from the first match to the third; the previous
    // button then goes from 3 to 2.
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Count(), "3 de 3");  // round before the first
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D6020"));
    search_.cmdTareaAnterior->click();
    EXPECT_EQ(Count(), "2 de 3");
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D1030"));
}

TEST_F(TaskTreeSearchTest, OpensTheBranchOfTheTaskFound) {
    ASSERT_FALSE(tree_.Node("D6010")->isExpanded());
    search_.txtBuscarTarea->setText("credito");
    EXPECT_EQ(Count(), "1 de 1");
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D601010"));
    EXPECT_TRUE(tree_.Node("D6010")->isExpanded());
    EXPECT_FALSE(search_.cmdTareaSiguiente->isEnabled());  // nowhere else to go
}

TEST_F(TaskTreeSearchTest, NothingFoundIsShownAndMovesNothing) {
    search_.txtBuscarTarea->setText("clientes");
    ASSERT_EQ(tree_.currentItem(), tree_.Node("D1010"));
    // The first search has made D1010 current. The failed one must leave it there, report -1,
    // ignore Enter in both directions and mark the box with a style sheet. Clearing the box
    // removes that style sheet along with the label text.
    search_.txtBuscarTarea->setText("clientesx");
    EXPECT_EQ(Count(), "Sin coincidencias");
    EXPECT_EQ(search_.MatchCount(), 0);
    EXPECT_EQ(search_.CurrentMatch(), -1);
    Press(Qt::Key_Return, Qt::NoModifier);
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(tree_.currentItem(), tree_.Node("D1010"));
    EXPECT_FALSE(search_.txtBuscarTarea->styleSheet().isEmpty());

    search_.txtBuscarTarea->clear();
    EXPECT_EQ(Count(), "");
    EXPECT_TRUE(search_.txtBuscarTarea->styleSheet().isEmpty());
}

TEST_F(TaskTreeSearchTest, NodesAddedOrRemovedAfterASearchAreSearchedNext) {
    search_.txtBuscarTarea->setText("remitos");
    EXPECT_EQ(search_.MatchCount(), 0);
    // The node is added after a search that found nothing. Calling Search again must see it, and
    // after ClearNodes must find only the new X1.
    tree_.AddChild("D60", "D6030", "Remitos", 0);
    search_.Search("remitos");
    EXPECT_EQ(Current(), "D6030");

    tree_.ClearNodes();
    tree_.AddTopLevel("X1", "Remitos de compra", 0);
    search_.Search("remitos");
    EXPECT_EQ(search_.MatchCount(), 1);
    EXPECT_EQ(Current(), "X1");
}

}  // namespace
}  // namespace vandria::test
