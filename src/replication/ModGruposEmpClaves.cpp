/*
 * Finds the columns that identify a row of a table and lists the columns a table has in a target
 * database. KeysOf tries the name against ordered rules: explicit tables first, then catalogue
 * groups whose key is "ID" plus part of the name, then masters, then the TA_, MA_, [MA and MV_
 * families, then a closing list. The first rule that matches decides, so a name in two places gets
 * the earlier answer. VerificaCampos reads the target's column schema row by row, with every ADO
 * step running through a retry helper driven by the operator's answer to ReportaError.
 */
#include "replication/ModGruposEmp.h"

#include "data/DB_Dll.h"
#include "platform/adodb/Enums.h"
#include "startup/ReportaError.h"

#include <initializer_list>

namespace vandria::replication {

namespace {

using Keys = std::array<QString, 8>;

// One row of a lookup list: the table name, compared ignoring case, and its key columns in order;
// each list keeps at most eight names, the size of Keys.
struct TableKeys {
    const char* table;
    std::initializer_list<const char*> keys;
};

// Case-insensitive, so "ta_cai" from a caller matches "TA_CAI" and any other spelling.
bool Same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Fills the slots in order and leaves the rest empty; the index is not checked, so the names must
// fit the eight slots.
Keys MakeKeys(std::initializer_list<const char*> names) {
    Keys keys;
    size_t i = 0;
    for (const char* name : names)
        keys[i++] = QString::fromLatin1(name);
    return keys;
}

// The single key goes in slot 0; it is built from the caller's spelling of the table, so its case
// follows the caller.
Keys OneKey(const QString& name) {
    Keys keys;
    keys[0] = name;
    return keys;
}

// The first matching row wins; keys is written only on a match, so after a miss the caller still
// holds what it passed in (empty in KeysOf).
bool Find(std::initializer_list<TableKeys> rows, const QString& table, Keys& keys) {
    for (const TableKeys& row : rows) {
        if (Same(table, row.table)) {
            keys = MakeKeys(row.keys);
            return true;
        }
    }
    return false;
}

bool IsOneOf(const QString& table, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (Same(table, name))
            return true;
    }
    return false;
}

// A code column named after its table: the plural's "S" dropped whatever its case.
QString WithoutFinalS(const QString& text) {
    // Only a final S is dropped: "Rubros" gives "Rubro" and "TITULOs" gives "TITULO", while
    // "Unidad" stays as it is.
    if (text.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        return text.chopped(1);
    return text;
}

// The tables whose code column is "ID" and the rest of the name, checked first.
const std::initializer_list<TableKeys> kLeadingTables = {
    {"V_TA_CategoriaArticulo", {"IdCategoria"}},
    {"s_ta_equiv", {"IDARTICULO", "IDEQUIVALENTE"}},
    {"V_MA_ARTCATREL", {"IDARTICULO", "IDCATEGORIA"}},
    {"V_TA_INTERODBC", {"Codigo"}},
    {"AC_VENTASDIARIA", {"UNEGOCIO", "FECHA", "IDARTICULO"}},
    {"AC_VENTASMES", {"UNEGOCIO", "FECHA", "IDARTICULO"}},
    {"ta_cai", {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}},
    {"V_TA_Cpte", {"TC"}},
    {"V_TA_PERCEPCION", {"IDPERCEPCION"}},
    {"V_TA_RETENCIONES", {"IDRETENCION"}},
    {"V_ta_PoliticaPrecios", {"IDPOLITICA"}},
    {"V_TA_TarifaFlete", {"IDTARIFA"}},
    {"V_TA_UnidadNegocio", {"Codigo"}},
    {"V_TA_FAMILIAS", {"IdFamilia"}},
    {"V_TA_FAMILIAS_USUARIOS", {"GrupoUser", "IdFamilia"}},
};

// Views whose key is "ID" plus the name after "V_TA_" (five characters), singular: "V_TA_Rubros"
// gives "IDRubro" and "V_TA_Deposito" gives "IDDeposito". Three members are exceptions handled in
// KeysOf.
const std::initializer_list<const char*> kGroupV = {
    "V_TA_Cajas",       "V_TA_Bancos",   "V_TA_MotivoVta", "V_TA_MotivoCpra",   "V_TA_Deposito",
    "V_TA_Tecnicos",    "V_TA_Tareas",   "V_TA_Unidad",    "V_TA_TipoArticulo", "V_TA_Rubros",
    "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO",      "V_TA_ORIGEN",
};

// Payroll tables keyed the same way after the five-character "P_TA_" or "P_MA_": "P_TA_Grupos"
// gives "IDGrupo" and "P_MA_Empresas" gives "IDEmpresa".
const std::initializer_list<const char*> kGroupP = {
    "P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion",   "P_TA_CentroMedico",
    "P_TA_FormasDePago", "P_MA_Empresas",      "P_TA_ZONARESIDENCIA",   "P_TA_ObraSocial",
    "P_TA_MotivoEgreso", "P_TA_Grupos",        "P_TA_EstadoBusqueda",   "P_TA_Areas",
    "P_TA_IDIOMAS",      "P_TA_TITULOs",       "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco",
    "P_TA_EstadoCivil",
};

// The same rule after the three-character "TA_": "TA_Rubros" gives "IDRubro". Because these are
// checked before the TA_ family, they never fall to its CODIGO default.
const std::initializer_list<const char*> kGroupT = {
    "TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros",
};

// Masters and movements whose keys are their own, checked before the prefix rules.
const std::initializer_list<TableKeys> kMiddleTables = {
    {"P_MA_Clientes", {"IDCLIENTE"}},
    {"TA_Cpte", {"CODIGO", "DESCRIPCION"}},
    {"MA_ARTICULOS", {"IDARTICULO", "DESCRIPCION"}},
    {"MA_MODELOS", {"TIPO_REG", "NOMBRE", "SECUENCIA"}},
    {"MA_CHOFERES", {"CODIGO", "NOMBRES"}},
    {"MA_DESTINATARIOS", {"CODIGO", "NOMBRE"}},
    {"MA_VEHICULOS", {"PATENTE", "MODELO"}},
    {"MA_CONTACTOS_CUENTAS", {"IDCONTACTO", "CUENTA"}},
    {"MA_CONTACTOS", {"IDCONTACTO"}},
    {"MV_EJERCICIOS", {"PERIODO"}},
    {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
    {"MV_APLICACION",
     {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN",
      "IDCOMPROBANTE_PRINT"}},
    {"MV_ASIENTOS",
     {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"}},
    {"MV_ASIENTOSCCOSTO",
     {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"}},
    {"MA_CUENTASCCOSTO", {"CODIGO", "CCOSTO"}},
    {"MA_CUENTASCCOSTO_UNEG", {"CODIGO", "CCOSTO", "UNEGOCIO"}},
    {"MA_CUENTAS_CCDIST", {"ID"}},
    {"TA_REPORTES", {"NOMBRE"}},
};

// Used only for TA_ names that no earlier rule caught; any other TA_ table is keyed by CODIGO.
const std::initializer_list<TableKeys> kTablesTA = {
    {"ta_configuracion", {"Clave"}},
    {"ta_cotizacion", {"FECHA_HORA"}},
    {"ta_config_form", {"Formulario", "Usuario", "TipoObjeto", "Nombre"}},
    {"TA_CONFIG_IMP_CPTE", {"tc", "usuario"}},
    {"TA_LOGOS", {"IDLOGO"}},
    {"ta_cuentasiva", {"CFI_IVARI"}},
    {"ta_menu", {"Menu", "Clave"}},
    {"TA_RANGOS_DATOS_ADIC", {"DESCRIPCION"}},
    {"TA_TAREAS", {"USUARIO", "SISTEMA", "TAREA"}},
    {"TA_VISTAS", {"Nombre", "TipoVista"}},
    {"TA_MONEDAS_BILLETE", {"CUENTA", "DENOMINACION"}},
};

// Used only for names starting "MA_CUE"; any other such table is keyed by CODIGO.
const std::initializer_list<TableKeys> kTablesMA_CUE = {
    {"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}}, {"MA_CUENTAS", {"codigo"}},
    {"MA_CUENTASSUC", {"CODIGO", "SUCURSAL"}},        {"MA_CUENTAS_AUTOCPTES", {"CUENTA", "SUCURSALCUENTA"}},
    {"MA_CUENTAS_SALDOS", {"CUENTA", "IDVENDEDOR"}},
};

// The remaining MA_ tables with their own keys; every other MA_ name left over gets "Codigo".
const std::initializer_list<TableKeys> kTablesMA = {
    {"MA_ClavePIN", {"CUENTA", "MOTIVO", "FECHASOLICITUD"}},
    {"MA_SUBDIARIOSCOMPROBANTES", {"SUBDIARIO", "TC"}},
    {"MA_CALENDARIO", {"FECHA"}},
    {"MA_CASH_CONTROL", {"ID"}},
    {"MA_CASH-DETALLE", {"ID"}},
    {"MA_CASH_PROYECTADO", {"ID"}},
    {"MA_CASH_CTAS_PRINCIPALES", {"ID"}},
    {"MA_CASH-GRUPO", {"CODIGO_CASH"}},
};

// Tables outside the TA_, MA_ and MV_ families: views of the other modules,
// payroll and the vouchers of each circuit.
const std::initializer_list<TableKeys> kClosingTables = {
    {"v_ta_input_compras", {"IDINPUT"}},
    {"v_ta_input_ventas", {"IDINPUT"}},
    {"v_ta_colores", {"IDCOLOR"}},
    {"v_ta_ctrl_chequeras", {"CUENTA", "IDCHEQUERA"}},
    {"v_ta_cuentascomision", {"CUENTA", "IDVENDEDOR"}},
    {"v_ta_interfaces", {"IDINTERFACE"}},
    {"V_TA_Interfaces_Detalle", {"IDINTERFACE", "SECUENCIA"}},
    {"V_TA_Interfaces_asignacionCampos", {"IDINTERFACE", "CAMPO"}},
    {"V_TA_Interfaces_EquiSueldo", {"IDINTERFACE", "CONCEPTO"}},
    {"V_TA_Interfaces_Equivalencia", {"IDINTERFACE", "VALORORIGEN"}},
    {"V_TA_INTERFACES_FILTROS", {"IDINTERFACE", "CAMPO"}},
    {"v_ta_vendedores", {"idvendedor"}},
    {"v_ta_vendedorescm", {"idvendedor"}},
    {"P_MA_FAMILIAR", {"IDEMPRESA", "LEGAJO", "IDFAMILIAR"}},
    {"P_MA_LEGAJOS", {"IDEMPRESA", "LEGAJO"}},
    {"V_MA_INSUMOS", {"IDINSUMO"}},
    {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
    {"V_MA_PRECIOSCAB", {"IDLISTA", "TipoLista"}},
    {"V_MV_STATUS", {"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"}},
    {"V_MV_CPTE", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"V_MV_CPTE_ELECTRONICOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"V_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"V_MV_CPTEACCIONES", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"}},
    {"V_MV_CPTEDOC", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
    {"V_MV_CPTEENCOMISION", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"V_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
    {"V_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
    {"V_MV_CPTETERCEROS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"C_MV_CPTE", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"C_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
    {"C_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
    {"C_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
    {"P_MV_CTROLHORARIOS", {"IDEMPRESA", "LEGAJO", "FECHA"}},
    {"P_MV_LIQUIDACIONES", {"IDEMPRESA", "IDLIQUIDACION", "LEGAJO", "CONCEPTO"}},
    {"P_MV_LIQUIDACIONESCAB", {"IDEMPRESA", "IDLIQUIDACION"}},
    {"V_MV_COMANDA", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
    {"V_MV_PRECIOSHIS", {"IDLISTA", "TipoLista", "IDARTICULO", "FECHA"}},
    {"V_MV_STOCK", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}},
};

// Order matters here: "TA_Cpte" is found in kMiddleTables (CODIGO, DESCRIPCION) before the TA_
// family, and "MA_ARTICULOS" is found there before the MA_ default.
Keys KeysOf(const QString& tabla) {
    Keys keys;
    if (Find(kLeadingTables, tabla, keys))
        return keys;

    // Catalogue views keyed by "ID" and their singular name.
    if (IsOneOf(tabla, kGroupV)) {
        // These exceptions are tested before the generic rule, which would otherwise give
        // "IDCPRA_VTA", "IDTipoArticulo" and "IDCaja".
        if (Same(tabla, "V_TA_CPRA_VTA"))
            return OneKey(QStringLiteral("IDCOND_CPRA_VTA"));
        if (Same(tabla, "V_TA_TipoArticulo"))
            return OneKey(QStringLiteral("IDTIPO"));
        if (Same(tabla, "V_TA_Cajas"))
            return OneKey(QStringLiteral("IDCajas"));
        return OneKey("ID" + WithoutFinalS(tabla.mid(5)));
    }
    // Payroll catalogues: "ID" and the name from its sixth character on.
    if (IsOneOf(tabla, kGroupP)) {
        // "P_TA_Areas" keeps its S and gives "IDAreas"; the rest of the group drop it.
        if (Same(tabla, "P_TA_Areas"))
            return OneKey("ID" + tabla.mid(5));
        return OneKey("ID" + WithoutFinalS(tabla.mid(5)));
    }
    if (Same(tabla, "P_SINDICATOS"))
        return OneKey(QStringLiteral("IdSindicato"));
    // Keeps the plural as well: "P_TA_Funciones" gives "IDFunciones".
    if (Same(tabla, "P_TA_Funciones"))
        return OneKey("ID" + tabla.mid(5));
    if (IsOneOf(tabla, kGroupT)) {
        if (Same(tabla, "TA_TipoArticulo"))
            return OneKey(QStringLiteral("IDTIPO"));
        return OneKey("ID" + WithoutFinalS(tabla.mid(3)));
    }

    // "ARTICULOS" after the five-character prefix gives "IDARTICULO".
    if (Same(tabla, "V_MA_ARTICULOS"))
        return OneKey("ID" + WithoutFinalS(tabla.mid(5)));
    if (Find(kMiddleTables, tabla, keys))
        return keys;

    // Upper-cased so family matching ignores case, e.g. "ma_proveedores" gives prefix "MA_" and
    // prefix6 "MA_PRO".
    const QString prefix = tabla.left(3).toUpper();
    const QString prefix6 = tabla.left(6).toUpper();
    if (prefix == QLatin1String("TA_")) {
        if (!Find(kTablesTA, tabla, keys))
            keys = OneKey(QStringLiteral("CODIGO"));
        return keys;
    }
    if (prefix == QLatin1String("MA_")) {
        // Any MA_ table beginning PRO, VEN, TRA or AGE shares the pair Codigo, Razon_Social.
        if (prefix6 == QLatin1String("MA_PRO") || prefix6 == QLatin1String("MA_VEN") ||
            prefix6 == QLatin1String("MA_TRA") || prefix6 == QLatin1String("MA_AGE"))
            return MakeKeys({"Codigo", "Razon_Social"});
        if (prefix6 == QLatin1String("MA_CLI"))
            return MakeKeys({"Codigo", "Codigo_sucursal"});
        if (prefix6 == QLatin1String("MA_CON"))
            return OneKey(QStringLiteral("id"));
        if (prefix6 == QLatin1String("MA_CUE")) {
            if (!Find(kTablesMA_CUE, tabla, keys))
                keys = OneKey(QStringLiteral("CODIGO"));
            return keys;
        }
        if (prefix6 == QLatin1String("MA_EST"))
            return OneKey(QStringLiteral("ID"));
        if (!Find(kTablesMA, tabla, keys))
            keys = OneKey(QStringLiteral("Codigo"));
        return keys;
    }
    // A bracketed name starting "[MA_CA" gets Codigo and nombre; any other bracketed MA name
    // returns the empty keys untouched by the failed lookups.
    if (prefix == QLatin1String("[MA")) {
        if (prefix6 == QLatin1String("[MA_CA"))
            return MakeKeys({"Codigo", "nombre"});
        return keys;
    }
    // MV_ names not caught by kMiddleTables get keys only for MV_PRO and MV_AGE; all others return
    // empty without reaching kClosingTables.
    if (prefix == QLatin1String("MV_")) {
        if (prefix6 == QLatin1String("MV_PRO"))
            return MakeKeys({"ID", "ASUNTO"});
        if (prefix6 == QLatin1String("MV_AGE"))
            return OneKey(QStringLiteral("ID"));
        return keys;
    }
    // Last resort: a name found nowhere comes back with all eight slots empty.
    Find(kClosingTables, tabla, keys);
    return keys;
}

}  // namespace

// "@ADMIN_" is removed wherever it occurs and in any case, so "@admin_TA_Rubros" is looked up as
// "TA_Rubros" and yields "IDRubro".
std::array<QString, 8> ClavesTabla(const QString& Tabla) {
    QString tabla = Tabla;
    tabla.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    return KeysOf(tabla);
}

void ClavesTabla(const QString& Tabla, QString& K1, QString& K2, QString& K3, QString& K4, QString& K5,
                 QString& K6, QString& K7, QString& K8) {
    // K1 to K8 take the slots in order, so a table with two keys leaves K3 to K8 empty.
    const Keys keys = ClavesTabla(Tabla);
    K1 = keys[0];
    K2 = keys[1];
    K3 = keys[2];
    K4 = keys[3];
    K5 = keys[4];
    K6 = keys[5];
    K7 = keys[6];
    K8 = keys[7];
}

QString VerificaCampos(const QString& Tabla, data::DB_Dll& Destino, const QString& Excluido1,
                       const QString& Excluido2, const QString& Excluido3, const QString& Excluido4,
                       bool EntreCorchetes, QString& TiposDato, const QString& Excluido5) {
    QString campos;
    // Cleared first so the types never add to text left from an earlier call.
    TiposDato.clear();
    // An empty exclusion matches nothing, so unused arguments exclude no column.
    const QString excluded[] = {Excluido1, Excluido2, Excluido3, Excluido4, Excluido5};

    adodb::Recordset schema;
    bool gaveUp = false;
    // Each step follows the operator's answer: retry it, go on with the next,
    // or leave with an empty list.
    auto step = [&](auto&& work) {
        // Once the operator has chosen to leave, every later step is skipped and reports failure.
        if (gaveUp)
            return false;
        // Answer 4 runs the same work again, answer 5 counts the step as done without its effect,
        // and any other answer gives up.
        for (;;) {
            try {
                work();
                return true;
            } catch (const adodb::ComError& error) {
                const int answer = startup::ReportaError(suite::Failure::From(error), std::nullopt,
                                                         QStringLiteral("VerificaCampos"));
                if (answer == 4)
                    continue;
                if (answer == 5)
                    return true;
                gaveUp = true;
                return false;
            }
        }
    };

    step([&] {
        // The restrictions are catalogue, schema, table and column; only the database name and the
        // table are fixed, so every column of that table is returned.
        schema = Destino.gCnn.OpenSchema(
            adodb::adSchemaColumns,
            {adodb::Variant(Destino.gDBName), adodb::Variant(), adodb::Variant(Tabla), adodb::Variant()});
    });
    // The operator chose to leave while the schema was opening.
    if (gaveUp)
        return {};
    // Reached when the open failed and was passed over with answer 5: the list is empty.
    if (schema.State() != adodb::adStateOpen)
        return campos;
    bool empty = false;
    // BOF and EOF both true means the schema has no row, i.e. the table does not exist in the
    // target.
    step([&] { empty = schema.BOF() && schema.EOF_(); });
    if (gaveUp)
        return {};
    if (empty)
        return campos;

    while (!gaveUp) {
        bool atEnd = true;
        // A failing end test that is passed over leaves atEnd true, so the loop stops instead of
        // reading a row it cannot position on.
        step([&] { atEnd = schema.EOF_(); });
        if (gaveUp || atEnd)
            break;
        step([&] {
            // Excluded names are skipped before anything is appended, so they leave no trace in
            // either list.
            const QString name = schema["COLUMN_NAME"].Value().toString();
            bool skip = false;
            for (const QString& exclusion : excluded) {
                if (!exclusion.isEmpty() && name.compare(exclusion, Qt::CaseInsensitive) == 0)
                    skip = true;
            }
            if (skip)
                return;
            const QString type = schema["DATA_TYPE"].Value().toString();
            const QString column = EntreCorchetes ? "[" + name + "]" : name;
            // A separator goes in only after earlier text: columns A and B with EntreCorchetes
            // give "[A],[B]", and TiposDato gets their two type numbers in the same order.
            if (!campos.trimmed().isEmpty())
                campos += QLatin1Char(',');
            campos += column;
            if (!TiposDato.trimmed().isEmpty())
                TiposDato += QLatin1Char(',');
            TiposDato += type;
        });
        // A row that cannot be passed ends the list rather than being read again.
        bool moved = false;
        step([&] {
            schema.MoveNext();
            moved = true;
        });
        if (!moved)
            break;
    }
    // Leaving at any point discards the columns gathered so far.
    if (gaveUp)
        return {};
    return campos;
}

}  // namespace vandria::replication
