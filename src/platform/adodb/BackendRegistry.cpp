/*
 * Keeps one process-wide list of backend registrations behind a mutex and picks a backend for each
 * connection text. Register appends an entry under a fresh id and hands back a BackendRegistration
 * token, whose Release erases that id. Resolve scans the entries newest first, then sends embedded
 * SQL Server names to the shared SQLite backend, then uses the server backend. With the server
 * backend set to null, it falls back to a backend that only throws.
 */
#include "platform/adodb/BackendRegistry.h"

#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/backends/odbc/OdbcBackend.h"
#include "platform/adodb/backends/sqlite/SqliteBackend.h"

#include <mutex>
#include <vector>

namespace vandria::adodb {

namespace {

struct Entry {
    // Ids start at 1 and are never reused, so 0 can mean "no registration" in BackendRegistration.
    int id;
    BackendPredicate matches;
    std::shared_ptr<Backend> backend;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;
    int nextId = 1;
    // Every server that is not embedded goes through ODBC unless told otherwise.
    std::shared_ptr<Backend> serverBackend = std::make_shared<OdbcBackend>();
};

Registry& TheRegistry() {
    // This is a function-local static, built on first use, and its server backend starts as an
    // OdbcBackend.
    static Registry registry;
    return registry;
}

// No engine for servers (the ODBC backend was removed): every open fails the
// way a missing server does.
class UnavailableBackend final : public Backend {
public:
    // Always throws: Oracle texts are named by data source, and all others by server.
    std::unique_ptr<Session> Open(const ConnectionText& text, const OpenOptions&) override {
        QString description;
        if (text.IsOracle()) {
            description = QStringLiteral(
                              "[Vandria] Cannot open the Oracle data source %1: no backend serves Oracle "
                              "connections, and the ODBC backend is switched off.")
                              .arg(text.DataSource());
        } else {
            description = QStringLiteral(
                              "[Vandria] Cannot connect to server %1: there is no embedded server named %1, "
                              "and the ODBC backend is switched off.")
                              .arg(text.Server());
        }
        // 17 and 08001 are what SQL Server's provider reports for a server it cannot reach.
        throw ProviderError::Single(E_FAIL_, 17, QStringLiteral("08001"), description,
                                    QStringLiteral("Vandria"));
    }
};

}  // namespace

BackendRegistration& BackendRegistration::operator=(BackendRegistration&& other) noexcept {
    // Drops this token's own registration before taking the other's id. Zeroing the other keeps
    // its destructor from removing the entry now owned here.
    if (this != &other) {
        Release();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void BackendRegistration::Release() {
    // An empty or moved-from token owns nothing to erase.
    if (id_ == 0) {
        return;
    }
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    std::erase_if(registry.entries, [this](const Entry& entry) { return entry.id == id_; });
    id_ = 0;
}

BackendRegistration BackendRegistry::Register(BackendPredicate matches, std::shared_ptr<Backend> backend) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    int id = registry.nextId++;
    registry.entries.push_back({id, std::move(matches), std::move(backend)});
    return BackendRegistration(id);
}

BackendRegistration BackendRegistry::RegisterServer(const QString& server, std::shared_ptr<Backend> backend) {
    // The name is trimmed once here and compared case-blind with the trimmed server of each text,
    // so " Main " matches "main".
    QString wanted = server.trimmed();
    return Register(
        [wanted](const ConnectionText& text) {
            // Oracle texts never match, whatever their server reads.
            return !text.IsOracle() && text.Server().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        },
        std::move(backend));
}

BackendRegistration BackendRegistry::RegisterOracleDataSource(const QString& dataSource,
                                                              std::shared_ptr<Backend> backend) {
    QString wanted = dataSource.trimmed();
    return Register(
        [wanted](const ConnectionText& text) {
            return text.IsOracle() && text.DataSource().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        },
        std::move(backend));
}

void BackendRegistry::SetServerBackend(std::shared_ptr<Backend> backend) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.serverBackend = std::move(backend);
}

std::shared_ptr<Backend> BackendRegistry::Embedded() {
    static std::shared_ptr<Backend> embedded = std::make_shared<SqliteBackend>();
    return embedded;
}

std::shared_ptr<Backend> BackendRegistry::Resolve(const ConnectionText& text) {
    Registry& registry = TheRegistry();
    std::shared_ptr<Backend> serverBackend;
    {
        std::lock_guard guard(registry.lock);
        // Reverse order lets the latest registration for the same text win. The predicates run
        // with the lock held, so they must not call Register, Release or Resolve.
        for (auto it = registry.entries.rbegin(); it != registry.entries.rend(); ++it) {
            if (it->matches(text)) {
                return it->backend;
            }
        }
        // The backend is copied under the lock so that a concurrent SetServerBackend cannot swap
        // it mid-read, and the embedded check below runs without the lock.
        serverBackend = registry.serverBackend;
    }
    if (!text.IsOracle() && EmbeddedServers::FolderOf(text.Server())) {
        return Embedded();
    }
    if (serverBackend) {
        return serverBackend;
    }
    // One instance is created, the first time no server backend is set.
    static std::shared_ptr<Backend> unavailable = std::make_shared<UnavailableBackend>();
    return unavailable;
}

}  // namespace vandria::adodb
