// vandria-admin as a script runs it: the built binary on copies of the demo
// company, with its output, its exit codes and the rows it leaves in the
// company database and in the replication's targets.

#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <tuple>

namespace vandria::test {
namespace {

// Admin fills all three fields from the finished process. out and err hold all of stdout and
// stderr decoded as UTF-8, which the tests search with contains and startsWith.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// A user with grants, attributes, a switch and a payment means, and a bare one.
const char* const kUsers = R"(
    INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, CodigoOpcional, bloqueo)
        VALUES ('9.9.01', 'Caja', '1', 'EF', 0), ('9.9.02', 'Cheques', '2', '', 0);
    INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Descuentos, clasepusa, UNegocio, idcaja, IdDeposito,
        email_usuario) VALUES ('MODELO', 'XB714KD', '0007', 'B', 0, '0,3', '0002', '0003', '0001', 'm@correo');
    INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('NUEVA', 'XB714KD');
    INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('MODELO', 'XB714KD', 'D1010'),
        ('MODELO', 'XB714KD', 'D5080'), ('MODELO', 'TELMOR', 'D1020'), ('NUEVA', 'XB714KD', 'D60');
    INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', 'MODELO');
    INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_MODELO', 'DATOS', 'SI');
)";

// Joins nine columns of one user with '|', and Everything puts the user name in place of '@'.
// IFNULL guards three columns, since in SQLite one null operand makes the whole || result null.
// For MODELO of kUsers the row starts "0007|B|0|0,3|0002|0003|0001|m@correo|".
const char* const kAttributes =
    "SELECT sucot || '|' || letot || '|' || IFNULL(V_Descuentos, 'n') || '|' || clasepusa || '|' || UNegocio "
    "|| "
    "'|' || idcaja || '|' || IdDeposito || '|' || IFNULL(email_usuario, '') || '|' || "
    "IFNULL(V_Modificaprecio, "
    "'n') FROM TA_USUARIOS WHERE NOMBRE = '@'";

// Each test works on its own copy of the demo's databases in folder_, with kUsers added to DEMO,
// so rows one test's commands write are not seen by another.
class AdminCommandTest : public ::testing::Test {
protected:
    // The costly demo build runs once for the suite. Each test only copies its files, and a failed
    // build is reported with the demo's error text.
    static void SetUpTestSuite() {
        demo_ = new QTemporaryDir;
        const demo::DemoResult result = demo::CreateDemoCompany(demo_->path(), demo::DemoSize::Normal);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }

    AdminCommandTest() {
        // The databases folder must exist first, because QFile::copy does not create folders. Only
        // plain files directly under the demo's databases folder are copied.
        QDir().mkpath(folder_.path() + "/databases");
        const QDir source(demo_->path() + "/databases");
        for (const QString& file : source.entryList(QDir::Files))
            QFile::copy(source.filePath(file), folder_.path() + "/databases/" + file);
        // The users go into DEMO only, and the point of sale and group databases get them only
        // when a command replicates.
        Exec("DEMO", kUsers);
    }

