// The comparison screen and the selective copy, opened from the main screen on
// copies of the demo company with the operator scripted: what they show, and
// what a write leaves in the company database, the audit trail, the
// replication's targets and the main screen.

#include "CompareFixture.h"

#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "compare/widgets/FrmComparacion.h"
#include "compare/widgets/FrmCopiaSelectiva.h"
#include "demo/DemoCompany.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/adodb/TestBackends.h"
#include "startup/Parametros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;
using compare::Clase;
using compare::FrmComparacion;
using compare::FrmCopiaSelectiva;

const std::string kAdmin = demo::kAdministrator;

// COMPB, the user on the main screen: a task of D10 and one of D50, no
// discounts, one payment means. COMPA: the same D10 task, another of D50, one
// of D60, discounts, the waiter switch.
const char* const kUsers = R"(
    INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, CodigoOpcional, bloqueo)
        VALUES ('9.9.01', 'Caja', '1', 'EF', 0);
    INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Descuentos, clasepusa, UNegocio, idcaja)
        VALUES ('COMPB', 'XB714KD', '0007', 'B', 0, '0,3', '0002', '0003'),
               ('COMPA', 'XB714KD', '0007', 'B', 1, '0,3', '0002', '0003');
    INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('COMPB', 'XB714KD', 'D1010'),
        ('COMPB', 'XB714KD', 'D5010'), ('COMPA', 'XB714KD', 'D1010'), ('COMPA', 'XB714KD', 'D5080'),
        ('COMPA', 'XB714KD', 'D6010');
    INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', 'COMPB');
    INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_COMPA', 'DATOS', 'SI');
)";

class CompareScreenTest : public CompareFixture {
protected:
    CompareScreenTest() { Exec("DEMO", kUsers); }

    // The main screen with COMPB loaded.
    std::unique_ptr<FrmVandriaTareas> MainScreen() {
        startup::SetProcessCommandLine(demo::DemoParameterString());
        auto window = std::make_unique<FrmVandriaTareas>();
        window->Form_Load();
        window->txtfields[0]->setText("COMPB");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(window->txtfields[0], &press);
        return window;
    }

    template <typename Screen>
    static Screen* Open(const char* name) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                return static_cast<Screen*>(widget);
        return nullptr;
    }

    // Side B picked through the user lookup, which compares at once.
    void PickB(FrmComparacion& screen, const QString& name) {
        operator_.OnModal([name](QObject& dialog) {
            auto& list = static_cast<lookup::Lib_FrmCons3&>(dialog);
            list.Busqueda(0, name);
            list.CmdAceptar_Click();
            return 1;
        });
        screen.cmdBuscarB->click();
    }

    static bool Checked(FrmVandriaTareas& window, const char* task) {
        QTreeWidgetItem* node = window.TreeView1->Node(task);
        return node && node->checkState(0) == Qt::Checked;
    }
};

