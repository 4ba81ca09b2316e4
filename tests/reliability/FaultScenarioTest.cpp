// Every statement of a user's save, a group's save and the copy of another
// user failing in turn, on the suite database and on each replication target,
// once (a retry gets past it) and persistently (every retry fails again).
// After each run every database holds the old rows of every user touched or
// the new ones, never a mix, passes its integrity check, and the operator was
// told what failed whenever something stayed old.
//
// With VANDRIA_RELIABILITY_FULL=1 every statement is failed; otherwise a spread
// of them, first and last included, and the reads of the company-group
// settings, so that the suite stays quick. With
// VANDRIA_RELIABILITY_REPORT=<folder> each scenario appends its row of figures
// to faults.md there (scripts/reliability).

#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "groups/CodeTree.h"
#include "groups/FrmGrupos.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/qt/CommandBar.h"
#include "reliability/ReliabilityFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;
using authorization::TaskTree;

enum class Operation { UserSave, GroupSave, Copy };
enum class Persistence { Once, Persistent };

struct Scenario {
    Operation operation;
    const char* database;  // the one whose statements fail
    Persistence persistence;
};

const char* OperationName(Operation operation) {
    switch (operation) {
        case Operation::UserSave:
            return "user save (GRABAR)";
        case Operation::GroupSave:
            return "group save ([F2] Guardar)";
        case Operation::Copy:
            return "copy of another user (...)";
    }
    return "";
}

// How gtest names a scenario in its messages.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << OperationName(scenario.operation) << " failing on " << scenario.database << ", "
         << (scenario.persistence == Persistence::Once ? "once" : "persistently");
}

std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    const char* operations[] = {"UserSave", "GroupSave", "Copy"};
    std::string name = operations[static_cast<int>(info.param.operation)];
    name += std::string("_") + info.param.database;
    name += info.param.persistence == Persistence::Once ? "_Once" : "_Persistent";
    return name;
}

// A disk that fills up: an error the database reports for any statement.
adodb::InjectedError Fault() {
    adodb::InjectedError error;
    error.nativeError = 1105;
    error.hresult = adodb::DB_E_ERRORSINCOMMAND;
    error.description = QStringLiteral(
        "Could not allocate space for object in database because the filegroup is full (injected fault)");
    return error;
}
const QString kFaultText = QStringLiteral("Could not allocate space");

enum class Outcome { Old, New, Mixed };

// What one run left, over all the databases.
struct RunResult {
    std::map<QString, Outcome> outcomes;
    bool integrityOk = true;
    bool told = false;   // a message named the failure
    bool ended = false;  // the program's end was requested
};

// The figures of one scenario, as the report prints them.
struct Figures {
    int statements = 0;
    int runs = 0;
    int oldEverywhere = 0;
    int newEverywhere = 0;
    int sourceNewTargetOld = 0;
    int told = 0;
    int mixed = 0;
    int integrityFailures = 0;
    int other = 0;
};

