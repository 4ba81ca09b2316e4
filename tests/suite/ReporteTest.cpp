/*
 * Tests the report printer against an embedded database that holds a small menu table. The sheet's
 * HTML escapes the title and cells and counts the rows. A good statement writes a PDF into the
 * output folder and hands it to the default opener, while a failing statement or connection is
 * reported to the operator and nothing is written. SetUp runs for each fixture test, so each one
 * builds its own database and output folder and resets the embedded servers afterwards.
 */
#include "suite/Reporte.h"

#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Recordset.h"
#include "platform/shell/RecordingProcessStarter.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vandria;
using namespace vandria::suite;

namespace {

// Reads the first bytes of a file, or nothing when the file cannot be opened, so the PDF signature
// can be checked.
QByteArray Head(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// A small menu catalogue in an embedded database of its own.
class ReporteTest : public ::testing::Test {
protected:
    // The embedded server must point at the temporary folder before the database is created and
    // the connection opened; the output folder is set last, so each test writes into its own
    // folder.
    void SetUp() override {
        adodb::EmbeddedServers::SetFolder(QStringLiteral("PLANILLAS"), databases.path());
        adodb::EmbeddedServers::CreateDatabase(QStringLiteral("PLANILLAS"), QStringLiteral("EMPRESA1"));
        adodb::Connection connection;
        connection.Open(kConnection);
        connection.Execute(
            QStringLiteral("CREATE TABLE TA_MENU (MENU varchar(10), CLAVE varchar(20), "
                           "NOMBRE varchar(100), HABILITADO int)"));
        // The name carries markup characters and an accented letter, and these reach the printed
        // sheet.
        connection.Execute(
            QStringLiteral("INSERT INTO TA_MENU VALUES ('ORBA', '02', 'Ventas <diarias> & más', 1)"));
        connection.Execute(QStringLiteral("INSERT INTO TA_MENU VALUES ('ORBA', '01', 'Compras', 1)"));
        // This row is disabled, so the statement's HABILITADO = 1 filter leaves it out.
        connection.Execute(QStringLiteral("INSERT INTO TA_MENU VALUES ('ORBA', '03', 'Oculta', 0)"));
        connection.Close();
        report.SetOutputFolder(output.path());
    }
    // Resetting the embedded servers undoes the folder and the database made in SetUp.
    void TearDown() override { adodb::EmbeddedServers::Reset(); }

    const QString kConnection =
        QStringLiteral("Provider=SQLOLEDB;Server=PLANILLAS;Database=EMPRESA1;UId=EMPRESA1;Pwd=EMPRESA1");
    const QString kStatement =
        QStringLiteral("SELECT NOMBRE FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 1 ORDER BY CLAVE");
    QTemporaryDir databases;
    QTemporaryDir output;
    Reporte report;
};

}  // namespace

TEST(SheetHtml, ShowsTitleHeadersAndEveryRowEscaped) {
    QString html = Reporte::SheetHtml(QStringLiteral("Planilla <1>"), {QStringLiteral("NOMBRE")},
                                      {{QStringLiteral("Ventas & más")}, {QStringLiteral("Compras")}});
    EXPECT_TRUE(html.contains(QStringLiteral("Planilla &lt;1&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th align=\"left\">NOMBRE</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Ventas &amp; más</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Compras</td>")));
    // Two rows are passed in, so the footer is expected to say 2 filas.
    EXPECT_TRUE(html.contains(QStringLiteral("2 filas")));
}

TEST_F(ReporteTest, WritesTheSheetAsAPdfAndOpensIt) {
    shell::RecordingProcessStarter starter;
    QString path = report.Print(kStatement, kConnection, QStringLiteral("Planilla de Vandria de Tareas"));
    // Blanks in the title become underscores in the file name.
    EXPECT_EQ(path, output.filePath(QStringLiteral("Planilla_de_Vandria_de_Tareas.pdf")));
    EXPECT_EQ(Head(path, 5), QByteArray("%PDF-"));
    ASSERT_EQ(starter.Requests().size(), 1u);
    EXPECT_EQ(starter.Requests()[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(starter.Requests()[0].arguments, QStringList{path});
}

TEST_F(ReporteTest, AFailingStatementIsToldToTheOperatorAndWritesNothing) {
    test::ScriptedOperator script;
    // One OK answer is queued for the error message that the failing statement raises.
    script.Answer(ui::vbOK);
    shell::RecordingProcessStarter starter;
    EXPECT_EQ(
        report.Print(QStringLiteral("SELECT NOMBRE FROM TA_NADA"), kConnection, QStringLiteral("Planilla")),
        QString());
    EXPECT_TRUE(script.Last().prompt.startsWith(
        QStringLiteral("No se pudo leer los datos de la planilla \"Planilla\"")));
    EXPECT_EQ(script.Last().icon(), ui::vbCritical);
    EXPECT_TRUE(starter.Requests().empty());
    EXPECT_FALSE(QFile::exists(output.filePath(QStringLiteral("Planilla.pdf"))));
}

TEST_F(ReporteTest, AConnectionThatCannotOpenIsToldToTheOperator) {
    test::ScriptedOperator script;
    script.Answer(ui::vbOK);
    EXPECT_EQ(
        report.Print(kStatement, QStringLiteral("Provider=SQLOLEDB;Server=PLANILLAS;Database=NO_EXISTE"),
                     QStringLiteral("Planilla")),
        QString());
    EXPECT_TRUE(script.Last().prompt.startsWith(QStringLiteral("No se pudo conectar")));
}

TEST_F(ReporteTest, ASheetWithoutAHandlerToOpenItIsStillKept) {
    test::ScriptedOperator script;
    script.Answer(ui::vbOK);
    // With the starter built with 0, the opening is expected to fail, yet the file stays and its
    // path goes into an information message.
    shell::RecordingProcessStarter starter(0);
    QString path = report.Print(kStatement, kConnection, QStringLiteral("Tareas"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(script.Last().prompt.contains(path));
    EXPECT_EQ(script.Last().icon(), ui::vbInformation);
}
