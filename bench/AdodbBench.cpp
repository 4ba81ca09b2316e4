// The ADO substitute on the large demo company: opening every account
// (50,000 rows) into a client-side recordset and walking it, and one grant
// lookup by key, the kind of statement the screens send by the hundred.

#include "demo/DemoCompany.h"
#include "platform/adodb/Connection.h"
#include "platform/adodb/Recordset.h"
#include "platform/shell/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

using namespace vandria;

// Function-local static, so every benchmark shares one connection; main opens it before any
// benchmark runs and closes it after the last, and the benchmarks expect it already open.
adodb::Connection& DemoConnection() {
    static adodb::Connection connection;
    return connection;
}

// Each iteration opens and closes a fresh static, read-only recordset, so the time covers running
// the statement and filling every row on the client.
void BM_OpenAllAccounts(benchmark::State& state) {
    long rows = 0;
    for (auto _ : state) {
        adodb::Recordset rs;
        rs.Open(QStringLiteral("SELECT CODIGO, DESCRIPCION, MEDIODEPAGO, BLOQUEO, TIPOVISTA FROM MA_CUENTAS "
                               "with(nolock) ORDER BY CODIGO"),
                DemoConnection(), adodb::adOpenStatic, adodb::adLockReadOnly);
        // Only the last iteration's count reaches the counter, e.g. 50,000 on the large demo
        // company.
        rows = rs.RecordCount();
        rs.Close();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenAllAccounts)->Unit(benchmark::kMillisecond);

void BM_WalkAllAccounts(benchmark::State& state) {
    // Opened once, outside the timed loop, so only the walk is measured; MoveFirst rewinds it at
    // the start of each iteration.
    adodb::Recordset rs;
    rs.Open(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS with(nolock)"), DemoConnection(),
            adodb::adOpenStatic, adodb::adLockReadOnly);
    for (auto _ : state) {
        long length = 0;
        // The summed lengths, passed to DoNotOptimize, make each field read count.
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) length += rs["DESCRIPCION"].Value().toString().size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_WalkAllAccounts)->Unit(benchmark::kMillisecond);

void BM_GrantLookupByKey(benchmark::State& state) {
    for (auto _ : state) {
        adodb::Recordset rs;
        rs.Open(QStringLiteral("SELECT TOP 1  * FROM TA_TAREAS with(nolock)  WHERE USUARIO = 'SUPERVISOR' "
                               "AND SISTEMA = 'XB714KD'"),
                DemoConnection());
        benchmark::DoNotOptimize(rs.EOF_());
    }
}
BENCHMARK(BM_GrantLookupByKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Stray arguments end the run with exit code 1 before the demo company is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QString folder = qEnvironmentVariable("VANDRIA_BENCH_FOLDER");
    if (folder.isEmpty()) folder = QDir::temp().filePath(QStringLiteral("vandria-lookup-bench"));
    shell::SetProgramFolder(folder);
    // On failure the error goes to stderr and nothing runs.
    auto demo = demo::CreateDemoCompany(folder, demo::DemoSize::Large);
    if (!demo.ok) {
        std::fprintf(stderr, "demo company: %s\n", qPrintable(demo.error));
        return 1;
    }
    // The demo database name fills the database, user id and password alike, since %2 appears
    // three times.
    DemoConnection().Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=%2;Pwd=%2;")
                              .arg(QString::fromLatin1(demo::kDemoServer), QString::fromLatin1(demo::kDemoDatabase)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed after Shutdown, while the static connection still exists.
    DemoConnection().Close();
    return 0;
}
