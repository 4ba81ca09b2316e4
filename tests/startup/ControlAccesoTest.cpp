/*
 * Tests the access and audit records. RegistraAcceso adds a Control_Acceso row per start with
 * machine, user, form and the task the user is granted for the program, and FinalizaSistema stamps
 * EGRESO on that row. GrabaAccion writes V_MV_CPTEACCIONES rows whose action kind comes from its
 * flags. EsAdministrador reads the users table, and FechaServidor reads the server clock. Grant
 * seeds a menu entry and a matching task grant, which the task lookup joins by key.
 */
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/TestBackends.h"
#include "platform/shell/ProgramFolder.h"
#include "startup/CompanyFixture.h"
#include "startup/ControlAcceso.h"
#include "suite/Equipo.h"

#include <gtest/gtest.h>

#include <memory>

namespace vandria::startup {
namespace {

class ControlAccesoTest : public test::CompanyFixture {
protected:
    // The seeded row of another workstation takes Id 1, so a gIdAcceso of 2 shows that the id is
    // read back from the insert.
    void SetUp() override {
        OpenCompany();
        data::gUsuarioLogeado = QStringLiteral("ana");
        // Another workstation's record, so that this run's Id is not the first.
        Exec("EMPRESA",
             "INSERT INTO Control_Acceso (Maquina, Usuario, Formulario) VALUES ('OTRA', 'PEDRO', 'X')");
    }
    void Grant(const QString& usuario, const QString& clave, const QString& nombre, const QString& proceso) {
        // Values go in without escaping, so callers pass doubled quotes; TA_MENU.Clave matches
        // TA_TAREAS.TAREA.
        Exec("EMPRESA",
             QStringLiteral("INSERT INTO TA_MENU (MENU, Clave, Nombre, Proceso) VALUES ('M', '%1', "
                            "'%2', '%3'); INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES "
                            "('%4', 'XB714KD', '%1')")
                 .arg(clave, nombre, proceso, usuario));
    }
    QString Row(const QString& column) {
        // Reads this run's row through gIdAcceso, which RegistraAcceso sets.
        return QueryText("EMPRESA", "SELECT " + column + " FROM Control_Acceso WHERE Id = " +
                                        QString::number(data::gIdAcceso));
    }
    // The company database is reached with an account other than its own.
    void UseOtherAccount() { data::SharedDB().gUsuario = QStringLiteral("OPERADOR"); }
};

TEST_F(ControlAccesoTest, RecordsTheStartWithTheGrantedTaskOfTheProgram) {
    // The task is found by matching the menu's Proceso against the program's executable name; the
    // path before it does not matter.
    Grant("ana", "T1", "Autorizaciones de usuarios", "C:\\SUITE\\" + shell::ExecutableName() + ".EXE");
    RegistraAcceso(QString());
    ASSERT_EQ(data::gIdAcceso, 2);
    EXPECT_EQ(Row("Maquina"), suite::Equipo::Instance().MachineName().trimmed().toUpper());
    // Usuario is stored upper-cased and NombreUsuario as logged. Tarea is the upper-cased menu
    // name, Ingreso has the format dd/MM/yy HH:mm, and EGRESO stays empty.
    EXPECT_EQ(Row("Usuario"), "ANA");
    EXPECT_EQ(Row("NombreUsuario"), "ana");
    EXPECT_EQ(Row("Formulario"), shell::ExecutableName().toUpper());
    EXPECT_EQ(Row("Tarea"), "AUTORIZACIONES DE USUARIOS");
    EXPECT_TRUE(QDateTime::fromString(Row("Ingreso"), "dd/MM/yy HH:mm").isValid())
        << Row("Ingreso").toStdString();
    EXPECT_EQ(Row("EGRESO"), "");
}

TEST_F(ControlAccesoTest, GrantLookupKeepsTheBlankAfterTheUserNameAndStillFindsTheTask) {
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::RegisterServer("VANDRIA", faults);
    // The company is reopened after the backend is registered, so that the statements go through
    // it and are captured.
    OpenCompany();
    data::gUsuarioLogeado = QStringLiteral("ana");
    Grant("ana", "T1", "Autorizaciones de usuarios", "C:\\SUITE\\" + shell::ExecutableName() + ".EXE");
    RegistraAcceso(QString());
    EXPECT_EQ(Row("Tarea"), "AUTORIZACIONES DE USUARIOS");
    // The user literal is sent with a blank after the name, and still exactly one grant lookup is
    // made.
    EXPECT_EQ(faults->Statements()
                  .filter(" WHERE (TA_TAREAS.USUARIO = 'ana ') AND (TA_MENU.Proceso LIKE '%")
                  .size(),
              1);
}

TEST_F(ControlAccesoTest, TaskStaysEmptyWithoutAGrantUnlessTheDatabaseAccountIsUsed) {
    UseOtherAccount();
    RegistraAcceso(QString());
    // With another account and no grant, Tarea stays empty.
    EXPECT_EQ(Row("Tarea"), "");

    data::SharedDB().gUsuario = data::SharedDB().gDBName;
    RegistraAcceso(QString());
    // When the login equals the database name, the task falls back to the upper-cased executable
    // name.
    EXPECT_EQ(Row("Tarea"), shell::ExecutableName().toUpper());

    data::SharedDB().gUsuario = QStringLiteral("atoqjjwbtt qveezu rb");  // the supervisor account
    RegistraAcceso(QString());
    EXPECT_EQ(Row("Tarea"), shell::ExecutableName().toUpper());
}

TEST_F(ControlAccesoTest, FormsOfOtherProgramsAreLookedUpUnderTheirTasksName) {
    UseOtherAccount();
    Grant("ana", "V1", "Ventas", "V_MV_VENTAS.EXE");
    // The form name is stored upper-cased, and its task is found through the grant for the
    // matching V_MV_VENTAS process.
    RegistraAcceso(QStringLiteral("fs_v_mv_ventash"));
    EXPECT_EQ(Row("Formulario"), "FS_V_MV_VENTASH");
    EXPECT_EQ(Row("Tarea"), "VENTAS");

    Grant("ana", "K1", "Mapa", "KXMAPA.EXE");
    RegistraAcceso(QStringLiteral("KXMAPA"));  // runs without a task of its own
    EXPECT_EQ(Row("Formulario"), "KXMAPA");
    EXPECT_EQ(Row("Tarea"), "");

    const qint64 before = QueryInt("EMPRESA", "SELECT COUNT(*) FROM Control_Acceso");
    // This form adds no row at all, so the count stays as it was.
    RegistraAcceso(QStringLiteral("EM_Backup"));
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM Control_Acceso"), before);
}

TEST_F(ControlAccesoTest, QuotesInTheUserNameAreLeftOut) {
    data::gUsuarioLogeado = QStringLiteral("o'hara");
    Grant("o''hara", "T1", "Tarea de O''Hara", shell::ExecutableName());
    RegistraAcceso(QString());
    // Quotes are removed from the user before storing and before the grant lookup, and no dialog
    // is shown.
    EXPECT_EQ(Row("Usuario"), "OHARA");
    EXPECT_EQ(Row("NombreUsuario"), "ohara");
    EXPECT_EQ(Row("Tarea"), "TAREA DE OHARA");
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(ControlAccesoTest, EmptyUserTakesTheDatabaseLogin) {
    data::gUsuarioLogeado.clear();
    RegistraAcceso(QString());
    // An empty logged user is filled with the database login, which is EMPRESA here.
    EXPECT_EQ(data::gUsuarioLogeado, "EMPRESA");
    EXPECT_EQ(Row("NombreUsuario"), "EMPRESA");
}

TEST_F(ControlAccesoTest, FinalizaSistemaClosesOnlyThisRunsRecord) {
    RegistraAcceso(QString());
    const int32_t id = data::gIdAcceso;
    FinalizaSistema();
    // FinalizaSistema also releases the shared object, so the new one it returns is closed.
    EXPECT_FALSE(data::SharedDB().gOpenFlag);  // released: a fresh object
    const QString egreso =
        QueryText("EMPRESA", "SELECT EGRESO FROM Control_Acceso WHERE Id = " + QString::number(id));
    EXPECT_TRUE(QDateTime::fromString(egreso, "dd/MM/yy HH:mm").isValid()) << egreso.toStdString();
    // Only this run's row gets EGRESO; the other workstation's row stays NULL, so exactly one
    // remains open.
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 1);
}

TEST_F(ControlAccesoTest, AuditRecordsTheKindOfAction) {
    data::gParametroAdicional = QStringLiteral("XB714KD");
    struct Case {
        bool insercion, modificacion, error;
        const char* expected;
    };
    // Insert with modify gives A, modify alone gives M, neither gives B, and an error gives ER
    // whatever the other flags.
    const Case cases[] = {{true, true, false, "A"},
                          {false, true, false, "M"},
                          {false, false, false, "B"},
                          {true, false, true, "ER"}};
    for (const Case& c : cases) {
        GrabaAccion("fc", "0001-00000001", "", c.insercion, c.modificacion, false, "Alta de O'Brien",
                    "1.1.01", c.error);
    }
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM V_MV_CPTEACCIONES"), 4);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT group_concat(Tipo_accion, ',') FROM V_MV_CPTEACCIONES"),
              "A,M,B,ER");
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComplemento = 0"), 4);
    // TC is padded with blanks to four characters.
    EXPECT_EQ(QueryText("EMPRESA", "SELECT TC FROM V_MV_CPTEACCIONES"), "fc  ");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES"), "Alta de O'Brien");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Proceso FROM V_MV_CPTEACCIONES"),
              shell::ExecutableName() + " XB714KD");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Usuario FROM V_MV_CPTEACCIONES"), "ana");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Cuenta FROM V_MV_CPTEACCIONES"), "1.1.01");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT ProcesoLote FROM V_MV_CPTEACCIONES"), "");
    const QDateTime when =
        QDateTime::fromString(QueryText("EMPRESA", "SELECT FECHAHORA FROM V_MV_CPTEACCIONES"), Qt::ISODate);
    EXPECT_TRUE(when.isValid());
}

