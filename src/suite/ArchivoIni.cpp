/*
 * Reads and edits Windows-style INI files line by line on top of the ANSI helpers. Resolve turns a
 * name into a path, with a case-insensitive match in the configuration folder. Read scans the
 * lines, tracking whether the current section matches. Write validates the names, edits or extends
 * the list of lines in memory and saves the whole file again, keeping the encoding it was read in.
 */
#include "suite/ArchivoIni.h"

#include "platform/shell/ProgramFolder.h"
#include "suite/Ansi.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace vandria::suite {

namespace {

// The section name of a "[name]" line, nullopt for any other line.
std::optional<QString> SectionOf(const QString& line) {
    // Text after the closing bracket is ignored: "[ Main ] ;x" gives "Main".
    QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& line) {
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line, nullopt for lines without "=".
std::optional<QString> KeyOf(const QString& line) {
    // A comment line that contains "=" is still not a key.
    if (IsComment(line))
        return std::nullopt;
    qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

QString ValueOf(const QString& line) {
    // Expects an "=", since it is only called after KeyOf found one. "'abc'" gives abc, while
    // "\"abc'" keeps both quotes because they differ.
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Names are compared as the code page holds them, as Windows compares them: a
// character the code page lacks is '?' on both sides, so a section written for
// such a name is found again instead of being added once more.
QString AnsiForm(const QString& name) {
    // "Ω" encodes to '?', so "Ω" and "?" name the same section or key.
    return DecodeAnsi(EncodeAnsi(name));
}

bool SameName(const QString& a, const QString& b) {
    return AnsiForm(a).compare(AnsiForm(b), Qt::CaseInsensitive) == 0;
}

bool SameFileName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ArchivoIni::Resolve(const QString& file) {
    QString path = QDir::isAbsolutePath(file) ? file : QDir(shell::ConfigFolder()).filePath(file);
    QFileInfo info(path);
    if (info.exists())
        return info.filePath();
    QDir folder = info.dir();
    // The first entry matching in letter case wins. Without one, the built path is returned so
    // that Write can create the file there.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (SameFileName(entry, info.fileName()))
            return folder.filePath(entry);
    return info.filePath();
}

QString ArchivoIni::Read(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue) const {
    std::optional<QString> text = ReadAnsiFile(Resolve(file));
    if (!text)
        return defaultValue;
    bool inSection = false;
    for (const QString& line : SplitLines(*text)) {
        if (auto name = SectionOf(line)) {
            // Every header resets the flag. A section that appears twice is searched in both
            // places, and the first matching key wins.
            inSection = SameName(*name, section.trimmed());
            continue;
        }
        if (!inSection)
            continue;
        if (auto name = KeyOf(line); name && SameName(*name, key.trimmed()))
            return ValueOf(line);
    }
    return defaultValue;
}

bool ArchivoIni::Write(const QString& file, const QString& section, const QString& key,
                       const QString& value) const {
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    // Rejected names and values return before the file is read, so it is never touched.
    if (sectionName.isEmpty() || keyName.isEmpty() || sectionName.contains(QLatin1Char(']')) ||
        keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char(';')) ||
        keyName.startsWith(QLatin1Char('[')) || breaksLine(sectionName) || breaksLine(keyName) ||
        breaksLine(value))
        return false;

    const QString path = Resolve(file);
    QStringList lines;
    FileEncoding encoding = FileEncoding::Windows1252;
    // A missing file starts as an empty list and will be written as Windows-1252.
    if (QFileInfo::exists(path)) {
        std::optional<QString> text = ReadAnsiFile(path, &encoding);
        if (!text)
            return false;
        lines = SplitLines(*text);
    }
    // Lines are joined with CR LF and a final CR LF is added, so every save turns LF-only files
    // into CR LF.
    auto save = [&] { return WriteAnsiFile(path, lines.join(kCrLf) + kCrLf, encoding); };

    // Where the section starts and where its last entry is.
    qsizetype header = -1;
    qsizetype lastEntry = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto name = SectionOf(lines[i])) {
            // Only the first occurrence of the section is edited; the scan stops at the next
            // header.
            if (header >= 0)
                break;
            // lastEntry starts at the header, so a key added to an empty section goes right below
            // it.
            if (SameName(*name, sectionName))
                header = lastEntry = i;
            continue;
        }
        if (header < 0)
            continue;
        if (auto name = KeyOf(lines[i]); name && SameName(*name, keyName)) {
            // The key is rewritten with its trimmed name and no spaces around "=". "  Styles = 4"
            // becomes "Styles=2", and any quotes are dropped.
            lines[i] = *name + QLatin1Char('=') + value;
            return save();
        }
        // Blank lines are not entries, so a new key goes before the blank lines that separate the
        // section from the next one.
        if (!lines[i].trimmed().isEmpty())
            lastEntry = i;
    }

    const QString entry = keyName + QLatin1Char('=') + value;
    if (header >= 0) {
        lines.insert(lastEntry + 1, entry);
    } else {
        // A blank separator precedes the new section unless the file is empty or already ends with
        // a blank line.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + sectionName + QLatin1Char(']') << entry;
    }
    return save();
}

}  // namespace vandria::suite
