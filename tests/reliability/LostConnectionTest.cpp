// The connection to the suite database dropped in the middle of loading a user
// and of saving one, with the server away for a while so that the reconnect
// prompt comes up: Yes goes on where the work stood, No ends the program and
// leaves the database whole, with the old grants or the new.

#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/ProgramExit.h"
#include "reliability/ReliabilityFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;

const QString kPrompt = QStringLiteral("Se perdio la conexion con la base de datos DEMO");

class LostConnectionTest : public ReliabilityFixture {
protected:
    LostConnectionTest() {
        Exec("DEMO", R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Modificaprecio, clasepusa, UNegocio, idcaja)
                VALUES ('PRUEBA', 'XB714KD', '0007', 'B', 1, '0,3', '0002', '0003');
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PRUEBA', 'XB714KD', 'D60'),
                ('PRUEBA', 'XB714KD', 'D1010'), ('PRUEBA', 'XB714KD', 'D5080');
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('1.1.01.00001', 'PRUEBA');
            INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_PRUEBA', 'DATOS', 'SI');
        )");
    }

    void RegisterFaults() {
        registration_ = adodb::BackendRegistry::Register(
            [](const adodb::ConnectionText& text) {
                return text.Database().trimmed().compare("DEMO", Qt::CaseInsensitive) == 0;
            },
            faults_);
    }

    // Everything the screen shows of a user: every box, check, list and tree.
    static std::vector<std::string> Screen(FrmVandriaTareas& window) {
        std::vector<std::string> shown;
        for (QLineEdit* box : window.findChildren<QLineEdit*>())
            if (!box->objectName().isEmpty())
                shown.push_back(box->objectName().toStdString() + "=" + box->text().toStdString());
        for (QCheckBox* check : window.findChildren<QCheckBox*>())
            shown.push_back(check->objectName().toStdString() + (check->isChecked() ? "=1" : "=0"));
        for (QComboBox* list : window.findChildren<QComboBox*>())
            shown.push_back(list->objectName().toStdString() + "=" + list->currentText().toStdString());
        for (QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
            std::string checked = tree->objectName().toStdString() + ":";
            for (QTreeWidgetItem* item = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr; item;
                 item = tree->itemBelow(item))
                if (item->checkState(0) == Qt::Checked)
                    checked += item->text(0).simplified().toStdString() + ",";
            shown.push_back(checked);
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    // The screen reset, then PRUEBA typed and loaded; returns the statements the load ran.
    // `arm`, when given, plans the fault once the screen is reset, so that the
    // statements it counts are the load's own.
    QStringList Load(FrmVandriaTareas& window, const std::function<void()>& arm = {}) {
        window.txtfields[0]->clear();
        window.Inicializa();
        window.txtfields[0]->setText("PRUEBA");
        const int before = faults_->StatementCount();
        if (arm)
            arm();
        window.Campo_Valida(window.txtfields[0]);
        return faults_->Statements().mid(before);
    }

    int Prompts() const {
        int count = 0;
        for (const Shown& message : operator_.Messages())
            count += message.prompt.contains(kPrompt);
        return count;
    }

    std::shared_ptr<adodb::FaultInjectingBackend> faults_ = std::make_shared<adodb::FaultInjectingBackend>();
    adodb::BackendRegistration registration_;
    AnsweringOperator operator_;
};

TEST_F(LostConnectionTest, ALoadInterruptedAnywhereEndsFullyLoadedOnceTheOperatorAnswersYes) {
    RegisterFaults();
    auto window = OpenMainScreen();
    const QStringList statements = Load(*window);
    const auto undisturbed = Screen(*window);
    ASSERT_TRUE(window->TreeView1->Node("D5080") && TaskTree::Checked(window->TreeView1->Node("D5080")));
    ASSERT_GT(statements.size(), 5);

    int fullyLoaded = 0;
    for (int k = 1; k <= statements.size(); ++k) {
        SCOPED_TRACE(std::to_string(k) + ": " + statements[k - 1].left(90).toStdString());
        operator_.Clear();
        // The server is away for the first reconnection and the three attempts
        // before the prompt; after the operator's Yes it is back.
        Load(*window, [&] {
            faults_->DropConnectionsAt(k);
            faults_->FailOpens(4);
        });
        faults_->ClearFaults();
        EXPECT_FALSE(exit_.Ended());
        EXPECT_GE(Prompts(), 1);
        for (const Shown& message : operator_.Messages())
            EXPECT_TRUE(message.prompt.contains(kPrompt)) << "also shown: " << message.prompt.toStdString();
        EXPECT_EQ(Screen(*window), undisturbed);
        EXPECT_EQ(window->UsuarioCargado(), "PRUEBA");
        fullyLoaded += Screen(*window) == undisturbed && Prompts() >= 1;
    }
    AppendReport("lost-connection.md",
                 QStringLiteral("| load (user confirmed), answer Yes | %1 | %1 | 0 | 0 | %2 fully loaded |\n")
                     .arg(statements.size())
                     .arg(fullyLoaded));
}

TEST_F(LostConnectionTest, ALoadInterruptedWithTheAnswerNoEndsTheProgramAndLeavesTheDatabaseWhole) {
    RegisterFaults();
    auto window = OpenMainScreen();
    const QStringList statements = Load(*window);
    const auto tasks = Tasks("DEMO", "PRUEBA");
    operator_.Clear();
    operator_.SetQuestionAnswers(0);
    EXPECT_THROW(Load(*window,
                      [&] {
                          faults_->DropConnectionsAt(static_cast<int>(statements.size() / 2));
                          faults_->FailOpens(1000);
                      }),
                 ui::ProgramEnded);
    faults_->ClearFaults();
    EXPECT_TRUE(exit_.Ended());
    EXPECT_EQ(exit_.Code(), 0);
    EXPECT_EQ(Prompts(), 1);
    EXPECT_EQ(operator_.Messages().size(), 1u) << "nothing asked after the No";
    EXPECT_TRUE(IntegrityOk("DEMO"));
    EXPECT_EQ(Tasks("DEMO", "PRUEBA"), tasks);
    AppendReport(
        "lost-connection.md",
        QStringLiteral("| load (user confirmed), answer No | %1 | 1 | 1 | 0 | database unchanged |\n")
            .arg(statements.size()));
}

TEST_F(LostConnectionTest, ASaveInterruptedWithTheAnswerNoEndsTheProgramWithTheOldGrantsWhole) {
    RegisterFaults();
    auto window = OpenMainScreen();
    Load(*window);
    std::set<std::string> newTasks;
    for (QTreeWidgetItem* node : window->TreeView1->Nodes()) {
        if (newTasks.size() == 700)
            break;
        newTasks.insert(TaskTree::Key(node).toStdString());
    }
    const auto edit = [&] {
        Load(*window);
        window->TreeView1->UncheckAll();
        for (const std::string& key : newTasks)
            TaskTree::SetChecked(window->TreeView1->Node(QString::fromStdString(key)), true);
        window->TxtSucursal->setText("44");
    };
    const auto grants = [&] {
        return std::make_pair(Tasks("DEMO", "PRUEBA"),
                              Value("DEMO", "SELECT sucot FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'"));
    };
    const auto oldGrants = grants();
    // An undisturbed save, to count its statements, then the old rows back.
    edit();
    const int before = faults_->StatementCount();
    window->Tulvex1_ButtonClick("GRABAR");
    const int count = faults_->StatementCount() - before;
    const auto newGrants = grants();
    ASSERT_EQ(newGrants.first, newTasks);

    const auto restore = [&] {
        Exec("DEMO",
             "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA' AND SISTEMA = 'XB714KD';"
             "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PRUEBA', 'XB714KD', 'D60'), "
             "('PRUEBA', 'XB714KD', 'D1010'), ('PRUEBA', 'XB714KD', 'D5080');"
             "UPDATE TA_USUARIOS SET sucot = '0007' WHERE NOMBRE = 'PRUEBA'");
    };
    // The drop at every statement of the save, each time in a program started
    // afresh, since the answer No ends it.
    int endedByNo = 0;
    int endedWithNew = 0;
    int failedAndTold = 0;
    int doneAndTold = 0;
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(k);
        if (k > 1) {
            window.reset();
            ResetSession();
            window = OpenMainScreen();
        }
        restore();
        ASSERT_EQ(grants(), oldGrants);
        edit();
        operator_.Clear();
        operator_.SetQuestionAnswers(0);
        faults_->DropConnectionsAt(k);
        faults_->FailOpens(1000);
        bool ended = false;
        try {
            window->Tulvex1_ButtonClick("GRABAR");
        } catch (const ui::ProgramEnded&) {
            ended = true;
        }
        faults_->ClearFaults();
        operator_.SetQuestionAnswers(3);
        if (ended) {
            // As the program's end does: its connections go, an open transaction with them.
            window.reset();
            ResetSession();
            ++endedByNo;
            const auto now = grants();
            endedWithNew += now == newGrants;
            // The prompt is the last thing shown: nothing after the No. Before it,
            // the save's own message: that nothing was saved (the network error),
            // or, when the drop came after the commit, that the changes were saved.
            EXPECT_EQ(Prompts(), 1);
            EXPECT_TRUE(operator_.Messages().back().prompt.contains(kPrompt));
            EXPECT_LE(operator_.Messages().size(), 2u);
            if (operator_.Messages().size() == 2 &&
                operator_.Messages().front().prompt.startsWith("No se pudieron grabar")) {
                EXPECT_TRUE(operator_.Messages().front().prompt.contains("General network error"));
                EXPECT_EQ(now, oldGrants);
            }
        } else {
            // A statement run outside the data layer's recovery: the save fails and says so;
            // or, for the replication's own record after the copies (its notes stay for a
            // retry), the save is done and says so.
            ASSERT_FALSE(operator_.Messages().empty());
            const QString& first = operator_.Messages().front().prompt;
            if (first.startsWith("Los cambios Realizados")) {
                ++doneAndTold;
                EXPECT_EQ(grants(), newGrants);
            } else {
                ++failedAndTold;
                EXPECT_TRUE(first.contains("General network error")) << first.toStdString();
            }
        }
        EXPECT_TRUE(IntegrityOk("DEMO"));
        const auto now = grants();
        EXPECT_TRUE(now == oldGrants || now == newGrants) << "a mix of old and new grants";
    }
    EXPECT_GT(endedByNo, 0);
    AppendReport("lost-connection.md",
                 QStringLiteral("| save (GRABAR), answer No | %1 | %1 | %2 | %5 | grants old in %3 runs, new "
                                "in %4 (dropped after the commit), never mixed; %6 dropped in the "
                                "replication's own record after the copies: saved, and told so |\n")
                     .arg(count)
                     .arg(endedByNo)
                     .arg(endedByNo - endedWithNew)
                     .arg(endedWithNew)
                     .arg(failedAndTold)
                     .arg(doneAndTold));
}

}  // namespace
}  // namespace vandria::test
