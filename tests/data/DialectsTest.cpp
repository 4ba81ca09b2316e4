/*
 * Table-driven checks of the SQL rewriting helpers. RewriteForSynonyms redirects table names to
 * SS_ synonyms. TranslateForOracle converts SQL Server syntax when the connection text names the
 * Oracle provider. WorkstationDate reads dates in the default locale's order, and the script
 * helpers split and filter Oracle scripts. The locale fixture sets a Spanish default and restores
 * the previous one, because both the date reading and the TO_DATE conversion depend on QLocale's
 * default. Every failing case prints its input so the broken row is named.
 */
#include "QtPrinters.h"
#include "data/Dialects.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace vandria::data;

namespace {

// One rewriting case: input SQL, whether the user is administrator, whether confidentiality is on,
// the running executable's name, and the expected output.
struct SynonymCase {
    const char* sql;
    bool administrator;
    bool confidentiality;
    const char* executable;
    const char* expected;
};

// Only the provider name in this text should matter to the translation; the other-connections test
// uses a SQL Server text instead.
const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U;Password=P;");

// Day-first dates with "/" as on the suite's workstations.
class SpanishLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    // Default-constructed before SetUp runs, so it captures whatever default locale was in force
    // and TearDown can put it back.
    const QLocale previous_;
};

using OracleTranslation = SpanishLocale;

}  // namespace

