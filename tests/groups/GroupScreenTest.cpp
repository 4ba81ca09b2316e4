// The group screen: its load, the loading of a group, the tree checks, the
// searches, the info panels, the enlarged layout and its keys.

#include "data/Session.h"
#include "groups/CodeTree.h"
#include "groups/GroupsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace vandria::test {
namespace {

using groups::CodeTree;
using groups::FrmGrupos;

// Adds helpers that send synthetic key and mouse events straight to a widget, and that turn list
// and tree contents into lists or sets the checks can compare.
class GroupScreenTest : public GroupsFixture {
protected:
    // sendEvent delivers the press synchronously, so the screen's key handling has run when this
    // returns; no release event is sent.
    static void Press(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    static void ClickLabel(QWidget* label) {
        // Only a left-button press at (2,2), inside the label, is sent, with no release, so
        // whatever the screen does on the press has happened when this returns.
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &click);
    }
    // Texts are kept in row order, so a comparison with a QStringList also checks the order.
    static QStringList Items(const QListWidget& list) {
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        return items;
    }
    // A std::set drops order and duplicates, so the checked codes compare with a query result
    // whatever order the tree holds them in.
    static std::set<std::string> CheckedCodes(const CodeTree& tree) {
        std::set<std::string> codes;
        for (const QString& code : tree.CheckedCodes())
            codes.insert(code.toStdString());
        return codes;
    }
    static std::set<std::string> Names(const QStringList& names) {
        std::set<std::string> set;
        for (const QString& name : names)
            set.insert(name.toStdString());
        return set;
    }
    // Editing: the four selection frames and Cancel/Save are enabled and Exit is disabled.
    // Browsing requires the exact opposite on the same seven widgets, so a mixed state makes both
    // false.
    static bool Editing(const FrmGrupos& w) {
        return w.frmGrupoSel->isEnabled() && w.frmUsuariosSel->isEnabled() && w.frmFamiliasSel->isEnabled() &&
               w.frmCuentasSel->isEnabled() && w.cmdCancelar->isEnabled() && w.cmdGuardar->isEnabled() &&
               !w.cmdSalir->isEnabled();
    }
    static bool Browsing(const FrmGrupos& w) {
        return !w.frmGrupoSel->isEnabled() && !w.frmUsuariosSel->isEnabled() &&
               !w.frmFamiliasSel->isEnabled() && !w.frmCuentasSel->isEnabled() &&
               !w.cmdCancelar->isEnabled() && !w.cmdGuardar->isEnabled() && w.cmdSalir->isEnabled();
    }
};

// Open(false) answers No to the clients-and-suppliers question, and that question must be the only
// message shown while loading.
TEST_F(GroupScreenTest, OpensWithTheGroupsUsersAndBothTreesAndNothingLoaded) {
    auto window = Open(false);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Last().prompt, "¿Desea cargar los clientes y proveedores?");
    EXPECT_EQ(operator_.Last().title, "ATENCIÓN");
    // The expected buttons value is the sum of the Yes/No set and the question icon flags.
    EXPECT_EQ(operator_.Last().buttons, ui::vbYesNo + ui::vbQuestion);
    EXPECT_FALSE(window->Cerrada());
    EXPECT_EQ(window->windowTitle(), "Asignación de Tareas por Grupos");
    EXPECT_EQ(window->frmGrupo->title(), " Grupos ");
    EXPECT_EQ(window->cmdSalir->text(), "  [ESC]   Salir ");
    EXPECT_EQ(window->cmdCancelar->text(), "[F1] Cancelar");
    EXPECT_EQ(window->cmdGuardar->text(), "[F2] Guardar");
    EXPECT_EQ(window->CmdGrabarGrupo->text(), "Grabar Asignacion de Grupos");
    EXPECT_EQ(window->cmdAgregarGrupo->toolTip(), "Seleccionar Grupo");
    EXPECT_EQ(window->cmdQuitarGrupo->toolTip(), "Quitar Grupo Seleccionado");
    EXPECT_EQ(window->SSTab1->tabText(0), "Familias");
    EXPECT_EQ(window->SSTab1->tabText(1), "Cuentas");
    EXPECT_FALSE(window->chkConClyPr->isChecked());
    EXPECT_FALSE(window->chkConClyPr->isEnabled());
    // With no group loaded, the screen starts in browsing state.
    EXPECT_TRUE(Browsing(*window));
    EXPECT_TRUE(window->lblGrupoSel->text().isEmpty());

