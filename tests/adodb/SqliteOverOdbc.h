#pragma once

// SQLite databases reached through the SQLite ODBC driver, so that the ODBC
// backend runs on every test run without a database server. The driver is
// registered in a private odbcinst.ini (ODBCSYSINI/ODBCINSTINI point at it) and
// a server name is mapped to a folder of database files in the INI file.

#include "platform/adodb/backends/odbc/OdbcConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace vandria::adodb::test {

// The odbcinst name the tests give the SQLite ODBC driver.
inline constexpr const char* kSqliteOdbcDriver = "VandriaSQLite";

// The driver library of Debian's libsqliteodbc.
inline QString SqliteOdbcLibrary() {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
          "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/odbc/libsqlite3odbc.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(path))) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

// The FreeTDS driver library of Debian's tdsodbc.
inline QString FreeTdsLibrary() {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
          "/usr/lib/odbc/libtdsodbc.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(path))) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

// Registers the SQLite ODBC driver (as kSqliteOdbcDriver) and FreeTDS (as
// "FreeTDS") in a private odbcinst.ini for the whole test program; the
// workstation's own /etc/odbcinst.ini is never read. Idempotent.
inline void RegisterTestDrivers() {
    static QTemporaryDir* folder = [] {
        auto* dir = new QTemporaryDir;
        QFile file(dir->filePath(QStringLiteral("odbcinst.ini")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("[%1]\nDriver=%2\n\n[FreeTDS]\nDriver=%3\n")
                           .arg(QLatin1String(kSqliteOdbcDriver), SqliteOdbcLibrary(), FreeTdsLibrary())
                           .toUtf8());
        }
        setenv("ODBCSYSINI", dir->path().toLocal8Bit().constData(), 1);
        setenv("ODBCINSTINI", "odbcinst.ini", 1);
        return dir;
    }();
    (void)folder;
}

// Appends lines to the INI file "XB714kd.INI" of a configuration folder.
inline void AppendIni(const QString& configFolder, const QString& lines) {
    QFile file(QDir(configFolder).filePath(QString::fromLatin1(odbc::kIniFile)));
    if (file.open(QIODevice::Append)) {
        file.write(lines.toUtf8());
    }
}

// Maps `server` to the SQLite files of `databaseFolder`, through the SQLite ODBC driver.
inline void MapSqliteServer(const QString& configFolder, const QString& server,
                            const QString& databaseFolder) {
    RegisterTestDrivers();
    AppendIni(configFolder, QStringLiteral("[%1]\r\n%2=Driver=%3;Folder=%4\r\n")
                                .arg(QLatin1String(odbc::kServersSection), server,
                                     QLatin1String(kSqliteOdbcDriver), databaseFolder));
}

}  // namespace vandria::adodb::test
