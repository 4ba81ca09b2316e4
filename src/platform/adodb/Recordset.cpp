/*
 * Carries out the ADO-style Recordset, Fields and Field over a RecordsetImpl that the Recordset
 * and every Field share, reading and writing through the Connection's session. Open runs the
 * statement and Load keeps all rows in cells, row-major, with order listing the visible rows and
 * position indexing order. Assigning a field copies the current row into edit; AddNew starts a
 * blank one. Update, or any move through BeforeMove, hands the pending row to UpdatePending, which
 * picks the table with TargetOf and finds the row with RowLocator before changing cells. Delete
 * drops the row from order only and sets currentDeleted, which the Move methods read.
 */
#include "platform/adodb/Recordset.h"

#include "platform/adodb/ColumnTypes.h"
#include "platform/adodb/Internals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vandria::adodb {

namespace {

// Source names put on thrown errors, so Err.Source names the object that failed.
constexpr const char* kRecordset = "ADODB.Recordset";
constexpr const char* kField = "ADODB.Field";
constexpr const char* kFields = "ADODB.Fields";

// Thrown when an assigned value cannot take its field's type; the error names the Field as source.
[[noreturn]] void MultipleStep() {
    throw ComError(DB_E_ERRORSOCCURRED,
                   QStringLiteral("Multiple-step operation generated errors. Check each status value."),
                   QString::fromLatin1(kField));
}

bool NumericText(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

// A value assigned to a field takes the field's type, as ADO converts it; a
// value that cannot take it fails like ADO (multiple-step operation).
Variant Coerce(const Variant& value, const ColumnInfo& column) {
    // A missing value becomes Null for every column type, before any conversion.
    if (value.IsMissing()) {
        return Variant::Null();
    }
    switch (column.type) {
        case adBoolean:
            // Text for a Boolean accepts "true" or "false" in any case, else any number, nonzero
            // meaning true; e.g. " 0.0 " gives false and "yes" fails as a multiple-step operation.
            if (value.kind() == Variant::Kind::String) {
                QString text = value.toString().trimmed();
                double number = 0;
                if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                    return Variant(true);
                }
                if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                    return Variant(false);
                }
                if (!NumericText(text, number)) {
                    MultipleStep();
                }
                return Variant(number != 0);
            }
            // Values that are not text convert through the Variant's own toBool.
            return Variant(value.toBool());
        case adTinyInt:
        case adUnsignedTinyInt:
        case adSmallInt:
        case adInteger:
        case adBigInt: {
            // Every integer width shares this path, and a value that is already an Integer passes
            // unchanged.
            if (value.kind() == Variant::Kind::Integer) {
                return value;
            }
            if (value.kind() == Variant::Kind::String) {
                double number = 0;
                if (!NumericText(value.toString(), number)) {
                    MultipleStep();
                }
                // nearbyint rounds in the current rounding mode, by default halves to even: "2.5"
                // stores 2 and "3.5" stores 4.
                return Variant(static_cast<long long>(std::nearbyint(number)));
            }
            // Kinds other than Integer and String convert through toInt64.
            return Variant(static_cast<long long>(value.toInt64()));
        }
        case adSingle:
        case adDouble:
        case adNumeric:
        case adDecimal: {
            if (value.kind() == Variant::Kind::String) {
                double number = 0;
                if (!NumericText(value.toString(), number)) {
                    MultipleStep();
                }
                return Variant(number);
            }
            // An Integer stays an integer even in a floating or decimal column; other kinds that
            // are not text become double.
            if (value.kind() == Variant::Kind::Integer) {
                return value;
            }
            return Variant(value.toDouble());
        }
        case adCurrency: {
            if (value.kind() == Variant::Kind::String) {
                double number = 0;
                if (!NumericText(value.toString(), number)) {
                    MultipleStep();
                }
                // Text is parsed as a number first; other kinds pass their currencyScaled value.
                return Variant::FromCurrency(number);
            }
            return Variant::FromCurrency(value.currencyScaled());
        }
        case adDate:
        case adDBDate:
        case adDBTimeStamp: {
            // Every date type converts through toDateTime; a value it cannot read, such as text
            // that is no date, fails as a multiple-step operation.
            QDateTime date = value.toDateTime();
            if (!date.isValid()) {
                MultipleStep();
            }
            return Variant(date);
        }
        default:
            // Text columns store the value's string form; types neither listed above nor text keep
            // the value as given.
            if (IsTextType(column.type)) {
                return Variant(value.toString());
            }
            return value;
    }
}

}  // namespace

