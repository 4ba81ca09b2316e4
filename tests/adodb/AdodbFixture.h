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

// The ways a test reaches its SQLite databases: the embedded backend, or the
// ODBC backend with the SQLite ODBC driver (the same files, same statements).
enum class Route { Embedded, Odbc };

inline std::string RouteName(const ::testing::TestParamInfo<Route>& info) {
    return info.param == Route::Embedded ? "Embedded" : "Odbc";
}

// The server name the ODBC route maps to the embedded server's folder.
inline constexpr const char* kOdbcServer = "VANDRIA_ODBC";

// A fresh program folder whose embedded server holds the database EMPRESA
// (created empty), and helpers to work on it through the ADO objects; on the
// ODBC route the fixture's connections go to the same files through ODBC.
class AdodbTest : public ::testing::Test {
protected:
    explicit AdodbTest(Route route = Route::Embedded);
    ~AdodbTest() override;

    // The server the fixture's connections name.
    QString Server() const;

    // "PROVIDER=SQLOLEDB;Server=VANDRIA;Database =<database>;UId=...;Pwd=...;" as the routines build it.
    static QString ConnectionTextFor(const QString& database,
                                     const QString& server = QStringLiteral("VANDRIA"));
    // Creates an empty database file of the embedded server.
    QString CreateDatabase(const QString& database);
    // An open connection to a database of the fixture's server.
    Connection Open(const QString& database = QStringLiteral("EMPRESA"));
    // Runs statements (SQL Server dialect) on the fixture's connection.
    void Run(const QString& statement);
    // The first column of every row of a query, as text.
    QStringList Column(const QString& query);
    // The first column of the first row.
    Variant Scalar(const QString& query);
    // Runs `call`, expects a ComError and returns it.
    ComError Failure(const std::function<void()>& call);

    Route route_;
    vandria::test::TempProgramFolder folder_;
    Connection cn_;
};

}  // namespace vandria::adodb::test
