#pragma once

#include "platform/adodb/Backend.h"

#include <functional>
#include <memory>

namespace vandria::adodb {

using BackendPredicate = std::function<bool(const ConnectionText&)>;

// Keeps a backend registered while alive (move-only); destroying it or calling
// Release() removes the registration.
class BackendRegistration {
public:
    BackendRegistration() = default;
    explicit BackendRegistration(int id) : id_(id) {}
    ~BackendRegistration() { Release(); }
    BackendRegistration(BackendRegistration&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    BackendRegistration& operator=(BackendRegistration&& other) noexcept;
    BackendRegistration(const BackendRegistration&) = delete;
    BackendRegistration& operator=(const BackendRegistration&) = delete;

    void Release();

private:
    int id_ = 0;
};

// Chooses the backend of a connection when it opens, in this order:
//  1. backends registered here, the latest registration first (tests register
//     fault-injecting or recording backends for a server name or any predicate);
//  2. the embedded SQLite backend, for a SQL Server text whose server is an
//     embedded server (EmbeddedServers);
//  3. the backend for real servers: the ODBC backend (OdbcBackend), unless
//     SetServerBackend replaced or removed it;
//  4. with it removed, a backend whose every open fails with -2147467259 naming the server.
class BackendRegistry {
public:
    [[nodiscard]] static BackendRegistration Register(BackendPredicate matches,
                                                      std::shared_ptr<Backend> backend);
    // SQL Server texts whose server is `server` (case-blind, trimmed).
    [[nodiscard]] static BackendRegistration RegisterServer(const QString& server,
                                                            std::shared_ptr<Backend> backend);
    // Oracle texts whose Data Source is `dataSource` (case-blind, trimmed).
    [[nodiscard]] static BackendRegistration RegisterOracleDataSource(const QString& dataSource,
                                                                      std::shared_ptr<Backend> backend);

    // Replaces the backend for servers that are not embedded (the ODBC backend at
    // start); nullptr removes it, so that such servers cannot be reached.
    static void SetServerBackend(std::shared_ptr<Backend> backend);

    // The embedded SQLite backend (one shared instance).
    static std::shared_ptr<Backend> Embedded();

    static std::shared_ptr<Backend> Resolve(const ConnectionText& text);
};

}  // namespace vandria::adodb
