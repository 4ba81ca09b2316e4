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

}  // namespace vandria::data
