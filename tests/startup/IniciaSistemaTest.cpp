/*
 * Tests IniciaSistema, the start routine. It reads the parameter string and opens the company and
 * statistics databases. It then admits the user, with up to three retries through the access
 * dialog, records the access in Control_Acceso and prepares the lookup-definition file and the
 * session globals. RecordingBanner stands in for the progress banner and registers itself for
 * exactly its own lifetime. The fixture adds user ANA and turns SS_BloqueoActivo on. Answers
 * queued on operator_ and dialog_ are used in order, and a refused start shows up as a thrown
 * ui::ProgramEnded with exit_ holding kStartRefused.
 */
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/ProgramExit.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/CompanyFixture.h"
#include "startup/IniciaSistema.h"
#include "startup/LookupSettings.h"
#include "startup/MascarasConsultas.h"
#include "startup/Parametros.h"
#include "suite/Aplicacion.h"
#include "suite/ArchivoIni.h"
#include "suite/Equipo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace vandria::startup {
namespace {

// Records what the start routine shows on the banner.
class RecordingBanner final : public ui::ProgressBanner {
public:
    // Registering in the constructor and clearing in the destructor keeps the banner pointer from
    // outliving the fixture member.
    RecordingBanner() { ui::SetBanner(this); }
    ~RecordingBanner() override { ui::SetBanner(nullptr); }
    // open tracks whether CartelCerrar followed CartelInicio, which ExpectEnded checks after a
    // refused start.
    void CartelInicio(const QString& titulo, int permiteCancelar) override {
        calls << QStringLiteral("inicio:%1:%2").arg(titulo).arg(permiteCancelar);
        open = true;
    }
    // This always reports not cancelled, so the start never stops at the banner; a missing line is
    // recorded as "-".
    void CartelMostrar(bool& cancelado, const std::optional<QString>& l1, const std::optional<QString>& l2,
                       const std::optional<QString>& l3) override {
        cancelado = false;
        calls << "mostrar:" + l1.value_or("-") + "|" + l2.value_or("-") + "|" + l3.value_or("-");
    }
    void CartelCerrar() override {
        calls << QStringLiteral("cerrar");
        open = false;
    }
    void SetSiempreVisible(bool) override {}

    QStringList calls;
    bool open = false;
};

// Builds the parameter string in the callers' form, with server VANDRIA and cash box 2; the user
// appears both as @usuario and as @UsuarioLogeado.
QString Parametros(const QString& db, const QString& usuario, const QString& password) {
    return " ; @server=VANDRIA; @dbname=" + db + "; @usuario=" + usuario + "; @Password=" + password +
           "; @ParametroAdicional=XB714KD; fdmu@ ; @UsuarioLogeado = " + usuario + "; @Caja=2;";
}

class IniciaSistemaTest : public test::CompanyFixture {
protected:
    void SetUp() override {
        AddUser("ANA", "secreto");
        // The full-start test sees this setting as gBloqueoActivo being true.
        Exec("EMPRESA",
             "INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('SS_BloqueoActivo', 'DATOS', "
             "'SI')");
    }
    void Start(const QString& parametros) {
        QString connString;
        IniciaSistema(parametros, connString, 3);
    }
    // A refused start must end the program with kStartRefused and must not leave the banner open.
    void ExpectEnded() {
        EXPECT_TRUE(exit_.Ended());
        EXPECT_EQ(exit_.Code(), kStartRefused);
        EXPECT_FALSE(banner_.open);
    }
    qint64 AccessRows(const QString& database = "EMPRESA") {
        return QueryInt(database, "SELECT COUNT(*) FROM Control_Acceso");
    }
    // Each refused login in the access dialog leaves one row of action type 'A' with this
    // SYSTEMUSER text.
    qint64 FailedLogins(const QString& database = "EMPRESA") {
        return QueryInt(database,
                        "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'A' AND "
                        "SYSTEMUSER = 'Intento de inicio de sesion fallido'");
    }

