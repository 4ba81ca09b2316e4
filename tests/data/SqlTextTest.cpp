/*
 * Tests the helpers that turn values, names and lookups into SQL text, each by exact comparison
 * with the expected string. Every test builds a table of inputs and outputs and loops over it, so
 * a new case is one more row. The expectations pin details callers depend on: quote doubling, how
 * nulls and blanks render, how leading numbers are parsed, and the exact spacing of the generated
 * statements. No database is touched; only the returned strings are compared.
 */
#include "QtPrinters.h"
#include "data/DB_Dll.h"
#include "data/LookupStatements.h"
#include "data/SqlLiteral.h"

#include <gtest/gtest.h>

using namespace vandria;
using namespace vandria::data;
using adodb::Variant;

// The second field is the kind of literal wanted: "'" quotes and doubles embedded quotes, "@"
// reads a leading number, "" inserts the text as is, and "#" is shown only for null. An empty
// Variant renders as an empty quoted literal while Variant::Null renders as NULL, so the two must
// stay distinct.
TEST(SqlValue, RendersTextsNumbersAndNulls) {
    struct Case {
        Variant value;
        const char* kind;
        const char* expected;
    } cases[] = {
        {Variant("ANA"), "'", "'ANA'"},
        {Variant("O'Hara"), "'", "'O''Hara'"},
        {Variant("x' OR '1'='1"), "'", "'x'' OR ''1''=''1'"},
        {Variant(), "'", "''"},
        {Variant::Null(), "'", "NULL"},
        {Variant::Null(), "@", "0"},
        {Variant("12.50"), "@", "12.5"},
        {Variant(" 7abc"), "@", "7"},
        {Variant("abc"), "@", "0"},
        {Variant(3), "@", "3"},
        {Variant(-0.25), "@", "-0.25"},
        {Variant("ANA"), "", "ANA"},
        {Variant::Null(), "#", "NULL"},
    };
    // Numeric kind traced: " 7abc" skips the leading blank, reads 7 and stops at the first letter;
    // "abc" has no digits and gives 0; "12.50" drops the trailing zero to 12.5.
    for (const auto& c : cases) {
        EXPECT_EQ(DB_Dll::SQLValue(c.value, c.kind), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString() << " kind " << c.kind;
        // SQLValue2 must produce the same text as SQLValue for every case, so the two can replace
        // each other.
        EXPECT_EQ(DB_Dll::SQLValue2(c.value, c.kind), QString::fromUtf8(c.expected));
    }
    // Without a kind argument the value is quoted as text.
    EXPECT_EQ(DB_Dll::SQLValue(Variant("X")), QStringLiteral("'X'"));
}

// The appending form writes what SqlLiteral returns, after what is already there.
TEST(SqlLiteral, DoublesEveryQuoteInBothForms) {
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"", "''"},
        {"ANA", "'ANA'"},
        {"'", "''''"},
        {"O'BRIEN", "'O''BRIEN'"},
        {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
        {"''x''", "'''''x'''''"},
        {"fin'", "'fin'''"},
        {"José ' ñ", "'José '' ñ'"},
    };
    // Quote doubling traced on "''x''": each of the four quotes becomes two, and the outer pair
    // adds two more, giving five quotes on each side of x.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SqlLiteral(text), QString::fromUtf8(c.literal)) << c.text;
        // The buffer starts non-empty to prove the literal is appended after the existing "(1,"
        // rather than replacing it.
        QString out = QStringLiteral("(1,");
        AppendSqlLiteral(out, text);
        EXPECT_EQ(out, "(1," + QString::fromUtf8(c.literal)) << c.text;
    }
    // A NUL would end the statement's text inside the literal: both forms leave it out.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("'b") + QChar(0);
    // "a", NUL, "'b", NUL loses both NULs and keeps the doubled quote, giving 'a''b'.
    EXPECT_EQ(SqlLiteral(withNul), QStringLiteral("'a''b'"));
    // Starts empty, so the appended result must equal the literal alone.
    QString out;
    AppendSqlLiteral(out, withNul);
    EXPECT_EQ(out, QStringLiteral("'a''b'"));
}

