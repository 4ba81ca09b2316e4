// The Oracle translation of statements and scripts written for SQL Server.
#include "FuzzSupport.h"

#include "data/Dialects.h"

#include <array>

namespace {

using vandria::fuzz::Check;

}  // namespace

// Runs once before any input, giving every run the shared scratch folder, an offscreen Qt core
// application and the operator that answers without showing anything.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input is one statement, or one script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::data;
    // Bytes that are not valid UTF-8 still decode to some text, so every input reaches the
    // translation.
    const QString text =
        QString::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    const QString oracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=KX;User ID=KX;");
    const QString sqlServer = QStringLiteral("Provider=SQLOLEDB;Data Source=SRV01;Initial Catalog=DEMO;");
    // The Oracle result is not checked here; the call only has to return.
    TranslateForOracle(text, oracle);
    // A connection string without the Oracle provider must get the statement back exactly as
    // given.
    Check(TranslateForOracle(text, sqlServer) == text, "a SQL Server connection got a changed statement",
          text);

    // Every piece of a script starts at one of the statement keywords.
    static const std::array<QLatin1String, 12> keywords = {
        QLatin1String("INSERT "),         QLatin1String("DELETE "),  QLatin1String("UPDATE "),
        QLatin1String("CREATE "),         QLatin1String("DROP "),    QLatin1String("ALTER "),
        QLatin1String("SET TRANSACTION"), QLatin1String("COMMIT"),   QLatin1String("ROLLBACK"),
        QLatin1String("IF NOT EXIST"),    QLatin1String("IF EXIST"), QLatin1String("GRANT "),
    };
    for (const QString& statement : SplitOracleScript(text)) {
        bool startsWithKeyword = false;
        // Keywords are matched trimmed and in any letter case, so "commit" matches "COMMIT" and
        // "IF EXIST" also matches "IF EXISTS".
        for (const QLatin1String& keyword : keywords)
            startsWithKeyword =
                startsWithKeyword || statement.startsWith(keyword.trimmed(), Qt::CaseInsensitive);
        Check(startsWithKeyword, "a script piece that starts elsewhere", statement);
        // Each piece goes through the line filter and the translation as a script statement would;
        // neither result is checked.
        TranslateForOracle(FilterScriptLine(statement), oracle);
    }
    return 0;
}