    RecordingBanner banner_;
};

TEST_F(IniciaSistemaTest, FullStartConnectsAdmitsTheUserAndRecordsTheAccess) {
    Start(Parametros("EMPRESA", "ANA", "secreto"));

    const data::DB_Dll& db = data::SharedDB();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gDBName, "EMPRESA");
    // The database account is the company name, while the person who logged in is kept in
    // gUsuarioLogeado.
    EXPECT_EQ(db.gUsuario, "EMPRESA");
    EXPECT_EQ(db.gServidor, "VANDRIA");
    EXPECT_EQ(db.gCnn.CommandTimeout(), 90);
    EXPECT_EQ(db.gCnn.IsolationLevel(), 256);
    EXPECT_EQ(data::gUsuarioLogeado, "ANA");
    EXPECT_EQ(data::gPassword, "secreto");
    EXPECT_EQ(data::gCaja, "2");
    EXPECT_EQ(data::gParametroAdicional, "XB714KD");
    EXPECT_EQ(data::gFlatToolbars, 1.0);
    EXPECT_FALSE(data::gSeccionEquipo.isEmpty());
    EXPECT_TRUE(data::gBloqueoActivo);
    EXPECT_EQ(data::gTimeOut, 90);
    EXPECT_TRUE(data::DBEstadisticas().gOpenFlag);
    EXPECT_EQ(gHelpFile, folder_.Path() + "/htmlhelp/vivivuvizod.chm");
    EXPECT_EQ(suite::Aplicacion::Instance().ProgramFolder(), folder_.Path());

    const LookupSettings& lookup = SharedLookupSettings();
    EXPECT_EQ(lookup.gConnString, db.gConnString);
    EXPECT_TRUE(lookup.gUsarMascarasConsultas);
    EXPECT_EQ(lookup.gRutaMascaraConsultas, folder_.File("consultas.kvx"));
    // The fixture folder starts without the file, so the start writes the eleven standard records:
    // 11 × 1202 = 13222 bytes.
    EXPECT_EQ(QFileInfo(folder_.File("consultas.kvx")).size(), 13222);

    ASSERT_EQ(AccessRows(), 1);
    EXPECT_EQ(data::gIdAcceso, QueryInt("EMPRESA", "SELECT Id FROM Control_Acceso"));
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Usuario FROM Control_Acceso"), "ANA");
    // Formulario holds the running executable's name in upper case.
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Formulario FROM Control_Acceso"),
              shell::ExecutableName().toUpper());
    EXPECT_EQ(QueryText("KX_ESTADISTICAS", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TIMEOUT'"),
              "0");

    // The banner is opened without cancelling, shows one message and is closed before the start
    // returns.
    EXPECT_EQ(banner_.calls,
              QStringList({"inicio:Conectando Base de Datos:0",
                           "mostrar:Iniciando Aplicacion|" + shell::ExecutableName() + "|Espere por favor",
                           "cerrar"}));
    EXPECT_FALSE(exit_.Ended());
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_TRUE(dialog_.Shown().empty());
}

TEST_F(IniciaSistemaTest, FlatToolbarsComesFromTheWorkstationSection) {
    const QString section =
        SeccionEquipo(suite::Equipo::Instance().MachineName(), suite::Equipo::Instance().WorkstationId());
    // The workstation section comes from the machine name and workstation id. "2.5 planas" is read
    // as 2.5, so trailing text after the number is ignored.
    ASSERT_TRUE(suite::ArchivoIni::Instance().Write("XB714kd.INI", section, "FlatToolbars", "2.5 planas"));
    Start(Parametros("EMPRESA", "ANA", "secreto"));
    EXPECT_EQ(data::gSeccionEquipo, section);
    EXPECT_EQ(data::gFlatToolbars, 2.5);
}

TEST_F(IniciaSistemaTest, PasswordEqualToTheDatabaseNameTakesTheStoredOne) {
    // "empresa" matches the database name regardless of case, so LeeParametros puts "* *" in
    // gPassword and the start takes the stored password "secreto".
    Start(Parametros("EMPRESA", "ANA", "empresa"));
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(data::gPassword, "secreto");
    EXPECT_EQ(AccessRows(), 1);
}

TEST_F(IniciaSistemaTest, PasswordDifferingOnlyInLetterCaseIsAdmitted) {
    Start(Parametros("EMPRESA", "ANA", "SECRETO"));
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(AccessRows(), 1);
}

