#pragma once

#include "data/SqlLiteral.h"
#include "data/StepRunner.h"
#include "startup/ReportaError.h"

#include <QString>

// The two "on error" rules of the start-up routines, written once: a step whose
// failure is skipped without a word, and a step whose failure is put to the
// operator through the error dialog, who decides whether it runs again, the
// routine goes on, or the routine leaves.
namespace vandria::startup {

// Runs a step; a database failure skips it silently. Always true.
template <typename Step>
bool Attempt(Step&& step) {
    return data::RunStep(step, [](const adodb::ComError&) { return data::OnError::GoOn; });
}

// Runs a step; a database failure goes to ReportaError under `rutina`:
// "Reintentar" runs it again (unless `retryRepeats` is false, for the routines
// that treat it as giving up), "Ignorar" goes on, anything else makes the result
// false (the routine leaves).
template <typename Step>
bool AttemptReporting(Step&& step, const QString& rutina, bool retryRepeats = true) {
    return data::RunStep(step, [&](const adodb::ComError& error) {
        const int answer = ReportaError(suite::Failure::From(error), std::nullopt, rutina);
        if (answer == 4 && retryRepeats)
            return data::OnError::Retry;
        if (answer == 5)
            return data::OnError::GoOn;
        return data::OnError::GiveUp;
    });
}

}  // namespace vandria::startup
