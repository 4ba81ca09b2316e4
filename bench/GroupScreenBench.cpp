// The group screen on the large demo company (50,000 accounts, 5,000 families,
// CONTADURIA with 5,000 accounts): opening it with both trees, checking the
// root of the accounts (beside the same checks made by a scan of every node per
// child), loading the group, and saving it with the replication on. The demo
// company is made once in <temp>/vandria-group-screen-bench (or
// $VANDRIA_BENCH_FOLDER) and reused.

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "groups/CodeTree.h"
#include "groups/FrmGrupos.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/IniciaSistema.h"
#include "startup/Parametros.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>

#include <cstdio>
#include <memory>

namespace {

using vandria::groups::CodeTree;
using vandria::groups::FrmGrupos;

QString gFolder;
const QString kGrupo = QStringLiteral("CONTADURIA");

// Answers every prompt at once: Yes to the clients-and-suppliers question.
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

std::unique_ptr<FrmGrupos> OpenScreen() {
    auto window = std::make_unique<FrmGrupos>(QString::fromLatin1(vandria::demo::kDemoSystem));
    window->Form_Load();
    window->show();
    QApplication::processEvents();
    return window;
}

void Load(FrmGrupos& window) {
    window.lstGrupos->setCurrentItem(window.lstGrupos->findItems(kGrupo, Qt::MatchExactly).front());
    window.CargarGrupo();
}

void BM_OpenGroupScreen(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state) {
        auto window = OpenScreen();
        nodes = window->Tv_Ctas->NodeCount() + window->TvFlias->NodeCount();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_OpenGroupScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckAccountsRoot(benchmark::State& state) {
    auto window = OpenScreen();
    CodeTree& tree = *window->Tv_Ctas;
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetAllChecked(false);
        QApplication::processEvents();
        state.ResumeTiming();
        tree.Root()->setCheckState(0, Qt::Checked);
        tree.viewport()->repaint();
    }
    state.counters["checked"] = tree.CheckedCount();
}
BENCHMARK(BM_CheckAccountsRoot)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same checks as the routine was first written: for each child of the
// root, a walk over every node comparing the key's first characters
// case-blind, each node checked with the model's signals on.
void BM_CheckAccountsRootLiteral(benchmark::State& state) {
    auto window = OpenScreen();
    CodeTree& tree = *window->Tv_Ctas;
    // The literal walk is the whole reaction: the screen's own is taken off.
    QObject::disconnect(&tree, &CodeTree::NodeChecked, nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetAllChecked(false);
        QApplication::processEvents();
        state.ResumeTiming();
        QTreeWidgetItem* root = tree.Root();
        tree.SetChecked(root, true);
        for (int c = 0; c < root->childCount(); ++c) {
            const QString key = CodeTree::Key(root->child(c));
            for (QTreeWidgetItem* node : tree.Nodes())
                if (CodeTree::Key(node).left(key.size()).compare(key, Qt::CaseInsensitive) == 0)
                    node->setCheckState(0, Qt::Checked);
        }
        tree.viewport()->repaint();
    }
    state.counters["checked"] = tree.CheckedCount();
}
BENCHMARK(BM_CheckAccountsRootLiteral)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadGroup(benchmark::State& state) {
    auto window = OpenScreen();
    for (auto _ : state)
        Load(*window);
    state.counters["accounts"] = window->Tv_Ctas->CheckedCount();
}
BENCHMARK(BM_LoadGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveGroupReplicated(benchmark::State& state) {
    auto window = OpenScreen();
    Load(*window);
    for (auto _ : state) {
        if (!window->GrabarAsignacion(false)) {
            state.SkipWithError("the save did not go through");
            break;
        }
    }
    state.counters["accounts"] = window->Tv_Ctas->CheckedCount();
}
BENCHMARK(BM_SaveGroupReplicated)->Unit(benchmark::kMillisecond)->Iterations(3);

bool PrepareDemoCompany() {
    gFolder = qEnvironmentVariable("VANDRIA_BENCH_FOLDER");
    if (gFolder.isEmpty())
        gFolder = QDir::temp().filePath(QStringLiteral("vandria-group-screen-bench"));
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
    QString connection;
    vandria::startup::IniciaSistema(QString(), connection, vandria::adodb::adUseClient);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vandria::ui::SetOperator(nullptr);
    vandria::data::ResetSession();
    return 0;
}
