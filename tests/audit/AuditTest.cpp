// What each save of the screens leaves in the audit trail, on copies of the
// demo company with the operator scripted; reading the trail back and its CSV.

#include "AuditFixture.h"

#include "audit/widgets/FrmAuditoria.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "groups/CodeTree.h"
#include "groups/FrmGrupos.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/qt/CommandBar.h"
#include "startup/IniciaSistema.h"
#include "startup/Parametros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;

// Administrator name expected among the trail's writers, paired with the origin of the save as
// "name|ORIGIN".
const std::string kAdmin = demo::kAdministrator;

// A user of the edited system with two grants of it and one of another
// system, attributes, a switch on, price classes and one payment means.
const char* const kUser = R"(
    INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, CodigoOpcional, bloqueo)
        VALUES ('9.9.01', 'Caja', '1', 'EF', 0), ('9.9.02', 'Cheques', '2', '', 0);
    DELETE FROM TA_USUARIOS WHERE NOMBRE IN ('AUDITADO', 'ORIGEN');
    DELETE FROM TA_TAREAS WHERE USUARIO IN ('AUDITADO', 'ORIGEN');
    DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser IN ('AUDITADO', 'ORIGEN');
    DELETE FROM TA_CONFIGURACION WHERE Clave LIKE '%!_AUDITADO' ESCAPE '!';
    INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Descuentos, clasepusa, UNegocio, idcaja)
        VALUES ('AUDITADO', 'XB714KD', '0007', 'B', 0, '0,3', '0002', '0003');
    INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('AUDITADO', 'XB714KD', 'D1010'),
        ('AUDITADO', 'XB714KD', 'D5080'), ('AUDITADO', 'TELMOR', 'D1020');
    INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', 'AUDITADO');
    INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_AUDITADO', 'DATOS', 'SI');
)";

// Opens the user screen on the demo company and picks a user the way an operator would, so each
// save goes through the screen's own handlers.
class AuditTest : public AuditFixture {
protected:
    // The command line is set before the window is built, so Form_Load starts with the demo
    // parameters in place.
    std::unique_ptr<FrmVandriaTareas> Load() {
        startup::SetProcessCommandLine(demo::DemoParameterString());
        auto window = std::make_unique<FrmVandriaTareas>();
        window->Form_Load();
        return window;
    }

    // A real Return key press is sent to the name field instead of calling a handler, so loading
    // the user runs through the field's key handling.
    static void Confirm(FrmVandriaTareas& window, const QString& name) {
        window.txtfields[0]->setText(name);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(window.txtfields[0], &press);
    }

    // Matches the row by the account code at the end of its first column's text; returns nullptr
    // when no row matches.
    static QTreeWidgetItem* PaymentRow(FrmVandriaTareas& window, const QString& account) {
        for (int i = 0; i < window.LstMediosdePago->topLevelItemCount(); ++i)
            if (window.LstMediosdePago->topLevelItem(i)->text(0).endsWith(account))
                return window.LstMediosdePago->topLevelItem(i);
        return nullptr;
    }
};

