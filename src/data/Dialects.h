#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The two rewritings a statement may undergo before it reaches the server, as
// plain text replacements (no SQL parsing), written as pure functions so that
// the data-access object and the tests share one rule set.
namespace vandria::data {

// The administrator marker: a table name written right after it means the real
// table, also for users who otherwise see the confidentiality synonyms.
inline constexpr const char* kAdminMarker = "@Admin_";

// Points a non-administrator's statement at the SS_ confidentiality synonyms and
// removes every administrator marker. An administrator's statement only loses
// its markers. Journal entries (MV_ASIENTOS) are redirected only when
// confidentiality is on; the warehouse and family views keep their real names
// for the stock and transfer programs that need every row.
QString RewriteForSynonyms(const QString& sql, bool isAdministrator, bool confidentiality,
                           const QString& executableName);

// Translates SQL Server constructs into Oracle ones when connectionText names
// Oracle; any other connection gets the statement back unchanged.
QString TranslateForOracle(const QString& statement, const QString& connectionText);

// A date by the workstation's rules (the default locale's order of day, month and
// year; ISO year-first texts too), for the date literals of the Oracle translation.
std::optional<QDate> WorkstationDate(const QString& text);

// The default locale's date separator ("/" when its format shows none).
QString WorkstationDateSeparator();

// Normalises a SQL Server script for Oracle and splits it into its statements:
// each starts at one of the statement keywords and runs to the next one.
QStringList SplitOracleScript(const QString& script);

// The script runner's line filter: what SQL Server needs but Oracle cannot run
// (SET NOCOUNT, IF NOT EXISTS guards) becomes an empty statement.
QString FilterScriptLine(const QString& statement);

}  // namespace vandria::data