TEST_F(CompareScreenTest, AppliesTheChosenDifferencesToOneSideThroughTheSharedSave) {
    auto window = MainScreen();
    ASSERT_TRUE(Checked(*window, "D5010"));
    window->cmdComparar->click();
    auto* screen = Open<FrmComparacion>("FrmComparacion");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->txtUsuarioA->text(), "COMPB");

    PickB(*screen, "COMPA");
    ASSERT_TRUE(operator_.AllAnswered());
    EXPECT_EQ(screen->txtUsuarioB->text(), "COMPA");
    EXPECT_EQ(screen->lblLadoB->text(), "Usuario sin grupo");
    // Only the differences are listed: the shared task is not, the others are,
    // each with both sides' values.
    EXPECT_EQ(screen->Fila(Clase::Tarea, "D1010"), nullptr);
    for (const char* task : {"D5010", "D5080", "D6010"})
        EXPECT_NE(screen->Fila(Clase::Tarea, task), nullptr) << task;
    QTreeWidgetItem* discounts = screen->Fila(Clase::Atributo, "V_Descuentos");
    ASSERT_NE(discounts, nullptr);
    EXPECT_EQ(discounts->text(1), "NO");
    EXPECT_EQ(discounts->text(2), "SI");
    EXPECT_NE(screen->Fila(Clase::Interruptor, "ESMOZO_"), nullptr);
    EXPECT_NE(screen->Fila(Clase::MedioDePago, "9.9.01"), nullptr);
    EXPECT_EQ(screen->Fila(Clase::Atributo, "sucot"), nullptr);
    const int differences = screen->Diferencias();
    EXPECT_EQ(differences, 6);
    // With the equal items shown, the shared task is there, not to be chosen.
    screen->chkSoloDiferencias->setChecked(false);
    ASSERT_NE(screen->Fila(Clase::Tarea, "D1010"), nullptr);
    EXPECT_FALSE(screen->Fila(Clase::Tarea, "D1010")->flags() & Qt::ItemIsUserCheckable);
    screen->chkSoloDiferencias->setChecked(true);
    discounts = screen->Fila(Clase::Atributo, "V_Descuentos");
    EXPECT_FALSE(screen->cmdAplicar->isEnabled());

    // The whole purchases branch, by its own line, and the discounts; COMPB
    // (side A) takes COMPA's values.
    QTreeWidgetItem* purchases = screen->Fila(Clase::Tarea, "D5080")->parent();
    purchases->setCheckState(0, Qt::Checked);
    EXPECT_EQ(screen->Fila(Clase::Tarea, "D5010")->checkState(0), Qt::Checked);
    EXPECT_EQ(screen->Fila(Clase::Tarea, "D6010")->checkState(0), Qt::Unchecked);
    discounts->setCheckState(0, Qt::Checked);
    EXPECT_EQ(discounts->parent()->checkState(0), Qt::Checked);
    EXPECT_EQ(screen->lblResumen->text(), "6 diferencias, 3 elegidas");
    screen->optHaciaA->setChecked(true);

    const QString captures = qEnvironmentVariable("VANDRIA_CAPTURAS");
    if (!captures.isEmpty()) {
        QApplication::processEvents();
        screen->grab().save(QDir(captures).filePath("compare-screen.png"));
    }

    operator_.Answer(ui::vbYes).Answer(ui::vbOK);
    screen->cmdAplicar->click();
    ASSERT_TRUE(operator_.AllAnswered());
    const auto messages = operator_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].prompt.startsWith("Se aplicarán a COMPB 3 cambios con los valores de COMPA."));
    EXPECT_EQ(messages[1].prompt,
              "Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");

    // The company database, the trail (nothing else than what was chosen) and
    // both targets that take users and grants.
    EXPECT_EQ(Tasks("DEMO", "COMPB"), (std::set<std::string>{"D1010", "D5080"}));
    EXPECT_EQ(Column("DEMO", "SELECT V_Descuentos FROM TA_USUARIOS WHERE NOMBRE = 'COMPB'"),
              std::set<std::string>{"1"});
    EXPECT_EQ(Tasks("DEMO", "COMPA"), (std::set<std::string>{"D1010", "D5080", "D6010"}));
    std::set<std::string> writers;
    EXPECT_EQ(Trail(&writers), (std::set<TrailRow>{{"COMPB", "TAREA", "XB714KD D5010", "SI", ""},
                                                   {"COMPB", "TAREA", "XB714KD D5080", "", "SI"},
                                                   {"COMPB", "ATRIBUTO", "V_Descuentos", "NO", "SI"}}));
    EXPECT_EQ(writers, std::set<std::string>{kAdmin + "|COMPARACION"});
    for (const char* target : {"DEMO_PV01", "DEMO_GRUPO"}) {
        EXPECT_EQ(Tasks(target, "COMPB"), (std::set<std::string>{"D1010", "D5080"})) << target;
        EXPECT_EQ(Column(target, "SELECT V_Descuentos FROM TA_USUARIOS WHERE NOMBRE = 'COMPB'"),
                  std::set<std::string>{"1"})
            << target;
    }

    // The main screen shows what was written; the comparison was made again.
    EXPECT_TRUE(Checked(*window, "D5080"));
    EXPECT_FALSE(Checked(*window, "D5010"));
    EXPECT_TRUE(window->ChkDescuentos->isChecked());
    EXPECT_EQ(window->UsuarioCargado(), "COMPB");
    EXPECT_EQ(screen->Diferencias(), differences - 3);
    EXPECT_EQ(screen->Fila(Clase::Tarea, "D5080"), nullptr);
    EXPECT_NE(screen->Fila(Clase::Tarea, "D6010"), nullptr);
    screen->close();
}

