/*
 * Tests the report of who holds a task. QuienTiene lists the holders of a task or of a whole
 * branch, directly or through a group. TareasHeredadas gives the tasks a member takes from its
 * group, QuienTieneCsv and QuienTienePdf export the rows, and FrmQuienTiene puts them on a screen.
 * Each test gets its own EMPRESA database built from the suite schema with a small menu, users,
 * groups and grants. The constructor opens it on the shared data-access object and the destructor
 * releases it. Rows turns each result into one pipe-joined line, so whole lists can be compared.
 */
#include "quien/QuienTiene.h"
#include "quien/widgets/FrmQuienTiene.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/Schema.h"
#include "demo/SqliteFile.h"
#include "platform/adodb/EmbeddedServers.h"
#include "suite/Suite.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

namespace vandria::test {
namespace {

using quien::Tenencia;

// A company of its own with a small menu, users, groups and grants:
//   A  Archivos            (branch: A20 is ordered before A10)
//     A20 Proveedores
//     A10 Clientes
//       A1010 Alta de clientes
//   B  Ventas
// GVENTAS is a group that manages its members' menu; LUIS (with a grant of
// his own as well) and MARIA (who names the group in lower case) are members.
// GLIBRE leaves its member PEDRO an independent menu. JEFE is no group, so
// naming it as a group gives nothing; EXTERNO names a group since deleted.
class QuienTieneTest : public ::testing::Test {
protected:
    // Reset comes first, so no session from an earlier test is still open when this folder's
    // database is built.
    QuienTieneTest() {
        Reset();
        QDir().mkpath(folder_.Path() + "/databases");
        QString error;
        const QString file = demo::DemoDatabaseFile(folder_.Path(), "EMPRESA");
        EXPECT_TRUE(demo::CreateSuiteDatabase(file, &error)) << error.toStdString();
        // A20's Orden '1' sorts before A10's 'A10', which gives the branch order in the class
        // comment. Menu OTRO repeats key A10 with another name. ANA holds A20 only under system
        // OTRO. JUAN's grant ' a20 ' is stored with blanks and in lower case.
        demo::SqliteFile(file.toStdString(), demo::SqliteFile::Mode::Create).Execute(R"(
            INSERT INTO TA_MENU (MENU, Clave, Titulo, Nombre, Orden, HABILITADO) VALUES
                ('ORBA', 'A', '', 'Archivos', 'A', 1),
                ('ORBA', 'A10', 'A', 'Clientes', 'A10', 1),
                ('ORBA', 'A1010', 'A10', 'Alta de clientes', 'A1010', 1),
                ('ORBA', 'A20', 'A', 'Proveedores', '1', 1),
                ('ORBA', 'B', '', 'Ventas', 'B', 1),
                ('OTRO', 'A10', '', 'Clientes de otro menú', 'A10', 1);
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, GRUPO, MENUIND) VALUES
                ('ANA', 'XB714KD', 0, NULL, NULL),
                ('GVENTAS', 'XB714KD', 1, NULL, 0),
                ('LUIS', 'XB714KD', 0, 'GVENTAS', NULL),
                ('MARIA', 'XB714KD', NULL, ' gventas ', NULL),
                ('GLIBRE', 'XB714KD', 1, NULL, 1),
                ('PEDRO', 'XB714KD', 0, 'GLIBRE', NULL),
                ('JEFE', 'XB714KD', 0, NULL, 0),
                ('SUBORDINADO', 'XB714KD', 0, 'JEFE', NULL),
                ('EXTERNO', 'XB714KD', 0, 'BORRADO', NULL),
                ('JUAN', 'XB714KD', 0, '', NULL);
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES
                ('ANA', 'XB714KD', 'A10'), ('ANA', 'OTRO', 'A20'), ('ANA', 'XB714KD', 'ZZ'),
                ('GVENTAS', 'XB714KD', 'A10'), ('GVENTAS', 'XB714KD', 'A1010'),
                ('LUIS', 'XB714KD', 'A10'),
                ('GLIBRE', 'XB714KD', 'A10'),
                ('JEFE', 'XB714KD', 'A20'),
                ('BORRADO', 'XB714KD', 'B'),
                ('JUAN', 'XB714KD', ' a20 ');
        )");
        data::DB_Dll& db = data::SharedDB();
        db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
        // Server user, password and database name are all EMPRESA, assigned in one chain.
        db.gDBName = db.gUsuario = db.gUserPassWord = "EMPRESA";
        db.OpenServerADODB(false, 3, QString(), false, false);
        EXPECT_TRUE(db.gOpenFlag);
    }
    ~QuienTieneTest() override { Reset(); }

