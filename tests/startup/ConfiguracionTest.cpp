/*
 * Tests reading and writing configuration keys in TA_CONFIGURACION. Cfg and GrabaDfg work on the
 * company database, CargaConfiguracion turns keys into program-wide flags, and CfgKX, GrabaCfgKX
 * and ConectaEstadisticas work on the statistics database and its time-out. Some tests register a
 * fault-injecting backend under the server name to capture the SQL that is sent, and the scripted
 * operator answers the error dialogs.
 */
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/TestBackends.h"
#include "startup/CompanyFixture.h"
#include "startup/Configuracion.h"
#include "startup/IniciaSistema.h"

#include <QFile>
#include <memory>

#include <gtest/gtest.h>

namespace vandria::startup {
namespace {

class ConfiguracionTest : public test::CompanyFixture {
protected:
    void SetUp() override { OpenCompany(); }
    void SetKey(const QString& clave, const QString& valor, const QString& grupo = "DATOS",
                const QString& aux = {}, const QString& database = "EMPRESA") {
        // Values are inserted without escaping, so callers double any quotes themselves, as the
        // quote test does with D''ARTAGNAN.
        Exec(database, QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor, valoraux) "
                                      "VALUES ('%1', '%2', '%3', '%4')")
                           .arg(clave, grupo, valor, aux));
    }
};

TEST_F(ConfiguracionTest, ReadsValueAndAuxiliaryValue) {
    SetKey("MONEDA", "PESOS", "DATOS", "ARS");
    QString aux;
    // The blanks around the key are trimmed before the lookup, and the auxiliary value comes back
    // through aux.
    EXPECT_EQ(Cfg("  MONEDA ", aux), "PESOS");
    EXPECT_EQ(aux, "ARS");
}

TEST_F(ConfiguracionTest, MissingKeyReadsOneBlankAndClosedDatabaseReadsNothing) {
    QString aux = QStringLiteral("antes");
    // A missing key reads as one blank and clears aux. THEME has a default of "1", which a stored
    // blank value does not override.
    EXPECT_EQ(Cfg("NO_EXISTE", aux), " ");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(Cfg("THEME"), "1");
    SetKey("THEME", " ");
    EXPECT_EQ(Cfg("THEME"), "1");

    data::SharedDB().gOpenFlag = false;
    // With the connection marked closed, every read is empty, and THEME's default no longer
    // applies.
    EXPECT_EQ(Cfg("NO_EXISTE"), "");
    EXPECT_EQ(Cfg("THEME"), "");
}

TEST_F(ConfiguracionTest, GroupDatosFindsAKeyOfAnyGroupAndOtherGroupsFilter) {
    SetKey("CLAVE_G", "valor", "VENTAS");
    // Group DATOS, the default, finds a key whatever its group; any other group works as a filter.
    EXPECT_EQ(Cfg("CLAVE_G"), "valor");
    QString aux;
    EXPECT_EQ(Cfg("CLAVE_G", aux, "VENTAS"), "valor");
    EXPECT_EQ(Cfg("CLAVE_G", aux, "COMPRAS"), " ");
}

TEST_F(ConfiguracionTest, QuoteInAKeyDoesNotBreakTheStatement) {
    SetKey("D''ARTAGNAN", "mosquetero");
    EXPECT_EQ(Cfg("D'ARTAGNAN"), "mosquetero");
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(ConfiguracionTest, WritesKeyTrimmedAndUpperCasedAndFindsItAgainCaseBlind) {
    // The key is stored trimmed and upper-cased and the value trimmed; the defaults leave
    // PoliticaNegocio at 0.
    GrabaDfg("  clave_x ", QStringLiteral("  uno  "));
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Clave FROM TA_CONFIGURACION"), "CLAVE_X");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Valor FROM TA_CONFIGURACION"), "uno");
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Grupo FROM TA_CONFIGURACION"), "DATOS");
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT PoliticaNegocio FROM TA_CONFIGURACION"), 0);

    // The same key in lower case updates the one existing row instead of adding a second, and
    // these arguments set PoliticaNegocio to 1.
    GrabaDfg("clave_x", QStringLiteral("dos"), QString(), true, "DATOS", false);
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT COUNT(*) FROM TA_CONFIGURACION"), 1);
    EXPECT_EQ(QueryText("EMPRESA", "SELECT Valor FROM TA_CONFIGURACION"), "dos");
    EXPECT_EQ(QueryInt("EMPRESA", "SELECT PoliticaNegocio FROM TA_CONFIGURACION"), 1);
}

