#pragma once

#include "platform/adodb/ConnectionText.h"

#include <QHash>
#include <QString>

#include <optional>

// How connection texts reach a database through ODBC, as the workstation's INI
// file "XB714kd.INI" configures it:
//
//   [ODBC]
//   SQLOLEDB=FreeTDS                  odbcinst driver for "SQLOLEDB" texts (default FreeTDS)
//   TDS_Version=7.4                   TDS protocol version given to FreeTDS (default 7.4)
//   SQLOLEDB.Extra=ClientCharset=UTF-8   further driver keywords for SQL Server
//   OraOLEDB.Oracle.1=Oracle 21 ODBC driver   odbcinst driver for Oracle texts (default "Oracle")
//   OraOLEDB.Oracle.1.Extra=          further driver keywords for Oracle
//
//   [Servidores ODBC]
//   PRUEBAS=Driver=SQLite3;Folder=/srv/vandria/pruebas
//   CENTRAL=Driver=FreeTDS;Server=10.0.0.5;Port=1433;TDS_Version=7.4
//
// A server named in [Servidores ODBC] (case-blind) is reached with its own
// driver keywords instead of the SQLOLEDB defaults. "Folder" is Vandria's own
// keyword: that server's databases are SQLite files "<folder>/<NAME>.db"
// (matched case-blind, as the embedded server's are), given to the driver as
// Database=<file>; without it the database name goes to the driver as Database.
// Login and password always come from the connection text.
namespace vandria::adodb::odbc {

inline constexpr const char* kIniFile = "XB714kd.INI";
inline constexpr const char* kDriversSection = "ODBC";
inline constexpr const char* kServersSection = "Servidores ODBC";

struct OdbcSettings {
    QString sqlServerDriver = QStringLiteral("FreeTDS");
    QString tdsVersion = QStringLiteral("7.4");
    QString sqlServerExtra;
    QString oracleDriver = QStringLiteral("Oracle");
    QString oracleExtra;
    QHash<QString, QString> servers;  // upper-case server name -> driver keywords

    // The settings of the INI file in the configuration folder; the defaults
    // above for whatever it does not say (or when there is no file).
    static OdbcSettings Load();
    // The same from an INI file's text (sections and keys case-blind, ';' comments).
    static OdbcSettings Parse(const QString& iniText);
};

// Where a SQL Server text's server lies: "HOST", "HOST\INSTANCE", "HOST,PORT",
// "HOST:PORT", with an optional "tcp:" in front.
struct ServerAddress {
    QString host;
    QString instance;
    QString port;
};
ServerAddress ParseServerText(const QString& server);

// What SQLDriverConnect receives for a connection text, and what the session
// needs to know to switch databases.
struct DriverTarget {
    QString keywords;  // the driver keywords without Database, UID and PWD
    QString folder;    // folder of SQLite database files; empty for a real server
    QString database;  // the database asked for (may be empty)
    QString userId;
    QString password;
    QString server;  // the server as the text names it, for messages

    // The full connection string for `database` (a file of the folder, or the name).
    // nullopt when the folder has no file for that name.
    std::optional<QString> ConnectionStringFor(const QString& database) const;
};

DriverTarget MapConnectionText(const ConnectionText& text, const OdbcSettings& settings);

// A value as a driver keyword takes it: in braces when it holds ';', '{', '}' or
// blanks at its ends ('}' doubled inside).
QString DriverValue(const QString& value);

}  // namespace vandria::adodb::odbc