    // Static so the constructor and the destructor share the same cleanup.
    static void Reset() {
        data::ResetSession();
        suite::ReleaseProgramWideObjects();
        adodb::EmbeddedServers::Reset();
    }

    // Fields joined with |: holder, Grupo or Usuario depending on esGrupo, task key, task name and
    // the text of Como().
    static QStringList Rows(const QList<Tenencia>& tenencias) {
        QStringList rows;
        for (const Tenencia& t : tenencias)
            rows << QStringList{t.titular, t.esGrupo ? "Grupo" : "Usuario", t.tarea, t.nombreTarea, t.Como()}
                        .join('|');
        return rows;
    }

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;
};

TEST_F(QuienTieneTest, FindsTheHoldersOfATaskOrABranchDirectlyAndThroughTheirGroup) {
    // Rows come in holder order. LUIS holds A10 both directly and through GVENTAS, so he appears
    // once with both ways joined.
    const QStringList clientes = {
        "ANA|Usuario|A10|Clientes|Directo",
        "GLIBRE|Grupo|A10|Clientes|Directo",
        "GVENTAS|Grupo|A10|Clientes|Directo",
        "LUIS|Usuario|A10|Clientes|Directo y por grupo GVENTAS",
        "MARIA|Usuario|A10|Clientes|Por grupo GVENTAS",
    };
    const QStringList alta = {
        "GVENTAS|Grupo|A1010|Alta de clientes|Directo",
        "LUIS|Usuario|A1010|Alta de clientes|Por grupo GVENTAS",
        "MARIA|Usuario|A1010|Alta de clientes|Por grupo GVENTAS",
    };
    // A grant of a user that is no group gives its "members" nothing; a key
    // stored with blanks and in lower case still names the task.
    const QStringList proveedores = {
        "JEFE|Usuario|A20|Proveedores|Directo",
        "JUAN|Usuario|A20|Proveedores|Directo",
    };
    // Each case gives the key as typed, whether to include the branch below it, and the rows
    // expected, in order.
    const struct {
        const char* tarea;
        bool conRama;
        QStringList esperado;
    } casos[] = {
        {"A10", false, clientes},
        {"  a10 ", false, clientes},
        {"A1010", false, alta},
        {"A20", false, proveedores},
        // The branch in the order the tree shows it; its root is held by nobody.
        {"A", true, proveedores + clientes + alta},
        {"A", false, {}},
        {"A10", true, clientes + alta},
        // Held by a group that no longer has its row: its member gets nothing.
        {"B", false, {"BORRADO|Usuario|B|Ventas|Directo"}},
        // A key the menu does not know is still found among the grants.
        {"ZZ", true, {"ANA|Usuario|ZZ||Directo"}},
        {"NADIE", false, {}},
        {"", true, {}},
    };
    // The same database and system XB714KD are used for every case, and the key and branch flag
    // are reported on failure.
    for (const auto& caso : casos)
        EXPECT_EQ(Rows(quien::QuienTiene(data::SharedDB(), "XB714KD", caso.tarea, caso.conRama)),
                  caso.esperado)
            << caso.tarea << (caso.conRama ? " con rama" : "");
    // Grants of another system are not counted.
    EXPECT_EQ(Rows(quien::QuienTiene(data::SharedDB(), "OTRO", "A20", false)),
              QStringList({"ANA|Usuario|A20|Proveedores|Directo"}));
}

// A member inherits when its group row has ESGRUPO 1 and MENUIND 0, as GVENTAS does. GLIBRE, with
// MENUIND 1, and JEFE, with ESGRUPO 0, pass nothing on. ' maria' and the stored ' gventas ' still
// match.
TEST_F(QuienTieneTest, AMemberInheritsTheTasksOfAGroupThatManagesItsMenuOnly) {
    const struct {
        const char* usuario;
        const char* grupo;
        QStringList tareas;
    } casos[] = {
        {"LUIS", "GVENTAS", {"A10", "A1010"}},
        {" maria", "GVENTAS", {"A10", "A1010"}},
        {"PEDRO", "", {}},        // the group leaves the menu to the member
        {"SUBORDINADO", "", {}},  // JEFE is no group
        {"EXTERNO", "", {}},      // the group row is gone
        {"ANA", "", {}},
        {"JUAN", "", {}},
        {"GVENTAS", "", {}},
        {"NADIE", "", {}},
    };
    for (const auto& caso : casos) {
        quien::TareasDelGrupo heredadas = quien::TareasHeredadas(data::SharedDB(), caso.usuario, "XB714KD");
        // Sorted so that only which tasks are inherited is compared, not their order.
        heredadas.tareas.sort();
        EXPECT_EQ(heredadas.grupo, caso.grupo) << caso.usuario;
        EXPECT_EQ(heredadas.tareas, caso.tareas) << caso.usuario;
    }
    // The same member under another system inherits nothing.
    EXPECT_TRUE(quien::TareasHeredadas(data::SharedDB(), "LUIS", "OTRO").tareas.isEmpty());
}

// A field holding a quote, comma or line break is enclosed in quotes with inner quotes doubled, so
// O"NEIL, J becomes "O""NEIL, J". The false flag with group G,1 gives "Por grupo G,1", quoted for
// its comma. An empty list still gives the header line.
TEST_F(QuienTieneTest, CsvQuotesWhatNeedsItAndEndsLinesWithCrLf) {
    Tenencia rara{"O\"NEIL, J", false, "A10", "Altas\nbajas", false, "G,1"};
    Tenencia grupo{"GVENTAS", true, "A10", "Clientes", true, ""};
    EXPECT_EQ(quien::QuienTieneCsv({rara, grupo}),
              "Usuario o grupo,Tipo,Tarea,Descripción,Cómo\r\n"
              "\"O\"\"NEIL, J\",Usuario,A10,\"Altas\nbajas\",\"Por grupo G,1\"\r\n"
              "GVENTAS,Grupo,A10,Clientes,Directo\r\n");
    EXPECT_EQ(quien::QuienTieneCsv({}), "Usuario o grupo,Tipo,Tarea,Descripción,Cómo\r\n");
}

TEST_F(QuienTieneTest, PdfIsADocumentThatGrowsAPageForManyRows) {
    // Counts page objects by /Type /Page followed by a newline or a blank, which does not count
    // /Type /Pages.
    const auto pages = [](const QByteArray& pdf) {
        return pdf.count("/Type /Page\n") + pdf.count("/Type /Page ");
    };
    const QList<Tenencia> pocas = quien::QuienTiene(data::SharedDB(), "XB714KD", "A", true);
    const QByteArray corto = quien::QuienTienePdf(pocas, "Quién tiene la rama de la tarea A");
    ASSERT_TRUE(corto.startsWith("%PDF-"));
    EXPECT_TRUE(corto.trimmed().endsWith("%%EOF"));
    // The title, in the document's information as UTF-16.
    QByteArray titulo("\xfe\xff", 2);
    for (const QChar c : QString("Quién tiene la rama de la tarea A"))
        titulo.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    EXPECT_TRUE(corto.contains(titulo));
    EXPECT_EQ(pages(corto), 1);

    QList<Tenencia> muchas;
    // 300 rows, so the document has to grow to more than three pages.
    for (int i = 0; i < 300; ++i)
        muchas << Tenencia{QString("USUARIO%1").arg(i), false, "A10", "Clientes", true, ""};
    const QByteArray largo = quien::QuienTienePdf(muchas, "Muchas");
    ASSERT_TRUE(largo.startsWith("%PDF-"));
    EXPECT_GT(pages(largo), 3);
}

TEST_F(QuienTieneTest, ScreenShowsTheHoldersAndExportsWhatItShows) {
    quien::FrmQuienTiene pantalla("XB714KD");
    // Export stays disabled until a search has produced rows.
    EXPECT_FALSE(pantalla.cmdExportarCsv->isEnabled());
    pantalla.txtTarea->setText("A10");
    pantalla.chkRama->setChecked(true);
    pantalla.cmdBuscar->click();

    const QAbstractItemModel& grilla = *pantalla.grdQuienTiene->model();
    // A10 with its branch gives the five rows for the customers plus the three for the
    // customer-creation task. LUIS is at row 3, as in the list above, and A1010 is last.
    ASSERT_EQ(grilla.rowCount(), 8);
    EXPECT_EQ(grilla.headerData(4, Qt::Horizontal).toString(), "Cómo");
    EXPECT_EQ(grilla.index(3, 0).data().toString(), "LUIS");
    EXPECT_EQ(grilla.index(3, 4).data().toString(), "Directo y por grupo GVENTAS");
    EXPECT_EQ(grilla.index(7, 2).data().toString(), "A1010");
    EXPECT_EQ(pantalla.lblCantidad->text(), "8 filas");
    EXPECT_TRUE(pantalla.cmdExportarPdf->isEnabled());

    const QString csv = folder_.File("quien.csv");
    ASSERT_TRUE(pantalla.ExportaCsv(csv));
    QFile leido(csv);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    // The file written must equal QuienTieneCsv of the rows the screen holds, once read back as
    // UTF-8.
    EXPECT_EQ(QString::fromUtf8(leido.readAll()), quien::QuienTieneCsv(pantalla.Tenencias()));
    const QString pdf = folder_.File("quien.pdf");
    ASSERT_TRUE(pantalla.ExportaPdf(pdf));
    QFile documento(pdf);
    ASSERT_TRUE(documento.open(QIODevice::ReadOnly));
    EXPECT_TRUE(documento.read(5) == "%PDF-");

    // A file that cannot be written is told, not reported as done.
    operator_.Answer(ui::vbOK);
    // A path through folders that do not exist makes the write fail. The scripted OK answers the
    // single message this shows.
    EXPECT_FALSE(pantalla.ExportaCsv(folder_.File("no/existe/quien.csv")));
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudo escribir el archivo"));

    pantalla.txtTarea->setText("B");
    pantalla.chkRama->setChecked(false);
    pantalla.cmdBuscar->click();
    // B without its branch gives only the BORRADO row.
    EXPECT_EQ(grilla.rowCount(), 1);
    pantalla.txtTarea->setText("NADIE");
    pantalla.cmdBuscar->click();
    EXPECT_EQ(grilla.rowCount(), 0);
    // With no rows, the count label names the task and CSV export is disabled again.
    EXPECT_EQ(pantalla.lblCantidad->text(), "Nadie tiene la tarea NADIE");
    EXPECT_FALSE(pantalla.cmdExportarCsv->isEnabled());
}

TEST_F(QuienTieneTest, AFailingQueryIsToldAndLeavesTheGridEmpty) {
    quien::FrmQuienTiene pantalla("XB714KD");
    pantalla.txtTarea->setText("A10");
    pantalla.cmdBuscar->click();
    ASSERT_EQ(pantalla.grdQuienTiene->model()->rowCount(), 5);
    // Dropping TA_TAREAS under the open screen makes the next search fail. The screen shows one
    // message and clears the five rows it had.
    data::SharedDB().gCnn.Execute("DROP TABLE TA_TAREAS");
    operator_.Answer(ui::vbOK);
    pantalla.cmdBuscar->click();
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudo leer quién tiene la tarea."));
    EXPECT_EQ(pantalla.grdQuienTiene->model()->rowCount(), 0);
}

}  // namespace
}  // namespace vandria::test
