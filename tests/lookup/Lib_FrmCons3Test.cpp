/*
 * Tests the lookup dialog on its own, without the request object. Load builds a dialog through the
 * fixture's LoadedDialog and owns it. The tests then inspect the list model (Lista), the tree
 * view, the per-column search boxes and the statement fields (Sql, SqlBase, SqlInicial) after
 * typing, F5, heading clicks and button presses. Several tests build the dialog themselves: they
 * set fields such as CheckBoxes, ValoresDefault, CampoDevuelto and Sql first and call Form_Load
 * last, since the load runs the statement and builds the columns from those fields. Message boxes
 * and input prompts go through the fixture's operator, which records them and replies with queued
 * answers.
 */
#include "lookup/Lib_FrmCons3.h"

#include "lookup/ColumnWidthsFile.h"
#include "lookup/LookupFixture.h"
#include "lookup/LookupListModel.h"
#include "platform/shell/RecordingProcessStarter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace vandria::lookup {
namespace {

// The expected order puts "gallardo marta" among the upper-case G names, so the database orders
// these names ignoring case.
const QString kVendedores = QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE");
// The test comments give CODIGO's width as 4 letters, DESCRIPCION as varchar(100), IMPORTE as
// money and PRECIO as numeric; FECHA is the date column used for the database-side sort.
const QString kPrueba = QStringLiteral("SELECT CODIGO, DESCRIPCION, IMPORTE, PRECIO, FECHA FROM LK_PRUEBA");

class FrmCons3 : public test::LookupFixture {
protected:
    // Taking the raw dialog into a unique_ptr deletes it at the end of each test.
    std::unique_ptr<Lib_FrmCons3> Load(const QString& sql, const QString& campo = {}) {
        return std::unique_ptr<Lib_FrmCons3>(LoadedDialog(sql, campo));
    }
    static QString Selected(const Lib_FrmCons3& dialog, int column = 0) {
        return dialog.Lista().Text(dialog.FilaSeleccionada(), column);
    }
    // One letter of the list's font is the step AnchoColumna grows by: 12 letters minus 2 letters
    // gives 10 such widths.
    static int LetterWidth(const Lib_FrmCons3& dialog) {
        return QFontMetrics(dialog.ListView1()->font()).horizontalAdvance(QLatin1Char('X'));
    }
};

TEST_F(FrmCons3, LoadShowsOneColumnAndSearchBoxPerResultColumnInTheStatementsOrder) {
    auto dialog = Load(kVendedores, QStringLiteral("IDVENDEDOR"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Consulta..."));
    EXPECT_EQ(dialog->TablaConsulta(), QStringLiteral("V_TA_VENDEDORES"));
    EXPECT_EQ(dialog->SqlInicial(), kVendedores + ' ');
    EXPECT_EQ(dialog->Lista().Headings(), (QStringList{"NOMBRE", "IDVENDEDOR"}));
    EXPECT_EQ(Column(*dialog, 0).join('|'),
              QStringLiteral("gallardo marta|GAMBOA ROSA|GARCIA ANA|GARCIA LUIS|GOMEZ ANA|O'BRIEN PATRICK|"
                             "PEREZ JUAN|ZAPATA ELSA"));
    ASSERT_EQ(dialog->CmbSearchCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Boxes are found by the object name "CmbSearch(i)", and their Tag property holds the
        // heading of the column they search.
        QComboBox* box = dialog->findChild<QComboBox*>(QStringLiteral("CmbSearch(%1)").arg(i));
        ASSERT_EQ(box, dialog->CmbSearch(i));
        EXPECT_EQ(box->toolTip(), QStringLiteral("F5 realiza nueva busqueda"));
        EXPECT_EQ(box->property("Tag").toString(), dialog->Lista().Headings().at(i));
        // Over its column, 50 twips narrower.
        const QHeaderView* header = dialog->ListView1()->header();
        // At 15 twips to a pixel, 50 twips is about 3 pixels.
        EXPECT_EQ(box->width(), header->sectionSize(i) - 3);
        // The position is counted from the section's viewport position, so scrolling the header
        // moves the boxes with it.
        EXPECT_EQ(box->x(), dialog->ListView1()->x() + header->x() + header->sectionViewportPosition(i));
    }
    // The first row starts selected; the list is bold, size 10.
    EXPECT_EQ(dialog->FilaSeleccionada(), 0);
    EXPECT_TRUE(dialog->ListView1()->font().bold());
    EXPECT_EQ(dialog->ListView1()->font().pointSize(), 10);
    // Column widths in letters: the declared size (4 for IDVENDEDOR), the heading shown whole.
    EXPECT_EQ(dialog->ListView1()->header()->sectionSize(1),
              dialog->AnchoColumna(4, QStringLiteral("IDVENDEDOR")));
    // The 10-letter heading is wider than the declared size of 4, so the heading widens the
    // column.
    EXPECT_GT(dialog->AnchoColumna(4, QStringLiteral("IDVENDEDOR")), dialog->AnchoColumna(4, QString()));
    EXPECT_EQ(dialog->AnchoColumna(12, QString()) - dialog->AnchoColumna(2, QString()),
              10 * LetterWidth(*dialog));

    // Without ORDER BY the list sorts itself by its first column.
    auto sorted = Load(QStringLiteral("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES"));
    EXPECT_EQ(Column(*sorted, 0).first(), QStringLiteral("gallardo marta"));
    EXPECT_EQ(Column(*sorted, 0).last(), QStringLiteral("ZAPATA ELSA"));
    // With an ORDER BY, even a descending one, the database's order is kept and 0008 comes first.
    auto unsorted = Load(QStringLiteral("SELECT IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY IDVENDEDOR DESC"));
    EXPECT_EQ(Column(*unsorted, 0).first(), QStringLiteral("0008"));
}

TEST_F(FrmCons3, ColumnWidthsFollowTheTypeTheCapAndTheWidthFile) {
    auto dialog = Load(kPrueba);
    const QHeaderView* header = dialog->ListView1()->header();
    auto width = [&](int letters) { return dialog->AnchoColumna(letters, QString()); };
    EXPECT_EQ(header->sectionSize(0), dialog->AnchoColumna(4, QStringLiteral("CODIGO")));
    // The cap of 60 letters applies to the varchar(100) column.
    EXPECT_EQ(header->sectionSize(1), width(60));  // varchar(100), capped
    EXPECT_EQ(header->sectionSize(2), width(12));  // money
    EXPECT_EQ(header->sectionSize(3), width(12));  // numeric

    // ValoresDefault "@10" adds 10 letters after the cap: 4+10=14 and 60+10=70.
    Lib_FrmCons3 wide;
    wide.ValoresDefault = QStringLiteral("@10");
    wide.Sql = kPrueba;
    wide.Form_Load();
    EXPECT_EQ(wide.ListView1()->header()->sectionSize(0), width(14));
    EXPECT_EQ(wide.ListView1()->header()->sectionSize(1), width(70));

    // Saved widths (twips) win over the computed ones; a corrupt file changes nothing.
    QFile file(folder_.File(QLatin1String(kArchivoAnchos)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The lower-case record still matches LK_PRUEBA; the MA_CUENTAS record is there to check that
    // other tables' records are kept.
    file.write("\"MA_CUENTAS\",\"15|\"\r\n\"lk_prueba\",\"1500|3000|\"\r\n");
    file.close();
    auto saved = Load(kPrueba);
    // Twips to pixels at 15 a pixel: 1500 → 100 and 3000 → 200. The third column has no saved
    // width, so it falls back to the computed width.
    EXPECT_EQ(saved->ListView1()->header()->sectionSize(0), 100);
    EXPECT_EQ(saved->ListView1()->header()->sectionSize(1), 200);
    EXPECT_EQ(saved->ListView1()->header()->sectionSize(2), width(12));
    // 200 minus the 3-pixel margin.
    EXPECT_EQ(saved->CmbSearch(1)->width(), 197);

    // With GrabarCfg the widths are written back when the dialog closes.
    saved->GrabarCfg = true;
    // 120 pixels times 15 is written as 1800 twips.
    saved->ListView1()->header()->resizeSection(0, 120);
    saved->Form_Unload();
    const std::optional<QList<int>> written = AnchosGuardados(folder_.Path(), QStringLiteral("LK_PRUEBA"));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->mid(0, 2), (QList<int>{1800, 3000}));
    EXPECT_EQ(AnchosGuardados(folder_.Path(), QStringLiteral("MA_CUENTAS")), QList<int>{15});

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second field is never closed, so the whole file is ignored and computed widths are used.
    file.write("\"LK_PRUEBA\",\"15");
    file.close();
    auto corrupt = Load(kPrueba);
    EXPECT_EQ(corrupt->ListView1()->header()->sectionSize(0),
              dialog->AnchoColumna(4, QStringLiteral("CODIGO")));
}

TEST_F(FrmCons3, HScroll1MovesTheListAndItsSearchBoxesTogether) {
    auto dialog = Load(kPrueba);
    QScrollBar* scroll = dialog->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    ASSERT_NE(scroll, nullptr);
    // At 2000 pixels every column fits, so HScroll1 stays hidden.
    dialog->resize(2000, 400);
    EXPECT_TRUE(scroll->isHidden());

    dialog->resize(300, 400);
    ASSERT_FALSE(scroll->isHidden());
    EXPECT_GT(scroll->maximum(), 0);
    const int before = dialog->CmbSearch(2)->x();
    // The dialog's own scroll bar drives the list's scroll bar and moves each box left by the same
    // amount.
    scroll->setValue(120);
    EXPECT_EQ(dialog->ListView1()->horizontalScrollBar()->value(), 120);
    EXPECT_EQ(dialog->CmbSearch(2)->x(), before - 120);
}

TEST_F(FrmCons3, TypingInASearchBoxSelectsTheFirstRowStartingWithIt) {
    auto dialog = Load(kVendedores);
    QComboBox* nombre = dialog->CmbSearch(0);
    QTest::keyClicks(nombre, QStringLiteral("ga"));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("gallardo marta"));
    // The text is now "garcia ", matched ignoring case; GARCIA ANA is the first row starting with
    // it.
    QTest::keyClicks(nombre, QStringLiteral("rcia "));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("GARCIA ANA"));
    // No match: the selection stays.
    QTest::keyClicks(nombre, QStringLiteral("X"));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("GARCIA ANA"));

    // The second box searches the second column.
    QTest::keyClicks(dialog->CmbSearch(1), QStringLiteral("0004"));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("O'BRIEN PATRICK"));
    // The text is trimmed first, so " 0008 " finds row 7; -1 means no row starts with the text.
    EXPECT_EQ(dialog->Busqueda(1, QStringLiteral(" 0008 ")), 7);
    EXPECT_EQ(dialog->Busqueda(1, QStringLiteral("9")), -1);
}

