/*
 * Tests the Windows-1252 helpers: decoding bytes and encoding strings, checking that text fits the
 * code page, and splitting lines. It also covers reading, writing and appending files, either in
 * that code page or in UTF-8 when a file starts with a byte order mark.
 */
#include "suite/Ansi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vandria::suite;

namespace {
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

TEST(Ansi, EveryByteDecodesAndEncodesBackToItself) {
    // Every byte value, the 0x80 to 0x9F range included, must decode to exactly one character and
    // encode back unchanged.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    QString text = DecodeAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeAnsi(text), all);
    EXPECT_TRUE(FitsAnsi(text));
}

TEST(Ansi, UsesTheWindowsCharactersOfTheHighControlRange) {
    // Bytes in the high control range map to Windows characters such as the euro sign and curly
    // quotes, not to C1 controls.
    EXPECT_EQ(DecodeAnsi("\x80 \x93x\x94 \xD1"
                         "and\xFA"),
              QStringLiteral("€ “x” Ñandú"));
    EXPECT_EQ(EncodeAnsi(QStringLiteral("€ “x” Ñandú")), QByteArray("\x80 \x93x\x94 \xD1"
                                                                    "and\xFA"));
}

TEST(Ansi, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // Each unmappable character becomes a single "?", even one outside the BMP that takes two
    // UTF-16 units.
    EXPECT_EQ(EncodeAnsi(QStringLiteral("Ωa🔑b")), QByteArray("?a?b"));
    EXPECT_FALSE(FitsAnsi(QStringLiteral("Ω")));
}

TEST(Ansi, SplitsLinesAtCrLfLfAndLoneCr) {
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a\r\nb\nc\rd"), {"a", "b", "c", "d"}},
        {QStringLiteral("a\r\n"), {"a"}},
        {QStringLiteral("a\n\nb"), {"a", "", "b"}},
        {QStringLiteral("\r\n"), {""}},
        {QStringLiteral("\r\r\n"), {"", ""}},
        {QString(), {}},
    };
    // A trailing line break adds no empty line, a lone CR also ends a line, and an empty string
    // gives no lines at all.
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(Ansi, FilesAreWrittenAndReadInTheCodePage) {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("BASES.TXT"));
    ASSERT_TRUE(WriteAnsiFile(path, QStringLiteral("Peña,Ñandú\r\n")));
    EXPECT_EQ(ReadBytes(path), QByteArray("Pe\xF1"
                                          "a,\xD1"
                                          "and\xFA\r\n"));
    ASSERT_TRUE(AppendAnsiFile(path, QStringLiteral("€\r\n")));
    EXPECT_EQ(ReadAnsiFile(path), QStringLiteral("Peña,Ñandú\r\n€\r\n"));

    // Appending creates a missing file. Writing into a missing folder fails instead of creating
    // it, and reading a missing file gives no value.
    ASSERT_TRUE(AppendAnsiFile(folder.filePath(QStringLiteral("KXERR.LOG")), QStringLiteral("línea")));
    EXPECT_EQ(ReadBytes(folder.filePath(QStringLiteral("KXERR.LOG"))), QByteArray("l\xED"
                                                                                  "nea"));
    EXPECT_FALSE(ReadAnsiFile(folder.filePath(QStringLiteral("missing.txt"))).has_value());
    EXPECT_FALSE(WriteAnsiFile(folder.filePath(QStringLiteral("no/such/folder/x.txt")), u"x"));
}

TEST(Ansi, AFileWithAUtf8MarkIsReadAsUtf8AndRewrittenSo) {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("xb714kd.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF[PEÑA]\n");
    }
    // The encoding out-parameter reports the UTF-8 mark. Passing it back makes the write keep the
    // mark and UTF-8, so a character outside the code page survives.
    FileEncoding encoding = FileEncoding::Windows1252;
    EXPECT_EQ(ReadAnsiFile(path, &encoding), QStringLiteral("[PEÑA]\n"));
    EXPECT_EQ(encoding, FileEncoding::Utf8WithBom);
    ASSERT_TRUE(WriteAnsiFile(path, u"Ω", encoding));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF\xCE\xA9"));
}
