#include "authorization/AuthorizationFixture.h"

#include "data/DB_Dll.h"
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

namespace vandria::test {

SessionFixture::SessionFixture() {
    ResetSession();
    // The error log goes to the program folder.
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    QDir().mkpath(folder_.Path() + "/databases");
}

SessionFixture::~SessionFixture() {
    ResetSession();
}

void SessionFixture::ResetSession() {
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
}

QString SessionFixture::DatabaseFile(const QString& database) const {
    return demo::DemoDatabaseFile(folder_.Path(), database);
}

void SessionFixture::Exec(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

qint64 SessionFixture::QueryInt(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    return file.QueryInteger(sql.toStdString());
}

void SessionFixture::OpenCompany(const QString& database) {
    data::DB_Dll& db = data::SharedDB();
    db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
    db.gDBName = database;
    db.gUsuario = database;
    db.gUserPassWord = database;
    db.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag) << "the company database did not open";
}

}  // namespace vandria::test
