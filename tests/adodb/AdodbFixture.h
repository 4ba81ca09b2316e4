#pragma once

#include "platform/adodb/Connection.h"
#include "platform/adodb/Recordset.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vandria::adodb::test {

// A fresh program folder whose embedded server holds the database EMPRESA
// (created empty), and helpers to work on it through the ADO objects.
class AdodbTest : public ::testing::Test {
protected:
    AdodbTest();
    ~AdodbTest() override;

    // "PROVIDER=SQLOLEDB;Server=VANDRIA;Database =<database>;UId=...;Pwd=...;" as the routines build it.
    static QString ConnectionTextFor(const QString& database,
                                     const QString& server = QStringLiteral("VANDRIA"));
    // Creates an empty database file of the embedded server.
    QString CreateDatabase(const QString& database);
    // An open connection to a database of the embedded server.
    Connection Open(const QString& database = QStringLiteral("EMPRESA"));
    // Runs statements (SQL Server dialect) on the fixture's connection.
    void Run(const QString& statement);
    // The first column of every row of a query, as text.
    QStringList Column(const QString& query);
    // The first column of the first row.
    Variant Scalar(const QString& query);
    // Runs `call`, expects a ComError and returns it.
    ComError Failure(const std::function<void()>& call);

    vandria::test::TempProgramFolder folder_;
    Connection cn_;
};

}  // namespace vandria::adodb::test
