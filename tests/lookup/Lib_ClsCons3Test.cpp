/*
 * Tests the lookup request by driving the modal dialog it opens. Each test first queues a handler
 * with the fixture's operator. The handler receives the dialog when it opens, acts on it like a
 * user (typing, F5, heading clicks, buttons) and answers with its result. Only then does the test
 * call ConsultaSearch and check what the request holds afterwards. The order matters:
 * ConsultaSearch opens the dialog and waits for the queued answer. The request comes from
 * SharedLookup, so fields set on it, such as CampoDevuelto and Checks, reach the dialog, and the
 * tests check that the lookup clears them again.
 */
#include "lookup/Lib_ClsCons3.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "lookup/LookupFixture.h"
#include "lookup/LookupListModel.h"
#include "startup/LookupSettings.h"
#include "startup/MascarasConsultas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace vandria::lookup {
namespace {

// With its own ORDER BY the dialog keeps the statement's order, so OrdenarPorLwv is false for this
// statement.
const QString kVendedores = QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE");
// Has no ORDER BY, so the dialog sorts the list itself (OrdenarPorLwv true); its conditions leave
// four users.
const QString kUsuarios = QStringLiteral(
    "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE <> 'ATOQJJWBTT QVEEZU RB' AND SISTEMA = 'XB714KD'");

// Shares LookupFixture's database, settings and operator with the dialog's own tests.
class ClsCons3 : public test::LookupFixture {
protected:
    // Shows the dialog offscreen, runs `drive` on it and answers with its result.
    template <typename Drive>
    void OnDialog(Drive drive) {
        // The cast checks that the modal window really is the lookup dialog; if it is not, the
        // handler answers 0 without driving anything.
        operator_.OnModal([drive](QObject& object) {
            auto* dialog = qobject_cast<Lib_FrmCons3*>(&object);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return 0;
            // Showing and activating the dialog and then processing events gives it the keyboard
            // focus as on screen, so the simulated keys reach its focused search box.
            dialog->show();
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QApplication::processEvents();
            drive(*dialog);
            // Accepted or rejected, depending on the button the drive pressed.
            return dialog->result();
        });
    }
};

TEST_F(ClsCons3, PickingASellerAfterTwoSearchesAndASort) {
    // CampoDevuelto must be set before each call, because the lookup clears it afterwards.
    Lib_ClsCons3& consulta = SharedLookup();
    consulta.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    OnDialog([this](Lib_FrmCons3& dialog) {
        EXPECT_FALSE(dialog.OrdenarPorLwv);
        EXPECT_EQ(dialog.gConnString, data::SharedDB().gConnString);
        // All eight sellers are shown before any search.
        EXPECT_EQ(dialog.Lista().rowCount(), 8);

        // F5 empties the box again, so "garc" is typed into an empty box and narrows the four "ga"
        // rows to two.
        QComboBox* nombre = dialog.CmbSearch(0);
        QTest::keyClicks(nombre, QStringLiteral("ga"));
        QTest::keyClick(nombre, Qt::Key_F5);
        EXPECT_EQ(Column(dialog, 0).join(','),
                  QStringLiteral("gallardo marta,GAMBOA ROSA,GARCIA ANA,GARCIA LUIS"));
        QTest::keyClicks(nombre, QStringLiteral("garc"));
        QTest::keyClick(nombre, Qt::Key_F5);
        EXPECT_EQ(Column(dialog, 0).join(','), QStringLiteral("GARCIA ANA,GARCIA LUIS"));

        // Clicking just inside the second heading sorts by IDVENDEDOR ascending, which puts GARCIA
        // LUIS (0003) before GARCIA ANA (0005).
        QHeaderView* header = dialog.ListView1()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 4, header->height() / 2));
        EXPECT_EQ(Column(dialog, 1).join(','), QStringLiteral("0003,0005"));

        // Typing 0005 in the second box selects GARCIA ANA's row before the accept.
        QTest::keyClicks(dialog.CmbSearch(1), QStringLiteral("0005"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    });
    consulta.ConsultaSearch(kVendedores);

    EXPECT_TRUE(operator_.AllAnswered());
    // Compared trimmed so that any padding the column carries does not matter.
    EXPECT_EQ(consulta.ValorDevuelto.toString().trimmed(), QStringLiteral("0005"));
    // Cleared by the lookup, which is why the next test section gets no value.
    EXPECT_EQ(consulta.CampoDevuelto, QString());
    // The connection text was taken from the data-access object and is kept in the start-up's settings.
    EXPECT_EQ(startup::SharedLookupSettings().gConnString, data::SharedDB().gConnString);
}

TEST_F(ClsCons3, CancelReturnsEmptyAndTheNextLookupStartsFromAFreshDialog) {
    Lib_ClsCons3& consulta = SharedLookup();
    consulta.CampoDevuelto = QStringLiteral("NOMBRE");
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_TRUE(dialog.OrdenarPorLwv);
        // The dialog sorted the list itself by name, so ADMIN comes first.
        EXPECT_EQ(Column(dialog, 0).join(','), QStringLiteral("ADMIN,ANA,ANDRES,BEATRIZ"));
        QTest::keyClicks(dialog.CmbSearch(0), QStringLiteral("B"));
        QTest::keyClick(dialog.CmbSearch(0), Qt::Key_F5);
        // A cancel leaves a String-kind empty value, not an empty variant.
        dialog.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
    });
    consulta.ConsultaSearch(kUsuarios);
    EXPECT_EQ(consulta.ValorDevuelto.kind(), adodb::Variant::Kind::String);
    EXPECT_EQ(consulta.ValorDevuelto.toString(), QString());

    // CampoDevuelto was not set again: the dialog returns nothing.
    OnDialog([&](Lib_FrmCons3& dialog) {
        // The second dialog starts again from the initial statement with four rows; the earlier
        // "B" search is not kept.
        EXPECT_EQ(dialog.CampoDevuelto, QString());
        EXPECT_EQ(dialog.SqlInicial(), kUsuarios + ' ');
        EXPECT_EQ(dialog.Lista().rowCount(), 4);
        // Accepting with no returned column leaves ValorDevuelto truly empty, unlike the cancel
        // above.
        dialog.CmdAceptar_Click();
    });
    consulta.ConsultaSearch(kUsuarios);
    EXPECT_TRUE(consulta.ValorDevuelto.IsEmpty());
}

