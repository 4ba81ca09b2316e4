// The lookup definitions file consultas.kvx, as the lookup request reads it to
// turn a bare table name into a statement.
#include "FuzzSupport.h"

#include "lookup/Lib_ClsCons3.h"
#include "startup/MascarasConsultas.h"
#include "suite/Ansi.h"

namespace {

using vandria::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input is the file as it lies on disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static lookup::Lib_ClsCons3 request;
    request.gUsarMascarasConsultas = true;
    request.gRutaMascaraConsultas = fuzz::WriteFile(QStringLiteral("consultas.kvx"), bytes);

    // The table of the first record (when there is one) and a table of the
    // default definitions; no database is open, so only the file can answer.
    QStringList tablas = {QStringLiteral("V_TA_VENDEDORES")};
    if (size >= 200)
        tablas << suite::DecodeAnsi(bytes.sliced(100, 100)).trimmed();
    for (const QString& tabla : tablas) {
        const std::optional<QString> sql = request.ConsultaDeTabla(tabla, 1000, QStringLiteral("ACTIVO = 1"));
        if (!sql)
            continue;
        Check(sql->startsWith(QLatin1String("SELECT TOP 1000 ")), "not a SELECT TOP", *sql);
        Check(sql->contains(QStringLiteral(" FROM ") + tabla), "the statement lost its table", *sql);
        Check(sql->contains(QLatin1String("ACTIVO = 1")), "the caller's condition was lost", *sql);
    }
    return 0;
}
