#pragma once

// Backends for tests, registered through BackendRegistry for a server name or
// any predicate over the connection text:
//
//   auto faults = std::make_shared<FaultInjectingBackend>();       // wraps SQLite
//   auto registration = BackendRegistry::RegisterServer("VANDRIA", faults);
//   faults->FailStatement(2, 2627, DB_E_INTEGRITYVIOLATION, "Violation of PRIMARY KEY ...");
//   faults->DropConnections();        // every statement fails with native 11 until reopened
//   faults->FailOpens(2);             // the next two opens fail with -2147467259
//
//   auto recorder = std::make_shared<RecordingBackend>();
//   auto registration = BackendRegistry::RegisterOracleDataSource("ORCL", recorder);
//   ... recorder->Log() == {"<Open>", "<BeginTrans>", "INSERT INTO A VALUES (1)", "<CommitTrans>"}

#include "platform/adodb/Backend.h"
#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/Enums.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vandria::adodb {

// An error a test makes a statement or an open fail with.
struct InjectedError {
    long nativeError = 0;
    long hresult = E_FAIL_;
    QString description;
    QString sqlState = QStringLiteral("42000");
    bool withErrorEntry = true;  // false: no entry in Connection::Errors (an ADO-level failure such as 3709)
};

// Wraps another backend (the embedded SQLite one by default) and makes chosen
// calls fail. "Statements" are the calls that run SQL: Execute (one call per
// batch, including Recordset::Open) and the row writes of updatable recordsets.
// A statement made to fail does not run. The state is shared by every session
// this backend opened.
class FaultInjectingBackend final : public Backend {
public:
    explicit FaultInjectingBackend(std::shared_ptr<Backend> inner = BackendRegistry::Embedded());
    ~FaultInjectingBackend() override;

    std::unique_ptr<Session> Open(const ConnectionText& text, const OpenOptions& options) override;

    // The statement `n` statements from now (1: the next one) fails once with the error.
    void FailStatement(int n, long nativeError, long hresult, const QString& description,
                       const QString& sqlState = QStringLiteral("42000"));
    void FailStatement(int n, const InjectedError& error);
    // The statement `n` statements from now fails, and so does every later
    // statement with the same text: a fault that stays, so that repeating the
    // statement does not get past it.
    void FailStatementPersistently(int n, const InjectedError& error);
    // Statements whose text contains `text` (case-blind) fail, `times` times (-1: always).
    void FailStatementsContaining(const QString& text, const InjectedError& error, int times = 1);
    // The connections open now are dropped: every statement, transaction call or
    // schema query on them fails with native 11 "General network error" (SQL
    // state 08S01, -2147467259) until the connection is closed and opened again.
    void DropConnections();
    // The connections open when the statement `n` statements from now runs are
    // dropped then, as by DropConnections; that statement is the first to fail.
    void DropConnectionsAt(int n);
    // The next `count` opens fail with `number` (-2147467259 or 3709), with an
    // Errors entry "SQL Server does not exist or access denied." (native 17, 08001).
    void FailOpens(int count, long number = E_FAIL_);
    // Forgets every planned failure (dropped connections stay dropped).
    void ClearFaults();

    int OpenCount() const;           // opens attempted, failed ones included
    int StatementCount() const;      // statements attempted, failed ones included
    QStringList Statements() const;  // their texts, in order

    struct State;

private:
    std::shared_ptr<Backend> inner_;
    std::shared_ptr<State> state_;
};

// One call a RecordingBackend received.
struct RecordedCall {
    enum class Kind {
        Open,
        Execute,
        BeginTrans,
        CommitTrans,
        RollbackTrans,
        UseDatabase,
        OpenSchema,
        RowWrite
    };
    Kind kind = Kind::Execute;
    QString text;  // the statement, the connection text, the database, or a description of the row write
};

// Accepts every statement without running it, records every call in order and
// returns no rows (a query gives an open, empty recordset; an action statement
// reports RecordsAffected as set). For code that talks to servers no test has,
// such as Oracle.
class RecordingBackend final : public Backend {
public:
    RecordingBackend();
    ~RecordingBackend() override;

    std::unique_ptr<Session> Open(const ConnectionText& text, const OpenOptions& options) override;

    std::vector<RecordedCall> Calls() const;
    // Executed statement texts only, in order.
    QStringList Statements() const;
    // Every call in order: statement texts as they came, and "<Open>",
    // "<BeginTrans>", "<CommitTrans>", "<RollbackTrans>", "<Use X>", "<OpenSchema>",
    // "<RowWrite ...>" for the others.
    QStringList Log() const;
    void Clear();

    // What each action statement reports as RecordsAffected (0 at first).
    void SetRecordsAffected(long count);
    // A query whose text contains `containing` (case-blind) returns these rows.
    void AddResult(const QString& containing, RowSet rows);
    // Statements whose text contains `containing` fail with the error (still recorded).
    void FailStatementsContaining(const QString& containing, const InjectedError& error);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vandria::adodb
