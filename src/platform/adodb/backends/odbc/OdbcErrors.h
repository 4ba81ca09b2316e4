#pragma once

#include "platform/adodb/ComError.h"

#include <QString>

#include <vector>

namespace vandria::adodb::odbc {

// One diagnostic record of the driver (SQLGetDiagRec).
struct Diagnostic {
    QString sqlState;
    long nativeError = 0;
    QString message;
};

enum class Dialect {
    SqlServer,  // the server speaks the routines' dialect: statements go unchanged
    Sqlite,     // an SQLite database behind the driver: translated as the embedded backend does
};

struct MappedDiagnostic {
    Error entry;
    bool statementOnly = false;  // ends only its statement; the batch goes on
    bool lostConnection = false;
};

// The ADO view of a driver diagnostic:
//  - the connection is gone (08S01, 08003, 08007, HYT01, and FreeTDS's own
//    network failures): native 11 "general network error" with -2147467259,
//    which is what the data layer's lost-connection recovery looks for;
//  - SQL Server's own errors keep their native number; the HRESULT follows the
//    SQL state (23000 constraint, 22001 truncation, 42S02 unknown object, HYT00
//    time-out, 08xxx/28000 connection and login failures);
//  - an SQLite database's errors get the numbers and the wording the embedded
//    backend gives them (the driver's decoration taken off).
// Other descriptions are the driver's message, whole.
MappedDiagnostic MapDiagnostic(const Diagnostic& diagnostic, Dialect dialect, const QString& source,
                               bool opening);

}  // namespace vandria::adodb::odbc
