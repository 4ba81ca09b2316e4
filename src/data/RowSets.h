#pragma once

#include "platform/adodb/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

// Writing a set of rows as one change: the transaction that makes a save all
// or nothing, and the multi-row inserts that keep a large set to a handful of
// statements.
namespace vandria::data {

// Rows per INSERT: SQLite takes at most 500 rows in one VALUES list, SQL Server 1,000.
inline constexpr qsizetype kRowsPerInsert = 500;

// The statements that insert `rows` (each "(v1,v2,...)", values already
// literals) after `head` ("INSERT INTO T (A,B) VALUES "), at most
// kRowsPerInsert rows each; none for no rows.
QStringList MultiRowInserts(const QString& head, const QStringList& rows);

// A transaction on a connection, rolled back unless committed, whatever leaves
// the scope (a failing statement, a prompt that ends the program). Begin and
// commit throw what the connection throws.
class SaveTransaction {
public:
    // A step that must run inside every save's transaction, just before its
    // commit, on the committing connection (the replication writes there what
    // the other databases are still owed). One at a time; an empty function
    // clears it. A step that throws makes Commit throw, and the save rolls back.
    static void SetBeforeCommit(std::function<void(adodb::Connection&)> step);

    explicit SaveTransaction(adodb::Connection& connection);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    void Commit();

private:
    adodb::Connection& connection_;
    bool open_ = false;
};

}  // namespace vandria::data