TEST(TypeClassifiers, FollowAdoFieldTypeNumbers) {
    // Date type codes count as quoted, like text, so a caller can wrap the value in "'" without a
    // separate date branch.
    for (int type : {7, 133, 137, 134, 135, 64}) {
        EXPECT_TRUE(DB_Dll::adodate(type)) << type;
        EXPECT_EQ(DB_Dll::ADOComilla(type), QStringLiteral("'")) << type;
    }
    for (int type : {8, 201, 203, 200, 202, 130, 129}) {
        EXPECT_TRUE(DB_Dll::ADOText(type)) << type;
        EXPECT_EQ(DB_Dll::ADOComilla(type), QStringLiteral("'")) << type;
    }
    // Numeric codes get an empty quote string and must not also be classified as date, text or
    // currency.
    for (int type : {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17}) {
        EXPECT_TRUE(DB_Dll::ADONumeric(type)) << type;
        EXPECT_EQ(DB_Dll::ADOComilla(type), QString()) << type;
        EXPECT_FALSE(DB_Dll::adodate(type) || DB_Dll::ADOText(type) || DB_Dll::ADOCurrency(type));
    }
    EXPECT_TRUE(DB_Dll::ADOCurrency(6));
    EXPECT_TRUE(DB_Dll::ADOBoolean(11));
    // Codes 6 and 11 each fall into exactly one class, not into numeric.
    EXPECT_FALSE(DB_Dll::ADOBoolean(6) || DB_Dll::ADOCurrency(11) || DB_Dll::ADONumeric(6));
    // A type code may come as the text of its number.
    EXPECT_TRUE(DB_Dll::ADOText(Variant("200")));
    EXPECT_TRUE(DB_Dll::adodate(Variant(" 135 ")));
    EXPECT_FALSE(DB_Dll::ADONumeric(Variant("abc")));
    EXPECT_EQ(DB_Dll::ADOComilla(Variant(11)), QString());
}

