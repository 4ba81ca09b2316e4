#include "data/SqlLiteral.h"

namespace vandria::data {

QString SqlText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    // A statement's text ends at its first NUL on every server (SQLite's parser,
    // the null-terminated texts of ODBC): one inside a literal would cut the
    // statement in two, the literal left open. No text the suite keeps holds one.
    escaped.remove(QChar(0));
    return escaped;
}

QString SqlLiteral(const QString& text) {
    return QLatin1Char('\'') + SqlText(text) + QLatin1Char('\'');
}

void AppendSqlLiteral(QString& out, const QString& text) {
    // As SqlText: quotes doubled, NUL characters left out.
    out.append(QLatin1Char('\''));
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\'') && c != QChar(0))
            continue;
        out.append(QStringView(text).sliced(from, i - from));
        if (c == QLatin1Char('\''))
            out.append(QLatin1String("''"));
        from = i + 1;
    }
    out.append(QStringView(text).sliced(from)).append(QLatin1Char('\''));
}

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

}  // namespace vandria::data