TEST_F(ConfiguracionTest, EmptyAuxiliaryValueKeepsTheStoredOne) {
    SetKey("CON_AUX", "a", "DATOS", "guardado");
    // An empty auxiliary value keeps the stored one, while a non-empty value replaces it after
    // trimming.
    GrabaDfg("CON_AUX", QStringLiteral("b"));
    EXPECT_EQ(QueryText("EMPRESA", "SELECT valoraux FROM TA_CONFIGURACION"), "guardado");
    GrabaDfg("CON_AUX", QStringLiteral("c"), QStringLiteral(" nuevo "));
    EXPECT_EQ(QueryText("EMPRESA", "SELECT valoraux FROM TA_CONFIGURACION"), "nuevo");
}

TEST_F(ConfiguracionTest, LoaderTakesOnlyAValueEqualToSiAndTurnsEverythingElseOff) {
    struct Case {
        const char* valor;
        bool on;
    } cases[] = {{"SI", true}, {"Si", true}, {"SI.", false}, {"SIEMPRE", false}, {"S", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valor);
        Exec("EMPRESA", "DELETE FROM TA_CONFIGURACION");
        SetKey("SS_CONFIDENCIALIDAD", c.valor);
        // Each flag starts at the opposite of the expected value, so the loader must write it in
        // every case, off included.
        data::gConfidencialidad = !c.on;
        // Only a value equal to SI in any case turns a flag on; "SI.", "SIEMPRE", "S" and "" all
        // leave it off.
        CargaConfiguracion();
        EXPECT_EQ(data::gConfidencialidad, c.on);
    }
    // A read that gives nothing (no open connection) turns every setting off.
    data::gConfidencialidad = data::gBloqueoActivo = data::gUtilizarFechaDia = true;
    data::SharedDB().gOpenFlag = false;
    CargaConfiguracion();
    EXPECT_FALSE(data::gConfidencialidad || data::gBloqueoActivo || data::gUtilizarFechaDia);
}

TEST_F(ConfiguracionTest, StatisticsReadSendsTheDateKeysInUpperCase) {
    SetKey("[FECHA DESDE]", "01/01/2024", "DATOS", "", "KX_ESTADISTICAS");
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::RegisterServer("VANDRIA", faults);
    ConectaEstadisticas();
    const qsizetype before = faults->Statements().size();
    QString aux;
    EXPECT_EQ(CfgKX(" [FECHA DESDE] ", aux), "01/01/2024");
    // Only the statements sent after the count taken above are checked, so those from
    // ConectaEstadisticas are left out.
    const QStringList sent = faults->Statements().mid(before);
    ASSERT_FALSE(sent.isEmpty());
    // The key is trimmed and sent as a quoted literal, and the WITH(NOLOCK) hint is part of the
    // text.
    EXPECT_EQ(sent.first(),
              "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = "
              "'[FECHA DESDE]'");
}

TEST_F(ConfiguracionTest, LoaderTurnsSiInAnyCaseIntoTrue) {
    SetKey("SS_BloqueoActivo", "si");
    SetKey("UTILIZARFECHADIA", "NO");
    data::gUtilizarFechaDia = true;
    data::gConfidencialidad = true;
    CargaConfiguracion();
    EXPECT_TRUE(data::gBloqueoActivo);
    EXPECT_FALSE(data::gUtilizarFechaDia);
    EXPECT_FALSE(data::gConfidencialidad);  // missing key
    // A missing key counts as off, and the table name is left in lower case after loading.
    EXPECT_EQ(data::gTablaConfiguracion, "ta_configuracion");
}

