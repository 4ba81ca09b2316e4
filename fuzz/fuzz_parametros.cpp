// The parameter string the suite's programs start each other with, and the
// server-name rule applied to what it names.
#include "FuzzSupport.h"

#include "startup/Parametros.h"

namespace {

using vandria::fuzz::Check;

// A value is the text after its key with every "=" removed, trimmed: it holds no
// "=", no ";" (the end), and stands in the input once the "=" are gone.
void CheckValue(const QString& parameters, const QString& key, const vandria::startup::ParameterValue& got) {
    Check(got.found == parameters.contains(key, Qt::CaseInsensitive), "found means the key occurs", key);
    if (!got.value)
        return;
    Check(got.found, "a value without its key", key);
    const QString& value = *got.value;
    Check(!value.contains(QLatin1Char('=')), "a value keeps an '='", value);
    Check(value == value.trimmed(), "a value is not trimmed", value);
    QString withoutEquals = parameters;
    withoutEquals.remove(QLatin1Char('='));
    Check(withoutEquals.contains(value), "a value that is not in the input", value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input: the parameter string, then (after a NUL) one more key to look up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::startup;
    const QStringList input = vandria::fuzz::SplitInput(data, size, 2);
    const QString& parameters = input[0];
    const QString& extraKey = input[1];

    const ParametrosConexion conexion = LeeParametros(parameters);
    for (const QString& part : {conexion.servidor, conexion.dbName, conexion.usuario, conexion.password}) {
        QString withoutEquals = parameters;
        withoutEquals.remove(QLatin1Char('='));
        Check(withoutEquals.contains(part), "a connection part that is not in the input", part);
    }

    for (const char* key : {"@server", "@DbName", "@Usuario", "@Password", "@Caja", "@UsuarioLogeado"})
        CheckValue(parameters, QString::fromLatin1(key),
                   ValorParametro(parameters, QString::fromLatin1(key)));
    if (!extraKey.isEmpty()) {
        CheckValue(parameters, extraKey, ValorParametro(parameters, extraKey));
        const ParameterValue lengthRule =
            ValorParametro(parameters, extraKey, /*takeKeyLengthWithoutEnd=*/true);
        CheckValue(parameters, extraKey, lengthRule);
        if (lengthRule.value &&
            !parameters.mid(parameters.indexOf(extraKey, 0, Qt::CaseInsensitive)).contains(';'))
            Check(lengthRule.value->size() <= extraKey.size(),
                  "the length rule took more than the key's length", *lengthRule.value);
    }

    // The host name is what lies between the first "/" and the next ":".
    const QString servidor = NombreServidor(conexion.servidor);
    Check(conexion.servidor.contains(servidor), "the host name is not part of the server", servidor);
    Check(!servidor.contains(QLatin1Char(':')), "the host name keeps its port", servidor);
    const QString host = NombreServidor(parameters);
    Check(parameters.contains(host) && !host.contains(QLatin1Char(':')), "a host name from any text", host);
    return 0;
}
