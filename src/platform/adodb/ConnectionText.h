#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vandria::adodb {

// A connection text as the routines build it, taken apart into keyword = value
// pairs: "PROVIDER=SQLOLEDB;Server=S;Database =D;UId=U;Pwd=P;Connect Timeout=5" or
// "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U;Password=P;".
// Keywords are matched case-blind and ignoring blanks ("Database =" is
// "DATABASE", "User Id" is "USERID"); values are trimmed, and may be quoted with
// '...', "..." or {...} when they hold a ";". The text itself is kept unchanged.
// A value as a connection text must carry it to read back whole: as it is,
// unless it holds a ";" or starts with a quote or a brace; then between braces
// (or double or single quotes, whichever it does not hold). Blanks at either
// end of a plain value are trimmed by the reader, as they always were. A value
// holding ";" and all three quotes cannot be carried and is given as it is.
QString ConnectionValue(const QString& value);

class ConnectionText {
public:
    ConnectionText() = default;
    explicit ConnectionText(const QString& text);

    const QString& Text() const { return text_; }
    bool IsEmpty() const { return entries_.empty(); }

    // The value of a keyword (spelling as above); the last one wins when repeated.
    std::optional<QString> Find(const QString& keyword) const;
    QString Value(const QString& keyword) const { return Find(keyword).value_or(QString()); }
    // The value of the first of several synonymous keywords that is present.
    QString FirstOf(std::initializer_list<const char*> keywords) const;

    QString Provider() const;    // "SQLOLEDB" when the text names none
    bool IsOracle() const;       // the provider is Oracle's
    QString Server() const;      // SQL Server: Server, Data Source, Address; empty for Oracle
    QString Database() const;    // SQL Server: Database, Initial Catalog; Oracle: Data Source
    QString DataSource() const;  // the "Data Source" value as written
    QString UserId() const;      // UId, User Id, User
    QString Password() const;    // Pwd, Password

    // The same text with the user and password given to Open in place of the
    // text's own (an empty argument keeps the text's value).
    ConnectionText WithCredentials(const QString& userId, const QString& password) const;

    // Keyword in its compared form (upper case, no blanks) and value.
    const std::vector<std::pair<QString, QString>>& Entries() const { return entries_; }
    static QString NormalizeKeyword(const QString& keyword);

private:
    QString text_;
    std::vector<std::pair<QString, QString>> entries_;
    std::optional<QString> userOverride_;
    std::optional<QString> passwordOverride_;
};

}  // namespace vandria::adodb