// Each case starts from the seeded user and an empty trail and must write exactly its set of rows,
// all under one writer with origin PANTALLA. The empty case shows that an unchanged save writes
// nothing.
TEST_F(AuditTest, ASaveOfTheMainScreenWritesExactlyWhatChanged) {
    const struct {
        const char* name;
        std::function<void(FrmVandriaTareas&)> change;
        std::set<Change> rows;
    } cases[] = {
        {"nothing changed", [](FrmVandriaTareas&) {}, {}},
        {"a grant removed and one added",
         [](FrmVandriaTareas& w) {
             // kUser granted D5080 under XB714KD and D1020 only under TELMOR, so unchecking one
             // and checking the other gives one lost and one gained grant of XB714KD.
             TaskTree::SetChecked(w.TreeView1->Node("D5080"), false);
             TaskTree::SetChecked(w.TreeView1->Node("D1020"), true);
         },
         {{"AUDITADO", "TAREA", "XB714KD D5080", "SI", ""},
          {"AUDITADO", "TAREA", "XB714KD D1020", "", "SI"}}},
        {"a check and a text attribute",
         [](FrmVandriaTareas& w) {
             // V_Descuentos was 0, recorded as NO; the typed "12" is stored padded to "0012",
             // which is the new value the trail shows.
             w.ChkDescuentos->setChecked(true);
             w.TxtSucursal->setText("12");
         },
         {{"AUDITADO", "ATRIBUTO", "V_Descuentos", "NO", "SI"},
          {"AUDITADO", "ATRIBUTO", "sucot", "0007", "0012"}}},
        {"price classes",
         [](FrmVandriaTareas& w) {
             // clasepusa lists the checked class numbers: with 3 off and 5 on, "0,3" becomes
             // "0,5", written as one row and not one per box.
             w.ChkCLPrecio[3]->setChecked(false);
             w.ChkCLPrecio[5]->setChecked(true);
         },
         {{"AUDITADO", "ATRIBUTO", "clasepusa", "0,3", "0,5"}}},
        {"switches, one of them never stored",
         [](FrmVandriaTareas& w) {
             // ESMOZO was stored as SI; PERMITECLASIFICAR has no TA_CONFIGURACION row, so its old
             // value reads NO. The item is the key without the user's name.
             w.ChkEsMozo->setChecked(false);
             w.chkClasifica->setChecked(true);
         },
         {{"AUDITADO", "INTERRUPTOR", "ESMOZO_", "SI", "NO"},
          {"AUDITADO", "INTERRUPTOR", "PERMITECLASIFICAR_", "NO", "SI"}}},
        {"payment means",
         [](FrmVandriaTareas& w) {
             // Only 9.9.01 was linked to the user, so it is lost and 9.9.02 gained.
             PaymentRow(w, "9.9.01")->setCheckState(0, Qt::Unchecked);
             PaymentRow(w, "9.9.02")->setCheckState(0, Qt::Checked);
         },
         {{"AUDITADO", "CUENTA", "9.9.01", "SI", ""}, {"AUDITADO", "CUENTA", "9.9.02", "", "SI"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // kUser first deletes the user's rows, so running it again undoes what the previous case
        // saved; the accounts use INSERT OR IGNORE so repeats do not fail.
        Demo(kUser);
        // Emptied after seeding so that only this case's save is compared.
        ClearTrail();
        auto window = Load();
        Confirm(*window, "AUDITADO");
        // The grant case works on this node, so it must exist in the tree.
        ASSERT_NE(window->TreeView1->Node("D1020"), nullptr);
        c.change(*window);
        // One OK is queued for the message the save shows; AllAnswered then requires that the save
        // used it.
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        ASSERT_TRUE(operator_.AllAnswered());
        std::set<std::string> writers;
        EXPECT_EQ(Trail(&writers), c.rows);
        // With no rows there are no writers, so the writer check applies only when something
        // changed.
        if (!c.rows.empty()) {
            EXPECT_EQ(writers, std::set<std::string>{kAdmin + "|PANTALLA"});
        }
    }
}

// A statement of the save is made to fail, first the first write and then the trail's own insert.
// Each time neither the trail nor the user's attribute may change, and the operator must see the
// failure message.
TEST_F(AuditTest, AFailedSaveLeavesNoTrail) {
    Demo(kUser);
    // Statements sent to the DEMO database go through the fault-injecting backend while the
    // registration is held; the name is matched trimmed and in any case.
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            return text.Database().trimmed().compare("DEMO", Qt::CaseInsensitive) == 0;
        },
        faults);
    auto window = Load();
    // The first statement that writes (the grants' delete), then the trail's own insert.
    for (const QString& failing :
         {QStringLiteral("DELETE TA_TAREAS"), QStringLiteral("INSERT INTO VANDRIA_AUDITORIA")}) {
        SCOPED_TRACE(failing.toStdString());
        // A dry run counts the statements up to the failing one.
        Confirm(*window, "AUDITADO");
        window->ChkDescuentos->setChecked(!window->ChkDescuentos->isChecked());
        // Statements counted before the press belong to earlier saves, so the slice taken after it
        // is this save alone.
        const int before = faults->StatementCount();
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        const QStringList statements = faults->Statements().mid(before);
        qsizetype at = -1;
        // The loop stops at the first statement starting with the failing text, and ASSERT_GE
        // requires that one was found.
        for (qsizetype i = 0; i < statements.size() && at < 0; ++i)
            if (statements[i].startsWith(failing, Qt::CaseInsensitive))
                at = i;
        ASSERT_GE(at, 0);
        // The dry run really saved, so its trail is cleared and the attribute value it left is
        // kept as the value a failed save must not change.
        ClearTrail();
        const std::set<std::string> descuentos =
            Column("DEMO", "SELECT V_Descuentos FROM TA_USUARIOS WHERE NOMBRE = 'AUDITADO'");

        Confirm(*window, "AUDITADO");
        // The check is flipped again so the second save has a change to write.
        window->ChkDescuentos->setChecked(!window->ChkDescuentos->isChecked());
        // at + 1 turns the zero-based index from the dry run into the position given to
        // FailStatement; at 2 fails the third statement of this save.
        faults->FailStatement(static_cast<int>(at) + 1, 2627, adodb::DB_E_INTEGRITYVIOLATION, "Violation");
        operator_.Answer(ui::vbOK);
        window->Tulvex1->Press("GRABAR");
        // Faults are cleared right after the press, so the queries that check the outcome run
        // normally.
        faults->ClearFaults();
        ASSERT_TRUE(operator_.AllAnswered());
        EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudieron grabar los cambios de AUDITADO"));
        // Whichever statement fails, the trail stays empty and V_Descuentos keeps the dry run's
        // value, so the save was undone as a whole.
        EXPECT_TRUE(Trail().empty());
        EXPECT_EQ(Column("DEMO", "SELECT V_Descuentos FROM TA_USUARIOS WHERE NOMBRE = 'AUDITADO'"),
                  descuentos);
    }
}

// ORIGEN differs from AUDITADO only in V_Descuentos 1 and in holding ZZ98 instead of D5080.
// Copying it onto AUDITADO must record just the differences the screen can hold, under origin
// COPIA.
TEST_F(AuditTest, TheCopyOfAnotherUserRecordsWhatTheTargetGainedAndLost) {
    Demo(kUser);
    Demo(R"(
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Descuentos, clasepusa, UNegocio, idcaja)
            VALUES ('ORIGEN', 'XB714KD', '0007', 'B', 1, '0,3', '0002', '0003');
        INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ORIGEN', 'XB714KD', 'D1010'),
            ('ORIGEN', 'XB714KD', 'ZZ98');
        INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', 'ORIGEN');
        INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_ORIGEN', 'DATOS', 'SI');
    )");
    auto window = Load();
    Confirm(*window, "AUDITADO");
    // The answers are used in order: a yes, then the lookup where ORIGEN is searched in the first
    // column and accepted, then two OKs.
    operator_.Answer(ui::vbYes);
    operator_.OnModal([](QObject& dialog) {
        auto& list = static_cast<lookup::Lib_FrmCons3&>(dialog);
        list.Busqueda(0, "ORIGEN");
        list.CmdAceptar_Click();
        return 1;
    });
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    window->CmdAplicarDatos->click();
    ASSERT_TRUE(operator_.AllAnswered());
    std::set<std::string> writers;
    // The save under the target's name writes the tree, where the source's
    // task without a node has no place; the other system's grant stays.
    EXPECT_EQ(Trail(&writers), (std::set<Change>{{"AUDITADO", "TAREA", "XB714KD D5080", "SI", ""},
                                                 {"AUDITADO", "ATRIBUTO", "V_Descuentos", "NO", "SI"}}));
    EXPECT_EQ(writers, std::set<std::string>{kAdmin + "|COPIA"});
}