class FaultScenarioTest : public ReliabilityFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    // The state of every database: the rows of every user the operation touches.
    using State = std::map<QString, std::string>;

    static std::string Join(const std::set<std::string>& values) {
        std::string text;
        for (const std::string& value : values)
            text += value + ",";
        return text;
    }

    // ---- a user's save and the copy: the user PRUEBA

    void ResetUser() {
        Exec("DEMO",
             "DELETE FROM TA_TAREAS WHERE USUARIO IN ('PRUEBA', 'ORIGEN');"
             "DELETE FROM TA_USUARIOS WHERE NOMBRE IN ('PRUEBA', 'ORIGEN');"
             "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser IN ('PRUEBA', 'ORIGEN');"
             "DELETE FROM TA_CONFIGURACION WHERE Clave LIKE '%!_PRUEBA' ESCAPE '!';"
             R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot, V_Modificaprecio, clasepusa, UNegocio, idcaja)
                VALUES ('PRUEBA', 'XB714KD', '0007', 'B', 0, '0,3', '0002', '0003');
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PRUEBA', 'XB714KD', 'D60'),
                ('PRUEBA', 'XB714KD', 'D1010'), ('PRUEBA', 'XB714KD', 'ZZ99'), ('PRUEBA', 'TELMOR', 'D1020');
            INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, CodigoOpcional, bloqueo)
                VALUES ('9.9.01', 'Caja', '1', 'EF', 0), ('9.9.02', 'Cheques', '2', '', 0);
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.01', 'PRUEBA');
            INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('ESMOZO_PRUEBA', 'DATOS', 'SI');
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, V_Modificaprecio) VALUES ('ORIGEN', 'XB714KD', '0003', 1);
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('9.9.02', 'ORIGEN');
            )");
        QString origin =
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ORIGEN', 'XB714KD', 'ZZ98')";
        for (const std::string& task : copiedTasks_)
            origin += ", ('ORIGEN', 'XB714KD', '" + QString::fromStdString(task) + "')";
        Exec("DEMO", origin);
        // The targets hold the user's rows of an earlier save.
        for (const char* target : {"DEMO_PV01", "DEMO_GRUPO"})
            Exec(target,
                 "DELETE FROM TA_TAREAS WHERE USUARIO = 'PRUEBA'; DELETE FROM TA_USUARIOS WHERE NOMBRE = "
                 "'PRUEBA';"
                 "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA';"
                 "DELETE FROM TA_CONFIGURACION WHERE Clave LIKE '%!_PRUEBA' ESCAPE '!';"
                 "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PRUEBA', 'XB714KD', 'D60'), "
                 "('PRUEBA', 'XB714KD', 'D1010');"
                 "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot) VALUES ('PRUEBA', 'XB714KD', '0007')");
    }

    std::string UserState(const QString& database) {
        return Join(Tasks(database, "PRUEBA")) + "|" +
               Value(database,
                     "SELECT sucot || '/' || IFNULL(V_Modificaprecio, '-') FROM TA_USUARIOS WHERE "
                     "NOMBRE = 'PRUEBA'") +
               "|" +
               Join(Column(database,
                           "SELECT Clave || '=' || Valor FROM TA_CONFIGURACION WHERE Clave LIKE "
                           "'%!_PRUEBA' ESCAPE '!'")) +
               "|" +
               Join(Column(database, "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = 'PRUEBA'"));
    }

    static QTreeWidgetItem* PaymentRow(FrmVandriaTareas& window, const QString& account) {
        for (int i = 0; i < window.LstMediosdePago->topLevelItemCount(); ++i)
            if (window.LstMediosdePago->topLevelItem(i)->text(0).endsWith(account))
                return window.LstMediosdePago->topLevelItem(i);
        return nullptr;
    }

    void EditUser() {
        Confirm(*main_, "PRUEBA");
        main_->TreeView1->UncheckAll();
        for (const std::string& key : savedTasks_)
            TaskTree::SetChecked(main_->TreeView1->Node(QString::fromStdString(key)), true);
        main_->TxtSucursal->setText("44");
        main_->ChkEsMozo->setChecked(false);
        QTreeWidgetItem* means = PaymentRow(*main_, "9.9.02");
        ASSERT_NE(means, nullptr) << "PRUEBA did not load";
        means->setCheckState(0, Qt::Checked);
    }

    void CopyUser() {
        operator_.OnModal([](QObject& dialog) {
            auto& list = static_cast<lookup::Lib_FrmCons3&>(dialog);
            list.Busqueda(0, QStringLiteral("ORIGEN"));
            list.CmdAceptar_Click();
            return 1;
        });
        main_->CmdAplicarDatos->click();
    }

    // ---- a group's save: the group GRUPOT, its member VIEJO and the user NUEVO

    void ResetGroup() {
        for (const char* database : {"DEMO", "DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"})
            Exec(database, R"(
            DELETE FROM TA_USUARIOS WHERE NOMBRE IN ('GRUPOT', 'VIEJO', 'NUEVO');
            DELETE FROM TA_TAREAS WHERE USUARIO IN ('GRUPOT', 'VIEJO', 'NUEVO');
            DELETE FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'GRUPOT';
            DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser IN ('GRUPOT', 'NUEVO');
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, CAJASIND, UNEGOCIOIND, MENUIND, V_Modificaprecio,
                permitebloqueo, CierreCiego, sucot, UNegocio, idcaja)
                VALUES ('GRUPOT', 'XB714KD', 1, 0, 1, 0, 1, 1, 0, '0005', '0001', '0006');
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO, V_Modificaprecio, permitebloqueo, CierreCiego, sucot,
                UNegocio, idcaja) VALUES
                ('VIEJO', 'XB714KD', 'GRUPOT', 0, 0, 0, '0009', '0002', '0003'),
                ('NUEVO', 'XB714KD', NULL, 0, 0, 0, '0009', '0002', '0003');
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOT', 'XB714KD', 'D1010'),
                ('GRUPOT', 'TELMOR', 'D1020'), ('NUEVO', 'XB714KD', 'D60'), ('NUEVO', 'TELMOR', 'D1030'),
                ('VIEJO', 'XB714KD', 'D1010');
            INSERT INTO V_TA_FAMILIAS_USUARIOS (IDFAMILIA, GRUPOUSER) VALUES ('01', 'GRUPOT'), ('0101', 'GRUPOT');
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('1.1.03', 'GRUPOT'), ('4.1.01', 'NUEVO');
            )");
    }

    std::string GroupState(const QString& database) {
        std::string state;
        for (const char* user : {"GRUPOT", "VIEJO", "NUEVO"}) {
            state +=
                Value(database,
                      QString("SELECT IFNULL(GRUPO, '-') || '/' || IFNULL(V_Modificaprecio, '-') || '/' || "
                              "IFNULL(permitebloqueo, '-') || '/' || IFNULL(CierreCiego, '-') || '/' || "
                              "IFNULL(sucot, '-') || '/' || IFNULL(idcaja, '-') || '/' || "
                              "IFNULL(UNegocio, '-') || '/' || IFNULL(UNEGOCIOIND, '-') FROM TA_USUARIOS "
                              "WHERE NOMBRE = '") +
                          user + "'") +
                "|" + Join(Tasks(database, user)) + "|" + Join(Tasks(database, user, "TELMOR")) + "|";
        }
        return state +
               Join(Column(database,
                           "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'GRUPOT'")) +
               "|" +
               Join(Column(database,
                           "SELECT GrupoUser || ':' || Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser "
                           "IN ('GRUPOT', 'NUEVO')"));
    }

    void EditGroup() {
        const auto found = group_->lstGrupos->findItems("GRUPOT", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        group_->lstGrupos->setCurrentItem(found.front());
        group_->cmdAgregarGrupo->click();
        for (auto [name, state] : {std::pair{"VIEJO", Qt::Unchecked}, {"NUEVO", Qt::Checked}}) {
            const auto user = group_->lstUsuariosSel->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(user.size(), 1) << name;
            user.front()->setCheckState(state);
        }
        group_->chkUnegInd->setChecked(false);
        // Every account (clients and suppliers included): more rows than one statement takes.
        group_->Tv_Ctas->Root()->setCheckState(0, Qt::Checked);
        group_->TvFlias->Node("A02")->setCheckState(0, Qt::Checked);
    }

    // ---- the runs

    void Open() {
        const Operation operation = GetParam().operation;
        if (operation == Operation::GroupSave) {
            group_ = OpenGroupScreen();
            return;
        }
        main_ = OpenMainScreen();
        // Two sets of tasks of the tree, each more than one statement takes:
        // the one the screen saves, and the one the copy takes from ORIGEN.
        for (QTreeWidgetItem* node : main_->TreeView1->Nodes()) {
            const std::string key = TaskTree::Key(node).toStdString();
            if (savedTasks_.size() < 600)
                savedTasks_.insert(key);
            else if (copiedTasks_.size() < 600)
                copiedTasks_.insert(key);
        }
    }

    void Reset() { GetParam().operation == Operation::GroupSave ? ResetGroup() : ResetUser(); }

    State Capture() {
        State state;
        for (const QString& database : kSavedDatabases)
            state[database] =
                GetParam().operation == Operation::GroupSave ? GroupState(database) : UserState(database);
        return state;
    }

    // Runs the operation as the operator does, the fault (if any) armed once the
    // screen is ready, so that it falls on the operation's own statements;
    // returns the statements the operation ran on the failing database.
    QStringList Perform(int k = 0) {
        operator_.Clear();
        operator_.SetRetries(2);
        int before = 0;
        const auto arm = [&] {
            before = faults_->StatementCount();
            if (k > 0 && GetParam().persistence == Persistence::Once)
                faults_->FailStatement(k, Fault());
            else if (k > 0)
                faults_->FailStatementPersistently(k, Fault());
        };
        try {
            switch (GetParam().operation) {
                case Operation::UserSave:
                    EditUser();
                    arm();
                    main_->Tulvex1->Press("GRABAR");
                    break;
                case Operation::GroupSave:
                    EditGroup();
                    arm();
                    group_->cmdGuardar->click();
                    break;
                case Operation::Copy:
                    Confirm(*main_, "PRUEBA");
                    arm();
                    CopyUser();
                    break;
            }
        } catch (const ui::ProgramEnded&) {
            ended_ = true;
        }
        faults_->ClearFaults();
        return faults_->Statements().mid(before);
    }

    // The statements to fail: all of them, or a spread with the first and the
    // last, and the reads of the settings that decide where a change goes.
    static std::vector<int> Chosen(const QStringList& statements) {
        const int count = static_cast<int>(statements.size());
        std::vector<int> chosen;
        const bool full = qEnvironmentVariableIntValue("VANDRIA_RELIABILITY_FULL") != 0;
        for (int k = 1; k <= count; ++k) {
            const bool spread = (k - 1) % std::max(1, (count - 1) / 5) == 0 || k == count;
            if (full || spread || statements[k - 1].contains("'GRP_", Qt::CaseInsensitive))
                chosen.push_back(k);
        }
        return chosen;
    }

    void Report(const Figures& figures) {
        const Scenario& scenario = GetParam();
        AppendReport("faults.md",
                     QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |\n")
                         .arg(OperationName(scenario.operation), scenario.database,
                              scenario.persistence == Persistence::Once ? "once" : "persistent")
                         .arg(figures.statements)
                         .arg(figures.runs)
                         .arg(figures.oldEverywhere)
                         .arg(figures.newEverywhere)
                         .arg(figures.sourceNewTargetOld)
                         .arg(figures.told)
                         .arg(figures.mixed)
                         .arg(figures.integrityFailures));
    }

    AnsweringOperator operator_;
    std::shared_ptr<adodb::FaultInjectingBackend> faults_ = std::make_shared<adodb::FaultInjectingBackend>();
    std::unique_ptr<FrmVandriaTareas> main_;
    std::unique_ptr<groups::FrmGrupos> group_;
    std::set<std::string> savedTasks_;
    std::set<std::string> copiedTasks_;
    bool ended_ = false;
};

