/*
 * Runs the statements of a save, either through the data-access object or straight on its
 * connection, and wraps a save in a transaction that rolls back unless committed. EjecutaGrabando
 * clears the connection's error list first, so only this statement's errors count, and throws the
 * first one's description. SaveTransaction begins when constructed and runs the one registered
 * before-commit step inside the transaction at Commit.
 */
#include "data/RowSets.h"

#include "data/DB_Dll.h"

#include <exception>
#include <utility>

namespace vandria::data {

// Slices of at most kRowsPerInsert rows each: 1,201 rows give three statements of 500, 500 and 201
// rows, and no rows give no statements at all.
QStringList MultiRowInserts(const QString& head, const QStringList& rows) {
    QStringList statements;
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerInsert)
        statements << head + rows.mid(first, kRowsPerInsert).join(QLatin1Char(','));
    return statements;
}

void EjecutaGrabando(DB_Dll& db, const QString& sentencia) {
    adodb::Errors& errores = db.gCnn.GetErrors();
    errores.Clear();
    db.EjecutaConsultaSQL(sentencia);
    if (errores.Count() > 0)
        throw FallaDeGrabacion(errores.Item(0).Description.toStdString());
}

void EjecutaDirecto(DB_Dll& db, const QString& sentencia, long* afectadas) {
    db.gCnn.Execute(sentencia, afectadas, adodb::adExecuteNoRecords);
}

SaveTransaction::SaveTransaction(adodb::Connection& connection) : connection_(connection) {
    connection_.BeginTrans();
    open_ = true;
}

SaveTransaction::~SaveTransaction() {
    if (!open_)
        return;
    try {
        connection_.RollbackTrans();
    } catch (const std::exception&) {
        // A connection that is gone has already dropped the transaction.
    }
}

namespace {

std::function<void(adodb::Connection&)>& BeforeCommit() {
    static std::function<void(adodb::Connection&)> step;
    return step;
}

}  // namespace

void SaveTransaction::SetBeforeCommit(std::function<void(adodb::Connection&)> step) {
    BeforeCommit() = std::move(step);
}

void SaveTransaction::Commit() {
    if (BeforeCommit())
        BeforeCommit()(connection_);
    connection_.CommitTrans();
    // open_ is cleared only after CommitTrans returns, so a throwing step or commit leaves the
    // destructor to roll back.
    open_ = false;
}

}  // namespace vandria::data
