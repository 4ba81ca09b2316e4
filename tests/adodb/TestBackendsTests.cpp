/*
 * Exercises the test backends that BackendRegistry puts in front of the fixture's connection.
 * FaultInjectionTest registers a FaultInjectingBackend for server VANDRIA and reopens cn_ so that
 * every later statement passes through it. Faults are set by statement ordinal, by text,
 * persistently, as dropped connections or as failed opens, and each is checked through the error
 * number, the connection's Errors and the data that remains. A registration lasts as long as its
 * BackendRegistration; after Release, opens go back to the plain backend.
 */
#include "AdodbFixture.h"

#include "platform/adodb/TestBackends.h"

namespace vandria::adodb::test {
namespace {

class FaultInjectionTest : public AdodbTest {
protected:
    // Table T is created before the registration, so that statement is not counted by the fault
    // backend.
    FaultInjectionTest() {
        Run(QStringLiteral("CREATE TABLE T (A int)"));
        registration_ = BackendRegistry::RegisterServer(QStringLiteral("VANDRIA"), faults_);
        cn_.Close();
        // The reopen makes cn_ use the new registration. It is the backend's first open, which
        // matters for OpenCount later.
        cn_.Open();
    }
    std::shared_ptr<FaultInjectingBackend> faults_ = std::make_shared<FaultInjectingBackend>();
    BackendRegistration registration_;
};

TEST_F(FaultInjectionTest, TheChosenStatementFailsAndDoesNotRun) {
    // Ordinal 2 is the second statement after registration, INSERT 2, which fails and never
    // reaches the table, while statements 1 and 3 run.
    faults_->FailStatement(2, kNativeDuplicateKey, DB_E_INTEGRITYVIOLATION,
                           QStringLiteral("Violation of PRIMARY KEY"), QStringLiteral("23000"));
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    ComError error = Failure([&] { Run(QStringLiteral("INSERT INTO T VALUES (2)")); });
    Run(QStringLiteral("INSERT INTO T VALUES (3)"));
    EXPECT_EQ(error.Number(), DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(error.Description(), QStringLiteral("Violation of PRIMARY KEY"));
    // Exactly one error record is left on the connection, carrying the injected native error and
    // SQLState.
    ASSERT_EQ(cn_.GetErrors().Count(), 1);
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeDuplicateKey);
    EXPECT_EQ(cn_.GetErrors()[0].SQLState, QStringLiteral("23000"));
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T ORDER BY A")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));

    InjectedError truncation{kNativeTruncation, DB_E_DATAOVERFLOW,
                             QStringLiteral("String or binary data would be truncated."),
                             QStringLiteral("22001")};
    // "into t" matches "INSERT INTO T" regardless of case, so the next two inserts (4 and 5) fail
    // and insert 6 runs.
    faults_->FailStatementsContaining(QStringLiteral("into t"), truncation, 2);
    Failure([&] { Run(QStringLiteral("INSERT INTO T VALUES (4)")); });
    Failure([&] { Run(QStringLiteral("INSERT INTO T VALUES (5)")); });
    Run(QStringLiteral("INSERT INTO T VALUES (6)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T WHERE A > 3")), QStringList{QStringLiteral("6")});
    // All six inserts are logged, including the three that failed.
    EXPECT_EQ(faults_->Statements().filter(QStringLiteral("INSERT")).size(), 6);
}

TEST_F(FaultInjectionTest, APersistentFaultFailsTheStatementEveryTimeItIsRepeated) {
    const InjectedError full{kNativeDuplicateKey, DB_E_INTEGRITYVIOLATION, QStringLiteral("Disk full")};
    // Statement 2 now fails with "Disk full" on each of the three retries, while other statements
    // still run.
    faults_->FailStatementPersistently(2, full);
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(Failure([&] { Run(QStringLiteral("INSERT INTO T VALUES (2)")); }).Description(),
                  "Disk full");
    // Other statements go through; forgetting the faults lets the stuck one run.
    Run(QStringLiteral("INSERT INTO T VALUES (3)"));
    // Once the faults are cleared, the retried insert of 2 finally runs.
    faults_->ClearFaults();
    Run(QStringLiteral("INSERT INTO T VALUES (2)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T ORDER BY A")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(FaultInjectionTest, ConnectionsDropAtTheChosenStatement) {
    // From the second statement on, every statement fails as a lost connection until the
    // connection is reopened, SELECT included.
    faults_->DropConnectionsAt(2);
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    for (const char* statement : {"INSERT INTO T VALUES (2)", "SELECT * FROM T"}) {
        EXPECT_EQ(Failure([&] { Run(QString::fromLatin1(statement)); }).Number(), E_FAIL_);
        ASSERT_EQ(cn_.GetErrors().Count(), 1);
        EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeLostConnection);
    }
    // Reopening clears the drop, so insert 3 runs and the table holds 1 and 3.
    cn_.Close();
    cn_.Open();
    Run(QStringLiteral("INSERT INTO T VALUES (3)"));
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T ORDER BY A")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(FaultInjectionTest, ADroppedConnectionFailsWithNetworkErrorsUntilReopened) {
    Recordset before;
    before.Open(QStringLiteral("SELECT A FROM T"), cn_, adOpenStatic);
    // The drop happens while a recordset opened earlier is still open on this connection.
    faults_->DropConnections();
    for (const QString& statement :
         {QStringLiteral("INSERT INTO T VALUES (1)"), QStringLiteral("SELECT * FROM T")}) {
        ComError error = Failure([&] { Run(statement); });
        EXPECT_EQ(error.Number(), E_FAIL_);
        ASSERT_EQ(cn_.GetErrors().Count(), 1);
        EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeLostConnection);
        // Lost-connection errors carry SQLState 08S01 and a "General network error" description.
        EXPECT_EQ(cn_.GetErrors()[0].SQLState, QStringLiteral("08S01"));
        EXPECT_TRUE(cn_.GetErrors()[0].Description.contains(QStringLiteral("General network error")));
    }
    Recordset rs;
    EXPECT_EQ(Failure([&] { rs.Open(QStringLiteral("SELECT * FROM T"), cn_); }).Number(), E_FAIL_);
    EXPECT_EQ(Failure([&] { cn_.BeginTrans(); }).Number(), E_FAIL_);
    // The connection still reports itself open, because the failures do not change its State.
    EXPECT_EQ(cn_.State(), adStateOpen);  // ADO does not know until it is told

    // Reconnecting as the data layer does: close, then open with the same text.
    cn_.Close();
    // The next two opens fail with the given code, and the third succeeds.
    faults_->FailOpens(2, adErrInvalidConnection);
    EXPECT_EQ(Failure([&] { cn_.Open(); }).Number(), adErrInvalidConnection);
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, 17);
    EXPECT_EQ(Failure([&] { cn_.Open(); }).Number(), adErrInvalidConnection);
    cn_.Open();
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt64(), 1);
    // Four opens in all: the fixture's reopen, the two that failed and the one that succeeded.
    EXPECT_EQ(faults_->OpenCount(), 4);

    // Without a code, the failed open reports E_FAIL_.
    faults_->FailOpens(1);
    cn_.Close();
    EXPECT_EQ(Failure([&] { cn_.Open(); }).Number(), E_FAIL_);
    registration_.Release();
    // After Release, the open no longer reaches the fault backend, so its OpenCount stays at 5.
    cn_.Open();  // straight to SQLite again
    EXPECT_EQ(faults_->OpenCount(), 5);
}

