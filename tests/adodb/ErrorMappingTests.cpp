/*
 * Checks that SQLite failures reach ADO as errors with SQL Server native numbers, HRESULTs and SQL
 * states while keeping SQLite's own message text. ErrorMappingFixture builds a parent table P with
 * NOT NULL, CHECK and length limits, a child table H with a foreign key, and one row.
 * ErrorMappingTest runs on both routes. EmbeddedErrorMappingTest is fixed to the embedded route,
 * where declared lengths are checked. The tests also cover a batch continuing after an error that
 * ends only its statement, and how long the connection keeps its error list.
 */
#include "AdodbFixture.h"

namespace vandria::adodb::test {
namespace {

class ErrorMappingFixture : public AdodbTest {
protected:
    explicit ErrorMappingFixture(Route route) : AdodbTest(route) {
        Run(
            QStringLiteral("CREATE TABLE P (Id int PRIMARY KEY, Nombre varchar(5) COLLATE NOCASE NOT NULL, "
                           "Edad int CHECK (Edad >= 0))"));
        Run(QStringLiteral("CREATE TABLE H (Id int, PId int REFERENCES P(Id))"));
        Run(QStringLiteral("INSERT INTO P VALUES (1, 'ana', 30)"));
    }
    // Row count read through Scalar and narrowed to long.
    long Count(const QString& table) {
        return static_cast<long>(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt64());
    }
};

// The route is passed up explicitly so the embedded-only fixture can reuse the same setup without
// a test parameter.
class ErrorMappingTest : public ErrorMappingFixture, public ::testing::WithParamInterface<Route> {
protected:
    ErrorMappingTest() : ErrorMappingFixture(GetParam()) {}
};

// The declared-length checks live on the embedded backend's own connections.
class EmbeddedErrorMappingTest : public ErrorMappingFixture {
protected:
    EmbeddedErrorMappingTest() : ErrorMappingFixture(Route::Embedded) {}
};

TEST_P(ErrorMappingTest, SqliteFailuresCarrySqlServerNumbersAndSqliteMessages) {
    struct Case {
        const char* statement;
        long native;
        long hresult;
        const char* state;
        const char* message;  // part of SQLite's own message
        bool statementOnly;   // followed by "The statement has been terminated." (3621)
    };
    // The five constraint cases end only their statement and so add a second error entry. Unknown
    // tables, unknown columns and syntax errors produce one entry.
    const Case cases[] = {
        {"INSERT INTO P VALUES (1, 'bis', 1)", 2627, DB_E_INTEGRITYVIOLATION, "23000",
         "UNIQUE constraint failed: P.Id", true},
        {"INSERT INTO H VALUES (1, 99)", 547, DB_E_INTEGRITYVIOLATION, "23000",
         "FOREIGN KEY constraint failed", true},
        {"UPDATE P SET Edad = -1 WHERE Id = 1", 547, DB_E_INTEGRITYVIOLATION, "23000",
         "CHECK constraint failed", true},
        {"INSERT INTO P (Id, Edad) VALUES (2, 1)", 515, DB_E_INTEGRITYVIOLATION, "23000",
         "NOT NULL constraint failed: P.Nombre", true},
        {"INSERT INTO P VALUES (3, 'abcdefgh', 1)", 8152, DB_E_DATAOVERFLOW, "22001",
         "String or binary data would be truncated.", true},
        {"SELECT * FROM NADA with(nolock)", 208, DB_E_NOTABLE, "42S02", "no such table: NADA", false},
        {"SELECT Nada FROM P", 207, DB_E_ERRORSINCOMMAND, "42S22", "no such column: Nada", false},
        {"SELEC * FROM P", 102, DB_E_ERRORSINCOMMAND, "42000", "syntax error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        if (GetParam() == Route::Odbc && c.native == kNativeTruncation) {
            continue;  // declared lengths are checked on the embedded backend only
        }
        ComError error = Failure([&] { Run(QString::fromUtf8(c.statement)); });
        EXPECT_EQ(error.Number(), c.hresult);
        EXPECT_TRUE(error.Description().contains(QString::fromUtf8(c.message)))
            << error.Description().toStdString();
        const Errors& errors = cn_.GetErrors();
        // The count is 2 when the terminated-statement entry follows the mapped error, and 1
        // otherwise.
        ASSERT_EQ(errors.Count(), c.statementOnly ? 2 : 1);
        EXPECT_EQ(errors[0].NativeError, c.native);
        EXPECT_EQ(errors[0].Number, c.hresult);
        EXPECT_EQ(errors[0].SQLState, QString::fromLatin1(c.state));
        EXPECT_TRUE(errors[0].Description.contains(QString::fromUtf8(c.message)));
        if (c.statementOnly) {
            EXPECT_EQ(errors[1].NativeError, kNativeStatementTerminated);
        }
    }
    // Nothing of the refused statements was kept.
    EXPECT_EQ(Count(QStringLiteral("P")), 1);
    EXPECT_EQ(Count(QStringLiteral("H")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Edad FROM P")).toInt64(), 30);
}

TEST_F(EmbeddedErrorMappingTest, DeclaredLengthsAreEnforcedAsSqlServerDoes) {
    // Blanks past the length are dropped silently by SQL Server, so they pass.
    Run(QStringLiteral("INSERT INTO P VALUES (2, 'abc     ', 1)"));
    // 'abcdef' has six letters for a varchar(5), so it is refused, and row 2 keeps its earlier
    // value.
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("UPDATE P SET Nombre = 'abcdef' WHERE Id = 2")); }).Number(),
              DB_E_DATAOVERFLOW);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Nombre FROM P WHERE Id = 2")).toString().trimmed(),
              QStringLiteral("abc"));
    // Multi-byte letters count once.
    Run(QStringLiteral("INSERT INTO P VALUES (3, 'ñáéíó', 1)"));
    // Tables made after the connection opened are checked too, also through other connections' changes.
    Connection other = Open();
    // The table is created through a second connection, yet cn_ still refuses 'xyz': three letters
    // for a char(2).
    other.Execute(QStringLiteral("CREATE TABLE NUEVA (C char(2))"));
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("INSERT INTO NUEVA VALUES ('xyz')")); }).Number(),
              DB_E_DATAOVERFLOW);
    Run(QStringLiteral("ALTER TABLE P ADD Codigo varchar(2) NULL"));
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("UPDATE P SET Codigo = '123' WHERE Id = 1")); }).Number(),
              DB_E_DATAOVERFLOW);
    // The truncation error comes first, followed by the terminated-statement entry.
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeTruncation);
    EXPECT_EQ(cn_.GetErrors().Count(), 2);
    // The checks live on the connection; a rolled-back transaction does not take them along.
    other.Execute(QStringLiteral("CREATE TABLE OTRA (C varchar(1))"));
    // OTRA was created by the other connection outside this transaction, so its check stays after
    // the rollback, and so does the one for NUEVA.
    cn_.BeginTrans();
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("INSERT INTO OTRA VALUES ('ab')")); }).Number(),
              DB_E_DATAOVERFLOW);
    cn_.RollbackTrans();
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("INSERT INTO OTRA VALUES ('ab')")); }).Number(),
              DB_E_DATAOVERFLOW);
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("INSERT INTO NUEVA VALUES ('xyz')")); }).Number(),
              DB_E_DATAOVERFLOW);
}

