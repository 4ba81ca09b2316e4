/*
 * Two test backends stand in for real sessions. FaultInjectingBackend wraps each inner session in
 * a FaultSession. Every FaultSession reports its SQL-running calls to one State shared across all
 * the sessions this backend opened. That State counts and logs each statement, then throws any
 * failure that is due before the inner session runs anything. A dropped connection works by
 * generations: each session keeps the drop generation current at its open, and every call from an
 * older generation fails. RecordingBackend's sessions append each call to a shared State and
 * answer without running SQL, using rows, row counts and failure rules the test set up beforehand.
 */
#include "platform/adodb/TestBackends.h"

#include <optional>

namespace vandria::adodb {

namespace {

// Built once on first use and shared by every injected failure, so they all carry the same Source
// text.
const QString& NetworkSource() {
    static const QString source = QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    return source;
}

// Turns a test's InjectedError into the exception the connection layer reports; with
// withErrorEntry false the entry list stays empty, so only the number and description reach the
// caller.
ProviderError ToFailure(const InjectedError& error, const QString& source) {
    std::vector<Error> entries;
    if (error.withErrorEntry) {
        Error entry;
        entry.Number = error.hresult;
        entry.NativeError = error.nativeError;
        entry.SQLState = error.sqlState;
        entry.Description = error.description;
        entry.Source = source;
        entries.push_back(entry);
    }
    return ProviderError(error.hresult, error.description, std::move(entries));
}

// The failure every call on a dropped connection gets: SQL state 08S01 with the lost-connection
// native number.
ProviderError NetworkError() {
    return ProviderError::Single(
        E_FAIL_, kNativeLostConnection, QStringLiteral("08S01"),
        QStringLiteral(
            "[DBNETLIB][ConnectionWrite (send()).]General network error. Check your network documentation."),
        NetworkSource());
}

// Leading letters of the trimmed text, upper-cased: "  select * from A" gives "SELECT", while
// "(SELECT 1)" gives an empty word because the parenthesis is not a letter.
QString FirstWord(const QString& text) {
    QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end].isLetter()) {
        ++end;
    }
    return trimmed.left(end).toUpper();
}

}  // namespace

// ------------------------------------------------------------------ faults

struct FaultInjectingBackend::State {
    struct Planned {
        // An absolute statement number, not an offset: the Fail and Drop methods add the count so
        // far, so after 5 statements, n = 1 stores 6.
        int at;  // statement number that fails
        InjectedError error;
        bool persistent = false;  // its text keeps failing afterwards
        bool drop = false;        // the connections go down with it
    };
    struct Containing {
        QString text;
        InjectedError error;
        // Failures left; -1 is never counted down and so matches for ever, while 0 no longer
        // matches.
        int remaining;
    };
    int statements = 0;
    int opens = 0;
    // Raised by each drop; a session whose own generation is lower than this counts as
    // disconnected.
    int dropGeneration = 0;
    int failingOpens = 0;
    long openNumber = E_FAIL_;
    std::vector<Planned> planned;
    std::vector<Containing> containing;
    std::vector<std::pair<QString, InjectedError>> stuck;  // texts that always fail
    QStringList texts;

    // Counts a statement and throws the failure planned for it, if any.
    void Statement(const QString& text, int generation) {
        // Checked before counting, so a call on a dropped session is neither counted nor added to
        // texts.
        if (generation < dropGeneration) {
            throw NetworkError();
        }
        ++statements;
        texts << text;
        // Entries are scanned in the order they were planned, and the first one due for this
        // statement is removed and thrown; the throw right after erase leaves the loop before the
        // invalidated iterator is used again.
        for (auto it = planned.begin(); it != planned.end(); ++it) {
            if (it->at == statements && it->drop) {
                planned.erase(it);
                // Raising the generation drops every session opened so far, this one included, so
                // their later calls fail at the check above; sessions opened afterwards take the
                // new generation.
                ++dropGeneration;
                throw NetworkError();
            }
            if (it->at == statements) {
                InjectedError error = it->error;
                if (it->persistent) {
                    // The text is kept, so a later statement with exactly the same text
                    // (case-sensitive) fails in the loop below even though the planned entry is
                    // gone.
                    stuck.emplace_back(text, error);
                }
                planned.erase(it);
                throw ToFailure(error, NetworkSource());
            }
        }
        for (const auto& [stuckText, error] : stuck) {
            if (stuckText == text) {
                throw ToFailure(error, NetworkSource());
            }
        }
        // Rules apply in the order they were added; only the first matching rule with failures
        // left throws, and it loses one count.
        for (Containing& rule : containing) {
            if (rule.remaining != 0 && text.contains(rule.text, Qt::CaseInsensitive)) {
                if (rule.remaining > 0) {
                    --rule.remaining;
                }
                throw ToFailure(rule.error, NetworkSource());
            }
        }
    }

