/*
 * Tests ClavesTabla, which gives up to eight key column names for a table name, and
 * VerificaCampos, which lists a target table's columns minus the excluded ones. A parameterised
 * suite compares each table's non-empty keys with an expected list. The cases cover case changes,
 * the administrator marker, derived names, longer names that share a known prefix, and unknown
 * names. A separate test checks that the eight out-parameter form also clears the slots it does
 * not fill. The VerificaCampos tests use a fixture that creates T_PRUEBA in DEMO_PV01 and then
 * calls ConectaEmpresaGrupo before each test.
 */
#include "replication/ModGruposEmp.h"
#include "replication/ReplicationFixture.h"

#include "data/DB_Dll.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace vandria::replication {
namespace {

// Drops every empty slot, including any gap between filled ones, and keeps the order of the rest.
// This lets a table with fewer than eight keys compare equal to a short list: TA_TAREAS yields
// USUARIO, SISTEMA, TAREA and five empty strings, which become a three-item list.
QStringList Used(const std::array<QString, 8>& keys) {
    QStringList used;
    for (const QString& key : keys) {
        if (!key.isEmpty())
            used.push_back(key);
    }
    return used;
}

// One row of the dictionary table: the name passed in and the keys expected back in order. An
// empty list means the function fills no key.
struct KeyCase {
    const char* table;
    QStringList keys;
};

// Lets gtest print a failing case as its table name instead of the struct's raw bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.table;
}

class KeysOfTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysOfTable, FollowTheDictionary) {
    const KeyCase& keyCase = GetParam();
    // The name is read as Latin-1, so every case name must stay within that range.
    EXPECT_EQ(Used(ClavesTabla(QString::fromLatin1(keyCase.table))), keyCase.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Dictionary, KeysOfTable,
    ::testing::Values(
        // The tables this program replicates, also with the administrator marker and in lower case.
        KeyCase{"TA_USUARIOS", {"NOMBRE", "GRUPO"}}, KeyCase{"@admin_TA_USUARIOS", {"NOMBRE", "GRUPO"}},
        KeyCase{"ta_usuarios", {"NOMBRE", "GRUPO"}}, KeyCase{"TA_TAREAS", {"USUARIO", "SISTEMA", "TAREA"}},
        KeyCase{"@ADMIN_ta_tareas", {"USUARIO", "SISTEMA", "TAREA"}},
        KeyCase{"V_TA_FAMILIAS_USUARIOS", {"GrupoUser", "IdFamilia"}},
        KeyCase{"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}},
        // Rows with their own keys.
        KeyCase{"MV_ASIENTOS",
                {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]",
                 "MES_OPERATIVO"}},
        KeyCase{"MV_APLICACION",
                {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN",
                 "IDCOMPROBANTE_PRINT"}},
        KeyCase{
            "MV_ASIENTOSCCOSTO",
            {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"}},
        KeyCase{"V_MV_CPTEACCIONES",
                {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"}},
        KeyCase{"V_MV_STATUS", {"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"}},
        KeyCase{"V_MV_CPTE", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
        KeyCase{"ta_cai", {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}},
        KeyCase{"AC_VENTASMES", {"UNEGOCIO", "FECHA", "IDARTICULO"}}, KeyCase{"ta_menu", {"Menu", "Clave"}},
        KeyCase{"TA_CONFIGURACION", {"Clave"}}, KeyCase{"TA_VISTAS", {"Nombre", "TipoVista"}},
        KeyCase{"TA_CONFIG_IMP_CPTE", {"tc", "usuario"}}, KeyCase{"MA_CUENTAS", {"codigo"}},
        KeyCase{"V_TA_FAMILIAS", {"IdFamilia"}}, KeyCase{"V_TA_UnidadNegocio", {"Codigo"}},
        KeyCase{"TA_Cpte", {"CODIGO", "DESCRIPCION"}},
        KeyCase{"MA_CUENTASCCOSTO_UNEG", {"CODIGO", "CCOSTO", "UNEGOCIO"}},
        KeyCase{"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
        KeyCase{"v_ta_vendedorescm", {"idvendedor"}}, KeyCase{"P_MA_LEGAJOS", {"IDEMPRESA", "LEGAJO"}},
        KeyCase{"V_MV_STOCK", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}},
        // Derived names keep the caller's spelling; the plural "S" goes except where it must stay.
        KeyCase{"V_TA_Deposito", {"IDDeposito"}}, KeyCase{"V_TA_Rubros", {"IDRubro"}},
        KeyCase{"v_ta_bancos", {"IDbanco"}}, KeyCase{"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        KeyCase{"V_TA_TipoArticulo", {"IDTIPO"}}, KeyCase{"V_TA_Cajas", {"IDCajas"}},
        KeyCase{"P_TA_Areas", {"IDAreas"}}, KeyCase{"P_TA_Grupos", {"IDGrupo"}},
        KeyCase{"P_MA_Empresas", {"IDEmpresa"}}, KeyCase{"P_TA_TITULOs", {"IDTITULO"}},
        KeyCase{"P_TA_Funciones", {"IDFunciones"}}, KeyCase{"P_SINDICATOS", {"IdSindicato"}},
        KeyCase{"TA_Rubros", {"IDRubro"}}, KeyCase{"TA_TipoArticulo", {"IDTIPO"}},
        KeyCase{"v_ma_articulos", {"IDarticulo"}},
        // Prefix rules: a longer name is not the table it starts with.
        KeyCase{"TA_TAREAS_EXTRA", {"CODIGO"}}, KeyCase{"TA_PAISES", {"CODIGO"}},
        KeyCase{"MA_PROVEEDORES", {"Codigo", "Razon_Social"}},
        KeyCase{"ma_clientes", {"Codigo", "Codigo_sucursal"}}, KeyCase{"MA_CONDICIONES", {"id"}},
        KeyCase{"MA_CUENTASADIC", {"CODIGO"}}, KeyCase{"MA_CUENTAS_SALDOS", {"CUENTA", "IDVENDEDOR"}},
        KeyCase{"MA_ESTADOS", {"ID"}}, KeyCase{"MA_CASH-GRUPO", {"CODIGO_CASH"}},
        KeyCase{"MA_CALENDARIO", {"FECHA"}}, KeyCase{"MA_MARCAS", {"Codigo"}},
        KeyCase{"[MA_CAJAS]", {"Codigo", "nombre"}}, KeyCase{"[MA_OTRAS]", {}},
        KeyCase{"MV_PROYECTOS", {"ID", "ASUNTO"}}, KeyCase{"MV_AGENDA", {"ID"}}, KeyCase{"MV_STOCK", {}},
        // A table the dictionary does not know relies on the caller's condition alone.
        KeyCase{"X_SIN_CLAVES", {}}, KeyCase{"V_TA_BANCOS_EXTRA", {}}, KeyCase{"", {}}));

TEST(ClavesTablaOutParameters, EveryKeyStartsEmpty) {
    // Every slot starts non-empty, so any slot the call left untouched would show up as a letter
    // rather than as an empty string.
    QString k[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    ClavesTabla(QStringLiteral("TA_TAREAS"), k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
    EXPECT_EQ(QStringList(std::begin(k), std::end(k)),
              QStringList({"USUARIO", "SISTEMA", "TAREA", "", "", "", "", ""}));
}

// ---- Columns of a target table ----------------------------------------------------

class VerificaCamposTest : public test::ReplicationFixture {
protected:
    VerificaCamposTest() {
        // The six columns are created in a fixed order, and the expected lists below follow that
        // order.
        Exec("DEMO_PV01",
             "CREATE TABLE T_PRUEBA (ID int, NOMBRE varchar(20), IMAGEN text, GRUPO varchar(20), "
             "OBSERVACIONES text, Alta datetime)");
        ConectaEmpresaGrupo(QStringLiteral("VANDRIA"), QStringLiteral("DEMO_PV01"));
    }
};

TEST_F(VerificaCamposTest, LeavesOutTheExcludedColumnsInAnyCase) {
    QString tipos;
    // ID, IMAGEN and OBSERVACIONES are left out. TRANSMISION and RECEPCION are not columns, so
    // they remove nothing. The three kept columns come back comma-separated in table order.
    EXPECT_EQ(VerificaCampos("T_PRUEBA", Destino(), "ID", "IMAGEN", "TRANSMISION", "RECEPCION", false, tipos,
                             "OBSERVACIONES"),
              "NOMBRE,GRUPO,Alta");
    // Holds one entry per kept column, so a three-column list gives three entries.
    EXPECT_EQ(tipos.split(',').size(), 3);
    // Lower-case names still match, and an empty exclusion removes nothing. With true, each kept
    // name is bracketed. This time ID, NOMBRE and OBSERVACIONES go, so IMAGEN is now kept.
    EXPECT_EQ(VerificaCampos("t_prueba", Destino(), "id", "nombre", "", "", true, tipos, "observaciones"),
              "[IMAGEN],[GRUPO],[Alta]");
}

TEST_F(VerificaCamposTest, MissingTableGivesAnEmptyList) {
    // The stale value shows that the types are cleared even when no table is found.
    QString tipos = "stale";
    EXPECT_EQ(VerificaCampos("T_NO_EXISTE", Destino(), "ID", "IMAGEN", "TRANSMISION", "RECEPCION", false,
                             tipos, "OBSERVACIONES"),
              "");
    EXPECT_EQ(tipos, "");
    // A missing table is not reported to the operator, so the call stays silent.
    EXPECT_TRUE(operator_.Shown().empty());
}

}  // namespace
}  // namespace vandria::replication
