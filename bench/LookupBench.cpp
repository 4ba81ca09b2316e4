// The list lookup on the large demo company (50,000 accounts): opening a lookup
// on MA_CUENTAS (statement run, list filled, window shown), a keystroke in a
// search box (the selection jumps to the first matching row), and sorting by a
// heading click. The demo company is made once in <temp>/vandria-lookup-bench
// (or $VANDRIA_BENCH_FOLDER) and reused by later runs.

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/LookupListModel.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/shell/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace {

using vandria::lookup::Lib_FrmCons3;

// Sorted by the list itself (no ORDER BY), and in the statement's order.
const QString kSinOrden = QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS");
const QString kOrdenada = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");

const QString& Statement(int which) {
    return which == 0 ? kSinOrden : kOrdenada;
}

std::unique_ptr<Lib_FrmCons3> OpenLookup(const QString& sql) {
    auto dialog = std::make_unique<Lib_FrmCons3>();
    dialog->OrdenarPorLwv = !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
    dialog->CampoDevuelto = QStringLiteral("CODIGO");
    dialog->Sql = sql;
    dialog->Form_Load();
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

// Sends one typed character to a search box, as the keyboard does.
void Type(QComboBox* box, QChar character) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(box, &release);
}

void BM_OpenAndFill(benchmark::State& state) {
    const QString& sql = Statement(static_cast<int>(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        auto dialog = OpenLookup(sql);
        rows = dialog->Lista().rowCount();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    if (rows < 50000)
        state.SkipWithError("the demo company has fewer than 50,000 accounts");
}
BENCHMARK(BM_OpenAndFill)->Arg(0)->Arg(1)->ArgName("ordered")->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke that completes a three-letter prefix of a random account's text.
void BM_KeystrokeJump(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    auto dialog = OpenLookup(kSinOrden);
    QComboBox* box = dialog->CmbSearch(column);
    QRandomGenerator random(11);
    int64_t misses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = dialog->Lista().Text(random.bounded(dialog->Lista().rowCount()), column);
        const QString prefix = text.left(3);
        box->setEditText(prefix.chopped(1));
        state.ResumeTiming();

        Type(box, prefix.back());
        QApplication::processEvents();

        state.PauseTiming();
        if (!dialog->Lista()
                 .Text(dialog->FilaSeleccionada(), column)
                 .startsWith(prefix, Qt::CaseInsensitive)) {
            ++misses;
        }
        state.ResumeTiming();
    }
    if (misses > 0)
        state.SkipWithError("a keystroke did not select a matching row");
}
BENCHMARK(BM_KeystrokeJump)->Arg(0)->Arg(1)->ArgName("column")->Unit(benchmark::kMicrosecond);

// The first keystroke in a column after the list was filled, which also builds
// the column's search index.
void BM_FirstKeystrokeInAColumn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = OpenLookup(kOrdenada);
        QComboBox* box = dialog->CmbSearch(1);
        state.ResumeTiming();

        Type(box, QLatin1Char('C'));
        QApplication::processEvents();

        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstKeystrokeInAColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeaderSort(benchmark::State& state) {
    auto dialog = OpenLookup(kOrdenada);
    int clicks = 0;
    for (auto _ : state) {
        // Alternates the columns; the second click on a column sorts it descending.
        dialog->ListView1_ColumnClick((clicks++ / 2) % 2);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_HeaderSort)->Unit(benchmark::kMillisecond)->Iterations(8);

bool PrepareDemoCompany() {
    QString folder = qEnvironmentVariable("VANDRIA_BENCH_FOLDER");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("vandria-lookup-bench"));
    QDir().mkpath(folder);
    vandria::shell::SetProgramFolder(folder);

    QElapsedTimer timer;
    timer.start();
    const vandria::demo::DemoResult demo =
        vandria::demo::CreateDemoCompany(folder, vandria::demo::DemoSize::Large);
    if (!demo.ok) {
        std::fprintf(stderr, "demo company: %s\n", qPrintable(demo.error));
        return false;
    }
    if (demo.created)
        std::fprintf(stderr, "demo company made in %lld ms\n", static_cast<long long>(timer.elapsed()));

    vandria::data::DB_Dll& db = vandria::data::SharedDB();
    db.gServidor = QString::fromLatin1(vandria::demo::kDemoServer);
    db.gDBName = QString::fromLatin1(vandria::demo::kDemoDatabase);
    db.gUsuario = db.gDBName;
    db.gUserPassWord = db.gDBName;
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag)
        std::fprintf(stderr, "the demo company database did not open\n");
    return db.gOpenFlag;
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vandria::data::ResetSession();
    return 0;
}
