/*
 * Parses ADO-style connection texts and quotes values for them. The constructor walks the text
 * once and splits it on "=" and ";" into normalized keyword/value pairs, kept in order. Find
 * searches the pairs from the end, so the last repeat wins, after first consulting the credential
 * overrides set by WithCredentials. FirstOf, Provider, Server, Database and the credential
 * accessors are built on Find. ConnectionValue does the reverse, quoting a value so that the
 * constructor reads it back whole.
 */
#include "platform/adodb/ConnectionText.h"

namespace vandria::adodb {

// For example, "abc" stays abc and "a;b" becomes {a;b}. "a;}b" holds a "}", so it becomes "a;}b"
// in double quotes. A value holding ";", "}" and both quote marks is returned as it is.
QString ConnectionValue(const QString& value) {
    const QString start = value.left(1);
    // An empty value has an empty start, counts as plain and is returned unchanged.
    const bool plain = !value.contains(u';') && start != QLatin1String("{") && start != QLatin1String("\"") &&
                       start != QLatin1String("'");
    if (plain) {
        return value;
    }
    // Braces are tried first. The parser ends a braced value at its first "}", so a value holding
    // one must use quotes.
    if (!value.contains(u'}')) {
        return u'{' + value + u'}';
    }
    for (QChar quote : {QChar(u'"'), QChar(u'\'')}) {
        if (!value.contains(quote)) {
            return quote + value + quote;
        }
    }
    return value;
}

// Whitespace anywhere in the keyword is dropped, not only at its ends: "Initial Catalog" becomes
// "INITIALCATALOG".
QString ConnectionText::NormalizeKeyword(const QString& keyword) {
    QString result;
    result.reserve(keyword.size());
    for (QChar c : keyword) {
        if (!c.isSpace()) {
            result += c.toUpper();
        }
    }
    return result;
}

ConnectionText::ConnectionText(const QString& text) : text_(text) {
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype equals = text.indexOf(u'=', pos);
        qsizetype semicolon = text.indexOf(u';', pos);
        // A piece with no "=" before the next ";" is skipped, as with "Trusted;Server=S". When no
        // "=" remains and no ";" follows, parsing stops.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            // A piece without "=": nothing to keep.
            if (semicolon < 0) {
                break;
            }
            pos = semicolon + 1;
            continue;
        }
        // Leading and trailing blanks of the keyword vanish through normalization, so " Server ="
        // still gives "SERVER".
        QString keyword = NormalizeKeyword(text.mid(pos, equals - pos));
        pos = equals + 1;
        // Blanks after "=" are skipped so that a quote after them is recognized, as in "Pwd =
        // 'a;b'".
        while (pos < size && text[pos].isSpace()) {
            ++pos;
        }
        QString value;
        QChar open = pos < size ? text[pos] : QChar();
        // A brace closes with "}", and a quote closes with the same quote mark.
        QChar close = open == u'{' ? QChar(u'}') : open;
        if (open == u'\'' || open == u'"' || open == u'{') {
            // The value ends at the first closing mark, with no escaping. An unclosed quote takes
            // the rest of the text. Quoted values are not trimmed.
            qsizetype end = text.indexOf(close, pos + 1);
            if (end < 0) {
                end = size;
            }
            value = text.mid(pos + 1, end - pos - 1);
            pos = end + 1;
            // Text between the closing mark and the next ";" is dropped: "Pwd='a'x;Server=S" gives
            // Pwd "a".
            qsizetype next = text.indexOf(u';', pos);
            pos = next < 0 ? size : next + 1;
        } else {
            // A plain value runs to the next ";" (or the end) and is trimmed, so "Server = S ;"
            // gives "S".
            qsizetype end = text.indexOf(u';', pos);
            if (end < 0) {
                end = size;
            }
            value = text.mid(pos, end - pos).trimmed();
            pos = end + 1;
        }
        // A piece like "=x" has an empty keyword and is dropped. Repeated keywords are all kept.
        if (!keyword.isEmpty()) {
            entries_.emplace_back(keyword, value);
        }
    }
}

// The overrides answer for every spelling of the user and password keywords, ahead of anything in
// the text.
std::optional<QString> ConnectionText::Find(const QString& keyword) const {
    QString wanted = NormalizeKeyword(keyword);
    if (wanted == QLatin1String("UID") || wanted == QLatin1String("USERID") ||
        wanted == QLatin1String("USER")) {
        if (userOverride_) {
            return userOverride_;
        }
    }
    if (wanted == QLatin1String("PWD") || wanted == QLatin1String("PASSWORD")) {
        if (passwordOverride_) {
            return passwordOverride_;
        }
    }
    // Searching from the end makes "Server=A;Server=B" give "B".
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first == wanted) {
            return it->second;
        }
    }
    return std::nullopt;
}

// The first keyword present wins even when its value is empty: "Server=;Data Source=X" gives an
// empty server.
QString ConnectionText::FirstOf(std::initializer_list<const char*> keywords) const {
    for (const char* keyword : keywords) {
        if (auto value = Find(QString::fromLatin1(keyword))) {
            return *value;
        }
    }
    return {};
}

QString ConnectionText::Provider() const {
    // Value cannot tell an absent keyword from an empty one, so "Provider=;" also falls back to
    // SQLOLEDB.
    QString provider = Value(QStringLiteral("PROVIDER"));
    return provider.isEmpty() ? QStringLiteral("SQLOLEDB") : provider;
}

bool ConnectionText::IsOracle() const {
    // This is a case-blind substring test, so "OraOLEDB.Oracle.1" counts as Oracle.
    return Provider().contains(QLatin1String("ORACLE"), Qt::CaseInsensitive);
}

QString ConnectionText::Server() const {
    if (IsOracle()) {
        // For Oracle, Data Source names the database (see Database), so there is no separate
        // server.
        return {};
    }
    return FirstOf({"SERVER", "DATASOURCE", "ADDRESS", "ADDR", "NETWORKADDRESS"});
}

QString ConnectionText::Database() const {
    if (IsOracle()) {
        return DataSource();
    }
    return FirstOf({"DATABASE", "INITIALCATALOG"});
}

QString ConnectionText::DataSource() const {
    return Value(QStringLiteral("DATASOURCE"));
}

QString ConnectionText::UserId() const {
    return FirstOf({"UID", "USERID", "USER"});
}

QString ConnectionText::Password() const {
    return FirstOf({"PWD", "PASSWORD"});
}

ConnectionText ConnectionText::WithCredentials(const QString& userId, const QString& password) const {
    // The copy keeps any earlier overrides, so an empty argument leaves both those and the text's
    // value in force.
    ConnectionText result = *this;
    if (!userId.isEmpty()) {
        result.userOverride_ = userId;
    }
    if (!password.isEmpty()) {
        result.passwordOverride_ = password;
    }
    return result;
}

}  // namespace vandria::adodb
