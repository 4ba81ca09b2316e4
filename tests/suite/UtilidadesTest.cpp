/*
 * Tests the shared utility object's text helpers, the password encoding, the operator error dialog
 * and the lifetime of the program-wide objects. The text helpers are checked with case tables. The
 * encoding tests check a round trip, a limited character set, an unchanged length, and that an
 * unencoded text is left alone. The dialog tests drive a scripted operator and read back what was
 * shown.
 */
#include "suite/Suite.h"

#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace vandria;
using namespace vandria::suite;

namespace {
const Utilidades& Util() {
    return Utilidades::Instance();
}
}  // namespace

TEST(LeadingNumberRule, ReadsTheNumberAtTheStartOfTheText) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12}, {"abc", 0},  {" 12.5x", 12.5}, {"-3", -3},    {"+4", 4},      {"", 0},
        {".", 0},      {"-", 0},    {".5", 0.5},      {"-.5", -0.5}, {"1e3", 1000},  {"2E-2", 0.02},
        {"1e", 1},     {"1e+x", 1}, {"1 2", 1},       {"\t 7", 7},   {"1.2.3", 1.2}, {"--1", 0},
        {"0012", 12},  {"12.", 12}, {"1,5", 1},       {"&H1F", 0},   {"1e999", 0},   {"1433\r\n", 1433},
    };
    // Reading stops at the first character that cannot continue the number, so 1.2.3 gives 1.2,
    // 1e+x gives 1 and --1 gives 0; an overflowing exponent reads as 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Util().TextToNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(FitToWidth, PadsWithBlanksOrCutsToTheWidth) {
    struct Case {
        QString text;
        int width;
        QString fitted;
    } cases[] = {
        {"ab", 4, "ab  "}, {"abcdef", 4, "abcd"}, {"", 3, "   "},
        {"x", 0, ""},      {"x", -2, ""},         {" 1", 4, " 1  "},
    };
    // Short texts are padded with blanks and long ones are cut; a width of zero or less gives an
    // empty text.
    for (const auto& c : cases)
        EXPECT_EQ(Util().FitToWidth(c.text, c.width), c.fitted) << c.text.toStdString();
    // The last character takes two UTF-16 units, so cutting at width 3 would split it; the
    // expected result keeps the two letters and adds a blank.
    QString key = QStringLiteral("ab🔑");
    EXPECT_EQ(Util().FitToWidth(key, 3), QStringLiteral("ab "));  // the key is not cut in half
}

