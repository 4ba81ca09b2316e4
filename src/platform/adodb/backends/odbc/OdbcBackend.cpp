/*
 * Puts an ADO-style Session on top of an ODBC connection and serves both SQL Server and SQLite
 * drivers, choosing between them by the name the driver reports after connecting.
 * OdbcBackend::Open maps the connection text and calls OdbcSession::Connect, which must succeed
 * before any other call; later calls check RequireAlive first. Statements run through the RAII
 * Statement handle: Run and Query bind Variant parameters, RunBatch walks a batch's results, and
 * Materialise with ReadValue turns each fetched cell's text into a Variant typed from declared or
 * observed column types. Failure maps driver diagnostics into a ProviderError and sets lost_ and
 * statementOnly_, which RunBatch and Execute read to decide whether a batch goes on. The session
 * caches attached SQLite schemas and declared column types, and Disconnect clears both; round-trip
 * counters are shared under a mutex by every session of one backend.
 */
#include "platform/adodb/backends/odbc/OdbcBackend.h"

#include "platform/adodb/ColumnTypes.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/backends/odbc/OdbcConfiguration.h"
#include "platform/adodb/backends/odbc/OdbcErrors.h"
#include "platform/adodb/backends/sqlite/SqlServerDialect.h"
#include "platform/adodb/backends/sqlite/SqliteErrors.h"
#include "platform/adodb/backends/sqlite/SqliteFunctions.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

namespace vandria::adodb {

namespace {

using odbc::Dialect;

// Built once on first use and returned by reference; it is the Source of every error this file
// raises.
const QString& ProviderSource() {
    static const QString name = QString::fromLatin1(kOdbcProviderName);
    return name;
}

// ------------------------------------------------------------------ text

std::u16string Wide(const QString& text) {
    // Copies the UTF-16 code units as they are; every ODBC call here also passes the length
    // explicitly, so no terminator is counted.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// The pointer is valid only while the string lives and is not resized, so callers keep the
// u16string alive until the ODBC call that reads it has finished.
SQLWCHAR* WidePtr(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

// Takes exactly the given number of code units, so a buffer's terminator and any unused space
// after it are left out.
QString FromWide(const SQLWCHAR* text, qsizetype characters) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), characters);
}

// ------------------------------------------------------------------ functions for SQLite drivers

// The database a connection of this thread is opening through the SQLite ODBC
// driver; set only around SQLDriverConnect, so other SQLite connections of the
// program are left alone.
thread_local const QString* tOpeningDatabase = nullptr;

// Passed as the destructor to sqlite3_create_function_v2, so SQLite frees the context when the
// function is replaced or its connection closes.
void DeleteContext(void* context) {
    delete static_cast<sqlite::FunctionContext*>(context);
}

// The body of "vandria_session": it returns NULL when called and exists only to own the context.
void NoOp(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}

// Auto-extension entry point: SQLite calls it for each connection opened in the process once it is
// installed. When tOpeningDatabase is null, the open did not come from Connect on this thread, so
// the connection is left unchanged.
int RegisterOnOpen(sqlite3* db, char**, const void*) {
    if (!tOpeningDatabase) {
        return SQLITE_OK;
    }
    // The context is built from the name of the database that Connect is opening on this thread.
    auto* context = new sqlite::FunctionContext{*tOpeningDatabase};
    // The context lives as long as the connection: a function of its own holds it.
    int rc = sqlite3_create_function_v2(db, "vandria_session", 0, SQLITE_UTF8, context, NoOp, nullptr,
                                        nullptr, DeleteContext);
    if (rc != SQLITE_OK) {
        delete context;
        return rc;
    }
    // The other functions share the same context, and their result code becomes the extension's
    // result; a code other than SQLITE_OK makes SQLite fail the open.
    return sqlite::RegisterFunctions(db, context);
}

// The static local is initialised exactly once, even under concurrent callers, so the extension is
// registered once per process. Connect calls this before SQLDriverConnectW so it is in place when
// the SQLite driver opens its file.
void InstallAutoExtension() {
    static const bool installed = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterOnOpen));
        return true;
    }();
    (void)installed;
}

// ------------------------------------------------------------------ diagnostics

std::vector<odbc::Diagnostic> ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    // Collects the diagnostic records of one handle in record order; the result is empty when
    // there are none.
    std::vector<odbc::Diagnostic> result;
    // A null handle (for example after a failed allocation) has no records to read.
    if (!handle) {
        return result;
    }
    // Record numbers start at 1 and at most 49 are read; the loop stops at the first record the
    // driver does not return, which is how the end of the list shows up.
    for (SQLSMALLINT record = 1; record < 50; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message, 2048, &length);
        if (!SQL_SUCCEEDED(rc)) {
            break;
        }
        odbc::Diagnostic diagnostic;
        // An SQLSTATE is always five characters, and the buffer holds those plus a terminator.
        diagnostic.sqlState = FromWide(state, 5);
        diagnostic.nativeError = native;
        // The driver reports the full message length even when it had to truncate the text to fit
        // 2047 units plus terminator, so the count is capped at what the buffer actually holds.
        diagnostic.message = FromWide(message, std::min<qsizetype>(length, 2047));
        result.push_back(diagnostic);
    }
    return result;
}

// ------------------------------------------------------------------ parameters

// A value bound to a statement; its buffer stays put until the statement ran.
struct BoundValue {
    // Bind uses only the one field that matches the Variant's kind; the other fields stay zero.
    std::u16string text;
    SQLBIGINT integer = 0;
    double real = 0;
    // Holds SQL_NULL_DATA for NULL or the text's byte length. ODBC reads it only when the
    // statement executes, so it must stay at the same address until then.
    SQLLEN indicator = 0;
};

// Quotes an identifier the way the dialect does. SQLite uses double quotes with inner quotes
// doubled; SQL Server uses brackets with a closing bracket doubled, so a]b becomes [a]]b].
QString Quote(const QString& name, Dialect dialect) {
    if (dialect == Dialect::Sqlite) {
        return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
    }
    return u'[' + QString(name).replace(u']', QLatin1String("]]")) + u']';
}

// Tells whether text has the stored date shape: ten characters of date only, or at least nineteen
// characters with a time, where any extra characters must start with a '.' fraction. A space must
// separate date and time, so a "T" form does not match here. For example, lengths 11 to 18 fail,
// and a 23-character text passes only if its twentieth character is '.'.
bool IsStoredDate(const QString& text) {
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    // Only length 10 or length 19 and above can match; the digit check covers the first 10 or 19
    // characters.
    if (text.size() != 10 && text.size() < 19) {
        return false;
    }
    int check = text.size() == 10 ? 10 : 19;
    for (int i = 0; i < check; ++i) {
        QChar c = text[i];
        if (pattern[i] == 'd' ? !c.isDigit() : c != QLatin1Char(pattern[i])) {
            return false;
        }
    }
    return text.size() <= 19 || text[19] == u'.';
}

// ------------------------------------------------------------------ the session

class OdbcSession final : public Session {
public:
    // Only stores the target, the timeouts and the shared counters; nothing connects until Connect
    // is called.
    OdbcSession(odbc::DriverTarget target, const OpenOptions& options,
                std::shared_ptr<OdbcBackend::Counters> counters)
        : target_(std::move(target)), counters_(std::move(counters)) {
        loginTimeout_ = options.connectionTimeout;
        commandTimeout_ = options.commandTimeout;
    }

    // Any open transaction is rolled back and every handle freed through Disconnect.
    ~OdbcSession() override { Disconnect(); }