// ---------------------------------------------------------------- RecordsetImpl

void RecordsetImpl::RequireOpen() const {
    // Each member that needs rows checks this first; a closed recordset fails with 3704.
    if (state == adStateClosed) {
        ThrowAdo(adErrObjectClosed, kRecordset);
    }
}

// The row count is cells divided by columns, and no columns means no rows. order starts as
// 0..count-1, and position 0 is the first row, or EOF at once when count is 0. Cursor type, lock
// type, source and connection are left as Open set them.
void RecordsetImpl::Load(RowSet&& rows) {
    columns = std::move(rows.columns);
    cells = std::move(rows.cells);
    size_t count = columns.empty() ? 0 : cells.size() / columns.size();
    order.resize(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    position = 0;
    currentDeleted = false;
    editMode = adEditNone;
    edit.clear();
    changed.clear();
    state = adStateOpen;
}

// shrink_to_fit releases the row memory, so a closed recordset holds none; cursor type, lock type,
// source and connection are kept.
void RecordsetImpl::Reset() {
    state = adStateClosed;
    columns.clear();
    cells.clear();
    cells.shrink_to_fit();
    order.clear();
    order.shrink_to_fit();
    position = 0;
    currentDeleted = false;
    editMode = adEditNone;
    edit.clear();
    changed.clear();
}

namespace {

// The form for recordset-level members: it only checks that the recordset is open.
RecordsetImpl& Opened(const std::shared_ptr<RecordsetImpl>& rs) {
    rs->RequireOpen();
    return *rs;
}

// The recordset of a field, open and still holding the field (a Field kept
// across a Close and a new Open may point past the new columns).
RecordsetImpl& Opened(const std::shared_ptr<RecordsetImpl>& rs, int index) {
    rs->RequireOpen();
    // The index is checked against the columns present now, so a Field taken before a reopen with
    // fewer columns fails with 3265.
    if (index < 0 || static_cast<size_t>(index) >= rs->ColumnCount()) {
        ThrowAdo(adErrItemNotFound, kFields);
    }
    return *rs;
}

// The table a pending change goes to: every changed column must come from it.
RowTarget TargetOf(const RecordsetImpl& rs, bool adding) {
    // The first column considered sets the target; each later one must name the same table and
    // catalog, compared case-blind, or the change fails with E_FAIL.
    std::optional<RowTarget> target;
    auto consider = [&](const ColumnInfo& column) {
        if (column.baseTable.isEmpty()) {
            throw ComError(E_FAIL_,
                           QStringLiteral("Insufficient base table information for updating or refreshing."),
                           QString::fromLatin1(kRecordset));
        }
        if (!target) {
            target = RowTarget{column.baseCatalog, column.baseTable};
        } else if (target->table.compare(column.baseTable, Qt::CaseInsensitive) != 0 ||
                   target->catalog.compare(column.baseCatalog, Qt::CaseInsensitive) != 0) {
            throw ComError(E_FAIL_,
                           QStringLiteral("Insufficient base table information for updating or refreshing."),
                           QString::fromLatin1(kRecordset));
        }
    };
    // The changed columns decide the table; e.g. changing one column of each table of a join
    // fails.
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        if (rs.changed[i]) {
            consider(rs.columns[i]);
        }
    }
    // A new row with nothing assigned, and Delete, which zeroes changed, take the table from the
    // columns that have a base table, and fail when these come from two tables.
    if (!target && adding) {
        for (const ColumnInfo& column : rs.columns) {
            if (!column.baseTable.isEmpty()) {
                consider(column);
            }
        }
    }
    // Reached when no column considered has a base table, so there is nothing to write to.
    if (!target) {
        throw ComError(E_FAIL_,
                       QStringLiteral("Insufficient base table information for updating or refreshing."),
                       QString::fromLatin1(kRecordset));
    }
    return *target;
}

// A column with no base table never matches, so computed columns stay out of WHERE, SET and
// read-back lists.
bool FromTarget(const ColumnInfo& column, const RowTarget& target) {
    return !column.baseTable.isEmpty() && column.baseTable.compare(target.table, Qt::CaseInsensitive) == 0 &&
           column.baseCatalog.compare(target.catalog, Qt::CaseInsensitive) == 0;
}

// The WHERE that finds the current row: the table's primary key when the
// recordset shows all of it, else every original value of the table's columns.
std::vector<ColumnValue> RowLocator(RecordsetImpl& rs, const RowTarget& target) {
    // The key is asked of the session each time a row is located.
    std::vector<QString> key =
        rs.connection->Run([&](Session& session) { return session.PrimaryKey(target); });
    std::vector<ColumnValue> where;
    // The key is complete only when every key column is shown from the target; an empty key counts
    // as incomplete. Values come from cells, so they are the row as read, not as edited.
    bool complete = !key.empty();
    for (const QString& name : key) {
        bool found = false;
        for (size_t i = 0; i < rs.columns.size() && !found; ++i) {
            if (FromTarget(rs.columns[i], target) &&
                rs.columns[i].baseColumn.compare(name, Qt::CaseInsensitive) == 0) {
                where.push_back({rs.columns[i].baseColumn, rs.Cell(rs.position, i)});
                found = true;
            }
        }
        complete = complete && found;
    }
    // E.g. key (Id) with Id shown gives WHERE Id = its value; key (A, B) with only A shown falls
    // back to all columns.
    if (complete) {
        return where;
    }
    where.clear();
    // The fallback takes every base column of the target once, compared case-blind, so a column
    // shown twice adds its first occurrence only.
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        if (FromTarget(rs.columns[i], target)) {
            bool repeated = std::any_of(where.begin(), where.end(), [&](const ColumnValue& value) {
                return value.column.compare(rs.columns[i].baseColumn, Qt::CaseInsensitive) == 0;
            });
            if (!repeated) {
                where.push_back({rs.columns[i].baseColumn, rs.Cell(rs.position, i)});
            }
        }
    }
    return where;
}

