/*
 * Converts one ODBC diagnostic record into the ADO error entry the data layer sees. MapDiagnostic
 * checks in a fixed order: a lost connection first, but only once the connection is open; then,
 * for an SQLite dialect, any state outside the connection, driver-manager and time-out classes
 * goes to MapSqlite, which reuses the embedded backend's SQLite mapping; everything else keeps the
 * driver's native number with an HRESULT chosen from the SQL state.
 */
#include "platform/adodb/backends/odbc/OdbcErrors.h"

#include "platform/adodb/Enums.h"
#include "platform/adodb/backends/sqlite/SqliteErrors.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace vandria::adodb::odbc {

namespace {

// The listed states, or FreeTDS native number 20004 or 20006 whatever the state, mean the
// connection is gone.
bool IsLostConnection(const Diagnostic& diagnostic) {
    const QString& state = diagnostic.sqlState;
    if (state == QLatin1String("08S01") || state == QLatin1String("08003") ||
        state == QLatin1String("08007") || state == QLatin1String("HYT01")) {
        return true;
    }
    // FreeTDS: 20003 read from the server timed out, 20004 read failed, 20006 write failed.
    return diagnostic.nativeError == 20004 || diagnostic.nativeError == 20006;
}

// Tests run in order: any 23xxx state is an integrity violation; 22001, 42S02 and HYT00 are
// matched exactly; connection (08), login (28) and driver-manager (IM) classes give the generic
// failure. Any other state, 42S22 for example, falls through to DB_E_ERRORSINCOMMAND.
long HResultOf(const QString& state) {
    if (state.startsWith(QLatin1String("23"))) {
        return DB_E_INTEGRITYVIOLATION;
    }
    if (state == QLatin1String("22001")) {
        return DB_E_DATAOVERFLOW;
    }
    if (state == QLatin1String("42S02")) {
        return DB_E_NOTABLE;
    }
    if (state == QLatin1String("HYT00")) {
        return DB_E_ABORTLIMITREACHED;
    }
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("28")) ||
        state.startsWith(QLatin1String("IM"))) {
        return E_FAIL_;
    }
    return DB_E_ERRORSINCOMMAND;
}

// The SQLite ODBC driver writes "[SQLite]<sqlite's message> (<code>)" with the
// primary result code as native number; the extended code is read back from
// the words SQLite uses for each constraint.
MappedDiagnostic MapSqlite(const Diagnostic& diagnostic, const QString& source) {
    // Takes off any run of leading bracketed tags and a trailing parenthesised number, so
    // "[SQLite]UNIQUE constraint failed: T.ID (19)" becomes "UNIQUE constraint failed: T.ID".
    static const QRegularExpression decoration(QStringLiteral("^(\\[[^\\]]*\\])+|\\s*\\(-?\\d+\\)$"));
    QString message = diagnostic.message;
    message.remove(decoration);
    int code = static_cast<int>(diagnostic.nativeError);
    // Only the primary constraint code is refined, by the message's first words; a constraint
    // message matching none of them keeps plain SQLITE_CONSTRAINT, and the embedded backend's
    // truncation message gets the trigger constraint code.
    if (code == SQLITE_CONSTRAINT) {
        if (message.startsWith(QLatin1String("UNIQUE")) || message.startsWith(QLatin1String("PRIMARY KEY"))) {
            code = SQLITE_CONSTRAINT_UNIQUE;
        } else if (message.startsWith(QLatin1String("NOT NULL"))) {
            code = SQLITE_CONSTRAINT_NOTNULL;
        } else if (message.startsWith(QLatin1String("FOREIGN KEY"))) {
            code = SQLITE_CONSTRAINT_FOREIGNKEY;
        } else if (message.startsWith(QLatin1String("CHECK"))) {
            code = SQLITE_CONSTRAINT_CHECK;
        } else if (message == QLatin1String(sqlite::kTruncationMessage)) {
            code = SQLITE_CONSTRAINT_TRIGGER;
        }
    } else if (code < 0 || code > 0xFFFF) {
        code = SQLITE_ERROR;
    }
    sqlite::MappedError mapped = sqlite::MapSqliteError(code, message, source);
    MappedDiagnostic result;
    result.entry = mapped.entry;
    // The stripped message replaces whatever description MapSqliteError put in the entry.
    result.entry.Description = message;
    result.statementOnly = mapped.statementOnly;
    return result;
}

}  // namespace

MappedDiagnostic MapDiagnostic(const Diagnostic& diagnostic, Dialect dialect, const QString& source,
                               bool opening) {
    MappedDiagnostic result;
    result.entry.SQLState = diagnostic.sqlState;
    result.entry.Description = diagnostic.message;
    result.entry.Source = source;
    // While opening, a network failure is not flagged as a lost connection; it falls through and
    // keeps its state and native number, with E_FAIL_ as its number.
    if (!opening && IsLostConnection(diagnostic)) {
        result.entry.Number = E_FAIL_;
        result.entry.NativeError = kNativeLostConnection;
        result.lostConnection = true;
        return result;
    }
    // Connection, driver-manager and time-out states keep the generic path even for SQLite, so
    // their native numbers are never read as SQLite result codes.
    if (dialect == Dialect::Sqlite && !diagnostic.sqlState.startsWith(QLatin1String("08")) &&
        !diagnostic.sqlState.startsWith(QLatin1String("IM")) &&
        !diagnostic.sqlState.startsWith(QLatin1String("HYT"))) {
        return MapSqlite(diagnostic, source);
    }
    result.entry.NativeError = diagnostic.nativeError;
    result.entry.Number = opening ? E_FAIL_ : HResultOf(diagnostic.sqlState);
    // SQL Server ends only the statement for these and runs the rest of the batch.
    const long native = diagnostic.nativeError;
    // The test goes by SQL Server native numbers only; an SQLite error reaches it only with a
    // connection, driver-manager or time-out state.
    result.statementOnly = native == kNativeDuplicateKey || native == 2601 || native == kNativeConstraint ||
                           native == kNativeNotNull || native == kNativeTruncation;
    return result;
}

}  // namespace vandria::adodb::odbc
