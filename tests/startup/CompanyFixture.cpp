/*
 * Gives each start-up test a temporary program folder holding a company database built from the
 * suite schema and a statistics database. Before that, program-wide state that earlier tests may
 * have set is cleared. Tests call OpenCompany to open the shared data-access object on the
 * embedded server. They seed and inspect the files directly through SQLite helpers, which open and
 * close the file on every call. ErrorLog reads the program's error log from the program folder.
 */
#include "startup/CompanyFixture.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/Schema.h"
#include "demo/SqliteFile.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/IniciaSistema.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "startup/Sentencias.h"
#include "suite/Ansi.h"
#include "suite/Suite.h"
#include "suite/Utilidades.h"

#include <QDir>

namespace vandria::test {

CompanyFixture::CompanyFixture() {
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    // Start-up globals such as the field list, lookup settings, command line and help file are
    // cleared so that no value from another test leaks in.
    startup::gCampos.clear();
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
    startup::gHelpFile.clear();
    // The error log goes to the program folder unless a test says otherwise.
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    // The databases folder must exist before any database file is created in it.
    QDir().mkpath(folder_.Path() + "/databases");
    CreateCompany(QStringLiteral("EMPRESA"));
    CreateStatistics();
}

CompanyFixture::~CompanyFixture() {
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    startup::SetProcessCommandLine(std::nullopt);
}

QString CompanyFixture::DatabaseFile(const QString& database) const {
    return demo::DemoDatabaseFile(folder_.Path(), database);
}

void CompanyFixture::CreateCompany(const QString& database) {
    QString error;
    // ASSERT in a void helper returns only from the helper; the constructor goes on after a failed
    // creation.
    ASSERT_TRUE(demo::CreateSuiteDatabase(DatabaseFile(database), &error)) << error.toStdString();
}

void CompanyFixture::CreateStatistics() {
    demo::SqliteFile file(DatabaseFile(QStringLiteral("KX_ESTADISTICAS")).toStdString(),
                          demo::SqliteFile::Mode::Create);
    // The statistics database gets its own schema, separate from the suite schema of the company
    // database.
    file.Execute(demo::StatisticsSchemaSql());
}

void CompanyFixture::Exec(const QString& database, const QString& sql) {
    // Create mode, because it writes; the query helpers open read-only.
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

QString CompanyFixture::QueryText(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    demo::Statement query(file.Handle(), sql.toStdString());
    // "<no row>" keeps a missing row apart from an empty value in failure messages.
    return query.Next() ? QString::fromStdString(query.Text(0)) : QStringLiteral("<no row>");
}

qint64 CompanyFixture::QueryInt(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    return file.QueryInteger(sql.toStdString());
}

void CompanyFixture::AddUser(const QString& name, const QString& password, const QString& sistema,
                             int administrador, const QString& database) {
    // The password is stored encoded, the same way the suite stores it, so logins compare against
    // the same form.
    const QString encoded = suite::Utilidades().Encode(password);
    Exec(database, QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) "
                                  "VALUES ('%1', '%2', '%3', %4)")
                       .arg(QString(name).replace("'", "''"), sistema, encoded)
                       .arg(administrador));
}

void CompanyFixture::OpenCompany(const QString& database) {
    data::DB_Dll& db = data::SharedDB();
    // Uses the embedded server, and the database name serves as login and password, matching how
    // the company was created.
    db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
    db.gDBName = database;
    db.gUsuario = database;
    db.gUserPassWord = database;
    db.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(db.gOpenFlag) << "the company database did not open";
}

QString CompanyFixture::ErrorLog() const {
    // A missing or unreadable log gives empty text instead of an error.
    return suite::ReadAnsiFile(folder_.File(QStringLiteral("KXERR.LOG"))).value_or(QString());
}

}  // namespace vandria::test
