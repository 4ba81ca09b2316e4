/*
 * Builds each ADO test's setup: a fresh program folder whose embedded server holds an empty
 * EMPRESA database, with the fixture's connection cn_ opened on it. On the ODBC route, the ODBC
 * server name is first mapped to that same folder, so both routes use the same files. The helpers
 * run statements and read results through Connection and Recordset.
 */
#include "AdodbFixture.h"

#include "SqliteOverOdbc.h"

#include "platform/adodb/EmbeddedServers.h"

namespace vandria::adodb::test {

// Drivers are registered first, then the server table is reset so no mapping from an earlier test
// remains. EMPRESA must exist before Open.
AdodbTest::AdodbTest(Route route) : route_(route) {
    // Before any connection: the driver manager reads its driver list once.
    RegisterTestDrivers();
    EmbeddedServers::Reset();
    if (route_ == Route::Odbc) {
        MapSqliteServer(folder_.Path(), QString::fromLatin1(kOdbcServer),
                        *EmbeddedServers::FolderOf(QString::fromLatin1(kEmbeddedServer)));
    }
    CreateDatabase(QStringLiteral("EMPRESA"));
    cn_ = Open();
}

AdodbTest::~AdodbTest() {
    // The reset is repeated here so the next fixture starts with no leftover mapping.
    EmbeddedServers::Reset();
}

QString AdodbTest::ConnectionTextFor(const QString& database, const QString& server) {
    // The database name also serves as user and password.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;").arg(server, database);
}

QString AdodbTest::CreateDatabase(const QString& database) {
    return EmbeddedServers::CreateDatabase(QString::fromLatin1(kEmbeddedServer), database);
}

QString AdodbTest::Server() const {
    return QString::fromLatin1(route_ == Route::Odbc ? kOdbcServer : kEmbeddedServer);
}

Connection AdodbTest::Open(const QString& database) {
    Connection connection;
    connection.Open(ConnectionTextFor(database, Server()));
    return connection;
}

void AdodbTest::Run(const QString& statement) {
    cn_.Execute(statement);
}

QStringList AdodbTest::Column(const QString& query) {
    Recordset rs;
    rs.Open(query, cn_, adOpenStatic, adLockReadOnly);
    QStringList values;
    while (!rs.EOF_()) {
        values << rs[0L].Value().toString();
        rs.MoveNext();
    }
    rs.Close();
    return values;
}

Variant AdodbTest::Scalar(const QString& query) {
    Recordset rs;
    rs.Open(query, cn_);
    // An empty result gives an empty Variant.
    Variant value = rs.EOF_() ? Variant() : rs[0L].Value();
    rs.Close();
    return value;
}

ComError AdodbTest::Failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const ComError& error) {
        return error;
    }
    // When nothing was thrown, the failure is recorded without stopping the test, and a ComError
    // numbered 0 is returned.
    ADD_FAILURE() << "expected a ComError";
    return ComError(0, QString());
}

}  // namespace vandria::adodb::test
