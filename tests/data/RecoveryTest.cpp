/*
 * Tests recovery from a lost server. The fixture registers a FaultInjectingBackend for the
 * embedded server that can drop connections, fail a number of opens or fail statements, and that
 * counts opens and statements. EjecutaConsultaSQL reopens and reruns a statement after a lost
 * connection. When reopening keeps failing it asks Yes/No, and No ends the program with
 * ProgramEnded. Lookups, AbrirRecordset, transaction scripts and secondary DB_Dll objects each
 * recover differently.
 */
#include "DataFixture.h"

#include "data/Session.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/ProgramExit.h"

using namespace vandria;
using namespace vandria::data;

namespace {

const QString kInsert =
    QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ANA','X','T1')");

// faults_ and registration_ are set up before this body, so OpenCompany connects through the
// injecting backend.
class Recovery : public test::DataTest {
protected:
    Recovery() { OpenCompany(db_); }
    ~Recovery() override { ResetSession(); }

    // Counting from a snapshot leaves out the fixture's own open.
    int OpensSince(int before) const { return faults_->OpenCount() - before; }
    QString Tasks() const { return QueryDirect("EMPRESA", "SELECT COUNT(*) FROM TA_TAREAS"); }

    std::shared_ptr<adodb::FaultInjectingBackend> faults_ = std::make_shared<adodb::FaultInjectingBackend>();
    adodb::BackendRegistration registration_ =
        adodb::BackendRegistry::RegisterServer(QString::fromLatin1(adodb::kEmbeddedServer), faults_);
    test::ExitRecorder exit_;
    DB_Dll& db_ = SharedDB();
};

// Error used to make statements fail as a lost network connection.
const adodb::InjectedError kNetworkError{adodb::kNativeLostConnection, adodb::E_FAIL_,
                                         QStringLiteral("General network error."), QStringLiteral("08S01")};

}  // namespace

TEST_F(Recovery, RunsTheStatementAgainOnceTheConnectionIsBack) {
    // One reopen succeeds, the insert is rerun, and the error list ends empty.
    faults_->DropConnections();
    const int opens = faults_->OpenCount();
    QString sql = kInsert;
    db_.EjecutaConsultaSQL(sql);
    EXPECT_EQ(Tasks(), QStringLiteral("1"));
    EXPECT_EQ(OpensSince(opens), 1);
    EXPECT_TRUE(db_.gOpenFlag);
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);  // the recovered failure is not reported to the caller
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(Recovery, AsksTheOperatorWhenTheServerStaysAway) {
    faults_->DropConnections();
    faults_->FailOpens(4);  // the first re-open and the three attempts before the prompt
    const int opens = faults_->OpenCount();
    operator_.Answer(ui::vbYes);
    db_.EjecutaConsultaSQL(kInsert);
    EXPECT_EQ(Tasks(), QStringLiteral("1"));
    // Four failed opens plus the fifth, successful one.
    EXPECT_EQ(OpensSince(opens), 5);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    const auto prompt = operator_.Messages().front();
    EXPECT_EQ(prompt.prompt,
              QStringLiteral("\r\n\r\n\r\nSe perdio la conexion con la base de datos EMPRESA\r\n"
                             " Servidor VANDRIA\r\n\r\nElija SI para reintentar conectarse\r\n"
                             "Elija NO para cerrar la aplicacion\r\n\r\n\r\n"));
    EXPECT_EQ(prompt.title, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_EQ(prompt.buttons, ui::vbYesNo + ui::vbCritical);
}

TEST_F(Recovery, AnsweringNoEndsTheProgramAtOnce) {
    faults_->DropConnections();
    faults_->FailOpens(1000);
    const int opens = faults_->OpenCount();
    operator_.Answer(ui::vbNo);
    // No makes EjecutaConsultaSQL throw ProgramEnded after four opens, and nothing is inserted.
    EXPECT_THROW(db_.EjecutaConsultaSQL(kInsert), ui::ProgramEnded);
    EXPECT_TRUE(exit_.Ended());
    EXPECT_EQ(OpensSince(opens), 4);
    EXPECT_EQ(Tasks(), QStringLiteral("0"));
}

TEST_F(Recovery, LookupsTryOnceBeforeEachPrompt) {
    faults_->DropConnections();
    faults_->FailOpens(3);
    const int opens = faults_->OpenCount();
    operator_.Answer(ui::vbYes).Answer(ui::vbYes);
    adodb::Recordset rs;
    EXPECT_TRUE(db_.ExisteEnTabla("TA_USUARIOS", "ANA", "NOMBRE", &rs, 8, QString(), true));
    // Three failed opens and a fourth that succeeds give four opens and two prompts.
    EXPECT_EQ(OpensSince(opens), 4);
    EXPECT_EQ(operator_.Messages().size(), 2u);
}

TEST_F(Recovery, AbrirRecordsetLeavesTheRepeatToTheErrorDialog) {
    faults_->DropConnections();
    const int opens = faults_->OpenCount();
    operator_.Answer(ui::vbRetry);
    adodb::Recordset rs;
    // The failure reaches TratamientoErrores with the provider's text; Retry reopens once and the
    // query then opens.
    db_.AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS"), rs);
    EXPECT_EQ(rs.State(), adodb::adStateOpen);
    EXPECT_EQ(OpensSince(opens), 1);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].prompt,
              QStringLiteral(
                  "Ha ocurrido el Siguiente Error (-2147467259) [DBNETLIB][ConnectionWrite (send()).]General "
                  "network error. Check your network documentation."));
    EXPECT_TRUE(operator_.Messages()[0].title.endsWith(
        QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));

    // DatosTabla reads through AbrirRecordset, so it meets the same dialog.
    faults_->DropConnections();
    operator_.Answer(ui::vbRetry);
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "ANA", "Administrador", "NOMBRE"), QStringLiteral("1"));
}

