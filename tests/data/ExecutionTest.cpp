/*
 * Tests EjecutaConsultaSQL, EjecutaConsultaRSQL, AbrirRecordset and CierraRecordset against the
 * shared company database that the fixture opens. The SQL text is passed by reference and
 * rewritten in place: an "@Admin_" marker is removed, and for a non-administrator (gEsAdmin false)
 * scripts and queries are pointed at SS_ synonym views. EjecutaConsultaSQL reports failures only
 * through gCnn's error list. AbrirRecordset and the reporting variant EjecutaConsultaRSQL can show
 * a dialog. Results are read back with QueryDirect to see what reached the database.
 */
#include "DataFixture.h"

#include "data/Session.h"

using namespace vandria;
using namespace vandria::data;

namespace {

class Execution : public test::DataTest {
protected:
    // OpenCompany runs on the same shared DB_Dll that db_ refers to, so every test starts
    // connected.
    Execution() { OpenCompany(SharedDB()); }
    DB_Dll& db_ = SharedDB();
};

}  // namespace

TEST_F(Execution, RunsOnTheRealTableWithoutTheMarker) {
    // With either admin setting the marker is stripped and the real TA_USUARIOS is updated.
    for (bool administrator : {true, false}) {
        db_.gEsAdmin = administrator;
        // Each pass writes a different value, so the read-back proves that this pass's write
        // landed.
        QString sql = QStringLiteral("UPDATE @Admin_TA_USUARIOS SET Administrador = %1 WHERE NOMBRE = 'LUIS'")
                          .arg(administrator ? 5 : 6);
        // Starting at -1 makes the check fail if the call never writes the affected count.
        long affected = -1;
        db_.EjecutaConsultaSQL(sql, &affected);
        EXPECT_EQ(sql, QStringLiteral("UPDATE TA_USUARIOS SET Administrador = %1 WHERE NOMBRE = 'LUIS'")
                           .arg(administrator ? 5 : 6));
        EXPECT_EQ(affected, 1);
        EXPECT_EQ(QueryDirect("EMPRESA", "SELECT Administrador FROM TA_USUARIOS WHERE NOMBRE = 'LUIS'"),
                  QString::number(administrator ? 5 : 6));
    }
}

// An ordinary UPDATE from a non-administrator keeps its table name, unlike the DROP/CREATE script
// and the AbrirRecordset query further down.
TEST_F(Execution, OrdinaryStatementsAreNotPointedAtSynonyms) {
    db_.gEsAdmin = false;
    QString sql = QStringLiteral("UPDATE MA_CUENTAS SET SALDO = 1 WHERE CODIGO = 'SECRETO'");
    db_.EjecutaConsultaSQL(sql);
    EXPECT_EQ(sql, QStringLiteral("UPDATE MA_CUENTAS SET SALDO = 1 WHERE CODIGO = 'SECRETO'"));
    EXPECT_EQ(QueryDirect("EMPRESA", "SELECT SALDO FROM MA_CUENTAS WHERE CODIGO = 'SECRETO'"),
              QStringLiteral("1.0"));
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);
}

TEST_F(Execution, ScriptsThatDropAndCreateAreRewrittenForSynonyms) {
    db_.gEsAdmin = false;
    // The view must exist beforehand because every script starts by dropping it.
    ExecDirect("EMPRESA", "CREATE VIEW V_SALDOS AS SELECT 1 AS X;");
    // For each case: the script given, the text expected after the in-place rewrite, and the
    // view's row count. In case 1 the table becomes SS_MA_CUENTAS and the view sees 1 row. In case
    // 2 the marker is stripped and the real table gives 2 rows. In case 3, a script that also
    // deletes, the text is left unchanged and 2 rows are seen.
    struct Case {
        const char* script;
        const char* sent;
        const char* rows;  // rows of V_SALDOS afterwards
    } cases[] = {
        {"DROP VIEW V_SALDOS CREATE VIEW V_SALDOS AS SELECT * FROM MA_CUENTAS WHERE SALDO > 0",
         "DROP VIEW V_SALDOS CREATE VIEW V_SALDOS AS SELECT * FROM SS_MA_CUENTAS WHERE SALDO > 0", "1"},
        {"DROP VIEW V_SALDOS CREATE VIEW V_SALDOS AS SELECT * FROM @Admin_MA_CUENTAS WHERE SALDO > 0",
         "DROP VIEW V_SALDOS CREATE VIEW V_SALDOS AS SELECT * FROM MA_CUENTAS WHERE SALDO > 0", "2"},
        {"DROP VIEW V_SALDOS CREATE VIEW V_SALDOS AS SELECT * FROM MA_CUENTAS WHERE SALDO > 0 DELETE "
         "TA_TAREAS "
         "WHERE USUARIO = 'X'",
         "DROP VIEW V_SALDOS CREATE VIEW V_SALDOS AS SELECT * FROM MA_CUENTAS WHERE SALDO > 0 DELETE "
         "TA_TAREAS "
         "WHERE USUARIO = 'X'",
         "2"},
    };
    // The cases run in order on the same view; each script drops the view the previous one
    // created.
    for (const auto& c : cases) {
        QString sql = QString::fromUtf8(c.script);
        db_.EjecutaConsultaSQL(sql);
        EXPECT_EQ(sql, QString::fromUtf8(c.sent));
        EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0) << c.script;
        EXPECT_EQ(QueryDirect("EMPRESA", "SELECT COUNT(*) FROM V_SALDOS"), QString::fromUtf8(c.rows))
            << c.script;
    }
}