TEST_F(FrmCons3, F5NarrowsTheStatementEachTimeAndNuevaBusquedaStartsOver) {
    auto dialog = Load(kVendedores, QStringLiteral("IDVENDEDOR"));
    QComboBox* nombre = dialog->CmbSearch(0);
    QTest::keyClicks(nombre, QStringLiteral("GA"));
    QTest::keyClick(nombre, Qt::Key_F5);
    // The condition goes before ORDER BY. SqlBase follows Sql, so the next F5 adds to it with
    // "and".
    EXPECT_EQ(
        dialog->Sql,
        QStringLiteral(
            "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  where NOMBRE like 'GA%' ORDER BY NOMBRE  "));
    EXPECT_EQ(dialog->SqlBase(), dialog->Sql);
    EXPECT_EQ(nombre->currentText(), QString());
    // The lower-case gallardo matched 'GA%', so LIKE ignores case here.
    EXPECT_EQ(Column(*dialog, 1).join(','), QStringLiteral("0007,0006,0005,0003"));

    QTest::keyClicks(nombre, QStringLiteral("GARCIA"));
    QTest::keyClick(nombre, Qt::Key_F5);
    EXPECT_EQ(dialog->Sql,
              QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  where NOMBRE like 'GA%'  "
                             "and NOMBRE like 'GARCIA%' ORDER BY NOMBRE   "));
    EXPECT_EQ(Column(*dialog, 1).join(','), QStringLiteral("0005,0003"));

    dialog->findChild<QPushButton*>(QStringLiteral("CmdNueva"))->click();
    EXPECT_EQ(dialog->Lista().rowCount(), 8);
    // CmdNueva restores the initial statement and all eight rows.
    EXPECT_EQ(dialog->Sql, dialog->SqlInicial() + ' ');
}