// matched is the count of rows the statement touched: 0 fails with DB_E_ROWNOTFOUND, more than 1
// with E_FAIL, and the cells are then left unchanged.
void CheckOneRow(long matched) {
    if (matched == 0) {
        throw ComError(
            DB_E_ROWNOTFOUND,
            QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                           "was last read."),
            QString::fromLatin1(kRecordset));
    }
    if (matched > 1) {
        throw ComError(
            E_FAIL_,
            QStringLiteral("Key column information is insufficient or incorrect. Too many rows were "
                           "affected by update."),
            QString::fromLatin1(kRecordset));
    }
}

// No pending row is a no-op. A throw from any step leaves editMode, edit and changed as they were,
// so the caller can still retry Update or call CancelUpdate.
void UpdatePending(RecordsetImpl& rs) {
    if (rs.editMode == adEditNone) {
        return;
    }
    bool anyChange = std::any_of(rs.changed.begin(), rs.changed.end(), [](char c) { return c != 0; });
    if (rs.editMode == adEditInProgress) {
        // An edit with no assigned field ends without touching the database.
        if (!anyChange) {
            rs.editMode = adEditNone;
            return;
        }
        RowTarget target = TargetOf(rs, false);
        std::vector<ColumnValue> assignments;
        for (size_t i = 0; i < rs.columns.size(); ++i) {
            if (rs.changed[i]) {
                // SET lists only assigned columns, by base name, with their coerced values.
                assignments.push_back({rs.columns[i].baseColumn, rs.edit[i]});
            }
        }
        // Built before cells change, so the WHERE matches the values as read.
        std::vector<ColumnValue> where = RowLocator(rs, target);
        long matched = rs.connection->Run(
            [&](Session& session) { return session.UpdateRow(target, assignments, where); });
        CheckOneRow(matched);
        // Only once exactly one row matched does the held row take the new values.
        size_t row = rs.order[static_cast<size_t>(rs.position)];
        for (size_t i = 0; i < rs.columns.size(); ++i) {
            if (rs.changed[i]) {
                rs.cells[row * rs.columns.size() + i] = rs.edit[i];
            }
        }
        rs.editMode = adEditNone;
        return;
    }
    // A new row: insert it, then hold it as the database stored it.
    RowTarget target = TargetOf(rs, true);
    std::vector<ColumnValue> values;
    std::vector<QString> readBack;
    std::vector<size_t> readBackColumns;
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        if (rs.changed[i]) {
            values.push_back({rs.columns[i].baseColumn, rs.edit[i]});
        }
        // Every column from the target is read back, not only those set, so values the database
        // filled in appear in the new row.
        if (FromTarget(rs.columns[i], target)) {
            readBack.push_back(rs.columns[i].baseColumn);
            readBackColumns.push_back(i);
        }
    }
    std::vector<Variant> stored =
        rs.connection->Run([&](Session& session) { return session.InsertRow(target, values, readBack); });
    // Stored values land in edit in read-back order; if the session returns fewer, the rest keep
    // their edit values.
    for (size_t k = 0; k < readBackColumns.size() && k < stored.size(); ++k) {
        rs.edit[readBackColumns[k]] = stored[k];
    }
    // The new row gets the next index in cells, which still holds deleted rows, and becomes
    // current wherever AddNew was called; e.g. 3 rows read and one deleted: row = 3, order grows
    // to 3, position = 2.
    size_t row = rs.columns.empty() ? 0 : rs.cells.size() / rs.columns.size();
    rs.cells.insert(rs.cells.end(), rs.edit.begin(), rs.edit.end());
    rs.order.push_back(row);
    rs.position = rs.RowCount() - 1;
    rs.currentDeleted = false;
    rs.editMode = adEditNone;
}