TEST_F(IniciaSistemaTest, RefusedLoginEndsAfterThreeFailedRetries) {
    // Five messages are queued in order: the first refusal, one "Usuario o Clave incorrecta" after
    // each of the three dialog attempts, and the final "Demasiados intentos".
    operator_.Answer(ui::vbOK);  // "El usuario o clave ... es incorrecto!"
    for (int i = 0; i < 3; ++i) {
        dialog_.LogInAs("ANA", "mala" + QString::number(i));
        operator_.Answer(ui::vbOK);  // "Usuario o Clave incorrecta"
    }
    operator_.Answer(ui::vbOK);  // "Demasiados intentos ..."

    EXPECT_THROW(Start(Parametros("EMPRESA", "ANA", "mala")), ui::ProgramEnded);
    ExpectEnded();

    const auto shown = operator_.Messages();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].prompt,
              "El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");
    EXPECT_EQ(shown[0].title, "Atencion!");
    EXPECT_EQ(shown[0].icon(), ui::vbCritical);
    EXPECT_EQ(shown[1].prompt, "Usuario o Clave incorrecta");
    EXPECT_EQ(shown[1].title, "Atencion");
    EXPECT_EQ(shown[1].icon(), ui::vbInformation);
    EXPECT_EQ(
        shown[4].prompt,
        QStringLiteral(
            "Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"));
    EXPECT_EQ(shown[4].title, "Atencion!");

    ASSERT_EQ(dialog_.Shown().size(), 3u);
    // The first access dialog is filled from the parameter string.
    EXPECT_EQ(dialog_.Shown()[0].TxtDbName, "EMPRESA");
    EXPECT_EQ(dialog_.Shown()[0].TxtServidor, "VANDRIA");
    EXPECT_EQ(dialog_.Shown()[0].TxtUserId, "ANA");
    EXPECT_EQ(dialog_.Shown()[0].TxtUserPassword, "mala");
    // Each later dialog shows the password typed in the attempt before it.
    EXPECT_EQ(dialog_.Shown()[1].TxtUserPassword, "mala0");  // what was typed the time before

    // Four attempts give three rows, because only attempts typed in the access dialog are audited
    // and the parameter-string attempt is not.
    EXPECT_EQ(FailedLogins(), 3);
    EXPECT_EQ(AccessRows(), 0);
}

TEST_F(IniciaSistemaTest, SecondRetryThatSucceedsGoesOnToTheAccessRecord) {
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    dialog_.LogInAs("ANA", "mala").LogInAs("ana", "secreto");
    Start(Parametros("EMPRESA", "ANA", "x"));
    EXPECT_FALSE(exit_.Ended());
    // gUsuarioLogeado keeps the name in the letter case it was typed, "ana", though the stored
    // user is "ANA".
    EXPECT_EQ(data::gUsuarioLogeado, "ana");
    EXPECT_EQ(FailedLogins(), 1);
    EXPECT_EQ(AccessRows(), 1);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT NombreUsuario FROM Control_Acceso"), "ana");
}

TEST_F(IniciaSistemaTest, AdministratorDecisionFollowsTheUserAdmittedOnRetry) {
    AddUser("JEFE", "jefe", "xb714kd", 1);
    // The administrator's name with a wrong password, then a plain user through the retry.
    operator_.Answer(ui::vbOK);
    dialog_.LogInAs("ANA", "secreto");
    Start(Parametros("EMPRESA", "JEFE", "mala"));
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(data::gUsuarioLogeado, "ANA");
    // Administrator status is decided for the user finally admitted, not for the name in the
    // parameter string.
    EXPECT_FALSE(data::SharedDB().gEsAdmin);
    // So the confidentiality synonyms are on for what this user reads.
    EXPECT_EQ(data::SharedDB().SS_TSinonimos("SELECT * FROM MA_CUENTAS WHERE 1=1"),
              "SELECT * FROM SS_MA_CUENTAS WHERE 1=1");
}

TEST_F(IniciaSistemaTest, UserNameCannotTalkItsWayIntoTheAdministratorLookup) {
    AddUser("JEFE", "jefe", "xb714kd", 1);
    AddUser("O'BRIEN", "clave", "xb714kd", 1);
    OpenCompany();
    struct Case {
        const char* usuario;
        bool administrador;
    } cases[] = {{"x' OR ADMINISTRADOR=1 OR 'a'='b", false}, {"O'BRIEN", true}, {"ANA", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usuario);
        data::gUsuarioLogeado = QString::fromUtf8(c.usuario);
        data::DB_Dll& db = data::SharedDB();
        if (db.gOpenFlag)
            db.gCnn.Close();
        // As the start-up opens the company: with the administrator lookup.
        db.OpenServerADODB(false, 3, QString(), true, true);
        ASSERT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gEsAdmin, c.administrador);
    }
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(IniciaSistemaTest, CancellingTheAccessDialogEndsWithoutAnotherMessage) {
    operator_.Answer(ui::vbOK);
    dialog_.Cancel();
    EXPECT_THROW(Start(Parametros("EMPRESA", "ANA", "x")), ui::ProgramEnded);
    ExpectEnded();
    // Cancelling after the first refusal adds no message beyond that refusal and audits nothing.
    EXPECT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(FailedLogins(), 0);
    EXPECT_EQ(AccessRows(), 0);
}

