/*
 * Tests the SQL-building helpers and the script runner. AgregaCampo renders a column and its value
 * into the shared list gCampos, and ArmaSentencia and ArmaInsert turn that list into INSERT or
 * UPDATE text. AdaptaConsulta rewrites a query when the connection string names an Oracle
 * provider, and ValorLogico reads yes/no words. GActualizarDatoScript runs a list of statements in
 * one transaction, rolls back on error, records the failure in AUX_ERR and may show it to the
 * operator. Because gCampos and the session are globals, SentenciasTest clears the list before and
 * after each test and resets the session afterwards.
 */
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "startup/CompanyFixture.h"
#include "startup/Sentencias.h"

#include <gtest/gtest.h>

namespace vandria::startup {
namespace {

class SentenciasTest : public ::testing::Test {
protected:
    void SetUp() override { gCampos.clear(); }
    void TearDown() override {
        gCampos.clear();
        data::ResetSession();
    }
};

TEST_F(SentenciasTest, AgregaCampoRendersValuesAndTakesOutQuotes) {
    QString nombre = QStringLiteral("O'Brien");
    // The value is taken by reference, so quotes are stripped from the caller's string as well as
    // from the stored value. A last argument of true starts a new list.
    AgregaCampo("Nombre", nombre, "'", true);
    EXPECT_EQ(nombre, "OBrien");  // the caller's variable too
    // "null" becomes the SQL keyword Null without delimiters. The "@" delimiter hands formatting
    // to DB_Dll::SQLValue, and an empty delimiter leaves the value bare.
    AgregaCampo("Baja", QStringLiteral("null"), "'", false);
    AgregaCampo("Importe", QStringLiteral("12,5"), "@", false);
    AgregaCampo("Codigo", QStringLiteral("7"), "", false);
    ASSERT_EQ(gCampos.size(), 4u);
    EXPECT_EQ(gCampos[0].Valor, "'OBrien'");
    EXPECT_EQ(gCampos[1].Valor, "Null");
    EXPECT_EQ(gCampos[2].Valor, data::DB_Dll::SQLValue(adodb::Variant(QStringLiteral("12,5")), "@"));
    EXPECT_EQ(gCampos[3].Valor, "7");

    AgregaCampo("Otro", QStringLiteral("x"), "'", true);  // Primero empties the list
    ASSERT_EQ(gCampos.size(), 1u);
    EXPECT_EQ(gCampos[0].Columna, "Otro");
}

TEST_F(SentenciasTest, ArmaSentenciaBuildsInsertAndUpdateAndEndsTheScriptWithAnEmptyEntry) {
    QStringList script;
    AgregaCampo("A", QStringLiteral("x"), "'", true);
    AgregaCampo("B", QStringLiteral("y"), "'", false);
    // ArmaSentencia adds each statement followed by an empty entry. Without the trailing keep
    // argument, it empties gCampos after building.
    ArmaSentencia(gCampos, script, "T", false);
    EXPECT_EQ(script, QStringList({"INSERT INTO T (A,B) VALUES ('x','y')", ""}));
    EXPECT_TRUE(gCampos.empty());

    AgregaCampo("A", QStringLiteral("x"), "'", true);
    AgregaCampo("B", QStringLiteral("y"), "'", false);
    QString condicion = QStringLiteral("ID = 5");
    // For an UPDATE, a condition without WHERE gets " WHERE " put in front, and the caller's
    // string is changed to match. A final true keeps gCampos so it can be reused for the next
    // statement.
    ArmaSentencia(gCampos, script, "T", true, condicion, true);
    EXPECT_EQ(script.at(2), "UPDATE T SET A = 'x',B = 'y'  WHERE ID = 5");
    EXPECT_EQ(script.at(3), "");
    EXPECT_EQ(condicion, " WHERE ID = 5");
    EXPECT_EQ(gCampos.size(), 2u);  // kept

    // A condition that already starts with "where", here in lower case, is used unchanged, so no
    // second WHERE is added.
    QString yaTiene = QStringLiteral(" where ID = 6");
    ArmaSentencia(gCampos, script, "T", true, yaTiene, false);
    EXPECT_EQ(script.at(4), "UPDATE T SET A = 'x',B = 'y'  where ID = 6");
    EXPECT_TRUE(gCampos.empty());
}

TEST_F(SentenciasTest, ArmaInsertAppendsColumnsAndValues) {
    AgregaCampo("A", QStringLiteral("1"), "", true);
    QString sentencia = QStringLiteral(" INSERT INTO T ");
    // ArmaInsert appends "(columns) VALUES (values)" to the text passed in; its last flag decides
    // whether gCampos is emptied.
    ArmaInsert(sentencia, gCampos, false);
    EXPECT_EQ(sentencia, " INSERT INTO T (A) VALUES (1)");
    EXPECT_EQ(gCampos.size(), 1u);
    ArmaInsert(sentencia, gCampos, true);
    EXPECT_TRUE(gCampos.empty());
}

TEST_F(SentenciasTest, AdaptaConsultaRewritesTopOnlyForOracle) {
    const QString query = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    EXPECT_EQ(AdaptaConsulta(query), query);  // not an Oracle connection

    // Naming an OraOLEDB provider in the connection string is what makes AdaptaConsulta treat the
    // connection as Oracle.
    data::SharedDB().gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;");
    // Under Oracle, "TOP n" before "*" is removed and " WHERE ROWNUM <=  n " is appended. The word
    // "len" on its own becomes LENGTH, but a word that merely contains it stays. A TOP with no "*"
    // after it is left as it is.
    EXPECT_EQ(AdaptaConsulta(query), "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(AdaptaConsulta("len"), "LENGTH");
    EXPECT_EQ(AdaptaConsulta("LONGWORD"), "LONGWORD");
    EXPECT_EQ(AdaptaConsulta("SELECT A FROM T"), "SELECT A FROM T");
    EXPECT_EQ(AdaptaConsulta("SELECT TOP 5 A FROM T"), "SELECT TOP 5 A FROM T");  // no "*" to split at
}

TEST_F(SentenciasTest, ValorLogicoReadsTheSuitesYesNoWords) {
    struct Case {
        const char* text;
        bool porDefectoVerdadero;
        bool expected;
    };
    // Yes words (s, si, verdadero, -1, 1, true) give true in either letter case. No words (n, no,
    // falso, 0) and the empty string give false. Any other text gives the default flag.
    const Case cases[] = {
        {"s", false, true},  {"SI", false, true},   {"Verdadero", false, true}, {"-1", false, true},
        {"1", false, true},  {"true", false, true}, {"x", false, false},        {"NO", false, false},
        {"2", false, false}, {"x", true, true},     {"n", true, false},         {"Falso", true, false},
        {"0", true, false},  {"", true, false},     {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValorLogico(QString::fromUtf8(c.text), c.porDefectoVerdadero), c.expected);
    }
    QString vacio;
    // An empty argument passed by reference is rewritten to "0".
    ValorLogico(vacio);
    EXPECT_EQ(vacio, "0");
}

// Opens the company database and adds PADRE and HIJO tables linked by a foreign key, with PADRE 1
// already present. It also sets the logged-in user that AUX_ERR rows record. Outputs start at
// error-like values, so each test shows the runner overwriting them.
class ScriptRunnerTest : public test::CompanyFixture {
protected:
    void SetUp() override {
        OpenCompany();
        Exec("EMPRESA",
             "CREATE TABLE PADRE (ID int PRIMARY KEY);"
             "CREATE TABLE HIJO (ID int PRIMARY KEY, PADRE int REFERENCES PADRE(ID));"
             "INSERT INTO PADRE VALUES (1);");
        data::gUsuarioLogeado = QStringLiteral("ANA");
    }
    void Run(const QStringList& script, bool ignoraDuplicado, bool ignoraRestriccion, bool muestraMensaje) {
        GActualizarDatoScript(script, huboError_, codigo_, ignoraDuplicado, ignoraRestriccion, texto_,
                              mensaje_, muestraMensaje);
    }

    bool huboError_ = true;
    int32_t codigo_ = -1;
    QString texto_;
    QString mensaje_;
};

TEST_F(ScriptRunnerTest, ScriptOfBlankEntriesRunsNothing) {
    // Blank and space-only entries are skipped; with nothing to run, the runner clears the error
    // flag, code and text and shows nothing.
    Run({"", "   ", ""}, false, false, true);
    EXPECT_FALSE(huboError_);
    EXPECT_EQ(codigo_, 0);
    EXPECT_TRUE(texto_.isEmpty());
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(ScriptRunnerTest, CommitsEveryStatementOfASoundScript) {
    Run({"INSERT INTO PADRE (ID) VALUES (2)", "", "INSERT INTO HIJO (ID, PADRE) VALUES (1, 2)", ""}, false,
        false, true);
    EXPECT_FALSE(huboError_);
    EXPECT_EQ(codigo_, 0);
    // The text handed back holds "BEGIN TRANSACTION " and the statements, separated by lone CR
    // characters.
    EXPECT_EQ(texto_,
              "BEGIN TRANSACTION \r\r\rINSERT INTO PADRE (ID) VALUES (2)\rINSERT INTO HIJO (ID, PADRE) "
              "VALUES (1, 2)\r");
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM HIJO"), 1);
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM AUX_ERR"), 0);
}

TEST_F(ScriptRunnerTest, IgnoredDuplicateRollsBackQuietlyAndRecordsAnEmptyDescription) {
    // Inserting PADRE 1 again fails as a duplicate with code 2627. With duplicates ignored, the
    // transaction rolls back without a dialog and mensaje_ gets the plain description. The AUX_ERR
    // row has an empty description and the full script text.
    Run({"INSERT INTO PADRE (ID) VALUES (3)", "INSERT INTO PADRE (ID) VALUES (1)"}, true, false, true);
    EXPECT_TRUE(huboError_);
    EXPECT_EQ(codigo_, 2627);
    EXPECT_FALSE(mensaje_.isEmpty());
    EXPECT_FALSE(mensaje_.startsWith("2627 : "));  // the description alone
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM PADRE WHERE ID = 3"), 0);  // rolled back
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM AUX_ERR"), 1);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Descripcion FROM AUX_ERR"), "");
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT Error FROM AUX_ERR"), 2627);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Sql FROM AUX_ERR"), texto_);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Usuario FROM AUX_ERR"), "ANA");
}