TEST_F(Execution, HandsBackTheResultSetAndKeepsFailuresInTheErrorList) {
    adodb::Recordset rows;
    // The third argument receives an open recordset on the first row of the ORDER BY.
    db_.EjecutaConsultaSQL(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"), nullptr, &rows);
    ASSERT_EQ(rows.State(), adodb::adStateOpen);
    EXPECT_EQ(rows["CODIGO"].Value().toString(), QStringLiteral("A01"));

    // Failures end the operation silently; callers read them from the list.
    db_.EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ANA')"));
    // A duplicate key leaves a provider entry in the list, and no dialog is shown.
    ASSERT_GT(db_.gCnn.GetErrors().Count(), 0);
    EXPECT_EQ(db_.gCnn.GetErrors()[0].NativeError, adodb::kNativeDuplicateKey);

    // A failure the provider does not itemise is entered in the list all the same.
    db_.gCnn.GetErrors().Clear();
    // The list is cleared just before, so the single entry counted below is the one for the closed
    // connection.
    db_.gCnn.Close();
    db_.EjecutaConsultaSQL(QStringLiteral("DELETE FROM TA_TAREAS"));
    ASSERT_EQ(db_.gCnn.GetErrors().Count(), 1);
    EXPECT_EQ(db_.gCnn.GetErrors()[0].Number, adodb::adErrInvalidConnection);
    EXPECT_TRUE(operator_.Shown().empty());
}

// A plain UPDATE clears the truncation warning. Inside a BEGIN TRANSACTION script the warning
// stays, ROLLBACK keeps it, and the next ordinary statement removes it.
TEST_F(Execution, ClearsATruncationWarningLeftByAnUpdate) {
    // DESCRIPCION holds five characters.
    db_.EjecutaConsultaSQL(
        QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = 'DEMASIADO LARGA' WHERE CODIGO = 'A01'"));
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);
    // Inside a transaction script the caller needs to see it.
    db_.EjecutaConsultaSQL(QStringLiteral(
        "BEGIN TRANSACTION UPDATE MA_CUENTAS SET DESCRIPCION = 'DEMASIADO LARGA' WHERE CODIGO = 'A01'"));
    ASSERT_GT(db_.gCnn.GetErrors().Count(), 0);
    EXPECT_EQ(db_.gCnn.GetErrors()[0].NativeError, adodb::kNativeTruncation);
    db_.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_GT(db_.gCnn.GetErrors().Count(), 0);
    // The next ordinary statement that runs clears the warning still in the list.
    db_.EjecutaConsultaSQL(QStringLiteral("UPDATE MA_CUENTAS SET SALDO = 2 WHERE CODIGO = 'A01'"));
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);
}

TEST_F(Execution, TheReportingVariantShowsOnlyUnusualFailures) {
    // A syntax error only goes into the list.
    db_.EjecutaConsultaRSQL(QStringLiteral("SELEC mal escrito"));
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_GT(db_.gCnn.GetErrors().Count(), 0);

    db_.gCnn.Close();
    operator_.Answer(ui::vbOK);
    db_.EjecutaConsultaRSQL(QStringLiteral("UPDATE TA_USUARIOS SET Administrador = 0"));
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].title, QStringLiteral("Aviso al operador!!!"));
    EXPECT_EQ(operator_.Messages()[0].buttons, ui::vbCritical + ui::vbOKOnly);

    db_.EjecutaConsultaRSQL(QStringLiteral("COMMIT TRANSACTION"));  // transaction statements stay quiet
    EXPECT_EQ(operator_.Messages().size(), 1u);
}

// AbrirRecordset rewrites the caller's text in place the same way. A non-administrator sees two
// accounts through the view; an administrator with the marker sees three.
TEST_F(Execution, AbrirRecordsetRewritesForSynonymsAndClosesAnOpenRecordset) {
    db_.gEsAdmin = false;
    adodb::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS ORDER BY CODIGO");
    db_.AbrirRecordset(sql, rs, nullptr, adodb::adOpenStatic);
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM SS_MA_CUENTAS ORDER BY CODIGO"));
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);  // the confidential account is hidden

    db_.gEsAdmin = true;
    // rs is still open from the first call. &db_.gCnn names the connection explicitly, where the
    // first call passed nullptr.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM @Admin_MA_CUENTAS ORDER BY CODIGO"), rs, &db_.gCnn,
                       adodb::adOpenStatic);
    ASSERT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(Execution, AbrirRecordsetOffersAFailureToTheOperator) {
    adodb::Recordset rs;
    operator_.Answer(ui::vbAbort);
    // The failure goes through TratamientoErrores under routine AbrirRecordset; Abort leaves rs
    // closed.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM NO_EXISTE"), rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_TRUE(operator_.Messages()[0].title.endsWith(
        QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
    EXPECT_TRUE(
        operator_.Messages()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
}

TEST_F(Execution, CierraRecordsetClosesOnlyWhatIsOpen) {
    adodb::Recordset rs;
    // Closing a recordset that was never opened is accepted without a dialog.
    db_.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS"), rs);
    db_.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);

    // A row still being added is abandoned.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM TA_TAREAS"), rs, nullptr, adodb::adOpenDynamic,
                       adodb::adLockOptimistic);
    rs.AddNew();
    rs["USUARIO"] = adodb::Variant("ANA");
    db_.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), adodb::adStateClosed);
    // A count of zero shows that the pending AddNew row was abandoned on close, not saved.
    EXPECT_EQ(QueryDirect("EMPRESA", "SELECT COUNT(*) FROM TA_TAREAS"), QStringLiteral("0"));
    EXPECT_TRUE(operator_.Shown().empty());
}
