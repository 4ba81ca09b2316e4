/*
 * Converts between text and Windows-1252 by hand and reads and writes whole files in that code
 * page. DecodeAnsi maps each byte through a 32-entry table for 0x80..0x9F, and EncodeAnsi reverses
 * it with ByteOf. ReadAnsiFile detects a UTF-8 byte-order mark so that WriteAnsiFile can keep the
 * same encoding. Replacements go through QSaveFile, and the atomic append is a read of the whole
 * file followed by such a replacement.
 */
#include "suite/Ansi.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace vandria::suite {

namespace {

// The characters of bytes 0x80..0x9F; the undefined bytes map to the C1 control
// of the same number, as Windows' own conversion does, so that they round-trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, or -1 when Windows-1252 has none.
int ByteOf(char16_t unit) {
    // Below 0x80 and from 0xA0 to 0xFF, Windows-1252 bytes equal their Unicode code points; only
    // 0x80..0x9F need the table. For example, U+20AC is found at index 0 and gives 0x80.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

}  // namespace

QString DecodeAnsi(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        auto value = static_cast<unsigned char>(byte);
        // Byte 0x80 becomes U+20AC; byte 0x41 stays 'A'.
        text += (value >= 0x80 && value <= 0x9F) ? QChar(kHighControls[value - 0x80]) : QChar(value);
    }
    return text;
}

QByteArray EncodeAnsi(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t unit = text[i].unicode();
        // The low half is skipped and the high half, which ByteOf rejects, yields the single '?'.
        // A lone surrogate also becomes '?'.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;  // one character, one '?'
        int byte = ByteOf(unit);
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return bytes;
}

bool FitsAnsi(QStringView text) {
    // Checks each UTF-16 unit, so any surrogate makes the text not fit.
    for (QChar c : text)
        if (ByteOf(c.unicode()) < 0)
            return false;
    return true;
}

QStringList SplitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b", since each line end closes the
    // line before it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start).toString();
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start).toString();
    return lines;
}

std::optional<QString> ReadAnsiFile(const QString& path, FileEncoding* found) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A read error after open is caught here rather than returning partial text.
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    // `found` is set before decoding. The mark is not part of the returned text.
    const bool utf8 = bytes.startsWith(kUtf8Bom);
    if (found)
        *found = utf8 ? FileEncoding::Utf8WithBom : FileEncoding::Windows1252;
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        return QString(decoder(QByteArrayView(bytes).sliced(kUtf8Bom.size())));
    }
    return DecodeAnsi(bytes);
}

bool WriteAnsiFile(const QString& path, QStringView text, FileEncoding encoding) {
    // UTF-8 output gets its byte-order mark back, so the next read picks the same encoding.
    return ReplaceFileAtomically(
        path, encoding == FileEncoding::Utf8WithBom ? kUtf8Bom + text.toUtf8() : EncodeAnsi(text));
}

bool AppendAnsiFile(const QString& path, QStringView text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes = EncodeAnsi(text);
    // Writes in place, unlike AppendToFileAtomically. A short write or a failed flush returns
    // false.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool ReadFileIfAny(const QString& path, QByteArray& content) {
    content.clear();
    // A missing file counts as success with empty content.
    if (!QFile::exists(path))
        return true;
    QFile current(path);
    if (!current.open(QIODevice::ReadOnly))
        return false;
    content = current.readAll();
    return current.error() == QFile::NoError;
}

bool ReplaceFileAtomically(const QString& path, QByteArrayView bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // cancelWriting discards the temporary copy, so the old file is untouched.
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The whole file is read and rewritten on every call, so the cost grows with the file's size.
bool AppendToFileAtomically(const QString& path, QByteArrayView bytes) {
    QByteArray content;
    if (!ReadFileIfAny(path, content))
        return false;
    content.append(bytes);
    return ReplaceFileAtomically(path, content);
}

}  // namespace vandria::suite