TEST_F(FrmCons3, F5AnywhereMatchAndAQuoteInTheText) {
    auto dialog = Load(QStringLiteral("SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES"));
    dialog->CfgUsaConsultaLIKE = true;
    QTest::keyClicks(dialog->CmbSearch(0), QStringLiteral("ar a"));
    QTest::keyClick(dialog->CmbSearch(0), Qt::Key_F5);
    // The spaces become % and the text gets % at both ends: "ar a" becomes '%ar%a%'.
    EXPECT_TRUE(dialog->Sql.contains(QStringLiteral(" where NOMBRE like '%ar%a%' ")));
    EXPECT_EQ(Column(*dialog, 0).join(','), QStringLiteral("gallardo marta,GARCIA ANA,GARCIA LUIS"));

    // A quote stays inside the literal: the statement runs (no error dialog) and finds the name.
    dialog->CfgUsaConsultaLIKE = false;
    dialog->findChild<QPushButton*>(QStringLiteral("CmdNueva"))->click();
    QTest::keyClicks(dialog->CmbSearch(0), QStringLiteral("O'B"));
    QTest::keyClick(dialog->CmbSearch(0), Qt::Key_F5);
    // The quote is doubled inside the literal.
    EXPECT_TRUE(dialog->Sql.contains(QStringLiteral("NOMBRE like 'O''B%'")));
    EXPECT_EQ(Column(*dialog, 0), QStringList{QStringLiteral("O'BRIEN PATRICK")});
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(FrmCons3, FailingStatementShowsAnEmptyListThroughTheLoadsOwnDialog) {
    // The data layer's dialog for the statement, then the load's for the columns.
    operator_.Answer(ui::vbIgnore).Answer(ui::vbIgnore);
    auto dialog = Load(QStringLiteral("SELECT NOMBRE FROM NO_EXISTE"), QStringLiteral("NOMBRE"));
    ASSERT_EQ(operator_.Messages().size(), 2u);
    // The second message is the load's own, and its title contains " - FORM_LOAD ".
    EXPECT_TRUE(operator_.Messages()[1].title.contains(" - FORM_LOAD "))
        << operator_.Messages()[1].title.toStdString();
    EXPECT_EQ(dialog->Lista().rowCount(), 0);
    dialog->CmdAceptar_Click();
    EXPECT_TRUE(dialog->ValorDevuelto.IsEmpty());

    // A narrowing that fails takes the old headings and search boxes away too.
    auto sellers = Load(kVendedores);
    operator_.Answer(ui::vbIgnore).Answer(ui::vbIgnore);
    sellers->Sql = QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES WHERE NOPE = 1");
    sellers->Form_Load();
    EXPECT_EQ(sellers->Lista().rowCount(), 0);
    EXPECT_EQ(sellers->Lista().columnCount(), 0);
    // Box 1 is no longer visible once the failed reload has removed the columns.
    EXPECT_FALSE(sellers->CmbSearch(1)->isVisibleTo(sellers.get()));
    EXPECT_TRUE(operator_.Last().title.contains(" - FORM_LOAD "));
}

TEST_F(FrmCons3, HeadingClickSortsAscendingThenTogglesAndDateHeadingsAskTheDatabase) {
    auto dialog = Load(kVendedores, QStringLiteral("IDVENDEDOR"));
    dialog->Busqueda(0, QStringLiteral("GOMEZ"));
    QHeaderView* header = dialog->ListView1()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // The first click on a heading sorts ascending.
    EXPECT_EQ(Column(*dialog, 1).first(), QStringLiteral("0001"));
    // Later clicks as the heading reports them (two quick mouse clicks would make a double click).
    emit header->sectionClicked(1);
    // A second click on the same heading reverses the order.
    EXPECT_EQ(Column(*dialog, 1).first(), QStringLiteral("0008"));
    emit header->sectionClicked(0);
    EXPECT_EQ(Column(*dialog, 0).first(), QStringLiteral("gallardo marta"));
    // The selected row follows the sort.
    EXPECT_EQ(Selected(*dialog), QStringLiteral("GOMEZ ANA"));

    auto fechas = Load(kPrueba);
    const QString before = fechas->Sql;
    // Sorting by the date column leaves Sql as it was and turns OrdenarPorLwv off; the rows come
    // back as A2, A3, A1.
    fechas->ListView1_ColumnClick(4);
    EXPECT_EQ(Column(*fechas, 0).join(','), QStringLiteral("A2,A3,A1"));
    EXPECT_FALSE(fechas->OrdenarPorLwv);
    EXPECT_EQ(fechas->Sql, before);
    // F5 afterwards narrows the statement as it was.
    QTest::keyClicks(fechas->CmbSearch(0), QStringLiteral("A"));
    QTest::keyClick(fechas->CmbSearch(0), Qt::Key_F5);
    EXPECT_EQ(fechas->Lista().rowCount(), 3);
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(FrmCons3, SearchBoxAndListKeysAndFocusColours) {
    auto dialog = Load(kVendedores, QStringLiteral("IDVENDEDOR"));
    QComboBox* id = dialog->CmbSearch(1);
    QTreeView* list = dialog->ListView1();
    const QColor cyan(0x00, 0xFF, 0xFF);
    const QColor white(0xFF, 0xFF, 0xFF);

    id->setFocus();
    QApplication::processEvents();
    // ColumnaBusqueda records the box that last had focus. The focused box's base colour turns
    // cyan while the others stay white.
    EXPECT_EQ(dialog->ColumnaBusqueda(), 1);
    EXPECT_EQ(id->palette().color(QPalette::Base), cyan);
    EXPECT_EQ(dialog->CmbSearch(0)->palette().color(QPalette::Base), white);

    // Arrow keys in a box move the list's selection and hand it the focus.
    QTest::keyClick(id, Qt::Key_Down);
    // Down moves the selection to row 1, gives the list the focus and turns the box white again.
    EXPECT_EQ(dialog->FilaSeleccionada(), 1);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(id->palette().color(QPalette::Base), white);

    // What is typed on the list goes to the box last used.
    QTest::keyClicks(list, QStringLiteral("0004"));
    EXPECT_EQ(id->currentText(), QStringLiteral("0004"));
    EXPECT_TRUE(id->hasFocus());
    EXPECT_EQ(Selected(*dialog), QStringLiteral("O'BRIEN PATRICK"));
    list->setFocus();
    // Keys typed on the list edit the text of the last box: Backspace turns "0004" into "000", and
    // the 6 makes "0006", which selects GAMBOA ROSA.
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_6);
    EXPECT_EQ(id->currentText(), QStringLiteral("0006"));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("GAMBOA ROSA"));

    // Enter on the list accepts the selected row.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->ValorDevuelto.toString(), QStringLiteral("0006"));
}

