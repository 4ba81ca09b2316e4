#pragma once

#include "suite/Failure.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace vandria::startup {

// The program's own failures name this source in the error dialog's title.
inline constexpr const char* kProgramSource = "Vandria";

// Shows a failure to the operator (default buttons 18: Abort/Retry/Ignore with
// the critical icon; `rutina` names the failing routine in the title and the
// log) and appends one line with the answer to KXERR.LOG in the log folder.
// Returns the answer (3 abort, 4 retry, 5 ignore, ...), or 0 without showing
// anything when the failure number is 0. Never fails: a log that cannot be
// written loses its line, the dialog is still shown.
int16_t ReportaError(const suite::Failure& error, std::optional<int> botones = std::nullopt,
                     const QString& rutina = {});

// The folder of KXERR.LOG, with its trailing separator: $tmp when $temp is set
// (the names looked up as Windows does, without regard to case), else the suite
// library's log folder.
QString LogFolder();

// The log line of one report, CR LF included: date, time, routine, message and
// the answer word.
QString LogLine(const QDateTime& when, const QString& rutina, const suite::Failure& error, int answer);

// Records a failed statement script in AUX_ERR. An empty `Proceso` becomes the
// executable name (in the caller's variable too). Failing steps are skipped
// without a message.
void GrabaErrorAux(const QString& Sql, QString& Proceso, int32_t Numero, const QString& Descripcion);

}  // namespace vandria::startup