// Summary of the rules shown below: non-administrators have listed tables redirected to SS_ names,
// while administrators only lose "@Admin_" markers. A name is redirected only when followed by a
// space, comma or '.'. Any marker stops MA_CUENTAS from being redirected anywhere in the
// statement. Journal tables are redirected only with confidentiality on. Some executables keep
// V_TA_DEPOSITO or V_TA_FAMILIAS unredirected.
TEST(SynonymRewriting, RedirectsNonAdministratorsAndHonoursMarkersAndExceptions) {
    const SynonymCase cases[] = {
        // Administrators only lose the markers.
        {"SELECT * FROM MA_CUENTAS WHERE A IN (SELECT X FROM @Admin_V_TA_CAJAS )", true, false, "vandria",
         "SELECT * FROM MA_CUENTAS WHERE A IN (SELECT X FROM V_TA_CAJAS )"},
        // The five shapes of a name, and the ODBC escape "{".
        {"SELECT MA_CUENTAS.CODIGO FROM MA_CUENTAS WHERE X IN (MA_CUENTAS ,(MA_CUENTAS.A,MA_CUENTAS.B) "
         "{MA_CUENTAS.C",
         false, false, "vandria",
         "SELECT SS_MA_CUENTAS.CODIGO FROM SS_MA_CUENTAS WHERE X IN (SS_MA_CUENTAS "
         ",(SS_MA_CUENTAS.A,SS_MA_CUENTAS.B) "
         "{SS_MA_CUENTAS.C"},
        // A name that ends the statement, or is part of a longer name, is left alone.
        {"SELECT * FROM MA_CUENTAS", false, false, "vandria", "SELECT * FROM MA_CUENTAS"},
        {"SELECT * FROM MA_CUENTAS_USUARIOS INNER JOIN MA_CUENTAS ON CODIGO = CUENTA WHERE GRUPOUSER = 'G'",
         false, false, "vandria",
         "SELECT * FROM MA_CUENTAS_USUARIOS INNER JOIN SS_MA_CUENTAS ON CODIGO = CUENTA WHERE GRUPOUSER = "
         "'G'"},
        // Any letter case matches; the synonym is written as the table lists it.
        {"select * from ma_cuentas where mediodepago <>'' and not mediodepago is null and bloqueo=0 order by "
         "codigo",
         false, false, "vandria",
         "select * from SS_MA_CUENTAS where mediodepago <>'' and not mediodepago is null and bloqueo=0 order "
         "by "
         "codigo"},
        // A marker reaches the real table.
        {"SELECT * FROM @Admin_V_TA_CAJAS WHERE IDCAJAS = '1'", false, false, "vandria",
         "SELECT * FROM V_TA_CAJAS WHERE IDCAJAS = '1'"},
        {"Select * from @ADMIN_v_ta_cajas WHERE ((LTRIM(UNIDADNEGOCIO) = 'U1') or UNIDADNEGOCIO IS NULL) "
         "order by "
         "idcajas",
         false, false, "vandria",
         "Select * from v_ta_cajas WHERE ((LTRIM(UNIDADNEGOCIO) = 'U1') or UNIDADNEGOCIO IS NULL) order by "
         "idcajas"},
        // Any marker keeps the accounts master unredirected everywhere.
        {"SELECT * FROM MA_CUENTAS  INNER JOIN @Admin_V_TA_CAJAS ON A = B", false, false, "vandria",
         "SELECT * FROM MA_CUENTAS  INNER JOIN V_TA_CAJAS ON A = B"},
        {"SELECT * FROM @ADMIN_MA_CUENTAS_USUARIOS INNER JOIN @ADMIN_MA_CUENTAS ON CUENTA = CODIGO WHERE X = "
         "1",
         false, false, "vandria",
         "SELECT * FROM MA_CUENTAS_USUARIOS INNER JOIN MA_CUENTAS ON CUENTA = CODIGO WHERE X = 1"},
        // Journal entries: nothing is redirected unless confidentiality is on.
        {"SELECT * FROM MV_ASIENTOS  INNER JOIN MA_CUENTAS ON A = B", false, false, "vandria",
         "SELECT * FROM MV_ASIENTOS  INNER JOIN MA_CUENTAS ON A = B"},
        {"SELECT * FROM MV_ASIENTOS  INNER JOIN MA_CUENTAS ON A = B", false, true, "vandria",
         "SELECT * FROM SS_MV_ASIENTOS  INNER JOIN SS_MA_CUENTAS ON A = B"},
        // Warehouses and families keep their names for the programs that need every row.
        {"Select * from V_TA_DEPOSITO WHERE LTRIM(UNIDADNEGOCIO) = 'U1' OR COMPARTIDO=1 order by iddeposito",
         false, false, "vandria",
         "Select * from SS_V_TA_DEPOSITO WHERE LTRIM(UNIDADNEGOCIO) = 'U1' OR COMPARTIDO=1 order by "
         "iddeposito"},
        {"SELECT * FROM V_TA_DEPOSITO WHERE X = 1", false, false, "v_cons_ficha_stock",
         "SELECT * FROM V_TA_DEPOSITO WHERE X = 1"},
        {"SELECT * FROM V_TA_DEPOSITO WHERE X = 1", false, false, "RP_STOCK",
         "SELECT * FROM V_TA_DEPOSITO WHERE X = 1"},
        {"SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS  ORDER BY IDFAMILIA", false, false, "vandria",
         "SELECT IDFAMILIA,DESCRIPCION FROM SS_V_TA_FAMILIAS  ORDER BY IDFAMILIA"},
        {"SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS  ORDER BY IDFAMILIA", false, false, "kxtrans",
         "SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS  ORDER BY IDFAMILIA"},
        {"SELECT * FROM V_TA_FAMILIAS WHERE X = 1", false, false, "SSL",
         "SELECT * FROM V_TA_FAMILIAS WHERE X = 1"},
        {"SELECT * FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'G' ORDER BY IDFAMILIA", false, false,
         "vandria", "SELECT * FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'G' ORDER BY IDFAMILIA"},
        // The two journal account lists; the cost-centre synonym is spelled differently.
        {"SELECT * FROM AC_CUENTASDIARIO WHERE A IN (SELECT B FROM AC_CUENTASDIARIO_CCOSTO )", false, false,
         "vandria",
         "SELECT * FROM SS_AC_CUENTASDIARIO WHERE A IN (SELECT B FROM SS_AC_CUENTAS_DIARIO_CCOSTO )"},
        // Statements on other tables pass unchanged.
        {"Select * from ta_usuarios  with(nolock)  where Nombre = 'ANA'", false, true, "vandria",
         "Select * from ta_usuarios  with(nolock)  where Nombre = 'ANA'"},
    };
    // The executable name goes into the failure message, because identical SQL gives different
    // results per executable.
    for (const auto& c : cases) {
        EXPECT_EQ(RewriteForSynonyms(QString::fromUtf8(c.sql), c.administrator, c.confidentiality,
                                     QString::fromUtf8(c.executable)),
                  QString::fromUtf8(c.expected))
            << c.sql << " / exe " << c.executable;
    }
}

