/*
 * Maps embedded server names to folders of SQLite files, one ".db" file per database. A
 * process-wide table guarded by a mutex holds the folders set with SetFolder, keyed by trimmed,
 * upper-cased server name. FolderOf consults that table first and falls back to the program
 * folder's "databases" subfolder for kEmbeddedServer. DatabaseFile and FileInFolder turn a
 * database name into a file path inside that folder. CreateDatabase creates a missing file in WAL
 * journal mode, and Reset empties the table.
 */
#include "platform/adodb/EmbeddedServers.h"

#include "platform/adodb/ComError.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <sqlite3.h>

namespace vandria::adodb {

namespace {

// The lock and the table are function-local statics, built on first use.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

QHash<QString, QString>& Folders() {
    static QHash<QString, QString> folders;
    return folders;
}

// Keys make server names match case-blind and blank-tolerant: " main " and "MAIN" share one entry.
QString ServerKey(const QString& server) {
    return server.trimmed().toUpper();
}

}  // namespace

void EmbeddedServers::SetFolder(const QString& server, const QString& folder) {
    std::lock_guard guard(Lock());
    // An empty folder removes the entry, so the name falls back to its default, if it has one.
    if (folder.isEmpty()) {
        Folders().remove(ServerKey(server));
    } else {
        // cleanPath drops repeated separators and resolves "..", so "data//x/" is stored as
        // "data/x".
        Folders().insert(ServerKey(server), QDir::cleanPath(folder));
    }
}

std::optional<QString> EmbeddedServers::FolderOf(const QString& server) {
    QString key = ServerKey(server);
    if (key.isEmpty()) {
        return std::nullopt;
    }
    {
        std::lock_guard guard(Lock());
        auto it = Folders().constFind(key);
        if (it != Folders().constEnd()) {
            return *it;
        }
    }
    // A folder set for this name with SetFolder takes precedence over the program folder.
    if (key == QLatin1String(kEmbeddedServer)) {
        return shell::ProgramFolder() + QStringLiteral("/databases");
    }
    return std::nullopt;
}

std::optional<QString> EmbeddedServers::DatabaseFile(const QString& server, const QString& database) {
    std::optional<QString> folder = FolderOf(server);
    if (!folder) {
        return std::nullopt;
    }
    return FileInFolder(*folder, database);
}

std::optional<QString> EmbeddedServers::FileInFolder(const QString& folder, const QString& database) {
    QString name = database.trimmed();
    // These names are rejected so that the resulting path cannot leave the folder or be cut short
    // by a NUL.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        name == QLatin1String(".") || name == QLatin1String("..")) {
        return std::nullopt;
    }
    QDir dir(folder);
    // Existing files are matched case-blind first, so "sales" finds "Sales.db". chopped(3) strips
    // the ".db".
    const QStringList files = dir.entryList({QStringLiteral("*.db")}, QDir::Files);
    for (const QString& file : files) {
        if (file.chopped(3).compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(file);
        }
    }
    // With no match, the path uses the name as given and may not exist yet.
    return dir.filePath(name + QStringLiteral(".db"));
}

QString EmbeddedServers::CreateDatabase(const QString& server, const QString& database) {
    std::optional<QString> file = DatabaseFile(server, database);
    if (!file) {
        // FolderOf is asked again only to choose the message: a known server means the database
        // name was refused.
        throw ComError(E_FAIL_, FolderOf(server)
                                    ? QStringLiteral("\"%1\" cannot be the name of a database.").arg(database)
                                    : QStringLiteral("There is no embedded server named %1.").arg(server));
    }
    // An existing file is returned as it is, without being opened.
    if (QFileInfo::exists(*file)) {
        return *file;
    }
    // The folder chain is created first, since opening with SQLITE_OPEN_CREATE makes only the
    // file.
    QDir().mkpath(QFileInfo(*file).absolutePath());
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file->toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // WAL mode is set once, when the file is created, and is stored in the file itself.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw ComError(
            E_FAIL_, QStringLiteral("Cannot create database \"%1\" in %2: %3").arg(database, *file, message));
    }
    return *file;
}

// Only SetFolder entries are removed; kEmbeddedServer still resolves to its default folder.
void EmbeddedServers::Reset() {
    std::lock_guard guard(Lock());
    Folders().clear();
}

}  // namespace vandria::adodb
