/*
 * Turns a failing SQLite result code and message into the error record a SQL Server client
 * expects, plus a flag saying whether the failure ends only the current statement. MapSqliteError
 * tests the numeric code first and then the message text, and every branch builds its record
 * through Make, so SQLite's description and the given source always pass through unchanged.
 * StatementTerminated supplies the fixed follow-up note a caller can add after an error that ended
 * a statement.
 */
#include "platform/adodb/backends/sqlite/SqliteErrors.h"

#include "platform/adodb/Enums.h"

#include <sqlite3.h>

namespace vandria::adodb::sqlite {

namespace {

// Fills one record; the SQL state comes in as a Latin-1 literal and is copied into a QString.
MappedError Make(long hresult, long native, const char* state, const QString& message, const QString& source,
                 bool statementOnly) {
    MappedError result;
    result.entry.Number = hresult;
    result.entry.NativeError = native;
    result.entry.SQLState = QString::fromLatin1(state);
    result.entry.Description = message;
    result.entry.Source = source;
    result.statementOnly = statementOnly;
    return result;
}

}  // namespace

MappedError MapSqliteError(int extendedCode, const QString& message, const QString& source) {
    // Extended codes keep the primary code in their low byte, so SQLITE_CONSTRAINT_UNIQUE reduces
    // to SQLITE_CONSTRAINT here while the switch below still sees the full extended value.
    const int primary = extendedCode & 0xFF;
    if (primary == SQLITE_CONSTRAINT) {
        switch (extendedCode) {
            case SQLITE_CONSTRAINT_PRIMARYKEY:
            case SQLITE_CONSTRAINT_UNIQUE:
            case SQLITE_CONSTRAINT_ROWID:
                return Make(DB_E_INTEGRITYVIOLATION, kNativeDuplicateKey, "23000", message, source, true);
            case SQLITE_CONSTRAINT_NOTNULL:
                return Make(DB_E_INTEGRITYVIOLATION, kNativeNotNull, "23000", message, source, true);
            case SQLITE_CONSTRAINT_TRIGGER:
                // Only the exact text raised by the installed length checks counts as truncation;
                // any other trigger message falls through to the user-error case.
                if (message == QLatin1String(kTruncationMessage)) {
                    return Make(DB_E_DATAOVERFLOW, kNativeTruncation, "22001", message, source, true);
                }
                // A trigger of the database refused the row: a user error, as RAISERROR gives.
                return Make(DB_E_ERRORSINCOMMAND, 50000, "42000", message, source, true);
            default:
                return Make(DB_E_INTEGRITYVIOLATION, kNativeConstraint, "23000", message, source, true);
        }
    }
    // Busy and locked are reported as a timeout and, unlike constraint failures, end the whole
    // batch rather than only the statement.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return Make(DB_E_ABORTLIMITREACHED, 1222, "HYT00", message, source, false);
    }
    if (primary == SQLITE_INTERRUPT) {
        return Make(DB_E_ABORTLIMITREACHED, 0, "HYT00", message, source, false);
    }
    if (primary == SQLITE_READONLY) {
        return Make(DB_E_ERRORSINCOMMAND, 3906, "25000", message, source, false);
    }
    if (primary == SQLITE_MISMATCH) {
        return Make(DB_E_ERRORSINCOMMAND, 245, "22018", message, source, false);
    }
    if (primary == SQLITE_TOOBIG) {
        return Make(DB_E_DATAOVERFLOW, kNativeTruncation, "22001", message, source, true);
    }
    // Damaged, unreadable, full or unopenable files get the generic failure HRESULT with no native
    // number.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR ||
        primary == SQLITE_CANTOPEN || primary == SQLITE_FULL || primary == SQLITE_PERM) {
        return Make(E_FAIL_, 0, "HY000", message, source, false);
    }
    // Plain SQLITE_ERROR carries no detail, so from here the kind of failure is told by SQLite's
    // message text; the code tests above run first, so a constraint or busy failure never reaches
    // these checks.
    if (message.startsWith(QLatin1String("no such table")) ||
        message.startsWith(QLatin1String("no such view"))) {
        return Make(DB_E_NOTABLE, kNativeUnknownObject, "42S02", message, source, false);
    }
    if (message.startsWith(QLatin1String("no such column"))) {
        return Make(DB_E_ERRORSINCOMMAND, kNativeUnknownColumn, "42S22", message, source, false);
    }
    if (message.contains(QLatin1String("syntax error")) ||
        message.startsWith(QLatin1String("incomplete input")) ||
        message.startsWith(QLatin1String("unrecognized token"))) {
        return Make(DB_E_ERRORSINCOMMAND, 102, "42000", message, source, false);
    }
    if (message.startsWith(QLatin1String("no such function")) ||
        message.startsWith(QLatin1String("wrong number of arguments"))) {
        return Make(DB_E_ERRORSINCOMMAND, 195, "42000", message, source, false);
    }
    // Uses contains rather than a prefix because SQLite puts the object's kind and name before
    // these words.
    if (message.contains(QLatin1String("already exists"))) {
        return Make(DB_E_ERRORSINCOMMAND, 2714, "42S01", message, source, false);
    }
    if (message.startsWith(QLatin1String("duplicate column name"))) {
        return Make(DB_E_ERRORSINCOMMAND, 2705, "42S21", message, source, false);
    }
    if (message.startsWith(QLatin1String("ambiguous column name"))) {
        return Make(DB_E_ERRORSINCOMMAND, 209, "42000", message, source, false);
    }
    // Matches the messages that the convert and date functions of this backend raise through
    // sqlite3_result_error; those end only their statement.
    if (message.startsWith(QLatin1String("Conversion failed"))) {
        return Make(DB_E_ERRORSINCOMMAND, 245, "22018", message, source, true);
    }
    // Anything unrecognised keeps SQLite's message with native number 0 and state HY000.
    return Make(DB_E_ERRORSINCOMMAND, 0, "HY000", message, source, false);
}

// Always the same record with native 3621 and state 01000; only the source varies.
Error StatementTerminated(const QString& source) {
    Error entry;
    entry.Number = DB_E_ERRORSINCOMMAND;
    entry.NativeError = 3621;
    entry.SQLState = QStringLiteral("01000");
    entry.Description = QStringLiteral("The statement has been terminated.");
    entry.Source = source;
    return entry;
}

}  // namespace vandria::adodb::sqlite