    // A non-empty parameters string puts --data folder_ and --parametros in front of the caller's
    // arguments, so every command works on this test's copy. An empty string passes the arguments
    // unchanged, which the usage cases and the --demo test need. A run over 120000 ms fails the
    // check without stopping, and what the process gave is still returned.
    Outcome Admin(QStringList arguments, const QString& parameters = demo::DemoParameterString()) {
        if (!parameters.isEmpty())
            arguments = QStringList{"--data", folder_.path(), "--parametros", parameters} + arguments;
        QProcess process;
        process.start(QStringLiteral(VANDRIA_ADMIN_BINARY), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    void Exec(const QString& database, const QString& sql) {
        demo::SqliteFile file(demo::DemoDatabaseFile(folder_.path(), database).toStdString(),
                              demo::SqliteFile::Mode::Create);
        file.Execute(sql.toStdString());
    }
    // The first column of each row goes into a std::set, so duplicates collapse and the
    // comparisons ignore row order.
    std::set<std::string> Column(const QString& database, const QString& sql) {
        demo::SqliteFile file(demo::DemoDatabaseFile(folder_.path(), database).toStdString(),
                              demo::SqliteFile::Mode::ReadOnly);
        demo::Statement statement(file.Handle(), sql.toStdString());
        std::set<std::string> values;
        while (statement.Next())
            values.insert(statement.Text(0));
        return values;
    }
    std::set<std::string> Tasks(const QString& database, const QString& user) {
        // Each grant reads as "SISTEMA TAREA", e.g. "XB714KD D1010", so a grant of TELMOR stays
        // distinct from the same code under XB714KD.
        return Column(database,
                      "SELECT SISTEMA || ' ' || TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "'");
    }
    std::set<std::string> Trail() {
        // The audit table may not exist when no command has written to it yet, and that case
        // counts as an empty trail.
        if (Column("DEMO", "SELECT name FROM sqlite_master WHERE name = 'VANDRIA_AUDITORIA'").empty())
            return {};
        // Nulls in the old or new value show as empty text. So "MODELO|CONSOLA|TAREA|XB714KD
        // D1020||SI" is an added grant and a trailing "SI|" a removed one.
        return Column("DEMO",
                      "SELECT USUARIO || '|' || ORIGEN || '|' || CLASE || '|' || ELEMENTO || '|' || "
                      "IFNULL(VALOR_ANTERIOR, '') || '|' || IFNULL(VALOR_NUEVO, '') FROM VANDRIA_AUDITORIA");
    }
    // Everything a save writes of a user, as one set of texts.
    std::set<std::string> Everything(const QString& database, const QString& user) {
        std::set<std::string> all;
        // The prefixes keep tasks, attribute rows and accounts apart within one set.
        for (const std::string& t : Tasks(database, user))
            all.insert("tarea " + t);
        for (const std::string& a : Column(database, QString(kAttributes).replace("@", user)))
            all.insert("atributos " + a);
        for (const std::string& c :
             Column(database, "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = '" + user + "'"))
            all.insert("cuenta " + c);
        return all;
    }

    QTemporaryDir folder_;
    static QTemporaryDir* demo_;
};

QTemporaryDir* AdminCommandTest::demo_ = nullptr;

// The codes checked here are 0 for help and version, 2 for usage mistakes, 3 for a refused login
// or unreachable database, and 1 when the command itself fails. An empty stderrPart always
// matches, because every QString contains the empty string.
TEST_F(AdminCommandTest, ExitCodesTellUsageConnectionAndOperationFailuresApart) {
    QString badPassword = demo::DemoParameterString();
    // This puts an X in front of the demo's password, so the login fails while the database
    // exists.
    badPassword.replace("@Password=", "@Password=X");
    QString noDatabase = demo::DemoParameterString();
    noDatabase.replace("@dbname=DEMO", "@dbname=NOEXISTE");
    const struct {
        QStringList arguments;
        QString parameters;
        int code;
        const char* stderrPart;
    } cases[] = {
        {{"--help"}, "", 0, ""},
        {{"--version"}, "", 0, ""},
        {{}, "", 2, "falta la orden"},
        {{"frobnicate", "X"}, demo::DemoParameterString(), 2, "orden desconocida: frobnicate"},
        {{"show"}, demo::DemoParameterString(), 2, "cantidad de argumentos incorrecta para show"},
        {{"--sin-esto", "show", "X"}, demo::DemoParameterString(), 2, "opción desconocida: --sin-esto"},
        {{"show", "MODELO"}, "", 2, "--parametros o con --demo"},
        {{"show", "MODELO"}, badPassword, 3, "usuario o contraseña incorrectos"},
        {{"show", "MODELO"}, noDatabase, 3, "no se pudo conectar"},
        {{"show", "NADIE"}, demo::DemoParameterString(), 1, "el usuario NADIE no existe"},
        {{"grant", "MODELO", "D1020", "NOEXISTE"},
         demo::DemoParameterString(),
         1,
         "tareas desconocidas: NOEXISTE"},
    };
    // All cases run on the same copy, and the checks after the loop show that none of them wrote
    // anything.
    for (const auto& c : cases) {
        const Outcome run = Admin(c.arguments, c.parameters);
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.code, c.code) << label << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.stderrPart))) << label << "\n"
                                                                       << run.err.toStdString();
    }
    // The refused grant wrote nothing.
    EXPECT_EQ(Tasks("DEMO", "MODELO"),
              (std::set<std::string>{"XB714KD D1010", "XB714KD D5080", "TELMOR D1020"}));
    // No case, the refused grant included, left an audit row.
    EXPECT_TRUE(Trail().empty());
}