// Opens the group screen on the demo system after starting the system with the demo parameters and
// a client cursor.
class GroupAuditTest : public AuditFixture {
protected:
    std::unique_ptr<groups::FrmGrupos> Open() {
        startup::SetProcessCommandLine(demo::DemoParameterString());
        QString connection;
        startup::IniciaSistema(QString(), connection, adodb::adUseClient);
        auto window = std::make_unique<groups::FrmGrupos>(QString::fromLatin1(demo::kDemoSystem));
        // A yes is queued only when data::gBloqueoActivo is set, matching the extra question the
        // load asks in that case.
        if (data::gBloqueoActivo)
            operator_.Answer(ui::vbYes);
        window->Form_Load();
        return window;
    }
    // Selects the one group whose name matches exactly and loads it with the add button.
    static void LoadGroup(groups::FrmGrupos& window, const QString& name) {
        const auto found = window.lstGrupos->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        window.lstGrupos->setCurrentItem(found.front());
        window.cmdAgregarGrupo->click();
    }
    static void SetUserChecked(groups::FrmGrupos& window, const QString& name, bool checked) {
        const auto found = window.lstUsuariosSel->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found.front()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
};

// GRUPOT has CAJASIND on; VIEJO is a member and NUEVO is not, and each has its own grants and
// attributes, so the save's effect on each member can be told apart.
TEST_F(GroupAuditTest, AGroupSaveRecordsMembersOptionsAndWhatTheMembersTook) {
    Demo(R"(
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, CAJASIND, UNEGOCIOIND, MENUIND, V_Descuentos, sucot,
            UNegocio, idcaja) VALUES ('GRUPOT', 'XB714KD', 1, 1, 1, 0, 1, '0005', '0001', '0006');
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO, V_Descuentos, sucot, UNegocio, idcaja) VALUES
            ('VIEJO', 'XB714KD', 'GRUPOT', 1, '0009', '0002', '0003'),
            ('NUEVO', 'XB714KD', NULL, 0, '0009', '0002', '0003');
        INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOT', 'XB714KD', 'D1010'),
            ('VIEJO', 'XB714KD', 'D1010'), ('NUEVO', 'XB714KD', 'D60');
    )");
    auto window = Open();
    LoadGroup(*window, "GRUPOT");
    // VIEJO is released, NUEVO joins and the CAJASIND option goes off, then GrabarAsignacion(true)
    // must report success.
    SetUserChecked(*window, "VIEJO", false);
    SetUserChecked(*window, "NUEVO", true);
    window->chkCajasInd->setChecked(false);
    ASSERT_TRUE(window->GrabarAsignacion(true));

    std::set<std::string> writers;
    const std::set<Change> rows = Trail(&writers);
    // The group's own changes: the members and the option.
    EXPECT_TRUE(rows.count({"GRUPOT", "MIEMBRO", "VIEJO", "SI", ""}));
    EXPECT_TRUE(rows.count({"GRUPOT", "MIEMBRO", "NUEVO", "", "SI"}));
    EXPECT_TRUE(rows.count({"GRUPOT", "OPCION", "CAJASIND", "SI", "NO"}));
    // The new member took the group's grants and attributes; the released one kept its own.
    EXPECT_TRUE(rows.count({"NUEVO", "TAREA", "XB714KD D60", "SI", ""}));
    // The member's grants are replaced by the group's, so D60 is lost and D1010 gained; idcaja
    // goes from 0003 to 0006 the same way.
    EXPECT_TRUE(rows.count({"NUEVO", "TAREA", "XB714KD D1010", "", "SI"}));
    EXPECT_TRUE(rows.count({"NUEVO", "ATRIBUTO", "V_Descuentos", "NO", "SI"}));
    EXPECT_TRUE(rows.count({"NUEVO", "ATRIBUTO", "idcaja", "0003", "0006"}));
    // The count checks above allow other rows, but VIEJO must have none at all.
    for (const Change& row : rows)
        EXPECT_NE(std::get<0>(row), "VIEJO");
    EXPECT_EQ(writers, std::set<std::string>{kAdmin + "|GRUPO"});
}

