// Statement execution, recordsets and the statement rewritings of the
// data-access object.
#include "data/DB_Dll.h"

#include "data/Dialects.h"
#include "data/Session.h"
#include "data/StepRunner.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"

#include <QCoreApplication>

namespace vandria::data {

namespace {

constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;

// Warning that the provider leaves after an Oracle script ran through.
constexpr long kOracleScriptWarning = 265929;

bool Contains(const QString& text, const char* part) {
    return text.contains(QLatin1String(part), kAnyCase);
}

}  // namespace

QString DB_Dll::SS_TSinonimos(const QString& Sql) const {
    return RewriteForSynonyms(Sql, gEsAdmin, gConfidencialidad, shell::ExecutableName());
}

QString DB_Dll::ORACLE_Dicc(const QString& Valor) const {
    return TranslateForOracle(Valor, gConnString);
}

// Takes the statement by reference, so the caller's string ends up holding the text as Execute
// rewrote it (markers stripped or synonyms applied). The const overload below runs the same path
// on a copy and leaves the caller's text untouched.
void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, adodb::Recordset* LRCS) {
    Execute(SentenciaSQL, RecordsAffected, LRCS, true);
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected, adodb::Recordset* LRCS) {
    QString statement = SentenciaSQL;
    Execute(statement, RecordsAffected, LRCS, true);
}

// The R variants pass withRecovery false. There is no reconnection attempt, and a failure that is
// neither a truncation nor one of the usual provider errors is shown to the operator in a message
// box.
void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected, adodb::Recordset* LRCS) {
    Execute(SentenciaSQL, RecordsAffected, LRCS, false);
}

void DB_Dll::EjecutaConsultaRSQL(const QString& SentenciaSQL, long* RecordsAffected, adodb::Recordset* LRCS) {
    QString statement = SentenciaSQL;
    Execute(statement, RecordsAffected, LRCS, false);
}

