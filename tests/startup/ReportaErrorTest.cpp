/*
 * Tests the operator error report. LogLine formats one log entry and AnswerWord names the dialog
 * answer. ReportaError shows a dialog through the fixture's scripted operator and appends the line
 * to KXERR.LOG in Windows-1252, in the folder LogFolder picks. GrabaErrorAux stores a row in the
 * company's AUX_ERR table. The CompanyFixture supplies operator_ (queued answers and a record of
 * shown messages), folder_ (the library's folder) and the company database helpers. Tests that set
 * the "temp" and "tmp" environment variables unset them at the end, so later tests see the
 * library's folder again.
 */
#include "data/Session.h"
#include "platform/shell/ProgramFolder.h"
#include "startup/CompanyFixture.h"
#include "startup/ReportaError.h"
#include "suite/Ansi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace vandria::startup {
namespace {

using ReportaErrorTest = test::CompanyFixture;

// The message has spaces on both sides and the source is non-empty, so the tests below show the
// log line and the dialog prompt trimming the message, and the title starting with the source.
const suite::Failure kFailure{3021, QStringLiteral("  No hay registro actual.  "),
                              QStringLiteral("ADODB.Recordset")};

// The routine name follows "Rutina: - " only when one is given; with an empty routine both the
// dash and the name are dropped, leaving two spaces. Each line ends in CR LF.
TEST_F(ReportaErrorTest, LogLineNamesRoutineMessageAndAnswer) {
    const QDateTime when(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(
        LogLine(when, "Cfg", kFailure, ui::vbIgnore),
        QStringLiteral("03-07-2024 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3021) "
                       "No hay registro actual. Respondió : Ignorar\r\n"));
    EXPECT_EQ(LogLine(when, QString(), kFailure, ui::vbAbort),
              QStringLiteral("03-07-2024 14:05:09 Rutina:  Mensaje Ha ocurrido el Siguiente Error (3021) "
                             "No hay registro actual. Respondió : Abortar\r\n"));
    // A negative number is printed as it is, and answer 0 maps to no word, so "Respondió : " is
    // followed directly by CR LF.
    const suite::Failure negative{-2147217900, QStringLiteral("x"), QString()};
    EXPECT_TRUE(LogLine(when, {}, negative, 0).contains("Error (-2147217900) x Respondió : \r\n"));
}

TEST_F(ReportaErrorTest, AnswerWords) {
    EXPECT_EQ(ui::AnswerWord(ui::vbRetry), "Reintentar");
    EXPECT_EQ(ui::AnswerWord(ui::vbIgnore), "Ignorar");
    EXPECT_EQ(ui::AnswerWord(ui::vbAbort), "Abortar");
    EXPECT_EQ(ui::AnswerWord(ui::vbCancel), "Cancelar");
    EXPECT_EQ(ui::AnswerWord(ui::vbYes), QStringLiteral("Sí"));
    EXPECT_EQ(ui::AnswerWord(ui::vbNo), "No");
    // vbOK has no word, which gives the empty answer seen in the log line.
    EXPECT_EQ(ui::AnswerWord(ui::vbOK), "");
}

TEST_F(ReportaErrorTest, ShowsTheFailureAndAppendsAWindows1252Line) {
    // Answers are queued in call order: the first dialog gets vbRetry and the second gets vbAbort.
    operator_.Answer(ui::vbRetry).Answer(ui::vbAbort);
    // With no buttons given, the dialog offers abort, retry and ignore with the critical icon;
    // when buttons are passed, they are used unchanged.
    EXPECT_EQ(ReportaError(kFailure, std::nullopt, "Cfg"), ui::vbRetry);
    EXPECT_EQ(ReportaError(kFailure, ui::vbOKOnly + ui::vbCritical), ui::vbAbort);

    const auto shown = operator_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    // The title is the failure's source, then " - " and the routine when one is given, then the
    // fixed warning text; the prompt holds the number and the trimmed message.
    EXPECT_EQ(shown[0].title, "ADODB.Recordset - Cfg Aviso al operador!!! - 2 ");
    EXPECT_EQ(shown[0].prompt, "Ha ocurrido el Siguiente Error (3021) No hay registro actual.");
    EXPECT_EQ(shown[0].buttons, ui::vbAbortRetryIgnore + ui::vbCritical);
    EXPECT_EQ(shown[1].title, "ADODB.Recordset Aviso al operador!!! - 2 ");
    EXPECT_EQ(shown[1].buttons, ui::vbOKOnly + ui::vbCritical);

    // Two reports leave two lines in call order, so ReportaError appends rather than rewriting the
    // file.
    QFile log(folder_.File("KXERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    EXPECT_TRUE(bytes.contains(" Respondi\xf3 : Reintentar\r\n"));  // ó in Windows-1252
    EXPECT_TRUE(bytes.endsWith(" Respondi\xf3 : Abortar\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 2);
}

TEST_F(ReportaErrorTest, FailureNumberZeroShowsAndWritesNothing) {
    // Failure number 0 counts as no failure: ReportaError returns 0 without a dialog and without
    // creating the log.
    EXPECT_EQ(ReportaError({0, "nada", "x"}), 0);
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_FALSE(QFile::exists(folder_.File("KXERR.LOG")));
}

// LogFolder uses "tmp" only when "temp" is also set and "tmp" is not blank. Otherwise it falls
// back to the library's folder, and each result ends in "/".
TEST_F(ReportaErrorTest, LogFolderComesFromTmpOnlyWhenTempIsSet) {
    QTemporaryDir other;
    qputenv("tmp", other.path().toLocal8Bit());
    EXPECT_EQ(LogFolder(), folder_.Path() + "/");  // "temp" unset: the library's folder

    qputenv("temp", "x");
    EXPECT_EQ(LogFolder(), other.path() + "/");
    operator_.Answer(ui::vbIgnore);
    // The log goes to whatever folder LogFolder returns at the time of the call.
    ReportaError(kFailure, std::nullopt, "X");
    EXPECT_TRUE(QFile::exists(other.filePath("KXERR.LOG")));

    qputenv("tmp", "   ");
    EXPECT_EQ(LogFolder(), folder_.Path() + "/");  // blank "tmp": the library's folder
    qunsetenv("temp");
    qunsetenv("tmp");
}

TEST_F(ReportaErrorTest, UnwritableLogStillShowsTheDialog) {
    qputenv("temp", "x");
    // "tmp" names a folder that does not exist, so the append fails, yet the dialog's answer is
    // still returned.
    qputenv("tmp", QByteArray("/proc/no-such-folder"));
    operator_.Answer(ui::vbIgnore);
    EXPECT_EQ(ReportaError(kFailure), ui::vbIgnore);
    qunsetenv("temp");
    qunsetenv("tmp");
}

TEST_F(ReportaErrorTest, AuxErrRecordKeepsTheCallersProcessName) {
    OpenCompany();
    data::gUsuarioLogeado = QStringLiteral("ANA");
    QString proceso = QStringLiteral("EMPRESA/VANDRIA");
    // A 300-character description is stored cut to 250 characters, and a non-empty process name is
    // stored unchanged.
    GrabaErrorAux("INSERT ...", proceso, 2627, QString(300, QLatin1Char('d')));
    QString vacio;
    // An empty process name is replaced by the executable name. The parameter is taken by
    // reference, so the caller's variable receives that name too.
    GrabaErrorAux("UPDATE ...", vacio, 547, "restriccion");
    EXPECT_EQ(vacio, shell::ExecutableName());
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM AUX_ERR"), 2);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Proceso FROM AUX_ERR WHERE Error = 2627"), "EMPRESA/VANDRIA");
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT length(Descripcion) FROM AUX_ERR WHERE Error = 2627"), 250);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Proceso FROM AUX_ERR WHERE Error = 547"), shell::ExecutableName());
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Sql FROM AUX_ERR WHERE Error = 547"), "UPDATE ...");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Usuario FROM AUX_ERR WHERE Error = 547"), "ANA");
    // The fecha column holds text in "dd/MM/yy HH:mm" form; the test only checks that it parses.
    EXPECT_TRUE(QDateTime::fromString(QueryText("EMPRESA", "SELECT fecha FROM AUX_ERR WHERE Error = 547"),
                                      "dd/MM/yy HH:mm")
                    .isValid());
}

}  // namespace
}  // namespace vandria::startup