TEST_F(FrmCons3, AcceptReturnsTheNamedColumnAndCancelReturnsEmpty) {
    // The returned column's name is trimmed and compared ignoring case.
    auto dialog = Load(kVendedores, QStringLiteral(" idvendedor "));
    dialog->Busqueda(0, QStringLiteral("PEREZ"));
    dialog->CmpsDevueltos = {QStringLiteral("NOMBRE"), QStringLiteral("IDVENDEDOR"), QStringLiteral("NOPE")};
    dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
    EXPECT_EQ(dialog->ValorDevuelto.toString(), QStringLiteral("0001"));
    // An unknown column in CmpsDevueltos gives an empty string in its place.
    EXPECT_EQ(dialog->Valores, (Coleccion{QStringLiteral("PEREZ JUAN"), QStringLiteral("0001"), QString()}));

    // IndiceColumna counts from 1 and returns 0 for a name not in the list.
    EXPECT_EQ(dialog->IndiceColumna(QStringLiteral(" nombre")), 1);
    EXPECT_EQ(dialog->IndiceColumna(QStringLiteral("IDVENDEDOR")), 2);
    EXPECT_EQ(dialog->IndiceColumna(QStringLiteral("COMISION")), 0);

    auto missing = Load(kVendedores, QStringLiteral("COMISION"));
    missing->CmdAceptar_Click();
    EXPECT_EQ(missing->ValorDevuelto.kind(), adodb::Variant::Kind::String);
    EXPECT_EQ(missing->ValorDevuelto.toString(), QString());

    // No selected row: the value stays as it was.
    auto none = Load(kVendedores, QStringLiteral("IDVENDEDOR"));
    none->ListView1()->clearSelection();
    none->CmdAceptar_Click();
    EXPECT_TRUE(none->ValorDevuelto.IsEmpty());

    auto cancel = Load(kVendedores, QStringLiteral("IDVENDEDOR"));
    // Preloaded so the test can check that Escape clears Valores.
    cancel->Valores = {1};
    QTest::keyClick(cancel->CmbSearch(0), Qt::Key_Escape);
    EXPECT_EQ(cancel->result(), QDialog::Rejected);
    EXPECT_EQ(cancel->ValorDevuelto.kind(), adodb::Variant::Kind::String);
    EXPECT_TRUE(cancel->Valores.isEmpty());
}