    // The same generation check as Statement, for calls that run no SQL and are neither counted
    // nor logged.
    void Alive(int generation) const {
        if (generation < dropGeneration) {
            throw NetworkError();
        }
    }
};

namespace {

class FaultSession final : public Session {
public:
    // The generation is taken at open, so DropConnections reaches this session but not sessions
    // opened after the drop.
    FaultSession(std::unique_ptr<Session> inner, std::shared_ptr<FaultInjectingBackend::State> state)
        : inner_(std::move(inner)), state_(std::move(state)), generation_(state_->dropGeneration) {}

    // Name, database, timeout and source description pass straight through with no generation
    // check, so they keep working on a dropped connection.
    QString ProviderName() const override { return inner_->ProviderName(); }
    QString CurrentDatabase() const override { return inner_->CurrentDatabase(); }
    void UseDatabase(const QString& database) override {
        state_->Alive(generation_);
        inner_->UseDatabase(database);
    }
    void SetCommandTimeout(int seconds) override { inner_->SetCommandTimeout(seconds); }
    ExecuteResult Execute(const QString& statement, bool wantRows) override {
        // The check comes first, so a statement made to fail never reaches the inner session.
        state_->Statement(statement, generation_);
        return inner_->Execute(statement, wantRows);
    }
    void BeginTransaction() override {
        state_->Alive(generation_);
        inner_->BeginTransaction();
    }
    void CommitTransaction() override {
        state_->Alive(generation_);
        inner_->CommitTransaction();
    }
    void RollbackTransaction() override {
        state_->Alive(generation_);
        inner_->RollbackTransaction();
    }
    RowSet OpenSchema(int schema, const std::vector<Variant>& restrictions) override {
        state_->Alive(generation_);
        return inner_->OpenSchema(schema, restrictions);
    }
    void DescribeSources(const QString& statement, std::vector<ColumnInfo>& columns) override {
        inner_->DescribeSources(statement, columns);
    }
    std::vector<QString> PrimaryKey(const RowTarget& table) override {
        state_->Alive(generation_);
        return inner_->PrimaryKey(table);
    }
    long UpdateRow(const RowTarget& table, const std::vector<ColumnValue>& assignments,
                   const std::vector<ColumnValue>& where) override {
        // Row writes count as statements under a short text naming the operation and table, such
        // as "UPDATE T"; FailStatementsContaining can match that text but not the row's values.
        state_->Statement(QStringLiteral("UPDATE ") + table.table, generation_);
        return inner_->UpdateRow(table, assignments, where);
    }
    long DeleteRow(const RowTarget& table, const std::vector<ColumnValue>& where) override {
        state_->Statement(QStringLiteral("DELETE ") + table.table, generation_);
        return inner_->DeleteRow(table, where);
    }
    std::vector<Variant> InsertRow(const RowTarget& table, const std::vector<ColumnValue>& values,
                                   const std::vector<QString>& readBack) override {
        state_->Statement(QStringLiteral("INSERT ") + table.table, generation_);
        return inner_->InsertRow(table, values, readBack);
    }

private:
    std::unique_ptr<Session> inner_;
    std::shared_ptr<FaultInjectingBackend::State> state_;
    int generation_;
};

}  // namespace

FaultInjectingBackend::FaultInjectingBackend(std::shared_ptr<Backend> inner)
    : inner_(std::move(inner)), state_(std::make_shared<State>()) {}

FaultInjectingBackend::~FaultInjectingBackend() = default;

std::unique_ptr<Session> FaultInjectingBackend::Open(const ConnectionText& text, const OpenOptions& options) {
    // Counted before the failure check, so failed opens show in OpenCount too.
    ++state_->opens;
    // A failing open never calls the inner backend, so no inner session is created.
    if (state_->failingOpens > 0) {
        --state_->failingOpens;
        InjectedError error;
        error.hresult = state_->openNumber;
        error.nativeError = 17;
        error.sqlState = QStringLiteral("08001");
        error.description = QStringLiteral(
            "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or "
            "access denied.");
        throw ToFailure(error, NetworkSource());
    }
    // Every session holds the same state_, so faults planned later still reach sessions already
    // open.
    return std::make_unique<FaultSession>(inner_->Open(text, options), state_);
}