class TrailReadingTest : public AuditFixture {};

// Rows are written straight with GrabaCambios at fixed times and read back through filters given
// as user, administrator, from date, to date and text. Results come newest first.
TEST_F(TrailReadingTest, FiltersByUserAdministratorDatesAndTextAndExportsCsv) {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    data::DB_Dll& db = data::SharedDB();
    using audit::Cambio;
    audit::GrabaCambios(db, "ADMIN", "PANTALLA", {{"ANA", "TAREA", "XB714KD D1010", "", "SI"}},
                        QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    // The new value holds a comma and quotes, so the CSV at the end must quote and escape it.
    audit::GrabaCambios(db, "JEFE", "GRUPO", {{"ANA", "ATRIBUTO", "letot", "B", "C, \"D\""}},
                        QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59)));
    // An element containing _ and % shows that typed text is matched literally.
    audit::GrabaCambios(db, "ADMIN", "COPIA", {{"LUIS", "CUENTA", "1.1_01%", "SI", ""}},
                        QDateTime(QDate(2026, 3, 3), QTime(0, 0)));

    const auto users = [&](const audit::FiltroAuditoria& filtro) {
        std::vector<std::string> found;
        for (const audit::FilaAuditoria& fila : audit::ConsultaAuditoria(db, filtro))
            found.push_back(fila.cambio.usuario.toStdString() + "/" + fila.cambio.elemento.toStdString());
        return found;
    };
    const struct {
        const char* name;
        audit::FiltroAuditoria filtro;
        std::vector<std::string> found;  // newest first
    } cases[] = {
        {"all", {}, {"LUIS/1.1_01%", "ANA/letot", "ANA/XB714KD D1010"}},
        {"user, any case", {"ana", {}, {}, {}, {}}, {"ANA/letot", "ANA/XB714KD D1010"}},
        {"administrator", {{}, "ADMIN", {}, {}, {}}, {"LUIS/1.1_01%", "ANA/XB714KD D1010"}},
        {"a day, its last second included",
         {{}, {}, QDate(2026, 3, 2), QDate(2026, 3, 2), {}},
         {"ANA/letot"}},
        {"from a day on", {{}, {}, QDate(2026, 3, 2), {}, {}}, {"LUIS/1.1_01%", "ANA/letot"}},
        {"text in a value", {{}, {}, {}, {}, "\"D\""}, {"ANA/letot"}},
        {"wildcards typed are plain", {{}, {}, {}, {}, "_01%"}, {"LUIS/1.1_01%"}},
        {"nothing matches", {"ANA", "JEFE", QDate(2026, 3, 3), {}, {}}, {}},
    };
    // Each filter must return exactly these rows in this order.
    for (const auto& c : cases)
        EXPECT_EQ(users(c.filtro), c.found) << c.name;

    // A whole menu given and taken in one save: a few rows of lists that name every task once.
    QList<audit::Cambio> many;
    std::set<std::string> given;
    std::set<std::string> taken;
    // There are 900 tasks, X10000 to X10899: the 300 whose i is divisible by 3 are taken and the
    // other 600 given.
    for (int i = 0; i < 900; ++i) {
        const QString task = "X" + QString::number(10000 + i);
        (i % 3 ? given : taken).insert(task.toStdString());
        many.append({"MASIVO", "TAREA", "XB714KD " + task, i % 3 ? "" : "SI", i % 3 ? "SI" : ""});
    }
    // A lone grant of another system, which must stay a single TAREA row.
    many.append({"MASIVO", "TAREA", "TELMOR D1", "", "SI"});
    audit::GrabaCambios(db, "ADMIN", "PANTALLA", many);
    std::set<std::string> listedGiven;
    std::set<std::string> listedTaken;
    const QList<audit::FilaAuditoria> rows = audit::ConsultaAuditoria(db, {"MASIVO", {}, {}, {}, {}});
    // Many grants of one system are grouped into a few TAREAS rows; the element of each is the
    // system, and the old and new values list the tasks separated by spaces.
    EXPECT_LT(rows.size(), 10);
    for (const audit::FilaAuditoria& row : rows) {
        if (row.cambio.clase == "TAREA") {
            EXPECT_EQ(row.cambio.elemento, "TELMOR D1");
            continue;
        }
        EXPECT_EQ(row.cambio.clase, "TAREAS");
        EXPECT_EQ(row.cambio.elemento, "XB714KD");
        // insert(...).second is false for a repeat, so each task must be listed once across all
        // rows, and the sets must then match what was given and taken.
        for (const QString& task : row.cambio.anterior.split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(listedTaken.insert(task.toStdString()).second);
        for (const QString& task : row.cambio.nuevo.split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(listedGiven.insert(task.toStdString()).second);
    }
    EXPECT_EQ(listedGiven, given);
    EXPECT_EQ(listedTaken, taken);

    // Lines end in CRLF; the value with a comma is quoted and its quotes are doubled.
    EXPECT_EQ(audit::AuditoriaCsv(audit::ConsultaAuditoria(db, {"ANA", "JEFE", {}, {}, {}})),
              "Fecha,Administrador,Origen,Usuario,Clase,Elemento,Valor anterior,Valor nuevo\r\n"
              "2026-03-02 23:59:59,JEFE,GRUPO,ANA,ATRIBUTO,letot,B,\"C, \"\"D\"\"\"\r\n");
}

// Two saves write three changes, and the button on the user screen opens the browse screen, which
// must list them. The screen then filters by user in any case and a start date, and exports what
// it shows.
TEST_F(AuditTest, TheBrowseScreenOpensFromTheMainScreenFiltersAndExports) {
    Demo(kUser);
    auto window = Load();
    data::DB_Dll& db = data::SharedDB();
    audit::GrabaCambios(db, "ADMIN", "PANTALLA", {{"ANA", "TAREA", "XB714KD D1010", "", "SI"}},
                        QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    audit::GrabaCambios(db, "JEFE", "COPIA",
                        {{"ANA", "ATRIBUTO", "letot", "B", "C"}, {"LUIS", "CUENTA", "9.9.01", "SI", ""}},
                        QDateTime(QDate(2026, 3, 5), QTime(8, 30)));

    window->cmdAuditoria->click();
    audit::FrmAuditoria* screen = nullptr;
    // The screen is found among visible top-level widgets by its object name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "FrmAuditoria" && widget->isVisible())
            screen = static_cast<audit::FrmAuditoria*>(widget);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->grdAuditoria->rowCount(), 3);
    // A picture of the screen is saved only when VANDRIA_CAPTURAS names a folder.
    const QString captures = qEnvironmentVariable("VANDRIA_CAPTURAS");
    if (!captures.isEmpty()) {
        screen->resize(900, 360);
        QApplication::processEvents();
        screen->grab().save(QDir(captures).filePath("audit-screen.png"));
    }

    // From 2026-03-02 on, only ANA's change of 2026-03-05 remains; columns 1 and 5 are the
    // administrator and the element, as in the CSV.
    screen->txtUsuario->setText("ana");
    screen->chkDesde->setChecked(true);
    screen->dtDesde->setDate(QDate(2026, 3, 2));
    screen->cmdBuscar->click();
    ASSERT_EQ(screen->grdAuditoria->rowCount(), 1);
    EXPECT_EQ(screen->grdAuditoria->item(0, 1)->text(), "JEFE");
    EXPECT_EQ(screen->grdAuditoria->item(0, 5)->text(), "letot");
    // One row gives the singular "1 cambio".
    EXPECT_EQ(screen->lblCantidad->text(), "1 cambio");

    QTemporaryDir out;
    // The export holds only the filtered row.
    ASSERT_TRUE(screen->ExportaCsv(out.filePath("auditoria.csv")));
    QFile file(out.filePath("auditoria.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "Fecha,Administrador,Origen,Usuario,Clase,Elemento,Valor anterior,Valor nuevo\r\n"
              "2026-03-05 08:30:00,JEFE,COPIA,ANA,ATRIBUTO,letot,B,C\r\n");

    // A folder that cannot be written is told, not thrown.
    operator_.Answer(ui::vbOK);
    // A path under folders that do not exist makes ExportaCsv return false after a message, which
    // takes the OK queued above.
    EXPECT_FALSE(screen->ExportaCsv(out.filePath("no/existe/auditoria.csv")));
    EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudo escribir el archivo"));
    screen->close();
}

}  // namespace
}  // namespace vandria::test
