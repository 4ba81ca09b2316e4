/*
 * Sets up and tears down ConnectionsTest and provides its file and database helpers. Both the
 * constructor and the destructor reset the shared session and the embedded servers, so no test
 * inherits state from another. The destructor also releases the program-wide suite objects.
 */
#include "ConnectionsFixture.h"

#include "data/Session.h"
#include "platform/adodb/Connection.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Recordset.h"
#include "suite/Suite.h"

#include <QFile>

namespace vandria::test {

ConnectionsTest::ConnectionsTest() {
    data::ResetSession();
    adodb::EmbeddedServers::Reset();
}

ConnectionsTest::~ConnectionsTest() {
    data::ResetSession();
    adodb::EmbeddedServers::Reset();
    suite::ReleaseProgramWideObjects();
}

QString ConnectionsTest::BasesPath() const {
    return folder.File(QStringLiteral("BASES.TXT"));
}

void ConnectionsTest::WriteBases(const QByteArray& bytes) const {
    QFile file(BasesPath());
    // In this void helper a failed ASSERT_TRUE only returns from the helper, so the test continues
    // without the write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ConnectionsTest::ReadBases() const {
    QFile file(BasesPath());
    // A missing or unreadable file reads as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ConnectionsTest::CreateDatabase(const QString& server, const QString& name) const {
    // The folder has to be set before the database is created, so the database ends up under the
    // program folder's "databases" folder.
    adodb::EmbeddedServers::SetFolder(server, folder.File(QStringLiteral("databases")));
    adodb::EmbeddedServers::CreateDatabase(server, name);
    adodb::Connection connection;
    // The database account's user and password both equal the database name, which is what a
    // registered entry stores for user and password.
    connection.Open("PROVIDER=SQLOLEDB;Server=" + server + ";Database =" + name + ";UId=" + name +
                    ";Pwd=" + name + ";");
    connection.Execute(
        QStringLiteral("CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) COLLATE NOCASE NOT NULL "
                       "PRIMARY KEY, SISTEMA varchar(20), Password varchar(100), "
                       "Administrador int DEFAULT 0)"));
    connection.Execute(QStringLiteral("INSERT INTO TA_USUARIOS VALUES ('ADMIN', 'XB714KD', 'clave', 1)"));
    connection.Close();
}

}  // namespace vandria::test