// AddBrackets wraps only names containing a blank and never brackets twice; StripBrackets of a
// lone "[" yields empty text.
TEST(NameHelpers, TakeNamesApart) {
    EXPECT_EQ(DB_Dll::AddBrackets("MA CUENTAS"), QStringLiteral("[MA CUENTAS]"));
    EXPECT_EQ(DB_Dll::AddBrackets("[MA CUENTAS]"), QStringLiteral("[MA CUENTAS]"));
    EXPECT_EQ(DB_Dll::AddBrackets("MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(DB_Dll::StripBrackets("[MA CUENTAS]"), QStringLiteral("MA CUENTAS"));
    EXPECT_EQ(DB_Dll::StripBrackets("MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(DB_Dll::StripBrackets("["), QString());
    // StripConnect keeps what comes before " ->", so a name that is only the suffix becomes empty.
    EXPECT_EQ(DB_Dll::StripConnect("CLIENTES ->ODBC1"), QStringLiteral("CLIENTES"));
    EXPECT_EQ(DB_Dll::StripConnect("CLIENTES"), QStringLiteral("CLIENTES"));
    EXPECT_EQ(DB_Dll::StripConnect("->ODBC1"), QString());
    // StripFileName keeps the folder before the last separator, accepting both "\\" and "/", and
    // returns empty text when there is no folder.
    EXPECT_EQ(DB_Dll::StripFileName("C:\\A\\B.MDB"), QStringLiteral("C:\\A"));
    EXPECT_EQ(DB_Dll::StripFileName("/home/ana/datos.mdb"), QStringLiteral("/home/ana"));
    EXPECT_EQ(DB_Dll::StripFileName("B.MDB"), QString());

    QString owned = QStringLiteral("dbo.T");
    // StripOwner returns the name after the dot and also rewrites its argument, as the next check
    // shows.
    EXPECT_EQ(DB_Dll::StripOwner(owned), QStringLiteral("T"));
    EXPECT_EQ(owned, QStringLiteral("T"));
    EXPECT_EQ(DB_Dll::StripOwner("T"), QStringLiteral("T"));

    // With a single dot, stSTF returns the part selected by the index (1 after the dot, 0 before
    // it) and leaves its argument unchanged.
    QString single = QStringLiteral("dbo.T");
    EXPECT_EQ(DB_Dll::stSTF(single, 1), QStringLiteral("T"));
    EXPECT_EQ(DB_Dll::stSTF(single, 0), QStringLiteral("dbo"));
    EXPECT_EQ(single, QStringLiteral("dbo.T"));
    QString full = QStringLiteral("EMPRESA.dbo.T");
    EXPECT_EQ(DB_Dll::stSTF(full, 1), QStringLiteral("dbo.T"));
    EXPECT_EQ(full, QStringLiteral("dbo.T"));  // two dots: the owner part is stripped in place
    EXPECT_EQ(DB_Dll::stSTF("T", 1), QStringLiteral("T"));
}

TEST(ProviderNames, AreTheOleDbOnes) {
    EXPECT_EQ(DB_Dll::pJETOLEDB40(), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(DB_Dll::pJETOLEDB35(), QStringLiteral("Microsoft.Jet.OLEDB.3.51"));
    EXPECT_EQ(DB_Dll::pSQLOLEDB(), QStringLiteral("SQLOLEDB"));
}

// The statements are compared character for character, so the doubled and tripled blanks are part
// of the contract.
TEST(LookupStatements, KeepTheSuitesTextsBlankForBlank) {
    const QString systemCondition = QStringLiteral(" WHERE LTRIM(RTRIM(SISTEMA))='XB714KD'");
    struct Case {
        QString actual;
        const char* expected;
    } cases[] = {
        {ExisteEnTablaStatement("TA_USUARIOS", " ana ", "NOMBRE", 8, systemCondition),
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)   WHERE LTRIM(RTRIM(SISTEMA))='XB714KD'"},
        {ExisteEnTablaStatement("T", " ana ", "NOMBRE", 8, "ACTIVO = 1"),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE ACTIVO = 1"},
        {ExisteEnTablaStatement("T", " ana ", "NOMBRE", 8, ""),
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(NOMBRE)) ='ana'"},
        {ExisteEnTablaStatement("T", " '2024-01-31' ", "FECHA", 7, ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE FECHA = '2024-01-31' "},
        {ExisteEnTablaStatement("T", "12abc", "ID", "3", ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE ID = 12"},
        {ExisteEnTablaStatement("T", "1.5", "ID", 5, ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE ID = 1.5"},
        {ExisteEnTablaStatement("T", " X ", "ID", 11, ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE ID =  X "},
        {ExisteEnTablaSTStatement("T", " ana ", "NOMBRE", 8, systemCondition),
         "SELECT * FROM T with(nolock)    WHERE LTRIM(RTRIM(SISTEMA))='XB714KD'"},
        {ExisteEnTablaSTStatement("T", " ana ", "NOMBRE", 8, ""),
         "SELECT * FROM T with(nolock)   WHERE NOMBRE =' ana '"},
        {ExisteEnTablaSTStatement("T", " 5 ", "ID", 4, ""), "SELECT * FROM T with(nolock)   WHERE ID = 5"},
        {ExisteEnTablaSTStatement("T", " #1/1/2024# ", "F", 7, ""),
         "SELECT * FROM T with(nolock)   WHERE F = #1/1/2024# "},
        {DatosTablaStatement("ta_usuarios", " ANA ", "nombre", 8, "", true),
         "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ANA' "},
        {DatosTablaStatement("TA_USUARIOS", " ANA ", "NOMBRE", 8, "SISTEMA = 'X'", false),
         "SELECT TOP 1 * FROM TA_USUARIOS with(nolock)  WHERE NOMBRE =' ANA '  AND SISTEMA = 'X'"},
        {DatosTablaStatement("T", " 1/1/2024 ", "F", 7, " ", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE F = #1/1/2024#  "},
        {DatosTablaStatement("T", "7", "ID", 3, "A = 1", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE ID = 7 AND A = 1"},
        {DatosTablaStatement("T", "'X'", "ID", 2, "", true),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE ID = 'X'"},
        // A quote inside a text value stays inside its literal.
        {ExisteEnTablaStatement("T", " O'Brien ", "NOMBRE", 8, ""),
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(NOMBRE)) ='O''Brien'"},
        {ExisteEnTablaSTStatement("T", "x' OR 'a'='a", "NOMBRE", 8, ""),
         "SELECT * FROM T with(nolock)   WHERE NOMBRE ='x'' OR ''a''=''a'"},
        {DatosTablaStatement("ta_usuarios", "x' OR ADMINISTRADOR=1 OR 'a'='b", "nombre", 8, "", true),
         "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='x'' OR ADMINISTRADOR=1 "
         "OR "
         "''a''=''b' "},
        {DatosTablaStatement("T", "O'Brien", "NOMBRE", 8, "A = 1", false),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE NOMBRE ='O''Brien'  AND A = 1"},
        {BuscaMaximoStatement("T", "ID", std::nullopt), "SELECT MAX(ID) AS MAYOR FROM T"},
        {BuscaMaximoStatement("T", "ID", QStringLiteral("  A = 1 ")),
         "SELECT MAX(ID) AS MAYOR FROM T WHERE A = 1"},
        {BuscaMaximoStatement("T", "ID", QStringLiteral("  ")), "SELECT MAX(ID) AS MAYOR FROM T"},
        {BuscaMinimoStatement("T", "ID", std::nullopt), "SELECT MIN(ID) AS MENOR FROM T  with(nolock) "},
        {BuscaMinimoStatement("T", "ID", QStringLiteral(" A = 1")),
         "SELECT MIN(ID) AS MENOR FROM T  with(nolock)  WHERE A = 1"},
        {BuscaUltimoCodigoStatement("T", "ID", " A = 1"), "SELECT MAX(ID) AS MAYOR FROM T WHERE  A = 1"},
        {BuscaUltimoCodigoStatement("T", "ID", " "), "SELECT MAX(ID) AS MAYOR FROM T"},
        {AddFieldStatement("TA_usuarios", "Administrador", "int", true, 0),
         "ALTER TABLE dbo.TA_usuarios ADD Administrador int Null  CONSTRAINT DF_TA_usuarios_Administrador "
         "DEFAULT "
         "(0)"},
        {AddFieldStatement("T", "C", "varchar(10)", false, Variant()),
         "ALTER TABLE dbo.T ADD C varchar(10) Not Null "},
    };
    // Every actual string is already built when the array is initialised; the loop only compares.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}
