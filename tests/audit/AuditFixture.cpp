#include "AuditFixture.h"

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

QTemporaryDir* AuditFixture::demo_ = nullptr;

void AuditFixture::SetUpTestSuite() {
    demo_ = new QTemporaryDir;
    const demo::DemoResult result = demo::CreateDemoCompany(demo_->path(), demo::DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

void AuditFixture::TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
}

AuditFixture::AuditFixture() {
    ResetSession();
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    QDir().mkpath(folder_.Path() + "/databases");
    const QDir source(demo_->path() + "/databases");
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder_.Path() + "/databases/" + file);
}

AuditFixture::~AuditFixture() {
    ResetSession();
}

void AuditFixture::ResetSession() {
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
}

void AuditFixture::Exec(const QString& database, const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), database).toStdString(),
                          demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

std::set<std::string> AuditFixture::Column(const QString& database, const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), database).toStdString(),
                          demo::SqliteFile::Mode::ReadOnly);
    demo::Statement statement(file.Handle(), sql.toStdString());
    std::set<std::string> values;
    while (statement.Next())
        values.insert(statement.Text(0));
    return values;
}

std::set<Change> AuditFixture::Trail(std::set<std::string>* writers) {
    std::set<Change> rows;
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), "DEMO").toStdString(),
                          demo::SqliteFile::Mode::ReadOnly);
    if (file.QueryInteger("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VANDRIA_AUDITORIA'") == 0)
        return rows;
    demo::Statement statement(
        file.Handle(),
        "SELECT USUARIO, CLASE, ELEMENTO, IFNULL(VALOR_ANTERIOR, ''), "
        "IFNULL(VALOR_NUEVO, ''), ADMINISTRADOR || '|' || ORIGEN FROM VANDRIA_AUDITORIA");
    while (statement.Next()) {
        rows.insert(
            {statement.Text(0), statement.Text(1), statement.Text(2), statement.Text(3), statement.Text(4)});
        if (writers)
            writers->insert(statement.Text(5));
    }
    return rows;
}

void AuditFixture::ClearTrail() {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), "DEMO").toStdString(),
                          demo::SqliteFile::Mode::Create);
    if (file.QueryInteger("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VANDRIA_AUDITORIA'") > 0)
        file.Execute("DELETE FROM VANDRIA_AUDITORIA");
}

}  // namespace vandria::test
