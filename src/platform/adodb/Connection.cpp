/*
 * Implements an ADO Connection over a backend Session. All copies of a Connection, and its
 * recordsets, share one ConnectionImpl. Open parses the connection text, resolves a backend and
 * stores the Session it opens. Execute, the transaction calls and OpenSchema pass work to that
 * session through ConnectionImpl::Run. The rows they return are wrapped in Recordsets that are
 * tracked by weak pointer so that Close can reset them. ThrowAdo raises ComErrors with ADO's
 * standard texts, and Failed copies a ProviderError's entries into the Errors collection before
 * converting it.
 */
#include "platform/adodb/Connection.h"

#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/Internals.h"
#include "platform/adodb/Recordset.h"

namespace vandria::adodb {

// Always throws. A number without its own case keeps the generic text, and the source becomes the
// ComError's Source.
void ThrowAdo(long number, const char* source) {
    const char* text = "Operation is not allowed in this context.";
    switch (number) {
        case adErrNoCurrentRecord:
            text =
                "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                "requires "
                "a current record.";
            break;
        case adErrIllegalOperation:
            text = "Operation is not allowed in this context.";
            break;
        case adErrItemNotFound:
            text = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
            break;
        case adErrObjectClosed:
            text = "Operation is not allowed when the object is closed.";
            break;
        case adErrObjectOpen:
            text = "Operation is not allowed when the object is open.";
            break;
        case adErrInvalidConnection:
            text =
                "The connection cannot be used to perform this operation. It is either closed or invalid in "
                "this "
                "context.";
            break;
        case adErrFeatureNotAvailable:
            text =
                "Current Recordset does not support updating. This may be a limitation of the provider, or "
                "of "
                "the selected locktype.";
            break;
        case 3001:
            text =
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one "
                "another.";
            break;
        default:
            break;
    }
    throw ComError(number, QString::fromLatin1(text), QString::fromLatin1(source));
}

// The index is 0-based, so on an empty collection every index throws adErrItemNotFound.
const Error& Errors::Item(long index) const {
    if (index < 0 || index >= Count()) {
        ThrowAdo(adErrItemNotFound, "ADODB.Errors");
    }
    return items_[static_cast<size_t>(index)];
}

// Callers use this before touching the session, so a closed connection reports
// adErrInvalidConnection instead of dereferencing an empty session.
Session& ConnectionImpl::Require() {
    if (!session) {
        ThrowAdo(adErrInvalidConnection, "ADODB.Connection");
    }
    return *session;
}

// Returns rather than throws, so callers write "throw impl_->Failed(...)". Errors is cleared
// first, so it holds only this failure's entries.
ComError ConnectionImpl::Failed(const ProviderError& error, const QString& source) {
    errors.Clear();
    for (const Error& entry : error.Errors()) {
        errors.Append(entry);
    }
    return ComError(error.HResult(), error.Description(), source);
}

// Expired entries are pruned on each add, so the list does not grow with recordsets already
// destroyed. The weak pointers do not keep recordsets alive.
void ConnectionImpl::Track(const std::shared_ptr<RecordsetImpl>& recordset) {
    std::erase_if(recordsets, [](const std::weak_ptr<RecordsetImpl>& item) { return item.expired(); });
    recordsets.push_back(recordset);
}

Connection::Connection() : impl_(std::make_shared<ConnectionImpl>()) {}

QString Connection::ConnectionString() const {
    return impl_->connectionString;
}

void Connection::SetConnectionString(const QString& text) {
    if (impl_->IsOpen()) {
        ThrowAdo(adErrObjectOpen, "ADODB.Connection");
    }
    impl_->connectionString = text;
}

int Connection::CursorLocation() const {
    return impl_->cursorLocation;
}

void Connection::SetCursorLocation(int location) {
    // Only stored. Execute and OpenSchema copy it into each recordset they create, so later
    // changes do not affect existing recordsets.
    impl_->cursorLocation = location;
}

int Connection::CommandTimeout() const {
    return impl_->commandTimeout;
}

void Connection::SetCommandTimeout(int seconds) {
    // The value is always stored for the next Open, which passes it in OpenOptions. It is also
    // applied to the live session when the connection is open.
    impl_->commandTimeout = seconds;
    if (impl_->IsOpen()) {
        impl_->Run([seconds](Session& session) { session.SetCommandTimeout(seconds); });
    }
}

int Connection::ConnectionTimeout() const {
    return impl_->connectionTimeout;
}

void Connection::SetConnectionTimeout(int seconds) {
    // Read only by the next Open.
    impl_->connectionTimeout = seconds;
}

int Connection::IsolationLevel() const {
    return impl_->isolationLevel;
}

void Connection::SetIsolationLevel(int level) {
    impl_->isolationLevel = level;
}

QString Connection::DefaultDatabase() const {
    // Open, it is the provider's current database, which USE also changes.
    return impl_->IsOpen() ? impl_->session->CurrentDatabase() : impl_->defaultDatabase;
}

// Closed, the name is just kept for Open to use. Open, the USE runs first and the stored value is
// then re-read from the session; if USE throws, the stored value is left as it was.
void Connection::SetDefaultDatabase(const QString& database) {
    if (!impl_->IsOpen()) {
        impl_->defaultDatabase = database;
        return;
    }
    impl_->Run([&database](Session& session) { session.UseDatabase(database); });
    impl_->defaultDatabase = impl_->session->CurrentDatabase();
}

QString Connection::Provider() const {
    if (!impl_->provider.isEmpty()) {
        return impl_->provider;
    }
    // Before a successful Open, the provider comes from the connection text, which gives
    // "SQLOLEDB" when the text names none.
    return ConnectionText(impl_->connectionString).Provider();
}

int Connection::State() const {
    return impl_->IsOpen() ? adStateOpen : adStateClosed;
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password,
                      long /*options*/) {
    if (impl_->IsOpen()) {
        ThrowAdo(adErrObjectOpen, "ADODB.Connection");
    }
    // An empty argument keeps the connection string set earlier.
    if (!connectionString.isEmpty()) {
        impl_->connectionString = connectionString;
    }
    // Only non-empty userId and password replace the text's own values.
    ConnectionText text = ConnectionText(impl_->connectionString).WithCredentials(userId, password);
    std::shared_ptr<Backend> backend = BackendRegistry::Resolve(text);
    OpenOptions options;
    options.connectionTimeout = impl_->connectionTimeout;
    options.commandTimeout = impl_->commandTimeout;
    try {
        impl_->session = backend->Open(text, options);
    } catch (const ProviderError& error) {
        // The ComError's Source is the first provider entry's Source when there is one, so VB code
        // sees the provider's name.
        QString source =
            error.Errors().empty() ? QStringLiteral("ADODB.Connection") : error.Errors().front().Source;
        throw impl_->Failed(error, source);
    }
    // These are set only after the backend opened, so a failed Open leaves the provider and the
    // transaction flag as they were.
    impl_->provider = text.Provider();
    impl_->adoTransaction = false;
    // The stored DefaultDatabase applies only when the text names no database. For example, with
    // text "Server=S", DefaultDatabase "Sales" and a session starting in "master", the case-blind
    // comparison differs and a USE Sales runs; if the session already started in "sales", the USE
    // is skipped.
    QString wanted = text.Database().isEmpty() ? impl_->defaultDatabase : QString();
    if (!wanted.isEmpty() && wanted.compare(impl_->session->CurrentDatabase(), Qt::CaseInsensitive) != 0) {
        impl_->Run([&wanted](Session& session) { session.UseDatabase(wanted); });
    }
    // From here on, the stored value mirrors the session's database.
    impl_->defaultDatabase = impl_->session->CurrentDatabase();
}

void Connection::Close() {
    if (!impl_->IsOpen()) {
        ThrowAdo(adErrObjectClosed, "ADODB.Connection");
    }
    // Closing a connection closes its recordsets, as ADO does.
    for (const std::weak_ptr<RecordsetImpl>& item : impl_->recordsets) {
        if (std::shared_ptr<RecordsetImpl> recordset = item.lock()) {
            if (recordset->state != adStateClosed) {
                recordset->Reset();
            }
        }
    }
    // Every tracked recordset is now detached, so the list starts empty for the next Open.
    impl_->recordsets.clear();
    impl_->session.reset();  // a pending transaction is rolled back with the session
    impl_->adoTransaction = false;
}

Recordset Connection::Execute(const QString& commandText, long* recordsAffected, long options) {
    // An unspecified option never counts as adExecuteNoRecords, so Execute then asks for rows.
    bool noRecords = options != adOptionUnspecified && (options & adExecuteNoRecords) != 0;
    ExecuteResult result =
        impl_->Run([&](Session& session) { return session.Execute(commandText, !noRecords); });
    if (recordsAffected) {
        *recordsAffected = result.recordsAffected;
    }
    Recordset recordset;
    // With no result set, a default Recordset is returned, and it is not tracked.
    if (result.rows) {
        RecordsetImpl& rs = *recordset.impl();
        rs.connection = impl_;
        rs.source = commandText;
        // Execute's recordsets are always forward-only and read-only, whatever cursor the
        // connection would allow.
        rs.cursorType = adOpenForwardOnly;
        rs.lockType = adLockReadOnly;
        rs.cursorLocation = impl_->cursorLocation;
        rs.Load(std::move(*result.rows));
        // Tracking lets Close reset this recordset while it is still open.
        impl_->Track(recordset.impl());
    }
    return recordset;
}

long Connection::BeginTrans() {
    // Require runs first, so a closed connection fails with adErrInvalidConnection before the flag
    // is checked.
    impl_->Require();
    // There is no nesting, so a second BeginTrans throws XACT_E_XTIONEXISTS and a successful one
    // always returns 1.
    if (impl_->adoTransaction) {
        throw ComError(XACT_E_XTIONEXISTS,
                       QStringLiteral("Only one transaction can be active on this session."),
                       impl_->session->ProviderName());
    }
    impl_->Run([](Session& session) { session.BeginTransaction(); });
    // The flag is set only after the session began the transaction; if Run throws, it stays false.
    impl_->adoTransaction = true;
    return 1;
}

bool Connection::InTransaction() const {
    return impl_->adoTransaction;
}

void Connection::CommitTrans() {
    impl_->Require();
    if (!impl_->adoTransaction) {
        throw ComError(XACT_E_NOTRANSACTION, QStringLiteral("No transaction is active."),
                       impl_->session->ProviderName());
    }
    // The flag is cleared before the commit runs, so even if the commit throws, InTransaction is
    // false and a further CommitTrans or RollbackTrans throws XACT_E_NOTRANSACTION.
    impl_->adoTransaction = false;
    impl_->Run([](Session& session) { session.CommitTransaction(); });
}

void Connection::RollbackTrans() {
    impl_->Require();
    if (!impl_->adoTransaction) {
        throw ComError(XACT_E_NOTRANSACTION, QStringLiteral("No transaction is active."),
                       impl_->session->ProviderName());
    }
    // As in CommitTrans, the flag is cleared before the session call, so a failing rollback still
    // ends the ADO transaction.
    impl_->adoTransaction = false;
    impl_->Run([](Session& session) { session.RollbackTransaction(); });
}

Recordset Connection::OpenSchema(int schema, const std::vector<Variant>& restrictions) {
    // Unlike Execute, this always loads rows and returns an open recordset.
    RowSet rows = impl_->Run([&](Session& session) { return session.OpenSchema(schema, restrictions); });
    Recordset recordset;
    RecordsetImpl& rs = *recordset.impl();
    rs.connection = impl_;
    // Schema rowsets are static, so they can be scrolled, but they are still read-only.
    rs.cursorType = adOpenStatic;
    rs.lockType = adLockReadOnly;
    rs.cursorLocation = impl_->cursorLocation;
    rs.Load(std::move(rows));
    impl_->Track(recordset.impl());
    return recordset;
}

Errors& Connection::GetErrors() {
    return impl_->errors;
}

const Errors& Connection::GetErrors() const {
    return impl_->errors;
}

}  // namespace vandria::adodb