TEST_F(CompareScreenTest, AFailedWriteIsToldAndLeavesEverythingAsItWas) {
    // The trail's insert is the last statement inside the save's transaction.
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            return text.Database().trimmed().compare("DEMO", Qt::CaseInsensitive) == 0;
        },
        faults);
    auto window = MainScreen();
    window->cmdComparar->click();
    auto* screen = Open<FrmComparacion>("FrmComparacion");
    ASSERT_NE(screen, nullptr);
    screen->txtUsuarioB->setText("COMPA");
    ASSERT_TRUE(screen->Comparar());
    screen->Fila(Clase::Tarea, "D5080")->setCheckState(0, Qt::Checked);
    screen->Fila(Clase::Atributo, "V_Descuentos")->setCheckState(0, Qt::Checked);
    screen->optHaciaA->setChecked(true);

    faults->FailStatementsContaining("INSERT INTO VANDRIA_AUDITORIA",
                                     {2627, adodb::DB_E_INTEGRITYVIOLATION, "Violation"});
    operator_.Answer(ui::vbYes).Answer(ui::vbOK);
    EXPECT_FALSE(screen->Aplicar());
    faults->ClearFaults();
    ASSERT_TRUE(operator_.AllAnswered());
    EXPECT_TRUE(operator_.Last().prompt.startsWith(
        "No se pudieron aplicar los cambios a COMPB; la base de datos quedó como estaba."));
    EXPECT_EQ(operator_.Last().buttons, ui::vbCritical + ui::vbOKOnly);

    EXPECT_EQ(Tasks("DEMO", "COMPB"), (std::set<std::string>{"D1010", "D5010"}));
    EXPECT_EQ(Column("DEMO", "SELECT V_Descuentos FROM TA_USUARIOS WHERE NOMBRE = 'COMPB'"),
              std::set<std::string>{"0"});
    EXPECT_TRUE(Trail().empty());
    EXPECT_TRUE(Tasks("DEMO_PV01", "COMPB").empty());
    // The main screen was not loaded again; the choices wait for another try.
    EXPECT_TRUE(Checked(*window, "D5010"));
    EXPECT_FALSE(Checked(*window, "D5080"));
    EXPECT_EQ(screen->Fila(Clase::Tarea, "D5080")->checkState(0), Qt::Checked);
    EXPECT_EQ(screen->lblResumen->text(), "6 diferencias, 2 elegidas");
    screen->close();
}

