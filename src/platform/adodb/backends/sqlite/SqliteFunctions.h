#pragma once

#include <QString>

struct sqlite3;

namespace vandria::adodb::sqlite {

// What the registered functions need to know about their session.
struct FunctionContext {
    QString currentDatabase;
};

// Registers on a connection what SQL Server has and SQLite lacks, so that
// statements keep their own wording: the NOCASE collation made to compare as
// SQL Server's case-insensitive collation does (case-blind, accent-sensitive,
// trailing blanks ignored), LIKE with the same rules and [a-z] sets, and the
// functions getdate, len, charindex, left, right, space, replicate, year,
// month, day, dateadd, datediff, datepart, convert, newid, scope_identity,
// db_name and Unicode upper/lower. Returns SQLite's result code.
int RegisterFunctions(sqlite3* db, FunctionContext* context);

// The comparison of the NOCASE collation on two texts (negative, zero, positive).
int CompareNoCase(const QString& a, const QString& b);

}  // namespace vandria::adodb::sqlite