// Moving away from a changed row writes it first, as ADO does.
void BeforeMove(RecordsetImpl& rs) {
    // If writing throws, the move is abandoned and the position stays.
    if (rs.editMode != adEditNone) {
        UpdatePending(rs);
    }
}

// Forward-only cursors cannot move back; fails with 3219.
void RequireScrollable(const RecordsetImpl& rs) {
    if (rs.cursorType == adOpenForwardOnly) {
        ThrowAdo(adErrIllegalOperation, kRecordset);
    }
}

// A read-only or unspecified lock fails with 3251.
void RequireUpdatable(const RecordsetImpl& rs) {
    if (!rs.Updatable()) {
        ThrowAdo(adErrFeatureNotAvailable, kRecordset);
    }
}

}  // namespace

// ---------------------------------------------------------------- Field

QString Field::Name() const {
    // Each Field member looks its column up anew, so a Field is bound to an index, not to a
    // column.
    const RecordsetImpl& rs = Opened(rs_, index_);
    return rs.columns.at(static_cast<size_t>(index_)).name;
}

int Field::Type() const {
    return Opened(rs_, index_).columns.at(static_cast<size_t>(index_)).type;
}

long Field::DefinedSize() const {
    return Opened(rs_, index_).columns.at(static_cast<size_t>(index_)).definedSize;
}

long Field::ActualSize() const {
    // Null reports -1; text reports the length in QString units of the value, the pending one
    // during an edit; other types report definedSize.
    Variant value = Value();
    if (value.IsMissing()) {
        return -1;  // adUnknown, as ADO reports for Null
    }
    const ColumnInfo& column = Opened(rs_, index_).columns.at(static_cast<size_t>(index_));
    if (IsTextType(column.type)) {
        return static_cast<long>(value.toString().size());
    }
    return column.definedSize;
}

int Field::Precision() const {
    return Opened(rs_, index_).columns.at(static_cast<size_t>(index_)).precision;
}

int Field::NumericScale() const {
    return Opened(rs_, index_).columns.at(static_cast<size_t>(index_)).numericScale;
}

// During an edit or add the pending value is returned; otherwise the current row's cell, failing
// at BOF, EOF or on a deleted row.
Variant Field::Value() const {
    const RecordsetImpl& rs = Opened(rs_, index_);
    if (rs.editMode != adEditNone) {
        return rs.edit.at(static_cast<size_t>(index_));
    }
    if (!rs.HasCurrentRow()) {
        ThrowAdo(adErrNoCurrentRecord, kField);
    }
    return rs.Cell(rs.position, static_cast<size_t>(index_));
}

void Field::SetValue(const Variant& value) {
    RecordsetImpl& rs = Opened(rs_, index_);
    RequireUpdatable(rs);
    const ColumnInfo& column = rs.columns.at(static_cast<size_t>(index_));
    // Coercion comes before any state change, so a value that cannot be converted leaves the
    // recordset as it was.
    Variant coerced = Coerce(value, column);
    if (rs.editMode == adEditNone) {
        if (!rs.HasCurrentRow()) {
            ThrowAdo(adErrNoCurrentRecord, kField);
        }
        // The first assignment copies the whole current row into edit and clears changed; later
        // ones only overwrite one column.
        rs.edit.assign(
            rs.cells.begin() + static_cast<std::ptrdiff_t>(rs.order[rs.position] * rs.ColumnCount()),
            rs.cells.begin() + static_cast<std::ptrdiff_t>((rs.order[rs.position] + 1) * rs.ColumnCount()));
        rs.changed.assign(rs.ColumnCount(), 0);
        rs.editMode = adEditInProgress;
    }
    rs.edit[static_cast<size_t>(index_)] = coerced;
    rs.changed[static_cast<size_t>(index_)] = 1;
}