TEST_F(CompareScreenTest, SelectiveCopyPreviewsAndWritesOnlyWhatThePreviewShowed) {
    auto window = MainScreen();
    window->cmdComparar->click();
    auto* screen = Open<FrmComparacion>("FrmComparacion");
    ASSERT_NE(screen, nullptr);
    PickB(*screen, "COMPA");
    // From COMPA to COMPB, the way the comparison would apply.
    screen->optHaciaA->setChecked(true);
    screen->cmdCopiaSelectiva->click();
    auto* copy = Open<FrmCopiaSelectiva>("FrmCopiaSelectiva");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->txtOrigen->text(), "COMPA");
    EXPECT_EQ(copy->txtDestino->text(), "COMPB");
    EXPECT_TRUE(copy->Previa().Vacia());
    EXPECT_FALSE(copy->cmdGrabar->isEnabled());

    ASSERT_NE(copy->Modo("D50"), nullptr);
    ASSERT_NE(copy->Modo("D60"), nullptr);
    EXPECT_EQ(copy->Modo("D99X"), nullptr);
    copy->Modo("D50")->setCurrentIndex(static_cast<int>(compare::ModoDeRama::Reemplazar));
    copy->Modo("D60")->setCurrentIndex(static_cast<int>(compare::ModoDeRama::Agregar));
    copy->chkAtributos->setChecked(true);
    const auto keys = [](const QList<compare::Elemento>& elementos) {
        std::set<std::string> k;
        for (const compare::Elemento& e : elementos)
            k.insert(e.clave.toStdString());
        return k;
    };
    EXPECT_EQ(keys(copy->Previa().dadas), (std::set<std::string>{"D5080", "D6010"}));
    EXPECT_EQ(keys(copy->Previa().quitadas), std::set<std::string>{"D5010"});
    EXPECT_EQ(keys(copy->Previa().otros), std::set<std::string>{"V_Descuentos"});
    EXPECT_EQ(copy->lblResumen->text(), "COMPB: 2 tareas dadas, 1 tarea quitada, 1 atributo cambiado.");
    ASSERT_EQ(copy->tvVistaPrevia->topLevelItemCount(), 3);
    EXPECT_EQ(copy->tvVistaPrevia->topLevelItem(0)->text(0), "Tareas que se dan (2)");

    const QString captures = qEnvironmentVariable("VANDRIA_CAPTURAS");
    if (!captures.isEmpty()) {
        QApplication::processEvents();
        copy->grab().save(QDir(captures).filePath("selective-copy.png"));
    }

    // The source changed after the preview was shown: nothing is written, the
    // preview is made again.
    Exec("DEMO", "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('COMPA', 'XB714KD', 'D5020')");
    operator_.Answer(ui::vbOK);
    EXPECT_FALSE(copy->Grabar());
    ASSERT_TRUE(operator_.AllAnswered());
    EXPECT_TRUE(operator_.Last().prompt.contains("cambiaron desde la vista previa"));
    EXPECT_EQ(Tasks("DEMO", "COMPB"), (std::set<std::string>{"D1010", "D5010"}));
    EXPECT_TRUE(Trail().empty());
    EXPECT_EQ(keys(copy->Previa().dadas), (std::set<std::string>{"D5020", "D5080", "D6010"}));
    // The choices of branches survived the new reading.
    EXPECT_EQ(copy->Modo("D50")->currentIndex(), static_cast<int>(compare::ModoDeRama::Reemplazar));

    operator_.Answer(ui::vbYes).Answer(ui::vbOK);
    EXPECT_TRUE(copy->Grabar());
    ASSERT_TRUE(operator_.AllAnswered());
    const std::set<std::string> written{"D1010", "D5020", "D5080", "D6010"};
    EXPECT_EQ(Tasks("DEMO", "COMPB"), written);
    std::set<std::string> writers;
    const std::set<TrailRow> trail = Trail(&writers);
    EXPECT_EQ(trail.size(), 5u);
    EXPECT_TRUE(trail.count({"COMPB", "TAREA", "XB714KD D5010", "SI", ""}));
    EXPECT_TRUE(trail.count({"COMPB", "ATRIBUTO", "V_Descuentos", "NO", "SI"}));
    EXPECT_EQ(writers, std::set<std::string>{kAdmin + "|COPIA SELECTIVA"});
    EXPECT_EQ(Tasks("DEMO_PV01", "COMPB"), written);
    // The copy is done: the same choices change nothing more.
    EXPECT_TRUE(copy->Previa().Vacia());
    // Both screens follow: the main screen loaded the user again, the comparison compared again.
    EXPECT_TRUE(Checked(*window, "D5020"));
    EXPECT_FALSE(Checked(*window, "D5010"));
    EXPECT_EQ(screen->Fila(Clase::Tarea, "D6010"), nullptr);
    copy->close();
    screen->close();
}

