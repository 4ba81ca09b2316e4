#pragma once

#include "platform/adodb/ComError.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace vandria::adodb {

class Recordset;
class Backend;
struct ConnectionImpl;

// The provider's errors of the last failing operation on a connection.
class Errors {
public:
    long Count() const { return static_cast<long>(items_.size()); }
    // Entry by 0-based index; throws ComError 3265 when out of range.
    const Error& Item(long index) const;
    const Error& operator[](long index) const { return Item(index); }
    void Clear() { items_.clear(); }
    void Append(Error error) { items_.push_back(std::move(error)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Error> items_;
};

// An ADO Connection. Copies refer to the same connection, as COM object
// references do; the connection closes when the last reference goes.
//
// Every failing call throws ComError and, for provider failures, first clears
// and then fills Errors() with the provider's entries (native number, SQL state,
// the database's own message).
class Connection {
public:
    Connection();
    // Another reference to an existing connection (Recordset::ActiveConnection).
    explicit Connection(std::shared_ptr<ConnectionImpl> impl) : impl_(std::move(impl)) {}

    QString ConnectionString() const;
    // Allowed only while closed (3705 otherwise).
    void SetConnectionString(const QString& text);

    int CursorLocation() const;
    void SetCursorLocation(int location);
    int CommandTimeout() const;  // seconds; 30 by default
    void SetCommandTimeout(int seconds);
    int ConnectionTimeout() const;  // seconds; 15 by default
    void SetConnectionTimeout(int seconds);
    int IsolationLevel() const;
    void SetIsolationLevel(int level);
    // The database statements run in; setting it on an open connection switches
    // database (USE), and fails like USE when the database does not exist.
    QString DefaultDatabase() const;
    void SetDefaultDatabase(const QString& database);
    QString Provider() const;  // provider named in the connection text, "SQLOLEDB" when none
    int State() const;         // adStateClosed or adStateOpen

    // Opens with connectionString (or the one already set when empty). userId and
    // password, when not empty, take the place of the text's UId/Pwd.
    // Fails with 3705 when already open.
    void Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {},
              long options = adOptionUnspecified);
    // Fails with 3704 when already closed.
    void Close();

    // Runs a statement or a batch. recordsAffected receives the rows changed by
    // action statements. The result is the first result set of the batch, or a
    // closed recordset when it returned none. adExecuteNoRecords skips the result.
    Recordset Execute(const QString& commandText, long* recordsAffected = nullptr,
                      long options = adOptionUnspecified);

    // Transactions; BeginTrans returns the nesting level (1).
    long BeginTrans();
    // Whether a transaction begun with BeginTrans is open (closing the
    // connection ends it).
    bool InTransaction() const;
    void CommitTrans();
    void RollbackTrans();

    // Schema rowsets. adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME,
    // TABLE_TYPE ("TABLE" or "VIEW"). adSchemaColumns: TABLE_CATALOG, TABLE_SCHEMA,
    // TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, IS_NULLABLE, DATA_TYPE (ADO type
    // number), CHARACTER_MAXIMUM_LENGTH, in ordinal order. Restrictions follow the
    // order of the columns; an Empty or Null restriction matches everything; names
    // match case-blind.
    Recordset OpenSchema(int schema, const std::vector<Variant>& restrictions = {});

    Errors& GetErrors();
    const Errors& GetErrors() const;

    bool SameAs(const Connection& other) const { return impl_ == other.impl_; }

    // For the recordsets of this connection.
    std::shared_ptr<ConnectionImpl> impl() const { return impl_; }

private:
    std::shared_ptr<ConnectionImpl> impl_;
};

}  // namespace vandria::adodb
