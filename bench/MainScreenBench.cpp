// The main screen on the large demo company (20,000 menu rows, SUPERVISOR with
// 3,000 grants): building the task tree, loading the user (and the same load of
// the grants as a scan of the tree per grant, and a member of a group, whose
// group's tasks are marked), searching the tree, who holds a task or a whole
// branch, checking the root of the tree,
// selecting every task, and saving the user, on the source alone, against the
// same rows written through SQLite directly, and with the replication on. The
// demo company is made once in <temp>/vandria-main-screen-bench (or
// $VANDRIA_BENCH_FOLDER) and reused by later runs; the saves change nothing
// that a later run depends on.

#include "authorization/CargaArbolMenu.h"
#include "authorization/FrmVandriaTareas.h"
#include "authorization/ImageList.h"
#include "authorization/TaskTree.h"
#include "authorization/TaskTreeSearch.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "quien/QuienTiene.h"
#include "startup/Parametros.h"
#include "suite/Utilidades.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using vandria::authorization::FrmVandriaTareas;
using vandria::authorization::TaskTree;

const QString kUsuario = QStringLiteral("SUPERVISOR");
QString gFolder;
FrmVandriaTareas* gWindow = nullptr;

// Answers every prompt at once, as an operator pressing Enter would.
class QuietOperator final : public vandria::ui::Operator {
public:
    int MsgBox(const QString&, int buttons, const QString&) override {
        return (buttons & vandria::ui::kButtonSetMask) == vandria::ui::vbYesNo ? vandria::ui::vbYes
                                                                               : vandria::ui::vbOK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    int ShowModal(QObject&) override { return 0; }
    std::optional<QString> ChooseFile(const QString&, const QString&) override { return {}; }
};

void Exec(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(vandria::demo::DemoDatabaseFile(gFolder, database).toUtf8().constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The points of sale and the group database on or off for the saves.
void Replication(bool on) {
    Exec(QStringLiteral("DEMO"),
         on ? "UPDATE V_TA_TPV SET BAJA = 0 WHERE CODIGO IN ('0001', '0002');"
              "UPDATE TA_CONFIGURACION SET Valor = '0' WHERE Clave = 'GRP_DESHABILITADO'"
            : "UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO IN ('0001', '0002');"
              "UPDATE TA_CONFIGURACION SET Valor = '1' WHERE Clave = 'GRP_DESHABILITADO'");
}

void BM_CargaArbolMenu(benchmark::State& state) {
    TaskTree& tree = *gWindow->TreeView1;
    for (auto _ : state) {
        tree.ClearNodes();
        tree.SetImageList(nullptr);
        vandria::authorization::CargaArbolMenu(tree, *gWindow->ImgLstTree, QStringLiteral("ORBA"), true);
        tree.SetImageList(gWindow->ImgLstTree);
    }
    state.counters["nodes"] = tree.NodeCount();
}
BENCHMARK(BM_CargaArbolMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AsignarDatos(benchmark::State& state) {
    gWindow->txtfields[0]->setText(kUsuario);
    for (auto _ : state)
        gWindow->Asignar_Datos();
    state.counters["checked"] = static_cast<double>(gWindow->TreeView1->CheckedKeys().size());
}
BENCHMARK(BM_AsignarDatos)->Unit(benchmark::kMillisecond)->Iterations(10);

// A member of a group that manages its menu: its tasks, and the group's marked
// in the tree as taken from the group.
void BM_AsignarDatosMiembro(benchmark::State& state) {
    gWindow->txtfields[0]->setText(QStringLiteral("AJUAREZ"));
    for (auto _ : state)
        gWindow->Asignar_Datos();
    int marked = 0;
    for (const QTreeWidgetItem* node : gWindow->TreeView1->Nodes())
        marked += TaskTree::InheritedFrom(node).isEmpty() ? 0 : 1;
    state.counters["checked"] = static_cast<double>(gWindow->TreeView1->CheckedKeys().size());
    state.counters["inherited"] = marked;
    // A member's tree cannot be edited (its group decides): the benchmarks
    // after this one work on the large user again.
    gWindow->txtfields[0]->setText(kUsuario);
    gWindow->Campo_Valida(gWindow->txtfields[0]);
}
BENCHMARK(BM_AsignarDatosMiembro)->Unit(benchmark::kMillisecond)->Iterations(10);

// The operator types a word into the tree's search box, one key at a time:
// each key finds the matches among 20,000 captions and keys, selects the
// first, scrolls to it and repaints the tree. The first search after the tree
// was built also folds every caption once; that is BM_SearchTreeFirst.
void BM_SearchTree(benchmark::State& state) {
    vandria::authorization::TaskTreeSearch& search = *gWindow->BuscadorTareas;
    const QString word = QStringLiteral("facturación");
    search.Search(word);
    int keys = 0;
    for (auto _ : state) {
        const QString typed = word.left(keys % word.size() + 1);
        ++keys;
        search.Search(typed);
        gWindow->TreeView1->viewport()->repaint();
    }
    search.Search(word);
    state.counters["matches"] = search.MatchCount();
    search.Search(QString());
}
BENCHMARK(BM_SearchTree)->Unit(benchmark::kMillisecond)->Iterations(110);

void BM_SearchTreeFirst(benchmark::State& state) {
    vandria::authorization::TaskTreeSearch& search = *gWindow->BuscadorTareas;
    TaskTree& tree = *gWindow->TreeView1;
    for (auto _ : state) {
        state.PauseTiming();
        // A new tree: the search indexes it again.
        tree.ClearNodes();
        vandria::authorization::CargaArbolMenu(tree, *gWindow->ImgLstTree, QStringLiteral("ORBA"), true);
        state.ResumeTiming();
        search.Search(QStringLiteral("f"));
        tree.viewport()->repaint();
    }
    state.counters["nodes"] = tree.NodeCount();
    state.counters["matches"] = search.MatchCount();
    search.Search(QString());
}
BENCHMARK(BM_SearchTreeFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

// Who holds one task, and who holds any task of the first branch of the menu
// (every task under it), with the members of the groups that impose them.
void QuienTiene(benchmark::State& state, bool branch) {
    TaskTree& tree = *gWindow->TreeView1;
    const QString task = branch ? TaskTree::Key(tree.topLevelItem(0)) : QStringLiteral("D6010");
    qsizetype rows = 0;
    for (auto _ : state)
        rows = vandria::quien::QuienTiene(vandria::data::SharedDB(), QStringLiteral("XB714KD"), task, branch)
                   .size();
    state.counters["rows"] = static_cast<double>(rows);
    if (branch) {
        int under = 0;
        for (std::vector<QTreeWidgetItem*> pending = {tree.topLevelItem(0)}; !pending.empty(); ++under) {
            QTreeWidgetItem* node = pending.back();
            pending.pop_back();
            for (int i = 0; i < node->childCount(); ++i)
                pending.push_back(node->child(i));
        }
        state.counters["tasks"] = under;
    }
}
void BM_QuienTieneTarea(benchmark::State& state) {
    QuienTiene(state, false);
}
BENCHMARK(BM_QuienTieneTarea)->Unit(benchmark::kMillisecond)->Iterations(10);
void BM_QuienTieneRama(benchmark::State& state) {
    QuienTiene(state, true);
}
BENCHMARK(BM_QuienTieneRama)->Unit(benchmark::kMillisecond)->Iterations(3);

// The user's grants checked as the routine was first written: for each grant,
// a walk over the nodes comparing keys trimmed and case-blind, and the node
// checked with the model's signals on.
void BM_AsignarDatosLiteral(benchmark::State& state) {
    TaskTree& tree = *gWindow->TreeView1;
    vandria::data::DB_Dll& db = vandria::data::SharedDB();
    auto& util = vandria::suite::Utilidades::Instance();
    int checked = 0;
    for (auto _ : state) {
        tree.UncheckAll();
        checked = 0;
        vandria::adodb::Recordset rs;
        db.AbrirRecordset(
            "SELECT * FROM TA_TAREAS WHERE RTRIM(LTRIM(USUARIO)) = 'SUPERVISOR' AND SISTEMA = 'XB714KD'", rs);
        for (; !rs.EOF_(); rs.MoveNext()) {
            const QString tag = util.FieldToText(rs["Tarea"].Value()).trimmed();
            for (QTreeWidgetItem* node : tree.Nodes()) {
                if (TaskTree::Key(node).trimmed().compare(tag, Qt::CaseInsensitive) == 0) {
                    node->setCheckState(0, Qt::Checked);
                    ++checked;
                    break;
                }
            }
        }
        db.CierraRecordset(rs);
    }
    state.counters["checked"] = checked;
}
BENCHMARK(BM_AsignarDatosLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

// The operator checks the first top-level node: its children follow, the tree repaints.
void BM_CheckTreeRoot(benchmark::State& state) {
    TaskTree& tree = *gWindow->TreeView1;
    QTreeWidgetItem* root = tree.topLevelItem(0);
    for (auto _ : state) {
        state.PauseTiming();
        tree.UncheckAll();
        QApplication::processEvents();
        state.ResumeTiming();
        root->setCheckState(0, Qt::Checked);
        tree.viewport()->repaint();
    }
    state.counters["children"] = root->childCount();
}
BENCHMARK(BM_CheckTreeRoot)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectAllTree(benchmark::State& state) {
    TaskTree& tree = *gWindow->TreeView1;
    for (auto _ : state) {
        state.PauseTiming();
        tree.UncheckAll();
        QApplication::processEvents();
        state.ResumeTiming();
        gWindow->CmdMarcarTodos->click();
        tree.viewport()->repaint();
    }
    state.counters["nodes"] = static_cast<double>(tree.CheckedKeys().size());
}
BENCHMARK(BM_SelectAllTree)->Unit(benchmark::kMillisecond)->Iterations(10);

// The user loaded as the operator does it, then saved as it stands.
void Save(benchmark::State& state) {
    gWindow->txtfields[0]->setText(kUsuario);
    gWindow->Campo_Valida(gWindow->txtfields[0]);
    for (auto _ : state) {
        gWindow->Actualizar_Datos();
        if (!gWindow->Grabado()) {
            state.SkipWithError("the save did not go through");
            break;
        }
    }
    state.counters["grants"] = static_cast<double>(gWindow->TreeView1->CheckedKeys().size());
}

void BM_SaveUser(benchmark::State& state) {
    Replication(false);
    Save(state);
}
BENCHMARK(BM_SaveUser)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same rows written through the SQLite C API: one transaction, one prepared
// statement per kind of row.
void BM_SaveUserFloor(benchmark::State& state) {
    gWindow->txtfields[0]->setText(kUsuario);
    gWindow->Campo_Valida(gWindow->txtfields[0]);
    const QStringList tasks = gWindow->TreeView1->CheckedKeys();
    QStringList accounts;
    for (int i = 0; i < gWindow->LstMediosdePago->topLevelItemCount(); ++i)
        if (gWindow->LstMediosdePago->topLevelItem(i)->checkState(0) == Qt::Checked)
            accounts << gWindow->LstMediosdePago->topLevelItem(i)->text(0).right(15).trimmed();
    sqlite3* db = nullptr;
    sqlite3_open(vandria::demo::DemoDatabaseFile(gFolder, QStringLiteral("DEMO")).toUtf8().constData(), &db);
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    };
    const auto text = [](sqlite3_stmt* statement, int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    };
    const auto run = [](sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    };
    sqlite3_stmt* deleteTasks = prepare("DELETE FROM TA_TAREAS WHERE USUARIO = ?1 AND SISTEMA = 'XB714KD'");
    sqlite3_stmt* insertTask =
        prepare("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES (?1, 'XB714KD', ?2)");
    sqlite3_stmt* updateUser = prepare(
        "UPDATE TA_USUARIOS SET V_Modificaprecio = 1, ModificaListaPrecios = 1, ModificaCostos = 1, "
        "V_CantidadNegativa = 1, V_Descuentos = 1, CondicionVenta = 1, V_Recargos = 1, V_Cotizacion = 1, "
        "V_ConsultaHistorica = 1, Administrador = 0, idcaja = '0003', UNegocio = '0002', ADMINCENTRAL = 1, "
        "IdDeposito = '0002', astanular = 1, astmodificar = 1, provblockcondcpra = 0, provsolocondcpra = 1, "
        "verproforma = 1, V_AbrirCajon = 1, ChkSolicitudPnlSinOT = 1, HelpCenter = 1, VerChequesEnAgenda = "
        "1, "
        "AnulaBonos = 1, StockOcultaImportes = 1, MuestraImporteOT = 1, sucot = '0000', letot = '', "
        "email_server = '', email_usuario = '', email_password = '', email_nombre = '', email_de = '', "
        "eMail_ServerOtro = '', permitebloqueo = 1, V_ModificaArtLuegoDeCargado = 1, IdVendedor = '', "
        "CierreCiego = 1, clasepusa = '0,1,2' WHERE NOMBRE = ?1");
    sqlite3_stmt* upsertSwitch = prepare(
        "INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor, PoliticaNegocio) VALUES (?1, 'DATOS', 'SI', 0) "
        "ON CONFLICT (Clave) DO UPDATE SET Valor = excluded.Valor, Grupo = excluded.Grupo");
    sqlite3_stmt* deleteMeans = prepare("DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = ?1");
    sqlite3_stmt* insertMean = prepare("INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES (?1, ?2)");
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        text(deleteTasks, 1, kUsuario);
        run(deleteTasks);
        text(insertTask, 1, kUsuario);
        for (const QString& task : tasks) {
            text(insertTask, 2, task);
            run(insertTask);
        }
        text(updateUser, 1, kUsuario);
        run(updateUser);
        for (const char* prefix :
             {"PERMITECLASIFICAR_", "ELIMINA_EQUIPOS_", "ESMOZO_", "VERTODASCAJAS_", "ADMINTAREAS_"}) {
            text(upsertSwitch, 1, QString::fromLatin1(prefix) + kUsuario);
            run(upsertSwitch);
        }
        text(deleteMeans, 1, kUsuario);
        run(deleteMeans);
        text(insertMean, 2, kUsuario);
        for (const QString& account : accounts) {
            text(insertMean, 1, account);
            run(insertMean);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* statement :
         {deleteTasks, insertTask, updateUser, upsertSwitch, deleteMeans, insertMean})
        sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["grants"] = static_cast<double>(tasks.size());
}
BENCHMARK(BM_SaveUserFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveUserReplicated(benchmark::State& state) {
    Replication(true);
    Save(state);
}
BENCHMARK(BM_SaveUserReplicated)->Unit(benchmark::kMillisecond)->Iterations(5);

bool PrepareDemoCompany() {
    gFolder = qEnvironmentVariable("VANDRIA_BENCH_FOLDER");
    if (gFolder.isEmpty())
        gFolder = QDir::temp().filePath(QStringLiteral("vandria-main-screen-bench"));
    QDir().mkpath(gFolder);
    vandria::shell::SetProgramFolder(gFolder);
    QElapsedTimer timer;
    timer.start();
    const vandria::demo::DemoResult demo =
        vandria::demo::CreateDemoCompany(gFolder, vandria::demo::DemoSize::Large);
    if (!demo.ok) {
        std::fprintf(stderr, "demo company: %s\n", qPrintable(demo.error));
        return false;
    }
    if (demo.created)
        std::fprintf(stderr, "demo company made in %lld ms\n", static_cast<long long>(timer.elapsed()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!PrepareDemoCompany())
        return 1;
    QuietOperator quiet;
    vandria::ui::SetOperator(&quiet);
    vandria::startup::SetProcessCommandLine(vandria::demo::DemoParameterString());
    auto window = std::make_unique<FrmVandriaTareas>();
    window->Form_Load();
    window->show();
    QApplication::processEvents();
    gWindow = window.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Replication(true);
    gWindow = nullptr;
    window.reset();
    vandria::ui::SetOperator(nullptr);
    vandria::data::ResetSession();
    return 0;
}
