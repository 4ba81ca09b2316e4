/*
 * Checks how SQL Server batches are carried to SQLite. It does this first as text through
 * TranslateBatch, then by running them on each route of the ADO fixture, and it also checks how
 * the case-insensitive collation compares and stores text. SqlOf flattens a translated batch into
 * strings that the table-driven test can compare. DialectTest and CollationTest build and fill
 * their tables in the constructor, so every test starts from the same rows. The instantiations at
 * the end run each of their tests once on the embedded route and once over ODBC.
 */
#include "AdodbFixture.h"

#include "platform/adodb/backends/sqlite/SqlServerDialect.h"
#include "platform/adodb/backends/sqlite/SqliteFunctions.h"

#include <QDateTime>

#include <sqlite3.h>

namespace vandria::adodb::test {
namespace {

using sqlite::CommandKind;
using sqlite::TranslateBatch;

// Renders each command of a translated batch as one string. SQL text goes through
// QString::simplified, which turns runs of blanks, tabs and line breaks into single spaces, so
// expected texts need not match the translator's spacing. Control commands become markers such as
// <begin> or <use KX>. The default database is the one the batch runs in, which is why the cases
// strip [EMPRESA] and empresa.. prefixes but keep KX_ESTADISTICAS.
QStringList SqlOf(const QString& text, const QString& database = QStringLiteral("EMPRESA")) {
    QStringList result;
    for (const sqlite::Command& command : TranslateBatch(text, database).commands) {
        switch (command.kind) {
            case CommandKind::Sql:
                result << command.sql.simplified();
                break;
            case CommandKind::Begin:
                result << QStringLiteral("<begin>");
                break;
            case CommandKind::Commit:
                result << QStringLiteral("<commit>");
                break;
            case CommandKind::Rollback:
                result << QStringLiteral("<rollback>");
                break;
            case CommandKind::Use:
                result << QStringLiteral("<use %1>").arg(command.database);
                break;
            // Nothing marks a statement with no SQLite counterpart, such as SET NOCOUNT or GRANT,
            // and keeps its place in the batch.
            case CommandKind::Nothing:
                result << QStringLiteral("<nothing>");
                break;
        }
    }
    return result;
}

// One SQL Server input and the SQLite statements it must become, in order. There are several
// entries when one batch splits.
struct TranslationCase {
    const char* sqlServer;
    std::vector<const char*> sqlite;
};

TEST(DialectTranslationTest, CarriesTheSqlServerDialectToSqlite) {
    // String literals in comparisons, select lists and CASE branches gain COLLATE NOCASE, so
    // USUARIO = 'X' becomes USUARIO = 'X' COLLATE NOCASE. Literals in a VALUES list, after LIKE or
    // used as an alias stay as written. Type and part names inside CONVERT and DATEADD, such as
    // varchar(10) or day, become quoted strings.
    const TranslationCase cases[] = {
        // table hints, in any spacing and case, with or without WITH
        {"SELECT * FROM TA_USUARIOS with(nolock) WHERE A = 1", {"SELECT * FROM TA_USUARIOS WHERE A = 1"}},
        {"SELECT * FROM T WITH ( NOLOCK ) , U With (NoLock,INDEX(IX_U)) WHERE T.A = U.A",
         {"SELECT * FROM T , U WHERE T.A = U.A"}},
        {"SELECT * FROM T (nolock) INNER JOIN U WITH (ROWLOCK) ON T.A = U.A",
         {"SELECT * FROM T INNER JOIN U ON T.A = U.A"}},
        // TOP n becomes LIMIT where its SELECT ends
        {"SELECT TOP 1  * FROM TA_USUARIOS with(nolock)   WHERE LTRIM(RTRIM(SISTEMA))='S'",
         {"SELECT * FROM TA_USUARIOS WHERE LTRIM(RTRIM(SISTEMA))='S' COLLATE NOCASE LIMIT 1"}},
        {"select  top 1 * from AUX_ERR  with(nolock) ", {"select * from AUX_ERR LIMIT 1"}},
        {"SELECT TOP (5) A FROM T ORDER BY A", {"SELECT A FROM T ORDER BY A LIMIT 5"}},
        {"SELECT DISTINCT TOP 3 A FROM T", {"SELECT DISTINCT A FROM T LIMIT 3"}},
        {"SELECT A FROM T WHERE A IN (SELECT TOP 1 B FROM U ORDER BY B) ORDER BY A",
         {"SELECT A FROM T WHERE A IN (SELECT B FROM U ORDER BY B LIMIT 1 ) ORDER BY A"}},
        {"SELECT TOP 100 PERCENT A FROM T", {"SELECT A FROM T"}},
        // DELETE without FROM
        {"DELETE TA_TAREAS WHERE USUARIO = 'X'",
         {"DELETE FROM TA_TAREAS WHERE USUARIO = 'X' COLLATE NOCASE"}},
        {"DELETE FROM T", {"DELETE FROM T"}},
        // owner and database prefixes
        {"SELECT * FROM dbo.T INNER JOIN [dbo].[U] ON dbo.T.A = U.A",
         {"SELECT * FROM T INNER JOIN [U] ON T.A = U.A"}},
        {"SELECT * FROM [EMPRESA].DBO.T, empresa..U", {"SELECT * FROM T, U"}},
        {"SELECT * FROM [KX_ESTADISTICAS].DBO.T", {"SELECT * FROM \"KX_ESTADISTICAS\".T"}},
        // functions SQLite spells otherwise or parses otherwise
        {"SELECT ISNULL(A, 0), LEN(B), CHARINDEX('x', B), getDate() FROM T",
         {"SELECT ifnull(A, 0), LEN(B), CHARINDEX('x' COLLATE NOCASE, B), getDate() FROM T"}},
        {"SELECT CONVERT(varchar(10), FECHA, 103), DATEADD(day, 1, FECHA), CAST(X AS datetime) FROM T",
         {"SELECT CONVERT('varchar(10)', FECHA, 103), DATEADD('day', 1, FECHA), convert('datetime', X ) FROM "
          "T"}},
        {"INSERT INTO T (A) VALUES (1) SELECT @@IDENTITY",
         {"INSERT INTO T (A) VALUES (1)", "SELECT last_insert_rowid()"}},
        // literals, bracketed names and comments are never touched
        {"INSERT INTO T VALUES ('SELECT TOP 1 * FROM dbo.x with(nolock)', N'ISNULL(', 'DELETE T WHERE')",
         {"INSERT INTO T VALUES ('SELECT TOP 1 * FROM dbo.x with(nolock)', 'ISNULL(', 'DELETE T WHERE')"}},
        {"SELECT [TOP], [dbo].[with] FROM [nolock]", {"SELECT [TOP], [with] FROM [nolock]"}},
        {"SELECT A -- TOP 1 with(nolock)\nFROM T", {"SELECT A FROM T"}},
        {"SELECT A AS 'Nombre' FROM T WHERE B LIKE 'x%'", {"SELECT A AS 'Nombre' FROM T WHERE B LIKE 'x%'"}},
        // batches of several statements without separators
        {"DELETE FROM A WHERE x=1 INSERT INTO A VALUES (2)",
         {"DELETE FROM A WHERE x=1", "INSERT INTO A VALUES (2)"}},
        {"UPDATE T SET A = 1 WHERE B = 2 SET NOCOUNT OFF SELECT * FROM T SELECT * FROM U",
         {"UPDATE T SET A = 1 WHERE B = 2", "<nothing>", "SELECT * FROM T", "SELECT * FROM U"}},
        {"INSERT INTO TA_TAREAS(USUARIO,SISTEMA,TAREA) SELECT 'U','P',TAREA FROM TA_TAREAS WHERE USUARIO = "
         "'S'",
         {"INSERT INTO TA_TAREAS(USUARIO,SISTEMA,TAREA) SELECT 'U' COLLATE NOCASE,'P' COLLATE NOCASE,TAREA "
          "FROM "
          "TA_TAREAS WHERE USUARIO = 'S' COLLATE NOCASE"}},
        {"CREATE VIEW V AS SELECT A FROM T UNION ALL SELECT B FROM U",
         {"CREATE VIEW V AS SELECT A FROM T UNION ALL SELECT B FROM U"}},
        {"SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END FROM T",
         {"SELECT CASE WHEN A = 1 THEN 'x' COLLATE NOCASE ELSE 'y' COLLATE NOCASE END FROM T"}},
        {"CREATE TRIGGER TR AFTER INSERT ON T BEGIN UPDATE U SET A = 1; DELETE FROM W; END; SELECT 1",
         {"CREATE TRIGGER TR AFTER INSERT ON T BEGIN UPDATE U SET A = 1; DELETE FROM W; END", "SELECT 1"}},
        {"WITH X AS (SELECT A FROM T) SELECT TOP 2 * FROM X",
         {"WITH X AS (SELECT A FROM T) SELECT * FROM X LIMIT 2"}},
        {"CREATE TABLE A (x int)\nGO\nCREATE TABLE B (y int);",
         {"CREATE TABLE A (x int)", "CREATE TABLE B (y int)"}},
        // transactions, USE, and what needs nothing
        {"BEGIN TRANSACTION \r\r INSERT INTO A VALUES (1)\r COMMIT TRANS",
         {"<begin>", "INSERT INTO A VALUES (1)", "<commit>"}},
        {"BEGIN TRAN ROLLBACK TRANSACTION", {"<begin>", "<rollback>"}},
        {"USE KX_ESTADISTICAS", {"<use KX_ESTADISTICAS>"}},
        {"USE [KX_ESTADISTICAS]", {"<use KX_ESTADISTICAS>"}},
        {"USE [KX_ESTADISTICAS", {"<use KX_ESTADISTICAS>"}},  // unclosed: the whole rest is the name
        {"USE \"KX\"", {"<use KX>"}},
        {"USE `", {"<use >"}},
        // a statement that would translate to nothing goes as written, for SQLite to reject
        {"with(nolock)", {"with(nolock)"}},
        {"SET NOCOUNT ON GRANT SELECT, INSERT ON T TO public", {"<nothing>", "<nothing>"}},
        {"SET NOCOUNT ON INSERT INTO T VALUES (1) SET NOCOUNT OFF",
         {"<nothing>", "INSERT INTO T VALUES (1)", "<nothing>"}},
        {"TRUNCATE TABLE T", {"DELETE FROM T"}},
        // schema changes
        {"ALTER TABLE dbo.TA_usuarios ADD Administrador int Null  CONSTRAINT DF_TA_usuarios_Administrador "
         "DEFAULT (0)",
         {"ALTER TABLE TA_usuarios ADD Administrador int Null CONSTRAINT DF_TA_usuarios_Administrador "
          "DEFAULT (0)"}},
        {"ALTER TABLE T ADD A varchar(10) NULL, B int",
         {"ALTER TABLE T ADD A varchar(10) COLLATE NOCASE NULL", "ALTER TABLE T ADD B int"}},
        {"CREATE TABLE T (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY CLUSTERED, Nombre varchar(20) NULL) ON "
         "[PRIMARY]",
         {"CREATE TABLE T (Id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT , Nombre varchar(20) COLLATE NOCASE "
          "NULL)"}},
        {"CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nombre varchar(20) COLLATE NOCASE NOT NULL)",
         {"CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nombre varchar(20) COLLATE NOCASE NOT "
          "NULL)"}},
    };
    // Both sides are joined with " ;; ", so one comparison covers the statement count and every
    // statement's text. A failure prints the input that produced it.
    for (const TranslationCase& c : cases) {
        QStringList expected;
        for (const char* sql : c.sqlite) {
            expected << QString::fromUtf8(sql);
        }
        EXPECT_EQ(SqlOf(QString::fromUtf8(c.sqlServer)).join(QLatin1String(" ;; ")).toStdString(),
                  expected.join(QLatin1String(" ;; ")).toStdString())
            << c.sqlServer;
    }
    // otherDatabases lists the databases a batch names besides its own, once each: [KX] and kx
    // give the single entry KX.
    EXPECT_EQ(TranslateBatch(QStringLiteral("SELECT * FROM [KX].dbo.A, kx.dbo.B"), QStringLiteral("EMPRESA"))
                  .otherDatabases,
              QStringList{QStringLiteral("KX")});
}

// The constructor's insert batch has no separators, so the setup itself relies on batch splitting.
// Row 3 holds NULL in B and FECHA.
class DialectTest : public AdodbTest, public ::testing::WithParamInterface<Route> {
protected:
    DialectTest() : AdodbTest(GetParam()) {
        Run(QStringLiteral(
            "CREATE TABLE T (A int PRIMARY KEY, B varchar(30) COLLATE NOCASE, FECHA datetime)"));
        Run(
            QStringLiteral("INSERT INTO T VALUES (1, 'uno', '2024-03-05 10:00:00') "
                           "INSERT INTO T VALUES (2, 'dos', '2024-03-06 11:30:00') "
                           "INSERT INTO T VALUES (3, NULL, NULL)"));
    }
};

TEST_P(DialectTest, TranslatedStatementsRunOnSqlite) {
    // Getting only 3 shows that TOP 1 became a LIMIT applied after ORDER BY A DESC.
    EXPECT_EQ(Column(QStringLiteral("SELECT TOP 1  * FROM T with(nolock)   ORDER BY A DESC")),
              QStringList{QStringLiteral("3")});
    // The TOP limits only the IN subquery, and the prefix naming the connection's own database is
    // dropped, so rows 1 and 2 come back.
    EXPECT_EQ(
        Column(QStringLiteral(
            "SELECT A FROM dbo.T WITH (NOLOCK) WHERE A IN (SELECT TOP 2 A FROM [EMPRESA].DBO.T ORDER BY A)")),
        (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Column(QStringLiteral("SELECT ISNULL(B, 'nada') FROM T ORDER BY A")),
              (QStringList{QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("nada")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LEN('ab  ')")).toInt64(), 2);
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT LEN(NULL)")).IsNull());
    // CHARINDEX matches regardless of case and counts from 1: 'S' is at position 3 of 'dos', and a
    // missing 'x' gives 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CHARINDEX('S', B) FROM T WHERE A = 2")).toInt64(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CHARINDEX('x', B) FROM T WHERE A = 2")).toInt64(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT '[' || LTRIM(RTRIM('  a b  ')) || ']'")).toString(),
              QStringLiteral("[a b]"));
    // Style 103 is day/month/year, so 2024-03-05 10:00:00 becomes 05/03/2024.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CONVERT(varchar(10), FECHA, 103) FROM T WHERE A = 1")).toString(),
              QStringLiteral("05/03/2024"));
    // Row 2 falls on 2024-03-06, one calendar day after the literal, so the day count is 1.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT DATEDIFF(day, '2024-03-05', FECHA) FROM T WHERE A = 2")).toInt64(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LEFT(B, 2) FROM T WHERE A = 1")).toString(),
              QStringLiteral("un"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT RIGHT(B, 2) FROM T WHERE A = 1")).toString(),
              QStringLiteral("no"));

    // getDate must come back typed as a date, within five seconds of the local clock in either
    // direction.
    Variant now = Scalar(QStringLiteral("select  getDate() as fecha"));
    ASSERT_EQ(now.kind(), Variant::Kind::Date);
    EXPECT_LE(std::abs(now.toDateTime().secsTo(QDateTime::currentDateTime())), 5);

    // DELETE without FROM removes row 3. The next batch splits into a delete of row 1 and an
    // insert of row 4, leaving keys 2 and 4.
    Run(QStringLiteral("DELETE T WHERE A = 3"));
    Run(QStringLiteral("DELETE FROM T WHERE A=1 INSERT INTO T VALUES (4, 'cuatro', NULL)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T ORDER BY A")),
              (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    Run(QStringLiteral("CREATE TABLE ID (Id INTEGER PRIMARY KEY AUTOINCREMENT, B varchar(5))"));
    Run(QStringLiteral("INSERT INTO ID (B) VALUES ('a')"));
    // The first insert took Id 1, so this one gets 2. The batch splits in two, and @@IDENTITY
    // becomes last_insert_rowid() on the same connection.
    EXPECT_EQ(Scalar(QStringLiteral("INSERT INTO ID (B) VALUES ('b') SELECT @@IDENTITY")).toInt64(), 2);
}

TEST_P(DialectTest, TextInsideQuotesAndBracketsArrivesUnchanged) {
    const QString tricky =
        QStringLiteral("SELECT TOP 1 * FROM dbo.x with(nolock) WHERE ISNULL(a,'') = '' GO DELETE y");
    // left(30) keeps "SELECT TOP 1 * FROM dbo.x with", so the stored value holds TOP, a dbo.
    // prefix and WITH. Reading it back unchanged shows literals are not rewritten.
    Run(QStringLiteral("INSERT INTO T (A, B) VALUES (10, '") +
        QString(tricky).left(30).replace(u'\'', QLatin1String("''")) + QStringLiteral("')"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT B FROM T WHERE A = 10")).toString(), tricky.left(30));
    Run(QStringLiteral("CREATE TABLE [dbo.raro] ([with] int, [TOP 1] varchar(5))"));
    Run(QStringLiteral("INSERT INTO [dbo.raro] ([with], [TOP 1]) VALUES (1, N'ñandú')"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [TOP 1] FROM [dbo.raro] WHERE [with] = 1")).toString(),
              QStringLiteral("ñandú"));
}

TEST_P(DialectTest, AddsColumnsTheWayTheDataLayerDoes) {
    // The dbo. prefix is dropped, and the DEFAULT fills the existing rows, so all three read 0.
    Run(QStringLiteral(
        "ALTER TABLE dbo.T ADD Administrador int Null  CONSTRAINT DF_T_Administrador DEFAULT (0)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT Administrador FROM T ORDER BY A")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    Run(QStringLiteral("ALTER TABLE T ADD Codigo varchar(4) NULL, Otro int"));
    Run(QStringLiteral("UPDATE T SET Codigo = 'ab' WHERE A = 1"));
    // Codigo is varchar and so gets COLLATE NOCASE: 'ab' matches 'AB ' despite the case and the
    // trailing blank.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT A FROM T WHERE Codigo = 'AB '")).toInt64(), 1);
}

// -------------------------------------------------------------- collation

class CollationTest : public AdodbTest, public ::testing::WithParamInterface<Route> {
protected:
    // JOSÉ and Jose both fit under the NOCASE primary key, because accents still tell keys apart.
    CollationTest() : AdodbTest(GetParam()) {
        Run(QStringLiteral("CREATE TABLE U (NOMBRE varchar(20) COLLATE NOCASE PRIMARY KEY, N int)"));
        Run(
            QStringLiteral("INSERT INTO U VALUES ('ANA', 1) INSERT INTO U VALUES ('JOSÉ', 2) "
                           "INSERT INTO U VALUES ('Jose', 3) INSERT INTO U VALUES ('Ángel', 4) "
                           "INSERT INTO U VALUES ('Beto', 5) INSERT INTO U VALUES ('andrés', 6)"));
    }
};

TEST_P(CollationTest, ComparesLikeSqlServerCaseInsensitiveCollation) {
    struct Case {
        const char* where;
        const char* found;
    };
    // found is the comma-joined N values in ascending order. '[a-b]%' with N > 4 gives 5 and 6,
    // because LIKE takes bracket ranges and ignores case, matching Beto and andrés. The last case
    // compares two literals, so it is true for every row.
    const Case cases[] = {
        {"NOMBRE = 'ana'", "1"},
        {"NOMBRE = 'ANA '", "1"},               // trailing blanks do not count
        {"LTRIM(RTRIM(NOMBRE)) = 'ana'", "1"},  // not even when one side is an expression
        {"NOMBRE = 'josé'", "2"},               // case folding beyond ASCII
        {"NOMBRE = 'JOSE'", "3"},               // accents still count
        {"NOMBRE LIKE 'jos%' AND N = 2", "2"},
        {"NOMBRE LIKE '[a-b]%' AND N > 4", "5,6"},
        {"NOMBRE LIKE 'ana'", "1"},
        {"NOMBRE <> 'ANA' AND N < 3", "2"},
        {"'ANA' = 'ana   '", "1,2,3,4,5,6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Column(QStringLiteral("SELECT N FROM U WHERE %1 ORDER BY N").arg(QString::fromUtf8(c.where)))
                .join(u','),
            QString::fromLatin1(c.found))
            << c.where;
    }
    // Ordering follows the folded letters' code points, as SQLite's own NOCASE does.
    EXPECT_EQ(Column(QStringLiteral("SELECT NOMBRE FROM U ORDER BY NOMBRE")),
              (QStringList{QStringLiteral("ANA"), QStringLiteral("andrés"), QStringLiteral("Beto"),
                           QStringLiteral("Jose"), QStringLiteral("JOSÉ"), QStringLiteral("Ángel")}));
    // Keys compare the same way: 'ana ' is the key 'ANA'.
    ComError duplicate = Failure([&] { Run(QStringLiteral("INSERT INTO U VALUES ('ana ', 9)")); });
    // The rejected key shows up as a duplicate in the connection's errors and as an integrity
    // violation in the raised error.
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeDuplicateKey);
    EXPECT_EQ(duplicate.Number(), DB_E_INTEGRITYVIOLATION);

    // Case folding goes beyond ASCII and trailing blanks are ignored, so José equals JOSÉ followed
    // by two blanks.
    EXPECT_EQ(sqlite::CompareNoCase(QStringLiteral("José"), QStringLiteral("JOSÉ  ")), 0);
    // E comes before É by code point, so Jose is less than José.
    EXPECT_LT(sqlite::CompareNoCase(QStringLiteral("Jose"), QStringLiteral("José")), 0);
    // Á has a higher code point than B, so Ángel sorts after Beto, matching the ORDER BY above.
    EXPECT_GT(sqlite::CompareNoCase(QStringLiteral("Ángel"), QStringLiteral("Beto")), 0);
    EXPECT_GT(sqlite::CompareNoCase(QStringLiteral("ab"), QStringLiteral("A")), 0);
}

TEST_P(CollationTest, FilesStayReadableByStockSqlite) {
    Run(QStringLiteral("CREATE TABLE L (C varchar(3))"));  // gets a length check on this connection only
    // The ADO connection is closed so the file is read by a fresh handle with none of the
    // backend's own registrations.
    cn_.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(folder_.File(QStringLiteral("databases/EMPRESA.db")).toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Returns the first column of each row as text. A failed prepare returns SQLite's message as
    // the only row, so a mismatch shows the reason.
    auto text = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        QStringList rows;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        } else {
            rows << QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
        return rows;
    };
    EXPECT_EQ(text("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(text("SELECT N FROM U WHERE NOMBRE = 'ana'"), QStringList{QStringLiteral("1")});
    // No triggers are stored, so the length check on L lives on the backend's connection and not
    // in the file.
    EXPECT_EQ(text("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"),
              QStringList{QStringLiteral("0")});
    // The stored schema keeps the COLLATE NOCASE added to the varchar column, and NOCASE is
    // SQLite's built-in collation.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'L'"),
              QStringList{QStringLiteral("CREATE TABLE L (C varchar(3) COLLATE NOCASE)")});
    EXPECT_EQ(text("PRAGMA journal_mode"), QStringList{QStringLiteral("wal")});
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Backends, DialectTest, ::testing::Values(Route::Embedded, Route::Odbc), RouteName);
INSTANTIATE_TEST_SUITE_P(Backends, CollationTest, ::testing::Values(Route::Embedded, Route::Odbc), RouteName);

}  // namespace
}  // namespace vandria::adodb::test
