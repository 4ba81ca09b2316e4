/*
 * Tests the BASES.TXT connections file. LectorBases reads entries field by field, LineaBase builds
 * the line to append, AgregarBase appends it to the program folder's file, LeerNombresBases lists
 * the names, and DatosBase looks up one entry. Each entry holds five comma-separated fields: name,
 * database, user, encoded password and server. ReadAll drives the reader until EOF_ or until an
 * entry comes back incomplete, and it keeps even that last entry so tests can see what was read at
 * the break. File tests work on raw bytes through the fixture, and broken entries make the
 * operator choose between abort, retry and ignore.
 */
#include "ConnectionsFixture.h"

#include "connections/ArchivoBases.h"
#include "platform/ui/Operator.h"
#include "suite/Utilidades.h"

#include <QDir>

#include <vector>

namespace vandria::connections {
namespace {

using test::ConnectionsTest;

struct ReadResult {
    std::vector<BaseRegistrada> entries;
    bool endedEarly = false;
};

ReadResult ReadAll(const QString& text) {
    ReadResult result;
    LectorBases lector(text);
    // The loop ends at EOF_ or at the first entry that LeerEntrada reports as incomplete. The
    // incomplete entry is still pushed before the loop breaks.
    while (!lector.EOF_()) {
        BaseRegistrada entry;
        const bool complete = lector.LeerEntrada(entry);
        result.entries.push_back(entry);
        if (!complete) {
            result.endedEarly = true;
            break;
        }
    }
    return result;
}

QStringList Names(const ReadResult& result) {
    QStringList names;
    for (const BaseRegistrada& entry : result.entries)
        names << entry.Nombre;
    return names;
}

// names lists the expected entry names in reading order. endedEarly tells whether an incomplete
// entry stopped the reading.
struct ReaderCase {
    const char* what;
    QString text;
    QStringList names;
    bool endedEarly;
};

TEST(LectorBases, ReadsFieldsByTheFileRules) {
    // In the missing-field case, "A,a,a,s1" has only four fields, so the reader takes "B" from the
    // next line as the server. The next entry then starts at "b" and reaches the end after four
    // fields, which gives the names {"A", "b"} and an early end. An unclosed quote swallows the
    // rest of the text, CR LF included, as one name.
    const std::vector<ReaderCase> cases = {
        {"CR LF lines", "A / S1,a,a,p,s1\r\nB / S2,b,b,p,s2\r\n", {"A / S1", "B / S2"}, false},
        {"a lone CR ends a line", "A,a,a,p,s1\rB,b,b,p,s2\r\n", {"A", "B"}, false},
        {"LF-only lines", "A,a,a,p,s1\nB,b,b,p,s2\n", {"A", "B"}, false},
        {"last line without line end", "A,a,a,p,s1\r\nB,b,b,p,s2", {"A", "B"}, false},
        {"blank lines are skipped", "\r\n\r\nA,a,a,p,s\r\n   \r\n\r\nB,b,b,p,s\r\n\r\n  ", {"A", "B"}, false},
        {"a missing field is taken from the next line", "A,a,a,s1\r\nB,b,b,p,s2\r\n", {"A", "b"}, true},
        {"a quote that never closes takes the rest",
         "A,a,a,p,s\r\n\"B,b,b,p,s\r\nC,c,c,p,s\r\n",
         {"A", "B,b,b,p,s\r\nC,c,c,p,s\r\n"},
         true},
        {"blank name is still an entry", " ,a,a,p,s\r\nB,b,b,p,s\r\n", {"", "B"}, false},
        {"empty text", "", {}, false},
        {"only line ends", "\r\n\r\n\n\r", {}, false},
    };
    for (const ReaderCase& c : cases) {
        // SCOPED_TRACE labels any failure with the case description.
        SCOPED_TRACE(c.what);
        const ReadResult result = ReadAll(c.text);
        EXPECT_EQ(Names(result), c.names);
        EXPECT_EQ(result.endedEarly, c.endedEarly);
    }
}

TEST(LectorBases, TrimsBlanksAndKeepsQuotedFieldsWhole) {
    // Unquoted fields are trimmed. A quoted field keeps its commas and even an embedded CR LF, and
    // text after the closing quote is dropped, so the second name reads "A, B / S".
    const ReadResult result = ReadAll(
        "  VENTAS / SRV01  , VENTAS ,VENTAS,Xy9,  srv01:1433 \r\n"
        "\"A, B / S\" trailing,\"a,b\",u,p,\"s\r\n1\"\r\n");
    ASSERT_EQ(result.entries.size(), 2u);
    const BaseRegistrada& first = result.entries[0];
    EXPECT_EQ(first.Nombre, "VENTAS / SRV01");
    EXPECT_EQ(first.Base, "VENTAS");
    EXPECT_EQ(first.Usuario, "VENTAS");
    EXPECT_EQ(first.Password, "Xy9");
    EXPECT_EQ(first.Servidor, "srv01:1433");
    const BaseRegistrada& second = result.entries[1];
    EXPECT_EQ(second.Nombre, "A, B / S");
    EXPECT_EQ(second.Base, "a,b");
    EXPECT_EQ(second.Servidor, "s\r\n1");
    EXPECT_FALSE(result.endedEarly);
}

TEST(LineaBase, EndsAnUnterminatedLastLineAndQuotesCommas) {
    struct Case {
        const char* what;
        QString actual;
        QString expected;
    };
    // LineaBase gets the current file text. The new fields are trimmed (" N " becomes N), and the
    // line ends in CR LF. A "\r" is put first when the text does not end at a line end the reader
    // will respect, so the old last line stays as written. A '"' and CR LF are put first when a
    // quote is left open. Trailing blanks after a proper line end need nothing.
    const std::vector<Case> cases = {
        {"new file", "", "N,B,U,P,S\r\n"},
        {"terminated last line", "x,y,z,w,v\r\n", "N,B,U,P,S\r\n"},
        {"blanks after the last line end", "x,y,z,w,v\r\n   ", "N,B,U,P,S\r\n"},
        {"unterminated last line", "x,y,z,w,v", "\rN,B,U,P,S\r\n"},
        {"last line ended by a lone CR", "x\r\ny,z,w,v,u\r", "\rN,B,U,P,S\r\n"},
        {"a control the reader keeps after the last line end", "x,y,z,w,v\r\n\t\f", "\rN,B,U,P,S\r\n"},
        {"a quote that never closes", "x,y,z,w,\"v\r\n", "\"\r\nN,B,U,P,S\r\n"},
        {"a quote that never closes, without line end", "x,y,z,w,\"v", "\"\r\nN,B,U,P,S\r\n"},
        {"a closed quote", "x,y,z,w,\"v\"\r\n", "N,B,U,P,S\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LineaBase(c.actual, " N ", "B ", " U", "P", "S"), c.expected);
    }
    // An entry appended after a quote left open is read as an entry of its own.
    const QString broken = "A / S,a,a,p,\"s\r\n";
    // The optional is dereferenced because these fields are all storable. The open quote is closed
    // by the appended text, so the old server reads "s\r\n" and the new line is an entry of its
    // own.
    const ReadResult after = ReadAll(broken + *LineaBase(broken, "N / S", "n", "n", "p", "s"));
    EXPECT_EQ(Names(after), QStringList({"A / S", "N / S"}));
    EXPECT_EQ(after.entries.front().Servidor, "s\r\n");
    // A form feed after the last line end is the start of a field to the reader,
    // so the new entry must not run into it.
    const QString formFeed = QString::fromLatin1("\xef\r\t\r\n\r\t\r\f");
    // The reader takes the trailing form feed as the first entry's server field, and the new entry
    // still follows as its own entry.
    const ReadResult afterFormFeed = ReadAll(formFeed + *LineaBase(formFeed, "N / S", "n", "n", "p", "s"));
    EXPECT_EQ(Names(afterFormFeed), QStringList({QString::fromLatin1("\xef"), "N / S"}));
    EXPECT_EQ(afterFormFeed.entries.front().Servidor, "\f");
    // Each field that contains a comma is quoted. Fields without a comma stay bare.
    EXPECT_EQ(LineaBase("", "A,B / S", "A,B", "u", "p", "s,1433"), "\"A,B / S\",\"A,B\",u,p,\"s,1433\"\r\n");
    // A double quote or a line break inside a field cannot be written, so no line is produced.
    EXPECT_EQ(LineaBase("", "A\"B / S", "a", "u", "p", "s"), std::nullopt);
    EXPECT_EQ(LineaBase("", "A / S", "a\nb", "u", "p", "s"), std::nullopt);
}

class ArchivoBasesTest : public ConnectionsTest {};

TEST_F(ArchivoBasesTest, WritesOneCrLfLineWithThePasswordEncoded) {
    // AgregarBase returns nullopt on success. Its last argument set to true writes the server with
    // a leading '#', so "ORCL" becomes "#ORCL".
    ASSERT_EQ(AgregarBase("VENTAS / SRV01", "VENTAS", "VENTAS", "VENTAS", "srv01:1433", false), std::nullopt);
    ASSERT_EQ(AgregarBase("ORCL / ORCL", "ORCL", "ORCL", "ORCL", "ORCL", true), std::nullopt);
    const QString encoded = suite::Utilidades::Instance().Encode("VENTAS");
    // This check makes sure the encoding changes the text, so the comparison below proves the
    // password was really encoded.
    EXPECT_NE(encoded, "VENTAS");
    EXPECT_EQ(ReadBases(),
              ("VENTAS / SRV01,VENTAS,VENTAS," + encoded + ",srv01:1433\r\n" + "ORCL / ORCL,ORCL,ORCL," +
               suite::Utilidades::Instance().Encode("ORCL") + ",#ORCL\r\n")
                  .toLatin1());
    EXPECT_EQ(RutaArchivoBases(), BasesPath());

    BaseRegistrada entrada;
    // The name passed to DatosBase is trimmed before matching, and the password comes back
    // decoded.
    DatosBase(BasesPath(), " VENTAS / SRV01 ", entrada);
    EXPECT_EQ(entrada.Servidor, "srv01:1433");
    EXPECT_EQ(entrada.Base, "VENTAS");
    EXPECT_EQ(entrada.Password, "VENTAS");
}

TEST_F(ArchivoBasesTest, AppendsAfterAnUnterminatedLineWithoutTouchingIt) {
    const QByteArray previous = "A / S,a,a,p,s\r\nB / S,b,b,p,s";
    WriteBases(previous);
    ASSERT_EQ(AgregarBase("C / S", "c", "c", "c", "s", false), std::nullopt);
    const QByteArray written = ReadBases();
    // The unterminated last line gets a lone "\r" before the new entry, and the earlier bytes stay
    // untouched.
    EXPECT_TRUE(written.startsWith(previous + "\rC / S,c,"));
    EXPECT_TRUE(written.endsWith(",s\r\n"));

    const NombresBases read = LeerNombresBases(BasesPath());
    EXPECT_EQ(read.nombres, QStringList({"A / S", "B / S", "C / S"}));
    EXPECT_TRUE(read.completa);
}

TEST_F(ArchivoBasesTest, KeepsTheFilesCodePage) {
    ASSERT_EQ(AgregarBase(QStringLiteral("AÑO / SRV"), QStringLiteral("AÑO"), "u", "p", "srv", false),
              std::nullopt);
    // A file that starts in the single-byte code page gets Ñ written as the one byte 0xD1, and
    // reading it back gives the same name.
    EXPECT_TRUE(ReadBases().startsWith("A\xD1O / SRV,A\xD1O,"));
    EXPECT_EQ(LeerNombresBases(BasesPath()).nombres, QStringList({QStringLiteral("AÑO / SRV")}));

    // A file saved as UTF-8 by a Linux editor gets UTF-8 appended, not a mix.
    WriteBases(
        "\xEF\xBB\xBF"
        "A\xC3\x91O / SRV,a,a,p,srv\r\n");
    ASSERT_EQ(AgregarBase(QStringLiteral("ÑU / SRV"), "b", "b", "b", "srv", false), std::nullopt);
    // The same call on a UTF-8 file writes Ñ as the two UTF-8 bytes, so the whole file decodes one
    // way.
    EXPECT_TRUE(ReadBases().contains("\r\n\xC3\x91U / SRV,b,"));
    EXPECT_EQ(LeerNombresBases(BasesPath()).nombres,
              QStringList({QStringLiteral("AÑO / SRV"), QStringLiteral("ÑU / SRV")}));
}

TEST_F(ArchivoBasesTest, RefusesWhatItCannotStoreAndLeavesTheFileAlone) {
    WriteBases("A / S,a,a,p,s\r\n");
    auto quote = AgregarBase("B\"X / S", "b", "b", "b", "s", false);
    ASSERT_TRUE(quote.has_value());
    // A double quote in a field and a character outside the file's code page are both refused with
    // error 5, before anything is written.
    EXPECT_EQ(quote->Number, 5);
    auto outsideCodePage = AgregarBase(QStringLiteral("Б / S"), "b", "b", "b", "s", false);
    ASSERT_TRUE(outsideCodePage.has_value());
    EXPECT_EQ(outsideCodePage->Number, 5);
    EXPECT_EQ(ReadBases(), "A / S,a,a,p,s\r\n");

    QFile::remove(BasesPath());
    // A folder named BASES.TXT makes the write fail with error 75.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("BASES.TXT"));
    auto unwritable = AgregarBase("B / S", "b", "b", "b", "s", false);
    ASSERT_TRUE(unwritable.has_value());
    EXPECT_EQ(unwritable->Number, 75);
}

TEST_F(ArchivoBasesTest, MissingFileListsNothingAndFindsNothing) {
    const NombresBases read = LeerNombresBases(BasesPath());
    EXPECT_TRUE(read.nombres.isEmpty());
    EXPECT_TRUE(read.completa);
    // A missing file counts as complete with no names. DatosBase then leaves every field of the
    // entry as it was.
    BaseRegistrada entrada{"x", "kept", "u", "p", "srv"};
    DatosBase(BasesPath(), "A / S", entrada);
    EXPECT_EQ(entrada.Base, "kept");
    EXPECT_EQ(entrada.Servidor, "srv");
}

TEST_F(ArchivoBasesTest, ABrokenLastEntryIsPutToTheOperator) {
    // The line with a blank name is left out of the list. "B / S,b" is a broken last entry.
    WriteBases("A / S,a,a,p,s\r\n,x,x,x,x\r\nB / S,b");

    // With Ignore the broken entry is still listed and the read counts as complete. The single
    // prompt carries the error number and FormLoad in its title.
    op.Answer(ui::vbIgnore);
    NombresBases read = LeerNombresBases(BasesPath());
    EXPECT_EQ(read.nombres, QStringList({"A / S", "B / S"}));
    EXPECT_TRUE(read.completa);
    ASSERT_EQ(op.Messages().size(), 1u);
    EXPECT_TRUE(op.Last().prompt.contains("(62)"));
    EXPECT_TRUE(op.Last().title.contains("FormLoad"));
    EXPECT_EQ(op.Last().buttons, ui::vbAbortRetryIgnore + ui::vbCritical);

    op.Clear();
    // Retry leads to a second prompt. Abort then drops the broken entry and marks the read as
    // incomplete.
    op.Answer(ui::vbRetry).Answer(ui::vbAbort);
    read = LeerNombresBases(BasesPath());
    EXPECT_EQ(read.nombres, QStringList({"A / S"}));
    EXPECT_FALSE(read.completa);
    EXPECT_EQ(op.Messages().size(), 2u);
}

TEST_F(ArchivoBasesTest, BinaryAndOverlongContentDoesNotLoseTheEntriesBeforeIt) {
    QByteArray bytes = "A / S,a,a,p,s\r\n";
    // A 300000-byte line followed by binary bytes must not cost the entry read before it. With
    // Abort the list holds just that entry and is marked incomplete.
    bytes += QByteArray(300000, 'x');
    bytes += QByteArray("\0\xff\x81\x01", 4);
    WriteBases(bytes);
    op.Answer(ui::vbAbort);
    const NombresBases read = LeerNombresBases(BasesPath());
    EXPECT_EQ(read.nombres, QStringList({"A / S"}));
    EXPECT_FALSE(read.completa);
}

TEST_F(ArchivoBasesTest, DatosBaseTakesTheFirstExactMatch) {
    const QString secret = suite::Utilidades::Instance().Encode("secreto");
    // Two entries share a name, and the file ends in a broken entry.
    WriteBases(("VENTAS / SRV01,VENTAS,VENTAS," + secret + ",srv01:1433\r\n" +
                "VENTAS / SRV01,OTRA,OTRA,x,srv09\r\n" + "ROTA / S,r")
                   .toLatin1());
    BaseRegistrada entrada;
    // The first exact match wins, and its password comes back decoded.
    DatosBase(BasesPath(), "VENTAS / SRV01", entrada);
    EXPECT_EQ(entrada.Base, "VENTAS");
    EXPECT_EQ(entrada.Usuario, "VENTAS");
    EXPECT_EQ(entrada.Password, "secreto");
    EXPECT_EQ(entrada.Servidor, "srv01:1433");

    // Letter case counts: nothing found, nothing changed.
    BaseRegistrada other{"", "keep", "", "", "keep"};
    op.Answer(ui::vbIgnore);
    // Matching is case sensitive. The failed search reads on to the broken entry and prompts once.
    DatosBase(BasesPath(), "ventas / srv01", other);
    EXPECT_EQ(other.Base, "keep");
    EXPECT_EQ(other.Servidor, "keep");
    EXPECT_EQ(op.Messages().size(), 1u);  // the search ran into the broken last entry

    op.Clear();
    op.Answer(ui::vbRetry);  // whatever the answer, the search ends
    // When the wanted name is the broken entry, the fields stay unchanged whatever the answer, and
    // the prompt title names DatosBase.
    DatosBase(BasesPath(), "ROTA / S", other);
    EXPECT_EQ(other.Base, "keep");
    EXPECT_TRUE(op.Last().title.contains("DatosBase"));
}

}  // namespace
}  // namespace vandria::connections