// Null for a new row; otherwise the cell as read, which UpdatePending changes only after a
// successful write.
Variant Field::OriginalValue() const {
    const RecordsetImpl& rs = Opened(rs_, index_);
    if (rs.editMode == adEditAdd) {
        return Variant::Null();
    }
    if (!rs.HasCurrentRow()) {
        ThrowAdo(adErrNoCurrentRecord, kField);
    }
    return rs.Cell(rs.position, static_cast<size_t>(index_));
}

// ---------------------------------------------------------------- Fields

long Fields::Count() const {
    // A closed recordset counts zero fields rather than failing.
    return rs_->state == adStateClosed ? 0 : static_cast<long>(rs_->ColumnCount());
}

long Fields::IndexOf(const QString& name) const {
    if (rs_->state == adStateClosed) {
        return -1;
    }
    // The name is trimmed and compared case-blind; the first of two columns with one name wins,
    // and -1 means absent or closed.
    QString wanted = name.trimmed();
    for (size_t i = 0; i < rs_->columns.size(); ++i) {
        if (rs_->columns[i].name.compare(wanted, Qt::CaseInsensitive) == 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

Field Fields::Item(long index) const {
    // Because Count is 0 when closed, this also fails with 3265 on a closed recordset.
    if (index < 0 || index >= Count()) {
        ThrowAdo(adErrItemNotFound, kFields);
    }
    return Field(rs_, static_cast<int>(index));
}

Field Fields::Item(const QString& name) const {
    long index = IndexOf(name);
    if (index < 0) {
        ThrowAdo(adErrItemNotFound, kFields);
    }
    return Field(rs_, static_cast<int>(index));
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() : impl_(std::make_shared<RecordsetImpl>()) {}

void Recordset::Open(const QString& source, const Connection& activeConnection, int cursorType, int lockType,
                     long options) {
    RecordsetImpl& rs = *impl_;
    // The statement runs before any member changes, so a failing statement leaves the recordset
    // closed and as it was.
    if (rs.state != adStateClosed) {
        ThrowAdo(adErrObjectOpen, kRecordset);
    }
    std::shared_ptr<ConnectionImpl> connection = activeConnection.impl();
    if (!connection->IsOpen()) {
        ThrowAdo(adErrInvalidConnection, kRecordset);
    }
    QString statement = source;
    // Only the low byte must equal adCmdTable; e.g. 0x102 & 0xFF is 2, so source is wrapped as
    // SELECT * FROM source.
    if (options != adOptionUnspecified && (options & 0xFF) == adCmdTable) {
        statement = QStringLiteral("SELECT * FROM ") + source;
    }
    ExecuteResult result =
        connection->Run([&](Session& session) { return session.Execute(statement, true); });
    rs.connection = connection;
    rs.source = source;
    // Unspecified arguments keep the cursor and lock types set before Open.
    if (cursorType != adOpenUnspecified) {
        rs.cursorType = cursorType;
    }
    if (lockType != adLockUnspecified) {
        rs.lockType = lockType;
    }
    rs.cursorLocation = connection->cursorLocation;
    if (!result.rows) {
        return;  // an action statement leaves the recordset closed, as ADO does
    }
    std::vector<ColumnInfo>& columns = result.rows->columns;
    // Only an updatable recordset needs base tables; when any column lacks one, the session fills
    // them from the statement.
    if (rs.Updatable() && std::any_of(columns.begin(), columns.end(),
                                      [](const ColumnInfo& column) { return column.baseTable.isEmpty(); })) {
        connection->Require().DescribeSources(statement, columns);
    }
    rs.Load(std::move(*result.rows));
    // The connection keeps the recordset only as a weak_ptr.
    connection->Track(impl_);
}

void Recordset::Close() {
    RecordsetImpl& rs = Opened(impl_);
    // A pending edit or add must be written or cancelled before Close, else 3219.
    if (rs.editMode != adEditNone) {
        ThrowAdo(adErrIllegalOperation, kRecordset);
    }
    rs.Reset();
}

int Recordset::State() const {
    return impl_->state;
}

int Recordset::CursorType() const {
    return impl_->cursorType;
}

void Recordset::SetCursorType(int type) {
    // Cursor type, lock type and location change only while closed, else 3705.
    if (impl_->state != adStateClosed) {
        ThrowAdo(adErrObjectOpen, kRecordset);
    }
    impl_->cursorType = type;
}

int Recordset::LockType() const {
    return impl_->lockType;
}

void Recordset::SetLockType(int type) {
    if (impl_->state != adStateClosed) {
        ThrowAdo(adErrObjectOpen, kRecordset);
    }
    impl_->lockType = type;
}

int Recordset::CursorLocation() const {
    return impl_->cursorLocation;
}

void Recordset::SetCursorLocation(int location) {
    if (impl_->state != adStateClosed) {
        ThrowAdo(adErrObjectOpen, kRecordset);
    }
    impl_->cursorLocation = location;
}

QString Recordset::Source() const {
    return impl_->source;
}

Connection Recordset::ActiveConnection() const {
    // With no connection ever set, a default Connection is returned.
    if (impl_->connection) {
        return Connection(impl_->connection);
    }
    return Connection();
}

bool Recordset::EOF_() const {
    const RecordsetImpl& rs = Opened(impl_);
    // During an add or on a deleted row EOF and BOF are both false; an empty recordset has both
    // true.
    if (rs.editMode == adEditAdd || rs.currentDeleted) {
        return false;
    }
    return rs.order.empty() || rs.position >= rs.RowCount();
}

bool Recordset::BOF() const {
    const RecordsetImpl& rs = Opened(impl_);
    if (rs.editMode == adEditAdd || rs.currentDeleted) {
        return false;
    }
    return rs.order.empty() || rs.position < 0;
}

void Recordset::MoveFirst() {
    RecordsetImpl& rs = Opened(impl_);
    BeforeMove(rs);
    if (rs.order.empty()) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    rs.position = 0;
    rs.currentDeleted = false;
}

void Recordset::MoveNext() {
    RecordsetImpl& rs = Opened(impl_);
    BeforeMove(rs);
    // Delete's erase already moved the next row into position, so only the flag clears; e.g. rows
    // A B C, delete B: position 1 now shows C.
    if (rs.currentDeleted) {
        rs.currentDeleted = false;  // the next row has taken the deleted one's place
        return;
    }
    if (rs.order.empty() || rs.position >= rs.RowCount()) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    ++rs.position;
}

void Recordset::MovePrevious() {
    RecordsetImpl& rs = Opened(impl_);
    RequireScrollable(rs);
    BeforeMove(rs);
    if (rs.currentDeleted) {
        rs.currentDeleted = false;
    } else if (rs.order.empty() || rs.position < 0) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    // min brings EOF back to the last row; from a deleted row the step lands on the row before it,
    // and from the first row on BOF (-1).
    rs.position = std::min(rs.position, rs.RowCount()) - 1;
}

void Recordset::MoveLast() {
    RecordsetImpl& rs = Opened(impl_);
    RequireScrollable(rs);
    BeforeMove(rs);
    if (rs.order.empty()) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    rs.position = rs.RowCount() - 1;
    rs.currentDeleted = false;
}

void Recordset::Move(long rows) {
    RecordsetImpl& rs = Opened(impl_);
    if (rows < 0) {
        RequireScrollable(rs);
    }
    BeforeMove(rs);
    // Move(0) only checks for a current row, after writing any pending change.
    if (rows == 0) {
        if (!rs.HasCurrentRow()) {
            ThrowAdo(adErrNoCurrentRecord, kRecordset);
        }
        return;
    }
    long start = rs.position;
    if (rs.currentDeleted && rows > 0) {
        // E.g. rows A B C with B deleted at 1: Move(1) starts from 0 and lands on 1, the row C
        // that took B's place.
        --start;  // the next row already sits at the deleted one's place
    }
    if ((rows > 0 && start >= rs.RowCount()) || (rows < 0 && start < 0) || rs.order.empty()) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    long target = start + rows;
    rs.currentDeleted = false;
    // Overshooting stops at BOF or EOF instead of failing: Move(10) from the first of 3 rows gives
    // position 3, EOF.
    rs.position = std::clamp(target, -1L, rs.RowCount());
}

long Recordset::RecordCount() const {
    const RecordsetImpl& rs = Opened(impl_);
    // A forward-only cursor reports -1; otherwise the visible rows, without deleted ones.
    if (rs.cursorType == adOpenForwardOnly) {
        return -1;
    }
    return rs.RowCount();
}

long Recordset::AbsolutePosition() const {
    const RecordsetImpl& rs = Opened(impl_);
    if (rs.order.empty() || rs.position < 0) {
        return -2;  // adPosBOF
    }
    if (rs.position >= rs.RowCount()) {
        return -3;  // adPosEOF
    }
    // AbsolutePosition is 1-based: position 0 reports 1.
    return rs.position + 1;
}

void Recordset::SetAbsolutePosition(long position) {
    RecordsetImpl& rs = Opened(impl_);
    // A pending change is written before the position is checked, so it is saved even when the
    // position then fails with 3001.
    BeforeMove(rs);
    if (position < 1 || position > rs.RowCount()) {
        ThrowAdo(3001, kRecordset);
    }
    if (position - 1 < rs.position) {
        RequireScrollable(rs);
    }
    rs.position = position - 1;
    rs.currentDeleted = false;
}

Fields Recordset::GetFields() const {
    return Fields(impl_);
}

void Recordset::AddNew() {
    RecordsetImpl& rs = Opened(impl_);
    RequireUpdatable(rs);
    // A pending change is written first; positionBeforeAdd lets CancelUpdate return there.
    BeforeMove(rs);
    rs.positionBeforeAdd = rs.position;
    rs.edit.assign(rs.ColumnCount(), Variant::Null());
    rs.changed.assign(rs.ColumnCount(), 0);
    rs.editMode = adEditAdd;
    rs.currentDeleted = false;
}

void Recordset::Update() {
    RecordsetImpl& rs = Opened(impl_);
    // Update needs an updatable lock even with nothing pending.
    RequireUpdatable(rs);
    UpdatePending(rs);
}

void Recordset::CancelUpdate() {
    RecordsetImpl& rs = Opened(impl_);
    if (rs.editMode == adEditAdd) {
        // Cancelling an add returns to where AddNew was called; an edit keeps its position.
        rs.position = rs.positionBeforeAdd;
    }
    rs.editMode = adEditNone;
    rs.edit.clear();
    rs.changed.clear();
}

void Recordset::Delete() {
    RecordsetImpl& rs = Opened(impl_);
    RequireUpdatable(rs);
    // Deleting a row not yet added only discards it.
    if (rs.editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    // A pending edit of an existing row is dropped without being written.
    rs.editMode = adEditNone;
    if (!rs.HasCurrentRow()) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    rs.changed.assign(rs.ColumnCount(), 0);
    RowTarget target = TargetOf(rs, true);
    std::vector<ColumnValue> where = RowLocator(rs, target);
    long matched = rs.connection->Run([&](Session& session) { return session.DeleteRow(target, where); });
    CheckOneRow(matched);
    // The row leaves order but stays in cells, so the indexes order holds stay valid.
    rs.order.erase(rs.order.begin() + rs.position);
    rs.currentDeleted = true;
}

int Recordset::EditMode() const {
    return Opened(impl_).editMode;
}

std::vector<std::vector<Variant>> Recordset::GetRows(long count) {
    RecordsetImpl& rs = Opened(impl_);
    BeforeMove(rs);
    if (!rs.HasCurrentRow()) {
        ThrowAdo(adErrNoCurrentRecord, kRecordset);
    }
    long available = rs.RowCount() - rs.position;
    // A negative count takes every remaining row; e.g. 5 rows at position 1 with count 3 take the
    // rows at 1 to 3 and leave position 4.
    long take = count < 0 ? available : std::min(count, available);
    // The result is column-major: result[column][row].
    std::vector<std::vector<Variant>> result(rs.ColumnCount());
    for (size_t column = 0; column < rs.ColumnCount(); ++column) {
        result[column].reserve(static_cast<size_t>(take));
        for (long row = 0; row < take; ++row) {
            result[column].push_back(rs.Cell(rs.position + row, column));
        }
    }
    rs.position += take;
    return result;
}

}  // namespace vandria::adodb
