#include "lookup/SearchStatement.h"

#include "data/SqlLiteral.h"
#include "suite/Utilidades.h"

#include <QRegularExpression>

namespace vandria::lookup {

namespace {

constexpr auto kAnyCase = Qt::CaseInsensitive;

// Where a clause starts ("order by", "group by", any blanks between the words).
qsizetype ClauseStart(const QString& sql, const QRegularExpression& clause) {
    const QRegularExpressionMatch match = clause.match(sql);
    return match.hasMatch() ? match.capturedStart() : -1;
}

}  // namespace

QString TablaDeConsulta(const QString& Sql) {
    const qsizetype from = Sql.indexOf(QLatin1String("from"), 0, kAnyCase);
    if (from < 0)
        return {};
    qsizetype start = from + 4;
    while (start < Sql.size() && Sql.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < Sql.size() && !Sql.at(end).isSpace())
        ++end;
    return Sql.mid(start, end - start).trimmed();
}

QString EnvuelveCondicion(const QString& Where) {
    if (Where.trimmed().size() > 1 && !Where.startsWith(QLatin1Char('('))) {
        return QStringLiteral(" (") + Where + QStringLiteral(") ");
    }
    return Where;
}

QString AgregaCondicion(const QString& Sql, QString& Where) {
    if (Where.trimmed().isEmpty())
        return Sql;
    if (!Where.contains(QLatin1String("WHERE"), kAnyCase))
        Where = QStringLiteral(" WHERE ") + Where;
    return Sql + Where;
}

NarrowedSearch NarrowStatement(const QString& Sql, const QString& SqlBase, const QString& Tag,
                               const QString& Texto, bool CfgUsaConsultaLIKE) {
    static const QRegularExpression orderBy(QStringLiteral("order\\s+by"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression groupBy(QStringLiteral("group\\s+by"),
                                            QRegularExpression::CaseInsensitiveOption);

    // The filter goes before the ORDER BY or GROUP BY, which stay at the end.
    QString base = SqlBase;
    QString tail;
    if (const qsizetype order = ClauseStart(Sql, orderBy); order >= 0) {
        tail = Sql.mid(order);
        base = Sql.left(order);
    }
    if (const qsizetype group = ClauseStart(Sql, groupBy); group >= 0) {
        tail = Sql.mid(group);
        base = Sql.left(group);
    }

    // Article lists join the stock tables: their columns are named after the view.
    QString prefix;
    if (base.contains(QLatin1String("stk_ma_articulos."), kAnyCase)) {
        prefix = QStringLiteral("stk_ma_articulos.");
    } else if (base.contains(QLatin1String("v_ma_articulos."), kAnyCase)) {
        prefix = QStringLiteral("v_ma_articulos.");
    }

    const QString joiner =
        Sql.contains(QLatin1String("where"), kAnyCase) ? QStringLiteral(" and ") : QStringLiteral(" where ");

    NarrowedSearch result;
    if (CfgUsaConsultaLIKE) {
        // Anywhere in the column, the words in the order typed.
        QString words = Texto;
        words.replace(QLatin1Char(' '), QLatin1Char('%'));
        result.Texto = Texto;
        result.Sql = base + joiner + prefix + Tag + QStringLiteral(" like '%") + data::SqlText(words) +
                     QStringLiteral("%' ") + tail;
    } else {
        // The start of the column; "*" is the wildcard the suite's users type.
        result.Texto = suite::Utilidades::Instance().Replace(Texto, QStringLiteral("*"), QStringLiteral("%"));
        result.Sql = base + joiner + prefix + Tag + QStringLiteral(" like '") + data::SqlText(result.Texto) +
                     QStringLiteral("%' ") + tail;
    }
    return result;
}

}  // namespace vandria::lookup
