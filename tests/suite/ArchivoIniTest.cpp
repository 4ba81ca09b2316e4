/*
 * Tests the ini reader and writer against files laid out the way the suite's Windows programs
 * write them. Read looks up a key in a section, ignoring the letter case of file name, section and
 * key, and returns the fallback when any of them is missing. Write changes one key in place, adds
 * missing keys and sections, writes CR LF lines in Windows-1252, and refuses names or values that
 * would corrupt the file. Relative names resolve in the fixture's temporary program folder.
 */
#include "suite/ArchivoIni.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace vandria;
using namespace vandria::suite;

namespace {

class ArchivoIniTest : public ::testing::Test {
protected:
    void WriteBytes(const QString& name, const QByteArray& bytes) {
        QFile file(folder.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadBytes(const QString& name) {
        QFile file(folder.File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every read goes to "XB714kd.INI", whose letter case differs from the files created, so each
    // call exercises case-blind file lookup.
    QString Read(const QString& section, const QString& key,
                 const QString& fallback = QStringLiteral("def")) {
        return ini.Read(QStringLiteral("XB714kd.INI"), section, key, fallback);
    }

    test::TempProgramFolder folder;
    ArchivoIni ini;
};

// A workstation file as the suite's Windows programs leave it.
const QByteArray kWindowsFile =
    "; Configuracion de la estacion\r\n"
    "[PC-CAJA1|ANA]\r\n"
    "FlatToolbars=0\r\n"
    "  Styles = 2  \r\n"
    "\r\n"
    "[ANA_EMPRESA1Styles]\r\n"
    "Styles=1\r\n"
    "Styles=3\r\n"
    "Titular=Pe\xF1"
    "a\r\n"
    "Vacio=\r\n"
    "Citado=\" a \"\r\n"
    ";Oculto=9\r\n"
    "Formula=a=b\r\n";

}  // namespace

TEST_F(ArchivoIniTest, ReadsAWindowsFileIgnoringLetterCaseOfFileSectionAndKey) {
    WriteBytes(QStringLiteral("xb714kd.ini"), kWindowsFile);
    // Spaces around keys and values are trimmed, and a repeated key gives its first value. Double
    // quotes around a value are removed with the inner spaces kept, and only the first "=" splits
    // key from value.
    EXPECT_EQ(Read(QStringLiteral("pc-caja1|ana"), QStringLiteral("FLATTOOLBARS")), QStringLiteral("0"));
    EXPECT_EQ(Read(QStringLiteral("PC-CAJA1|ANA"), QStringLiteral("styles")), QStringLiteral("2"));
    EXPECT_EQ(Read(QStringLiteral("ana_empresa1styles"), QStringLiteral("Styles")),
              QStringLiteral("1"));  // first wins
    EXPECT_EQ(Read(QStringLiteral("ANA_EMPRESA1Styles"), QStringLiteral("Titular")), QStringLiteral("Peña"));
    EXPECT_EQ(Read(QStringLiteral("ANA_EMPRESA1Styles"), QStringLiteral("Citado")), QStringLiteral(" a "));
    EXPECT_EQ(Read(QStringLiteral("ANA_EMPRESA1Styles"), QStringLiteral("Formula")), QStringLiteral("a=b"));
}

TEST_F(ArchivoIniTest, MissingFileSectionKeyOrCommentedKeyGiveTheDefault) {
    EXPECT_EQ(Read(QStringLiteral("PC-CAJA1|ANA"), QStringLiteral("FlatToolbars"), QStringLiteral("1")),
              QStringLiteral("1"));
    WriteBytes(QStringLiteral("XB714KD.INI"), kWindowsFile);
    EXPECT_EQ(Read(QStringLiteral("OTRA|PC"), QStringLiteral("FlatToolbars")), QStringLiteral("def"));
    EXPECT_EQ(Read(QStringLiteral("PC-CAJA1|ANA"), QStringLiteral("Nada")), QStringLiteral("def"));
    EXPECT_EQ(Read(QStringLiteral("ANA_EMPRESA1Styles"), QStringLiteral("Oculto")), QStringLiteral("def"));
    // A key that is present but empty is not missing.
    EXPECT_EQ(Read(QStringLiteral("ANA_EMPRESA1Styles"), QStringLiteral("Vacio")), QString());
    // Keys of one section are not found in another.
    EXPECT_EQ(Read(QStringLiteral("ANA_EMPRESA1Styles"), QStringLiteral("FlatToolbars")),
              QStringLiteral("def"));
}

TEST_F(ArchivoIniTest, ReadsFilesWithLfLineEndsAndAbsolutePaths) {
    QByteArray unixFile = kWindowsFile;
    unixFile.replace("\r\n", "\n");
    WriteBytes(QStringLiteral("otro.ini"), unixFile);
    // An absolute path is used as it is, and LF-only line ends are read the same as CR LF.
    EXPECT_EQ(ini.Read(folder.File(QStringLiteral("OTRO.INI")), QStringLiteral("ana_empresa1styles"),
                       QStringLiteral("titular"), {}),
              QStringLiteral("Peña"));
}

TEST_F(ArchivoIniTest, WritingChangesOnlyTheKeyAndKeepsTheRestOfTheFile) {
    WriteBytes(QStringLiteral("xb714kd.ini"), kWindowsFile);
    // Only the changed line is rewritten, in "key=value" form with the value in Windows-1252.
    // Comments, blank lines and other keys keep their bytes, and no backup or temporary file is
    // left in the folder.
    ASSERT_TRUE(ini.Write(QStringLiteral("XB714kd.INI"), QStringLiteral("pc-caja1|ana"),
                          QStringLiteral("styles"), QStringLiteral("Señal 4")));
    QByteArray expected = kWindowsFile;
    expected.replace("  Styles = 2  \r\n",
                     "Styles=Se\xF1"
                     "al 4\r\n");
    EXPECT_EQ(ReadBytes(QStringLiteral("xb714kd.ini")), expected);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("xb714kd.ini")});
}

TEST_F(ArchivoIniTest, WritingAddsKeysToTheirSectionAndNewSectionsAtTheEnd) {
    WriteBytes(QStringLiteral("xb714kd.ini"), "[A]\nuno=1\n\n[B]\ndos=2\n");
    // A new key goes after the last key of its section, before the blank line, and a new section
    // is appended after a blank line. Every line of the result ends in CR LF.
    ASSERT_TRUE(ini.Write(QStringLiteral("xb714kd.ini"), QStringLiteral("a"), QStringLiteral("tres"),
                          QStringLiteral("3")));
    ASSERT_TRUE(ini.Write(QStringLiteral("xb714kd.ini"), QStringLiteral("C"), QStringLiteral("cuatro"),
                          QStringLiteral("4")));
    EXPECT_EQ(ReadBytes(QStringLiteral("xb714kd.ini")),
              QByteArray("[A]\r\nuno=1\r\ntres=3\r\n\r\n[B]\r\ndos=2\r\n\r\n[C]\r\ncuatro=4\r\n"));
}

TEST_F(ArchivoIniTest, WritingCreatesTheFileAndReadsBack) {
    // A missing file is created holding just the section header and the key.
    ASSERT_TRUE(ini.Write(QStringLiteral("XB714kd.INI"), QStringLiteral("PC|ANA"),
                          QStringLiteral("FlatToolbars"), QStringLiteral("0")));
    EXPECT_EQ(ReadBytes(QStringLiteral("XB714kd.INI")), QByteArray("[PC|ANA]\r\nFlatToolbars=0\r\n"));
    EXPECT_EQ(Read(QStringLiteral("pc|ana"), QStringLiteral("flattoolbars")), QStringLiteral("0"));
}

TEST_F(ArchivoIniTest, NamesOutsideTheCodePageAreFoundAgainInsteadOfAddedTwice) {
    // Names the code page cannot hold are written as question marks. Write still finds the section
    // it wrote, so the second write replaces the value instead of adding a duplicate section, and
    // Read finds it as well.
    const QString section = QStringLiteral("ПК|АНА");
    ASSERT_TRUE(ini.Write(QStringLiteral("x.ini"), section, QStringLiteral("Styles"), QStringLiteral("1")));
    ASSERT_TRUE(ini.Write(QStringLiteral("x.ini"), section, QStringLiteral("Styles"), QStringLiteral("2")));
    EXPECT_EQ(ReadBytes(QStringLiteral("x.ini")), QByteArray("[??|???]\r\nStyles=2\r\n"));
    EXPECT_EQ(ini.Read(QStringLiteral("x.ini"), section, QStringLiteral("Styles"), {}), QStringLiteral("2"));
}

TEST_F(ArchivoIniTest, RefusesWritesThatWouldBreakTheFile) {
    WriteBytes(QStringLiteral("x.ini"), "[A]\r\nk=1\r\n");
    const QString file = QStringLiteral("x.ini");
    // Refused writes are a value with a line break, a blank key, a key containing "=", a section
    // containing "]" and an empty section. Each returns false and leaves the file byte for byte as
    // it was.
    EXPECT_FALSE(ini.Write(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1\r\n[B]")));
    EXPECT_FALSE(ini.Write(file, QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("1")));
    EXPECT_FALSE(ini.Write(file, QStringLiteral("A"), QStringLiteral("a=b"), QStringLiteral("1")));
    EXPECT_FALSE(ini.Write(file, QStringLiteral("A]x"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_FALSE(ini.Write(file, QString(), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(ReadBytes(file), QByteArray("[A]\r\nk=1\r\n"));
}
