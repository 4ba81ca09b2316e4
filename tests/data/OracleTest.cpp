/*
 * Tests the Oracle path. The fixture registers a RecordingBackend as data source "ORCL" and opens
 * it through OpenServerADODB, so every statement or transaction call reaching the backend is
 * logged. Scripts are split at GO and between statements, and SQL Server syntax is translated.
 * BEGIN/COMMIT TRANSACTION become backend transaction calls, affected rows are summed, and the
 * first failing statement ends the script.
 */
#include "DataFixture.h"

#include "data/Session.h"
#include "platform/adodb/TestBackends.h"

#include <QLocale>

using namespace vandria;
using namespace vandria::data;

namespace {

// An Oracle data source that records what reaches it.
class Oracle : public test::DataTest {
protected:
    // Members are initialized before this body runs: previousLocale_ captures the old default, and
    // the backend is already registered when OpenServerADODB runs.
    Oracle() {
        // Day-first dates with "/" as on the suite's workstations.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        db_.gServidor = QStringLiteral("SRV01#");
        db_.gDBName = QStringLiteral("ORCL");
        db_.gUsuario = db_.gUserPassWord = QStringLiteral("EMPRESA");
        // The recorder is cleared after opening so its log holds only what the tests send.
        db_.OpenServerADODB(false, 3, QString(), false, false);
        recorder_->Clear();
    }
    // Members are destroyed after this body, so the registration still exists while ResetSession
    // runs.
    ~Oracle() override {
        ResetSession();
        QLocale::setDefault(previousLocale_);
    }

    const QLocale previousLocale_;
    std::shared_ptr<adodb::RecordingBackend> recorder_ = std::make_shared<adodb::RecordingBackend>();
    adodb::BackendRegistration registration_ =
        adodb::BackendRegistry::RegisterOracleDataSource(QStringLiteral("ORCL"), recorder_);
    DB_Dll& db_ = SharedDB();
};

}  // namespace

TEST_F(Oracle, RunsAScriptStatementByStatementInItsTransaction) {
    ASSERT_TRUE(db_.gOpenFlag);
    // GO separates the statements, and the transaction keywords are logged as backend calls rather
    // than as text.
    db_.EjecutaConsultaSQL(
        QStringLiteral("BEGIN TRANSACTION INSERT INTO A VALUES (1) GO COMMIT TRANSACTION"));
    EXPECT_EQ(recorder_->Log(), (QStringList{"<BeginTrans>", "INSERT INTO A VALUES (1)", "<CommitTrans>"}));
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);
}

TEST_F(Oracle, TranslatesEachStatementAndAddsUpTheRows) {
    // Each of the three statements reports 2 rows, so affected is 6.
    recorder_->SetRecordsAffected(2);
    long affected = 0;
    // SET NOCOUNT ON is dropped, the IF NOT EXISTS guard is removed, and the two UPDATEs in one
    // batch are split. ISNULL becomes NVL, the ISO date becomes a day-first TO_DATE, and = ''
    // becomes IS NULL.
    db_.EjecutaConsultaSQL(
        QStringLiteral("SET NOCOUNT ON\r\nIF NOT EXISTS (SELECT * FROM B) CREATE TABLE B (Y INT)\r\nGO\r\n"
                       "UPDATE A SET X = ISNULL(Z, 0) UPDATE B SET Y = 1 WHERE F = '2024-01-31' AND Z = ''"),
        &affected);
    EXPECT_EQ(
        recorder_->Statements(),
        (QStringList{"CREATE TABLE B (Y INT)", "UPDATE A SET X = NVL(Z, 0)",
                     "UPDATE B SET Y = 1 WHERE F = TO_DATE('31/01/2024','DD/MM/YYYY') AND Z  IS NULL "}));
    EXPECT_EQ(affected, 6);

    recorder_->Clear();
    db_.EjecutaConsultaSQL(QStringLiteral("SELECT 1"));  // no statement keyword: nothing runs
    EXPECT_TRUE(recorder_->Log().isEmpty());
}

TEST_F(Oracle, StopsAtTheFirstFailingStatement) {
    adodb::InjectedError error;
    error.nativeError = 942;
    error.hresult = adodb::DB_E_NOTABLE;
    error.description = QStringLiteral("ORA-00942: table or view does not exist");
    // Any statement containing " B " fails with the injected error.
    recorder_->FailStatementsContaining(QStringLiteral(" B "), error);
    db_.EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO A VALUES (1) INSERT INTO B VALUES (2) INSERT INTO C VALUES (3)"));
    // The third INSERT is never sent once the second fails, and the failure goes only into the
    // list.
    EXPECT_EQ(recorder_->Statements(), (QStringList{"INSERT INTO A VALUES (1)", "INSERT INTO B VALUES (2)"}));
    ASSERT_EQ(db_.gCnn.GetErrors().Count(), 1);
    EXPECT_EQ(db_.gCnn.GetErrors()[0].NativeError, 942);
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(Oracle, ClearsTheWarningAScriptLeavesBehind) {
    // An entry already in the list is removed by the next statement sent on this path.
    db_.gCnn.GetErrors().Append({265929, 0, QString(), QStringLiteral("aviso"), QStringLiteral("OraOLEDB")});
    db_.EjecutaConsultaSQL(QStringLiteral("DELETE FROM A WHERE X = 1"));
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);
}

TEST_F(Oracle, TranslatesQueriesUnlessToldNot) {
    adodb::Recordset rs;
    QString sql = QStringLiteral("SELECT TOP 1 * FROM ARTICULOS ORDER BY CODIGO");
    // The query is translated on a copy, so the caller's text stays unchanged.
    db_.AbrirRecordset(sql, rs);
    EXPECT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(sql,
              QStringLiteral("SELECT TOP 1 * FROM ARTICULOS ORDER BY CODIGO"));  // the caller's text stays
    // With false as the last argument, the text is sent untranslated; the first entry shows TOP 1
    // turned into a ROWNUM condition.
    db_.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(recorder_->Statements(),
              (QStringList{"SELECT  * FROM ARTICULOS    WHERE ROWNUM <= 1  ORDER BY CODIGO",
                           "SELECT TOP 1 * FROM ARTICULOS ORDER BY CODIGO"}));
}
