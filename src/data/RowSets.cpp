#include "data/RowSets.h"

#include <exception>

namespace vandria::data {

QStringList MultiRowInserts(const QString& head, const QStringList& rows) {
    QStringList statements;
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerInsert)
        statements << head + rows.mid(first, kRowsPerInsert).join(QLatin1Char(','));
    return statements;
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

void SaveTransaction::Commit() {
    connection_.CommitTrans();
    open_ = false;
}

}  // namespace vandria::data