TEST_F(ScriptRunnerTest, DuplicateIsShownAndRecordedWhenNotIgnored) {
    operator_.Answer(ui::vbOK);
    // When duplicates are not ignored, the error is shown once with the critical icon. The prompt
    // is the code, " : ", the description and a closing CR LF, and it is also returned in mensaje_
    // and stored as the AUX_ERR description.
    Run({"INSERT INTO PADRE (ID) VALUES (3)", "INSERT INTO PADRE (ID) VALUES (1)"}, false, false, true);
    EXPECT_EQ(codigo_, 2627);
    const auto messages = operator_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& shown = messages.front();
    EXPECT_EQ(shown.title, "Aviso al Operador!");
    EXPECT_EQ(shown.icon(), ui::vbCritical);
    EXPECT_TRUE(shown.prompt.startsWith("2627 : ")) << shown.prompt.toStdString();
    EXPECT_TRUE(shown.prompt.endsWith("\r\n"));
    EXPECT_EQ(mensaje_, shown.prompt);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Descripcion FROM AUX_ERR"), shown.prompt);
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM PADRE WHERE ID = 3"), 0);
}

TEST_F(ScriptRunnerTest, ConstraintConflictIgnoredOnlyWhenAsked) {
    // A foreign key failure (code 547) passes quietly when constraint conflicts are ignored. With
    // that flag off but MuestraMensaje false, nothing is shown, yet the AUX_ERR row gets a
    // non-empty description.
    Run({"INSERT INTO HIJO (ID, PADRE) VALUES (1, 99)"}, false, true, true);
    EXPECT_TRUE(huboError_);
    EXPECT_EQ(codigo_, 547);
    EXPECT_TRUE(operator_.Shown().empty());

    Run({"INSERT INTO HIJO (ID, PADRE) VALUES (1, 99)"}, true, false, false);  // MuestraMensaje off
    EXPECT_EQ(codigo_, 547);
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM HIJO"), 0);
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM AUX_ERR WHERE Descripcion <> ''"), 1);
}

TEST_F(ScriptRunnerTest, ErrorLeftByAnEarlierStatementDoesNotRollBackASoundScript) {
    // EjecutaConsultaSQL leaves its failure in the connection's error collection. The runner must
    // not take that leftover error as a failure of the new script.
    data::SharedDB().EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO PADRE (ID) VALUES (1)"));  // duplicate, silent
    ASSERT_GT(data::SharedDB().gCnn.GetErrors().Count(), 0);
    Run({"INSERT INTO PADRE (ID) VALUES (4)"}, false, false, true);
    EXPECT_FALSE(huboError_);
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM PADRE WHERE ID = 4"), 1);
}

}  // namespace
}  // namespace vandria::startup