TEST_P(FaultScenarioTest, EveryDatabaseEndsOldOrNewAndTheOperatorIsToldWhatFailed) {
    const Scenario& scenario = GetParam();
    const QString failing = QString::fromLatin1(scenario.database);
    auto registration = adodb::BackendRegistry::Register(
        [failing](const adodb::ConnectionText& text) {
            return text.Database().trimmed().compare(failing, Qt::CaseInsensitive) == 0;
        },
        faults_);
    Reset();
    Open();
    // Once undisturbed, so that the targets' connections are open as in every later run.
    Reset();
    Perform();
    Reset();
    const State oldState = Capture();

    // Undisturbed, to learn the statements and the new rows.
    const QStringList statements = Perform();
    ASSERT_FALSE(ended_);
    ASSERT_FALSE(operator_.Saw(kFaultText));
    const State newState = Capture();
    for (const QString& database : kSavedDatabases)
        ASSERT_NE(oldState.at(database), newState.at(database))
            << database.toStdString() << " takes no change";
    ASSERT_GT(statements.size(), 0);

    Figures figures;
    figures.statements = static_cast<int>(statements.size());
    for (const int k : Chosen(statements)) {
        SCOPED_TRACE(std::to_string(k) + ": " + statements[k - 1].left(90).toStdString());
        Reset();
        ended_ = false;
        const QStringList ran = Perform(k);
        EXPECT_GE(ran.size(), qsizetype{k}) << "the failing statement was not reached";

        RunResult run;
        run.told = operator_.Saw(kFaultText);
        run.ended = ended_;
        const State after = Capture();
        for (const QString& database : kSavedDatabases) {
            const std::string& now = after.at(database);
            run.outcomes[database] = now == oldState.at(database)   ? Outcome::Old
                                     : now == newState.at(database) ? Outcome::New
                                                                    : Outcome::Mixed;
            if (!IntegrityOk(database))
                run.integrityOk = false;
        }

        ++figures.runs;
        int olds = 0;
        int mixes = 0;
        for (const auto& [database, outcome] : run.outcomes) {
            olds += outcome == Outcome::Old;
            mixes += outcome == Outcome::Mixed;
            EXPECT_NE(outcome, Outcome::Mixed)
                << database.toStdString() << " holds a mix of old and new rows:\n  now " << after.at(database)
                << "\n  old " << oldState.at(database) << "\n  new " << newState.at(database);
        }
        const bool sourceNew = run.outcomes.at("DEMO") == Outcome::New;
        if (mixes > 0)
            ++figures.mixed;
        else if (olds == static_cast<int>(kSavedDatabases.size()))
            ++figures.oldEverywhere;
        else if (olds == 0)
            ++figures.newEverywhere;
        else if (sourceNew)
            ++figures.sourceNewTargetOld;
        else
            ++figures.other;
        figures.told += run.told;
        // A failure nobody was told of changed nothing (everything is new): the
        // statement is listed with the figures, as a failure the program absorbs.
        if (!run.told) {
            AppendReport("untold.md",
                         QStringLiteral("| %1 | %2 | %3 | %4 | `%5` |\n")
                             .arg(OperationName(scenario.operation), scenario.database,
                                  scenario.persistence == Persistence::Once ? "once" : "persistent")
                             .arg(k)
                             .arg(statements[k - 1].simplified().left(110)));
        }
        figures.integrityFailures += !run.integrityOk;

        if (olds + mixes > 0 && !run.told) {
            for (const Shown& message : operator_.Messages())
                ADD_FAILURE() << "shown: " << message.prompt.toStdString();
        }
        EXPECT_TRUE(run.integrityOk);
        EXPECT_FALSE(run.ended) << "a failing statement ended the program";
        // A change the source rolled back never reaches a target.
        if (!sourceNew) {
            EXPECT_EQ(olds, static_cast<int>(kSavedDatabases.size()));
        }
        // Whatever stayed old, the operator was told why.
        if (olds > 0) {
            EXPECT_TRUE(run.told) << "the failure was not shown";
        }
    }
    EXPECT_EQ(figures.other, 0);
    Report(figures);
}

std::vector<Scenario> AllScenarios() {
    std::vector<Scenario> scenarios;
    for (Operation operation : {Operation::UserSave, Operation::GroupSave, Operation::Copy})
        for (const char* database : {"DEMO", "DEMO_PV01", "DEMO_GRUPO"})
            for (Persistence persistence : {Persistence::Once, Persistence::Persistent})
                scenarios.push_back({operation, database, persistence});
    return scenarios;
}

INSTANTIATE_TEST_SUITE_P(Saves, FaultScenarioTest, ::testing::ValuesIn(AllScenarios()), ScenarioName);

}  // namespace
}  // namespace vandria::test
