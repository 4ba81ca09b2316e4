#include "CompareFixture.h"

#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"

#include <QDir>
#include <QFile>

namespace vandria::test {

QTemporaryDir* CompareFixture::demo_ = nullptr;

void CompareFixture::SetUpTestSuite() {
    demo_ = new QTemporaryDir;
    const demo::DemoResult result = demo::CreateDemoCompany(demo_->path(), demo::DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

void CompareFixture::TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
}

CompareFixture::CompareFixture() {
    ResetSession();
    // The error log goes to the program folder.
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    QDir().mkpath(folder_.Path() + "/databases");
    const QDir source(demo_->path() + "/databases");
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder_.Path() + "/databases/" + file);
}

CompareFixture::~CompareFixture() {
    ResetSession();
}

void CompareFixture::ResetSession() {
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
}

void CompareFixture::Exec(const QString& database, const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), database).toStdString(),
                          demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

std::set<std::string> CompareFixture::Column(const QString& database, const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), database).toStdString(),
                          demo::SqliteFile::Mode::ReadOnly);
    demo::Statement statement(file.Handle(), sql.toStdString());
    std::set<std::string> values;
    while (statement.Next())
        values.insert(statement.Text(0));
    return values;
}

std::set<std::string> CompareFixture::Tasks(const QString& database, const QString& user) {
    return Column(database,
                  "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "' AND SISTEMA = 'XB714KD'");
}

std::set<TrailRow> CompareFixture::Trail(std::set<std::string>* writers) {
    std::set<TrailRow> rows;
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), "DEMO").toStdString(),
                          demo::SqliteFile::Mode::ReadOnly);
    if (file.QueryInteger("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VANDRIA_AUDITORIA'") == 0)
        return rows;
    demo::Statement statement(
        file.Handle(),
        "SELECT USUARIO, CLASE, ELEMENTO, IFNULL(VALOR_ANTERIOR, ''), IFNULL(VALOR_NUEVO, ''), "
        "ADMINISTRADOR || '|' || ORIGEN FROM VANDRIA_AUDITORIA");
    while (statement.Next()) {
        rows.insert(
            {statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Text(4)});
        if (writers)
            writers->insert(statement.Text(5));
    }
    return rows;
}

}  // namespace vandria::test