// The caller's condition is put in parentheses after " WHERE " in the statement, and the caller's
// variable is rewritten to that same fragment.
TEST_F(ClsCons3, CallersConditionIsWrappedIntoTheStatementAndTheVariable) {
    QString where = QStringLiteral("BAJA = 0 AND IDVENDEDOR < '0003'");
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_EQ(dialog.Sql, QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES WHERE  "
                                             "(BAJA = 0 AND IDVENDEDOR < '0003')  "));
        // The list sorts itself by name, so GOMEZ ANA (0002) comes before PEREZ JUAN (0001).
        EXPECT_EQ(Column(dialog, 1).join(','), QStringLiteral("0002,0001"));
        dialog.cmdCancelar_Click();
    });
    // The condition pointer is the fifth argument; the list pointer and the key arguments stay
    // empty.
    SharedLookup().ConsultaSearch(QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES"), nullptr,
                                  {}, {}, &where);
    EXPECT_EQ(where, QStringLiteral(" WHERE  (BAJA = 0 AND IDVENDEDOR < '0003') "));
}

// The third argument becomes FiltroInicial, is typed into the first box and selects the first name
// starting with it; the fourth becomes CampoBusqueda.
TEST_F(ClsCons3, TheKeyIsTypedIntoTheFirstSearchBox) {
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_EQ(dialog.FiltroInicial, QStringLiteral("gom"));
        EXPECT_EQ(dialog.CampoBusqueda, QStringLiteral("IDVENDEDOR"));
        EXPECT_EQ(dialog.CmbSearch(0)->currentText(), QStringLiteral("gom"));
        EXPECT_EQ(dialog.Lista().Text(dialog.FilaSeleccionada(), 0), QStringLiteral("GOMEZ ANA"));
        dialog.cmdCancelar_Click();
    });
    SharedLookup().ConsultaSearch(kVendedores, nullptr, QStringLiteral("gom"), QStringLiteral("IDVENDEDOR"));
}

