/*
 * Tests DB_Dll::TratamientoErrores, which shows a failure to the operator through the fixture's
 * scripted dialog, returns the button chosen and appends a line with that answer to an error log.
 * Each test queues the answer with operator_.Answer before the call. It then checks the recorded
 * prompt, title and buttons, and reads the log back from the default file in folder_ or from one
 * set with SetArchivoErrores. A zero failure number and a log path that cannot be written cover
 * the cases where no log is written but a value is still returned.
 */
#include "DataFixture.h"

#include "data/Session.h"
#include "suite/Ansi.h"

#include <QFile>
#include <QRegularExpression>

using namespace vandria;
using namespace vandria::data;

namespace {

class ErrorLog : public test::DataTest {
protected:
    // ReadAnsiFile gives no value for a missing file; that becomes empty text here, so the regex
    // checks fail instead of throwing.
    QString Log(const QString& path) const { return suite::ReadAnsiFile(path).value_or(QString()); }
    // Path used when no file has been set on the DB_Dll; tests also use it to prove that nothing
    // was written there.
    QString DefaultLog() const { return folder_.File(QStringLiteral("KXERR.LOG")); }
};

// Pattern for the stamp that opens each log line: date with dashes and a four-digit year, then a
// time with seconds. The tests anchor it with ^, so the stamp must come first.
const QString kStamp = QStringLiteral(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)");

}  // namespace

TEST_F(ErrorLog, ShowsTheFailureAndAppendsOneLineWithTheAnswer) {
    DB_Dll db;
    operator_.Answer(ui::vbRetry);
    const int answer = db.TratamientoErrores({3709, QStringLiteral(" D "), QStringLiteral("ADODB.Recordset")},
                                             std::nullopt, QStringLiteral("AbrirRecordset"));
    EXPECT_EQ(answer, ui::vbRetry);
    ASSERT_EQ(operator_.Messages().size(), 1u);
    const auto shown = operator_.Messages().front();
    EXPECT_EQ(shown.prompt, QStringLiteral("Ha ocurrido el Siguiente Error (3709) D"));
    EXPECT_EQ(shown.title, QStringLiteral("ADODB.Recordset - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(shown.buttons, ui::vbAbortRetryIgnore + ui::vbCritical);

    // The raw bytes are read so the check sees the encoding on disk rather than a decoded string.
    const QByteArray bytes = [&] {
        QFile file(DefaultLog());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(bytes.endsWith("Respondi\xF3 : Reintentar\r\n")) << bytes.toStdString();  // Windows-1252
    // ^ and $ around one stamped entry mean the decoded file holds exactly this single CRLF-ended
    // line.
    EXPECT_TRUE(
        QRegularExpression("^" + kStamp +
                           " Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error \\(3709\\) D "
                           "Respondió : Reintentar\r\n$")
            .match(Log(DefaultLog()))
            .hasMatch())
        << Log(DefaultLog()).toStdString();
}

TEST_F(ErrorLog, WithoutRoutineAndWithChosenButtonsAndFile) {
    DB_Dll db;
    const QString own = folder_.File(QStringLiteral("propio.log"));
    db.SetArchivoErrores(own);
    // SetArchivoErrores stores the path in gLogErr, and ArchivoErrores reads that same path back.
    EXPECT_EQ(db.gLogErr, own);
    EXPECT_EQ(db.ArchivoErrores(), own);
    // Queued answers are used in order: the first call gets Ignore and the second gets No.
    operator_.Answer(ui::vbIgnore).Answer(ui::vbNo);
    EXPECT_EQ(db.TratamientoErrores({-2147217900, QStringLiteral("Sintaxis"), QStringLiteral("SQLOLEDB")}),
              ui::vbIgnore);
    EXPECT_EQ(db.TratamientoErrores({5, QStringLiteral("Otro"), QStringLiteral("Vandria")}, ui::vbYesNo),
              ui::vbNo);
    EXPECT_EQ(operator_.Messages()[0].title, QStringLiteral("SQLOLEDB Aviso al operador!!! - 5 "));
    // Buttons passed explicitly replace the default set; no Critical flag is added to them.
    EXPECT_EQ(operator_.Messages()[1].buttons, ui::vbYesNo);

    const QStringList lines = suite::SplitLines(Log(own));
    // Each call appends its own line to the same file, so two calls give two lines.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        QRegularExpression("^" + kStamp +
                           " Rutina:  Mensaje Ha ocurrido el Siguiente Error \\(-2147217900\\) Sintaxis "
                           "Respondió : Ignorar$")
            .match(lines[0])
            .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Respondió : No")));
    // Once a file has been set, the default log is never created.
    EXPECT_FALSE(QFile::exists(DefaultLog()));
}

TEST_F(ErrorLog, FailureNumberZeroShowsAndWritesNothing) {
    DB_Dll db;
    // Failure number zero returns 0 at once, with no dialog and no log file.
    EXPECT_EQ(db.TratamientoErrores({0, QStringLiteral("nada"), QStringLiteral("x")}, std::nullopt,
                                    QStringLiteral("R")),
              0);
    EXPECT_TRUE(operator_.Shown().empty());
    EXPECT_FALSE(QFile::exists(DefaultLog()));
}

TEST_F(ErrorLog, AnUnwritableLogStillReturnsTheAnswer) {
    DB_Dll db;
    // Directories in this path do not exist, so the write fails, yet the scripted answer is still
    // returned.
    db.gLogErr = folder_.File(QStringLiteral("no/existe/aqui/KXERR.LOG"));
    operator_.Answer(ui::vbAbort);
    EXPECT_EQ(db.TratamientoErrores({3021, QStringLiteral("Sin fila"), QStringLiteral("ADODB.Field")},
                                    std::nullopt, QStringLiteral("Cfg")),
              ui::vbAbort);
    EXPECT_FALSE(QFile::exists(db.gLogErr));
}