TEST_F(FrmCons3, MultiPickChecksDefaultsTogglesAndReturnsEveryCheckedRow) {
    auto dialog = std::make_unique<Lib_FrmCons3>();
    dialog->CheckBoxes = true;
    // The ids are separated by semicolons here. The rows are checked in name order, so 0005
    // (GARCIA ANA) comes before 0002 (GOMEZ ANA).
    dialog->ValoresDefault = QStringLiteral("0002;0005");
    dialog->CampoDevuelto = QStringLiteral("IDVENDEDOR");
    dialog->Sql = kVendedores;
    dialog->Form_Load();
    dialog->show();
    auto checkedIds = [&] {
        QStringList ids;
        for (int row = 0; row < dialog->Lista().rowCount(); ++row) {
            if (dialog->Lista().Checked(row))
                ids.append(dialog->Lista().Text(row, 1));
        }
        return ids.join(',');
    };
    EXPECT_EQ(checkedIds(), QStringLiteral("0005,0002"));
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("CmdTodos"))->isHidden());

    // Space toggles the selected row (the first) instead of searching.
    dialog->ListView1()->setFocus();
    // Row 0 is gallardo (0007), which gets checked; the search box stays empty.
    QTest::keyClick(dialog->ListView1(), Qt::Key_Space);
    EXPECT_EQ(checkedIds(), QStringLiteral("0007,0005,0002"));
    EXPECT_EQ(dialog->CmbSearch(0)->currentText(), QString());

    // CmdTodos turns every row's check around: the three checked rows are cleared and the five
    // others are checked.
    dialog->CmdTodos_Click();
    EXPECT_EQ(checkedIds(), QStringLiteral("0006,0003,0004,0001,0008"));

    dialog->CmdAceptar_Click();
    EXPECT_EQ(dialog->Valores,
              (Coleccion{QStringLiteral("0006"), QStringLiteral("0003"), QStringLiteral("0004"),
                         QStringLiteral("0001"), QStringLiteral("0008")}));

    // Without a returned column, the first column's values.
    auto first = std::make_unique<Lib_FrmCons3>();
    first->CheckBoxes = true;
    first->Sql = kVendedores;
    first->Form_Load();
    first->Lista().SetChecked(1, true);
    first->CmdAceptar_Click();
    EXPECT_EQ(first->CampoDevuelto, QStringLiteral("NOMBRE"));
    EXPECT_EQ(first->Valores, Coleccion{QStringLiteral("GAMBOA ROSA")});
}

