// The rewriting that points a user's statements at the confidentiality synonyms.
#include "FuzzSupport.h"

#include "data/Dialects.h"

namespace {

using vandria::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input: a statement, then (after a NUL) the running program's name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::data;
    const QStringList input = vandria::fuzz::SplitInput(data, size, 2);
    const QString& sql = input[0];
    const QString& executable = input[1].isEmpty() ? QStringLiteral("XB714KD") : input[1];

    // An administrator's statement only loses its markers.
    QString withoutMarkers = sql;
    withoutMarkers.replace(QLatin1String(kAdminMarker), QString(), Qt::CaseInsensitive);
    Check(RewriteForSynonyms(sql, true, false, executable) == withoutMarkers,
          "an administrator's statement changed", sql);
    Check(RewriteForSynonyms(sql, true, true, executable) == withoutMarkers,
          "an administrator's statement changed", sql);

    // A user's statement is only ever redirected: it gets no shorter, except by
    // the markers it loses.
    for (bool confidentiality : {false, true}) {
        const QString rewritten = RewriteForSynonyms(sql, false, confidentiality, executable);
        const qsizetype markers = sql.count(QLatin1String(kAdminMarker), Qt::CaseInsensitive);
        Check(rewritten.size() >= sql.size() - markers * qsizetype(qstrlen(kAdminMarker)) -
                                      sql.count(QLatin1String("SS_MA_CUENTAS"), Qt::CaseInsensitive) * 3,
              "a user's statement lost text", sql + QStringLiteral(" -> ") + rewritten);
    }
    return 0;
}
