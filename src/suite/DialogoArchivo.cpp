/*
 * Converts the suite's "description|patterns" filter into Qt's file-dialog filter form and asks
 * the operator seam for a file, recording the chosen path and a status in the object's fields.
 * Show reads the title and filter at the moment it asks, so SetTitle and SetFilter must come
 * before it.
 */
#include "suite/DialogoArchivo.h"

#include "platform/ui/Operator.h"

#include <QStringList>

namespace vandria::suite {

namespace {

// "*.mdb;*.accdb" → "*.mdb *.accdb"; "*.*" means every file, "*" on Linux.
QString QtPatterns(const QString& patterns) {
    // Splits on ";" dropping empty pieces, trims each, turns "*.*" into "*" and joins the kept
    // ones with blanks, so " *.mdb ; ;*.*" gives "*.mdb *".
    QStringList list;
    for (QString pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        if (!pattern.isEmpty())
            list << pattern;
    }
    return list.join(QLatin1Char(' '));
}

}  // namespace

QString DialogoArchivo::QtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Walks the parts two at a time; an odd trailing description with no patterns after it is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = QtPatterns(parts[i + 1]);
        // A pair whose patterns are all empty gives no entry at all.
        if (patterns.isEmpty())
            continue;
        // Qt reads the patterns from the last parentheses, so the suite's own
        // "(*.mdb)" in the description is replaced by the real list.
        qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // Only a final parenthesized group is cut, so "Access (*.mdb)" becomes "Access" and then
        // gets " (*.mdb)" back from the pattern list.
        if (open >= 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        entries << (description.isEmpty() ? patterns
                                          : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

void DialogoArchivo::Show() {
    std::optional<QString> chosen = ui::CurrentOperator().ChooseFile(title_, QtFilter(filter_));
    // An empty path from the operator counts as a cancel, the same as no answer.
    if (chosen && !chosen->isEmpty()) {
        fileName_ = *chosen;
        status_ = kChosen;
    } else {
        fileName_.clear();
        status_ = kCancelled;
    }
}

}  // namespace vandria::suite
