/*
 * Builds a demo company once per test suite in a temporary folder. Each test then gets its own
 * copy of that company's database files under its program folder, and the shared data-access
 * object is opened on the demo database as the administrator. The constructor and destructor both
 * reset program-wide state: replication connections, session, suite objects, embedded servers,
 * banner and command line. Because of this, no test sees what another left behind. The query and
 * seeding helpers open the SQLite file directly on each call and close it on return, beside the
 * program's own connections.
 */
#include "replication/ReplicationFixture.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/ui/ProgressBanner.h"
#include "replication/ModGruposEmp.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vandria::test {

namespace {

// The demo company is built once and copied for every test.
std::unique_ptr<QTemporaryDir>& Template() {
    // A function-local static, so the template folder lives from SetUpTestSuite until
    // TearDownTestSuite; resetting the pointer deletes the folder and every file in it.
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

}  // namespace

void ReplicationFixture::SetUpTestSuite() {
    Template() = std::make_unique<QTemporaryDir>();
    // Runs once for the whole suite, so every test copies the same Normal-size company instead of
    // building its own.
    const demo::DemoResult result = demo::CreateDemoCompany(Template()->path(), demo::DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

void ReplicationFixture::TearDownTestSuite() {
    Template().reset();
}

// Needs SetUpTestSuite to have run, because the copy below reads from the template folder.
ReplicationFixture::ReplicationFixture() {
    // Clears whatever a previous test left before this test's copy is opened.
    ResetSession();
    // With the temporary-folder variables unset, the error log goes to the program folder, where
    // the test folder can see it.
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    const QDir source(Template()->path() + "/databases");
    QDir().mkpath(folder_.Path() + "/databases");
    // Only plain files of the template's databases folder are copied; subfolders are not.
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder_.Path() + "/databases/" + file);

    data::DB_Dll& db = data::SharedDB();
    db.gServidor = QString::fromLatin1(demo::kDemoServer);
    db.gDBName = QString::fromLatin1(demo::kDemoDatabase);
    // The login and the password are both the database name, as the demo company is set up.
    db.gUsuario = db.gDBName;
    db.gUserPassWord = db.gDBName;
    // EXPECT rather than ASSERT, so a failed open is reported and the test still runs.
    db.OpenServerADODB(false, 3, QString(), false, false);
    EXPECT_TRUE(db.gOpenFlag) << "the demo company did not open";
    // Set after the open so the session starts as the administrator.
    data::gUsuarioLogeado = QString::fromLatin1(demo::kAdministrator);
}

ReplicationFixture::~ReplicationFixture() {
    ResetSession();
}

void ReplicationFixture::ResetSession() {
    // Replication connections are freed before the session and program-wide objects that they may
    // use.
    replication::LiberaConexiones();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SetProcessCommandLine(std::nullopt);
}

QString ReplicationFixture::DatabaseFile(const QString& database) const {
    return demo::DemoDatabaseFile(folder_.Path(), database);
}

void ReplicationFixture::Exec(const QString& database, const QString& sql) {
    // Opened in Create mode, unlike the read-only query helpers, because it writes.
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

qint64 ReplicationFixture::QueryInt(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    return file.QueryInteger(sql.toStdString());
}

QStringList ReplicationFixture::QueryColumn(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    demo::Statement query(file.Handle(), sql.toStdString());
    QStringList values;
    while (query.Next())
        values.push_back(QString::fromStdString(query.Text(0)));
    return values;
}

QString ReplicationFixture::QueryText(const QString& database, const QString& sql) {
    const QStringList values = QueryColumn(database, sql);
    // The "<no row>" marker keeps a missing row apart from a row whose value is empty text in
    // failed expectations.
    return values.isEmpty() ? QStringLiteral("<no row>") : values.front();
}

void ReplicationFixture::CreateUser(const QString& database, const QString& name, int grants,
                                    const QString& descripcion) {
    const QString user = data::SqlLiteral(name);
    // Deleting the grants and the user row first makes a second call replace the user rather than
    // add a duplicate. The name goes through SqlLiteral, so quotes in it cannot break the
    // statement.
    Exec(database, QStringLiteral("DELETE FROM TA_TAREAS WHERE USUARIO = %1;"
                                  "DELETE FROM TA_USUARIOS WHERE NOMBRE = %1;"
                                  "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, DESCRIPCION, ESGRUPO, GRUPO, "
                                  "Administrador) VALUES (%1, 'XB714KD', %2, 0, NULL, 0);")
                       .arg(user, data::SqlLiteral(descripcion)));
    // A grant count of zero or less leaves the user with no grants at all.
    if (grants > 0) {
        // The recursive CTE counts from 1 to the grant count; for 3 it inserts tasks T00001,
        // T00002 and T00003 under the fixed system code.
        Exec(database, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                      "WHERE i < %1) INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) "
                                      "SELECT %2, 'XB714KD', printf('T%05d', i) FROM n")
                           .arg(grants)
                           .arg(user));
    }
}

QStringList ReplicationFixture::Grants(const QString& database, const QString& user) {
    // Each entry reads as system/task, sorted by task, so the results can be compared with a fixed
    // list.
    return QueryColumn(database, "SELECT SISTEMA || '/' || TAREA FROM TA_TAREAS WHERE USUARIO = " +
                                     data::SqlLiteral(user) + " ORDER BY TAREA");
}

void ReplicationFixture::SetSetting(const QString& clave, const QString& valor, const QString& valorAux) {
    // Always writes the demo database. The key is deleted and then inserted, which keeps one row
    // per key.
    Exec(QString::fromLatin1(demo::kDemoDatabase),
         QStringLiteral(
             "DELETE FROM TA_CONFIGURACION WHERE Clave = %1;"
             "INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor, valoraux) VALUES (%1, 'DATOS', %2, %3)")
             .arg(data::SqlLiteral(clave), data::SqlLiteral(valor),
                  valorAux.isNull() ? QStringLiteral("NULL") : data::SqlLiteral(valorAux)));
}

}  // namespace vandria::test