void FaultInjectingBackend::FailStatement(int n, long nativeError, long hresult, const QString& description,
                                          const QString& sqlState) {
    InjectedError error;
    error.nativeError = nativeError;
    error.hresult = hresult;
    error.description = description;
    error.sqlState = sqlState;
    FailStatement(n, error);
}

void FaultInjectingBackend::FailStatement(int n, const InjectedError& error) {
    // With persistent and drop left false, the entry fires once, at that statement only.
    state_->planned.push_back({state_->statements + n, error});
}

void FaultInjectingBackend::FailStatementPersistently(int n, const InjectedError& error) {
    state_->planned.push_back({state_->statements + n, error, true});
}

void FaultInjectingBackend::DropConnectionsAt(int n) {
    // The error stays empty because a drop entry throws NetworkError instead.
    state_->planned.push_back({state_->statements + n, InjectedError{}, false, true});
}

void FaultInjectingBackend::FailStatementsContaining(const QString& text, const InjectedError& error,
                                                     int times) {
    state_->containing.push_back({text, error, times});
}

void FaultInjectingBackend::DropConnections() {
    ++state_->dropGeneration;
}

void FaultInjectingBackend::FailOpens(int count, long number) {
    // Replaces any count left from an earlier call rather than adding to it.
    state_->failingOpens = count;
    state_->openNumber = number;
}

// dropGeneration, the counters, the logged texts and openNumber are kept, so dropped sessions stay
// dropped and counts keep running.
void FaultInjectingBackend::ClearFaults() {
    state_->planned.clear();
    state_->containing.clear();
    state_->stuck.clear();
    state_->failingOpens = 0;
}

int FaultInjectingBackend::OpenCount() const {
    return state_->opens;
}

int FaultInjectingBackend::StatementCount() const {
    return state_->statements;
}

QStringList FaultInjectingBackend::Statements() const {
    return state_->texts;
}

// ------------------------------------------------------------------ recording

struct RecordingBackend::State {
    std::vector<RecordedCall> calls;
    // What every non-query statement reports as RecordsAffected.
    long recordsAffected = 0;
    // Pairs of substring and rows, searched in insertion order; the first match supplies a query's
    // rows.
    std::vector<std::pair<QString, RowSet>> results;
    std::vector<std::pair<QString, InjectedError>> failures;

    void Record(RecordedCall::Kind kind, const QString& text) { calls.push_back({kind, text}); }
};

namespace {

class RecordingSession final : public Session {
public:
    RecordingSession(std::shared_ptr<RecordingBackend::State> state, QString database)
        : state_(std::move(state)), database_(std::move(database)) {}

