#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The program's own files (BASES.TXT, consultas.kvx, CONSULTASLEN.KVX,
// KXERR.LOG, XB714kd.INI) are "ANSI" files: Windows-1252 text with CR LF line
// ends, so that files copied from existing installations keep working. Every
// reader and writer of those files goes through these helpers.
namespace vandria::suite {

// Line end written into ANSI files.
inline const QString kCrLf = QStringLiteral("\r\n");

// Windows-1252 bytes to text. Every byte has a character: the five bytes the
// code page leaves undefined become the control characters of the same number.
QString DecodeAnsi(QByteArrayView bytes);

// Text to Windows-1252 bytes, one byte per character; a character the code page
// cannot hold becomes '?' (one '?' for a character outside the 16-bit range).
QByteArray EncodeAnsi(QStringView text);

// True when every character of `text` survives EncodeAnsi unchanged.
bool FitsAnsi(QStringView text);

// Splits text into lines at CR LF, LF or a lone CR. A line end at the very end
// adds no empty last line; an empty text gives no lines.
QStringList SplitLines(QStringView text);

// How a file's text is stored: the code page, or UTF-8 behind a byte-order mark
// (a file saved by a Linux editor).
enum class FileEncoding { Windows1252, Utf8WithBom };

// Reads a whole ANSI file; nullopt when it is missing or cannot be read. A file
// that starts with the UTF-8 byte-order mark is read as UTF-8 instead, and
// `found` (when given) tells which it was, so that a rewrite keeps it.
std::optional<QString> ReadAnsiFile(const QString& path, FileEncoding* found = nullptr);

// Replaces the file with `text` (line ends are written as given), in
// Windows-1252 unless told otherwise. The old file stays intact when writing
// fails; returns false then.
bool WriteAnsiFile(const QString& path, QStringView text, FileEncoding encoding = FileEncoding::Windows1252);

// Appends `text` in Windows-1252, creating the file when missing; false when the
// file cannot be opened or written.
bool AppendAnsiFile(const QString& path, QStringView text);

// Adds `bytes` at the end of the file (created when missing) by replacing the
// whole file: the old bytes and the new go to a copy beside it, flushed to disk
// and renamed over it, so that a program stopped at any moment leaves the old
// file or the new one, never a part of the addition. False, with the file as it
// was, when it cannot be read or written.
bool AppendToFileAtomically(const QString& path, QByteArrayView bytes);

// The whole content of the file at `path` into `content`; a missing file reads
// as empty. False when it exists but cannot be read.
bool ReadFileIfAny(const QString& path, QByteArray& content);

// Replaces the file at `path` by `bytes` the same way: a copy beside it,
// flushed and renamed over it. False, with the file as it was, on failure.
bool ReplaceFileAtomically(const QString& path, QByteArrayView bytes);

}  // namespace vandria::suite