TEST_F(ClsCons3, SettingsAreReadWhenTheRequestIsCreatedAndHandedToTheDialog) {
    SetSetting(QStringLiteral("UsaConsultaLike"), QStringLiteral("si"));
    SetSetting(QStringLiteral("MostrarStockenConsultas"), QStringLiteral("SI"));
    SetSetting(QStringLiteral("Stk_Nivel1"), QStringLiteral("5"));
    SetSetting(QStringLiteral("Stk_Nivel2"), QStringLiteral(""));
    // Set before SharedLookup is called, because the request takes the connection text when it is
    // created.
    startup::SharedLookupSettings().gConnString = QStringLiteral("Provider=SQLOLEDB;Data Source=OTRO");

    Lib_ClsCons3& consulta = SharedLookup();
    // The lower-case "si" still turns the LIKE search on, so the value is compared ignoring case.
    EXPECT_TRUE(consulta.UsaConsultaLike());
    EXPECT_EQ(consulta.gConnString, QStringLiteral("Provider=SQLOLEDB;Data Source=OTRO"));
    consulta.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_TRUE(dialog.CfgUsaConsultaLIKE);
        EXPECT_EQ(dialog.MuestraStock, QStringLiteral("SI"));
        EXPECT_EQ(dialog.StkNivel1.toString(), QStringLiteral("5"));
        // An empty Stk_Nivel2 reads as 0.
        EXPECT_EQ(dialog.StkNivel2.toDouble(), 0);
        EXPECT_EQ(dialog.gConnString, QStringLiteral("Provider=SQLOLEDB;Data Source=OTRO"));
        // Anywhere in the column: "ana" finds both Anas.
        QTest::keyClicks(dialog.CmbSearch(0), QStringLiteral("ana"));
        QTest::keyClick(dialog.CmbSearch(0), Qt::Key_F5);
        // GARCIA ANA (0005) and GOMEZ ANA (0002), in the statement's NOMBRE order.
        EXPECT_EQ(Column(dialog, 1).join(','), QStringLiteral("0005,0002"));
        dialog.CmdAceptar_Click();
    });
    consulta.ConsultaSearch(kVendedores);
    EXPECT_EQ(consulta.ValorDevuelto.toString(), QStringLiteral("0005"));
}

TEST_F(ClsCons3, TableNameIsCompletedFromTheDefinitionsWithTheRowLimit) {
    auto& settings = startup::SharedLookupSettings();
    // The definitions file is created in the temporary folder before any bare table name is looked
    // up.
    settings.gRutaMascaraConsultas = folder_.File(QStringLiteral("consultas.kvx"));
    settings.gUsarMascarasConsultas = true;
    ASSERT_TRUE(startup::CreaMascarasConsultas());

    // TopConsArt unset or "0" gives TOP 1000, and "25" gives TOP 25; the setting persists from one
    // pass to the next.
    const std::pair<const char*, const char*> limits[] = {{nullptr, "1000"}, {"0", "1000"}, {"25", "25"}};
    for (const auto& [setting, top] : limits) {
        if (setting)
            SetSetting(QStringLiteral("TopConsArt"), QString::fromLatin1(setting));
        const QString expected =
            QStringLiteral("SELECT TOP %1 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ").arg(top);
        OnDialog([expected](Lib_FrmCons3& dialog) {
            EXPECT_EQ(dialog.Sql, expected);
            EXPECT_EQ(dialog.Lista().rowCount(), 8);
            dialog.cmdCancelar_Click();
        });
        // Only the table name is passed; the dialog's Sql shows the completed SELECT.
        SharedLookup().ConsultaSearch(QStringLiteral("V_TA_VENDEDORES"));
    }

    // Without a definition the table's own columns are shown; an unknown table cannot be shown.
    operator_.Answer(ui::vbOK);
    // No dialog handler is queued here: the only effect checked is the informational message
    // answered with vbOK.
    SharedLookup().ConsultaSearch(QStringLiteral("NO_EXISTE"));
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages().back().prompt,
              QStringLiteral("Debe configurar la consulta para esta tabla"));
    EXPECT_EQ(operator_.Messages().back().title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(operator_.Messages().back().icon(), ui::vbInformation);
    // LK_PRUEBA has no definition, so all five of its columns are listed.
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_EQ(dialog.Lista().columnCount(), 5);
        dialog.cmdCancelar_Click();
    });
    SharedLookup().ConsultaSearch(QStringLiteral("LK_PRUEBA"));
}