TEST_F(FrmCons3, QuantitiesAreAskedPerRowWhenAsked) {
    auto dialog = std::make_unique<Lib_FrmCons3>();
    dialog->CheckBoxes = true;
    dialog->UsaCantidades = true;
    dialog->CampoDevuelto = QStringLiteral("IDVENDEDOR");
    dialog->Sql = kVendedores;
    dialog->Form_Load();
    dialog->Lista().SetChecked(0, true);
    operator_.AnswerInput(QStringLiteral("3.5"));
    // Insert on the list asks for the quantity of the checked, selected row 0; the reply "3.5"
    // becomes 3.5 in Cantidades.
    QTest::keyClick(dialog->ListView1(), Qt::Key_Insert);
    EXPECT_EQ(operator_.Last().prompt, QStringLiteral("Ingrese la Cantidad del Articulo..."));
    EXPECT_EQ(operator_.Last().title, QStringLiteral("Carga de Datos"));
    dialog->CmdAceptar_Click();
    EXPECT_EQ(dialog->Cantidades, Coleccion{3.5});
}

TEST_F(FrmCons3, NuevoStartsTheProgramThatMaintainsTheTable) {
    // The tests read the requested programs back from this starter.
    shell::RecordingProcessStarter starter;
    auto sellers = Load(kVendedores);
    QPushButton* nuevo = sellers->findChild<QPushButton*>(QStringLiteral("CmdNuevo"));
    ASSERT_FALSE(nuevo->isHidden());
    nuevo->click();
    ASSERT_EQ(starter.Requests().size(), 1u);
    // Without a mapping, the program is the table name inside the program folder.
    EXPECT_EQ(starter.Requests().front().program, folder_.Path() + QStringLiteral("/V_TA_VENDEDORES"));

    // Each table maps to a program and an extra argument; an empty program means the table has
    // none.
    const std::pair<const char*, std::pair<const char*, const char*>> programs[] = {
        {"v_ta_rubros", {"SHELL:V_TA_TABLAS", "v_ta_rubros"}}, {"VT_CLIENTES", {"SHELL:V_MA_CLIENTES", "1"}},
        {"VT_PROVEEDORES", {"SHELL:V_MA_CLIENTES", "0"}},      {"V_TA_TECNICOS", {"SHELL:V_TA_Tecnicos", ""}},
        {"VT_MA_ARTICULOS", {"SHELL:V_MA_ARTICULOS", ""}},     {"TA_USUARIOS", {"", ""}},
    };
    for (const auto& [table, expected] : programs) {
        const auto [program, extra] = Lib_FrmCons3::ProgramaDeTabla(QString::fromLatin1(table));
        EXPECT_EQ(program, QString::fromLatin1(expected.first)) << table;
        EXPECT_EQ(extra, QString::fromLatin1(expected.second)) << table;
    }

    auto users = Load(QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS"));
    // With no program, the button is hidden, and a direct click starts nothing new.
    EXPECT_TRUE(users->findChild<QPushButton*>(QStringLiteral("CmdNuevo"))->isHidden());
    users->CmdNuevo_Click();
    EXPECT_EQ(starter.Requests().size(), 1u);
}

TEST_F(FrmCons3, OwnConnectionIsUsedWhenAskedAndDroppedAtClose) {
    auto dialog = std::make_unique<Lib_FrmCons3>();
    dialog->UsarUDBC = true;
    dialog->Sql = kVendedores;
    dialog->Form_Load();
    EXPECT_EQ(dialog->Lista().rowCount(), 8);
    // Closing drops the dialog's own connection: the UsarUDBC flag is reset and the list is
    // emptied.
    dialog->Form_Unload();
    EXPECT_FALSE(dialog->UsarUDBC);
    EXPECT_EQ(dialog->Lista().rowCount(), 0);
}

}  // namespace
}  // namespace vandria::lookup
