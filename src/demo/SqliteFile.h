#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vandria::demo {

// A failure while writing a demo database; the message names the statement or file.
class DemoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Row(...) binds its arguments in order, runs the statement
// once and resets it, so an insert reads as one call per row.
class Statement {
public:
    Statement(sqlite3* database, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <typename... Values>
    void Row(const Values&... values) {
        int index = 0;
        (Bind(++index, values), ...);
        Run();
    }

    // Steps a query; false at its end. Column readers work on the current row.
    bool Next();
    std::int64_t Integer(int column) const;
    std::string Text(int column) const;
    void Reset();

    // Binding one parameter at a time (1-based), then Run(), for rows built in a loop.
    void Bind(int index, std::nullptr_t);
    void Bind(int index, int value);
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);
    void Bind(int index, std::string_view value);
    void Bind(int index, const std::string& value) { Bind(index, std::string_view(value)); }
    void Bind(int index, const char* value) { Bind(index, std::string_view(value)); }
    template <typename T>
    void Bind(int index, const std::optional<T>& value) {
        if (value)
            Bind(index, *value);
        else
            Bind(index, nullptr);
    }
    void Run();

private:
    [[noreturn]] void Fail(const char* what) const;

    sqlite3* database_;
    sqlite3_stmt* statement_ = nullptr;
    std::string sql_;
};

// An SQLite database file opened with the stock library (no custom collations), so that
// what it writes opens in any SQLite tool.
class SqliteFile {
public:
    enum class Mode { ReadOnly, Create };
    SqliteFile(const std::string& path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Runs one or more statements; throws DemoError with the database's message.
    void Execute(std::string_view sql);
    // The single value of a one-row, one-column query (0 when it returns no row).
    std::int64_t QueryInteger(std::string_view sql);
    sqlite3* Handle() const { return database_; }
    void Close();

private:
    sqlite3* database_ = nullptr;
    std::string path_;
};

}  // namespace vandria::demo