    QString ProviderName() const override { return QStringLiteral("Vandria (recording)"); }
    QString CurrentDatabase() const override { return database_; }
    void UseDatabase(const QString& database) override {
        state_->Record(RecordedCall::Kind::UseDatabase, database);
        database_ = database;
    }
    void SetCommandTimeout(int) override {}
    ExecuteResult Execute(const QString& statement, bool wantRows) override {
        // Recorded before the failure rules run, so a failing statement still appears in Calls and
        // Log.
        state_->Record(RecordedCall::Kind::Execute, statement);
        for (const auto& [containing, error] : state_->failures) {
            if (statement.contains(containing, Qt::CaseInsensitive)) {
                throw ToFailure(error, ProviderName());
            }
        }
        ExecuteResult result;
        QString word = FirstWord(statement);
        // Only a first word of SELECT or WITH makes a query; any other statement is treated as an
        // action and reports the set RecordsAffected.
        bool query = word == QLatin1String("SELECT") || word == QLatin1String("WITH");
        if (query) {
            if (wantRows) {
                // An empty row set unless a result rule matches; with wantRows false a query gets
                // no rows at all.
                result.rows = RowSet();
                for (const auto& [containing, rows] : state_->results) {
                    if (statement.contains(containing, Qt::CaseInsensitive)) {
                        result.rows = rows;
                        break;
                    }
                }
            }
        } else {
            result.recordsAffected = state_->recordsAffected;
        }
        return result;
    }
    void BeginTransaction() override { state_->Record(RecordedCall::Kind::BeginTrans, {}); }
    void CommitTransaction() override { state_->Record(RecordedCall::Kind::CommitTrans, {}); }
    void RollbackTransaction() override { state_->Record(RecordedCall::Kind::RollbackTrans, {}); }
    RowSet OpenSchema(int schema, const std::vector<Variant>&) override {
        // Only the schema number is recorded; restrictions are ignored and no rows come back.
        state_->Record(RecordedCall::Kind::OpenSchema, QString::number(schema));
        return {};
    }
    std::vector<QString> PrimaryKey(const RowTarget&) override { return {}; }
    long UpdateRow(const RowTarget& table, const std::vector<ColumnValue>&,
                   const std::vector<ColumnValue>&) override {
        state_->Record(RecordedCall::Kind::RowWrite, QStringLiteral("UPDATE ") + table.table);
        // Always one row, so updates and deletes pass the check that exactly one row was touched.
        return 1;
    }
    long DeleteRow(const RowTarget& table, const std::vector<ColumnValue>&) override {
        state_->Record(RecordedCall::Kind::RowWrite, QStringLiteral("DELETE ") + table.table);
        return 1;
    }
    std::vector<Variant> InsertRow(const RowTarget& table, const std::vector<ColumnValue>& values,
                                   const std::vector<QString>& readBack) override {
        state_->Record(RecordedCall::Kind::RowWrite, QStringLiteral("INSERT ") + table.table);
        return GivenValues(values, readBack);
    }

private:
    std::shared_ptr<RecordingBackend::State> state_;
    QString database_;
};

}  // namespace

RecordingBackend::RecordingBackend() : state_(std::make_shared<State>()) {}

RecordingBackend::~RecordingBackend() = default;

std::unique_ptr<Session> RecordingBackend::Open(const ConnectionText& text, const OpenOptions&) {
    state_->Record(RecordedCall::Kind::Open, text.Text());
    // The session starts in the database the connection text names; UseDatabase then changes only
    // that session's copy.
    return std::make_unique<RecordingSession>(state_, text.Database());
}

std::vector<RecordedCall> RecordingBackend::Calls() const {
    return state_->calls;
}

QStringList RecordingBackend::Statements() const {
    QStringList result;
    // Open, transaction, schema, database and row-write calls are skipped.
    for (const RecordedCall& call : state_->calls) {
        if (call.kind == RecordedCall::Kind::Execute) {
            result << call.text;
        }
    }
    return result;
}

QStringList RecordingBackend::Log() const {
    QStringList result;
    for (const RecordedCall& call : state_->calls) {
        switch (call.kind) {
            case RecordedCall::Kind::Open:
                result << QStringLiteral("<Open>");
                break;
            case RecordedCall::Kind::Execute:
                result << call.text;
                break;
            case RecordedCall::Kind::BeginTrans:
                result << QStringLiteral("<BeginTrans>");
                break;
            case RecordedCall::Kind::CommitTrans:
                result << QStringLiteral("<CommitTrans>");
                break;
            case RecordedCall::Kind::RollbackTrans:
                result << QStringLiteral("<RollbackTrans>");
                break;
            case RecordedCall::Kind::UseDatabase:
                result << QStringLiteral("<Use %1>").arg(call.text);
                break;
            case RecordedCall::Kind::OpenSchema:
                result << QStringLiteral("<OpenSchema>");
                break;
            case RecordedCall::Kind::RowWrite:
                result << QStringLiteral("<RowWrite %1>").arg(call.text);
                break;
        }
    }
    return result;
}

void RecordingBackend::Clear() {
    // Only the call history is cleared; results, failure rules and RecordsAffected stay as set.
    state_->calls.clear();
}

void RecordingBackend::SetRecordsAffected(long count) {
    state_->recordsAffected = count;
}

void RecordingBackend::AddResult(const QString& containing, RowSet rows) {
    // Earlier results are searched first, so this one applies only to queries none of them match.
    state_->results.emplace_back(containing, std::move(rows));
}

void RecordingBackend::FailStatementsContaining(const QString& containing, const InjectedError& error) {
    // Rules are never removed, so matching statements fail every time; row writes do not consult
    // them.
    state_->failures.emplace_back(containing, error);
}

}  // namespace vandria::adodb
