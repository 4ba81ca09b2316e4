#include "data/SqlLiteral.h"

namespace vandria::data {

QString SqlText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return escaped;
}

QString SqlLiteral(const QString& text) {
    return QLatin1Char('\'') + SqlText(text) + QLatin1Char('\'');
}

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

}  // namespace vandria::data
