#pragma once

#include "platform/adodb/ComError.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/Variant.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The seam between the ADO objects and a database engine. Connection and
// Recordset hold every ADO rule (states, cursor moves, the ADO error numbers, the
// Errors collection); a backend only opens sessions and runs statements written
// in the SQL Server dialect, as the routines build them. SQLite is the embedded
// backend; a backend for real servers plugs in through BackendRegistry without
// touching any routine.
namespace vandria::adodb {

// One column of a result: what Field shows and where its values come from.
struct ColumnInfo {
    QString name;
    int type = 200;        // DataTypeEnum
    long definedSize = 0;  // characters for text, bytes otherwise
    int precision = 0;
    int numericScale = 0;
    bool nullable = true;
    // The table column the values are read from; baseTable is empty for
    // expressions. baseCatalog is the database holding the table (empty: the
    // session's current database).
    QString baseCatalog;
    QString baseTable;
    QString baseColumn;
};

// A materialised result: the columns and every row, row after row.
struct RowSet {
    std::vector<ColumnInfo> columns;
    std::vector<Variant> cells;  // row-major: cells[row * columns.size() + column]

    size_t RowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
};

struct ExecuteResult {
    // The first result set of the batch, when rows were asked for and it returned one.
    std::optional<RowSet> rows;
    // Rows changed by the batch's action statements; -1 when none ran.
    long recordsAffected = -1;
};

// A provider failure: the HRESULT and description that ADO raises, and the
// provider's own entries (native number, SQL state, message) for Connection::Errors.
class ProviderError : public std::runtime_error {
public:
    ProviderError(long hresult, QString description, std::vector<Error> errors);
    // A failure with one entry whose description is the failure's own.
    static ProviderError Single(long hresult, long nativeError, const QString& sqlState,
                                const QString& description, const QString& source);
    // What SQL Server's USE answers for a database the server does not have,
    // and for a switch asked for while a transaction is open.
    static ProviderError NoSuchDatabase(const QString& database, const QString& source);
    static ProviderError SwitchInsideTransaction(const QString& database, const QString& source);

    long HResult() const { return hresult_; }
    const QString& Description() const { return description_; }
    const std::vector<Error>& Errors() const { return errors_; }

private:
    long hresult_;
    QString description_;
    std::vector<Error> errors_;
};

// A table written through an updatable recordset.
struct RowTarget {
    QString catalog;  // empty: the session's current database
    QString table;
};

struct ColumnValue {
    QString column;
    Variant value;
};

// The values given for the columns `readBack` (matched case-blind), Null where a
// column was not given: what a backend reads back when the database cannot tell.
std::vector<Variant> GivenValues(const std::vector<ColumnValue>& values,
                                 const std::vector<QString>& readBack);

// One open connection to a database. Every method may throw ProviderError.
class Session {
public:
    virtual ~Session() = default;

    // The provider name shown as the Source of its errors.
    virtual QString ProviderName() const = 0;
    // The database statements run in, and switching it (as USE does).
    virtual QString CurrentDatabase() const = 0;
    virtual void UseDatabase(const QString& database) = 0;
    virtual void SetCommandTimeout(int seconds) = 0;

    // Runs a statement or a batch of the SQL Server dialect. wantRows: keep the
    // first result set. A batch goes on after an error that ends only its own
    // statement (duplicate key, constraint, truncation), as SQL Server does; the
    // errors are thrown together at the end.
    virtual ExecuteResult Execute(const QString& statement, bool wantRows) = 0;

    virtual void BeginTransaction() = 0;
    virtual void CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;

    // For an updatable recordset: fills in the table each result column comes
    // from where the result's own metadata did not say (a server that sends
    // table names only on request). Best effort: never throws; columns it
    // cannot place stay as they are. Backends whose results always say keep the default.
    virtual void DescribeSources(const QString& /*statement*/, std::vector<ColumnInfo>& /*columns*/) {}

    // Schema rowsets (adSchemaTables, adSchemaColumns) with ADO's columns, already
    // restricted (Empty or Null restrictions match everything; names case-blind).
    virtual RowSet OpenSchema(int schema, const std::vector<Variant>& restrictions) = 0;

    // Primary-key columns of a table, in key order; empty when it has none.
    virtual std::vector<QString> PrimaryKey(const RowTarget& table) = 0;
    // Writes one row: the changes are kept only when exactly one row matched
    // `where` (each value compared NULL-safe); returns the number of rows matched.
    virtual long UpdateRow(const RowTarget& table, const std::vector<ColumnValue>& assignments,
                           const std::vector<ColumnValue>& where) = 0;
    virtual long DeleteRow(const RowTarget& table, const std::vector<ColumnValue>& where) = 0;
    // Inserts a row and reads back the columns readBack of the row stored, with
    // the values the database assigned (identity, defaults).
    virtual std::vector<Variant> InsertRow(const RowTarget& table, const std::vector<ColumnValue>& values,
                                           const std::vector<QString>& readBack) = 0;
};

struct OpenOptions {
    int connectionTimeout = 15;  // seconds
    int commandTimeout = 30;     // seconds; 0 waits without limit
};

// Opens sessions for the connection texts it was chosen for.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Session> Open(const ConnectionText& text, const OpenOptions& options) = 0;
};

}  // namespace vandria::adodb
