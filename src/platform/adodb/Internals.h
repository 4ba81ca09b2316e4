#pragma once

// Shared state behind Connection and Recordset; not for callers outside adodb.

#include "platform/adodb/Backend.h"
#include "platform/adodb/Connection.h"
#include "platform/adodb/Enums.h"

#include <memory>
#include <vector>

namespace vandria::adodb {

// ADO's own failures, with ADO's texts.
[[noreturn]] void ThrowAdo(long number, const char* source);

struct RecordsetImpl;

struct ConnectionImpl {
    QString connectionString;
    int cursorLocation = adUseServer;
    int commandTimeout = 30;
    int connectionTimeout = 15;
    int isolationLevel = adXactReadCommitted;
    QString defaultDatabase;
    QString provider;
    std::unique_ptr<Session> session;
    adodb::Errors errors;
    bool adoTransaction = false;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;

    bool IsOpen() const { return session != nullptr; }
    // The open session; 3709 when the connection is not open.
    Session& Require();

    // Runs a call on the session; a provider failure replaces the Errors
    // collection with its entries and is thrown as ComError.
    template <typename Call>
    auto Run(Call&& call) -> decltype(call(std::declval<Session&>())) {
        Session& session = Require();
        try {
            return call(session);
        } catch (const ProviderError& error) {
            throw Failed(error, session.ProviderName());
        }
    }
    ComError Failed(const ProviderError& error, const QString& source);

    void Track(const std::shared_ptr<RecordsetImpl>& recordset);
};

struct RecordsetImpl {
    int state = adStateClosed;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    int cursorLocation = adUseServer;
    QString source;
    std::shared_ptr<ConnectionImpl> connection;

    std::vector<ColumnInfo> columns;
    std::vector<Variant> cells;   // every row read or added, row-major; rows never move
    std::vector<size_t> order;    // the rows shown, by their index in cells
    long position = 0;            // index into order: -1 before the first row, order.size() past the last
    bool currentDeleted = false;  // the current row was deleted and not yet moved away from

    int editMode = adEditNone;
    std::vector<Variant> edit;  // the row being changed or added
    std::vector<char> changed;
    long positionBeforeAdd = 0;

    size_t ColumnCount() const { return columns.size(); }
    long RowCount() const { return static_cast<long>(order.size()); }
    bool HasCurrentRow() const { return !currentDeleted && position >= 0 && position < RowCount(); }
    bool Updatable() const { return lockType != adLockReadOnly && lockType != adLockUnspecified; }
    const Variant& Cell(long visibleRow, size_t column) const {
        return cells[order[static_cast<size_t>(visibleRow)] * columns.size() + column];
    }

    void RequireOpen() const;
    void Load(RowSet&& rows);
    void Reset();
};

}  // namespace vandria::adodb
