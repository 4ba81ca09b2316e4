/*
 * Runs sessions in the SQL Server dialect against the SQLite files of an embedded server, holding
 * one sqlite3 handle per session. SqliteBackend::Open checks that the server exists, then
 * SqliteSession opens the database file and registers functions that read context_. Execute
 * translates a batch through TranslateBatch, caching the result by its text, and attaches any
 * other databases the batch names. It then runs each command and materialises the first result set
 * into a RowSet, typing each column from its declared type or, for expressions, from the values
 * read. A transaction count maps nested BEGIN/COMMIT onto one SQLite transaction and is
 * resynchronised whenever SQLite ends a transaction itself. Before writes, temporary triggers are
 * rebuilt so that text longer than a column's declared length is refused, and closing or switching
 * databases clears every per-connection cache.
 */
#include "platform/adodb/backends/sqlite/SqliteBackend.h"

#include "platform/adodb/ColumnTypes.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/backends/sqlite/SqlServerDialect.h"
#include "platform/adodb/backends/sqlite/SqliteErrors.h"
#include "platform/adodb/backends/sqlite/SqliteFunctions.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include <sqlite3.h>

namespace vandria::adodb {

namespace {

using sqlite::CommandKind;
using sqlite::MappedError;

// Built once on first use; every error raised in this file carries this name as its Source.
const QString& ProviderSource() {
    static const QString name = QString::fromLatin1(kSqliteProviderName);
    return name;
}

// A failure of SQLite inside the session, already mapped.
struct SqliteFailure {
    MappedError mapped;
};

// Quotes an identifier for SQLite by doubling any embedded double quote, so a"b becomes "a""b".
QString Quote(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"');
}

// Uses the explicit byte count from sqlite3_column_bytes rather than searching for a terminator.
QString Utf8(const unsigned char* text, int bytes) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

// The mapped entry always comes first and supplies the number and description; a statement-only
// failure adds a second entry from StatementTerminated.
ProviderError ToProviderError(const MappedError& mapped) {
    std::vector<Error> errors{mapped.entry};
    if (mapped.statementOnly) {
        errors.push_back(sqlite::StatementTerminated(ProviderSource()));
    }
    return ProviderError(mapped.entry.Number, mapped.entry.Description, std::move(errors));
}

// Text of an expression column that reads as a stored date.
bool LooksLikeStoredDate(const unsigned char* text, int bytes) {
    if (bytes != 10 && bytes < 19) {
        return false;
    }
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    // With 10 bytes only the date part of the pattern is compared; otherwise all 19 positions are
    // compared.
    int check = bytes == 10 ? 10 : 19;
    for (int i = 0; i < check; ++i) {
        char p = pattern[i];
        if (p == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != static_cast<unsigned char>(p)) {
            return false;
        }
    }
    // For 10 or 19 bytes nothing follows the compared part. A longer text such as "dddd-dd-dd
    // dd:dd:dd.fff" passes only because byte 19 is the dot.
    return bytes <= 19 || text[19] == '.';
}

// ------------------------------------------------------------------ reading values

struct ColumnReader {
    ValueClass valueClass = ValueClass::Unknown;
    int scale = 0;
    bool expression = false;
    // expressions: what the first value decided
    int decided = -1;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, or -1 while only NULLs
    // True when the first text value looked like a stored date; later texts are parsed as dates
    // only then.
    bool dateText = false;
    bool wide = false;  // an integer beyond 32 bits
    // Longest text seen, counted in QString units, used as the defined size of a text expression
    // column.
    long maxLength = 0;
};

Variant TextVariant(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return Variant(Utf8(text, sqlite3_column_bytes(stmt, column)));
}

// Turns one SQLite cell into a Variant. A declared column converts by its value class, tolerating
// values of another storage class, because SQLite does not enforce declared types. An expression
// column keeps its storage type and updates the reader so that Materialise can type the column
// afterwards. SQL NULL is always Variant::Null.
Variant ReadValue(sqlite3_stmt* stmt, int column, ColumnReader& reader) {
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL) {
        return Variant::Null();
    }
    switch (reader.valueClass) {
        case ValueClass::Integer:
            if (storage == SQLITE_INTEGER) {
                return Variant(static_cast<long long>(sqlite3_column_int64(stmt, column)));
            }
            if (storage == SQLITE_FLOAT) {
                double value = sqlite3_column_double(stmt, column);
                // A whole float below 9e15 in magnitude converts to an integer without loss: 42.0
                // becomes 42, while 42.5 or 1e20 stay doubles.
                if (value == std::trunc(value) && std::fabs(value) < 9e15) {
                    return Variant(static_cast<long long>(value));
                }
                return Variant(value);
            }
            return TextVariant(stmt, column);
        case ValueClass::Boolean:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                return Variant(sqlite3_column_double(stmt, column) != 0);
            }
            // Text in a boolean column is converted by the Variant's own text-to-bool rules.
            return Variant(TextVariant(stmt, column).toBool());
        case ValueClass::Double:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                return Variant(sqlite3_column_double(stmt, column));
            }
            return TextVariant(stmt, column);
        case ValueClass::Currency:
            if (storage == SQLITE_INTEGER) {
                // An integer stored in a money column is whole units; multiplying by 10000 gives
                // the scaled form FromCurrency takes here, so 7 becomes 70000.
                return Variant::FromCurrency(static_cast<int64_t>(sqlite3_column_int64(stmt, column)) *
                                             10000);
            }
            if (storage == SQLITE_FLOAT) {
                return Variant::FromCurrency(sqlite3_column_double(stmt, column));
            }
            return TextVariant(stmt, column);
        case ValueClass::Decimal:
            // A decimal declared with scale 0 and holding an integer keeps it as an integer. With
            // any scale, or a float, the value is read as a double.
            if (storage == SQLITE_INTEGER && reader.scale == 0) {
                return Variant(static_cast<long long>(sqlite3_column_int64(stmt, column)));
            }
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                return Variant(sqlite3_column_double(stmt, column));
            }
            return TextVariant(stmt, column);
        case ValueClass::Date:
            if (storage == SQLITE_TEXT) {
                const unsigned char* text = sqlite3_column_text(stmt, column);
                int bytes = sqlite3_column_bytes(stmt, column);
                // Fast path for the two stored forms. The digits are read at fixed offsets: year
                // at 0, month at 5, day at 8, and hour, minute and second at 11, 14 and 17.
                if ((bytes == 19 || bytes == 10) && LooksLikeStoredDate(text, bytes)) {
                    // The stored form, read without building a text first.
                    auto number = [text](int at, int digits) {
                        int value = 0;
                        for (int i = 0; i < digits; ++i) {
                            value = value * 10 + (text[at + i] - '0');
                        }
                        return value;
                    };
                    QDate date(number(0, 4), number(5, 2), number(8, 2));
                    QTime time =
                        bytes == 19 ? QTime(number(11, 2), number(14, 2), number(17, 2)) : QTime(0, 0);
                    // Digits that form no real date, such as month 13, skip this and fall back to
                    // ParseDateText below, and to plain text if that fails too.
                    if (date.isValid() && time.isValid()) {
                        return Variant(LocalDateTime(date, time));
                    }
                }
                QString value = Utf8(text, bytes);
                QDateTime date = ParseDateText(value);
                return date.isValid() ? Variant(date) : Variant(value);
            }
            // A number in a date column is converted through the Variant's double-to-date rules.
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                return Variant(Variant(sqlite3_column_double(stmt, column)).toDateTime());
            }
            return TextVariant(stmt, column);
        case ValueClass::Text:
        case ValueClass::Binary:
            // A float in a text or binary column is returned as its Variant text form. Every other
            // storage, blobs included, is read as UTF-8 text.
            if (storage == SQLITE_FLOAT) {
                return Variant(Variant(sqlite3_column_double(stmt, column)).toString());
            }
            return TextVariant(stmt, column);
        case ValueClass::Unknown:
            break;
    }
    // An expression: its values say what it is.
    if (reader.decided < 0) {
        reader.decided = storage;
        if (storage == SQLITE_TEXT) {
            reader.dateText =
                LooksLikeStoredDate(sqlite3_column_text(stmt, column), sqlite3_column_bytes(stmt, column));
        }
    }
    switch (storage) {
        case SQLITE_INTEGER: {
            sqlite3_int64 value = sqlite3_column_int64(stmt, column);
            // One value outside the 32-bit range is enough to make Materialise type the whole
            // column as a big integer.
            if (value > INT32_MAX || value < INT32_MIN) {
                reader.wide = true;
            }
            return Variant(static_cast<long long>(value));
        }
        case SQLITE_FLOAT:
            return Variant(sqlite3_column_double(stmt, column));
        default: {
            const unsigned char* text = sqlite3_column_text(stmt, column);
            int bytes = sqlite3_column_bytes(stmt, column);
            QString value = Utf8(text, bytes);
            reader.maxLength = std::max<long>(reader.maxLength, value.size());
            // Only when the first text looked like a date. A later text that does not look like
            // one, or that fails to parse, stays a string.
            if (reader.dateText && LooksLikeStoredDate(text, bytes)) {
                QDateTime date = ParseDateText(value);
                if (date.isValid()) {
                    return Variant(date);
                }
            }
            return Variant(value);
        }
    }
}

