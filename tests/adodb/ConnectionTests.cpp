/*
 * Tests the ADO Connection over SQLite. It covers how connection texts are read, how opening finds
 * a database of an embedded server, which ADO numbers misuse raises, and how Execute, transactions
 * and names of other databases behave. BackendConnectionTest cases run once per Route through
 * INSTANTIATE_TEST_SUITE_P, each on a fresh fixture whose cn_ is already open on EMPRESA.
 * ConnectionTest cases run only on the embedded route.
 */
#include "AdodbFixture.h"

#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/EmbeddedServers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vandria::adodb::test {
namespace {

// Expected reading of one text; fields the text lacks are expected as empty strings.
struct TextCase {
    const char* text;
    const char* provider;
    const char* server;
    const char* database;
    const char* user;
    const char* password;
    bool oracle;
};

// Keys match regardless of case and of spaces around names and values, and the aliases in the
// third case give the same fields as Server, Database, UId and Pwd. A single-quoted value keeps
// its semicolon, and a text without a provider reads as SQLOLEDB. In the case that sets IsOracle,
// Data Source fills Database and leaves Server empty.
TEST(ConnectionTextTest, ReadsTheTextsTheRoutinesBuild) {
    const TextCase cases[] = {
        {"PROVIDER=SQLOLEDB;Server=SRV01;Database =VENTAS;UId=VENTAS;Pwd=secreto;Connect Timeout=5",
         "SQLOLEDB", "SRV01", "VENTAS", "VENTAS", "secreto", false},
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=SCOTT;Password=tiger;", "OraOLEDB.Oracle.1", "",
         "ORCL", "SCOTT", "tiger", true},
        {" provider = sqloledb ; data source = HOST\\INST ; initial catalog= KX ; user id=sa; "
         "password='a;b' ",
         "sqloledb", "HOST\\INST", "KX", "sa", "a;b", false},
        {"Server=VANDRIA;Database=EMPRESA", "SQLOLEDB", "VANDRIA", "EMPRESA", "", "", false},
    };
    for (const TextCase& c : cases) {
        ConnectionText text{QString::fromUtf8(c.text)};
        SCOPED_TRACE(c.text);
        // Text() gives back the whole text exactly as passed, spaces and quotes included.
        EXPECT_EQ(text.Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(text.Provider(), QString::fromUtf8(c.provider));
        EXPECT_EQ(text.Server(), QString::fromUtf8(c.server));
        EXPECT_EQ(text.Database(), QString::fromUtf8(c.database));
        EXPECT_EQ(text.UserId(), QString::fromUtf8(c.user));
        EXPECT_EQ(text.Password(), QString::fromUtf8(c.password));
        EXPECT_EQ(text.IsOracle(), c.oracle);
    }
    ConnectionText extended{
        QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;UId=u;Pwd=p;Connect Timeout=5")};
    EXPECT_EQ(extended.Value(QStringLiteral("connect timeout")), QStringLiteral("5"));
    // Lookup ignores spaces inside the key as well as case, so CONNECTTIMEOUT finds Connect
    // Timeout.
    EXPECT_EQ(extended.Value(QStringLiteral("CONNECTTIMEOUT")), QStringLiteral("5"));
    // The user is replaced, while an empty password leaves the old one, "p", in place.
    ConnectionText given = extended.WithCredentials(QStringLiteral("otro"), QString());
    EXPECT_EQ(given.UserId(), QStringLiteral("otro"));
    EXPECT_EQ(given.Password(), QStringLiteral("p"));
}

class ConnectionTest : public AdodbTest {};

// What every backend does alike, run on the embedded server and over ODBC.
class BackendConnectionTest : public AdodbTest, public ::testing::WithParamInterface<Route> {
protected:
    // GetParam is already usable in the constructor of a parameterized gtest fixture, so the base
    // opens cn_ on the chosen route.
    BackendConnectionTest() : AdodbTest(GetParam()) {}
};

// Server and database names are matched regardless of case, and any UId and Pwd are accepted.
// DefaultDatabase reports the file's own case, EMPRESA, while ConnectionString keeps the text
// unchanged.
TEST_F(ConnectionTest, OpensTheEmbeddedServerWithTheRoutinesTextAndAnyLogin) {
    QString text = QStringLiteral(
        "PROVIDER=SQLOLEDB;Server=vandria;Database =empresa;UId=cualquiera;Pwd=nada;Connect Timeout=5");
    Connection connection;
    connection.SetCursorLocation(adUseClient);
    connection.Open(text);
    EXPECT_EQ(connection.State(), adStateOpen);
    EXPECT_EQ(connection.ConnectionString(), text);
    EXPECT_EQ(connection.DefaultDatabase(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(connection.Provider(), QStringLiteral("SQLOLEDB"));
    EXPECT_TRUE(QFileInfo::exists(folder_.File(QStringLiteral("databases/EMPRESA.db"))));
    connection.Close();
    EXPECT_EQ(connection.State(), adStateClosed);
}

// The failure carries E_FAIL_ together with the native kNativeCannotOpenDatabase, and the
// connection stays closed. The folder afterwards still holds EMPRESA.db alone.
TEST_P(BackendConnectionTest, MissingDatabaseFailsLikeSqlServerAndCreatesNoFile) {
    Connection connection;
    ComError error =
        Failure([&] { connection.Open(ConnectionTextFor(QStringLiteral("NOEXISTE"), Server())); });
    EXPECT_EQ(error.Number(), E_FAIL_);
    EXPECT_TRUE(error.Description().contains(
        QStringLiteral("Cannot open database \"NOEXISTE\" requested by the login")));
    ASSERT_GE(connection.GetErrors().Count(), 1);
    EXPECT_EQ(connection.GetErrors()[0].NativeError, kNativeCannotOpenDatabase);
    EXPECT_EQ(connection.State(), adStateClosed);
    EXPECT_FALSE(QFileInfo::exists(folder_.File(QStringLiteral("databases/NOEXISTE.db"))));
    EXPECT_EQ(
        QDir(folder_.File(QStringLiteral("databases"))).entryList({QStringLiteral("*.db")}, QDir::Files),
        QStringList{QStringLiteral("EMPRESA.db")});
    // A name is never a path: this one would reach the existing file by a detour.
    Failure([&] { connection.Open(ConnectionTextFor(QStringLiteral("../databases/EMPRESA"), Server())); });
    // The relative name resolves to nothing, even though it would lead to an existing file.
    EXPECT_EQ(connection.GetErrors()[0].NativeError, kNativeCannotOpenDatabase);
    EXPECT_EQ(connection.State(), adStateClosed);
}

// SetFolder makes any server name an embedded server. Names of servers and files match regardless
// of case, and an empty folder removes the mapping.
TEST_F(ConnectionTest, ServersMappedToFoldersAreEmbeddedAndMatchFilesCaseBlind) {
    QTemporaryDir other;
    EmbeddedServers::SetFolder(QStringLiteral("SUCURSAL1"), other.path());
    EmbeddedServers::CreateDatabase(QStringLiteral("sucursal1"), QStringLiteral("Ventas_PV"));
    Connection connection;
    connection.Open(ConnectionTextFor(QStringLiteral("VENTAS_pv"), QStringLiteral("Sucursal1")));
    EXPECT_EQ(connection.DefaultDatabase(), QStringLiteral("Ventas_PV"));
    // DatabaseFile returns the file as created, Ventas_PV.db, whatever case the lookup uses.
    EXPECT_EQ(EmbeddedServers::DatabaseFile(QStringLiteral("SUCURSAL1"), QStringLiteral("ventas_pv")),
              QDir(other.path()).filePath(QStringLiteral("Ventas_PV.db")));
    EXPECT_FALSE(EmbeddedServers::FolderOf(QStringLiteral("OTRO")).has_value());
    EmbeddedServers::SetFolder(QStringLiteral("SUCURSAL1"), QString());
    EXPECT_FALSE(EmbeddedServers::FolderOf(QStringLiteral("SUCURSAL1")).has_value());
}

TEST_P(BackendConnectionTest, StateMisuseGivesAdoNumbers) {
    // cn_ is already open from the fixture, so a second Open and a new ConnectionString both give
    // adErrObjectOpen.
    EXPECT_EQ(Failure([&] { cn_.Open(ConnectionTextFor(QStringLiteral("EMPRESA"))); }).Number(),
              adErrObjectOpen);
    EXPECT_EQ(Failure([&] { cn_.SetConnectionString(QStringLiteral("x")); }).Number(), adErrObjectOpen);
    cn_.Close();
    // After Close, a second Close gives adErrObjectClosed, while work on the closed connection
    // gives adErrInvalidConnection.
    EXPECT_EQ(Failure([&] { cn_.Close(); }).Number(), adErrObjectClosed);
    EXPECT_EQ(Failure([&] { cn_.Execute(QStringLiteral("SELECT 1")); }).Number(), adErrInvalidConnection);
    Recordset rs;
    EXPECT_EQ(Failure([&] { rs.Open(QStringLiteral("SELECT 1"), cn_); }).Number(), adErrInvalidConnection);
    EXPECT_EQ(Failure([&] { cn_.BeginTrans(); }).Number(), adErrInvalidConnection);
    // Reopening with the text it already holds.
    cn_.Open();
    EXPECT_EQ(cn_.State(), adStateOpen);
    EXPECT_EQ(cn_.GetErrors().Count(), 0);
    EXPECT_EQ(Failure([&] { (void)cn_.GetErrors().Item(0); }).Number(), adErrItemNotFound);
}

TEST_P(BackendConnectionTest, ClosingTheConnectionClosesItsRecordsets) {
    Run(QStringLiteral("CREATE TABLE T (A int)"));
    Recordset rs;
    // Closing cn_ must also close a Recordset opened on it.
    rs.Open(QStringLiteral("SELECT * FROM T"), cn_, adOpenStatic);
    cn_.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
}

TEST_P(BackendConnectionTest, ExecuteReportsRowsAffectedAndTheFirstResult) {
    Run(QStringLiteral("CREATE TABLE T (A int, B varchar(10))"));
    long affected = 0;
    // Two INSERTs in one batch add up to 2 affected rows. An UPDATE that matches nothing reports
    // 0.
    cn_.Execute(QStringLiteral("INSERT INTO T VALUES (1,'a') INSERT INTO T VALUES (2,'b')"), &affected);
    EXPECT_EQ(affected, 2);
    cn_.Execute(QStringLiteral("UPDATE T SET B = 'z' WHERE A = 5"), &affected);
    EXPECT_EQ(affected, 0);
    Recordset rs = cn_.Execute(QStringLiteral("SELECT A FROM T ORDER BY A"), &affected);
    // A row-returning statement reports -1 affected and gives an open Recordset whose RecordCount
    // is -1. A statement that returns no rows gives a closed one.
    EXPECT_EQ(affected, -1);
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs[0L].Value().toInt64(), 1);
    EXPECT_EQ(rs.RecordCount(), -1);
    Recordset none = cn_.Execute(QStringLiteral("DELETE FROM T WHERE A = 1"), &affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(none.State(), adStateClosed);
}

TEST_P(BackendConnectionTest, TransactionsCommitAndRollBack) {
    Run(QStringLiteral("CREATE TABLE T (A int)"));
    // BeginTrans returns the level 1. A second BeginTrans before commit or rollback raises
    // XACT_E_XTIONEXISTS instead of nesting.
    EXPECT_EQ(cn_.BeginTrans(), 1);
    EXPECT_EQ(Failure([&] { cn_.BeginTrans(); }).Number(), XACT_E_XTIONEXISTS);
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    cn_.RollbackTrans();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt64(), 0);

    cn_.BeginTrans();
    Run(QStringLiteral("INSERT INTO T VALUES (2)"));
    cn_.CommitTrans();
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T")), QStringList{QStringLiteral("2")});
    // With no transaction left, CommitTrans raises XACT_E_NOTRANSACTION.
    EXPECT_EQ(Failure([&] { cn_.CommitTrans(); }).Number(), XACT_E_NOTRANSACTION);

    // The script runner's form: the transaction statements travel inside the batch.
    Run(QStringLiteral("BEGIN TRANSACTION \r\rINSERT INTO T VALUES (3)\rINSERT INTO T VALUES (4)\r"));
    Run(QStringLiteral("ROLLBACK TRANSACTION"));
    Run(QStringLiteral("BEGIN TRAN INSERT INTO T VALUES (5) COMMIT TRAN"));
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T ORDER BY A")),
              (QStringList{QStringLiteral("2"), QStringLiteral("5")}));
    ComError unmatched = Failure([&] { Run(QStringLiteral("COMMIT TRANSACTION")); });
    // A COMMIT with no open transaction gives native error 3902 and the number
    // DB_E_ERRORSINCOMMAND.
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, 3902);
    EXPECT_EQ(unmatched.Number(), DB_E_ERRORSINCOMMAND);

    // Closing with a transaction pending undoes it.
    cn_.BeginTrans();
    Run(QStringLiteral("INSERT INTO T VALUES (6)"));
    cn_.Close();
    cn_.Open();
    // Reopening finds 2 and 5 only, so the pending row 6 was undone by Close.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt64(), 2);
}

TEST_P(BackendConnectionTest, SwitchesAndReachesOtherDatabasesOfTheSameServer) {
    CreateDatabase(QStringLiteral("KX_ESTADISTICAS"));
    Connection stats = Open(QStringLiteral("KX_ESTADISTICAS"));
    stats.Execute(QStringLiteral(
        "CREATE TABLE TA_CONFIGURACION (CLAVE varchar(40) COLLATE NOCASE, VALOR varchar(40))"));
    stats.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION VALUES ('THEME', '2')"));
    stats.Close();

    // Another database by name: attached and read in place.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT VALOR FROM [KX_ESTADISTICAS].DBO.TA_CONFIGURACION with(nolock) "
                                    "WHERE CLAVE = 'theme'"))
                  .toString(),
              QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM kx_estadisticas..ta_configuracion")).toInt64(), 1);
    // The current database by name: the prefix is dropped.
    Run(QStringLiteral("CREATE TABLE dbo.PROPIA (A int)"));
    Run(QStringLiteral("INSERT INTO [EMPRESA].[dbo].[PROPIA] VALUES (7)"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT A FROM Empresa.dbo.Propia")).toInt64(), 7);
    // An unknown database prefix reports DB_E_NOTABLE.
    EXPECT_EQ(Failure([&] { Run(QStringLiteral("SELECT * FROM NOEXISTE.dbo.T")); }).Number(), DB_E_NOTABLE);

    // USE and DefaultDatabase switch the connection.
    Run(QStringLiteral("USE KX_ESTADISTICAS"));
    EXPECT_EQ(cn_.DefaultDatabase(), QStringLiteral("KX_ESTADISTICAS"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")).toInt64(), 1);
    // SetDefaultDatabase matches the name regardless of case and then reports the file's case. A
    // missing database gives native 911 and leaves the switch undone.
    cn_.SetDefaultDatabase(QStringLiteral("empresa"));
    EXPECT_EQ(cn_.DefaultDatabase(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT A FROM PROPIA")).toInt64(), 7);
    ComError missing = Failure([&] { cn_.SetDefaultDatabase(QStringLiteral("NADA")); });
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, 911);
    EXPECT_EQ(missing.Number(), DB_E_ERRORSINCOMMAND);
}

// RouteName suffixes each test with Embedded or Odbc.
INSTANTIATE_TEST_SUITE_P(Backends, BackendConnectionTest, ::testing::Values(Route::Embedded, Route::Odbc),
                         RouteName);

}  // namespace
}  // namespace vandria::adodb::test