TEST_P(ErrorMappingTest, ABatchGoesOnAfterAnErrorThatEndsOnlyItsStatement) {
    ComError error = Failure([&] {
        // The duplicate ends only the first INSERT, and the second still adds row 5, so P holds 2
        // rows.
        Run(QStringLiteral("INSERT INTO P VALUES (1, 'dup', 1) INSERT INTO P VALUES (5, 'cinco', 1)"));
    });
    EXPECT_EQ(error.Number(), DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(Count(QStringLiteral("P")), 2);
    // A failure that ends the batch stops it.
    Failure([&] { Run(QStringLiteral("SELECT * FROM NADA INSERT INTO P VALUES (6, 'seis', 1)")); });
    // The unknown table ended the whole batch, so row 6 was never inserted.
    EXPECT_EQ(Count(QStringLiteral("P")), 2);

    // The script runner's sequence: the batch fails, then its transaction is rolled back.
    Failure([&] {
        Run(
            QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO P VALUES (7, 'siete', 1)\rINSERT INTO P "
                           "VALUES (1, 'dup', 1)\r"));
    });
    ASSERT_EQ(cn_.GetErrors().Count(), 2);
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeDuplicateKey);
    // Row 7 went in before the duplicate, and rolling back the transaction the batch opened
    // removes it.
    Run(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Count(QStringLiteral("P")), 2);
}

TEST_P(ErrorMappingTest, ErrorsStayUntilTheNextFailureOrClear) {
    Failure([&] { Run(QStringLiteral("SELECT * FROM NADA")); });
    ASSERT_EQ(cn_.GetErrors().Count(), 1);
    Run(QStringLiteral("UPDATE P SET Edad = 31"));
    EXPECT_EQ(cn_.GetErrors().Count(), 1);  // as ADO: a success does not clear them
    Failure([&] { Run(QStringLiteral("INSERT INTO P VALUES (1, 'dup', 1)")); });
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeDuplicateKey);
    cn_.GetErrors().Clear();
    EXPECT_EQ(cn_.GetErrors().Count(), 0);
    // ADO's own failures leave the provider's errors alone.
    Recordset rs;
    Failure([&] { rs.MoveNext(); });
    EXPECT_EQ(cn_.GetErrors().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ErrorMappingTest, ::testing::Values(Route::Embedded, Route::Odbc),
                         RouteName);

}  // namespace
}  // namespace vandria::adodb::test
