// The whole program on a server reached through ODBC: the demo company's SQLite
// files behind the SQLite ODBC driver, named by a server of the INI file's
// [Servidores ODBC] section, from start-up to the replicated save.

#include "adodb/SqliteOverOdbc.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/backends/odbc/OdbcBackend.h"
#include "platform/ui/ProgressBanner.h"
#include "platform/ui/qt/CommandBar.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <vector>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;

// The ODBC server name. The parameters, points of sale 0001 and 0002 and GRP_SERVER are all set to
// it, and the backend is registered under it.
constexpr const char* kServer = "DEMO_ODBC";

// Clears each shared object the program keeps, including the banner and the process command line.
// Each test and its teardown therefore start with nothing set by another test.
void ResetSession() {
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
}

class OdbcScenarioTest : public ::testing::Test {
protected:
    // The demo company is built once for the whole suite in its own temporary folder. Each test
    // copies its database files, so one test's writes never reach the next test's copy.
    static void SetUpTestSuite() {
        demoFolder_ = new QTemporaryDir;
        const demo::DemoResult result = demo::CreateDemoCompany(demoFolder_->path(), demo::DemoSize::Normal);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    static void TearDownTestSuite() {
        delete demoFolder_;
        demoFolder_ = nullptr;
    }

    // Registers the test drivers and clears shared state, then gives the test its own copy of the
    // demo databases.
    OdbcScenarioTest() {
        adodb::test::RegisterTestDrivers();
        ResetSession();
        for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
            qunsetenv(name);
        const QString databases = folder_.Path() + "/databases";
        QDir().mkpath(databases);
        const QDir source(demoFolder_->path() + "/databases");
        for (const QString& file : source.entryList(QDir::Files))
            QFile::copy(source.filePath(file), databases + "/" + file);
        // Every database of the company is named on the ODBC server: the
        // company, both points of sale (the second one now takes users and
        // grants too) and the company-group database.
        adodb::test::MapSqliteServer(folder_.Path(), kServer, databases);
        // Points points of sale 0001 and 0002 at the ODBC server with OL_ExceptoTablas 0, and sets
        // GRP_SERVER to that server too. Replication to both points of sale and to the group
        // database then goes through the same driver.
        Exec("DEMO", "UPDATE V_TA_TPV SET Server = '" + std::string(kServer) +
                         "', OL_ExceptoTablas = 0 WHERE Codigo IN ('0001', '0002');"
                         "UPDATE TA_CONFIGURACION SET Valor = '" +
                         kServer + "' WHERE Clave = 'GRP_SERVER';");
        // The real ODBC backend, registered for this server so that its round trips can be read.
        registration_ = adodb::BackendRegistry::RegisterServer(kServer, odbc_);
    }
    // After this body the members are destroyed in reverse order of declaration, so registration_
    // goes before odbc_.
    ~OdbcScenarioTest() override { ResetSession(); }

    // Starts the program as its command line would: the demo parameter string with the embedded
    // server replaced by DEMO_ODBC, then Form_Load on a new task window.
    std::unique_ptr<FrmVandriaTareas> Load() {
        QString parameters = demo::DemoParameterString();
        parameters.replace(QStringLiteral("@server=") + QLatin1String(adodb::kEmbeddedServer),
                           QStringLiteral("@server=") + kServer);
        startup::SetProcessCommandLine(parameters);
        auto window = std::make_unique<FrmVandriaTareas>();
        window->Form_Load();
        return window;
    }

    // Types a user name into the first text field and sends it Return as a key event, which is how
    // the tests pick the user whose grants are edited.
    static void Confirm(FrmVandriaTareas& window, const QString& name) {
        window.txtfields[0]->setText(name);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(window.txtfields[0], &press);
    }

    std::string File(const std::string& database) const {
        return demo::DemoDatabaseFile(folder_.Path(), QString::fromStdString(database)).toStdString();
    }
    // Exec, Count and Tasks each open the SQLite file directly and not through ODBC, so they read
    // what the save left in the file.
    void Exec(const std::string& database, const std::string& sql) {
        demo::SqliteFile file(File(database), demo::SqliteFile::Mode::Create);
        file.Execute(sql);
    }
    qint64 Count(const std::string& database, const std::string& sql) {
        demo::SqliteFile file(File(database), demo::SqliteFile::Mode::ReadOnly);
        return file.QueryInteger(sql);
    }
    // The tasks granted to a user under system XB714KD, as a set so their order does not matter.
    // The user name is placed into the statement as given.
    std::set<std::string> Tasks(const std::string& database, const std::string& user) {
        demo::SqliteFile file(File(database), demo::SqliteFile::Mode::ReadOnly);
        demo::Statement statement(file.Handle(), "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user +
                                                     "' AND SISTEMA = 'XB714KD'");
        std::set<std::string> values;
        while (statement.Next())
            values.insert(statement.Text(0));
        return values;
    }

    // Adds a user to DEMO with branch 0007 and the single grant D60, which the first test expects
    // to see after Confirm.
    void AddUser(const std::string& name) {
        Exec("DEMO",
             "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Modificaprecio, UNegocio, idcaja) "
             "VALUES ('" +
                 name +
                 "', 'XB714KD', '0007', 'B', 0, '0002', '0003');"
                 "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('" +
                 name + "', 'XB714KD', 'D60');");
    }

    static QTemporaryDir* demoFolder_;
    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;
    // The real ODBC backend, shared with the registry. Its RoundTrips counts are read per database
    // name.
    std::shared_ptr<adodb::OdbcBackend> odbc_ = std::make_shared<adodb::OdbcBackend>();
    adodb::BackendRegistration registration_;
};

QTemporaryDir* OdbcScenarioTest::demoFolder_ = nullptr;

// Starts over ODBC, picks PRUEBA, replaces its grants and branch and saves. Then all four
// databases are checked by reading their files directly.
TEST_F(OdbcScenarioTest, StartsLoadsSavesAndReplicatesThroughTheOdbcDriver) {
    AddUser("PRUEBA");
    auto window = Load();
    ASSERT_FALSE(exit_.Ended()) << "the start-up did not reach the company over ODBC";
    EXPECT_EQ(data::SharedDB().gServidor, kServer);
    EXPECT_TRUE(data::SharedDB().gOpenFlag);
    EXPECT_GT(window->TreeView1->NodeCount(), 900);

    Confirm(*window, "PRUEBA");
    ASSERT_TRUE(window->Tulvex1->CanPress("GRABAR"));
    EXPECT_TRUE(TaskTree::Checked(window->TreeView1->Node("D60")));
    // The stored branch '0007' reads as 7 after toInt.
    EXPECT_EQ(window->TxtSucursal->text().toInt(), 7);

    // Only D1010 and D5080 remain checked, so the save has to drop D60 from every database.
    window->TreeView1->UncheckAll();
    for (const char* key : {"D1010", "D5080"})
        TaskTree::SetChecked(window->TreeView1->Node(key), true);
    // Branch 12 has to be stored as '0012', padded to four characters, as the checks below read
    // it.
    window->TxtSucursal->setText("12");
    window->ChkModificaPrecios->setChecked(true);
    // The scripted OK answers the save's message. Exactly one message, titled as a notice to the
    // operator, is expected.
    operator_.Answer(ui::vbOK);
    window->Tulvex1->Press("GRABAR");
    ASSERT_EQ(operator_.Messages().size(), 1u) << operator_.Last().prompt.toStdString();
    EXPECT_EQ(operator_.Last().title, "Aviso al operador");

    const std::set<std::string> expected{"D1010", "D5080"};
    // Each of the four databases must hold exactly the new grants and the updated user row.
    for (const char* database : {"DEMO", "DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"}) {
        SCOPED_TRACE(database);
        EXPECT_EQ(Tasks(database, "PRUEBA"), expected);
        EXPECT_EQ(Count(database,
                        "SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA' AND sucot = '0012' "
                        "AND V_Modificaprecio = 1"),
                  1);
    }
    // Every database was written through the ODBC backend.
    const QHash<QString, long> trips = odbc_->RoundTrips();
    for (const char* database : {"DEMO", "DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"})
        EXPECT_GT(trips.value(database), 0) << database;
}

// Counts statements per database, not time, comparing a save of one grant with a save where every
// task is checked.
TEST_F(OdbcScenarioTest, SavingThreeThousandGrantsTakesAFewStatementsPerDatabase) {
    // 2,100 more tasks under one menu, so that checking every node grants over 3,000.
    std::string rows;
    // Keys X10000 to X12099 under parent D10 of menu ORBA, added in a single insert.
    for (int i = 0; i < 2100; ++i) {
        const std::string key = "X" + std::to_string(10000 + i);
        rows += std::string(rows.empty() ? "" : ",") + "('ORBA', '" + key + "', 'D10', 'Tarea " + key +
                "', '" + key + "', 1)";
    }
    Exec("DEMO", "INSERT INTO TA_MENU (MENU, Clave, Titulo, Nombre, Orden, HABILITADO) VALUES " + rows + ";");
    AddUser("MASIVO");
    auto window = Load();
    ASSERT_FALSE(exit_.Ended());
    const std::vector<const char*> databases{"DEMO", "DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"};
    // The statements of one save, by database, with every task checked or one alone.
    auto save = [&](bool all) {
        Confirm(*window, "MASIVO");
        EXPECT_TRUE(window->Tulvex1->CanPress("GRABAR"));
        window->TreeView1->UncheckAll();
        if (all)
            window->TreeView1->SetAllChecked(true);
        else
            TaskTree::SetChecked(window->TreeView1->Node("D1010"), true);
        odbc_->ResetRoundTrips();
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        return odbc_->RoundTrips();
    };
    // This first save is not measured, because it also creates configuration keys.
    save(false);  // the first save also creates the user's configuration keys
    const QHash<QString, long> one = save(false);
    const QHash<QString, long> many = save(true);

    const qint64 grants = Count("DEMO", "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'MASIVO'");
    EXPECT_GE(grants, 3000);
    for (const char* database : databases) {
        SCOPED_TRACE(database);
        EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'MASIVO'"), grants);
        // The grants go in multi-row inserts of at most 500 rows: a handful more
        // statements than a save of one grant, never one per grant.
        EXPECT_LE(many.value(database) - one.value(database), 8)
            << one.value(database) << " statements for one grant, " << many.value(database) << " for "
            << grants;
    }
    // The replication targets get only the changed rows: well under twenty statements each.
    for (const char* database : {"DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"})
        EXPECT_LE(many.value(database), 20) << database;
}

// Opening a SQL Server address that nothing answers, with a two-second timeout, must fail with the
// data layer's connection message and must not end the program.
TEST_F(OdbcScenarioTest, AnUnreachableSqlServerGetsTheDataLayersConnectionMessage) {
    data::DB_Dll& db = data::SharedDB();
    db.gServidor = QStringLiteral("127.0.0.1,1");
    db.gDBName = QStringLiteral("EMPRESA");
    db.gUsuario = QStringLiteral("sa");
    db.gUserPassWord = QStringLiteral("clave");
    db.gCnn.SetConnectionTimeout(2);
    operator_.Answer(ui::vbNo);
    // The last two arguments are true here, unlike the other openings in these tests, and the
    // failure must produce exactly one message.
    db.OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Last().title, " Error de Conexion a Base de Datos");
    // The prompt opens with the SQL state and the error number, each ended by a carriage return,
    // and it names FreeTDS.
    EXPECT_TRUE(operator_.Last().prompt.startsWith(" Estado de Sql: 08S01\rNumero de Error: -2147467259\r"))
        << operator_.Last().prompt.toStdString();
    EXPECT_TRUE(operator_.Last().prompt.contains("FreeTDS")) << operator_.Last().prompt.toStdString();
    EXPECT_FALSE(exit_.Ended());
}

}  // namespace
}  // namespace vandria::test