// TOP n is removed and "ROWNUM <= n" is added. It joins an existing WHERE with AND, or opens a new
// WHERE, in both cases before GROUP BY or ORDER BY. A lone "len" becomes LENGTH. Inside a
// statement, LEN calls become LENGTH( with any spaces before '(' dropped. Bracketed names become
// double-quoted. Date literals become TO_DATE with DD/MM/YYYY. Comparisons with '' after WHERE
// become IS NULL, while the one in the select list is kept.
TEST_F(OracleTranslation, RewritesSqlServerConstructs) {
    struct Case {
        const char* statement;
        const char* expected;
    } cases[] = {
        {"len", "LENGTH"},
        {"LEN(NOMBRE)", "LEN(NOMBRE)"},
        {"NOMBRE", "NOMBRE"},
        {"SELECT TOP 10 CODIGO FROM ARTICULOS WHERE X = 1 ORDER BY CODIGO",
         "SELECT  CODIGO FROM ARTICULOS WHERE X = 1    AND ROWNUM <= 10  ORDER BY CODIGO"},
        {"SELECT TOP 1 * FROM ARTICULOS ORDER BY CODIGO",
         "SELECT  * FROM ARTICULOS    WHERE ROWNUM <= 1  ORDER BY CODIGO"},
        {"SELECT TOP 5 FAMILIA, COUNT(*) FROM ARTICULOS WHERE X = 1 GROUP BY FAMILIA ORDER BY FAMILIA",
         "SELECT  FAMILIA, COUNT(*) FROM ARTICULOS WHERE X = 1    AND ROWNUM <= 5  GROUP BY FAMILIA ORDER BY "
         "FAMILIA "},
        {"Select TOP 1 * from Control_Acceso  with(nolock) ",
         "Select  * from Control_Acceso  with(nolock)  WHERE ROWNUM <= 1  "},
        {"SELECT * FROM T WHERE LEN (NOMBRE) > 3 AND len(X) = 1 OR LEN    (Y) = 2",
         "SELECT * FROM T WHERE LENGTH(NOMBRE) > 3 AND LENGTH(X) = 1 OR LENGTH(Y) = 2"},
        {"SELECT [CODIGO] FROM [MA CUENTAS]", "SELECT \"CODIGO\" FROM \"MA CUENTAS\""},
        {"SELECT * FROM MV WHERE FECHA >= '2024-01-31' AND HASTA < '01/02/2024' AND NOMBRE = 'ANA'",
         "SELECT * FROM MV WHERE FECHA >= TO_DATE('31/01/2024','DD/MM/YYYY') AND HASTA < "
         "TO_DATE('01/02/2024','DD/MM/YYYY') AND NOMBRE = 'ANA'"},
        // A literal that already is the argument of TO_DATE is not wrapped twice.
        {"SELECT * FROM MV WHERE FECHA = TO_DATE('31/01/2024','DD/MM/YYYY')",
         "SELECT * FROM MV WHERE FECHA = TO_DATE('31/01/2024','DD/MM/YYYY')"},
        {"SELECT CHARINDEX('-', CODIGO) FROM T", "SELECT InStr('-', CODIGO) FROM T"},
        {"SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(INT, CODIGO) FROM T WHERE CODIGO = 103",
         "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY'), TO_NUMBER( CODIGO) FROM T WHERE CODIGO = 103"},
        {"SELECT NOMBRE = '' FROM T WHERE NOMBRE = ''", "SELECT NOMBRE = '' FROM T WHERE NOMBRE  IS NULL "},
        {"SELECT * FROM T WHERE A='' AND B = ''", "SELECT * FROM T WHERE A IS NULL  AND B  IS NULL "},
        {"SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
        // A quote without its partner goes to the server as written.
        {"SELECT * FROM T WHERE A = 'x", "SELECT * FROM T WHERE A = 'x"},
    };
    for (const auto& c : cases) {
        // The same Oracle connection text is used for every case, so only the statement varies.
        EXPECT_EQ(TranslateForOracle(QString::fromUtf8(c.statement), kOracle), QString::fromUtf8(c.expected))
            << c.statement;
    }
}

// Without the Oracle provider in the text, even statements full of SQL Server constructs come back
// byte for byte.
TEST_F(OracleTranslation, LeavesStatementsAloneOnOtherConnections) {
    const QString sqlServer = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;UId=U;Pwd=P;");
    for (const char* statement : {"len", "SELECT TOP 1 * FROM T WHERE F = '2024-01-31' AND ISNULL(A,'') = ''",
                                  "SELECT [A] FROM T WHERE CONVERT(NVARCHAR, F, 103) = ''"}) {
        EXPECT_EQ(TranslateForOracle(QString::fromUtf8(statement), sqlServer), QString::fromUtf8(statement));
    }
}

// In the Spanish default "01/02/2024" is 1 February. A time part is ignored, and a two-digit year
// "99" reads as 1999. When the second field exceeds 12 the fields are swapped. Impossible days,
// bare numbers and non-dates give no value.
TEST_F(SpanishLocale, WorkstationDatesFollowTheLocaleOrder) {
    EXPECT_EQ(WorkstationDate("01/02/2024"), QDate(2024, 2, 1));
    EXPECT_EQ(WorkstationDate("2024-02-01 10:30:00"), QDate(2024, 2, 1));
    EXPECT_EQ(WorkstationDate("31.12.99"), QDate(1999, 12, 31));
    // Day 13 cannot be a month: read the other way round.
    EXPECT_EQ(WorkstationDate("02/13/2024"), QDate(2024, 2, 13));
    for (const char* text : {"", "ANA", "103", "32/13/2024", "DD/MM/YYYY", "1-2", "2024-02-30"}) {
        EXPECT_FALSE(WorkstationDate(text).has_value()) << text;
    }
    // Changing the default mid-test flips the order to month first; TearDown restores the previous
    // default afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(WorkstationDate("01/02/2024"), QDate(2024, 1, 2));
}

// BEGIN and COMMIT or ROLLBACK TRANSACTION (or TRANS) become SET TRANSACTION, COMMIT and ROLLBACK.
// GO and SET NOCOUNT ON vanish, and a script with no splitting keyword such as "SELECT 1" yields
// an empty list. Splitting keeps the IF NOT EXISTS line as its own statement, while
// FilterScriptLine blanks it.
TEST(OracleScript, SplitsAtStatementKeywordsAfterNormalising) {
    struct Case {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"BEGIN TRANSACTION INSERT INTO A VALUES (1) GO COMMIT TRANSACTION",
         {"SET TRANSACTION", "INSERT INTO A VALUES (1)", "COMMIT"}},
        {"SELECT 1", {}},
        {"SET NOCOUNT ON\r\nIF NOT EXISTS (SELECT * FROM T) CREATE TABLE T (A INT)\r\nGO\r\nUPDATE T SET A = "
         "1\r\n",
         {"IF NOT EXISTS (SELECT * FROM T)", "CREATE TABLE T (A INT)", "UPDATE T SET A = 1"}},
        {"begin trans delete from a where b = 1 rollback trans",
         {"SET TRANSACTION", "delete from a where b = 1", "ROLLBACK"}},
        {"DROP VIEW V\r\nGO CREATE VIEW V AS SELECT 1 AS A\r\nGRANT SELECT ON V TO PUBLIC",
         {"DROP VIEW V", "CREATE VIEW V AS SELECT 1 AS A", "GRANT SELECT ON V TO PUBLIC"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitOracleScript(QString::fromUtf8(c.script)), c.statements) << c.script;
    }
    // FilterScriptLine blanks IF NOT EXISTS guards and "set nocount on" in any letter case, and
    // passes other lines through unchanged.
    EXPECT_EQ(FilterScriptLine("IF NOT EXISTS (SELECT * FROM T)"), QString());
    EXPECT_EQ(FilterScriptLine("set nocount on"), QString());
    EXPECT_EQ(FilterScriptLine("UPDATE T SET A = 1"), QStringLiteral("UPDATE T SET A = 1"));
}
