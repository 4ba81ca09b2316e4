/*
 * Wraps the SQLite C API. SqliteFile owns one open connection, and each Statement owns one
 * statement prepared on it. Both turn every failing call into a DemoError that carries the SQL
 * text or the file path, plus SQLite's own message. A statement is prepared from its own copy of
 * the text and bound by 1-based index. It is then either run once and reset for reuse, or stepped
 * with Next while its columns are read.
 */
#include "demo/SqliteFile.h"

namespace vandria::demo {

Statement::Statement(sqlite3* database, std::string_view sql) : database_(database), sql_(sql) {
    // The byte length of the kept copy is passed, and that copy stays alive for the error message
    // built by Fail.
    if (sqlite3_prepare_v2(database_, sql_.c_str(), static_cast<int>(sql_.size()), &statement_, nullptr) !=
        SQLITE_OK)
        Fail("preparing");
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

void Statement::Bind(int index, std::nullptr_t) {
    sqlite3_bind_null(statement_, index);
}

void Statement::Bind(int index, int value) {
    sqlite3_bind_int(statement_, index, value);
}

void Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void Statement::Bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

void Statement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone before Run.
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void Statement::Run() {
    int code = sqlite3_step(statement_);
    // A step that yields a row counts as success. Only that first step runs before the reset.
    if (code != SQLITE_DONE && code != SQLITE_ROW)
        Fail("running");
    sqlite3_reset(statement_);
    // Clearing sets every parameter back to NULL, so the next Row starts without values left over
    // from this one.
    sqlite3_clear_bindings(statement_);
}

bool Statement::Next() {
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        Fail("reading");
    return false;
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // SQL NULL gives a null pointer, which is read as an empty string. The length comes from
    // sqlite3_column_bytes, so embedded zero bytes are kept.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
}

void Statement::Reset() {
    sqlite3_reset(statement_);
}

void Statement::Fail(const char* what) const {
    throw DemoError(std::string(what) + " \"" + sql_ + "\": " + sqlite3_errmsg(database_));
}

SqliteFile::SqliteFile(const std::string& path, Mode mode) : path_(path) {
    int flags = mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        // When memory runs out, the handle can be null, so the message cannot come from it. Any
        // handle SQLite did allocate is still closed.
        std::string message = database_ ? sqlite3_errmsg(database_) : "out of memory";
        sqlite3_close(database_);
        database_ = nullptr;
        throw DemoError("opening " + path + ": " + message);
    }
    sqlite3_extended_result_codes(database_, 1);
}

SqliteFile::~SqliteFile() {
    sqlite3_close(database_);
}

void SqliteFile::Execute(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(database_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message from sqlite3_exec is allocated by SQLite and must be released with
        // sqlite3_free. When none was given, the connection's last message is used instead.
        std::string reason = message ? message : sqlite3_errmsg(database_);
        sqlite3_free(message);
        throw DemoError("in " + path_ + ": " + reason);
    }
}

std::int64_t SqliteFile::QueryInteger(std::string_view sql) {
    Statement query(database_, sql);
    // A query with no row gives 0, which cannot be told apart from a stored 0.
    return query.Next() ? query.Integer(0) : 0;
}

void SqliteFile::Close() {
    // A failed close throws and leaves database_ set, so the destructor tries again. A successful
    // close nulls it, and closing a null handle does nothing.
    if (database_ && sqlite3_close(database_) != SQLITE_OK)
        throw DemoError("closing " + path_ + ": " + sqlite3_errmsg(database_));
    database_ = nullptr;
}

}  // namespace vandria::demo
