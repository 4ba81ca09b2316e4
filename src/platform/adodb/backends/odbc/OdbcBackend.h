#pragma once

#include "platform/adodb/Backend.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace vandria::adodb {

// The backend for servers that are not embedded: unixODBC with the driver the
// configuration names for the connection text (OdbcConfiguration). The dialect
// follows the server's own name (SQL_DBMS_NAME): a SQL Server gets the
// statements unchanged; an SQLite database behind the SQLite ODBC driver gets
// the embedded backend's translation, and the same functions and collation
// (registered on every SQLite connection the driver opens, as it shares the
// program's SQLite library). Everything runs on the caller's thread; time-outs
// are the driver's (login time-out, SQL_ATTR_QUERY_TIMEOUT).
class OdbcBackend final : public Backend {
public:
    OdbcBackend();
    std::unique_ptr<Session> Open(const ConnectionText& text, const OpenOptions& options) override;

    // Calls sent to the server (statements, catalogue queries, commits and
    // rollbacks), by database (upper case), since this backend was made or last reset.
    QHash<QString, long> RoundTrips() const;
    void ResetRoundTrips();

    struct Counters {
        mutable std::mutex lock;
        QHash<QString, long> roundTrips;
    };

private:
    std::shared_ptr<Counters> counters_;
};

// The Source of the ODBC backend's errors.
inline constexpr const char* kOdbcProviderName = "Vandria (ODBC)";

}  // namespace vandria::adodb