TEST_F(ControlAccesoTest, AdministratorIsReadFromTheUsersTable) {
    AddUser("JEFE", "x", "xb714kd", 1);
    AddUser("EMPLEADO", "x", "xb714kd", 0);
    Exec("EMPRESA", "INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('SINVALOR', NULL)");
    EXPECT_TRUE(EsAdministrador("JEFE"));
    EXPECT_TRUE(EsAdministrador(" JEFE "));
    EXPECT_FALSE(EsAdministrador("EMPLEADO"));
    EXPECT_FALSE(EsAdministrador("SINVALOR"));
    EXPECT_FALSE(EsAdministrador("NADIE"));
    // A name holding quotes and OR matches no row and reads as not administrator, just like a NULL
    // value or a missing user.
    EXPECT_FALSE(EsAdministrador("X' OR '1'='1"));
}

TEST_F(ControlAccesoTest, ServerDateIsToTheSecond) {
    const QDateTime fecha = FechaServidor();
    ASSERT_TRUE(fecha.isValid());
    // Milliseconds are zero because the date is cut to whole seconds; the one-day bound only
    // checks that it is close to the local clock.
    EXPECT_EQ(fecha.time().msec(), 0);
    EXPECT_LT(std::abs(fecha.secsTo(QDateTime::currentDateTime())), 24 * 3600);
}

}  // namespace
}  // namespace vandria::startup