TEST_F(AdminCommandTest, GrantAndRevokeWriteReplicateAndLeaveTheirTrail) {
    // D1010 is already held and is given in lower case. It stays once, and the trail gets no entry
    // for it.
    Outcome run = Admin({"grant", "MODELO", "D1020", "d1010"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    run = Admin({"revoke", "MODELO", "D5080"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const std::set<std::string> expected = {"XB714KD D1010", "XB714KD D1020", "TELMOR D1020"};
    EXPECT_EQ(Tasks("DEMO", "MODELO"), expected);
    // The first point of sale and the group database take the grants of this program.
    for (const char* target : {"DEMO_PV01", "DEMO_GRUPO"})
        EXPECT_EQ(
            Column(target, "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'MODELO' AND SISTEMA = 'XB714KD'"),
            (std::set<std::string>{"D1010", "D1020"}))
            << target;
    // A grant has an empty old value and SI as new, and a revoke has the reverse.
    EXPECT_EQ(Trail(), (std::set<std::string>{"MODELO|CONSOLA|TAREA|XB714KD D1020||SI",
                                              "MODELO|CONSOLA|TAREA|XB714KD D5080|SI|"}));

    // The first line of show names the user. The switch row ESMOZO_MODELO appears without the user
    // name, as ESMOZO_.
    run = Admin({"show", "MODELO"});
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.startsWith("usuario MODELO\n"));
    EXPECT_TRUE(run.out.contains("\ntarea XB714KD D1020\n"));
    EXPECT_TRUE(run.out.contains("\natributo sucot = 0007\n"));
    EXPECT_TRUE(run.out.contains("\ninterruptor ESMOZO_ = SI\n"));
    EXPECT_TRUE(run.out.contains("\nmedio de pago 9.9.01\n"));
}

TEST_F(AdminCommandTest, ReplicationStateListsWhatIsOwedAndRetryCopiesIt) {
    // Point of sale 0001 now names a database that does not exist, so replication to it fails
    // while DEMO itself is written.
    Exec("DEMO", "UPDATE V_TA_TPV SET Dbname = 'DEMO_PV01_FUERA' WHERE Codigo = '0001'");
    Outcome run = Admin({"grant", "MODELO", "D1020"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The grant still exits 0, and the failed target is only reported on stderr.
    EXPECT_TRUE(run.err.contains("No se pudo conectar al Punto de ventas")) << run.err.toStdString();

    run = Admin({"replicacion"});
    // replicacion exits 1 while anything is owed. "copiado -" shows that 0001 was never copied,
    // while the group target was.
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.contains("punto de venta 0001 (DEMO_PV01_FUERA): copiado -, pendientes 3, fallo "))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("grupo (DEMO_GRUPO): copiado ")) << run.out.toStdString();

    // With the name restored, reintentar retries one target, leaves none uncopied and exits 0, and
    // D1020 is then present in DEMO_PV01.
    Exec("DEMO", "UPDATE V_TA_TPV SET Dbname = 'DEMO_PV01' WHERE Codigo = '0001'");
    run = Admin({"replicacion", "reintentar"});
    EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("reintentados 1, sin copiar 0\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("punto de venta 0001 (DEMO_PV01): copiado 2")) << run.out.toStdString();
    EXPECT_EQ(Column("DEMO_PV01", "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'MODELO' AND TAREA = 'D1020'"),
              (std::set<std::string>{"D1020"}));

    EXPECT_EQ(Admin({"replicacion", "todo"}).code, 2);
}

TEST_F(AdminCommandTest, CopyMakesTheTargetEqualAndCompareSaysSo) {
    // compare writes "<" for items only the first user has and ">" for items only the second has,
    // and exits 1 when any exist.
    Outcome run = Admin({"compare", "MODELO", "NUEVA"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.contains("< tarea XB714KD D5080\n"));
    EXPECT_TRUE(run.out.contains("> tarea XB714KD D60\n"));
    EXPECT_TRUE(run.out.contains("< medio de pago 9.9.01\n"));

    run = Admin({"copy", "MODELO", "NUEVA"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    run = Admin({"compare", "MODELO", "NUEVA"});
    EXPECT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // The copy removed NUEVA's own D60 and added account 9.9.01, both recorded under COPIA.
    EXPECT_TRUE(Trail().count("NUEVA|COPIA|TAREA|XB714KD D60|SI|"));
    EXPECT_TRUE(Trail().count("NUEVA|COPIA|CUENTA|9.9.01||SI"));
}

TEST_F(AdminCommandTest, ExportThenImportOnAnotherUserGivesTheSameRowsEverywhere) {
    const QString file = folder_.filePath("modelo.json");
    Outcome run = Admin({"export", "MODELO", file});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile json(file);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll();
    // These are the schema name and version that the bad-file cases alter to provoke a refusal.
    EXPECT_TRUE(text.contains("\"esquema\": \"vandria.permisos\""));
    EXPECT_TRUE(text.contains("\"version\": 1"));

    // Saved once through the same routine, the model is what any import writes.
    ASSERT_EQ(Admin({"import", file}).code, 0);
    // The third argument applies the document to NUEVA instead of the nombre it contains.
    run = Admin({"import", file, "NUEVA"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Equality must hold in DEMO and in both replication targets, so the import is replicated too.
    for (const char* database : {"DEMO", "DEMO_PV01", "DEMO_GRUPO"}) {
        std::set<std::string> model;
        for (const std::string& row : Everything(database, "MODELO"))
            if (row != "tarea TELMOR D1020")  // another system's grant is not part of the document
                model.insert(row);
        EXPECT_EQ(Everything(database, "NUEVA"), model) << database;
    }
    EXPECT_EQ(Admin({"compare", "MODELO", "NUEVA"}).code, 0);
    EXPECT_TRUE(Trail().count("NUEVA|IMPORTACION|TAREA|XB714KD D60|SI|"));
}

TEST_F(AdminCommandTest, ABadFileIsRejectedWithItsReasonAndNothingWritten) {
    // A valid document for NUEVA. Each case changes one part of a copy with QString::replace, so
    // every refusal has a single cause.
    const QString good = QString::fromUtf8(R"({"esquema": "vandria.permisos", "version": 1, "tipo": "usuario",
        "nombre": "NUEVA", "sistema": "XB714KD", "tareas": ["D1010"], "atributos": {"sucot": "0001"},
        "interruptores": {"ESMOZO_": true}, "clasesDePrecio": [1], "mediosDePago": ["9.9.02"]})");
    const struct {
        const char* name;
        QString text;
        const char* message;
    } cases[] = {
        {"not JSON", "{\"esquema\": ", "el archivo no es JSON válido"},
        {"another schema", QString(good).replace("vandria.permisos", "otra.cosa"), "el esquema no es"},
        {"a later version", QString(good).replace("\"version\": 1", "\"version\": 2"),
         "versión de esquema no soportada"},
        {"an unknown key", QString(good).replace("\"tipo\"", "\"extra\": 1, \"tipo\""),
         "claves desconocidas: extra"},
        {"an unknown attribute", QString(good).replace("\"sucot\"", "\"Password\": \"x\", \"sucot\""),
         "atributos desconocidos: Password"},
        {"a check that is no boolean", QString(good).replace("\"sucot\": \"0001\"", "\"V_Descuentos\": 1"),
         "el atributo V_Descuentos debe ser true o false"},
        {"a price class out of range", QString(good).replace("[1]", "[9]"), "clasesDePrecio"},
        {"an unknown task", QString(good).replace("\"D1010\"", "\"D1010\", \"ZZ77\""),
         "tareas desconocidas: ZZ77"},
        {"an unknown account", QString(good).replace("9.9.02", "7.7.77"), "cuentas desconocidas: 7.7.77"},
        {"another system", QString(good).replace("XB714KD", "TELMOR"), "el archivo es del sistema TELMOR"},
    };
    // Captured before any import, so a partial write by a refused file would show up as a
    // difference.
    const std::set<std::string> before = Everything("DEMO", "NUEVA");
    for (const auto& c : cases) {
        // All cases reuse one path, truncated on each write, so nothing of an earlier case
        // remains.
        const QString file = folder_.filePath("malo.json");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text.toUtf8());
        out.close();
        // No target is given, so the import applies to the nombre in the file, NUEVA.
        const Outcome run = Admin({"import", file});
        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("no se grabó nada")) << c.name;
    }
    EXPECT_EQ(Everything("DEMO", "NUEVA"), before);
    EXPECT_TRUE(Trail().empty());

    // The good one goes in.
    QFile out(folder_.filePath("bueno.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(good.toUtf8());
    out.close();
    // The good file leaves NUEVA with D1010 alone and writes price class [1] as clasepusa "1".
    const Outcome run = Admin({"import", out.fileName()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(Tasks("DEMO", "NUEVA"), std::set<std::string>{"XB714KD D1010"});
    EXPECT_EQ(Column("DEMO", "SELECT clasepusa || '|' || sucot FROM TA_USUARIOS WHERE NOMBRE = 'NUEVA'"),
              std::set<std::string>{"1|0001"});
}

TEST_F(AdminCommandTest, AGroupTravelsWithItsMembersOptionsFamiliesAndAccounts) {
    // GRUPOT has CAJASIND set, V_Descuentos 1, idcaja 0006, D1010, two families and account
    // 1.1.03, with SOCIO1 as member. GRUPOB has D5080 and 4.1.01, with SOCIO2 as member.
    Exec("DEMO", R"(
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, CAJASIND, UNEGOCIOIND, MENUIND, V_Descuentos, idcaja)
            VALUES ('GRUPOT', 'XB714KD', 1, 1, 0, 0, 1, '0006'), ('GRUPOB', 'XB714KD', 1, 0, 0, 0, 0, '0001');
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO, V_Descuentos, idcaja) VALUES
            ('SOCIO1', 'XB714KD', 'GRUPOT', 1, '0003'), ('SOCIO2', 'XB714KD', 'GRUPOB', 0, '0002');
        INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOT', 'XB714KD', 'D1010'),
            ('SOCIO1', 'XB714KD', 'D1010'), ('GRUPOB', 'XB714KD', 'D5080'), ('SOCIO2', 'XB714KD', 'D5080');
        INSERT INTO V_TA_FAMILIAS_USUARIOS (IDFAMILIA, GRUPOUSER) VALUES ('01', 'GRUPOT'), ('0101', 'GRUPOT');
        INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('1.1.03', 'GRUPOT'), ('4.1.01', 'GRUPOB');
    )");
    const QString file = folder_.filePath("grupo.json");
    ASSERT_EQ(Admin({"export", "GRUPOT", file}).code, 0);
    // A user's file does not go onto a group.
    Outcome run = Admin({"import", file, "MODELO"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("no se grabó nada"));

    run = Admin({"import", file, "GRUPOB"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Collects per group its grants, members, families, accounts, and one row of the three option
    // flags followed by V_Descuentos and idcaja.
    const auto of = [&](const char* database, const QString& group) {
        return std::make_tuple(
            Tasks(database, group),
            Column(database, "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = '" + group + "'"),
            Column(database,
                   "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = '" + group + "'"),
            Column(database, "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = '" + group + "'"),
            Column(database,
                   "SELECT CAJASIND || UNEGOCIOIND || MENUIND || '|' || V_Descuentos || '|' || idcaja "
                   "FROM TA_USUARIOS WHERE NOMBRE = '" +
                       group + "'"));
    };
    // GRUPOB now matches GRUPOT: "100" is CAJASIND 1, UNEGOCIOIND 0 and MENUIND 0, then
    // V_Descuentos 1 and idcaja 0006. 4.1.01 is replaced by 1.1.03, and SOCIO1 moved over.
    EXPECT_EQ(of("DEMO", "GRUPOB"),
              std::make_tuple(std::set<std::string>{"XB714KD D1010"}, std::set<std::string>{"SOCIO1"},
                              std::set<std::string>{"01", "0101"}, std::set<std::string>{"1.1.03"},
                              std::set<std::string>{"100|1|0006"}));
    // The member taken has the group's grants; the one released keeps its own.
    EXPECT_EQ(Tasks("DEMO", "SOCIO1"), std::set<std::string>{"XB714KD D1010"});
    EXPECT_EQ(Tasks("DEMO", "SOCIO2"), std::set<std::string>{"XB714KD D5080"});
    EXPECT_EQ(Column("DEMO_GRUPO", "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'GRUPOB'"),
              (std::set<std::string>{"01", "0101"}));
    const std::set<std::string> trail = Trail();
    // The trail records SOCIO1 joining, SOCIO2 leaving, family 0101 added and CAJASIND going from
    // NO to SI.
    EXPECT_TRUE(trail.count("GRUPOB|IMPORTACION|MIEMBRO|SOCIO1||SI"));
    EXPECT_TRUE(trail.count("GRUPOB|IMPORTACION|MIEMBRO|SOCIO2|SI|"));
    EXPECT_TRUE(trail.count("GRUPOB|IMPORTACION|FAMILIA|0101||SI"));
    EXPECT_TRUE(trail.count("GRUPOB|IMPORTACION|OPCION|CAJASIND|NO|SI"));
}

TEST_F(AdminCommandTest, DemoCreatesTheCompanyInTheDataFolderWhenMissing) {
    QTemporaryDir empty;
    // With empty parameters Admin adds nothing, so --data names this empty folder, and --demo has
    // the binary build the demo there before running show.
    const Outcome run = Admin({"--data", empty.path(), "--demo", "show", "MAALVAREZ"}, "");
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("usuario MAALVAREZ\n"));
}

}  // namespace
}  // namespace vandria::test
