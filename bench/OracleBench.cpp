// The script splitter and the translation every statement of an Oracle
// connection goes through, on scripts of the size a large save sends.

#include "data/Dialects.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

using namespace vandria;

// A script of `count` short statements, as a save of many grants writes it.
QString GrantScript(int count) {
    QString script;
    script.reserve(count * 80);
    for (int i = 0; i < count; ++i) {
        script +=
            QStringLiteral("INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES ('ANA','XB714KD','T%1')\r\n")
                .arg(i);
    }
    return script;
}

void BM_SplitOracleScript(benchmark::State& state) {
    const QString script = GrantScript(static_cast<int>(state.range(0)));
    qsizetype statements = 0;
    for (auto _ : state) {
        const QStringList split = data::SplitOracleScript(script);
        statements = split.size();
        benchmark::DoNotOptimize(split);
    }
    state.counters["statements"] = static_cast<double>(statements);
}
BENCHMARK(BM_SplitOracleScript)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Many date conversions in one statement, none of them inside a parenthesis
// near it: the case in which each one used to look back to the start.
void BM_TranslateOracleDates(benchmark::State& state) {
    QString statement = QStringLiteral("SELECT ");
    for (int i = 0; i < state.range(0); ++i)
        statement += QStringLiteral("103 AS C%1, ").arg(i);
    statement += QStringLiteral("CONVERT(NVARCHAR,FECHA,103) AS F FROM MV_ASIENTOS");
    const QString oracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;");
    for (auto _ : state)
        benchmark::DoNotOptimize(data::TranslateForOracle(statement, oracle));
}
BENCHMARK(BM_TranslateOracleDates)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
