#pragma once

#include "platform/adodb/Backend.h"

namespace vandria::adodb {

// The embedded backend: each database of an embedded server (EmbeddedServers)
// is one SQLite file "<folder>/<NAME>.db". Statements arrive in the SQL Server
// dialect and are carried to SQLite (SqlServerDialect); text compares as SQL
// Server's case-insensitive collation does; SQLite's failures come back with
// SQL Server's native numbers (SqliteErrors). Files are opened in WAL mode with
// foreign keys on, and are never created by opening: a missing file fails like
// a database SQL Server does not have (4060).
class SqliteBackend final : public Backend {
public:
    std::unique_ptr<Session> Open(const ConnectionText& text, const OpenOptions& options) override;
};

// The name shown as the Source of the embedded backend's errors.
inline constexpr const char* kSqliteProviderName = "Vandria (SQLite)";

}  // namespace vandria::adodb
