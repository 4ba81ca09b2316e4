#pragma once

#include "platform/adodb/ComError.h"

#include <QString>

namespace vandria::adodb::sqlite {

// The message of the length checks the backend installs on every text column
// with a declared length; SQL Server's own words for its error 8152.
inline constexpr const char* kTruncationMessage = "String or binary data would be truncated.";

struct MappedError {
    Error entry;                 // Number (HRESULT), NativeError, SQLState, Description, Source
    bool statementOnly = false;  // ends only its statement; the batch goes on (as SQL Server does)
};

// Maps a failure of SQLite to the SQL Server error the routines act on. The
// description is always SQLite's own message.
//   UNIQUE / PRIMARY KEY          2627  23000  -2147217873
//   FOREIGN KEY / CHECK           547   23000  -2147217873
//   NOT NULL                      515   23000  -2147217873
//   declared length exceeded      8152  22001  -2147217833
//   no such table                 208   42S02  -2147217865
//   no such column                207   42S22  -2147217900
//   syntax                        102   42000  -2147217900
//   database busy or locked       1222  HYT00  -2147217871
//   anything else                 0     HY000  -2147217900 (-2147467259 for file failures)
MappedError MapSqliteError(int extendedCode, const QString& message, const QString& source);

// SQL Server's note after an error that ended a statement ("The statement has been terminated.").
Error StatementTerminated(const QString& source);

}  // namespace vandria::adodb::sqlite