TEST_F(IniciaSistemaTest, UnknownUserIsRefusedAndAuditedLikeAWrongPassword) {
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    dialog_.LogInAs("NADIE", "x").Cancel();
    EXPECT_THROW(Start(Parametros("EMPRESA", "NADIE", "x")), ui::ProgramEnded);
    EXPECT_EQ(FailedLogins(), 1);
}

TEST_F(IniciaSistemaTest, WithoutCommandLineTheConnectionIsAskedFor) {
    // The dialog's answers supply database EMPRESA and server VANDRIA, since there is no parameter
    // string to read them from.
    dialog_.LogInAs("ANA", "secreto", "EMPRESA", "VANDRIA");
    Start(QString());
    EXPECT_FALSE(exit_.Ended());
    ASSERT_EQ(dialog_.Shown().size(), 1u);
    // Without a parameter string the dialog opens with empty database and server fields.
    EXPECT_EQ(dialog_.Shown()[0].TxtDbName, "");
    EXPECT_EQ(dialog_.Shown()[0].TxtServidor, "");
    // With no @Caja read, the cash box defaults to "1".
    EXPECT_EQ(data::gCaja, "1");
    EXPECT_EQ(data::SharedDB().gDBName, "EMPRESA");
    EXPECT_EQ(AccessRows(), 1);
}

TEST_F(IniciaSistemaTest, EmptyParameterStringReadsTheProcessCommandLine) {
    // An empty argument makes the start use the stored process command line, so no dialog is
    // needed.
    SetProcessCommandLine(Parametros("EMPRESA", "ANA", "secreto"));
    Start(QString());
    EXPECT_FALSE(exit_.Ended());
    EXPECT_TRUE(dialog_.Shown().empty());
    EXPECT_EQ(data::gCaja, "2");
}

TEST_F(IniciaSistemaTest, CancellingTheConnectionRequestEndsTheProgram) {
    dialog_.Cancel();
    EXPECT_THROW(Start(QString()), ui::ProgramEnded);
    ExpectEnded();
    // Cancelling the connection request ends the program without any operator message.
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(IniciaSistemaTest, DatabaseAccountEntersWithoutAPassword) {
    // A user equal to the database name, in any case, is admitted with an empty password.
    Start(" ; @server=VANDRIA; @dbname=EMPRESA; @usuario=empresa; @Password=; @Caja=1;");
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(data::gUsuarioLogeado, "empresa");
    EXPECT_EQ(AccessRows(), 1);
}

TEST_F(IniciaSistemaTest, RetryOnAnotherDatabaseConnectsThereAndRecordsTheAccessThere) {
    CreateCompany("EMPRESA2");
    AddUser("ANA", "secreto", "ORBA", 0, "EMPRESA2");
    operator_.Answer(ui::vbOK);
    dialog_.LogInAs("ANA", "secreto", "EMPRESA2");
    Start(Parametros("EMPRESA", "ANA", "mala"));
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(data::SharedDB().gDBName, "EMPRESA2");
    // The statistics connection keeps the server from the parameter string after the move to
    // EMPRESA2.
    EXPECT_EQ(data::DBEstadisticas().gServidor, "VANDRIA");
    EXPECT_EQ(AccessRows("EMPRESA"), 0);
    EXPECT_EQ(AccessRows("EMPRESA2"), 1);
}

TEST_F(IniciaSistemaTest, FailedLoginOnTheOtherDatabaseStartsThreeNewRetries) {
    CreateCompany("EMPRESA2");
    AddUser("ANA", "otra", "xb714kd", 0, "EMPRESA2");
    // Admitted by EMPRESA, then refused by EMPRESA2, whose password differs.
    operator_.Answer(ui::vbOK);
    // The retry is admitted against the open EMPRESA but refused after connecting to EMPRESA2.
    // That refusal opens a new round, so only the two "mala" attempts are audited there.
    dialog_.LogInAs("ANA", "secreto", "EMPRESA2");
    operator_.Answer(ui::vbOK);  // the refusal again, with a new count
    for (int i = 0; i < 2; ++i) {
        dialog_.LogInAs("ANA", "mala");
        operator_.Answer(ui::vbOK);
    }
    dialog_.LogInAs("ANA", "otra");
    Start(Parametros("EMPRESA", "ANA", "mala"));
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(data::SharedDB().gDBName, "EMPRESA2");
    EXPECT_EQ(FailedLogins("EMPRESA2"), 2);
    EXPECT_EQ(AccessRows("EMPRESA2"), 1);
}

TEST_F(IniciaSistemaTest, LaterRunOnTheOpenConnectionSkipsTheParameterString) {
    Start(Parametros("EMPRESA", "ANA", "secreto"));
    // On an already open connection the new parameter string is ignored, yet a second access row
    // is still written.
    Start(" ; @server=OTRO; @dbname=OTRA; @usuario=ANA; @Caja=7;");
    EXPECT_EQ(data::SharedDB().gDBName, "EMPRESA");
    EXPECT_EQ(data::gCaja, "2");
    EXPECT_EQ(AccessRows(), 2);
    EXPECT_TRUE(data::gBloqueoActivo);
}

TEST_F(IniciaSistemaTest, ExistingLookupDefinitionsAreLeftAlone) {
    {
        QFile file(folder_.File("consultas.kvx"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MascaraRecord("PROPIA", "MI_TABLA", "|A|"));
    }
    Start(Parametros("EMPRESA", "ANA", "secreto"));
    // The start leaves an existing file at one record and does not add the standard ones, whereas
    // a direct CreaMascarasConsultas call appends them.
    EXPECT_EQ(QFileInfo(folder_.File("consultas.kvx")).size(), kMascaraRecordLength);
}

TEST_F(IniciaSistemaTest, OracleServerGetsAConnectionTextOfItsOwn) {
    QString connString;
    // No Oracle client on the test machine: the connection fails and the data
    // layer says so before the program ends.
    operator_.Answer(ui::vbNo);
    EXPECT_THROW(
        IniciaSistema(" ; @server=#ORCL; @dbname=ORCL; @usuario=ANA; @Password=clave;", connString, 3),
        ui::ProgramEnded);
    EXPECT_EQ(connString, "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=ANA;Password=clave;");
    EXPECT_EQ(data::SharedDB().gServidor, "ORCL");
    ExpectEnded();
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].title, " Error de Conexion a Base de Datos");
}

