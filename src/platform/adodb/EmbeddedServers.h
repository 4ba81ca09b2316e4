#pragma once

#include <QString>

#include <optional>

namespace vandria::adodb {

// The server name of the embedded default: the databases in the program
// folder's "databases" folder.
inline constexpr const char* kEmbeddedServer = "VANDRIA";

// Which server names are embedded SQLite servers and where their files lie.
// Each database of such a server is one file "<folder>/<NAME>.db"; names are
// matched case-blind against the files present, as SQL Server matches database names.
class EmbeddedServers {
public:
    // Maps a server name (case-blind) to a folder; an empty folder removes it.
    static void SetFolder(const QString& server, const QString& folder);
    // The folder of an embedded server; the built-in name maps to
    // <program folder>/databases unless set otherwise. nullopt: not embedded.
    static std::optional<QString> FolderOf(const QString& server);
    // The file of a database: the existing file that matches case-blind, else the
    // file that creating it would make. nullopt when the server is not embedded,
    // or when the name could not be a database's (empty, or holding a path
    // separator), so that no name reaches a file outside the server's folder.
    static std::optional<QString> DatabaseFile(const QString& server, const QString& database);
    // The file of a database in a folder of database files, by the same rules
    // (shared with the ODBC backend's folders of SQLite files).
    static std::optional<QString> FileInFolder(const QString& folder, const QString& database);
    // Creates an empty database (an SQLite file in WAL mode, the folder too when
    // missing) unless a file for it exists; returns the file. Throws ComError
    // -2147467259 when the server is not embedded or the file cannot be made.
    static QString CreateDatabase(const QString& server, const QString& database);
    // Forgets every mapping (tests).
    static void Reset();
};

}  // namespace vandria::adodb