// Binds a Variant to a 1-based parameter. Empty and Null bind SQL NULL, dates bind their stored
// text form, and booleans bind 1 or 0.
void BindValue(sqlite3_stmt* stmt, int index, const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case Variant::Kind::Integer:
            sqlite3_bind_int64(stmt, index, value.toInt64());
            break;
        case Variant::Kind::Double:
            sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case Variant::Kind::Currency: {
            int64_t scaled = value.currencyScaled();
            // Whole amounts bind as integers, for example 70000 scaled gives 7. Others bind as
            // doubles, for example 125000 scaled gives 12.5.
            if (scaled % 10000 == 0) {
                sqlite3_bind_int64(stmt, index, scaled / 10000);
            } else {
                sqlite3_bind_double(stmt, index, static_cast<double>(scaled) / 10000.0);
            }
            break;
        }
        case Variant::Kind::Date: {
            QByteArray text = DateToStoredText(value.toDateTime()).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is
            // destroyed when this case ends.
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Kind::String: {
            QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Kind::Boolean:
            sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
    }
}

// ------------------------------------------------------------------ the session

class SqliteSession final : public Session {
public:
    // The database is not opened here; SqliteBackend::Open calls OpenDatabase next.
    SqliteSession(QString server, const OpenOptions& options) : server_(std::move(server)) {
        commandTimeout_ = options.commandTimeout;
    }

    // Finalises cached statements before closing the handle.
    ~SqliteSession() override { CloseHandle(); }

    // Opens the named database file of this server read-write, without creating it, and prepares
    // the handle. On failure it throws and leaves db_ unset.
    void OpenDatabase(const QString& requested) {
        QString name = requested.trimmed();
        QString file;
        // An empty name opens an in-memory database called master.
        if (name.isEmpty()) {
            // No database named: the server's own, with nothing in it.
            name = QStringLiteral("master");
            file = QStringLiteral(":memory:");
        } else {
            std::optional<QString> path = EmbeddedServers::DatabaseFile(server_, name);
            if (!path || !QFileInfo::exists(*path)) {
                std::vector<Error> errors;
                Error missing;
                missing.Number = E_FAIL_;
                missing.NativeError = kNativeCannotOpenDatabase;
                missing.SQLState = QStringLiteral("42000");
                missing.Description =
                    QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                        .arg(name);
                missing.Source = ProviderSource();
                errors.push_back(missing);
                throw ProviderError(E_FAIL_, missing.Description, std::move(errors));
            }
            file = *path;
            // The session's database name is taken from the file name, so a file /x/Sales.db
            // yields "Sales" whatever case was requested.
            name = QFileInfo(file).completeBaseName();
        }
        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            QString message =
                handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
            sqlite3_close(handle);
            throw ProviderError::Single(
                E_FAIL_, kNativeCannotOpenDatabase, QStringLiteral("42000"),
                QStringLiteral("Cannot open database \"%1\" requested by the login. %2").arg(name, message),
                ProviderSource());
        }
        db_ = handle;
        database_ = name;
        file_ = file;
        // Set before RegisterFunctions, which receives context_ by address; as a member it keeps
        // that address for the session's life.
        context_.currentDatabase = name;
        // Extended result codes give MapSqliteError the detailed code through
        // sqlite3_extended_errcode.
        sqlite3_extended_result_codes(db_, 1);
        if (sqlite::RegisterFunctions(db_, &context_) != SQLITE_OK) {
            QString message = QString::fromUtf8(sqlite3_errmsg(db_));
            CloseHandle();
            throw ProviderError::Single(E_FAIL_, 0, QStringLiteral("HY000"), message, ProviderSource());
        }
        ApplyTimeout();
        // WAL lets readers and one writer work at once; the file keeps the mode.
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        // Builds the length-checking triggers for the main schema before any statement runs.
        RefreshLengthChecks(QStringLiteral("main"));
    }

    QString ProviderName() const override { return ProviderSource(); }
    QString CurrentDatabase() const override { return database_; }

    // Switching databases closes the handle and opens the other file, so every cache, attachment
    // and trigger of the old connection is dropped. The same name in any case does nothing.
    void UseDatabase(const QString& database) override {
        QString name = database.trimmed();
        if (name.compare(database_, Qt::CaseInsensitive) == 0) {
            return;
        }
        std::optional<QString> path = EmbeddedServers::DatabaseFile(server_, name);
        if (!path || !QFileInfo::exists(*path)) {
            throw ProviderError::NoSuchDatabase(name, ProviderSource());
        }
        // Existence is checked before the transaction state, so a missing database reports that
        // error even inside a transaction.
        if (tranCount_ > 0) {
            throw ProviderError::SwitchInsideTransaction(name, ProviderSource());
        }
        CloseHandle();
        OpenDatabase(name);
    }

    void SetCommandTimeout(int seconds) override {
        commandTimeout_ = seconds;
        ApplyTimeout();
    }

    // Runs a batch. Failures that end only their own statement are recorded and the next command
    // still runs. Any other failure stops the batch. If anything failed, all recorded errors are
    // thrown together, headed by the first, and no result is returned.
    ExecuteResult Execute(const QString& statement, bool wantRows) override {
        std::shared_ptr<const sqlite::TranslatedBatch> batch = Translate(statement);
        ExecuteResult result;
        std::vector<Error> errors;
        // Other databases are attached before any command runs, so that their schema names resolve
        // when the statements are prepared.
        for (const QString& other : batch->otherDatabases) {
            EnsureAttached(other);
        }
        for (const sqlite::Command& command : batch->commands) {
            try {
                switch (command.kind) {
                    case CommandKind::Begin:
                        BeginTransaction();
                        break;
                    case CommandKind::Commit:
                        CommitTransaction();
                        break;
                    case CommandKind::Rollback:
                        RollbackTransaction();
                        break;
                    case CommandKind::Use:
                        UseDatabase(command.database);
                        break;
                    case CommandKind::Nothing:
                        break;
                    case CommandKind::Sql:
                        // Rows are captured only while none have been; once a result set is kept,
                        // later commands run without returning rows.
                        RunCommand(command, wantRows && !result.rows, result);
                        break;
                }
            } catch (const SqliteFailure& failure) {
                errors.push_back(failure.mapped.entry);
                if (failure.mapped.statementOnly) {
                    errors.push_back(sqlite::StatementTerminated(ProviderSource()));
                    continue;
                }
                break;
            } catch (const ProviderError& error) {
                // Errors such as an unmatched COMMIT or a failed USE end the batch.
                errors.insert(errors.end(), error.Errors().begin(), error.Errors().end());
                break;
            }
        }
        if (!errors.empty()) {
            long number = errors.front().Number;
            QString description = errors.front().Description;
            throw ProviderError(number, description, std::move(errors));
        }
        return result;
    }

    // Nesting is counted. Only the outermost BEGIN starts a SQLite transaction, and IMMEDIATE
    // takes the write lock at once instead of at the first write.
    void BeginTransaction() override {
        if (tranCount_ == 0) {
            Exec("BEGIN IMMEDIATE");
        }
        ++tranCount_;
    }

    void CommitTransaction() override {
        // The count is synchronised first, so a transaction SQLite already ended counts as none.
        SyncTransactionState();
        if (tranCount_ == 0) {
            throw ProviderError::Single(
                DB_E_ERRORSINCOMMAND, 3902, QStringLiteral("25000"),
                QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                ProviderSource());
        }
        // Only the outermost COMMIT commits; inner ones just lower the count.
        if (tranCount_ == 1) {
            Exec("COMMIT");
        }
        --tranCount_;
    }

    // Ends every nesting level at once, whatever the count was.
    void RollbackTransaction() override {
        SyncTransactionState();
        if (tranCount_ == 0) {
            throw ProviderError::Single(
                DB_E_ERRORSINCOMMAND, 3903, QStringLiteral("25000"),
                QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                ProviderSource());
        }
        tranCount_ = 0;
        // Triggers made inside the transaction are undone with it, so they must be rebuilt before
        // the next write.
        ForgetLengthChecks();
        // Skips ROLLBACK when SQLite has already left the transaction, which would otherwise fail.
        if (!sqlite3_get_autocommit(db_)) {
            Exec("ROLLBACK");
        }
    }

    // Answers two schema rowsets, the tables and the columns of a catalog. The restrictions are
    // catalog, owner, table, and a fourth one: the table type for tables, the column name for
    // columns. Comparisons ignore case. An owner other than dbo yields the columns with no rows.
    RowSet OpenSchema(int schema, const std::vector<Variant>& restrictions) override {
        auto restriction = [&](size_t index) -> QString {
            if (index >= restrictions.size() || restrictions[index].IsMissing()) {
                return {};
            }
            return restrictions[index].toString().trimmed();
        };
        QString catalog = restriction(0);
        QString owner = restriction(1);
        QString table = restriction(2);
        QString last = restriction(3);
        QString schemaName = QStringLiteral("main");
        QString catalogName = database_;
        // Another catalog is attached on demand and queried through its schema name.
        if (!catalog.isEmpty() && catalog.compare(database_, Qt::CaseInsensitive) != 0) {
            schemaName = EnsureAttached(catalog);
            catalogName = catalog;
        }
        bool noRows = !owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0;

        struct Object {
            QString name;
            QString type;
        };
        std::vector<Object> objects;
        // The listing runs for every schema value, so an unsupported schema is only rejected after
        // it.
        if (!noRows) {
            Statement list(
                this, QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table','view') "
                                     "AND name NOT LIKE 'sqlite^_%' ESCAPE '^'")
                          .arg(Quote(schemaName)));
            while (list.Step()) {
                Object object{list.Text(0), list.Text(1) == QLatin1String("view") ? QStringLiteral("VIEW")
                                                                                  : QStringLiteral("TABLE")};
                if (!table.isEmpty() && object.name.compare(table, Qt::CaseInsensitive) != 0) {
                    continue;
                }
                if (schema == adSchemaTables && !last.isEmpty() &&
                    object.type.compare(last, Qt::CaseInsensitive) != 0) {
                    continue;
                }
                objects.push_back(object);
            }
        }

        // Cells are stored row after row, one per column in the order the columns are added below.
        RowSet rows;
        auto column = [&](const char* name, int type, long size = 0) {
            ColumnInfo info;
            info.name = QString::fromLatin1(name);
            info.type = type;
            info.definedSize = size;
            rows.columns.push_back(info);
        };
        if (schema == adSchemaTables) {
            // "TABLE" sorts before "VIEW", then names sort without regard to case.
            std::sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) {
                if (a.type != b.type) {
                    return a.type < b.type;
                }
                return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
            });
            column("TABLE_CATALOG", adVarWChar, 128);
            column("TABLE_SCHEMA", adVarWChar, 128);
            column("TABLE_NAME", adVarWChar, 128);
            column("TABLE_TYPE", adVarWChar, 32);
            for (const Object& object : objects) {
                rows.cells.emplace_back(catalogName);
                rows.cells.emplace_back(QStringLiteral("dbo"));
                rows.cells.emplace_back(object.name);
                rows.cells.emplace_back(object.type);
            }
            return rows;
        }
        if (schema != adSchemaColumns) {
            throw ProviderError::Single(E_FAIL_, 0, QStringLiteral("HY000"),
                                        QStringLiteral("The schema rowset %1 is not supported.").arg(schema),
                                        ProviderSource());
        }
        std::sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        column("TABLE_CATALOG", adVarWChar, 128);
        column("TABLE_SCHEMA", adVarWChar, 128);
        column("TABLE_NAME", adVarWChar, 128);
        column("COLUMN_NAME", adVarWChar, 128);
        column("ORDINAL_POSITION", adInteger, 4);
        column("COLUMN_HASDEFAULT", adBoolean, 2);
        column("COLUMN_DEFAULT", adVarWChar, 4000);
        column("IS_NULLABLE", adBoolean, 2);
        column("DATA_TYPE", adInteger, 4);
        column("CHARACTER_MAXIMUM_LENGTH", adInteger, 4);
        column("NUMERIC_PRECISION", adInteger, 4);
        column("NUMERIC_SCALE", adInteger, 4);
        for (const Object& object : objects) {
            Statement info(this, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value "
                                                "FROM pragma_table_info(?1, ?2) ORDER BY cid"));
            info.Bind(1, object.name);
            info.Bind(2, schemaName);
            while (info.Step()) {
                QString name = info.Text(1);
                if (!last.isEmpty() && name.compare(last, Qt::CaseInsensitive) != 0) {
                    continue;
                }
                DeclaredType type = ParseDeclaredType(info.Text(2));
                // A column without a recognised declared type is reported as adVarChar of 8000.
                if (type.type == 0) {
                    type.type = adVarChar;
                    type.definedSize = 8000;
                }
                bool hasDefault = !info.IsNull(4);
                rows.cells.emplace_back(catalogName);
                rows.cells.emplace_back(QStringLiteral("dbo"));
                rows.cells.emplace_back(object.name);
                rows.cells.emplace_back(name);
                // SQLite's cid counts from 0; ORDINAL_POSITION counts from 1.
                rows.cells.emplace_back(static_cast<long long>(info.Int(0) + 1));
                rows.cells.emplace_back(hasDefault);
                rows.cells.push_back(hasDefault ? Variant(info.Text(4)) : Variant::Null());
                // A notnull value of 0 means the column accepts NULL.
                rows.cells.emplace_back(info.Int(3) == 0);
                rows.cells.emplace_back(type.type);
                rows.cells.push_back(IsTextType(type.type) ? Variant(static_cast<long long>(type.definedSize))
                                                           : Variant::Null());
                rows.cells.push_back(type.precision > 0 && !IsTextType(type.type) ? Variant(type.precision)
                                                                                  : Variant::Null());
                rows.cells.push_back(type.valueClass == ValueClass::Decimal ||
                                             type.valueClass == ValueClass::Currency
                                         ? Variant(type.numericScale)
                                         : Variant::Null());
            }
        }
        return rows;
    }

    // Returns the key columns in key order (pk 1, 2, ...). A table with no declared primary key
    // returns an empty list.
    std::vector<QString> PrimaryKey(const RowTarget& target) override {
        QString schema = SchemaOf(target.catalog);
        Statement keys(this,
                       QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk"));
        keys.Bind(1, target.table);
        keys.Bind(2, schema);
        std::vector<QString> result;
        while (keys.Step()) {
            result.push_back(keys.Text(0));
        }
        return result;
    }

    // Builds "UPDATE schema.table SET a = ?, b = ? WHERE ..." and binds the assigned values first
    // and then the WHERE values, matching the order of the markers.
    long UpdateRow(const RowTarget& target, const std::vector<ColumnValue>& assignments,
                   const std::vector<ColumnValue>& where) override {
        QString sql =
            QStringLiteral("UPDATE %1.%2 SET ").arg(Quote(SchemaOf(target.catalog)), Quote(target.table));
        for (size_t i = 0; i < assignments.size(); ++i) {
            sql += (i ? QStringLiteral(", ") : QString()) + Quote(assignments[i].column) +
                   QStringLiteral(" = ?");
        }
        sql += WhereClause(where);
        std::vector<Variant> values;
        for (const ColumnValue& value : assignments) {
            values.push_back(value.value);
        }
        for (const ColumnValue& value : where) {
            values.push_back(value.value);
        }
        return WriteOneRow(sql, values);
    }

    // The row is matched on every given column; WriteOneRow undoes the delete unless exactly one
    // row matched.
    long DeleteRow(const RowTarget& target, const std::vector<ColumnValue>& where) override {
        QString sql =
            QStringLiteral("DELETE FROM %1.%2").arg(Quote(SchemaOf(target.catalog)), Quote(target.table)) +
            WhereClause(where);
        std::vector<Variant> values;
        for (const ColumnValue& value : where) {
            values.push_back(value.value);
        }
        return WriteOneRow(sql, values);
    }

    // Inserts one row and, if asked, reads back the named columns of the new row, for example
    // values set by defaults. With no values it uses DEFAULT VALUES.
    std::vector<Variant> InsertRow(const RowTarget& target, const std::vector<ColumnValue>& values,
                                   const std::vector<QString>& readBack) override {
        QString qualified = Quote(SchemaOf(target.catalog)) + QLatin1Char('.') + Quote(target.table);
        QString sql;
        if (values.empty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified);
        } else {
            QStringList names;
            QStringList marks;
            for (const ColumnValue& value : values) {
                names << Quote(value.column);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(qualified, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        // Triggers must be current before the write so that over-long text is refused.
        RefreshAllLengthChecks();
        try {
            Statement insert(this, sql);
            for (size_t i = 0; i < values.size(); ++i) {
                BindValue(insert.stmt(), static_cast<int>(i) + 1, values[i].value);
            }
            insert.Run();
        } catch (const SqliteFailure& failure) {
            throw ToProviderError(failure.mapped);
        }
        if (readBack.empty()) {
            return {};
        }
        QStringList columns;
        for (const QString& name : readBack) {
            columns << Quote(name);
        }
        // Read right after the insert on the same handle, before any other statement can change
        // it.
        sqlite3_int64 rowid = sqlite3_last_insert_rowid(db_);
        try {
            Statement select(this, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                       .arg(columns.join(QStringLiteral(", ")), qualified));
            sqlite3_bind_int64(select.stmt(), 1, rowid);
            RowSet row = Materialise(select.stmt());
            // Reset so that the statement holds no read lock once the values are copied.
            select.Reset();
            if (row.RowCount() == 1) {
                return row.cells;
            }
        } catch (const SqliteFailure&) {
            // A table without rowid: the values as they were given.
        }
        return GivenValues(values, readBack);
    }

private:
    // One prepared statement, reset when done so that it holds no read lock.
    class Statement {
    public:
        // Prepares a single statement. On failure the message is captured before finalize, and the
        // statement pointer is cleared so that the destructor does nothing further.
        Statement(SqliteSession* session, const QString& sql) : session_(session) {
            QByteArray utf8 = sql.toUtf8();
            int rc = sqlite3_prepare_v2(session_->db_, utf8.constData(), static_cast<int>(utf8.size()),
                                        &stmt_, nullptr);
            if (rc != SQLITE_OK) {
                MappedError mapped = session_->Failure();
                sqlite3_finalize(stmt_);
                stmt_ = nullptr;
                throw SqliteFailure{mapped};
            }
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        sqlite3_stmt* stmt() const { return stmt_; }
        void Bind(int index, const QString& text) {
            QByteArray utf8 = text.toUtf8();
            // Copied by SQLite because the UTF-8 buffer dies when Bind returns.
            sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
        }
        // Returns true for each row. At the end, or on an error, the statement is reset so that it
        // holds no lock. The error is read before the reset so the message is kept.
        bool Step() {
            int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_ROW) {
                return true;
            }
            if (rc == SQLITE_DONE) {
                sqlite3_reset(stmt_);
                return false;
            }
            MappedError mapped = session_->Failure();
            sqlite3_reset(stmt_);
            throw SqliteFailure{mapped};
        }
        void Run() {
            while (Step()) {
            }
        }
        void Reset() { sqlite3_reset(stmt_); }
        QString Text(int column) const {
            return Utf8(sqlite3_column_text(stmt_, column), sqlite3_column_bytes(stmt_, column));
        }
        qint64 Int(int column) const { return sqlite3_column_int64(stmt_, column); }
        bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

    private:
        SqliteSession* session_;
        sqlite3_stmt* stmt_ = nullptr;
    };

    // Reads the latest error of the handle, so it must be called before anything else runs on db_.
    MappedError Failure() const {
        return sqlite::MapSqliteError(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)),
                                      ProviderSource());
    }

    // Runs SQL without results. The message out-parameter is freed unused because the error is
    // read again through Failure, and the transaction count is resynchronised before throwing.
    void Exec(const char* sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            MappedError mapped = Failure();
            SyncTransactionState();
            throw SqliteFailure{mapped};
        }
    }

    // SQLite ends a transaction by itself after some failures (a full disk, a
    // busy database); the nesting count follows it.
    void SyncTransactionState() {
        // Autocommit being on while the count is positive means SQLite rolled back by itself.
        if (tranCount_ > 0 && sqlite3_get_autocommit(db_)) {
            tranCount_ = 0;
            ForgetLengthChecks();
        }
    }

    // Milliseconds for the busy handler. 30 seconds gives 30000, and zero or less waits as long as
    // INT_MAX allows. The min() keeps the multiplication by 1000 from overflowing int.
    void ApplyTimeout() {
        if (db_) {
            sqlite3_busy_timeout(
                db_, commandTimeout_ <= 0 ? INT_MAX : std::min(commandTimeout_, INT_MAX / 1000) * 1000);
        }
    }

    // Cached statements are finalised before sqlite3_close_v2 releases the handle. Translations
    // depend on database_, and attachments and temp triggers belong to the connection, so all are
    // dropped.
    void CloseHandle() {
        for (sqlite3_stmt* stmt : cache_) {
            sqlite3_finalize(stmt);
        }
        cache_.clear();
        translations_.clear();
        attached_.clear();
        lengthChecks_.clear();
        tranCount_ = 0;
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }

    // Translations are cached by exact statement text. When 512 are held the whole cache is
    // cleared rather than trimmed.
    std::shared_ptr<const sqlite::TranslatedBatch> Translate(const QString& statement) {
        auto it = translations_.constFind(statement);
        if (it != translations_.constEnd()) {
            return *it;
        }
        if (translations_.size() >= 512) {
            translations_.clear();
        }
        auto batch =
            std::make_shared<const sqlite::TranslatedBatch>(sqlite::TranslateBatch(statement, database_));
        translations_.insert(statement, batch);
        return batch;
    }

    // The schema another database of this server is attached under (its own name).
    QString EnsureAttached(const QString& database) {
        // The current database is always the main schema and is never attached.
        if (database.compare(database_, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("main");
        }
        // Keyed in upper case so that Sales and SALES share one attachment under the spelling
        // first used.
        QString key = database.toUpper();
        auto it = attached_.constFind(key);
        if (it != attached_.constEnd()) {
            return *it;
        }
        std::optional<QString> path = EmbeddedServers::DatabaseFile(server_, database);
        if (!path || !QFileInfo::exists(*path)) {
            throw ProviderError::Single(
                DB_E_NOTABLE, kNativeUnknownObject, QStringLiteral("42S02"),
                QStringLiteral("Invalid object name: there is no database '%1' on server %2.")
                    .arg(database, server_),
                ProviderSource());
        }
        try {
            // The path is bound as a parameter and the schema name quoted, so neither needs
            // escaping in the text.
            Statement attach(this, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(Quote(database)));
            attach.Bind(1, *path);
            attach.Run();
            sqlite3_exec(
                db_, QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(Quote(database)).toUtf8().constData(),
                nullptr, nullptr, nullptr);
        } catch (const SqliteFailure& failure) {
            throw ToProviderError(failure.mapped);
        }
        attached_.insert(key, database);
        // The new schema's tables get their length triggers straight away.
        RefreshLengthChecks(database);
        return database;
    }

    // Maps a catalog to the schema to query: empty or the current database gives main, and any
    // other catalog is attached as needed.
    QString SchemaOf(const QString& catalog) {
        if (catalog.isEmpty() || catalog.compare(database_, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("main");
        }
        return EnsureAttached(catalog);
    }

    // Uses IS rather than =, so a NULL in the row matches a NULL value; = would match no row.
    static QString WhereClause(const std::vector<ColumnValue>& where) {
        QString clause;
        for (size_t i = 0; i < where.size(); ++i) {
            clause += (i ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + Quote(where[i].column) +
                      QStringLiteral(" IS ?");
        }
        return clause;
    }

    // Runs an UPDATE or DELETE of one row inside a savepoint, undone unless it
    // touched exactly one row: a recordset never changes rows it did not show.
    long WriteOneRow(const QString& sql, const std::vector<Variant>& values) {
        RefreshAllLengthChecks();
        try {
            Exec("SAVEPOINT vandria_row");
        } catch (const SqliteFailure& failure) {
            throw ToProviderError(failure.mapped);
        }
        long changed = 0;
        try {
            Statement write(this, sql);
            for (size_t i = 0; i < values.size(); ++i) {
                BindValue(write.stmt(), static_cast<int>(i) + 1, values[i]);
            }
            write.Run();
            changed = sqlite3_changes(db_);
        } catch (const SqliteFailure& failure) {
            // On failure the savepoint is undone and released before the mapped error is thrown.
            sqlite3_exec(db_, "ROLLBACK TO vandria_row; RELEASE vandria_row", nullptr, nullptr, nullptr);
            throw ToProviderError(failure.mapped);
        }
        if (changed != 1) {
            sqlite3_exec(db_, "ROLLBACK TO vandria_row", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db_, "RELEASE vandria_row", nullptr, nullptr, nullptr);
        return changed;
    }

    // ------------------------------------------------------------ statements

    sqlite3_stmt* Prepared(const QString& sql, bool& cached, QString& tail) {
        cached = false;
        auto it = cache_.constFind(sql);
        if (it != cache_.constEnd()) {
            cached = true;
            tail.clear();
            return *it;
        }
        QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const char* rest = nullptr;
        // SQLITE_PREPARE_PERSISTENT signals that the statement will be kept and reused.
        int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &rest);
        if (rc != SQLITE_OK) {
            MappedError mapped = Failure();
            sqlite3_finalize(stmt);
            throw SqliteFailure{mapped};
        }
        tail = rest ? QString::fromUtf8(rest).trimmed() : QString();
        // A null statement means the text held only comments or blanks.
        if (tail.isEmpty() && stmt) {
            // At 128 entries every cached statement is finalised and the cache restarts.
            // Statements of earlier loop rounds are already reset, so none is in use.
            if (cache_.size() >= 128) {
                for (sqlite3_stmt* old : cache_) {
                    sqlite3_finalize(old);
                }
                cache_.clear();
            }
            cache_.insert(sql, stmt);
            cached = true;
        }
        return stmt;
    }

    // Runs the SQL of one command, which may hold several statements. Each round prepares the
    // first statement, runs it, and goes on with the tail. For "INSERT ...; SELECT ..." the INSERT
    // runs finalised and uncached, then the SELECT is prepared and cached on its own text.
    void RunCommand(const sqlite::Command& command, bool captureRows, ExecuteResult& result) {
        if (command.writes) {
            RefreshAllLengthChecks();
        }
        QString sql = command.sql;
        while (!sql.trimmed().isEmpty()) {
            bool cached = false;
            QString tail;
            sqlite3_stmt* stmt = Prepared(sql, cached, tail);
            if (!stmt) {  // only comments
                break;
            }
            // Runs when each round ends, even on a throw: cached statements are reset and unbound
            // for reuse, others are finalised.
            struct Cleanup {
                sqlite3_stmt* stmt;
                bool cached;
                ~Cleanup() {
                    if (cached) {
                        sqlite3_reset(stmt);
                        sqlite3_clear_bindings(stmt);
                    } else {
                        sqlite3_finalize(stmt);
                    }
                }
            } cleanup{stmt, cached};
            if (captureRows && sqlite3_column_count(stmt) > 0) {
                result.rows = Materialise(stmt);
                captureRows = false;
            } else {
                int rc;
                // Rows of statements that are not captured are stepped through and discarded.
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE) {
                    MappedError mapped = Failure();
                    SyncTransactionState();
                    throw SqliteFailure{mapped};
                }
            }
            if (command.changesRows) {
                // A negative count counts as zero before the first addition. sqlite3_changes gives
                // the rows changed by the statement just run.
                result.recordsAffected = std::max(0L, result.recordsAffected) + sqlite3_changes(db_);
            }
            sql = tail;
        }
        // A COMMIT or ROLLBACK written inside the SQL may have ended the transaction, so the count
        // follows it.
        SyncTransactionState();
    }

    // Reads all rows of a statement into a RowSet. Declared columns take their type from the
    // declaration. Expression columns are typed after the last row from what their readers saw.
    // Source table, column and catalog are recorded when SQLite knows them.
    RowSet Materialise(sqlite3_stmt* stmt) {
        RowSet rows;
        const int count = sqlite3_column_count(stmt);
        std::vector<ColumnReader> readers(count);
        rows.columns.resize(count);
        for (int i = 0; i < count; ++i) {
            ColumnInfo& info = rows.columns[i];
            info.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            const char* declared = sqlite3_column_decltype(stmt, i);
            DeclaredType type = declared ? ParseDeclaredType(QString::fromUtf8(declared)) : DeclaredType{};
            // A declared type that ParseDeclaredType does not recognise is handled like an
            // expression.
            if (declared && type.type != 0) {
                info.type = type.type;
                info.definedSize = type.definedSize;
                info.precision = type.precision;
                info.numericScale = type.numericScale;
                readers[i].valueClass = type.valueClass;
                readers[i].scale = type.numericScale;
            } else {
                readers[i].expression = true;
            }
            if (const char* table = sqlite3_column_table_name(stmt, i)) {
                info.baseTable = QString::fromUtf8(table);
                const char* origin = sqlite3_column_origin_name(stmt, i);
                info.baseColumn = origin ? QString::fromUtf8(origin) : info.name;
                const char* schema = sqlite3_column_database_name(stmt, i);
                QString schemaName = schema ? QString::fromUtf8(schema) : QString();
                // A catalog is recorded only for attached schemas; main and temp leave it unset.
                if (schemaName != QLatin1String("main") && schemaName != QLatin1String("temp")) {
                    auto attached = attached_.constFind(schemaName.toUpper());
                    info.baseCatalog = attached != attached_.constEnd() ? *attached : schemaName;
                }
            }
        }
        // Reserves room for 64 rows in advance.
        rows.cells.reserve(static_cast<size_t>(count) * 64);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < count; ++i) {
                rows.cells.push_back(ReadValue(stmt, i, readers[i]));
            }
        }
        if (rc != SQLITE_DONE) {
            MappedError mapped = Failure();
            SyncTransactionState();
            throw SqliteFailure{mapped};
        }
        for (int i = 0; i < count; ++i) {
            const ColumnReader& reader = readers[i];
            if (!reader.expression) {
                continue;
            }
            ColumnInfo& info = rows.columns[i];
            // Values 5 and 3000000000 give adBigInt of size 8 and precision 19, and 5 alone gives
            // adInteger. A column of only NULLs stays undecided and becomes adVarChar of size 1.
            switch (reader.decided) {
                case SQLITE_INTEGER:
                    info.type = reader.wide ? adBigInt : adInteger;
                    info.definedSize = reader.wide ? 8 : 4;
                    info.precision = reader.wide ? 19 : 10;
                    break;
                case SQLITE_FLOAT:
                    info.type = adDouble;
                    info.definedSize = 8;
                    info.precision = 15;
                    break;
                default:
                    if (reader.dateText) {
                        info.type = adDBTimeStamp;
                        info.definedSize = 16;
                    } else {
                        info.type = adVarChar;
                        info.definedSize = std::max<long>(1, reader.maxLength);
                    }
                    break;
            }
        }
        return rows;
    }

    // ------------------------------------------------------------ length checks

    // SQL Server refuses a text longer than its column's declared length (8152)
    // and SQLite stores it whole; temporary triggers, which live only on this
    // connection and never in the file, refuse it here too. Blanks past the
    // length are dropped silently by SQL Server, so they do not count.
    void RefreshAllLengthChecks() {
        // Refreshes main and every attached schema; each refresh stops early when its schema is
        // unchanged.
        RefreshLengthChecks(QStringLiteral("main"));
        for (const QString& schema : attached_) {
            RefreshLengthChecks(schema);
        }
    }

    // Rebuilds the temporary triggers of one schema when its schema_version changes. A column with
    // a maximum length of 10 accepts "abcdefghij   ", which trims to 10 characters, and refuses
    // "abcdefghijk" with the truncation message.
    void RefreshLengthChecks(const QString& schema) {
        qint64 version = -1;
        {
            Statement pragma(this, QStringLiteral("PRAGMA %1.schema_version").arg(Quote(schema)));
            if (pragma.Step()) {
                version = pragma.Int(0);
            }
            // Reset so that no read lock stays open while triggers are dropped and created.
            pragma.Reset();
        }
        LengthChecks& checks = lengthChecks_[schema.toUpper()];
        // The first call always rebuilds, because the stored version starts at -2 and a read
        // version is at least -1.
        if (checks.version == version) {
            return;
        }
        if (checks.id == 0) {
            // Assigned once per schema name, so "vandria_length_s3_" prefixes only that schema's
            // triggers even after rebuilds.
            checks.id = ++schemaCounter_;
        }
        checks.version = version;
        // Whatever checks of this schema exist (a rollback may have brought back
        // older ones) make way for the new ones.
        const QString prefix = QStringLiteral("vandria_length_s%1_").arg(checks.id);
        std::vector<QString> existing;
        {
            Statement list(this, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'trigger' "
                                                "AND substr(name, 1, ?1) = ?2"));
            sqlite3_bind_int(list.stmt(), 1, static_cast<int>(prefix.size()));
            list.Bind(2, prefix);
            while (list.Step()) {
                existing.push_back(list.Text(0));
            }
        }
        for (const QString& trigger : existing) {
            // Errors from these drops, and from the creates below, are ignored.
            sqlite3_exec(
                db_,
                QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(Quote(trigger)).toUtf8().constData(),
                nullptr, nullptr, nullptr);
        }

        std::vector<QString> tables;
        {
            Statement list(this, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite^_%' ESCAPE '^'")
                                     .arg(Quote(schema)));
            while (list.Step()) {
                tables.push_back(list.Text(0));
            }
        }
        for (const QString& table : tables) {
            QStringList conditions;
            QStringList columns;
            Statement info(this, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
            info.Bind(1, table);
            info.Bind(2, schema);
            while (info.Step()) {
                DeclaredType type = ParseDeclaredType(info.Text(1));
                // Only columns with a declared maximum length are checked.
                if (type.maxLength > 0) {
                    QString column = Quote(info.Text(0));
                    conditions
                        << QStringLiteral("length(rtrim(NEW.%1, ' ')) > %2").arg(column).arg(type.maxLength);
                    columns << column;
                }
            }
            if (conditions.isEmpty()) {
                continue;
            }
            QString when = conditions.join(QStringLiteral(" OR "));
            QString target = Quote(schema) + QLatin1Char('.') + Quote(table);
            QString body = QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END")
                               .arg(QLatin1String(sqlite::kTruncationMessage));
            // Numbered from a counter shared by all schemas, so each pair of trigger names stays
            // unique on the connection.
            int number = ++triggerCounter_;
            QString insertName = prefix + QStringLiteral("%1_i").arg(number);
            QString updateName = prefix + QStringLiteral("%1_u").arg(number);
            QString insertSql = QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE INSERT ON %2 WHEN %3%4")
                                    .arg(Quote(insertName), target, when, body);
            // The update trigger fires only when one of the checked columns is assigned.
            QString updateSql =
                QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4%5")
                    .arg(Quote(updateName), columns.join(QStringLiteral(", ")), target, when, body);
            sqlite3_exec(db_, insertSql.toUtf8().constData(), nullptr, nullptr, nullptr);
            sqlite3_exec(db_, updateSql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }

    // Per-schema state of the length triggers, keyed by upper-case schema name.
    struct LengthChecks {
        qint64 version = -2;  // schema version the checks were made for
        int id = 0;           // tells this schema's triggers apart
    };

    // The checks live in the temporary schema, which a rollback also undoes;
    // after one they are made again before the next write.
    void ForgetLengthChecks() {
        // -2 matches no schema_version, so the next refresh of each schema rebuilds its triggers.
        for (LengthChecks& checks : lengthChecks_) {
            checks.version = -2;
        }
    }

    // Name of the embedded server, used to find its database files.
    QString server_;
    QString database_;
    // Path of the open file, or ":memory:" for master.
    QString file_;
    sqlite3* db_ = nullptr;
    // Shared with the registered SQL functions, which read currentDatabase from it.
    sqlite::FunctionContext context_;
    // Seconds; always replaced from OpenOptions in the constructor.
    int commandTimeout_ = 30;
    // Nesting depth of BEGIN TRANSACTION; zero means no open transaction.
    int tranCount_ = 0;
    int triggerCounter_ = 0;
    int schemaCounter_ = 0;
    // Persistent statements keyed by exact SQL text, all finalised by CloseHandle.
    QHash<QString, sqlite3_stmt*> cache_;
    QHash<QString, std::shared_ptr<const sqlite::TranslatedBatch>> translations_;
    QHash<QString, QString> attached_;  // upper-case name -> schema name
    QHash<QString, LengthChecks> lengthChecks_;
};

}  // namespace

// Opens a session on a named embedded server. An unknown server is refused before any file is
// touched. If OpenDatabase throws, the unique_ptr destroys the session and its destructor closes
// the handle.
std::unique_ptr<Session> SqliteBackend::Open(const ConnectionText& text, const OpenOptions& options) {
    QString server = text.Server().trimmed();
    if (!EmbeddedServers::FolderOf(server)) {
        throw ProviderError::Single(
            E_FAIL_, 17, QStringLiteral("08001"),
            QStringLiteral("[Vandria] There is no embedded server named %1.").arg(server), ProviderSource());
    }
    auto session = std::make_unique<SqliteSession>(server, options);
    session->OpenDatabase(text.Database());
    return session;
}

}  // namespace vandria::adodb
