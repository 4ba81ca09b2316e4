/*
 * Implements the session fixtures. Each test gets a temporary program folder with a databases
 * subfolder, program-wide state is released both before and after the test, and helpers read and
 * write the SQLite database files directly. The demo company is built once per suite in its own
 * temporary folder, and each test's constructor copies its files in, so tests never see each
 * other's changes.
 */
#include "support/DemoCompanyTest.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/ui/ProgressBanner.h"
#include "replication/ModGruposEmp.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"

#include <QDir>
#include <QFile>

namespace vandria::test {

SessionTest::SessionTest() {
    // This starts from a clean state in case an earlier test left program-wide objects behind.
    ResetSession();
    // The error log goes to the program folder.
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    // The embedded server's database files live in this subfolder of the program folder.
    QDir().mkpath(folder_.Path() + "/databases");
}

SessionTest::~SessionTest() {
    ResetSession();
}

void SessionTest::ResetSession() {
    replication::LiberaConexiones();
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    // The lookup settings go back to a default value and the process command line is cleared, so
    // the next session reads neither.
    startup::SetProcessCommandLine(std::nullopt);
}

QString SessionTest::DatabaseFile(const QString& database) const {
    return demo::DemoDatabaseFile(folder_.Path(), database);
}

void SessionTest::Exec(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

qint64 SessionTest::QueryInt(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    return file.QueryInteger(sql.toStdString());
}

// The set sorts the values and drops duplicates, so Value below returns the smallest text in the
// column.
std::set<std::string> SessionTest::Column(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    demo::Statement statement(file.Handle(), sql.toStdString());
    std::set<std::string> values;
    while (statement.Next())
        values.insert(statement.Text(0));
    return values;
}

std::string SessionTest::Value(const QString& database, const QString& sql) {
    const auto values = Column(database, sql);
    return values.empty() ? "<none>" : *values.begin();
}

std::set<TrailRow> SessionTest::Trail(std::set<std::string>* writers) {
    std::set<TrailRow> rows;
    demo::SqliteFile file(DatabaseFile("DEMO").toStdString(), demo::SqliteFile::Mode::ReadOnly);
    // Until an audit has been written the table may not exist, and that case counts as an empty
    // trail.
    if (file.QueryInteger("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VANDRIA_AUDITORIA'") == 0)
        return rows;
    demo::Statement statement(
        file.Handle(),
        "SELECT USUARIO, CLASE, ELEMENTO, IFNULL(VALOR_ANTERIOR, ''), IFNULL(VALOR_NUEVO, ''), "
        "ADMINISTRADOR || '|' || ORIGEN FROM VANDRIA_AUDITORIA");
    // Column 5 joins the writer and the origin with a bar; it goes only into the optional writers
    // set, never into the row.
    while (statement.Next()) {
        rows.insert(
            {statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Text(4)});
        if (writers)
            writers->insert(statement.Text(5));
    }
    return rows;
}

void SessionTest::OpenCompany(const QString& database) {
    data::DB_Dll& db = data::SharedDB();
    db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
    db.gDBName = database;
    db.gUsuario = database;
    db.gUserPassWord = database;
    db.OpenServerADODB(false, 3, QString(), false, false);
    // A failed ASSERT here ends only this helper; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(db.gOpenFlag) << "the company database did not open";
}

// ------------------------------------------------------------------ the demo company

QTemporaryDir* DemoCompanyTest::demo_ = nullptr;

void DemoCompanyTest::SetUpTestSuite() {
    // The company is built only here; the constructor below copies its files for each test.
    demo_ = new QTemporaryDir;
    const demo::DemoResult result = demo::CreateDemoCompany(demo_->path(), demo::DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

void DemoCompanyTest::TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
}

DemoCompanyTest::DemoCompanyTest() {
    const QDir source(demo_->path() + "/databases");
    // Every file in the demo's databases folder is copied, giving the test its own copies;
    // QFile::copy does not overwrite, so the target folder must not already hold those files.
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder_.Path() + "/databases/" + file);
}

}  // namespace vandria::test