TEST_F(CompareScreenTest, AGroupIsComparedWithoutPaymentMeansAndAnUnknownNameIsTold) {
    auto window = MainScreen();
    window->cmdComparar->click();
    auto* screen = Open<FrmComparacion>("FrmComparacion");
    ASSERT_NE(screen, nullptr);

    screen->txtUsuarioB->setText("NOEXISTE");
    operator_.Answer(ui::vbOK);
    EXPECT_FALSE(screen->Comparar());
    EXPECT_TRUE(operator_.Last().prompt.contains("El usuario NOEXISTE no existe"));
    EXPECT_EQ(screen->tvComparacion->topLevelItemCount(), 0);
    EXPECT_FALSE(screen->cmdCopiaSelectiva->isEnabled());

    screen->txtUsuarioB->setText(" vendedores ");
    ASSERT_TRUE(screen->Comparar());
    EXPECT_EQ(screen->txtUsuarioB->text(), "VENDEDORES");
    EXPECT_TRUE(screen->lblLadoB->text().startsWith("Grupo, "));
    EXPECT_FALSE(screen->lblNota->isHidden());
    // COMPB's payment means is not a difference with a group.
    EXPECT_EQ(screen->Fila(Clase::MedioDePago, "9.9.01"), nullptr);
    EXPECT_GT(screen->Diferencias(), 0);

    // Typing another name takes the pair off the screen: nothing of it is applied.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    QApplication::sendEvent(screen->txtUsuarioB, &key);
    EXPECT_EQ(screen->txtUsuarioB->text(), "VENDEDORESX");
    EXPECT_EQ(screen->tvComparacion->topLevelItemCount(), 0);
    EXPECT_EQ(screen->Diferencias(), 0);
    EXPECT_FALSE(screen->Aplicar());
    screen->close();
}

TEST_F(CompareScreenTest, AWriteOnAGroupReachesItsMembersAndTheMemberOnTheMainScreen) {
    // COMPB belongs to GRUPOC, which hands its members its menu and its
    // attributes (the same as COMPB's here, so that only the tasks change).
    Exec("DEMO", R"(
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, MENUIND, CAJASIND, UNEGOCIOIND, sucot, letot,
            V_Descuentos, clasepusa, UNegocio, idcaja)
            VALUES ('GRUPOC', 'XB714KD', 1, 0, 1, 1, '0007', 'B', 0, '0,3', '0002', '0003');
        INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOC', 'XB714KD', 'D1010'),
            ('GRUPOC', 'XB714KD', 'D6010');
        UPDATE TA_USUARIOS SET GRUPO = 'GRUPOC' WHERE NOMBRE = 'COMPB';
    )");
    // Loading a member tells that its group manages its tasks.
    operator_.Answer(ui::vbOK);
    auto window = MainScreen();
    ASSERT_TRUE(operator_.AllAnswered());
    ASSERT_FALSE(Checked(*window, "D6010"));
    operator_.Clear();
    window->cmdComparar->click();
    auto* screen = Open<FrmComparacion>("FrmComparacion");
    ASSERT_NE(screen, nullptr);
    screen->txtUsuarioB->setText("GRUPOC");
    ASSERT_TRUE(screen->Comparar());
    EXPECT_EQ(screen->lblLadoA->text(), "Usuario del grupo GRUPOC");
    EXPECT_EQ(screen->lblLadoB->text(), "Grupo, 1 miembro");

    // The group takes COMPB's purchases task; its save gives the member the group's menu.
    screen->Fila(Clase::Tarea, "D5010")->setCheckState(0, Qt::Checked);
    screen->optHaciaB->setChecked(true);
    // The confirmation, the member's load on the main screen, the notice.
    operator_.Answer(ui::vbYes).Answer(ui::vbOK).Answer(ui::vbOK);
    ASSERT_TRUE(screen->Aplicar());
    ASSERT_TRUE(operator_.AllAnswered());
    EXPECT_TRUE(operator_.Messages()[0].prompt.contains("GRUPOC es un grupo: sus miembros reciben"));
    EXPECT_EQ(Tasks("DEMO", "GRUPOC"), (std::set<std::string>{"D1010", "D5010", "D6010"}));
    EXPECT_EQ(Tasks("DEMO", "COMPB"), (std::set<std::string>{"D1010", "D5010", "D6010"}));
    EXPECT_EQ(Tasks("DEMO_PV01", "COMPB"), (std::set<std::string>{"D1010", "D5010", "D6010"}));
    std::set<std::string> writers;
    EXPECT_EQ(Trail(&writers), (std::set<TrailRow>{{"GRUPOC", "TAREA", "XB714KD D5010", "", "SI"},
                                                   {"COMPB", "TAREA", "XB714KD D6010", "", "SI"}}));
    EXPECT_EQ(writers, std::set<std::string>{kAdmin + "|COMPARACION"});
    // The member on the main screen was loaded again.
    EXPECT_TRUE(Checked(*window, "D6010"));
    screen->close();
}

}  // namespace
}  // namespace vandria::test