// Runs one statement or script and leaves the outcome in the connection's error list instead of
// throwing. withRecovery chooses between repeating after a lost connection and showing unexpected
// failures to the operator.
void DB_Dll::Execute(QString& SentenciaSQL, long* RecordsAffected, adodb::Recordset* LRCS,
                     bool withRecovery) {
    // Ordinary statements reach the real tables. Only scripts that drop and
    // re-create objects are pointed at the synonyms, unless they delete rows or
    // name the real tables with the marker.
    if (!(Contains(SentenciaSQL, "CREATE") && Contains(SentenciaSQL, "DROP"))) {
        // Outside drop-and-create scripts the marker is only stripped, so FROM @Admin_T becomes
        // FROM T and no synonym rewriting happens here.
        SentenciaSQL.remove(QLatin1String(kAdminMarker), kAnyCase);
    } else {
        const bool marked = Contains(SentenciaSQL, "@ADMIN_");
        if (marked) {
            SentenciaSQL.remove(QLatin1String(kAdminMarker), kAnyCase);
        } else if (!Contains(SentenciaSQL, "DELETE")) {
            SentenciaSQL = SS_TSinonimos(SentenciaSQL);
        }
    }
    // Any text containing TRANS in any case, such as BEGIN TRANSACTION or COMMIT TRANS, marks a
    // transaction. For those, the truncation clearing, the reconnection and the operator message
    // are all skipped.
    const bool transaction = Contains(SentenciaSQL, "TRANS");

    // counter and recovered outlive the loop passes. counter is handed to RecoverLostConnection
    // with the limit 3 on each lost connection, and recovered records that a later pass ran after
    // a reconnection.
    int counter = 0;
    bool recovered = false;
    for (;;) {
        try {
            // The provider is chosen from the connection string on every pass. On Oracle the text
            // runs piece by piece and LRCS is left untouched, so no recordset comes back.
            if (Contains(gCnn.ConnectionString(), "ORACLE")) {
                RunOracleScript(SentenciaSQL, RecordsAffected);
            } else {
                long affected = 0;
                adodb::Recordset result = gCnn.Execute(SentenciaSQL, &affected, adodb::adOptionUnspecified);
                if (RecordsAffected)
                    *RecordsAffected = affected;
                if (LRCS)
                    *LRCS = result;
            }
            // A truncation warning is not a failure of the statement; callers that
            // look at the error list must not take it for one.
            adodb::Errors& errors = SharedDB().gCnn.GetErrors();
            // Only a list of one or two entries whose first entry is the truncation code is
            // cleared; a longer list, or another first entry, stays for the caller.
            if (errors.Count() >= 1 && errors.Count() <= 2 && !transaction &&
                errors.Item(0).NativeError == adodb::kNativeTruncation) {
                errors.Clear();
            }
            // The lost connection was dealt with and the statement ran: the list
            // must not tell the caller it failed.
            if (recovered)
                errors.Clear();
            return;
        } catch (const adodb::ComError& error) {
            // Callers read the outcome from the error list; a failure the provider
            // did not itemise is entered there too, so it is not taken for success.
            if (gCnn.GetErrors().Count() == 0) {
                gCnn.GetErrors().Append({error.Number(), 0, QString(), error.Description(), error.Source()});
            }
            adodb::Errors& errors = SharedDB().gCnn.GetErrors();
            if (withRecovery) {
                if (errors.Count() > 0 && !transaction) {
                    const long native = errors.Item(0).NativeError;
                    // A lost connection is the only case that loops. When RecoverLostConnection
                    // answers RepeatStatement the statement runs again from the top of the for
                    // loop; any other answer falls through to return with the errors kept.
                    if (native == adodb::kNativeLostConnection) {
                        if (RecoverLostConnection(counter, 3) == Recovery::RepeatStatement) {
                            recovered = true;
                            continue;
                        }
                    } else if (native == adodb::kNativeTruncation) {
                        errors.Clear();
                    }
                }
                return;
            }
            // Without recovery, a truncation is cleared and counts as success before any operator
            // message is considered.
            if (errors.Count() > 0 && !transaction &&
                errors.Item(0).NativeError == adodb::kNativeTruncation) {
                errors.Clear();
                return;
            }
            const long number = error.Number();
            // These four provider codes count as ordinary statement failures: the caller finds
            // them in the error list and no message box appears.
            const bool usualProviderFailure =
                number == adodb::E_FAIL_ || number == adodb::DB_E_ERRORSINCOMMAND ||
                number == adodb::DB_E_NOTABLE || number == adodb::DB_E_INTEGRITYVIOLATION;
            if (!usualProviderFailure && !transaction) {
                ui::MsgBox(error.Description(), ui::vbCritical + ui::vbOKOnly,
                           QStringLiteral("Aviso al operador!!!"));
            }
            return;
        }
    }
}

// Runs a SQL Server style script on Oracle. SplitOracleScript cuts it into pieces, the transaction
// keywords become connection calls, and every other piece is translated by ORACLE_Dicc and
// filtered before it runs.
void DB_Dll::RunOracleScript(const QString& script, long* RecordsAffected) {
    long total = 0;
    // The count starts at zero, so a script with nothing executable reports 0, and it is rewritten
    // after each statement with the running total; an INSERT of 2 rows then an UPDATE of 3 leaves
    // 5.
    if (RecordsAffected)
        *RecordsAffected = 0;
    for (const QString& statement : SplitOracleScript(script)) {
        if (statement.compare(QLatin1String("SET TRANSACTION"), kAnyCase) == 0) {
            gCnn.BeginTrans();
        } else if (statement.compare(QLatin1String("COMMIT"), kAnyCase) == 0) {
            gCnn.CommitTrans();
        } else if (statement.compare(QLatin1String("ROLLBACK"), kAnyCase) == 0) {
            gCnn.RollbackTrans();
        } else {
            const QString line = FilterScriptLine(ORACLE_Dicc(statement));
            // Pieces that FilterScriptLine blanks out, such as IF NOT EXISTS guards, are skipped
            // instead of being sent to the server.
            if (!line.trimmed().isEmpty()) {
                long affected = 0;
                gCnn.Execute(line, &affected, adodb::adOptionUnspecified);
                total += affected;
                if (RecordsAffected)
                    *RecordsAffected = total;
            }
        }
    }
    adodb::Errors& errors = gCnn.GetErrors();
    // Only a list holding exactly this one warning is cleared; alongside any other entry it stays
    // for the caller.
    if (errors.Count() == 1 && errors.Item(0).Number == kOracleScriptWarning)
        errors.Clear();
}

