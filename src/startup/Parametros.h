#pragma once

#include <QString>

#include <optional>

// The parameter string with which the suite's programs start each other:
// " ; @server=SRV; @dbname=EMPRESA1; @usuario=ANA; @Password=...; ..." and the
// few pure text rules the start-up derives from it.
namespace vandria::startup {

// What looking up one key of the parameter string gave.
struct ParameterValue {
    bool found = false;            // the key occurs in the string
    std::optional<QString> value;  // its value; nullopt when found without a ";" after it
};

// The value of `key` at its first occurrence (any letter case) in `parameters`:
// the text right after the key up to the first ";" at or after the key, every
// "=" removed, trimmed. A key with no ";" after it has no value, unless
// `takeKeyLengthWithoutEnd`: then the value is as many characters after the key
// as the key itself has (the rule "@ParametroAdicional" has always followed).
ParameterValue ValorParametro(const QString& parameters, const QString& key,
                              bool takeKeyLengthWithoutEnd = false);

// The connection the parameter string names; empty where a key is absent.
struct ParametrosConexion {
    QString servidor;  // "@Server", markers ("#", "GRUPO/", ":1433") still in place
    QString dbName;    // "@DbName"
    QString usuario;   // "@Usuario"
    QString password;  // "@Password" as written (not the "* *" marker)
};

// The marker in gPassword that means "take the user's stored password".
inline constexpr const char* kStoredPasswordMarker = "* *";

// Reads the keys of the parameter string in their fixed order into the session
// globals (gParametroAdicional, gUsuarioLogeado, gPassword, gCaja) and returns
// the connection part. A key found without its ";" leaves what it would have
// set as it was. "@Password" equal to "@DbName" (any case) stores the marker
// kStoredPasswordMarker: the caller already authenticated the user.
ParametrosConexion LeeParametros(const QString& parameters);

// The server's host name: without a prefix ending in "/" and a suffix starting
// with ":" ("GRUPO/SRV01:1433" gives "SRV01").
QString NombreServidor(const QString& Servidor);

// The INI section of this workstation: machine name and second identifier,
// upper case, joined by "|", trimmed, at most 50 characters.
QString SeccionEquipo(const QString& machineName, const QString& workstationId);

// The process's own command line, as the start routine reads it when it is
// given no parameter string: what SetProcessCommandLine stored, else the
// program's arguments joined by blanks.
QString ProcessCommandLine();
void SetProcessCommandLine(const std::optional<QString>& commandLine);

}  // namespace vandria::startup