    // The expected list is in alphabetical order, and Items keeps the row order, so the order is
    // checked too.
    EXPECT_EQ(Items(*window->lstGrupos), (QStringList{"ADMINISTRACION", "CAJEROS", "COMPRAS", "CONTADURIA",
                                                      "DEPOSITO", "GERENCIA", "TECNICOS", "VENDEDORES"}));
    // At the start the user list holds every row that is not itself a group.
    EXPECT_EQ(Names(Items(*window->lstUsuariosSel)),
              Column("DEMO", "SELECT NOMBRE FROM TA_USUARIOS WHERE COALESCE(ESGRUPO, 0) = 0"));

    // Both trees nest their codes by length under their root, every node expanded.
    const CodeTree& families = *window->TvFlias;
    EXPECT_EQ(families.Root()->text(0), "Familias");
    EXPECT_EQ(CodeTree::Key(families.Root()), "A");
    // The root counts as a node, so one is taken off to match one node per row of the view.
    EXPECT_EQ(families.NodeCount() - 1, std::stoi(Value("DEMO", "SELECT COUNT(*) FROM V_TA_FAMILIAS")));
    const CodeTree& accounts = *window->Tv_Ctas;
    EXPECT_EQ(accounts.Root()->text(0), "Plan General de Cuentas");
    // Without clients and suppliers.
    EXPECT_EQ(accounts.NodeCount() - 1,
              std::stoi(Value("DEMO",
                              "SELECT COUNT(*) FROM MA_CUENTAS WHERE TIPOVISTA IS NULL OR TIPOVISTA NOT IN "
                              "('CL', 'PR')")));
    // Index 0 is skipped because it is the root. For example, code 0101 must have key A0101 and
    // text starting "0101 - ", under a parent whose key, such as A01, is a shorter prefix.
    for (const CodeTree* tree : {&families, &accounts}) {
        for (size_t i = 1; i < tree->Nodes().size(); ++i) {
            QTreeWidgetItem* node = tree->Nodes()[i];
            const QString code = CodeTree::Code(node);
            EXPECT_EQ(CodeTree::Key(node), "A" + code);
            EXPECT_TRUE(node->text(0).startsWith(code + " - "));
            ASSERT_NE(node->parent(), nullptr);
            EXPECT_TRUE(CodeTree::Key(node).startsWith(CodeTree::Key(node->parent())));
            EXPECT_LT(CodeTree::Key(node->parent()).size(), CodeTree::Key(node).size());
            // Every node with children must be expanded; leaves may be either way.
            EXPECT_TRUE(node->isExpanded() || node->childCount() == 0);
        }
    }
    EXPECT_NE(families.Node("A0101"), nullptr);
    EXPECT_EQ(families.Node("A0101")->parent(), families.Node("A01"));
    // With clients and suppliers left out, this account is not in the tree, while the test using
    // Open(true) finds A1.1.03.00003 in the same branch.
    EXPECT_EQ(accounts.Node("A1.1.03.00001"), nullptr);
    EXPECT_TRUE(CheckedCodes(families).empty());
    EXPECT_EQ(accounts.CheckedCount(), 0);
}