// Closes LRCS and rewrites SentenciaSQL in place for the confidentiality synonyms. It then opens
// the statement on Conexionactiva, or on gCnn when that is null, through RunStep with reconnection
// and the shared error handling.
void DB_Dll::AbrirRecordset(QString& SentenciaSQL, adodb::Recordset& LRCS,
                            const adodb::Connection* Conexionactiva, int32_t CursorType, int32_t LockType,
                            int32_t Options, bool ConvOracle) {
    CierraRecordset(LRCS);
    SentenciaSQL = SS_TSinonimos(SentenciaSQL);

    // Starting at 2: a reconnection that works at once leaves the repeat to the
    // operator's "Reintentar" in the error dialog.
    int counter = 2;
    auto onError = [&](const adodb::ComError& error) {
        const bool connectionFailure =
            error.Number() == adodb::E_FAIL_ || error.Number() == adodb::adErrInvalidConnection;
        // Reconnection is tried only for E_FAIL or an invalid connection that the provider
        // itemised. RepeatStatement makes RunStep run the open again; anything else goes to
        // TratamientoErrores, and its answer decides.
        if (connectionFailure && gCnn.GetErrors().Count() > 0 &&
            RecoverLostConnection(counter, 3) == Recovery::RepeatStatement) {
            return OnError::Retry;
        }
        return FromAnswer(
            TratamientoErrores(suite::Failure::From(error), std::nullopt, QStringLiteral("AbrirRecordset")));
    };
    const bool opened = RunStep(
        [&] {
            const adodb::Connection& connection = Conexionactiva ? *Conexionactiva : gCnn;
            // The Oracle translation works on a copy, so the caller's SentenciaSQL keeps the
            // synonym form and each retry translates it afresh.
            QString query = SentenciaSQL;
            if (connection.ConnectionString().indexOf(QLatin1String("ORACLE"), 0, kAnyCase) > 0 &&
                ConvOracle) {
                query = ORACLE_Dicc(query);
            }
            LRCS.Open(query, connection, CursorType, LockType, Options);
        },
        onError);
    if (!opened)
        return;
    QCoreApplication::processEvents();
}

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, adodb::Recordset& LRCS,
                            const adodb::Connection* Conexionactiva, int32_t CursorType, int32_t LockType,
                            int32_t Options, bool ConvOracle) {
    QString statement = SentenciaSQL;
    AbrirRecordset(statement, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::CierraRecordset(adodb::Recordset& LrcsTemp) {
    // adErrIllegalOperation is handled here without the shared error dialog: the pending edit is
    // cancelled and the close tried again, each step ignoring its own error, and the close counts
    // as done.
    auto onError = [&](const adodb::ComError& error) {
        if (error.Number() == adodb::adErrIllegalOperation) {
            // A row still being edited: abandon the edit, then close.
            try {
                LrcsTemp.CancelUpdate();
            } catch (const adodb::ComError&) {
                // Nothing pending after all: close all the same.
            }
            try {
                if (LrcsTemp.State() != adodb::adStateClosed)
                    LrcsTemp.Close();
            } catch (const adodb::ComError&) {
                // Whatever is left goes with the recordset.
            }
            return OnError::GoOn;
        }
        return FromAnswer(
            TratamientoErrores(suite::Failure::From(error), std::nullopt, QStringLiteral("CierraRecordset")));
    };
    RunStep(
        [&] {
            if (LrcsTemp.State() != adodb::adStateClosed)
                LrcsTemp.Close();
        },
        onError);
}

void DB_Dll::QConsulta(const adodb::Variant&, const adodb::Variant&, const adodb::Variant&,
                       const adodb::Variant&, const adodb::Variant&, const adodb::Variant&) {}

void DB_Dll::QGridConsulta(const adodb::Variant&, const adodb::Variant&, const adodb::Variant&,
                           const adodb::Variant&, const adodb::Variant&) {}

}  // namespace vandria::data
