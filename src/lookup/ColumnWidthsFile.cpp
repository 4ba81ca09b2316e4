#include "lookup/ColumnWidthsFile.h"

#include "suite/Ansi.h"
#include "suite/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace vandria::lookup {

namespace {

// Wider than any screen; a larger figure can only come from a damaged file.
constexpr int kMaxTwips = 1'000'000;

bool IsLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads the fields of a sequential file: quoted fields (no quote inside),
// or bare fields up to the next comma or line end; fields are separated by a
// comma or a line end. nullopt when a quote is not closed or a field is followed
// by anything else.
std::optional<QStringList> Fields(const QString& text) {
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text.at(i)))
            ++i;
    };
    for (;;) {
        // Line ends between records, and blank lines.
        while (i < n && (IsLineEnd(text.at(i)) || IsBlank(text.at(i))))
            ++i;
        if (i >= n)
            return fields;
        for (;;) {
            skipBlanks();
            QString field;
            if (i < n && text.at(i) == QLatin1Char('"')) {
                const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
                if (close < 0)
                    return std::nullopt;
                field = text.mid(i + 1, close - i - 1);
                i = close + 1;
                skipBlanks();
            } else {
                const qsizetype start = i;
                while (i < n && text.at(i) != QLatin1Char(',') && !IsLineEnd(text.at(i)))
                    ++i;
                field = text.mid(start, i - start).trimmed();
            }
            fields.append(field);
            if (i >= n || IsLineEnd(text.at(i)))
                break;
            if (text.at(i) != QLatin1Char(','))
                return std::nullopt;
            ++i;
        }
    }
}

// A field as a record writes it: between double quotes; nullopt for a field
// with a double quote of its own, which would end at that quote when read back
// and leave the whole file corrupt. Only a hand edit leaves such a field in the
// file (outside quotes), and it is no table name and no list of widths.
std::optional<QString> StoredField(const QString& text) {
    if (text.contains(QLatin1Char('"')))
        return std::nullopt;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

std::optional<std::vector<RegistroAnchos>> LeeRegistrosAnchos(const QString& path) {
    const std::optional<QString> text = suite::ReadAnsiFile(path);
    if (!text)
        return std::nullopt;
    const std::optional<QStringList> fields = Fields(*text);
    if (!fields || fields->size() % 2 != 0)
        return std::nullopt;
    std::vector<RegistroAnchos> records;
    for (qsizetype i = 0; i < fields->size(); i += 2)
        records.push_back({fields->at(i), fields->at(i + 1)});
    return records;
}

std::optional<QList<int>> AnchosDeRegistro(const QString& Anchos) {
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+(\\.\\d*)?\\s*$"));
    QList<int> widths;
    QStringList parts = Anchos.split(QLatin1Char('|'));
    // The text after the last "|" is not a width.
    parts.removeLast();
    for (const QString& part : parts) {
        if (!number.match(part).hasMatch())
            return std::nullopt;
        const double twips = suite::Utilidades::Instance().TextToNumber(part);
        if (twips > kMaxTwips)
            return std::nullopt;
        widths.append(static_cast<int>(twips));
    }
    return widths;
}

QString TextoAnchos(const QList<int>& twips) {
    QString text;
    for (int width : twips)
        text += QString::number(width) + QLatin1Char('|');
    return text;
}

QString ClaveAnchos(const QString& TablaConsulta) {
    if (TablaConsulta.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("VT_MA_ARTICULOS");
    }
    return TablaConsulta;
}

std::optional<QList<int>> AnchosGuardados(const QString& folder, const QString& TablaConsulta) {
    const auto records = LeeRegistrosAnchos(QDir(folder).filePath(QLatin1String(kArchivoAnchos)));
    if (!records)
        return std::nullopt;
    const QString key = ClaveAnchos(TablaConsulta);
    for (const RegistroAnchos& record : *records) {
        if (record.Tabla.compare(key, Qt::CaseInsensitive) == 0)
            return AnchosDeRegistro(record.Anchos);
    }
    return std::nullopt;
}

bool GuardaAnchos(const QString& folder, const QString& TablaConsulta, const QList<int>& twips) {
    const QString path = QDir(folder).filePath(QLatin1String(kArchivoAnchos));
    const QString auxPath = QDir(folder).filePath(QLatin1String(kArchivoAnchosAux));
    const QString key = ClaveAnchos(TablaConsulta);

    QString text;
    if (QFileInfo::exists(path)) {
        const auto records = LeeRegistrosAnchos(path);
        if (!records)
            return false;
        for (const RegistroAnchos& record : *records) {
            if (record.Tabla.compare(key, Qt::CaseInsensitive) == 0)
                continue;
            const std::optional<QString> tabla = StoredField(record.Tabla);
            const std::optional<QString> anchos = StoredField(record.Anchos);
            if (!tabla || !anchos)
                continue;  // no table can use it, and kept it would spoil the file
            text += *tabla + QLatin1Char(',') + *anchos + suite::kCrLf;
        }
    }
    const std::optional<QString> tabla = StoredField(key);
    if (!tabla)
        return false;
    text += *tabla + QLatin1Char(',') + *StoredField(TextoAnchos(twips)) + suite::kCrLf;

    QFile::remove(auxPath);
    if (!suite::WriteAnsiFile(auxPath, text))
        return false;
    // The new file takes the old one's name in one step: deleting the old file
    // first would leave no widths at all to a program stopped in between.
    return std::rename(QFile::encodeName(auxPath).constData(), QFile::encodeName(path).constData()) == 0;
}

}  // namespace vandria::lookup