TEST_F(AdodbTest, RecordingBackendServesOracleTextsWithoutAServer) {
    auto recorder = std::make_shared<RecordingBackend>();
    // Every Execute through this backend reports one affected record, whatever its text.
    recorder->SetRecordsAffected(1);
    RowSet rows;
    ColumnInfo valor;
    valor.name = QStringLiteral("VALOR");
    valor.definedSize = 10;
    rows.columns.push_back(valor);
    rows.cells.push_back(Variant("SI"));
    // A SELECT naming TA_CONFIGURACION receives this one-row, one-column result. The TA_USUARIOS
    // query below gets a recordset that is open but empty.
    recorder->AddResult(QStringLiteral("TA_CONFIGURACION"), rows);
    const QString text =
        QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=KX;Password=KX;");
    {
        BackendRegistration registration =
            BackendRegistry::RegisterOracleDataSource(QStringLiteral("orcl"), recorder);
        Connection oracle;
        oracle.Open(text);
        EXPECT_EQ(oracle.DefaultDatabase(), QStringLiteral("ORCL"));
        oracle.BeginTrans();
        long affected = 0;
        oracle.Execute(QStringLiteral("INSERT INTO A VALUES (1)"), &affected);
        EXPECT_EQ(affected, 1);
        oracle.CommitTrans();
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE ROWNUM <= 1"), oracle);
        EXPECT_EQ(rs.State(), adStateOpen);
        EXPECT_TRUE(rs.EOF_());
        rs.Close();
        rs.Open(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION"), oracle);
        EXPECT_EQ(rs["VALOR"].Value(), Variant("SI"));
        // The log records Open, BeginTrans and CommitTrans as bracketed markers between the
        // statement texts, in the order the calls were made.
        EXPECT_EQ(recorder->Log(),
                  (QStringList{QStringLiteral("<Open>"), QStringLiteral("<BeginTrans>"),
                               QStringLiteral("INSERT INTO A VALUES (1)"), QStringLiteral("<CommitTrans>"),
                               QStringLiteral("SELECT * FROM TA_USUARIOS WHERE ROWNUM <= 1"),
                               QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION")}));
        // The first call records the full connection text exactly as it was passed.
        EXPECT_EQ(recorder->Calls().front().text, text);

        // Another data source is not this backend's.
        Connection elsewhere;
        // A connection text naming another data source is not claimed by this registration, so its
        // open fails.
        EXPECT_EQ(Failure([&] {
                      elsewhere.Open(QStringLiteral(
                          "Provider=OraOLEDB.Oracle.1;Data Source=OTRA;User Id=A;Password=B;"));
                  }).Number(),
                  E_FAIL_);
    }
    Connection after;
    // With the registration out of scope, the same text no longer finds a backend.
    EXPECT_EQ(Failure([&] { after.Open(text); }).Number(), E_FAIL_);
}

TEST_F(AdodbTest, TheLatestRegistrationWins) {
    auto first = std::make_shared<RecordingBackend>();
    auto second = std::make_shared<RecordingBackend>();
    // This first registration accepts any connection text.
    BackendRegistration a = BackendRegistry::Register([](const ConnectionText&) { return true; }, first);
    BackendRegistration b = BackendRegistry::RegisterServer(QStringLiteral("VANDRIA"), second);
    // The server registration was made later, so it takes precedence over the catch-all and
    // receives the single call.
    Open();
    EXPECT_EQ(first->Calls().size(), 0u);
    EXPECT_EQ(second->Calls().size(), 1u);
    b.Release();
    // After b is released, the catch-all handles the open.
    Open();
    EXPECT_EQ(first->Calls().size(), 1u);
}

}  // namespace
}  // namespace vandria::adodb::test
