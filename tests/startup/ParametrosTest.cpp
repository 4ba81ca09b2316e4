/*
 * Tests LeeParametros, which splits the parameter string into a ParametrosConexion and the session
 * globals, together with ValorParametro, NombreServidor, SeccionEquipo and the stored process
 * command line. The kCases table drives the main test. Each row gives an input, the expected
 * server, database and user in the result, and the expected logged user, password, additional
 * value and cash box in the globals. The globals are set to "previo" before each row and cleared
 * with data::ResetSession afterwards.
 */
#include "data/Session.h"
#include "startup/Parametros.h"

#include <gtest/gtest.h>

#include <QString>

namespace vandria::startup {
namespace {

struct ParameterCase {
    const char* name;
    const char* parameters;
    const char* servidor;
    const char* dbName;
    const char* usuario;
    const char* logeado;
    const char* password;
    const char* adicional;
    const char* caja;
};

// Before each case the session globals hold "previo", so that a key that
// leaves its global alone shows it.
const ParameterCase kCases[] = {
    {"the callers' form",
     " ; @server=GRUPO/SRV01:1433; @dbname= EMPRESA1; @usuario=ANA; @Password=secreto; "
     "@ParametroAdicional=XB714KD; fdmu@ ; @UsuarioLogeado = ANA; @Caja=3;",
     "GRUPO/SRV01:1433", "EMPRESA1", "ANA", "ANA", "secreto", "XB714KD", "3"},
    {"an empty string", "", "", "", "", "", "previo", "", "1"},
    {"keys in any letter case", "@SERVER=S1; @DBNAME=D1; @USUARIO=U1; @CAJA=9;", "S1", "D1", "U1", "U1",
     "previo", "", "9"},
    {"password equal to the database name", "@dbname=Demo; @usuario=ANA; @Password=DEMO;", "", "Demo", "ANA",
     "ANA", "* *", "", "1"},
    {"user taken from @Usuario, trimmed", "@usuario=  ana  ;", "", "", "ana", "ana", "previo", "", "1"},
    {"@UsuarioLogeado first is what @Usuario finds", "@UsuarioLogeado = ANA; @usuario=PEDRO;", "", "",
     "Logeado  ANA", "ANA", "previo", "", "1"},
    {"a key without its ';' leaves its value alone", "@usuario=ANA; @Caja=5; @Password=x", "", "", "ANA",
     "ANA", "previo", "", "5"},
    {"an unterminated cash box keeps the previous one", "@usuario=ANA; @Caja=5", "", "", "ANA", "ANA",
     "previo", "", "previo"},
    {"unterminated additional value: the 19 characters after the key",
     "@usuario=ANA; @ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "", "ANA", "ANA", "previo",
     "ABCDEFGHIJKLMNOPQR", "1"},
    {"unterminated @UsuarioLogeado keeps the previous user", "@usuario=ANA; @UsuarioLogeado = ANA", "", "",
     "ANA", "previo", "previo", "", "1"},
    {"an empty cash box", "@Caja=;", "", "", "", "", "previo", "", ""},
};

TEST(ParametrosTest, ReadsTheParameterStringByTheSuitesRules) {
    for (const ParameterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        data::gUsuarioLogeado = QStringLiteral("previo");
        data::gPassword = QStringLiteral("previo");
        data::gCaja = QStringLiteral("previo");
        data::gParametroAdicional = QStringLiteral("previo");
        const ParametrosConexion conexion = LeeParametros(QString::fromUtf8(c.parameters));
        EXPECT_EQ(conexion.servidor, QString::fromUtf8(c.servidor));
        EXPECT_EQ(conexion.dbName, QString::fromUtf8(c.dbName));
        // The @usuario search finds the first match in any letter case, so it can land inside
        // @UsuarioLogeado, as the row expecting "Logeado  ANA" shows.
        EXPECT_EQ(conexion.usuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(data::gUsuarioLogeado, QString::fromUtf8(c.logeado));
        // A password equal to the database name, such as "DEMO" for "Demo", is stored as "* *".
        EXPECT_EQ(data::gPassword, QString::fromUtf8(c.password));
        // For an unterminated @ParametroAdicional, the 19 characters after the key are
        // "=ABCDEFGHIJKLMNOPQR"; removing "=" leaves 18.
        EXPECT_EQ(data::gParametroAdicional, QString::fromUtf8(c.adicional));
        // A missing @Caja gives "1", an unterminated one keeps the previous value, and "@Caja=;"
        // gives an empty string.
        EXPECT_EQ(data::gCaja, QString::fromUtf8(c.caja));
    }
    data::ResetSession();
}

TEST(ParametrosTest, KeepsThePasswordAsWrittenForTheOracleConnectionText) {
    const ParametrosConexion conexion = LeeParametros(QStringLiteral("@dbname=ORCL; @Password=orcl;"));
    // The result keeps the password as written, even though the global gets "* *".
    EXPECT_EQ(conexion.password, "orcl");
    EXPECT_EQ(data::gPassword, "* *");
    data::ResetSession();
}

TEST(ParametrosTest, ValueRuleRemovesEveryEqualsSignAndFindsTheFirstSemicolonAfterTheKey) {
    // The key is matched regardless of case, every "=" is removed and blanks are trimmed, so "
    // EMP=RESA1 " up to the first ";" becomes "EMPRESA1".
    EXPECT_EQ(ValorParametro("a;b; @dbname= EMP=RESA1 ;x;", "@DbName").value, "EMPRESA1");
    const ParameterValue missing = ValorParametro("@server=x;", "@Caja");
    EXPECT_FALSE(missing.found);
    const ParameterValue unterminated = ValorParametro("@server=x", "@Server");
    EXPECT_TRUE(unterminated.found);
    // A key with no ";" after it is found but has no value.
    EXPECT_FALSE(unterminated.value.has_value());
}

TEST(ParametrosTest, NombreServidorDropsPrefixAndPort) {
    EXPECT_EQ(NombreServidor("GRUPO/SRV01:1433"), "SRV01");
    EXPECT_EQ(NombreServidor("SRV01"), "SRV01");
    EXPECT_EQ(NombreServidor("SRV01:1433"), "SRV01");
    // Only the text up to the first "/" is dropped, so "A/B/C" keeps "B/C".
    EXPECT_EQ(NombreServidor("A/B/C"), "B/C");
    EXPECT_EQ(NombreServidor(""), "");
}

TEST(ParametrosTest, WorkstationSectionIsUpperCasedAndCutToFifty) {
    EXPECT_EQ(SeccionEquipo("caja01", "ana"), "CAJA01|ANA");
    const QString machine(30, QLatin1Char('m'));
    const QString id(29, QLatin1Char('i'));
    // 30 + 1 + 29 = 60 characters, cut to the first 50.
    const QString section = SeccionEquipo(machine, id);  // 60 characters joined
    EXPECT_EQ(section.size(), 50);
    EXPECT_EQ(section, (machine.toUpper() + "|" + id.toUpper()).left(50));
}

TEST(ParametrosTest, CommandLineIsWhatTheEntryStored) {
    SetProcessCommandLine(QStringLiteral(" ; @server=X;"));
    EXPECT_EQ(ProcessCommandLine(), " ; @server=X;");
    // Clearing the stored command line keeps later tests from reading it.
    SetProcessCommandLine(std::nullopt);
}

}  // namespace
}  // namespace vandria::startup
