#pragma once

#include "platform/adodb/Connection.h"

#include <QString>
#include <QStringList>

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