TEST_F(Recovery, GivesUpRepeatingAfterThreeReconnections) {
    // Every statement on TA_TAREAS fails. The insert is tried three times with a reopen after
    // each, then the error is left in the list without a dialog.
    faults_->FailStatementsContaining(QStringLiteral("TA_TAREAS"), kNetworkError, -1);
    int opens = faults_->OpenCount();
    const int statements = faults_->StatementCount();
    db_.EjecutaConsultaSQL(kInsert);
    EXPECT_EQ(faults_->StatementCount() - statements, 3);
    EXPECT_EQ(OpensSince(opens), 3);
    ASSERT_GT(db_.gCnn.GetErrors().Count(), 0);
    EXPECT_EQ(db_.gCnn.GetErrors()[0].NativeError, adodb::kNativeLostConnection);
    EXPECT_TRUE(operator_.Shown().empty());

    // A lookup then shows its ordinary message.
    opens = faults_->OpenCount();
    operator_.Answer(ui::vbAbort);
    adodb::Recordset rs;
    // The lookup also opens three times before showing its ordinary dialog with the error
    // description.
    EXPECT_FALSE(db_.ExisteEnTabla("TA_TAREAS", "ANA", "USUARIO", &rs));
    EXPECT_EQ(OpensSince(opens), 3);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].prompt, QStringLiteral("General network error."));
    EXPECT_EQ(operator_.Messages()[0].title, QStringLiteral("Aviso al Operador"));
}

TEST_F(Recovery, TransactionScriptsAndOtherConnectionsAreNotRecovered) {
    faults_->DropConnections();
    const int opens = faults_->OpenCount();
    // A script starting with BEGIN TRANSACTION is not reopened or rerun.
    db_.EjecutaConsultaSQL("BEGIN TRANSACTION " + kInsert);
    EXPECT_EQ(OpensSince(opens), 0);
    ASSERT_GT(db_.gCnn.GetErrors().Count(), 0);
    EXPECT_EQ(db_.gCnn.GetErrors()[0].NativeError, adodb::kNativeLostConnection);

    // The trigger is read from the shared connection's list, which a second
    // connection's failure does not touch.
    db_.gCnn.GetErrors().Clear();
    DB_Dll secondary;
    OpenCompany(secondary);
    faults_->DropConnections();
    // The secondary object's failure does not trigger recovery, so only its own open is counted
    // and nothing is inserted.
    secondary.EjecutaConsultaSQL(kInsert);
    EXPECT_EQ(OpensSince(opens), 1);  // only the secondary's own open
    EXPECT_EQ(secondary.gCnn.GetErrors()[0].NativeError, adodb::kNativeLostConnection);
    EXPECT_EQ(Tasks(), QStringLiteral("0"));
}

TEST_F(Recovery, ReopeningReportsFailuresOtherThanAnUnreachableServer) {
    // A reopen failure other than an unreachable server goes to TratamientoErrores under
    // AbrirRecordset; Retry then opens.
    faults_->FailOpens(1, adodb::adErrInvalidConnection);
    operator_.Answer(ui::vbRetry);
    db_.ReintentaConectar();
    EXPECT_TRUE(db_.gOpenFlag);
    EXPECT_EQ(db_.gCnn.State(), adodb::adStateOpen);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_TRUE(operator_.Messages()[0].title.endsWith(
        QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));

    faults_->FailOpens(1, adodb::adErrInvalidConnection);
    operator_.Answer(ui::vbAbort);
    // Abort leaves gOpenFlag false and the connection closed.
    db_.ReintentaConectar();
    EXPECT_FALSE(db_.gOpenFlag);
    EXPECT_EQ(db_.gCnn.State(), adodb::adStateClosed);

    faults_->FailOpens(1);
    // The default injected failure shows no dialog and leaves the flag false.
    db_.ReintentaConectar();  // unreachable: no dialog
    EXPECT_FALSE(db_.gOpenFlag);
    EXPECT_EQ(operator_.Messages().size(), 2u);
}
