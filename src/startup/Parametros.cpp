/*
 * Reads the start-up parameter string key by key, and derives the server host name and the
 * workstation's INI section from plain text. ValorParametro finds one key, and LeeParametros calls
 * it in a fixed order, writing the session globals as it goes and returning the connection fields.
 * ProcessCommandLine supplies the string when the start routine is given none: a text stored
 * through SetProcessCommandLine if there is one, else the application's arguments.
 */
#include "startup/Parametros.h"

#include "data/Session.h"
#include "suite/Utilidades.h"

#include <QCoreApplication>
#include <QStringList>

namespace vandria::startup {

namespace {

// nullopt means nothing was stored, so ProcessCommandLine falls back to the application's
// arguments.
std::optional<QString>& StoredCommandLine() {
    static std::optional<QString> commandLine;
    return commandLine;
}

// Every "=" is dropped through the suite library, then the outer blanks: "=SRV " becomes "SRV".
QString Clean(const QString& raw) {
    return suite::Utilidades::Instance().Remove(raw, QStringLiteral("=")).trimmed();
}

}  // namespace

// Worked: in " ; @server=SRV; @dbname=E1;" the key "@Server" matches "@server", the text up to the
// next ";" is "=SRV", and that cleans to "SRV".
ParameterValue ValorParametro(const QString& parameters, const QString& key, bool takeKeyLengthWithoutEnd) {
    ParameterValue result;
    const qsizetype position = parameters.indexOf(key, 0, Qt::CaseInsensitive);
    if (position < 0)
        return result;
    result.found = true;
    const qsizetype start = position + key.size();
    // The end is searched from the key's own position, so a ";" inside the key
    // cannot occur; what matters is the first one after it.
    const qsizetype end = parameters.indexOf(QLatin1Char(';'), position);
    if (end >= 0) {
        result.value = Clean(parameters.mid(start, end - start));
    } else if (takeKeyLengthWithoutEnd) {
        // With "@ParametroAdicional" (19 characters) and no closing ";", up to 19 characters after
        // the key are taken.
        result.value = Clean(parameters.mid(start, key.size()));
    }
    return result;
}

ParametrosConexion LeeParametros(const QString& parameters) {
    ParametrosConexion conexion;

    // The order is the suite's: "@Usuario" is searched by its first occurrence,
    // so a string that names "@UsuarioLogeado" first gives "Logeado ..." as the
    // user text; the suite's callers always write "@usuario=" first.
    const ParameterValue adicional =
        ValorParametro(parameters, QStringLiteral("@ParametroAdicional"), /*takeKeyLengthWithoutEnd=*/true);
    // Unlike the other globals, this one is reset to empty when the key is absent, not left as it
    // was.
    data::gParametroAdicional = adicional.found ? adicional.value.value_or(QString()) : QString();

    // "@Menu" is accepted for the suite's callers; this program has no use for it.
    ValorParametro(parameters, QStringLiteral("@Menu"));

    if (auto v = ValorParametro(parameters, QStringLiteral("@Server")); v.value)
        conexion.servidor = *v.value;
    if (auto v = ValorParametro(parameters, QStringLiteral("@DbName")); v.value)
        conexion.dbName = *v.value;
    const ParameterValue usuario = ValorParametro(parameters, QStringLiteral("@Usuario"));
    if (usuario.value)
        conexion.usuario = *usuario.value;

    const ParameterValue logeado = ValorParametro(parameters, QStringLiteral("@UsuarioLogeado"));
    // An absent key makes the logged-in user the connecting user; a key found without ";" leaves
    // the global as it was.
    if (!logeado.found) {
        data::gUsuarioLogeado = conexion.usuario.trimmed();
    } else if (logeado.value) {
        data::gUsuarioLogeado = *logeado.value;
    }

    const ParameterValue password = ValorParametro(parameters, QStringLiteral("@Password"));
    if (password.value) {
        conexion.password = *password.value;
        // The comparison uses the dbName read above, so "@DbName" has to be read before
        // "@Password".
        data::gPassword = password.value->compare(conexion.dbName, Qt::CaseInsensitive) == 0
                              ? QString::fromLatin1(kStoredPasswordMarker)
                              : *password.value;
    }

    const ParameterValue caja = ValorParametro(parameters, QStringLiteral("@Caja"));
    // An absent key gives "1"; a key found without ";" keeps the earlier value.
    if (!caja.found) {
        data::gCaja = QStringLiteral("1");
    } else if (caja.value) {
        data::gCaja = *caja.value;
    }
    return conexion;
}

// Only the first "/" and then the first ":" count: "A/B/C:1" gives "B/C".
QString NombreServidor(const QString& Servidor) {
    QString name = Servidor;
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.left(colon);
    return name;
}

QString SeccionEquipo(const QString& machineName, const QString& workstationId) {
    // Trimming comes before the cut, so a 50-character result can still end in a blank.
    QString section = (machineName.toUpper() + QLatin1Char('|') + workstationId.toUpper()).trimmed();
    if (section.size() > 50)
        section = section.left(50);
    return section;
}

// A stored text wins even when it is empty; without an application object there are no arguments
// to read.
QString ProcessCommandLine() {
    if (StoredCommandLine())
        return *StoredCommandLine();
    if (!QCoreApplication::instance())
        return {};
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own path and is not part of the parameter string.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments.join(QLatin1Char(' '));
}

void SetProcessCommandLine(const std::optional<QString>& commandLine) {
    StoredCommandLine() = commandLine;
}

}  // namespace vandria::startup