    // Allocates the environment and connection handles, connects with the connection string for
    // the named database, and then picks the dialect from the DBMS name. Any failure frees what
    // was allocated and throws.
    void Connect(const QString& database) {
        std::optional<QString> connectionString = target_.ConnectionStringFor(database);
        // A name with no connection string fails the way the server refuses an unknown database at
        // login, with SQLSTATE 42000.
        if (!connectionString) {
            QString name = database.trimmed();
            throw ProviderError::Single(
                E_FAIL_, kNativeCannotOpenDatabase, QStringLiteral("42000"),
                QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                    .arg(name),
                ProviderSource());
        }
        // The calls are evaluated in order and stop at the first failure. Disconnect frees
        // whatever handle was already allocated, because it checks each one before freeing.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)) ||
            !SQL_SUCCEEDED(
                SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
            !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
            Disconnect();
            throw ProviderError::Single(
                E_FAIL_, 0, QStringLiteral("HY001"),
                QStringLiteral("[Vandria] The ODBC driver manager could not be started."), ProviderSource());
        }
        // A negative timeout is clamped to 0. The return code is not checked, so a driver that
        // rejects the attribute still connects.
        SQLSetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, loginTimeout_))), 0);
        std::u16string text = Wide(*connectionString);
        // Must run before SQLDriverConnectW so the SQLite driver's open goes through
        // RegisterOnOpen.
        InstallAutoExtension();
        // The name the database goes by: an SQLite file's, as found in the folder.
        QString opening = database.trimmed();
        if (!target_.folder.isEmpty()) {
            opening = QFileInfo(EmbeddedServers::FileInFolder(target_.folder, database).value_or(opening))
                          .completeBaseName();
        }
        database_ = opening;
        // Points at a local variable, so it is valid only while SQLDriverConnectW runs and is
        // reset to null right after. Later opens on this thread then see null.
        tOpeningDatabase = &opening;
        SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, WidePtr(text), static_cast<SQLSMALLINT>(text.size()),
                                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        tOpeningDatabase = nullptr;
        if (!SQL_SUCCEEDED(rc)) {
            // Diagnostics are read from dbc_ before Disconnect frees it; passing true maps them as
            // failures to open.
            ProviderError error = Failure(SQL_HANDLE_DBC, dbc_, true);
            Disconnect();
            throw error;
        }
        connected_ = true;
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        // The driver returns the length in bytes, which is divided by the width of SQLWCHAR to get
        // characters. sizeof(name) is also in bytes, as SQLGetInfoW expects.
        SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof(name), &length);
        dbmsName_ = FromWide(name, length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)));
        // Any name containing "SQLite", in any case, selects the SQLite dialect; every other
        // driver is treated as SQL Server.
        dialect_ = dbmsName_.contains(QLatin1String("SQLite"), Qt::CaseInsensitive) ? Dialect::Sqlite
                                                                                    : Dialect::SqlServer;
        if (dialect_ == Dialect::Sqlite) {
            Direct(QStringLiteral("PRAGMA foreign_keys=ON"));
        }
    }

    QString ProviderName() const override { return ProviderSource(); }

    // On SQLite this is the name Connect stored. On SQL Server it asks the driver for the current
    // catalog each time, and falls back to the stored name if that fails or there is no
    // connection.
    QString CurrentDatabase() const override {
        if (dialect_ == Dialect::Sqlite || !dbc_) {
            return database_;
        }
        SQLWCHAR name[256] = {};
        SQLINTEGER length = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, name, sizeof(name), &length))) {
            return FromWide(name, length / static_cast<SQLINTEGER>(sizeof(SQLWCHAR)));
        }
        return database_;
    }

    // SQL Server changes the catalog on the same connection. SQLite has to reconnect to another
    // file, which is skipped when the name equals the current one (ignoring case).
    void UseDatabase(const QString& database) override {
        QString name = database.trimmed();
        RequireAlive();
        if (dialect_ == Dialect::SqlServer) {
            std::u16string wide = Wide(name);
            // Counted before the call because setting the catalog can reach the server.
            Count();
            SQLRETURN rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, WidePtr(wide),
                                              static_cast<SQLINTEGER>(wide.size() * sizeof(SQLWCHAR)));
            if (!SQL_SUCCEEDED(rc)) {
                throw Failure(SQL_HANDLE_DBC, dbc_, false);
            }
            return;
        }
        if (name.compare(database_, Qt::CaseInsensitive) == 0) {
            return;
        }
        // The database is checked before Disconnect, so an unknown name leaves the current
        // connection open.
        if (!target_.ConnectionStringFor(name)) {
            throw ProviderError::NoSuchDatabase(name, ProviderSource());
        }
        // A reconnect would roll back the open transaction through Disconnect, so switching files
        // inside one is refused.
        if (tranCount_ > 0) {
            throw ProviderError::SwitchInsideTransaction(name, ProviderSource());
        }
        Disconnect();
        Connect(name);
    }

    void SetCommandTimeout(int seconds) override { commandTimeout_ = std::max(0, seconds); }

    // SQL Server receives the batch as one statement. SQLite first gets it translated into
    // separate commands; any other databases the batch names are attached first, then each command
    // runs in order. All errors collected along the way are thrown together at the end.
    ExecuteResult Execute(const QString& statement, bool wantRows) override {
        RequireAlive();
        ExecuteResult result;
        std::vector<Error> errors;
        if (dialect_ == Dialect::SqlServer) {
            RunBatch(statement, wantRows, true, result, errors);
        } else {
            sqlite::TranslatedBatch batch = sqlite::TranslateBatch(statement, database_);
            for (const QString& other : batch.otherDatabases) {
                EnsureAttached(other);
            }
            for (const sqlite::Command& command : batch.commands) {
                try {
                    switch (command.kind) {
                        case sqlite::CommandKind::Begin:
                            BeginTransaction();
                            break;
                        case sqlite::CommandKind::Commit:
                            CommitTransaction();
                            break;
                        case sqlite::CommandKind::Rollback:
                            RollbackTransaction();
                            break;
                        case sqlite::CommandKind::Use:
                            UseDatabase(command.database);
                            break;
                        case sqlite::CommandKind::Nothing:
                            break;
                        case sqlite::CommandKind::Sql: {
                            // A write that changes no rows can alter table definitions, so the
                            // cached declared types are dropped before it runs.
                            if (command.writes && !command.changesRows) {
                                declaredTypes_.clear();
                            }
                            size_t before = errors.size();
                            // Only the first command that yields a result set fills result.rows;
                            // once rows are held, later commands are run without capturing theirs.
                            RunBatch(command.sql, wantRows && !result.rows, command.changesRows, result,
                                     errors);
                            // Failure has just set statementOnly_ for this command. If the error
                            // ended more than that statement, the batch stops; otherwise a
                            // statement-terminated note is added and the next command runs.
                            if (errors.size() > before) {
                                if (!statementOnly_) {
                                    throw StopBatch{};
                                }
                                errors.push_back(sqlite::StatementTerminated(ProviderSource()));
                            }
                            break;
                        }
                    }
                } catch (const StopBatch&) {
                    break;
                } catch (const ProviderError& error) {
                    // A ProviderError from BEGIN, COMMIT, ROLLBACK or USE is added to the
                    // collected errors and ends the batch.
                    errors.insert(errors.end(), error.Errors().begin(), error.Errors().end());
                    break;
                }
            }
        }
        if (!errors.empty()) {
            // Number and description are copied before the errors vector is moved into the
            // constructor, since argument evaluation order is unspecified.
            const long number = errors.front().Number;
            const QString description = errors.front().Description;
            throw ProviderError(number, description, std::move(errors));
        }
        return result;
    }

    // Transactions nest as a counter, and only the outermost BEGIN turns autocommit off. For
    // example, two BEGINs leave tranCount_ at 2 with a single attribute change.
    void BeginTransaction() override {
        RequireAlive();
        if (tranCount_ == 0) {
            SQLRETURN rc = SQLSetConnectAttrW(
                dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
            if (!SQL_SUCCEEDED(rc)) {
                throw Failure(SQL_HANDLE_DBC, dbc_, false);
            }
        }
        ++tranCount_;
    }

    // Inner COMMITs only decrease the count; the COMMIT that takes it from 1 to 0 commits on the
    // driver.
    void CommitTransaction() override {
        RequireAlive();
        if (tranCount_ == 0) {
            throw ProviderError::Single(
                DB_E_ERRORSINCOMMAND, 3902, QStringLiteral("25000"),
                QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                ProviderSource());
        }
        if (tranCount_ == 1) {
            EndTransaction(SQL_COMMIT);
        }
        --tranCount_;
    }

    // A ROLLBACK undoes every nesting level at once, as SQL Server's does. The count is set to 0
    // before the driver call, so it is reset even if that call throws.
    void RollbackTransaction() override {
        RequireAlive();
        if (tranCount_ == 0) {
            throw ProviderError::Single(
                DB_E_ERRORSINCOMMAND, 3903, QStringLiteral("25000"),
                QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
                ProviderSource());
        }
        tranCount_ = 0;
        EndTransaction(SQL_ROLLBACK);
    }

    // Serves only the tables and columns schema rowsets. Restriction positions are catalog, schema
    // and table, and the fourth is the table type for tables or the column name for columns; a
    // missing or absent restriction matches anything.
    RowSet OpenSchema(int schema, const std::vector<Variant>& restrictions) override {
        RequireAlive();
        auto restriction = [&](size_t index) -> QString {
            if (index >= restrictions.size() || restrictions[index].IsMissing()) {
                return {};
            }
            return restrictions[index].toString().trimmed();
        };
        const QString catalog = restriction(0);
        const QString owner = restriction(1);
        const QString table = restriction(2);
        const QString last = restriction(3);
        if (schema != adSchemaTables && schema != adSchemaColumns) {
            throw ProviderError::Single(E_FAIL_, 0, QStringLiteral("HY000"),
                                        QStringLiteral("The schema rowset %1 is not supported.").arg(schema),
                                        ProviderSource());
        }
        // An SQLite file has one catalogue and no owners: it shows as the
        // database's name and dbo, as the embedded server shows it.
        const bool sqlite = dialect_ == Dialect::Sqlite;
        QString catalogArgument;
        QString catalogName = CurrentDatabase();
        // A catalog other than the current one is passed to the ODBC catalog functions on SQL
        // Server. On SQLite the file is attached instead, and its schema name is used.
        if (!catalog.isEmpty() && catalog.compare(catalogName, Qt::CaseInsensitive) != 0) {
            catalogArgument = sqlite ? EnsureAttached(catalog) : catalog;
            catalogName = catalog;
        }
        RowSet rows;
        auto column = [&](const char* name, int type, long size) {
            ColumnInfo info;
            info.name = QString::fromLatin1(name);
            info.type = type;
            info.definedSize = size;
            rows.columns.push_back(info);
        };
        // Matching ignores case, and an empty restriction matches every value.
        auto matches = [](const QString& wanted, const QString& value) {
            return wanted.isEmpty() || wanted.compare(value, Qt::CaseInsensitive) == 0;
        };
        Statement catalogue(this);
        std::u16string catalogText = Wide(catalogArgument);
        // A null pointer with length 0 asks the catalog functions for the current catalog.
        SQLWCHAR* catalogPointer = catalogArgument.isEmpty() ? nullptr : WidePtr(catalogText);
        SQLSMALLINT catalogLength =
            catalogArgument.isEmpty() ? 0 : static_cast<SQLSMALLINT>(catalogText.size());
        if (schema == adSchemaTables) {
            struct Object {
                QString catalog, owner, name, type;
            };
            std::vector<Object> objects;
            if (sqlite && !catalogArgument.isEmpty()) {
                // An attached file is read from its sqlite_master table, with every object shown
                // as catalogName and dbo.
                for (const auto& [name, type] : AttachedObjects(catalogArgument)) {
                    Object object{catalogName, QStringLiteral("dbo"), name, type};
                    if (matches(owner, object.owner) && matches(table, object.name) &&
                        matches(last, object.type)) {
                        objects.push_back(object);
                    }
                }
            } else if (!(sqlite && !owner.isEmpty() &&
                         owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)) {
                std::u16string types = Wide(QStringLiteral("TABLE,VIEW"));
                Count();
                // SQLTables result columns 1 to 4 are catalog, schema, name and type, which is how
                // the Text calls below read them.
                catalogue.Check(SQLTablesW(catalogue.handle, catalogPointer, catalogLength, nullptr, 0,
                                           nullptr, 0, WidePtr(types),
                                           static_cast<SQLSMALLINT>(types.size())));
                while (catalogue.Fetch()) {
                    Object object{catalogue.Text(1), catalogue.Text(2), catalogue.Text(3), catalogue.Text(4)};
                    if (sqlite) {
                        object.catalog = catalogName;
                        object.owner = QStringLiteral("dbo");
                    }
                    // SQLite's internal tables are hidden, as AttachedObjects also hides them.
                    if (object.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
                        continue;
                    }
                    // Types other than TABLE and VIEW are dropped even if the driver returns them.
                    if (object.type != QLatin1String("TABLE") && object.type != QLatin1String("VIEW")) {
                        continue;
                    }
                    if (matches(catalog, object.catalog) && matches(owner, object.owner) &&
                        matches(table, object.name) && matches(last, object.type)) {
                        objects.push_back(object);
                    }
                }
            }
            // Sorted by type, so TABLE comes before VIEW, then by name ignoring case.
            std::sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) {
                if (a.type != b.type) {
                    return a.type < b.type;
                }
                return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
            });
            // Cells are stored row after row, four to a row, in the order of these columns.
            column("TABLE_CATALOG", adVarWChar, 128);
            column("TABLE_SCHEMA", adVarWChar, 128);
            column("TABLE_NAME", adVarWChar, 128);
            column("TABLE_TYPE", adVarWChar, 32);
            for (const Object& object : objects) {
                rows.cells.emplace_back(object.catalog);
                rows.cells.emplace_back(object.owner);
                rows.cells.emplace_back(object.name);
                rows.cells.emplace_back(object.type);
            }
            return rows;
        }
        // The columns rowset has twelve cells per row, in this order.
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
        // On SQLite, an owner other than dbo gives the columns with no rows.
        if (sqlite && !owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0) {
            return rows;
        }
        struct Row {
            QString catalog, owner, table, column, defaultValue;
            long ordinal;
            bool nullable;
            DeclaredType type;
        };
        std::vector<Row> found;
        if (sqlite && !catalogArgument.isEmpty()) {
            // The driver's catalogue shows only the file it opened; an attached
            // one is read from SQLite's own tables.
            for (const auto& [name, type] : AttachedObjects(catalogArgument)) {
                if (!matches(table, name)) {
                    continue;
                }
                RowSet columns = Query(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value "
                                                      "FROM pragma_table_info(?, ?) ORDER BY cid"),
                                       {Variant(name), Variant(catalogArgument)});
                for (size_t i = 0; i < columns.RowCount(); ++i) {
                    // Five cells per row: cid, name, type, notnull and dflt_value.
                    const Variant* cell = &columns.cells[i * 5];
                    if (!matches(last, cell[1].toString())) {
                        continue;
                    }
                    Row row{catalogName,
                            QStringLiteral("dbo"),
                            name,
                            cell[1].toString(),
                            cell[4].IsNull() ? QString() : cell[4].toString(),
                            static_cast<long>(cell[0].toInt64() + 1),
                            cell[3].toInt64() == 0,
                            ParseDeclaredType(cell[2].toString())};
                    // A column whose declared type does not parse is shown as varchar(8000).
                    if (row.type.type == 0) {
                        row.type.type = adVarChar;
                        row.type.definedSize = 8000;
                    }
                    found.push_back(row);
                }
            }
        }
        // The driver's catalogue is asked only when no attached file is in play, and the loop
        // below repeats the same test so it never fetches from a statement that was not executed.
        if (!(sqlite && !catalogArgument.isEmpty())) {
            Count();
            // No table or column pattern is sent; every column of the catalog comes back and the
            // matches calls filter them.
            catalogue.Check(SQLColumnsW(catalogue.handle, catalogPointer, catalogLength, nullptr, 0, nullptr,
                                        0, nullptr, 0));
        }
        while (!(sqlite && !catalogArgument.isEmpty()) && catalogue.Fetch()) {
            Row row;
            row.catalog = sqlite ? catalogName : catalogue.Text(1);
            row.owner = sqlite ? QStringLiteral("dbo") : catalogue.Text(2);
            row.table = catalogue.Text(3);
            row.column = catalogue.Text(4);
            if (row.table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
                !matches(catalog, row.catalog) || !matches(owner, row.owner) || !matches(table, row.table) ||
                !matches(last, row.column)) {
                continue;
            }
            // Reads the SQLColumns result by position: 5 is the SQL type code, 6 the type name, 7
            // the size, 9 the decimal digits, 11 nullability, 13 the default and 17 the ordinal.
            SQLSMALLINT sqlType = static_cast<SQLSMALLINT>(catalogue.Text(5).toInt());
            QString typeName = catalogue.Text(6);
            long size = catalogue.Text(7).toLong();
            int digits = catalogue.Text(9).toInt();
            // Only SQL_NO_NULLS counts as not nullable; an unknown nullability is shown as
            // nullable.
            row.nullable = catalogue.Text(11).toInt() != SQL_NO_NULLS;
            row.defaultValue = catalogue.Text(13);
            row.ordinal = catalogue.Text(17).toLong();
            row.type = TypeOf(sqlType, typeName, size, digits);
            // On SQLite, the declared type in CREATE TABLE replaces the driver's report whenever
            // it parses.
            if (sqlite) {
                if (std::optional<QString> declared =
                        DeclaredTypeOf(catalogArgument, row.table, row.column)) {
                    DeclaredType parsed = ParseDeclaredType(*declared);
                    if (parsed.type != 0) {
                        row.type = parsed;
                    }
                }
            }
            if (row.type.type == 0) {
                row.type.type = adVarChar;
                row.type.definedSize = 8000;
            }
            found.push_back(row);
        }
        // Stable, so rows with the same table and ordinal keep the order they were fetched in.
        std::stable_sort(found.begin(), found.end(), [](const Row& a, const Row& b) {
            int byTable = a.table.compare(b.table, Qt::CaseInsensitive);
            return byTable != 0 ? byTable < 0 : a.ordinal < b.ordinal;
        });
        for (const Row& row : found) {
            const DeclaredType& type = row.type;
            // An empty default text is shown the same as no default.
            bool hasDefault = !row.defaultValue.isEmpty();
            rows.cells.emplace_back(row.catalog);
            rows.cells.emplace_back(row.owner);
            rows.cells.emplace_back(row.table);
            rows.cells.emplace_back(row.column);
            rows.cells.emplace_back(static_cast<long long>(row.ordinal));
            rows.cells.emplace_back(hasDefault);
            rows.cells.push_back(hasDefault ? Variant(row.defaultValue) : Variant::Null());
            rows.cells.emplace_back(row.nullable);
            rows.cells.emplace_back(type.type);
            // Length is given only for text types, precision only for non-text types that have
            // one, and scale only for decimal and currency columns; all other cases are NULL.
            rows.cells.push_back(IsTextType(type.type) ? Variant(static_cast<long long>(type.definedSize))
                                                       : Variant::Null());
            rows.cells.push_back(type.precision > 0 && !IsTextType(type.type) ? Variant(type.precision)
                                                                              : Variant::Null());
            rows.cells.push_back(type.valueClass == ValueClass::Decimal ||
                                         type.valueClass == ValueClass::Currency
                                     ? Variant(type.numericScale)
                                     : Variant::Null());
        }
        return rows;
    }

    // SQL Server names a result column's table only in browse mode; the
    // server's own description of the statement's first result says it.
    void DescribeSources(const QString& statement, std::vector<ColumnInfo>& columns) override {
        // Not an error when not connected; the columns are simply left as they are.
        if (dialect_ != Dialect::SqlServer || !connected_ || lost_) {
            return;
        }
        try {
            // Rows and columns are paired by position, and is_hidden = 0 leaves out the extra key
            // columns that browse information adds, so positions line up.
            RowSet sources = Query(QStringLiteral("SELECT source_database, source_table, source_column "
                                                  "FROM sys.dm_exec_describe_first_result_set(?, NULL, 1) "
                                                  "WHERE is_hidden = 0 ORDER BY column_ordinal"),
                                   {Variant(statement)});
            const QString current = CurrentDatabase();
            for (size_t i = 0; i < sources.RowCount() && i < columns.size(); ++i) {
                const Variant* source = &sources.cells[i * 3];
                ColumnInfo& column = columns[i];
                // A base table the driver already gave is kept, and a source without a table or
                // column is skipped.
                if (!column.baseTable.isEmpty() || source[1].IsNull() || source[2].IsNull()) {
                    continue;
                }
                column.baseTable = source[1].toString();
                column.baseColumn = source[2].toString();
                QString database = source[0].IsNull() ? QString() : source[0].toString();
                // The catalog is left empty for the current database, which is how Materialise
                // marks a table in the current database too.
                column.baseCatalog =
                    database.compare(current, Qt::CaseInsensitive) == 0 ? QString() : database;
            }
        } catch (const ProviderError&) {
            // A server without the description (before SQL Server 2012): the
            // recordset stays without base tables and refuses changes, as ADO would.
        }
    }

    // Returns the key columns ordered by their sequence in the key; the vector is empty for a
    // table without a primary key.
    std::vector<QString> PrimaryKey(const RowTarget& target) override {
        RequireAlive();
        Statement keys(this);
        QString catalog;
        if (!target.catalog.isEmpty() &&
            target.catalog.compare(CurrentDatabase(), Qt::CaseInsensitive) != 0) {
            // Catalog rules are the same as in OpenSchema: SQLite attaches the file and uses its
            // schema name, SQL Server passes the name as given.
            catalog = dialect_ == Dialect::Sqlite ? EnsureAttached(target.catalog) : target.catalog;
        }
        std::u16string catalogText = Wide(catalog);
        std::u16string table = Wide(target.table);
        Count();
        keys.Check(SQLPrimaryKeysW(keys.handle, catalog.isEmpty() ? nullptr : WidePtr(catalogText),
                                   static_cast<SQLSMALLINT>(catalogText.size()), nullptr, 0, WidePtr(table),
                                   static_cast<SQLSMALLINT>(table.size())));
        std::map<long, QString> ordered;
        while (keys.Fetch()) {
            // SQLPrimaryKeys gives the column name in result column 4 and its position in the key
            // in column 5; the map keeps the keys in position order.
            ordered.emplace(keys.Text(5).toLong(), keys.Text(4));
        }
        std::vector<QString> result;
        for (const auto& [sequence, name] : ordered) {
            result.push_back(name);
        }
        return result;
    }

    // Values follow placeholder order: assignments first, then the values WhereClause appends. For
    // example, two assignments with where id=5 and x NULL give "UPDATE [T] SET [a] = ?, [b] = ?
    // WHERE [id] = ? AND [x] IS NULL" with three values.
    long UpdateRow(const RowTarget& target, const std::vector<ColumnValue>& assignments,
                   const std::vector<ColumnValue>& where) override {
        QString sql = QStringLiteral("UPDATE %1 SET ").arg(Qualified(target));
        std::vector<Variant> values;
        for (size_t i = 0; i < assignments.size(); ++i) {
            sql += (i ? QStringLiteral(", ") : QString()) + Quote(assignments[i].column, dialect_) +
                   QStringLiteral(" = ?");
            values.push_back(assignments[i].value);
        }
        sql += WhereClause(where, values);
        return WriteOneRow(sql, values);
    }

    long DeleteRow(const RowTarget& target, const std::vector<ColumnValue>& where) override {
        std::vector<Variant> values;
        QString sql = QStringLiteral("DELETE FROM %1").arg(Qualified(target)) + WhereClause(where, values);
        return WriteOneRow(sql, values);
    }

    // Inserts the row, then reads back the readBack columns as stored, so values the database
    // filled in (defaults, identity, rowid) can be seen. An empty values list inserts a row of
    // defaults.
    std::vector<Variant> InsertRow(const RowTarget& target, const std::vector<ColumnValue>& values,
                                   const std::vector<QString>& readBack) override {
        RequireAlive();
        const QString qualified = Qualified(target);
        QString sql;
        std::vector<Variant> parameters;
        if (values.empty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified);
        } else {
            QStringList names;
            QStringList marks;
            for (const ColumnValue& value : values) {
                names << Quote(value.column, dialect_);
                marks << QStringLiteral("?");
                parameters.push_back(value.value);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(qualified, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Run(sql, parameters);
        if (readBack.empty()) {
            // Nothing to read back, so no second query is run.
            return {};
        }
        QStringList columns;
        for (const QString& name : readBack) {
            columns << Quote(name, dialect_);
        }
        // The row as stored: by its rowid on SQLite; on a server by its key,
        // the one key column not given being the identity the server assigned.
        QString locate;
        std::vector<Variant> keyValues;
        // last_insert_rowid() belongs to this connection, so an insert from another connection
        // does not disturb it.
        if (dialect_ == Dialect::Sqlite) {
            locate = QStringLiteral("rowid = last_insert_rowid()");
        } else {
            std::vector<QString> key = PrimaryKey(target);
            QStringList conditions;
            int missing = 0;
            for (const QString& name : key) {
                auto given = std::find_if(values.begin(), values.end(), [&](const ColumnValue& value) {
                    return value.column.compare(name, Qt::CaseInsensitive) == 0;
                });
                // A key column not given is assumed to be the identity; @@IDENTITY is the last
                // identity value made on the connection.
                if (given == values.end()) {
                    ++missing;
                    conditions << Quote(name, dialect_) + QStringLiteral(" = @@IDENTITY");
                } else {
                    conditions << Quote(name, dialect_) + QStringLiteral(" = ?");
                    keyValues.push_back(given->value);
                }
            }
            // Without a key, or with more than one key column not given, the row cannot be found,
            // so the values given are returned instead.
            if (key.empty() || missing > 1) {
                return GivenValues(values, readBack);
            }
            locate = conditions.join(QStringLiteral(" AND "));
        }
        RowSet row = Query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(columns.join(QStringLiteral(", ")), qualified, locate),
                           keyValues);
        // Exactly one row returns its cells in readBack order; zero or several rows fall back to
        // the values given.
        if (row.RowCount() == 1) {
            return row.cells;
        }
        return GivenValues(values, readBack);
    }

private:
    // Thrown only inside Execute's command loop to leave it without adding another error.
    struct StopBatch {};

    // One statement handle, freed when done; its calls' failures become ProviderErrors.
    struct Statement {
        // Allocation failures are reported with the connection's diagnostics. The timeout is read
        // here, so SetCommandTimeout affects only statements created after it; a timeout of 0 sets
        // no limit.
        explicit Statement(OdbcSession* owner) : session(owner) {
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session->dbc_, &handle))) {
                ProviderError error = session->Failure(SQL_HANDLE_DBC, session->dbc_, false);
                handle = SQL_NULL_HSTMT;
                throw error;
            }
            if (session->commandTimeout_ > 0) {
                SQLSetStmtAttrW(handle, SQL_ATTR_QUERY_TIMEOUT,
                                reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(session->commandTimeout_)),
                                0);
            }
        }
        ~Statement() {
            if (handle) {
                SQLFreeHandle(SQL_HANDLE_STMT, handle);
            }
        }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        void Check(SQLRETURN rc) {
            // SQL_NO_DATA is not a failure; a searched UPDATE that matches no rows returns it, for
            // example.
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                throw session->Failure(SQL_HANDLE_STMT, handle, false);
            }
        }
        // Returns false after the last row; any other failure is thrown through Check.
        bool Fetch() {
            SQLRETURN rc = SQLFetch(handle);
            if (rc == SQL_NO_DATA) {
                return false;
            }
            Check(rc);
            return true;
        }
        // A column of the current row as text; empty for NULL.
        QString Text(SQLUSMALLINT column) {
            std::optional<QString> value = session->ReadText(handle, column);
            return value.value_or(QString());
        }

        OdbcSession* session;
        SQLHSTMT handle = SQL_NULL_HSTMT;
    };

    // How the values of one result column are read.
    struct ColumnReader {
        ValueClass valueClass = ValueClass::Unknown;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        // Set when a column's type cannot come from a declared type; the reader then types the
        // column by the values it sees.
        bool expression = false;  // SQLite expression: the values say what it is
        // Whether the column's text values look like stored dates. It is decided by the first text
        // value and fixed from then on (see decided).
        bool dateText = false;
        bool decided = false;
        // Set once any integer falls outside 32 bits; the column then becomes a BigInt.
        bool wide = false;
        // Length of the longest text value seen, used as the defined size of a text expression
        // column.
        long maxLength = 0;
    };

    // SQLSTATE 08003 is the ODBC state for a connection that does not exist. The error is raised
    // both before Connect and after the driver has reported the link lost.
    void RequireAlive() {
        if (!connected_ || lost_) {
            throw ProviderError::Single(
                E_FAIL_, kNativeLostConnection, QStringLiteral("08003"),
                QStringLiteral("[Vandria] The connection to %1 is not open.").arg(target_.server),
                ProviderSource());
        }
    }

    // Counts one round trip for the current database, keyed by its name in upper case. The
    // counters are shared by every session of the backend, hence the lock.
    void Count() {
        std::lock_guard guard(counters_->lock);
        ++counters_->roundTrips[CurrentDatabaseCached().toUpper()];
    }

    // On SQL Server this still asks the driver, through CurrentDatabase.
    QString CurrentDatabaseCached() const {
        return dialect_ == Dialect::Sqlite ? database_ : CurrentDatabase();
    }

    // Maps every diagnostic record and returns the error without throwing it, as a side effect
    // setting statementOnly_ and possibly lost_. statementOnly is true only if every
    // non-informational record says it ends just the statement; for example, a 01000 note with one
    // such error keeps it true. With no records at all, a generic error is made and statementOnly
    // becomes false.
    ProviderError Failure(SQLSMALLINT type, SQLHANDLE handle, bool opening) {
        std::vector<Error> errors;
        bool statementOnly = true;
        for (const odbc::Diagnostic& diagnostic : ReadDiagnostics(type, handle)) {
            odbc::MappedDiagnostic mapped =
                odbc::MapDiagnostic(diagnostic, dialect_, ProviderSource(), opening);
            if (mapped.lostConnection) {
                // Nothing more goes through this connection; the data layer reconnects.
                lost_ = true;
            }
            // SQL Server's informational notes ("The statement has been terminated.") say nothing of the
            // kind.
            if (!mapped.entry.SQLState.startsWith(QLatin1String("01"))) {
                statementOnly = statementOnly && mapped.statementOnly;
            }
            errors.push_back(mapped.entry);
        }
        if (errors.empty()) {
            statementOnly = false;
            Error entry;
            entry.Number = E_FAIL_;
            entry.SQLState = QStringLiteral("HY000");
            entry.Description = opening
                                    ? QStringLiteral("[Vandria] Cannot connect to server %1 through ODBC.")
                                          .arg(target_.server)
                                    : QStringLiteral("[Vandria] The ODBC driver failed without saying why.");
            entry.Source = ProviderSource();
            errors.push_back(entry);
        }
        statementOnly_ = statementOnly;
        long number = errors.front().Number;
        QString description = errors.front().Description;
        return ProviderError(number, description, std::move(errors));
    }

    // Autocommit is turned back on even if ending the transaction failed, so later statements run
    // on their own; the failure is thrown afterwards.
    void EndTransaction(SQLSMALLINT completion) {
        Count();
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
        SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                           SQL_IS_UINTEGER);
        if (!SQL_SUCCEEDED(rc)) {
            throw Failure(SQL_HANDLE_DBC, dbc_, false);
        }
    }

    // An open transaction is rolled back while the link still works, then the connection is closed
    // and the connection handle is freed before the environment, as ODBC requires. The handles are
    // nulled and all state is reset, so it can run again, for example from the destructor after a
    // failed UseDatabase. The caches are cleared because attachments belong to the closed
    // connection.
    void Disconnect() {
        if (dbc_) {
            if (connected_) {
                if (tranCount_ > 0 && !lost_) {
                    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
                }
                SQLDisconnect(dbc_);
            }
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            dbc_ = SQL_NULL_HDBC;
        }
        if (env_) {
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
            env_ = SQL_NULL_HENV;
        }
        connected_ = false;
        lost_ = false;
        tranCount_ = 0;
        attached_.clear();
        declaredTypes_.clear();
    }

    // ------------------------------------------------------------ statements

    void Bind(Statement& statement, const std::vector<Variant>& values, std::vector<BoundValue>& buffers) {
        // Sized once before any binding so no buffer moves, because ODBC keeps the bound addresses
        // until execution.
        buffers.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            const Variant& value = values[i];
            BoundValue& buffer = buffers[i];
            SQLUSMALLINT index = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc = SQL_SUCCESS;
            switch (value.kind()) {
                case Variant::Kind::Empty:
                case Variant::Kind::Null:
                    // NULL is bound as wide text with a null indicator, so the value carries no
                    // type of its own.
                    buffer.indicator = SQL_NULL_DATA;
                    rc = SQLBindParameter(statement.handle, index, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          1, 0, nullptr, 0, &buffer.indicator);
                    break;
                case Variant::Kind::Integer:
                case Variant::Kind::Boolean:
                    // A Boolean is bound as 1 or 0, not VB's -1.
                    buffer.integer =
                        value.kind() == Variant::Kind::Boolean ? (value.toBool() ? 1 : 0) : value.toInt64();
                    rc = SQLBindParameter(statement.handle, index, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT,
                                          19, 0, &buffer.integer, 0, nullptr);
                    break;
                case Variant::Kind::Double:
                    buffer.real = value.toDouble();
                    rc = SQLBindParameter(statement.handle, index, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE,
                                          15, 0, &buffer.real, 0, nullptr);
                    break;
                case Variant::Kind::Currency:
                case Variant::Kind::Date:
                case Variant::Kind::String: {
                    QString text;
                    if (value.kind() == Variant::Kind::Date) {
                        text = DateToStoredText(value.toDateTime());
                    } else if (value.kind() == Variant::Kind::Currency) {
                        // A Currency value is sent as text with four decimals, so a scaled value
                        // of 123450 becomes "12.3450"; QString::number always uses '.' as the
                        // decimal separator.
                        text = QString::number(static_cast<double>(value.currencyScaled()) / 10000.0, 'f', 4);
                    } else {
                        text = value.toString();
                    }
                    buffer.text = Wide(text);
                    // The indicator is the length in bytes; the column size is in characters and
                    // at least 1, so an empty string still binds.
                    buffer.indicator = static_cast<SQLLEN>(buffer.text.size() * sizeof(char16_t));
                    SQLULEN size = std::max<SQLULEN>(1, buffer.text.size());
                    rc = SQLBindParameter(statement.handle, index, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                          size > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, size, 0,
                                          WidePtr(buffer.text), buffer.indicator, &buffer.indicator);
                    break;
                }
            }
            statement.Check(rc);
        }
    }

    // Runs one statement with parameters; returns the rows it changed.
    long Run(const QString& sql, const std::vector<Variant>& values) {
        Statement statement(this);
        std::vector<BoundValue> buffers;
        Bind(statement, values, buffers);
        std::u16string text = Wide(sql);
        Count();
        SQLRETURN rc = SQLExecDirectW(statement.handle, WidePtr(text), static_cast<SQLINTEGER>(text.size()));
        statement.Check(rc);
        SQLLEN count = 0;
        if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(SQLRowCount(statement.handle, &count))) {
            count = 0;
        }
        return static_cast<long>(std::max<SQLLEN>(0, count));
    }

    // Only the first result set is read, as rows; the Statement frees the handle on return.
    RowSet Query(const QString& sql, const std::vector<Variant>& values) {
        Statement statement(this);
        std::vector<BoundValue> buffers;
        Bind(statement, values, buffers);
        std::u16string text = Wide(sql);
        Count();
        statement.Check(
            SQLExecDirectW(statement.handle, WidePtr(text), static_cast<SQLINTEGER>(text.size())));
        return Materialise(statement);
    }

    // Runs SQL with no parameters and ignores the row count.
    void Direct(const QString& sql) { Run(sql, {}); }

    // Sends a batch and walks its results: the first result set is kept when
    // asked for, the others are read through; row counts add up. An error that
    // ends only its statement is collected and the batch goes on, as on the server.
    void RunBatch(const QString& sql, bool captureRows, bool countRows, ExecuteResult& result,
                  std::vector<Error>& errors) {
        Statement statement(this);
        std::u16string text = Wide(sql);
        Count();
        SQLRETURN rc = SQLExecDirectW(statement.handle, WidePtr(text), static_cast<SQLINTEGER>(text.size()));
        statementOnly_ = true;
        while (true) {
            if (rc == SQL_NO_DATA) {
                // On SQLite, a counting statement that returns no data still reports 0 rows
                // instead of a negative count.
                if (countRows && dialect_ == Dialect::Sqlite) {
                    result.recordsAffected = std::max(0L, result.recordsAffected);
                }
            } else if (!SQL_SUCCEEDED(rc)) {
                ProviderError error = Failure(SQL_HANDLE_STMT, statement.handle, false);
                errors.insert(errors.end(), error.Errors().begin(), error.Errors().end());
                // On SQL Server, the batch goes on only when the error ended just its statement
                // and the connection is still there; SQLite runs one command per call, so it
                // stops.
                if (!statementOnly_ || lost_ || dialect_ == Dialect::Sqlite) {
                    return;
                }
            } else {
                SQLSMALLINT columns = 0;
                SQLNumResultCols(statement.handle, &columns);
                if (columns > 0) {
                    if (captureRows) {
                        result.rows = Materialise(statement);
                        captureRows = false;
                    }
                } else if (countRows) {
                    SQLLEN count = -1;
                    if (SQL_SUCCEEDED(SQLRowCount(statement.handle, &count)) && count >= 0) {
                        result.recordsAffected =
                            std::max(0L, result.recordsAffected) + static_cast<long>(count);
                    }
                }
            }
            // The SQLite path runs one command per call, so there are no further results to walk.
            if (dialect_ == Dialect::Sqlite) {
                return;
            }
            // Moves to the next result and discards any rows of the current one that were not
            // read, which is how uncaptured result sets are read through.
            rc = SQLMoreResults(statement.handle);
            if (rc == SQL_NO_DATA) {
                return;
            }
        }
    }

    // Reads a column of the current row as text; nullopt for NULL.
    std::optional<QString> ReadText(SQLHSTMT handle, SQLUSMALLINT column) {
        QString value;
        SQLWCHAR buffer[2048];
        while (true) {
            SQLLEN indicator = 0;
            SQLRETURN rc = SQLGetData(handle, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
            if (rc == SQL_NO_DATA) {
                break;
            }
            if (!SQL_SUCCEEDED(rc)) {
                throw Failure(SQL_HANDLE_STMT, handle, false);
            }
            if (indicator == SQL_NULL_DATA) {
                return std::nullopt;
            }
            const qsizetype capacity = static_cast<qsizetype>(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
            qsizetype characters =
                indicator == SQL_NO_TOTAL || indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)) > capacity
                    ? capacity
                    : indicator / static_cast<qsizetype>(sizeof(SQLWCHAR));
            value += FromWide(buffer, characters);
            if (rc == SQL_SUCCESS) {
                break;
            }
        }
        return value;
    }

    // Turns a driver type name and size into declared-type text and parses it. A bare text type
    // gets its length added, so nvarchar with size 50 becomes nvarchar(50), and size 0 or above
    // 8000 becomes nvarchar(max). A bare decimal gets precision and scale, such as decimal(18,2),
    // and varbinary gets its length. If the name does not parse, the SQL type code decides.
    static DeclaredType TypeOf(SQLSMALLINT sqlType, const QString& typeName, long size, int digits) {
        QString name = typeName.trimmed();
        if (!name.isEmpty() && !name.contains(u'(')) {
            DeclaredType bare = ParseDeclaredType(name);
            if (bare.valueClass == ValueClass::Text && bare.type != adLongVarChar &&
                bare.type != adLongVarWChar && bare.type != adGUID) {
                name += size <= 0 || size > 8000 ? QStringLiteral("(max)") : QStringLiteral("(%1)").arg(size);
            } else if (bare.valueClass == ValueClass::Decimal) {
                name += QStringLiteral("(%1,%2)").arg(size).arg(digits);
            } else if (bare.type == adVarBinary) {
                name += QStringLiteral("(%1)").arg(size);
            }
        }
        DeclaredType type = name.isEmpty() ? DeclaredType{} : ParseDeclaredType(name);
        if (type.type != 0) {
            return type;
        }
        // A size below 1 is raised to 1, and an unlisted code falls back to varchar(8000).
        switch (sqlType) {
            case SQL_CHAR:
                return ParseDeclaredType(QStringLiteral("char(%1)").arg(std::max(1L, size)));
            case SQL_VARCHAR:
                return ParseDeclaredType(QStringLiteral("varchar(%1)").arg(std::max(1L, size)));
            case SQL_LONGVARCHAR:
                return ParseDeclaredType(QStringLiteral("text"));
            case SQL_WCHAR:
                return ParseDeclaredType(QStringLiteral("nchar(%1)").arg(std::max(1L, size)));
            case SQL_WVARCHAR:
                return ParseDeclaredType(QStringLiteral("nvarchar(%1)").arg(std::max(1L, size)));
            case SQL_WLONGVARCHAR:
                return ParseDeclaredType(QStringLiteral("ntext"));
            case SQL_INTEGER:
                return ParseDeclaredType(QStringLiteral("int"));
            case SQL_SMALLINT:
                return ParseDeclaredType(QStringLiteral("smallint"));
            case SQL_TINYINT:
                return ParseDeclaredType(QStringLiteral("tinyint"));
            case SQL_BIGINT:
                return ParseDeclaredType(QStringLiteral("bigint"));
            case SQL_BIT:
                return ParseDeclaredType(QStringLiteral("bit"));
            case SQL_REAL:
                return ParseDeclaredType(QStringLiteral("real"));
            case SQL_FLOAT:
            case SQL_DOUBLE:
                return ParseDeclaredType(QStringLiteral("float"));
            case SQL_DECIMAL:
            case SQL_NUMERIC:
                return ParseDeclaredType(QStringLiteral("decimal(%1,%2)").arg(size).arg(digits));
            case SQL_TYPE_DATE:
                return ParseDeclaredType(QStringLiteral("date"));
            case SQL_TYPE_TIMESTAMP:
                return ParseDeclaredType(QStringLiteral("datetime"));
            case SQL_GUID:
                return ParseDeclaredType(QStringLiteral("uniqueidentifier"));
            case SQL_BINARY:
            case SQL_VARBINARY:
                return ParseDeclaredType(QStringLiteral("varbinary(%1)").arg(std::max(1L, size)));
            case SQL_LONGVARBINARY:
                return ParseDeclaredType(QStringLiteral("image"));
            default:
                return ParseDeclaredType(QStringLiteral("varchar(8000)"));
        }
    }

    // Reads one string attribute of a result column, converting the byte length the driver gives
    // into characters, capped at the buffer's 511. Failure gives an empty string.
    QString Attribute(SQLHSTMT handle, SQLUSMALLINT column, SQLUSMALLINT field) {
        SQLWCHAR buffer[512] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(
                SQLColAttributeW(handle, column, field, buffer, sizeof(buffer), &length, nullptr))) {
            return {};
        }
        return FromWide(buffer,
                        std::min<qsizetype>(length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 511));
    }

    // The declared type of a column of an SQLite table, as written in its CREATE TABLE.
    std::optional<QString> DeclaredTypeOf(const QString& schema, const QString& table,
                                          const QString& column) {
        // An empty schema means SQLite's main schema; both parts of the key are upper-cased, so
        // lookups ignore case.
        QString key = (schema.isEmpty() ? QStringLiteral("main") : schema).toUpper() + u'.' + table.toUpper();
        auto it = declaredTypes_.find(key);
        // A table's declarations are loaded once and kept until Disconnect or until a write that
        // changes no rows. A missing table caches an empty map, and every column of it then gives
        // nullopt.
        if (it == declaredTypes_.end()) {
            // The pragma's own columns are read by their values, not looked up in turn.
            readingDeclarations_ = true;
            RowSet info;
            try {
                info = Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"),
                             {Variant(table), Variant(schema.isEmpty() ? QStringLiteral("main") : schema)});
            } catch (...) {
                readingDeclarations_ = false;
                throw;
            }
            readingDeclarations_ = false;
            QHash<QString, QString> types;
            for (size_t row = 0; row < info.RowCount(); ++row) {
                types.insert(info.cells[row * 2].toString().toUpper(), info.cells[row * 2 + 1].toString());
            }
            it = declaredTypes_.insert(key, types);
        }
        auto type = it->constFind(column.toUpper());
        if (type == it->constEnd()) {
            return std::nullopt;
        }
        return *type;
    }

    // Builds every column's description first, then fetches the rows with one reader per column.
    // Cells are stored row after row, in column order. Columns typed by their values get their
    // final type only after every row has been read.
    RowSet Materialise(Statement& statement) {
        RowSet rows;
        SQLSMALLINT count = 0;
        SQLNumResultCols(statement.handle, &count);
        std::vector<ColumnReader> readers(static_cast<size_t>(count));
        rows.columns.resize(static_cast<size_t>(count));
        for (SQLSMALLINT i = 0; i < count; ++i) {
            const SQLUSMALLINT index = static_cast<SQLUSMALLINT>(i + 1);
            SQLWCHAR name[512] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT sqlType = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
            statement.Check(SQLDescribeColW(statement.handle, index, name, 512, &nameLength, &sqlType, &size,
                                            &digits, &nullable));
            ColumnInfo& info = rows.columns[static_cast<size_t>(i)];
            ColumnReader& reader = readers[static_cast<size_t>(i)];
            // The name length is in characters here, capped at the 511 the buffer holds.
            info.name = FromWide(name, std::min<qsizetype>(nameLength, 511));
            info.nullable = nullable != SQL_NO_NULLS;
            info.baseTable = Attribute(statement.handle, index, SQL_DESC_BASE_TABLE_NAME);
            // With SQL Server drivers, the table name is used when no base table name is given.
            if (info.baseTable.isEmpty() && dialect_ == Dialect::SqlServer) {
                info.baseTable = Attribute(statement.handle, index, SQL_DESC_TABLE_NAME);
            }
            info.baseColumn = Attribute(statement.handle, index, SQL_DESC_BASE_COLUMN_NAME);
            // Without a base column name, the result column's own name stands in for it.
            if (info.baseColumn.isEmpty()) {
                info.baseColumn = info.name;
            }
            QString catalog = Attribute(statement.handle, index, SQL_DESC_CATALOG_NAME);
            reader.sqlType = sqlType;
            DeclaredType type;
            if (dialect_ == Dialect::Sqlite) {
                if (info.baseTable.isEmpty() || readingDeclarations_) {
                    reader.expression = true;
                } else {
                    // Columns from main get an empty schema. Any other schema is mapped back
                    // through attached_ to the database name it was attached for, which becomes
                    // the column's catalog.
                    QString schema = catalog.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
                                         ? QString()
                                         : catalog;
                    if (!schema.isEmpty()) {
                        auto attached = attached_.constFind(schema.toUpper());
                        info.baseCatalog = attached != attached_.constEnd() ? *attached : schema;
                    }
                    std::optional<QString> declared = DeclaredTypeOf(schema, info.baseTable, info.baseColumn);
                    type = declared ? ParseDeclaredType(*declared) : DeclaredType{};
                    if (type.type == 0) {
                        reader.expression = true;
                    }
                }
            } else {
                // On SQL Server the catalog is recorded only when it differs from the current
                // database, the same rule DescribeSources keeps.
                if (!info.baseTable.isEmpty() &&
                    catalog.compare(CurrentDatabase(), Qt::CaseInsensitive) != 0) {
                    info.baseCatalog = catalog;
                }
                type = TypeOf(sqlType, Attribute(statement.handle, index, SQL_DESC_TYPE_NAME),
                              static_cast<long>(size), digits);
            }
            if (!reader.expression) {
                info.type = type.type;
                info.definedSize = type.definedSize;
                info.precision = type.precision;
                info.numericScale = type.numericScale;
                reader.valueClass = type.valueClass;
            }
        }
        while (statement.Fetch()) {
            for (SQLSMALLINT i = 0; i < count; ++i) {
                rows.cells.push_back(ReadValue(statement.handle, static_cast<SQLUSMALLINT>(i + 1),
                                               readers[static_cast<size_t>(i)]));
            }
        }
        for (size_t i = 0; i < readers.size(); ++i) {
            const ColumnReader& reader = readers[i];
            if (!reader.expression) {
                continue;
            }
            ColumnInfo& info = rows.columns[i];
            // Integer columns become Integer, or BigInt if any value needed more than 32 bits;
            // floating-point columns become Double; date-shaped text becomes a timestamp. All
            // other columns become varchar sized to their longest value, or 1 when there were no
            // rows.
            if (reader.sqlType == SQL_INTEGER || reader.sqlType == SQL_BIGINT ||
                reader.sqlType == SQL_SMALLINT || reader.sqlType == SQL_TINYINT) {
                info.type = reader.wide ? adBigInt : adInteger;
                info.definedSize = reader.wide ? 8 : 4;
                info.precision = reader.wide ? 19 : 10;
            } else if (reader.sqlType == SQL_DOUBLE || reader.sqlType == SQL_FLOAT ||
                       reader.sqlType == SQL_REAL) {
                info.type = adDouble;
                info.definedSize = 8;
                info.precision = 15;
            } else if (reader.dateText) {
                info.type = adDBTimeStamp;
                info.definedSize = 16;
            } else {
                info.type = adVarChar;
                info.definedSize = std::max<long>(1, reader.maxLength);
            }
        }
        return rows;
    }

    // Converts one cell's text into a Variant: by the column's value class when it is known,
    // otherwise by the driver's SQL type code and by what the values look like. Text that does not
    // fit the class is returned as a string instead of failing.
    Variant ReadValue(SQLHSTMT handle, SQLUSMALLINT column, ColumnReader& reader) {
        std::optional<QString> text = ReadText(handle, column);
        if (!text) {
            return Variant::Null();
        }
        const QString& value = *text;
        bool ok = false;
        switch (reader.valueClass) {
            case ValueClass::Integer: {
                long long number = value.toLongLong(&ok);
                if (ok) {
                    return Variant(number);
                }
                double real = value.toDouble(&ok);
                // A whole double below 9e15 becomes an integer, which is exact below 2^53: "12.0"
                // gives 12, while "1e20" stays a double.
                if (ok) {
                    return real == std::trunc(real) && std::fabs(real) < 9e15
                               ? Variant(static_cast<long long>(real))
                               : Variant(real);
                }
                return Variant(value);
            }
            case ValueClass::Boolean: {
                double number = value.toDouble(&ok);
                // Non-numeric text follows Variant::toBool, so "True" or "-1" give true.
                return ok ? Variant(number != 0) : Variant(Variant(value).toBool());
            }
            case ValueClass::Double: {
                double number = value.toDouble(&ok);
                return ok ? Variant(number) : Variant(value);
            }
            case ValueClass::Currency: {
                double number = value.toDouble(&ok);
                return ok ? Variant::FromCurrency(number) : Variant(value);
            }
            case ValueClass::Decimal: {
                // Decimal text that is a whole number gives an integer; anything else gives a
                // double.
                long long whole = value.toLongLong(&ok);
                if (ok) {
                    return Variant(whole);
                }
                double number = value.toDouble(&ok);
                return ok ? Variant(number) : Variant(value);
            }
            case ValueClass::Date: {
                QDateTime date = ParseDateText(value);
                return date.isValid() ? Variant(date) : Variant(value);
            }
            case ValueClass::Text:
            case ValueClass::Binary:
                return Variant(value);
            case ValueClass::Unknown:
                break;
        }
        // An SQLite expression: the driver types it by its first value.
        if (reader.sqlType == SQL_INTEGER || reader.sqlType == SQL_BIGINT || reader.sqlType == SQL_SMALLINT ||
            reader.sqlType == SQL_TINYINT) {
            long long number = value.toLongLong(&ok);
            if (ok) {
                // Stays set once any value exceeds 32 bits, even if later values are small.
                reader.wide = reader.wide || number > INT32_MAX || number < INT32_MIN;
                return Variant(number);
            }
        }
        if (reader.sqlType == SQL_DOUBLE || reader.sqlType == SQL_FLOAT || reader.sqlType == SQL_REAL) {
            double number = value.toDouble(&ok);
            if (ok) {
                return Variant(number);
            }
        }
        // Only the first non-numeric value decides: a first value of "abc" means no later value in
        // the column is ever read as a date.
        if (!reader.decided) {
            reader.decided = true;
            reader.dateText = IsStoredDate(value);
        }
        reader.maxLength = std::max<long>(reader.maxLength, value.size());
        // Even in a date column, a value must have the stored shape itself to be parsed.
        if (reader.dateText && IsStoredDate(value)) {
            QDateTime date = ParseDateText(value);
            if (date.isValid()) {
                return Variant(date);
            }
        }
        return Variant(value);
    }

    // ------------------------------------------------------------ row writes

    QString Qualified(const RowTarget& target) {
        QString table = Quote(target.table, dialect_);
        if (target.catalog.isEmpty() || target.catalog.compare(CurrentDatabase(), Qt::CaseInsensitive) == 0) {
            return table;
        }
        if (dialect_ == Dialect::Sqlite) {
            return Quote(EnsureAttached(target.catalog), dialect_) + u'.' + table;
        }
        return Quote(target.catalog, dialect_) + QStringLiteral(".dbo.") + table;
    }

    // NULL matches NULL: the condition is written for the value it compares with.
    QString WhereClause(const std::vector<ColumnValue>& where, std::vector<Variant>& values) {
        QString clause;
        for (size_t i = 0; i < where.size(); ++i) {
            clause += i ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
            if (where[i].value.IsNull() || where[i].value.IsEmpty()) {
                clause += Quote(where[i].column, dialect_) + QStringLiteral(" IS NULL");
            } else {
                clause += Quote(where[i].column, dialect_) + QStringLiteral(" = ?");
                values.push_back(where[i].value);
            }
        }
        return clause;
    }

    // An UPDATE or DELETE of one row, undone unless it touched exactly one: a
    // recordset never changes rows it did not show.
    long WriteOneRow(const QString& sql, const std::vector<Variant>& values) {
        RequireAlive();
        const bool own = tranCount_ == 0;
        const QString savepoint = QStringLiteral("vandria_row");
        if (own) {
            BeginTransaction();
        } else {
            Direct(dialect_ == Dialect::Sqlite ? QStringLiteral("SAVEPOINT ") + savepoint
                                               : QStringLiteral("SAVE TRANSACTION ") + savepoint);
        }
        long changed = 0;
        try {
            changed = Run(sql, values);
        } catch (const ProviderError&) {
            // The write's error is rethrown after undoing, so the caller sees it unchanged.
            UndoRow(own, savepoint);
            throw;
        }
        if (changed != 1) {
            UndoRow(own, savepoint);
            return changed;
        }
        if (own) {
            CommitTransaction();
        } else if (dialect_ == Dialect::Sqlite) {
            Direct(QStringLiteral("RELEASE ") + savepoint);
        }
        return changed;
    }

    // Skipped when the connection is gone, since nothing more can go through it. A transaction of
    // its own was opened from a count of 0, so RollbackTransaction resets the count to 0 again.
    void UndoRow(bool own, const QString& savepoint) {
        if (!connected_ || lost_) {
            return;
        }
        try {
            if (own) {
                RollbackTransaction();
            } else if (dialect_ == Dialect::Sqlite) {
                // ROLLBACK TO keeps the SQLite savepoint open, so RELEASE follows it to remove it.
                Direct(QStringLiteral("ROLLBACK TO ") + savepoint);
                Direct(QStringLiteral("RELEASE ") + savepoint);
            } else {
                Direct(QStringLiteral("ROLLBACK TRANSACTION ") + savepoint);
            }
        } catch (const ProviderError&) {
            // The write's own failure is the one to report.
        }
    }

    // Tables and views of an attached SQLite file: name and "TABLE" or "VIEW".
    std::vector<std::pair<QString, QString>> AttachedObjects(const QString& schema) {
        RowSet objects = Query(QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN "
                                              "('table', 'view') AND name NOT LIKE 'sqlite^_%' ESCAPE '^'")
                                   .arg(Quote(schema, dialect_)),
                               {});
        std::vector<std::pair<QString, QString>> result;
        for (size_t i = 0; i < objects.RowCount(); ++i) {
            result.emplace_back(objects.cells[i * 2].toString(),
                                objects.cells[i * 2 + 1].toString().toUpper());
        }
        return result;
    }

    // The schema another SQLite file of the same folder is attached under (its own name).
    QString EnsureAttached(const QString& database) {
        if (database.compare(database_, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("main");
        }
        auto it = attached_.constFind(database.toUpper());
        if (it != attached_.constEnd()) {
            return *it;
        }
        std::optional<QString> file =
            target_.folder.isEmpty() ? std::nullopt : EmbeddedServers::FileInFolder(target_.folder, database);
        if (!file || !QFileInfo::exists(*file)) {
            throw ProviderError::Single(
                DB_E_NOTABLE, kNativeUnknownObject, QStringLiteral("42S02"),
                QStringLiteral("Invalid object name: there is no database '%1' on server %2.")
                    .arg(database, target_.server),
                ProviderSource());
        }
        // The path is bound as a parameter, while the schema name is quoted into the text because
        // it cannot be bound.
        Run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(Quote(database, dialect_)), {Variant(*file)});
        attached_.insert(database.toUpper(), database);
        return database;
    }

    odbc::DriverTarget target_;
    std::shared_ptr<OdbcBackend::Counters> counters_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;  // SQLDriverConnect succeeded and SQLDisconnect is still owed
    bool lost_ = false;       // the driver reported the connection gone
    Dialect dialect_ = Dialect::SqlServer;
    QString dbmsName_;
    // The name Connect resolved for the open database; SQLite's CurrentDatabase returns it.
    QString database_;
    int loginTimeout_ = 15;
    int commandTimeout_ = 30;
    // Nesting depth of BEGINs; 0 means autocommit is on.
    int tranCount_ = 0;
    // Set by Failure and RunBatch; read by Execute and RunBatch to decide whether a batch
    // continues after an error.
    bool statementOnly_ = false;
    bool readingDeclarations_ = false;
    QHash<QString, QString> attached_;                       // upper-case name -> schema name
    QHash<QString, QHash<QString, QString>> declaredTypes_;  // SCHEMA.TABLE -> COLUMN -> declared type
};

}  // namespace

// Every session this backend opens shares these counters, so RoundTrips covers them all.
OdbcBackend::OdbcBackend() : counters_(std::make_shared<Counters>()) {}

// Settings are loaded on each call. If Connect throws, the unique_ptr destroys the session, and
// its destructor frees the handles.
std::unique_ptr<Session> OdbcBackend::Open(const ConnectionText& text, const OpenOptions& options) {
    odbc::DriverTarget target = odbc::MapConnectionText(text, odbc::OdbcSettings::Load());
    QString database = target.database;
    auto session = std::make_unique<OdbcSession>(std::move(target), options, counters_);
    session->Connect(database);
    return session;
}

// Returns a copy taken under the lock, so the result does not change as sessions keep counting.
QHash<QString, long> OdbcBackend::RoundTrips() const {
    std::lock_guard guard(counters_->lock);
    return counters_->roundTrips;
}

// Clears the counts of every database at once, for all sessions sharing these counters.
void OdbcBackend::ResetRoundTrips() {
    std::lock_guard guard(counters_->lock);
    counters_->roundTrips.clear();
}

}  // namespace vandria::adodb
