/*
 * Tests how DB_Dll opens connections against embedded and scripted servers. They cover how
 * OpenServerADODB builds or keeps the connection text, when it asks through the access dialog, how
 * it sets gEsAdmin from TA_USUARIOS, and how failures are reported and retried. Every test works
 * on SharedDB(), whose fields persist until ResetSession(), so looping tests reset between cases
 * to start blank. ConnectionErrors also registers a fault-injecting backend under the embedded
 * server name so opens fail on demand. Answers from the dialog and the operator must be scripted
 * before the call that would ask for them.
 */
#include "DataFixture.h"

#include "data/Session.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/TestBackends.h"

using namespace vandria;
using namespace vandria::data;

namespace {

// Adds to DataTest a scripted access dialog, which the tests load with answers or a cancel before
// a call that asks for parameters and which records every request it was shown.
class Connections : public test::DataTest {
protected:
    test::ScriptedAccessDialog dialog_;
    // The embedded server name as a QString, so it can be spliced into connection texts and
    // assigned to gServidor.
    const QString embedded_ = QString::fromLatin1(adodb::kEmbeddedServer);
};

}  // namespace

// The positional arguments used throughout are: show the dialog, 3, a given connection text,
// validate the administrator, and show errors.
TEST_F(Connections, BuildsTheConnectionTextOfEachServerKind) {
    DB_Dll& db = SharedDB();
    db.gServidor = QStringLiteral("S");
    db.gDBName = QStringLiteral("D");
    db.gUsuario = QStringLiteral("U");
    db.gUserPassWord = QStringLiteral("P");
    db.gExtended = QStringLiteral("Connect Timeout=5");
    db.gProveedor = QStringLiteral("Microsoft.Jet.OLEDB.4.0");  // not used for SQL Server
    // A server name without '#' gives the SQL Server form whatever gProveedor holds, and gExtended
    // is appended right after "Pwd=P;".
    db.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_EQ(db.gConnString,
              QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;UId=U;Pwd=P;Connect Timeout=5"));
    EXPECT_FALSE(db.gOpenFlag);  // no such server: quietly not open

    // A trailing '#' on the server selects the Oracle form. Data Source comes from gDBName, and
    // the server name does not appear in the text.
    db.gServidor = QStringLiteral("SRV01#");
    db.gDBName = QStringLiteral("ORCL");
    db.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_EQ(db.gConnString,
              QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U;Password=P;"));

    // On a fresh object a spaces-only given text counts as none. The provider falls back to
    // SQLOLEDB and the text is built from the empty fields.
    DB_Dll fresh;
    fresh.OpenServerADODB(false, 3, QStringLiteral("  "), true, false);
    EXPECT_EQ(fresh.gProveedor, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(fresh.gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=;Database =;UId=;Pwd=;"));
}

// A non-empty given text wins over gServidor and gDBName, which point nowhere here. It is stored
// as is, and the open uses a client-side cursor.
TEST_F(Connections, UsesAGivenConnectionTextUnchanged) {
    DB_Dll& db = SharedDB();
    db.gServidor = QStringLiteral("OTRO");
    db.gDBName = QStringLiteral("NADA");
    const QString given =
        "PROVIDER=SQLOLEDB;Server=" + embedded_ + ";Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;";
    db.OpenServerADODB(false, 3, given, false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gConnString, given);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gCnn.CursorLocation(), adodb::adUseClient);
}

// Each case rewrites ANA's Administrador cell directly, then opens with validation on. "1", "' 1
// '" and "1.0" count as administrator; "2", "0", NULL and "" do not. For the "NADIE" case the cell
// is set back to "1", so the false result comes from the missing row and not from ANA's value.
TEST_F(Connections, DecidesTheAdministratorFromTheUsersTable) {
    struct Case {
        const char* user;
        const char* stored;  // SQL for Administrador, or nullptr: no row
        bool administrator;
    } cases[] = {
        {"ANA", "1", true},  {"ANA", "' 1 '", true}, {"ANA", "1.0", true}, {"ANA", "2", false},
        {"ANA", "0", false}, {"ANA", "NULL", false}, {"ANA", "''", false}, {"NADIE", nullptr, false},
    };
    for (const auto& c : cases) {
        ExecDirect("EMPRESA", QStringLiteral("UPDATE TA_USUARIOS SET Administrador = %1 WHERE NOMBRE = 'ANA'")
                                  .arg(QString::fromUtf8(c.stored ? c.stored : "1")));
        gUsuarioLogeado = QString::fromUtf8(c.user);
        DB_Dll& db = SharedDB();
        // Starts from the opposite of the expected answer, so the check fails unless the open
        // itself writes the flag.
        db.gEsAdmin = !c.administrator;
        OpenCompany(db, true, true);
        EXPECT_EQ(db.gEsAdmin, c.administrator) << c.user << " " << (c.stored ? c.stored : "(no row)");
        // Gives the next case a blank SharedDB and a cleared logged-in user.
        ResetSession();
    }
}

// With validaAdmin false, LUIS, whose row holds 0, still becomes administrator.
TEST_F(Connections, MakesAnAdministratorWithoutLookingWhenToldNotToValidate) {
    gUsuarioLogeado = QStringLiteral("LUIS");  // not an administrator in the table
    DB_Dll& db = SharedDB();
    OpenCompany(db, false, true);
    EXPECT_TRUE(db.gEsAdmin);

    ResetSession();
    gUsuarioLogeado = QStringLiteral("LUIS");
    // Validation requested but errors not shown: the flag is still set to true without consulting
    // the row.
    OpenCompany(SharedDB(), true, false);  // quiet connections trust the account
    EXPECT_TRUE(SharedDB().gEsAdmin);

    // Without the users table the flag keeps its value.
    ExecDirect("ESTADISTICAS", "CREATE TABLE TA_CONFIGURACION (CLAVE varchar(50));");
    // ESTADISTICAS has only TA_CONFIGURACION, so no TA_USUARIOS exists. Both starting values
    // survive the open with validation on. The ExecDirect above also creates the database file the
    // open needs.
    for (bool before : {true, false}) {
        ResetSession();
        DB_Dll& statistics = SharedDB();
        statistics.gEsAdmin = before;
        statistics.gServidor = embedded_;
        statistics.gDBName = statistics.gUsuario = statistics.gUserPassWord = QStringLiteral("ESTADISTICAS");
        statistics.OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_TRUE(statistics.gOpenFlag);
        EXPECT_EQ(statistics.gEsAdmin, before);
    }
}

// The dialog is pre-filled from gDBName, gServidor, the logged-in user and gPassword. Its answers
// replace the fields, and the text is rebuilt from them.
TEST_F(Connections, AsksForTheParametersThroughTheAccessDialog) {
    gUsuarioLogeado = QStringLiteral("ANA");
    gPassword = QStringLiteral("secreta");
    DB_Dll& db = SharedDB();
    db.gServidor = QStringLiteral("VIEJO");
    db.gDBName = QStringLiteral("VIEJA");
    db.gConnString = QStringLiteral("sin usar");
    dialog_.ConnectWith("EMPRESA", embedded_, "ANA", "x");
    // The given text names a server that does not exist; the open succeeds only because the
    // dialog's answers are used instead.
    db.OpenServerADODB(true, 3, QStringLiteral("PROVIDER=SQLOLEDB;Server=NINGUNO;"), true, true);

    ASSERT_EQ(dialog_.Shown().size(), 1u);
    const AccessDialogRequest& shown = dialog_.Shown().front();
    EXPECT_EQ(shown.TxtDbName, QStringLiteral("VIEJA"));
    EXPECT_EQ(shown.TxtServidor, QStringLiteral("VIEJO"));
    EXPECT_EQ(shown.TxtUserId, QStringLiteral("ANA"));
    EXPECT_EQ(shown.TxtUserPassword, QStringLiteral("secreta"));
    // Platform index 0 is offered while the server has no '#'. Compare the Oracle test, which
    // answers 1.
    EXPECT_EQ(shown.CboPlataformaDB, 0);

    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gDBName, QStringLiteral("EMPRESA"));
    EXPECT_EQ(db.gUsuario, QStringLiteral("ANA"));
    EXPECT_EQ(db.gUserPassWord, QStringLiteral("x"));
    EXPECT_EQ(db.gProveedor, QStringLiteral("SQLOLEDB"));
    // The text is rebuilt from the dialog, not the one given.
    EXPECT_EQ(db.gConnString, "PROVIDER=SQLOLEDB;Server=" + embedded_ + ";Database =EMPRESA;UId=ANA;Pwd=x;");
    // The comparison is against the dialog's user ANA, whose row holds 1, and not the earlier
    // gUsuario.
    EXPECT_TRUE(db.gEsAdmin);  // ANA is an administrator
}

// Only the dialog flag is passed, so the remaining arguments take their defaults. A cancel must
// leave the connection object closed, not half-opened.
TEST_F(Connections, CancellingTheAccessDialogLeavesTheConnectionClosed) {
    DB_Dll& db = SharedDB();
    db.gServidor = embedded_;
    db.gDBName = QStringLiteral("EMPRESA");
    dialog_.Cancel();
    db.OpenServerADODB(true);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateClosed);
}

// Answering platform 1 appends '#' only when it is missing, so "SRV" and "SRV#" both end as "SRV#"
// rather than "SRV##".
TEST_F(Connections, ChoosingOracleMarksTheServerOnce) {
    for (const char* server : {"SRV", "SRV#"}) {
        DB_Dll& db = SharedDB();
        dialog_.ConnectWith("ORCL", server, "ANA", "x", 1);
        db.OpenServerADODB(true, 3, QString(), true, false);
        EXPECT_EQ(db.gServidor, QStringLiteral("SRV#"));
        EXPECT_EQ(db.gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
        EXPECT_EQ(db.gConnString,
                  QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=ANA;Password=x;"));
        ResetSession();
    }
}

// OpenCompany leaves the connection open. A second open, with errors shown and with them hidden,
// must cope with the open state and end open again.
TEST_F(Connections, ReopensAConnectionLeftOpen) {
    for (bool muestraError : {false, true}) {
        DB_Dll& db = SharedDB();
        OpenCompany(db);
        db.OpenServerADODB(false, 3, QString(), false, muestraError);
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
        ResetSession();
    }
}

// ReintentaConectar reopens from the stored gConnString and leaves a command timeout of 90.
TEST_F(Connections, ReintentaConectarReopensWithItsOwnText) {
    DB_Dll& db = SharedDB();
    OpenCompany(db);
    db.ReintentaConectar();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gCnn.CommandTimeout(), 90);

    // The second call starts from a closed connection.
    db.gCnn.Close();  // closed already: the close step is skipped
    db.ReintentaConectar();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
}

// With no file named, OpenLocalADODB asks the operator with the prompt "Buscar Base de Datos". A
// declined choice leaves gDBName empty and the connection closed.
TEST_F(Connections, OpenLocalAsksForTheFileWhenNoneIsNamed) {
    DB_Dll& db = SharedDB();
    // An empty answer stands for the operator dismissing the file choice.
    operator_.AnswerFile(std::nullopt);
    db.OpenLocalADODB();
    EXPECT_EQ(operator_.Shown().back().prompt, QStringLiteral("Buscar Base de Datos"));
    EXPECT_EQ(db.gCnn.State(), adodb::adStateClosed);
    EXPECT_TRUE(db.gDBName.isEmpty());

    // An Access file cannot be opened here; the connection text is kept only on success.
    operator_.AnswerFile(QStringLiteral("/datos/VIEJA.MDB"));
    db.gProveedor = DB_Dll::pJETOLEDB40();
    db.gUsuario = QStringLiteral("Admin");
    // The chosen path is stored in gDBName even though the open fails, while gConnString stays
    // empty.
    db.OpenLocalADODB();
    EXPECT_EQ(db.gDBName, QStringLiteral("/datos/VIEJA.MDB"));
    EXPECT_EQ(db.gCnn.State(), adodb::adStateClosed);
    EXPECT_TRUE(db.gConnString.isEmpty());

    const QString given = "PROVIDER=SQLOLEDB;Server=" + embedded_ + ";Database =EMPRESA;";
    db.OpenLocalADODB(given);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gConnString, given);
}

// A plain TEST without the fixture. SharedDB() returns the same object on every call and a
// different one from DBEstadisticas(). After ResetSession() it reads empty, and the user and
// confidentiality globals are cleared too.
TEST(Session, SharesOneObjectUntilTheSessionIsReset) {
    DB_Dll* first = &SharedDB();
    EXPECT_EQ(first, &SharedDB());
    EXPECT_NE(first, &DBEstadisticas());
    first->gDBName = QStringLiteral("X");
    gUsuarioLogeado = QStringLiteral("ANA");
    gConfidencialidad = true;
    ResetSession();
    EXPECT_TRUE(SharedDB().gDBName.isEmpty());
    EXPECT_TRUE(gUsuarioLogeado.isEmpty());
    EXPECT_FALSE(gConfidencialidad);
}

namespace {

// Presets valid company parameters, so a failure can only come from the fault-injecting backend
// registered under the embedded server name.
class ConnectionErrors : public Connections {
protected:
    ConnectionErrors() {
        DB_Dll& db = SharedDB();
        db.gServidor = embedded_;
        db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("EMPRESA");
        gUsuarioLogeado = QStringLiteral("ANA");
    }
    // The destructor body runs before the members are destroyed, so the session's connections
    // close while the fault backend is still registered.
    ~ConnectionErrors() override { ResetSession(); }

    std::shared_ptr<adodb::FaultInjectingBackend> faults_ = std::make_shared<adodb::FaultInjectingBackend>();
    // Declared after faults_ because member initialisers run in declaration order, and this one
    // needs faults_ already built.
    adodb::BackendRegistration registration_ = adodb::BackendRegistry::RegisterServer(embedded_, faults_);
};

// A provider that refuses the login without itemising why.
class SilentRefusal final : public adodb::Backend {
public:
    // Each open throws a ProviderError with a message and an empty third argument, so DB_Dll sees
    // a failure with no itemised provider entries.
    std::unique_ptr<adodb::Session> Open(const adodb::ConnectionText&, const adodb::OpenOptions&) override {
        throw adodb::ProviderError(adodb::DB_E_ERRORSINCOMMAND, QStringLiteral("Acceso denegado"), {});
    }
};

}  // namespace

// One failed open, then "Yes", then the dialog's new parameters. The second open succeeds, so
// exactly one message appears. The prompt lists SQL state, error number, description, native code
// and process name, then hints naming gUsuario, then the retry question.
TEST_F(ConnectionErrors, ShowsTheConnectionErrorAndRetriesWithNewParameters) {
    faults_->FailOpens(1);
    operator_.Answer(ui::vbYes);
    dialog_.ConnectWith("EMPRESA", embedded_, "ANA", "x");
    DB_Dll& db = SharedDB();
    db.OpenServerADODB(false, 3, QString(), true, true);

    ASSERT_EQ(operator_.Messages().size(), 1u);
    const auto shown = operator_.Messages().front();
    EXPECT_EQ(shown.title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(shown.buttons, ui::vbYesNo + ui::vbCritical);
    EXPECT_EQ(
        shown.prompt,
        QStringLiteral(" Estado de Sql: 08001\rNumero de Error: -2147467259\rDescripcion: "
                       "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.\r"
                       "Codigo Nativo:  17\r\r\nNombre de Proceso: data_tests\r\r\n\r\n"
                       "1. Verifique el Usuario, contraseña y base de datos\r\n"
                       "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                       "instancia, por ejemplo : VANDRIA\\ORBALIS\r\n"
                       "3. Verifique si el inicio de sesion para el usuario EMPRESA existe\r\n\r\n\r\n"
                       " - Desea Intentarlo Nuevamente??? "));
    // The dialog is shown only after the operator chose to retry.
    EXPECT_EQ(dialog_.Shown().size(), 1u);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.State(), adodb::adStateOpen);
    EXPECT_EQ(db.gUsuario, QStringLiteral("ANA"));
    // The successful reopen leaves no errors behind from the failed attempt.
    EXPECT_EQ(db.gCnn.GetErrors().Count(), 0);
}

// Two scripted failures, one per call. "No" ends the first call. In the second, "Yes" leads to a
// cancelled dialog, which also gives up, giving two messages in all.
TEST_F(ConnectionErrors, NoOrACancelledDialogGivesUp) {
    faults_->FailOpens(2);
    operator_.Answer(ui::vbNo);
    SharedDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(SharedDB().gOpenFlag);

    operator_.Answer(ui::vbYes);
    dialog_.Cancel();
    SharedDB().OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(SharedDB().gOpenFlag);
    EXPECT_EQ(operator_.Messages().size(), 2u);
    EXPECT_EQ(SharedDB().gCnn.State(), adodb::adStateClosed);
}

// With muestraError false nothing is shown. The provider errors stay in gCnn.GetErrors() for the
// caller to inspect.
TEST_F(ConnectionErrors, QuietConnectionsFailWithoutAWord) {
    faults_->FailOpens(1);
    SharedDB().OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(SharedDB().gOpenFlag);
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_GT(SharedDB().gCnn.GetErrors().Count(), 0);
}

// With no itemised entries, the message is the provider text alone, with an empty title and only
// an OK button. No retry is offered.
TEST_F(ConnectionErrors, AFailureWithoutProviderEntriesIsShownPlainly) {
    auto refusal =
        adodb::BackendRegistry::RegisterServer(QStringLiteral("CERRADO"), std::make_shared<SilentRefusal>());
    DB_Dll& db = SharedDB();
    db.gServidor = QStringLiteral("CERRADO");
    operator_.Answer(ui::vbOK);
    db.OpenServerADODB(false, 3, QString(), true, true);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].prompt, QStringLiteral("Acceso denegado"));
    EXPECT_EQ(operator_.Messages()[0].title, QString());
    EXPECT_EQ(operator_.Messages()[0].buttons, ui::vbOKOnly);
    EXPECT_FALSE(db.gOpenFlag);  // the connection did not open
}