TEST_F(ClsCons3, ArticleStatementsReadTheStockView) {
    // Creates the stock view as a one-row table, so the redirected statement has something to
    // read.
    Exec(
        QStringLiteral("CREATE TABLE VT_MA_ARTICULOS (IDARTICULO varchar(20), DESCRIPCION varchar(60));"
                       "INSERT INTO VT_MA_ARTICULOS VALUES ('T1', 'TORNILLO');"));
    OnDialog([](Lib_FrmCons3& dialog) {
        // The article view named in the call has been replaced by VT_MA_ARTICULOS.
        EXPECT_EQ(dialog.Sql, QStringLiteral("SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS "));
        EXPECT_TRUE(dialog.EsArticulos());
        dialog.CmdAceptar_Click();
    });
    Lib_ClsCons3& consulta = SharedLookup();
    consulta.CampoDevuelto = QStringLiteral("IDARTICULO");
    consulta.ConsultaSearch(QStringLiteral("SELECT DESCRIPCION, IDARTICULO FROM v_ma_articulos"));
    EXPECT_EQ(consulta.ValorDevuelto.toString(), QStringLiteral("T1"));
}

// The campos list names the columns to return; the dialog receives it as CmpsDevueltos.
TEST_F(ClsCons3, MultiValueReturnsAndMultiPick) {
    Lib_ClsCons3& consulta = SharedLookup();
    QStringList campos = {QStringLiteral("NOMBRE"), QStringLiteral("IDVENDEDOR")};
    consulta.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_EQ(dialog.CmpsDevueltos, (QStringList{"NOMBRE", "IDVENDEDOR"}));
        dialog.Busqueda(0, QStringLiteral("zap"));
        dialog.CmdAceptar_Click();
    });
    consulta.ConsultaSearch(kVendedores, &campos);
    // One value per listed column, in the list's order, and the caller's list is emptied.
    EXPECT_EQ(consulta.Valores, (Coleccion{QStringLiteral("ZAPATA ELSA"), QStringLiteral("0008")}));
    EXPECT_TRUE(campos.isEmpty());

    consulta.Checks = true;
    consulta.CampoDevuelto = QStringLiteral("IDVENDEDOR");
    OnDialog([](Lib_FrmCons3& dialog) {
        EXPECT_TRUE(dialog.CheckBoxes);
        dialog.CmdAceptar_Click();
    });
    // The eighth argument, "0001 0004", pre-checks those sellers. Valores follows the list's name
    // order, so O'BRIEN (0004) comes before PEREZ (0001), and Checks is reset afterwards.
    consulta.ConsultaSearch(kVendedores, nullptr, {}, {}, nullptr, {}, false, QStringLiteral("0001 0004"));
    EXPECT_EQ(consulta.Valores, (Coleccion{QStringLiteral("0004"), QStringLiteral("0001")}));
    EXPECT_FALSE(consulta.Checks);
}

TEST_F(ClsCons3, FailingStatementShowsAnEmptyListAndReturnsNothing) {
    // The data layer's dialog for the statement, then the load's own.
    operator_.Answer(ui::vbIgnore).Answer(ui::vbIgnore);
    Lib_ClsCons3& consulta = SharedLookup();
    consulta.CampoDevuelto = QStringLiteral("NOMBRE");
    OnDialog([](Lib_FrmCons3& dialog) {
        // The failed load leaves no rows, so accepting returns nothing.
        EXPECT_EQ(dialog.Lista().rowCount(), 0);
        dialog.CmdAceptar_Click();
    });
    consulta.ConsultaSearch(QStringLiteral("SELECT NOMBRE FROM NO_EXISTE"));
    EXPECT_TRUE(consulta.ValorDevuelto.IsEmpty());
    EXPECT_TRUE(operator_.AllAnswered());
}

}  // namespace
}  // namespace vandria::lookup