TEST(SaveFormat, StoresTheCodeAsTheListsShowIt) {
    const QString codes[] = {"1", "ab", " 01 ", "ABCDE", "x  y", "", "Peña"};
    for (const QString& code : codes) {
        for (int width : {1, 4, 15}) {
            // What the screens put in their lists, read back the way they read it.
            QString item = Util().FitToWidth(code, width) + QStringLiteral(" Descripción");
            QString shown = item.left(width).trimmed();
            QString stored = Util().SaveFormat(code, width);
            // The stored form must match what the list shows, ignoring case, and carry no outer
            // blanks; for example ABCDE at width 4 shows ABCD, and " 01 " at width 1 shows an
            // empty text.
            EXPECT_EQ(stored.compare(shown, Qt::CaseInsensitive), 0) << code.toStdString() << " " << width;
            EXPECT_EQ(stored, stored.trimmed());
        }
    }
    EXPECT_EQ(Util().SaveFormat(QStringLiteral(" Juan Pérez  ")), QStringLiteral("Juan Pérez"));
    EXPECT_EQ(Util().SaveFormat(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
}

TEST(Replace, ReplacesEveryOccurrenceIgnoringCase) {
    struct Case {
        QString text, find, replacement, result;
    } cases[] = {
        {" EMPRESA1=", "=", "", " EMPRESA1"},
        {"a=b==c", "=", "", "abc"},
        {"juan*pe*", "*", "%", "juan%pe%"},
        {"select * from v_ma_articulos where 1=1", "V_MA_ARTICULOS", "VT_MA_ARTICULOS",
         "select * from VT_MA_ARTICULOS where 1=1"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"12,5", ",", ".", "12.5"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
    // Each occurrence is replaced once, left to right, without rescanning the replacement, so aaa
    // with a replaced by aa gives six letters; an empty search text leaves the text as it is.
    for (const auto& c : cases)
        EXPECT_EQ(Util().Replace(c.text, c.find, c.replacement), c.result) << c.text.toStdString();

    EXPECT_EQ(Util().Remove(QStringLiteral("@dbname= EMPRESA1"), QStringLiteral("=")),
              QStringLiteral("@dbname EMPRESA1"));
    QString box = QStringLiteral("*gar*cía");
    // The in-place variant changes its argument and returns the number of replacements it made.
    EXPECT_EQ(Util().ReplaceInPlace(box, QStringLiteral("*"), QStringLiteral("%")), 2);
    EXPECT_EQ(box, QStringLiteral("%gar%cía"));
}

TEST(WordCount, CountsBlankSeparatedWords) {
    struct Case {
        QString text;
        int words;
    } cases[] = {
        {"", 0}, {"   ", 0}, {"LEN", 1}, {" LEN ", 1}, {"Select TOP 1 * from X", 6}, {"a\tb\r\nc", 3},
    };
    // Blanks, tabs and line breaks all separate words, runs of them count once, and a lone
    // asterisk counts as a word.
    for (const auto& c : cases)
        EXPECT_EQ(Util().WordCount(c.text), c.words) << c.text.toStdString();
}

TEST(WithBackslash, EndsAFolderWithOneSeparator) {
    EXPECT_EQ(Util().WithBackslash(QStringLiteral("/opt/vandria")), QStringLiteral("/opt/vandria/"));
    EXPECT_EQ(Util().WithBackslash(QStringLiteral("/opt/vandria/")), QStringLiteral("/opt/vandria/"));
    // A trailing backslash is turned into a forward slash rather than getting another separator
    // added; an empty folder stays empty.
    EXPECT_EQ(Util().WithBackslash(QStringLiteral("Styles\\")), QStringLiteral("Styles/"));
    EXPECT_EQ(Util().WithBackslash(QString()), QString());
    EXPECT_EQ(Util().LocalPath(QStringLiteral("Styles\\WinXP.Luna.cjstyles")),
              QStringLiteral("Styles/WinXP.Luna.cjstyles"));
}

namespace {
// The samples cover empty text, repeated letters, non-ASCII letters and surrogate pairs, quotes
// and line breaks, texts that look like an encoded form, every ASCII code, and a text several
// thousand characters long.
QStringList PasswordSamples() {
    QString everyAscii;
    for (char16_t c = 0; c < 128; ++c)
        everyAscii += QChar(c);
    QString longText;
    for (int i = 0; i < 500; ++i)
        longText += QStringLiteral("Ñandú,\"x\" 'y'~%1|").arg(i);
    return {QString(),
            QStringLiteral("a"),
            QStringLiteral("aaaaaaaa"),
            QStringLiteral("EMPRESA1"),
            QStringLiteral("Ñandú"),
            QStringLiteral("clave con blancos "),
            QStringLiteral("a,b\"c'd"),
            QStringLiteral("~"),
            QStringLiteral("~00004A"),
            QStringLiteral("línea\r\nnueva"),
            QStringLiteral("🔑€ß"),
            everyAscii,
            longText};
}
}  // namespace

TEST(PasswordEncoding, DecodeGivesBackExactlyWhatWasEncoded) {
    for (const QString& password : PasswordSamples()) {
        QString encoded = Util().Encode(password);
        EXPECT_EQ(Util().Decode(encoded), password) << password.left(40).toStdString();
        EXPECT_EQ(Util().Encode(password), encoded) << "not deterministic";
    }
}

TEST(PasswordEncoding, TheEncodedFormFitsTheFilesAndStatementsItIsStoredIn) {
    // The pattern allows only printable ASCII other than the blank, double and single quotes,
    // comma, semicolon, backslash and backtick; the loop below checks those and the line breaks
    // one by one.
    static const QRegularExpression allowed(QStringLiteral("^[!#-&(-+\\--:<-\\[\\]-_a-~]*$"));
    for (const QString& password : PasswordSamples()) {
        QString encoded = Util().Encode(password);
        EXPECT_TRUE(allowed.match(encoded).hasMatch()) << encoded.left(60).toStdString();
        for (QChar forbidden : {u',', u'"', u'\'', u' ', u'\r', u'\n', u';', u'\\', u'`'})
            EXPECT_FALSE(encoded.contains(forbidden)) << encoded.left(60).toStdString();
        EXPECT_TRUE(FitsAnsi(encoded));
    }
}

TEST(PasswordEncoding, DoesNotShowThePassword) {
    for (const QString& password :
         {QStringLiteral("secreto"), QStringLiteral("EMPRESA1"), QStringLiteral("1234")}) {
        QString encoded = Util().Encode(password);
        EXPECT_EQ(encoded.size(), password.size());  // fits the column the password fitted
        EXPECT_FALSE(encoded.contains(password, Qt::CaseInsensitive)) << encoded.toStdString();
    }
    QString repeated = Util().Encode(QStringLiteral("aaaaaaaa"));
    // Eight equal letters must encode to more than four different characters, so a repeated letter
    // does not become a repeated symbol.
    EXPECT_GT(QSet<QChar>(repeated.begin(), repeated.end()).size(), 4) << repeated.toStdString();
    // Case is kept: the two spellings differ only in their first letter and must encode
    // differently.
    EXPECT_NE(Util().Encode(QStringLiteral("Ñandú")), Util().Encode(QStringLiteral("ñandú")));
}

TEST(PasswordEncoding, ATextThatIsNotAnEncodedFormIsGivenBackUnchanged) {
    // None of these is an encoded form, two of them contain a tilde, and Decode must return each
    // one untouched.
    for (const QString& stored : {QStringLiteral("clave plana"), QStringLiteral("a~12"),
                                  QStringLiteral("Ñandú"), QStringLiteral("~zzzzzz")})
        EXPECT_EQ(Util().Decode(stored), stored) << stored.toStdString();
}

TEST(ErrorDialog, AnswersRepeatGoOnOrLeaveAsTheOperatorChooses) {
    test::ScriptedOperator script;
    // Three answers are queued for three dialogs, in the order the dialogs are shown.
    script.Answer(ui::vbRetry).Answer(ui::vbIgnore).Answer(ui::vbAbort);
    Failure failure{-2147217900, QStringLiteral("Invalid column name 'X'. "),
                    QStringLiteral("Microsoft OLE DB Provider")};
    // With no button set given, abort-retry-ignore is shown, and retry, ignore and abort map to
    // repeat, go on and give up; the third argument names the routine in the title and the text.
    EXPECT_EQ(Util().ErrorDialog(failure, std::nullopt, QStringLiteral("ArmarTreeVAutomatico")),
              Utilidades::kRepeatStep);
    EXPECT_EQ(Util().ErrorDialog(failure), Utilidades::kGoOn);
    EXPECT_EQ(Util().ErrorDialog(failure, std::nullopt, QStringLiteral("Aceptar")), Utilidades::kGiveUp);

    auto shown = script.Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].buttonSet(), ui::vbAbortRetryIgnore);
    EXPECT_EQ(shown[0].icon(), ui::vbCritical);
    EXPECT_EQ(shown[0].title, QStringLiteral("Aviso al Operador - ArmarTreeVAutomatico"));
    // The description's trailing blank is expected to be trimmed before the line break.
    EXPECT_TRUE(shown[0].prompt.contains(QStringLiteral("-2147217900: Invalid column name 'X'.\r\n")));
    EXPECT_TRUE(shown[0].prompt.contains(QStringLiteral("Origen: Microsoft OLE DB Provider")));
    EXPECT_TRUE(shown[0].prompt.contains(QStringLiteral("Rutina: ArmarTreeVAutomatico")));
    EXPECT_EQ(shown[1].title, QStringLiteral("Aviso al Operador"));
    EXPECT_FALSE(shown[1].prompt.contains(QStringLiteral("Rutina")));
}

TEST(ErrorDialog, OtherButtonSetsAnswerWhatTheOperatorPressed) {
    test::ScriptedOperator script;
    script.Answer(ui::vbOK);
    // With an explicit button set, the operator's answer comes back as pressed and the retry hint
    // is left out of the text.
    EXPECT_EQ(Util().ErrorDialog({3021, QStringLiteral("Sin registro actual"), {}},
                                 ui::vbOKOnly + ui::vbExclamation),
              ui::vbOK);
    EXPECT_EQ(script.Last().buttons, ui::vbOKOnly + ui::vbExclamation);
    EXPECT_FALSE(script.Last().prompt.contains(QStringLiteral("Reintentar")));
}

TEST(ErrorDialog, ShowsNothingForFailureNumberZero) {
    test::ScriptedOperator script;
    // Number zero means there is no failure, so nothing is shown and 0 comes back.
    EXPECT_EQ(Util().ErrorDialog({0, QStringLiteral("nada"), {}}), 0);
    EXPECT_TRUE(script.Shown().empty());
}

TEST(Failure, AnExceptionOfTheProgramBecomesAnInternalError) {
    // A standard exception becomes the internal-error number, keeps its message, and has the
    // program as its source.
    Failure failure = Failure::From(std::runtime_error("índice fuera de rango"));
    EXPECT_EQ(failure.Number, Failure::kInternalError);
    EXPECT_EQ(failure.Description, QStringLiteral("índice fuera de rango"));
    EXPECT_EQ(failure.Source, QStringLiteral("Vandria"));
}

TEST(ProgramWideObjects, AreCreatedOnFirstUseAndFreshAfterRelease) {
    test::TempProgramFolder folder;
    Aplicacion& first = Aplicacion::Instance();
    EXPECT_EQ(&first, &Aplicacion::Instance());
    first.SetProgramFolder(QStringLiteral("/opt/vandria"));
    // After the release, Instance builds a new object from the temporary program folder, so the
    // folder set above is gone.
    ReleaseProgramWideObjects();
    EXPECT_EQ(Aplicacion::Instance().ProgramFolder(), folder.Path());
    Utilidades own;  // the data-access object's private instance works on its own
    EXPECT_EQ(own.FitToWidth(QStringLiteral("1"), 4), QStringLiteral("1   "));
}
