#pragma once

#include "platform/adodb/Connection.h"
#include "platform/adodb/Recordset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Sets of rows: walking the rows a query returns; writing a set as one
// change, with the transaction that makes a save all or nothing and the
// multi-row inserts that keep a large set to a handful of statements.
namespace vandria::data {

// Runs `sentencia` on `connection` read-only and forward-only and calls
// `fila(recordset)` once per row, in the query's order.
template <typename Fila>
void ForEachRow(adodb::Connection& connection, const QString& sentencia, Fila&& fila) {
    adodb::Recordset rs;
    rs.Open(sentencia, connection, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        fila(rs);
    rs.Close();
}

class DB_Dll;

// A statement of a save that failed, or data that cannot be saved as it
// stands: the database's own description of why, or the refusal's.
class FallaDeGrabacion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a statement of a save through the data-access object, which offers the
// reconnect prompt and logs; a failure it leaves in the connection's error list
// ends the save with FallaDeGrabacion.
void EjecutaGrabando(DB_Dll& db, const QString& sentencia);

// Runs a statement directly on the object's connection; a failure throws what
// the connection throws. `afectadas`, when given, receives the rows changed.
void EjecutaDirecto(DB_Dll& db, const QString& sentencia, long* afectadas = nullptr);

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