TEST_F(IniciaSistemaTest, ValidaUsuarioChecksNameSystemAndPassword) {
    OpenCompany();
    AddUser("PEDRO", "clave", "ORBA");
    AddUser("OTRO", "clave", "TELMOR");
    AddUser("O'HARA", "clave");
    struct Case {
        const char* usuario;
        const char* password;
        bool expected;
    };
    // The cases cover a password matched regardless of case and a user name trimmed before lookup.
    // They also cover the system ORBA accepted and TELMOR refused, an apostrophe in a name,
    // injected text refused, the database name admitted with any password, and an empty user
    // refused.
    const Case cases[] = {
        {"ANA", "secreto", true},
        {"ANA", "SeCrEtO", true},
        {" ANA ", "secreto", true},
        {"ANA", "otra", false},
        {"PEDRO", "clave", true},
        {"OTRO", "clave", false},
        {"NADIE", "", false},
        {"O'HARA", "clave", true},
        {"x' OR '1'='1", "", false},
        {"Empresa", "cualquiera", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usuario);
        // "antes" shows whether a successful check replaced the logged user.
        data::gUsuarioLogeado = QStringLiteral("antes");
        EXPECT_EQ(ValidaUsuario(c.usuario, c.password), c.expected);
        if (c.expected) {
            EXPECT_EQ(data::gUsuarioLogeado, QString::fromUtf8(c.usuario));  // untrimmed
        }
    }
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(IniciaSistemaTest, RunStartupOnlyStartsOnTheDemoCompany) {
    // The demo company is created in the program folder, and its parameter string admits ADMIN.
    const demo::DemoResult demo = demo::CreateDemoCompany(folder_.Path(), demo::DemoSize::Normal);
    ASSERT_TRUE(demo.ok) << demo.error.toStdString();
    EXPECT_EQ(RunStartupOnly(demo::DemoParameterString()), 0);
    EXPECT_FALSE(exit_.Ended());
    EXPECT_EQ(data::SharedDB().gDBName, "DEMO");
    EXPECT_EQ(data::gUsuarioLogeado, "ADMIN");
    EXPECT_EQ(AccessRows("DEMO"), 1);
}

}  // namespace
}  // namespace vandria::startup