TEST_F(ConfiguracionTest, FailedReadIsOfferedToTheOperatorUnderCfg) {
    // A table that does not exist makes the query fail, so both error dialogs appear and are
    // answered Ignore.
    data::gTablaConfiguracion = QStringLiteral("NO_EXISTE");
    // The data layer's own dialog for the query, then the routine's for the read.
    operator_.Answer(ui::vbIgnore).Answer(ui::vbIgnore);
    QString aux;
    EXPECT_EQ(Cfg("CUALQUIERA", aux), "");
    ASSERT_EQ(operator_.Messages().size(), 2u);
    // The source is the component that failed: the recordset read with no query open.
    EXPECT_TRUE(operator_.Messages()[1].title.endsWith(" - Cfg Aviso al operador!!! - 2 "))
        << operator_.Messages()[1].title.toStdString();
    EXPECT_TRUE(ErrorLog().contains(" Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error ("));
    // The log records the failing routine and the operator's answer, ending with a CRLF.
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral(" Respondió : Ignorar\r\n")));
}

TEST_F(ConfiguracionTest, StatisticsKeysAreReadAndWrittenWhateverTheirGroup) {
    ConectaEstadisticas();
    SetKey("DIAS", "30", "OTRO", " ", "KX_ESTADISTICAS");
    QString aux;
    EXPECT_EQ(CfgKX("DIAS", aux), "30");
    // The key is written upper-cased as DIAS, found whatever its group, and value and aux are
    // trimmed. The group becomes DATOS, and the row count stays 1.
    GrabaCfgKX("dias", QStringLiteral(" 45 "), QStringLiteral(" aux "), false, "DATOS", true);
    EXPECT_EQ(QueryInt("KX_ESTADISTICAS", "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'DIAS'"), 1);
    EXPECT_EQ(QueryText("KX_ESTADISTICAS", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'DIAS'"), "45");
    EXPECT_EQ(QueryText("KX_ESTADISTICAS", "SELECT valoraux FROM TA_CONFIGURACION WHERE Clave = 'DIAS'"),
              "aux");
    EXPECT_EQ(QueryText("KX_ESTADISTICAS", "SELECT Grupo FROM TA_CONFIGURACION WHERE Clave = 'DIAS'"),
              "DATOS");
}

TEST_F(ConfiguracionTest, MissingTimeOutIsCreatedWithZeroAndTheConnectionWaitsNinetySeconds) {
    ConectaEstadisticas();
    EXPECT_TRUE(data::DBEstadisticas().gOpenFlag);
    // When TimeOut is missing, it is created with value 0 in group BaseDeDatos, and the connection
    // waits 90 seconds.
    EXPECT_EQ(data::gTimeOut, 90);
    EXPECT_EQ(QueryText("KX_ESTADISTICAS", "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TIMEOUT'"),
              "0");
    EXPECT_EQ(QueryText("KX_ESTADISTICAS", "SELECT Grupo FROM TA_CONFIGURACION WHERE Clave = 'TIMEOUT'"),
              "BaseDeDatos");
}

TEST_F(ConfiguracionTest, StoredTimeOutIsRoundedToWholeSeconds) {
    SetKey("TimeOut", "120.4s", "BaseDeDatos", "", "KX_ESTADISTICAS");
    ConectaEstadisticas();
    // "120.4s" is read as 120.4 and rounded to 120.
    EXPECT_EQ(data::gTimeOut, 120);
}

TEST_F(ConfiguracionTest, UnreachableStatisticsDatabaseLeavesNinetySeconds) {
    // With the file removed, the connection cannot open; both dialogs are answered Abort, and the
    // program does not end.
    QFile::remove(DatabaseFile("KX_ESTADISTICAS"));
    // The query that cannot open and the read of "TimeOut" that fails are
    // offered and given up; the write of the key to a database that is not
    // connected changes nothing and shows nothing.
    operator_.Answer(ui::vbAbort).Answer(ui::vbAbort);
    ConectaEstadisticas();
    EXPECT_FALSE(data::DBEstadisticas().gOpenFlag);
    EXPECT_EQ(data::gTimeOut, 90);
    const auto shown = operator_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].title.contains(" - AbrirRecordset "));
    EXPECT_TRUE(shown[1].title.contains(" - CfgKX "));
    // The failed connection does not create the database file again.
    EXPECT_FALSE(QFile::exists(DatabaseFile("KX_ESTADISTICAS")));
    EXPECT_FALSE(exit_.Ended());
}

}  // namespace
}  // namespace vandria::startup