// Loading puts the group's name in the label and moves the screen to the editing state.
TEST_F(GroupScreenTest, LoadingAGroupChecksItsMembersFamiliesAccountsAndOptions) {
    auto window = Open(false);
    LoadGroup(*window, "DEPOSITO");
    EXPECT_EQ(window->lblGrupoSel->text(), "DEPOSITO");
    EXPECT_TRUE(Editing(*window));
    // The list holds users without a group and the group's members, the members checked.
    EXPECT_EQ(Names(Items(*window->lstUsuariosSel)),
              Column("DEMO",
                     "SELECT NOMBRE FROM TA_USUARIOS WHERE COALESCE(ESGRUPO, 0) = 0 AND (GRUPO IS NULL OR "
                     "GRUPO = '' OR GRUPO = 'DEPOSITO')"));
    EXPECT_EQ(Names(CheckedUsers(*window)),
              Column("DEMO", "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = 'DEPOSITO'"));
    // After the load, the first row of the user list is current.
    EXPECT_EQ(window->lstUsuariosSel->currentRow(), 0);
    // Every family assigned: the root too.
    EXPECT_EQ(window->TvFlias->CheckedCount(), window->TvFlias->NodeCount());
    EXPECT_EQ(CheckedCodes(*window->Tv_Ctas),
              Column("DEMO", "SELECT CUENTA FROM MA_CUENTAS_USUARIOS WHERE GRUPOUSER = 'DEPOSITO'"));
    // The account root stays unchecked when the group holds only some of the accounts.
    EXPECT_FALSE(CodeTree::Checked(window->Tv_Ctas->Root()));
    // These expectations fix the three option values that the demo data holds for DEPOSITO.
    EXPECT_FALSE(window->chkCajasInd->isChecked());
    EXPECT_TRUE(window->chkUnegInd->isChecked());
    EXPECT_FALSE(window->chkMenuInd->isChecked());

    // Another group replaces the marks; client accounts of the group are not shown.
    LoadGroup(*window, "VENDEDORES");
    EXPECT_EQ(Names(CheckedUsers(*window)),
              Column("DEMO", "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = 'VENDEDORES'"));
    EXPECT_FALSE(CodeTree::Checked(window->TvFlias->Root()));
    EXPECT_EQ(CheckedCodes(*window->TvFlias),
              Column("DEMO", "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'VENDEDORES'"));
    // The join leaves out CL and PR accounts, because a tree opened without clients and suppliers
    // has no node to check for them.
    EXPECT_EQ(CheckedCodes(*window->Tv_Ctas),
              Column("DEMO",
                     "SELECT CUENTA FROM MA_CUENTAS_USUARIOS u JOIN MA_CUENTAS c ON c.CODIGO = u.CUENTA "
                     "WHERE GRUPOUSER = 'VENDEDORES' AND COALESCE(TIPOVISTA, '') NOT IN ('CL', 'PR')"));

    // A confirmed cancel goes back to no group; the list keeps the last group's subset.
    const QStringList subset = Items(*window->lstUsuariosSel);
    // The queued No declines the F1 confirmation, so the screen must stay in editing state.
    operator_.Answer(ui::vbNo);
    Press(window->lstUsuariosSel, Qt::Key_F1);
    EXPECT_EQ(operator_.Last().prompt, "¿Está seguro de cancelar la carga de datos?");
    EXPECT_TRUE(Editing(*window));
    // The queued Yes serves the quit button's click, which must clear every mark and return to
    // browsing.
    operator_.Answer(ui::vbYes);
    window->cmdQuitarGrupo->click();
    EXPECT_TRUE(Browsing(*window));
    EXPECT_TRUE(CheckedUsers(*window).isEmpty());
    EXPECT_EQ(window->Tv_Ctas->CheckedCount() + window->TvFlias->CheckedCount(), 0);
    // The user list is not rebuilt on cancel: it still holds the VENDEDORES subset rather than
    // every free user.
    EXPECT_EQ(Items(*window->lstUsuariosSel), subset);
    EXPECT_FALSE(window->chkUnegInd->isChecked());

    // F2 with no group does nothing; Esc closes.
    operator_.Clear();
    Press(window->lstGrupos, Qt::Key_F2);
    EXPECT_TRUE(operator_.Shown().empty());
    // The window is shown first, so that isVisible turning false proves Escape hid it.
    window->show();
    Press(window->lstGrupos, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Open(true) answers Yes, so the tree holds every MA_CUENTAS row. Loading VENDEDORES then checks
// all its accounts with no TIPOVISTA filter, a client account among them.
TEST_F(GroupScreenTest, WithClientsAndSuppliersTheAccountTreeAndTheLoadIncludeThem) {
    auto window = Open(true);
    EXPECT_TRUE(window->chkConClyPr->isChecked());
    EXPECT_EQ(window->Tv_Ctas->NodeCount() - 1, std::stoi(Value("DEMO", "SELECT COUNT(*) FROM MA_CUENTAS")));
    LoadGroup(*window, "VENDEDORES");
    EXPECT_EQ(CheckedCodes(*window->Tv_Ctas),
              Column("DEMO", "SELECT CUENTA FROM MA_CUENTAS_USUARIOS WHERE GRUPOUSER = 'VENDEDORES'"));
    EXPECT_NE(window->Tv_Ctas->Node("A1.1.03.00003"), nullptr);
    EXPECT_TRUE(CodeTree::Checked(window->Tv_Ctas->Node("A1.1.03.00003")));
}

// Each stored SQL literal is written to all three option columns of TECNICOS. NULL, empty, '0',
// 'NO' and 'falso' must read unchecked; '1', 'SI', 2 and -1 must read checked.
TEST_F(GroupScreenTest, GroupOptionsReadFalseOnlyWhenEmptyOrAFalseWord) {
    const struct {
        const char* stored;
        bool checked;
    } cases[] = {{"NULL", false}, {"''", false},  {"'0'", false}, {"'NO'", false}, {"'falso'", false},
                 {"'1'", true},   {"'SI'", true}, {"2", true},    {"-1", true}};
    auto window = Open(false);
    for (const auto& c : cases) {
        Demo(QString("UPDATE TA_USUARIOS SET CAJASIND = %1, UNEGOCIOIND = %1, MENUIND = %1 WHERE NOMBRE = "
                     "'TECNICOS'")
                 .arg(c.stored));
        // The group is reloaded on every case, so each load must reread the row and set all three
        // boxes, in both directions.
        LoadGroup(*window, "TECNICOS");
        for (const QCheckBox* box : {window->chkCajasInd, window->chkUnegInd, window->chkMenuInd})
            EXPECT_EQ(box->isChecked(), c.checked) << c.stored << " " << box->objectName().toStdString();
    }
}

// Click only sets a check state. Any change to other nodes seen here is made by the screen itself.
TEST_F(GroupScreenTest, CheckingANodeCarriesItsStateToEverythingUnderIt) {
    auto window = Open(false);
    LoadGroup(*window, "GERENCIA");
    CodeTree& accounts = *window->Tv_Ctas;
    // The root reaches every account.
    Click(accounts.Root(), true);
    EXPECT_EQ(accounts.CheckedCount(), accounts.NodeCount());
    // A middle node clears what is under it, and not its parent.
    QTreeWidgetItem* ledger = accounts.Node("A1.1.01");
    ASSERT_NE(ledger, nullptr);
    ASSERT_GT(ledger->childCount(), 0);
    Click(ledger, false);
    for (QTreeWidgetItem* node : accounts.Nodes()) {
        const bool under = CodeTree::Key(node).startsWith("A1.1.01");
        EXPECT_EQ(CodeTree::Checked(node), !under) << CodeTree::Key(node).toStdString();
    }
    EXPECT_TRUE(CodeTree::Checked(accounts.Node("A1.1")));
    Click(accounts.Root(), false);
    EXPECT_EQ(accounts.CheckedCount(), 0);

    // Families by key prefix.
    CodeTree& families = *window->TvFlias;
    // Families are cleared first, so that only the A02 subtree holds a mark after the click.
    window->cmdDesmarcarFlias->click();
    Click(families.Node("A02"), true);
    for (QTreeWidgetItem* node : families.Nodes())
        EXPECT_EQ(CodeTree::Checked(node), CodeTree::Key(node).startsWith("A02"))
            << CodeTree::Key(node).toStdString();

    // The select buttons.
    window->cmdMarcarFlias->click();
    EXPECT_EQ(families.CheckedCount(), families.NodeCount());
    window->cmdDesmarcarFlias->click();
    EXPECT_EQ(families.CheckedCount(), 0);
    window->cmdMarcarCtas->click();
    EXPECT_EQ(accounts.CheckedCount(), accounts.NodeCount());
    window->cmdDesmarcarCtas->click();
    EXPECT_EQ(accounts.CheckedCount(), 0);
    // Row 3 is made current before Mark All, to show that marking every user leaves the current
    // row in place.
    window->lstUsuariosSel->setCurrentRow(3);
    window->cmdMarcarUser->click();
    EXPECT_EQ(CheckedUsers(*window).size(), window->lstUsuariosSel->count());
    EXPECT_EQ(window->lstUsuariosSel->currentRow(), 3);
    window->cmdDesmarcarUser->click();
    EXPECT_TRUE(CheckedUsers(*window).isEmpty());
}

// The user case searches the first three letters of row 2 in lower case, so the search must ignore
// case. Only three letters are compared, since another user sharing them may come first. The
// account text 1.1.0 must land on A1.1.01, and an empty text on A1.
TEST_F(GroupScreenTest, SearchBoxesGoToTheFirstMatchAndEnterMovesTheFocus) {
    auto window = Open(false);
    LoadGroup(*window, "GERENCIA");
    window->show();
    const QListWidget& users = *window->lstUsuariosSel;
    const struct {
        QLineEdit* box;
        QString text;
        QString expected;  // user name, or node key
    } cases[] = {
        {window->txtBuscarUser, users.item(2)->text().left(3).toLower(), users.item(2)->text()},
        {window->txtBuscarFlia, "0102", "A0102"},
        {window->txtBuscarFlia, "herramientas el", "A0202"},
        {window->txtBuscarCta, "1.1.0", "A1.1.01"},
        {window->txtBuscarCta, "", "A1"},
    };
    for (const auto& c : cases) {
        c.box->setText(c.text);
        if (c.box == window->txtBuscarUser)
            EXPECT_EQ(users.currentItem()->text().left(3), c.expected.left(3)) << c.text.toStdString();
        else if (c.box == window->txtBuscarFlia)
            EXPECT_EQ(CodeTree::Key(window->TvFlias->currentItem()), c.expected) << c.text.toStdString();
        else
            EXPECT_EQ(CodeTree::Key(window->Tv_Ctas->currentItem()), c.expected) << c.text.toStdString();
    }
    // A text that matches nothing leaves the selection where it was.
    window->txtBuscarFlia->setText("0102");
    window->txtBuscarFlia->setText("zzz");
    EXPECT_EQ(CodeTree::Key(window->TvFlias->currentItem()), "A0102");
    const int row = users.currentRow();
    window->txtBuscarUser->setText("###");
    EXPECT_EQ(users.currentRow(), row);

    // Enter adds nothing to the box and moves the focus to what it searches.
    QApplication::setActiveWindow(window.get());
    const struct {
        QLineEdit* box;
        QWidget* target;
    } enters[] = {{window->txtBuscarUser, window->lstUsuariosSel},
                  {window->txtBuscarFlia, window->TvFlias},
                  {window->txtBuscarCta, window->Tv_Ctas}};
    for (const auto& e : enters) {
        const QString before = e.box->text();
        // The target's grandparent is passed as the tab page, so the searched widget is on the
        // current tab before its box gets the focus.
        window->SSTab1->setCurrentWidget(e.target->parentWidget()->parentWidget());
        e.box->setFocus();
        // Return must leave the box text unchanged and move the focus to the list or tree the box
        // searches.
        Press(e.box, Qt::Key_Return);
        EXPECT_EQ(e.box->text(), before);
        EXPECT_EQ(QApplication::focusWidget(), e.target) << e.box->objectName().toStdString();
    }
}

// Sizes are in the units FrmGrupos::Twips reports. A panel starts 240 high, opens at 2500 by 2070,
// and closes to closedWidth when its image is clicked, or to textClosedWidth when its text is
// clicked. For the user panel both are 2730.
TEST_F(GroupScreenTest, InfoPanelsOpenAndCloseWithTheirSizesAndTitles) {
    auto window = Open(false);
    LoadGroup(*window, "GERENCIA");
    const struct {
        QFrame* panel;
        QLabel* title;
        QWidget* image;
        QLabel* text;
        int closedWidth;
        int textClosedWidth;
        const char* closedTitle;
        const char* startsWith;
    } panels[] = {
        {window->FrmInfoUs, window->lblTituloUs, window->ImgInfoUs, window->lblInfoUs, 2730, 2730,
         " Usuarios Seleccionados", " Los Usuarios Seleccionados        formarán parte del grupo"},
        {window->FrmInfoFlia, window->lblTituloFlia, window->ImgInfoFlia, window->lblInfoFlia, 5585, 5550,
         " Familias Seleccionadas", " Las Familias de Artículos              Seleccionadas estarán"},
        {window->FrmInfoCta, window->lblTituloCta, window->ImgInfoCta, window->lblInfoCta, 5585, 5550,
         " Cuentas Seleccionadas", " Las Cuentas Contables                Seleccionadas quedarán"},
    };
    for (const auto& p : panels) {
        const std::string name = p.panel->objectName().toStdString();
        EXPECT_TRUE(p.text->text().startsWith(p.startsWith)) << name;
        EXPECT_EQ(p.image->toolTip(), "Info");
        EXPECT_EQ(FrmGrupos::Twips(p.panel).height(), 240) << name;
        // Sequence: the image opens the panel, the image closes it, the image opens it again, then
        // the text closes it.
        ClickLabel(p.image);
        EXPECT_EQ(FrmGrupos::Twips(p.panel).size(), QSize(2500, 2070)) << name;
        // Pixels(2070) matching the real height shows that the size is applied to the widget, not
        // only recorded.
        EXPECT_EQ(p.panel->height(), FrmGrupos::Pixels(2070));
        EXPECT_EQ(p.title->text(), "  Info");
        ClickLabel(p.image);
        EXPECT_EQ(FrmGrupos::Twips(p.panel).size(), QSize(p.closedWidth, 240)) << name;
        EXPECT_EQ(p.title->text(), p.closedTitle);
        ClickLabel(p.image);
        ClickLabel(p.text);
        EXPECT_EQ(FrmGrupos::Twips(p.panel).size(), QSize(p.textClosedWidth, 240)) << name;
        EXPECT_EQ(p.title->text(), p.closedTitle);
    }
    EXPECT_TRUE(window->lblInfoCta->text().endsWith("cuentas contables."));
}

TEST_F(GroupScreenTest, TheEnlargedLayoutWidensTheTabsAndGoesBack) {
    auto window = Open(false);
    // This is shorthand for reading a widget's geometry in FrmGrupos::Twips units.
    const auto twips = [](QWidget* w) { return FrmGrupos::Twips(w); };
    EXPECT_EQ(twips(window->SSTab1).left(), 6000);
    // Enlarging moves the tab from 6000 to 3090 and widens it to 8790. Each level inside it is 100
    // narrower: frames 8690, then trees, info panels and search boxes 8590.
    ClickLabel(window->ImgAmpliar1);
    EXPECT_EQ(twips(window->SSTab1).left(), 3090);
    EXPECT_EQ(window->SSTab1->x(), FrmGrupos::Pixels(3090));
    EXPECT_EQ(twips(window->SSTab1).width(), 8790);
    for (QWidget* w :
         {static_cast<QWidget*>(window->frmFamiliasSel), static_cast<QWidget*>(window->frmCuentasSel)})
        EXPECT_EQ(twips(w).width(), 8690);
    for (QWidget* w :
         {static_cast<QWidget*>(window->TvFlias), static_cast<QWidget*>(window->Tv_Ctas),
          static_cast<QWidget*>(window->FrmInfoFlia), static_cast<QWidget*>(window->FrmInfoCta),
          static_cast<QWidget*>(window->txtBuscarFlia), static_cast<QWidget*>(window->txtBuscarCta)})
        EXPECT_EQ(twips(w).width(), 8590) << w->objectName().toStdString();
    EXPECT_EQ(twips(window->ImgAmpliar2).left(), 4500);
    // The buttons sit against the frame's right edge: Unmark at 8690 - 1275 - 20 = 7395, and Mark
    // one width further left at 7395 - 1275 = 6120. The account buttons use the same offsets.
    EXPECT_EQ(twips(window->cmdDesmarcarFlias).left(), 8690 - 1275 - 20);
    EXPECT_EQ(twips(window->cmdMarcarFlias).left(), 8690 - 1275 - 20 - 1275);
    EXPECT_EQ(twips(window->cmdDesmarcarCtas).left(), twips(window->cmdDesmarcarFlias).left());
    EXPECT_EQ(twips(window->cmdMarcarCtas).left(), twips(window->cmdMarcarFlias).left());
    // An info panel closed now takes the wider frame's width.
    ClickLabel(window->ImgInfoFlia);
    ClickLabel(window->ImgInfoFlia);
    EXPECT_EQ(twips(window->FrmInfoFlia).width(), 8590);

    // The tab change shows the enlarge image of its tab.
    window->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(window->ImgAmpliar1->isHidden());
    EXPECT_FALSE(window->ImgAmpliar2->isHidden());
    // In the enlarged layout, the second image restores the normal one. The tab returns to
    // 6000,60,5880,7200, and the buttons move back to 3045 and 4320, one width of 1275 apart.
    ClickLabel(window->ImgAmpliar2);
    EXPECT_EQ(twips(window->SSTab1), QRect(6000, 60, 5880, 7200));
    EXPECT_EQ(twips(window->TvFlias).width(), 5565);
    EXPECT_EQ(twips(window->FrmInfoCta).width(), 5550);
    EXPECT_EQ(twips(window->ImgAmpliar2).left(), 3075);
    EXPECT_EQ(twips(window->cmdMarcarCtas).left(), 3045);
    EXPECT_EQ(twips(window->cmdDesmarcarFlias).left(), 4320);
    window->SSTab1->setCurrentIndex(0);
    EXPECT_FALSE(window->ImgAmpliar1->isHidden());
    EXPECT_TRUE(window->ImgAmpliar2->isHidden());
}

TEST_F(GroupScreenTest, WithoutGroupsTheWindowSaysSoAndCloses) {
    // Every group is turned into a plain user, and OK is queued for the notice the screen shows.
    Demo("UPDATE TA_USUARIOS SET ESGRUPO = 0 WHERE ESGRUPO = 1");
    operator_.Answer(ui::vbOK);
    auto window = Open(false);
    // There are two messages: the clients-and-suppliers question answered by Open, then the
    // notice. After the notice the window reports itself closed.
    ASSERT_EQ(operator_.Messages().size(), 2u);
    EXPECT_EQ(operator_.Last().prompt,
              "Esta opción no puede ser usada porque no tiene ningún grupo creado.\r\n"
              "Para crear un grupo debe darlo de alta desde alta de usuarios");
    EXPECT_EQ(operator_.Last().title, "Aviso al Usuario");
    EXPECT_EQ(operator_.Last().buttons, ui::vbInformation);
    EXPECT_TRUE(window->Cerrada());
}

TEST_F(GroupScreenTest, WithTheLockOffOnlyMembersAndOptionsAreShown) {
    // With the lock setting off, no question is asked, the tab control is disabled and both trees
    // stay empty.
    Demo("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'SS_BLOQUEOACTIVO'");
    auto window = Open(false);
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_FALSE(data::gBloqueoActivo);
    EXPECT_FALSE(window->SSTab1->isEnabled());
    EXPECT_EQ(window->TvFlias->NodeCount() + window->Tv_Ctas->NodeCount(), 0);
    LoadGroup(*window, "VENDEDORES");
    EXPECT_EQ(Names(CheckedUsers(*window)),
              Column("DEMO", "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = 'VENDEDORES'"));
    EXPECT_TRUE(window->chkCajasInd->isChecked());
    EXPECT_FALSE(window->chkMenuInd->isChecked());
    // The save stores members and options, never the families or accounts.
    const auto families =
        Column("DEMO", "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'VENDEDORES'");
    window->chkMenuInd->setChecked(true);
    window->cmdGuardar->click();
    EXPECT_EQ(Value("DEMO", "SELECT MENUIND FROM TA_USUARIOS WHERE NOMBRE = 'VENDEDORES'"), "1");
    EXPECT_EQ(Column("DEMO", "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'VENDEDORES'"),
              families);
}

}  // namespace
}  // namespace vandria::test
