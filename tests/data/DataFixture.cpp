/*
 * Implements the DataTest fixture. Each test starts from a reset session and reset embedded
 * servers, a temporary program folder with a databases subfolder, and the EMPRESA schema written
 * straight into its SQLite file. ExecDirect and QueryDirect reach those files through sqlite3
 * without DB_Dll, so tests can arrange or inspect data beside the program's own connections.
 * OpenCompany sets the four connection fields and asserts that the open succeeded.
 */
#include "DataFixture.h"

#include "data/Session.h"
#include "platform/adodb/EmbeddedServers.h"

#include <QDir>

#include <sqlite3.h>

namespace vandria::test {

namespace {

// The company database of the tests: a few users, accounts behind a
// confidentiality synonym, articles with internal codes and a short text column.
const char* const kCompanySchema = R"sql(
CREATE TABLE TA_USUARIOS (
    NOMBRE varchar(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    SISTEMA varchar(20) COLLATE NOCASE,
    Password varchar(100) COLLATE NOCASE,
    Administrador int DEFAULT 0);
INSERT INTO TA_USUARIOS VALUES ('ANA', 'XB714KD', 'x', 1);
INSERT INTO TA_USUARIOS VALUES ('LUIS', 'XB714KD', 'y', 0);
INSERT INTO TA_USUARIOS VALUES (' PEDRO ', 'ORBA', 'z', NULL);
CREATE TABLE MA_CUENTAS (
    CODIGO varchar(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(5) COLLATE NOCASE,
    SALDO float,
    ALTA datetime);
INSERT INTO MA_CUENTAS VALUES ('A01', 'CAJA', 10.5, '2024-01-31 00:00:00');
INSERT INTO MA_CUENTAS VALUES ('B02', 'BANCO', -3, '2023-05-01 00:00:00');
INSERT INTO MA_CUENTAS VALUES ('SECRETO', 'OCULT', 99, '2022-02-02 00:00:00');
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO <> 'SECRETO';
CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE NOCASE);
INSERT INTO V_MA_ARTICULOS VALUES ('0999', 'INTERNO');
INSERT INTO V_MA_ARTICULOS VALUES ('0010', 'INTERNO');
INSERT INTO V_MA_ARTICULOS VALUES (' 12', 'TORNILLO');
INSERT INTO V_MA_ARTICULOS VALUES (' 7', 'TUERCA');
CREATE TABLE TA_TAREAS (
    USUARIO varchar(50) COLLATE NOCASE NOT NULL,
    SISTEMA varchar(20) COLLATE NOCASE NOT NULL,
    TAREA varchar(20) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (USUARIO, SISTEMA, TAREA));
)sql";

}  // namespace

// The reset runs first so no connection from an earlier test touches the new folder. The databases
// directory must exist before ExecDirect, because sqlite3_open creates a missing file but not its
// directory.
DataTest::DataTest() {
    data::ResetSession();
    adodb::EmbeddedServers::Reset();
    QDir(folder_.Path()).mkpath(QStringLiteral("databases"));
    ExecDirect(QStringLiteral("EMPRESA"), QString::fromUtf8(kCompanySchema));
}

DataTest::~DataTest() {
    // The connections go before the folder that holds their files.
    data::ResetSession();
    adodb::EmbeddedServers::Reset();
}

// Any name maps to "<folder>/databases/<name>.db". A name never used before gives a path that
// sqlite3_open creates, which is how tests add databases such as ESTADISTICAS.
QString DataTest::DatabaseFile(const QString& database) const {
    return folder_.Path() + "/databases/" + database + ".db";
}

void DataTest::ExecDirect(const QString& database, const QString& sql) const {
    sqlite3* handle = nullptr;
    // ASSERT_* returns from the enclosing function on failure, which is why this helper returns
    // void.
    ASSERT_EQ(sqlite3_open(DatabaseFile(database).toUtf8().constData(), &handle), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs every ';'-separated statement in turn, which lets the whole schema go in
    // with one call.
    const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The message is copied before sqlite3_free releases it.
    const QString error = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(handle);
    // Checked after closing, so the handle is released even when the statement failed.
    ASSERT_EQ(rc, SQLITE_OK) << error.toStdString();
}

// Returns "?" when the file cannot be opened, "?" plus the SQLite message when the statement does
// not compile, and "" for no row or NULL.
QString DataTest::QueryDirect(const QString& database, const QString& sql) const {
    sqlite3* handle = nullptr;
    if (sqlite3_open(DatabaseFile(database).toUtf8().constData(), &handle) != SQLITE_OK)
        return QStringLiteral("?");
    sqlite3_stmt* statement = nullptr;
    QString result;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    } else {
        result = QStringLiteral("?") + QString::fromUtf8(sqlite3_errmsg(handle));
    }
    // Reached on every path after a successful open. sqlite3_finalize on a null statement is a
    // harmless no-op.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

// Asserts that the open succeeded, so a test that uses this helper stops at this point when the
// open fails.
void DataTest::OpenCompany(data::DB_Dll& db, bool validaAdmin, bool muestraError) const {
    db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
    db.gDBName = QStringLiteral("EMPRESA");
    db.gUsuario = QStringLiteral("EMPRESA");
    db.gUserPassWord = QStringLiteral("EMPRESA");
    db.OpenServerADODB(false, 3, QString(), validaAdmin, muestraError);
    ASSERT_TRUE(db.gOpenFlag);
    ASSERT_EQ(db.gCnn.State(), adodb::adStateOpen);
}

}  // namespace vandria::test
