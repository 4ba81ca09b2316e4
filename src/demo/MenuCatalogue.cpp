/*
 * Builds the suite's menu rows for the demo company from a fixed nested table of modules, sections
 * and tasks. Catalogue holds that table. AddModule walks one module depth first and emits one row
 * per module, section, task and task action; each key is the parent's key followed by a two-digit
 * number, and each row also carries its parent's key. BuildMenuCatalogue runs AddModule over every
 * top-level module and flags one legacy row. For the large size it then tops the list up to 20000
 * rows with AddFiller's generated routines. BuildTelemarketingMenu returns a separate small menu
 * rooted at T10 and T20.
 */
#include "demo/MenuCatalogue.h"

#include <cstdio>
#include <set>

namespace vandria::demo {

namespace {

// A section's kind picks the action rows each of its tasks gets (OperationsOf) and the section's
// default image (ImageOf).
enum class Kind { Archivos, Comprobantes, Consultas, Informes, Procesos };

// A menu leaf. When proceso is null, AddModule builds one from the section's program and the
// task's 1-based position: the fourth task of "Tablas Generales" gets "V_TA_TABLAS 04". A null
// imagen becomes an empty string, and enabled is copied to the task row and to every action row
// under it.
struct Task {
    const char* name;
    const char* proceso = nullptr;  // default: the section's program and the task's number
    const char* imagen = nullptr;
    bool enabled = true;
};

// program is the prefix of every defaulted task proceso in the section; kind decides the actions
// and, unless imagen is set, the image of the section row.
struct Section {
    const char* name;
    Kind kind;
    const char* program;
    std::vector<Task> tasks;
    const char* imagen = nullptr;  // default: the image of the section's kind
};

// code is both the module row's key and the prefix of its section keys; the codes of subModules
// are reserved so no section of this module is numbered onto them.
struct Module {
    const char* code;
    const char* name;
    const char* imagen;
    std::vector<Section> sections;
    std::vector<Module> subModules;  // keyed inside the module (D4020 in D40)
};

// prefix is put before the task name to title the action row, and suffix is appended to the task's
// proceso, e.g. "Alta de Monedas" with proceso "V_TA_TABLAS 01 ALTA".
struct Operation {
    const char* prefix;
    const char* suffix;
};

// Masters get one entry per maintenance action and vouchers one per voucher action, as the
// suite's menu grants each action separately.
const std::vector<Operation>& OperationsOf(Kind kind) {
    // Function-local statics, so the returned reference outlives the call. The position in each
    // list fixes the action's key suffix: Alta 10, Modificación 20, Baja 30, Consulta 40.
    static const std::vector<Operation> masters = {{"Alta de ", " ALTA"},
                                                   {"Modificación de ", " MODIFICA"},
                                                   {"Baja de ", " BAJA"},
                                                   {"Consulta de ", " CONSULTA"}};
    static const std::vector<Operation> vouchers = {{"Emisión de ", " EMITE"},
                                                    {"Anulación de ", " ANULA"},
                                                    {"Reimpresión de ", " REIMPRIME"},
                                                    {"Consulta de ", " CONSULTA"},
                                                    {"Autorización de ", " AUTORIZA"}};
    // Consultas, Informes and Procesos sections get no action rows; returning this empty list lets
    // AddModule run its action loop without a special case.
    static const std::vector<Operation> none;
    switch (kind) {
        case Kind::Archivos:
            return masters;
        case Kind::Comprobantes:
            return vouchers;
        default:
            return none;
    }
}

// Image used for a section row whose Section::imagen is null.
const char* ImageOf(Kind kind) {
    switch (kind) {
        case Kind::Archivos:
            return "ARCHIVOS";
        case Kind::Comprobantes:
            return "COMPROBANTES";
        case Kind::Consultas:
            return "CONSULTAS";
        case Kind::Informes:
            return "INFORMES";
        case Kind::Procesos:
            return "PROCESOS";
    }
    // Reached only for a value outside the five enumerators, which then gets an empty image.
    return "";
}

// Zero-pads to at least two digits: 7 gives "07" and 40 gives "40", but 100 gives "100". So keys
// keep a fixed width only while every number stays below 100. A 16-byte buffer holds any int.
std::string TwoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// Built once on first call and shared by BuildMenuCatalogue and AddFiller. The order of modules,
// sections and tasks here determines every key AddModule produces, so inserting an entry renumbers
// all later siblings in the same list.
const std::vector<Module>& Catalogue() {
    using K = Kind;
    // Task entries list name, then optional proceso, imagen and enabled in declaration order. For
    // example {"Cotizaciones Rápidas", nullptr, nullptr, false} keeps the default proceso and
    // image but is disabled. A fifth value in a Section entry overrides its image.
    static const std::vector<Module> modules = {
        {"D10",
         "Archivos Generales",
         "ARCHIVOS",
         {{"Tablas Generales",
           K::Archivos,
           "V_TA_TABLAS",
           {{"Monedas"},
            {"Cotizaciones de Moneda"},
            {"Países"},
            {"Provincias"},
            {"Localidades"},
            {"Condiciones de IVA"},
            {"Tipos de Documento"},
            {"Unidades de Medida", "V_TA_UNIDAD"},
            {"Feriados"}}},
          {"Empresa",
           K::Archivos,
           "V_TA_EMPRESA",
           {{"Empresas"},
            {"Sucursales"},
            {"Unidades de Negocio", "V_TA_UNIDADNEGOCIO"},
            {"Centros de Costo", "V_TA_CCOSTO"},
            {"Puntos de Venta", "V_TA_TPV"},
            {"Talonarios de Comprobantes"},
            {"Tipos de Comprobante", "V_TA_CPTE"}}},
          {"Artículos",
           K::Archivos,
           "V_MA_ARTICULOS",
           {{"Artículos", "V_MA_ARTICULOS", "ARTICULOS"},
            {"Familias de Artículos", "V_TA_FAMILIAS"},
            {"Rubros", "V_TA_RUBROS"},
            {"Marcas"},
            {"Listas de Precios", "V_MA_PRECIOS"},
            {"Unidades de Embalaje"},
            {"Códigos de Barra"},
            {"Equivalencias de Artículos", "S_TA_EQUIV"}}}},
         {}},
        {"D30",
         "Presupuestos",
         "PRESUPUESTOS",
         {{"Archivos",
           K::Archivos,
           "V_TA_PRESUPUESTOS",
           {{"Modelos de Presupuesto"},
            {"Condiciones Comerciales"},
            {"Plazos de Entrega"},
            {"Textos Predefinidos"},
            {"Validez de Ofertas"},
            {"Rubros de Presupuesto"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_PRESUPUESTOS",
           {{"Presupuestos a Clientes"},
            {"Presupuestos de Servicios"},
            {"Revisiones de Presupuesto"},
            {"Aprobaciones de Presupuesto"},
            {"Cotizaciones Rápidas", nullptr, nullptr, false}}},
          {"Consultas",
           K::Consultas,
           "CONS_PRESUPUESTOS",
           {{"Presupuestos Pendientes"},
            {"Presupuestos Aprobados"},
            {"Presupuestos Vencidos"},
            {"Seguimiento de Ofertas"},
            {"Presupuestos por Cliente"},
            {"Presupuestos por Vendedor"}}},
          {"Informes",
           K::Informes,
           "RP_PRESUPUESTOS",
           {{"Listado de Presupuestos"},
            {"Efectividad de Presupuestos"},
            {"Presupuestos por Período"},
            {"Presupuestado contra Facturado"}}},
          {"Procesos",
           K::Procesos,
           "PR_PRESUPUESTOS",
           {{"Conversión de Presupuestos en Pedidos"},
            {"Actualización de Precios de Presupuestos"},
            {"Vencimiento Automático de Ofertas"},
            {"Envío de Presupuestos por Correo"}}}},
         {}},
        {"D40",
         "Órdenes de Trabajo",
         "ORDENES",
         {{"Archivos",
           K::Archivos,
           "V_TA_OT",
           {{"Técnicos", "V_TA_TECNICOS"},
            {"Tipos de Trabajo"},
            {"Equipos de Clientes"},
            {"Estados de Órdenes", "V_TA_STATUS"},
            {"Tareas Estándar", "V_TA_TAREAS"},
            {"Motivos de Reclamo"},
            {"Tarifas de Mano de Obra"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_OT",
           {{"Órdenes de Trabajo"},
            {"Solicitudes de Pañol"},
            {"Devoluciones al Pañol"},
            {"Partes de Horas"},
            {"Entregas de Equipos"},
            {"Reclamos de Clientes"}}},
          {"Consultas",
           K::Consultas,
           "CONS_OT",
           {{"Órdenes Abiertas"},
            {"Órdenes por Técnico"},
            {"Órdenes por Cliente"},
            {"Historial de Equipos"},
            {"Consumo de Materiales"},
            {"Horas por Orden"}}},
          {"Informes",
           K::Informes,
           "RP_OT",
           {{"Listado de Órdenes de Trabajo"},
            {"Rentabilidad por Orden"},
            {"Productividad de Técnicos"},
            {"Tiempos de Reparación"},
            {"Órdenes Facturadas"}}},
          {"Procesos",
           K::Procesos,
           "PR_OT",
           {{"Cierre de Órdenes"},
            {"Facturación de Órdenes de Trabajo"},
            {"Asignación Automática de Técnicos"},
            {"Actualización de Tarifas"}}}},
         {{"D4020",
           "Órdenes de Producción",
           "PRODUCCION",
           {{"Archivos",
             K::Archivos,
             "V_TA_PRODUCCION",
             {{"Fórmulas de Producción"},
              {"Centros de Trabajo"},
              {"Máquinas"},
              {"Rutas de Fabricación"},
              {"Turnos de Trabajo"}}},
            {"Comprobantes",
             K::Comprobantes,
             "V_MV_PRODUCCION",
             {{"Órdenes de Producción"},
              {"Consumos de Insumos"},
              {"Partes de Producción"},
              {"Ingresos de Producto Terminado"},
              {"Mermas de Producción"}}},
            {"Consultas",
             K::Consultas,
             "CONS_PRODUCCION",
             {{"Órdenes en Proceso"},
              {"Necesidades de Insumos"},
              {"Capacidad de Planta"},
              {"Avance de Producción"}}},
            {"Informes",
             K::Informes,
             "RP_PRODUCCION",
             {{"Costos de Producción"},
              {"Rendimiento por Máquina"},
              {"Producción por Período"},
              {"Desvíos de Fórmula"}}}},
           {}}}},
        {"D50",
         "Compras",
         "COMPRAS",
         {{"Archivos",
           K::Archivos,
           "V_TA_COMPRAS",
           {{"Proveedores", "V_MA_PROVEEDORES", "PROVEEDORES"},
            {"Condiciones de Compra", "V_TA_CPRA_VTA"},
            {"Categorías de Proveedores"},
            {"Motivos de Compra", "V_TA_MOTIVOCPRA"},
            {"Artículos por Proveedor"},
            {"Retenciones", "V_TA_RETENCIONES"},
            {"Compradores"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_COMPRAS",
           {{"Facturas de Compra"},
            {"Notas de Crédito de Proveedores"},
            {"Notas de Débito de Proveedores"},
            {"Remitos de Proveedores"},
            {"Devoluciones a Proveedores"},
            {"Gastos Varios"},
            {"Percepciones Sufridas", nullptr, nullptr, false}}},
          {"Consultas",
           K::Consultas,
           "CONS_COMPRAS",
           {{"Cuenta Corriente de Proveedores"},
            {"Comprobantes Recibidos"},
            {"Compras por Artículo"},
            {"Compras por Proveedor"},
            {"Saldos de Proveedores"},
            {"Historial de Costos"}}},
          {"Informes",
           K::Informes,
           "RP_COMPRAS",
           {{"Libro IVA Compras"},
            {"Ranking de Proveedores"},
            {"Compras por Período"},
            {"Vencimientos a Pagar"},
            {"Retenciones Practicadas"}}},
          {"Procesos",
           K::Procesos,
           "PR_COMPRAS",
           {{"Actualización de Costos"},
            {"Importación de Comprobantes"},
            {"Cálculo de Retenciones"},
            {"Cierre de Período de Compras"}}}},
         {{"D5080",
           "Órdenes de Compra",
           "ORDENCOMPRA",
           {{"Comprobantes",
             K::Comprobantes,
             "V_MV_ORDENCOMPRA",
             {{"Órdenes de Compra"},
              {"Solicitudes de Cotización"},
              {"Requisiciones Internas"},
              {"Recepciones de Mercadería"},
              {"Cancelaciones de Órdenes"}}},
            {"Consultas",
             K::Consultas,
             "CONS_ORDENCOMPRA",
             {{"Órdenes Pendientes de Recepción"},
              {"Órdenes por Proveedor"},
              {"Cumplimiento de Entregas"},
              {"Requisiciones Pendientes"}}},
            {"Informes",
             K::Informes,
             "RP_ORDENCOMPRA",
             {{"Listado de Órdenes de Compra"}, {"Compras Comprometidas"}, {"Evaluación de Proveedores"}}},
            {"Procesos",
             K::Procesos,
             "PR_ORDENCOMPRA",
             {{"Generación Automática de Órdenes"},
              {"Aprobación de Órdenes de Compra"},
              {"Cierre de Órdenes Vencidas"}}}},
           {}},
          {"D5090",
           "Órdenes de Pago",
           "ORDENPAGO",
           {{"Comprobantes",
             K::Comprobantes,
             "V_MV_ORDENPAGO",
             {{"Órdenes de Pago"}, {"Anticipos a Proveedores"}, {"Pagos a Cuenta"}, {"Compensaciones"}}},
            {"Consultas",
             K::Consultas,
             "CONS_ORDENPAGO",
             {{"Pagos Realizados"},
              {"Pagos Pendientes"},
              {"Cheques Emitidos"},
              {"Retenciones por Orden de Pago"}}},
            {"Informes",
             K::Informes,
             "RP_ORDENPAGO",
             {{"Listado de Órdenes de Pago"}, {"Proyección de Pagos"}, {"Certificados de Retención"}}},
            {"Procesos",
             K::Procesos,
             "PR_ORDENPAGO",
             {{"Selección de Comprobantes a Pagar"},
              {"Emisión Masiva de Órdenes de Pago"},
              {"Envío de Avisos de Pago"}}}},
           {}}}},
        {"D60",
         "Ventas",
         "VENTAS",
         {{"Archivos",
           K::Archivos,
           "V_TA_VENTAS",
           {{"Clientes", "V_MA_CLIENTES", "CLIENTES"},
            {"Vendedores", "V_TA_VENDEDORES", "VENDEDORES"},
            {"Zonas de Venta"},
            {"Condiciones de Venta", "V_TA_CPRA_VTADIAS"},
            {"Listas de Precios de Venta", "V_MA_PRECIOSCAB"},
            {"Transportes"},
            {"Categorías de Clientes", "V_TA_CATEGORIA"},
            {"Descuentos por Cliente"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_VENTAS",
           {{"Facturas de Venta", "V_MV_VENTAS FC", "FACTURAS"},
            {"Notas de Crédito", "V_MV_VENTAS NC"},
            {"Notas de Débito", "V_MV_VENTAS ND"},
            {"Remitos", "V_MV_VENTAS RM"},
            {"Recibos de Cobranza", "V_MV_COBRANZAS"},
            {"Pedidos de Clientes", "V_MV_PEDIDOS"},
            {"Devoluciones de Clientes"},
            {"Comandas", "FS_V_MV_COMANDA"}}},
          {"Consultas",
           K::Consultas,
           "CONS_VENTAS",
           {{"Cuenta Corriente de Clientes"},
            {"Comprobantes Emitidos"},
            {"Pedidos Pendientes"},
            {"Remitos sin Facturar"},
            {"Ventas por Artículo"},
            {"Ventas por Vendedor"},
            {"Saldos de Clientes"},
            {"Historial de Precios", "V_MV_PRECIOSHIS"}}},
          {"Informes",
           K::Informes,
           "RP_VENTAS",
           {{"Libro IVA Ventas"},
            {"Ranking de Clientes"},
            {"Ventas por Zona"},
            {"Comisiones de Vendedores"},
            {"Resúmenes de Cuenta"},
            {"Deudores por Antigüedad"},
            {"Estadística Mensual de Ventas"},
            {"Cobranzas del Período"}}},
          {"Procesos",
           K::Procesos,
           "PR_VENTAS",
           {{"Facturación por Lotes"},
            {"Actualización de Precios", "EM_PLANILLAARTICULOS"},
            {"Planilla de Edición de Datos", "EM_PLANILLAEDITDATOS"},
            {"Cierre Fiscal Diario", "UTLFISCAL"},
            {"Cierre de Punto de Venta", "V_MV_VENTASPDV"},
            {"Envío de Facturas Electrónicas"},
            {"Cálculo de Comisiones"}}}},
         {}},
        {"D75",
         "Caja y Bancos",
         "CAJA",
         {{"Archivos",
           K::Archivos,
           "V_TA_TESORERIA",
           {{"Cajas", "V_TA_CAJAS", "CAJA"},
            {"Bancos", "V_TA_BANCOS", "BANCOS"},
            {"Cuentas Bancarias"},
            {"Chequeras", "V_TA_CTRL_CHEQUERAS"},
            {"Tarjetas de Crédito"},
            {"Conceptos de Caja"},
            {"Medios de Pago"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_TESORERIA",
           {{"Ingresos de Caja"},
            {"Egresos de Caja"},
            {"Depósitos Bancarios"},
            {"Transferencias entre Cuentas"},
            {"Débitos Bancarios"},
            {"Créditos Bancarios"},
            {"Cheques Rechazados"},
            {"Cupones de Tarjeta"}}},
          {"Consultas",
           K::Consultas,
           "CONS_TESORERIA",
           {{"Saldos de Caja"},
            {"Movimientos de Caja"},
            {"Cartera de Cheques"},
            {"Cheques Diferidos"},
            {"Movimientos Bancarios"},
            {"Agenda de Cheques"}}},
          {"Informes",
           K::Informes,
           "RP_TESORERIA",
           {{"Arqueo de Caja"},
            {"Libro Banco"},
            {"Flujo de Fondos"},
            {"Cheques por Vencimiento"},
            {"Liquidaciones de Tarjetas"}}},
          {"Procesos",
           K::Procesos,
           "PR_TESORERIA",
           {{"Apertura de Caja"},
            {"Cierre de Caja"},
            {"Conciliación Bancaria"},
            {"Importación de Extractos", nullptr, nullptr, false},
            {"Rendición de Cajeros"}}}},
         {}},
        {"D80",
         "Stock",
         "STOCK",
         {{"Archivos",
           K::Archivos,
           "V_TA_STOCK",
           {{"Depósitos", "V_TA_DEPOSITO", "DEPOSITOS"},
            {"Artículos de Stock", "V_MA_ARTICULOS2", "ARTICULOS"},
            {"Insumos", "V_MA_INSUMOS"},
            {"Ubicaciones"},
            {"Motivos de Movimiento", "V_TA_MOTIVOSTOCK"},
            {"Lotes y Vencimientos"},
            {"Números de Serie"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_STOCK",
           {{"Ajustes de Stock"},
            {"Transferencias entre Depósitos"},
            {"Remitos Internos"},
            {"Ingresos de Mercadería"},
            {"Egresos de Mercadería"},
            {"Inventarios Físicos"},
            {"Faltantes de Stock", "V_MV_FALTANTES"}}},
          {"Consultas",
           K::Consultas,
           "CONS_STOCK",
           {{"Ficha de Stock", "V_CONS_FICHA_STOCK"},
            {"Stock por Depósito"},
            {"Stock Valorizado"},
            {"Artículos bajo Punto de Pedido"},
            {"Movimientos por Artículo"},
            {"Vencimientos de Lotes"}}},
          {"Informes",
           K::Informes,
           "RP_STOCK",
           {{"Reporte de Stock", "RP_STOCK"},
            {"Inventario Valorizado"},
            {"Rotación de Artículos"},
            {"Informe de Demanda de Stock", "EM_DMD_InformeStock"},
            {"Diferencias de Inventario"}}},
          {"Procesos",
           K::Procesos,
           "PR_STOCK",
           {{"Recálculo de Stock"},
            {"Cierre de Inventario"},
            {"Actualización de Puntos de Pedido"},
            {"Mapa de Depósito", "KXMAPA"},
            {"Reposición Automática"}}}},
         {}},
        {"D95",
         "Contabilidad",
         "CONTABILIDAD",
         {{"Archivos",
           K::Archivos,
           "V_TA_CONTABLE",
           {{"Plan de Cuentas", "V_MA_CUENTAS", "CUENTAS"},
            {"Ejercicios Contables", "MV_EJERCICIOS"},
            {"Centros de Costo Contables", "MA_CUENTASCCOSTO"},
            {"Subdiarios", "MA_SUBDIARIOSCOMPROBANTES"},
            {"Modelos de Asiento"},
            {"Cuentas de Ajuste"}}},
          {"Comprobantes",
           K::Comprobantes,
           "V_MV_ASIENTOS",
           {{"Asientos Manuales"},
            {"Asientos de Apertura"},
            {"Asientos de Cierre"},
            {"Asientos de Ajuste"},
            {"Reclasificaciones"}}},
          {"Consultas",
           K::Consultas,
           "CONS_CONTABLE",
           {{"Consulta de Asientos", "CONS_MV_ASIENTOS"},
            {"Mayor de Cuentas"},
            {"Saldos por Cuenta"},
            {"Movimientos por Centro de Costo"},
            {"Asientos Descuadrados"}}},
          {"Informes",
           K::Informes,
           "RP_CONTABLE",
           {{"Libro Diario"},
            {"Libro Mayor"},
            {"Balance de Sumas y Saldos"},
            {"Estado de Resultados"},
            {"Balance General"},
            {"Subdiario de IVA"}},
           // Stored as some installations have it: lower case with a trailing blank.
           "informes "},
          {"Procesos",
           K::Procesos,
           "PR_CONTABLE",
           {{"Generación de Asientos Automáticos"},
            {"Cierre de Ejercicio"},
            {"Apertura de Ejercicio"},
            {"Renumeración de Asientos"},
            {"Ajuste por Inflación", nullptr, nullptr, false},
            {"Exportación a Estudio Contable"}}}},
         {}},
        {"D99",
         "Sistema",
         "SISTEMA",
         {{"Seguridad",
           K::Procesos,
           "V_TA_SEGURIDAD",
           {{"Asignación de Tareas por Usuario", "VANDRIA", "USUARIOS"},
            {"Asignación de Tareas por Grupos", "VANDRIA GRUPOS", "USUARIOS"},
            {"Usuarios del Sistema", "V_TA_USUARIOS", "USUARIOS"},
            {"Cambio de Contraseña"},
            {"Control de Accesos", "CONS_CONTROL_ACCESO"},
            {"Auditoría de Acciones", "CONS_V_MV_CPTEACCIONES"}}},
          {"Configuración",
           K::Procesos,
           "V_TA_CONFIGURACION",
           {{"Configuración General"},
            {"Puntos de Venta y Empresas del Grupo", "V_TA_TPV"},
            {"Controladores Fiscales", "UTL_CTRLFISCAL"},
            {"Interfaces", "V_TA_INTERFACES"},
            {"Apariencia del Sistema"}}},
          {"Utilidades",
           K::Procesos,
           "UTILIDADES",
           {{"Copia de Seguridad", "EM_Backup"},
            {"Control de Base de Datos", "Controlbaseap"},
            {"Acumulados de la Base", "EM_DBACUM"},
            {"Transferencia a Puntos de Venta", "KXTRANS"},
            {"Liquidación Programada", "TIMERLIQUIDACION"},
            {"Interfaz de Artículos", "Interface_Art"}}}},
         {}},
    };
    return modules;
}

// Appends rows in order: the module row first, then each section followed by its tasks, each task
// followed by its actions, and finally the submodules. parent is empty for a top-level module and
// the parent module's code for a submodule.
void AddModule(const Module& module, const std::string& parent, std::vector<MenuRow>& rows) {
    // The module row carries the module's own image and an empty proceso.
    rows.push_back({module.code, parent, module.name, module.imagen, {}});
    // Submodule codes are collected before numbering sections so that a section key never equals
    // one. In D40 the second section would be D4020, which belongs to Órdenes de Producción, so
    // the loop below moves it to D4030, and the later sections become D4040, D4050 and D4060.
    std::set<std::string> reserved;
    for (const Module& sub : module.subModules)
        reserved.insert(sub.code);
    // Section numbers rise by 10 and keep counting past skipped values, so a skip shifts every
    // following section up by one slot.
    int sectionNumber = 0;
    for (const Section& section : module.sections) {
        std::string sectionKey;
        do {
            sectionNumber += 10;
            sectionKey = module.code + TwoDigits(sectionNumber);
        } while (reserved.count(sectionKey));
        rows.push_back({sectionKey,
                        module.code,
                        section.name,
                        section.imagen ? section.imagen : ImageOf(section.kind),
                        {}});
        // Task keys append (position + 1) × 10, so the first task of section D1010 is D101010. The
        // largest section in the table has nine tasks, so this suffix stays at two digits.
        for (size_t t = 0; t < section.tasks.size(); ++t) {
            const Task& task = section.tasks[t];
            std::string taskKey = sectionKey + TwoDigits(static_cast<int>(t + 1) * 10);
            // Example: the second task of D60's "Comprobantes" section has its own proceso
            // "V_MV_VENTAS NC", while the first task of D30's "Archivos" section defaults to
            // "V_TA_PRESUPUESTOS 01".
            std::string proceso =
                task.proceso ? task.proceso
                             : std::string(section.program) + " " + TwoDigits(static_cast<int>(t + 1));
            rows.push_back(
                {taskKey, sectionKey, task.name, task.imagen ? task.imagen : "", proceso, task.enabled});
            // Each action row hangs under its task. For example, the first action of D30's first
            // voucher task has key D30201010, title "Emisión de Presupuestos a Clientes" and
            // proceso "V_MV_PRESUPUESTOS 01 EMITE". A disabled task's actions are disabled too.
            const auto& operations = OperationsOf(section.kind);
            for (size_t o = 0; o < operations.size(); ++o) {
                rows.push_back({taskKey + TwoDigits(static_cast<int>(o + 1) * 10), taskKey,
                                std::string(operations[o].prefix) + task.name, "",
                                proceso + operations[o].suffix, task.enabled});
            }
        }
    }
    // Submodules recurse with this module's code as parent. Their keys are their own codes (D4020,
    // not a computed section number), and their sections start again at 10, e.g. D402010.
    for (const Module& sub : module.subModules)
        AddModule(sub, module.code, rows);
}

// Bulk rows for the benchmark company: a section of scheduled routines in each module,
// filled round-robin so that every module grows alike.
void AddFiller(std::vector<MenuRow>& rows, size_t total) {
    // Per top-level module, the filler section key and running counts of the routine tasks and
    // steps generated under it.
    struct Branch {
        std::string sectionKey;
        int tasks = 0;
        int steps = 0;
    };
    std::vector<Branch> branches;
    // Only top-level modules get a filler section, keyed by module code plus "99" (D1099 for D10).
    // The loop stops as soon as rows reach total, so no section row is added beyond it, and
    // branches may then hold fewer entries than there are modules.
    for (const Module& module : Catalogue()) {
        if (rows.size() >= total)
            break;
        std::string key = std::string(module.code) + "99";
        rows.push_back({key, module.code, "Rutinas Programadas", "PROCESOS", {}, true, false, true});
        branches.push_back({key});
    }
    // Serves the branches by index in turn and stops the moment rows reach total, so a list that
    // starts below total ends with exactly total rows.
    for (size_t next = 0; rows.size() < total; next = (next + 1) % branches.size()) {
        Branch& branch = branches[next];
        // A steps count of 0 or 99 opens a new task in the branch: the task counter rises and
        // steps resets. The first task of D1099 gets key D109901 and proceso "PR_RUTINAS D109901".
        if (branch.steps == 0 || branch.steps == 99) {
            ++branch.tasks;
            branch.steps = 0;
            std::string taskKey = branch.sectionKey + TwoDigits(branch.tasks);
            rows.push_back({taskKey, branch.sectionKey, "Rutina Programada " + TwoDigits(branch.tasks), "",
                            "PR_RUTINAS " + branch.sectionKey + TwoDigits(branch.tasks), true, false, true});
            // continue still runs the loop's increment, so the next visit goes to the next branch.
            continue;
        }
        // A step row's key is the current task's key plus the two-digit step number: step 3 of
        // D109901 is D10990103, with proceso "PR_RUTINAS D109901 03".
        ++branch.steps;
        std::string taskKey = branch.sectionKey + TwoDigits(branch.tasks);
        rows.push_back({taskKey + TwoDigits(branch.steps), taskKey,
                        "Paso " + TwoDigits(branch.steps) + " de la Rutina " + TwoDigits(branch.tasks), "",
                        "PR_RUTINAS " + taskKey + " " + TwoDigits(branch.steps), true, false, true});
    }
}

}  // namespace

// Top-level modules are added with an empty parent, in catalogue order, before any other change to
// the list.
std::vector<MenuRow> BuildMenuCatalogue(DemoSize size) {
    std::vector<MenuRow> rows;
    // The reservation only spares reallocations; the large figure matches the total AddFiller is
    // asked to reach.
    rows.reserve(size == DemoSize::Large ? 20000 : 1200);
    for (const Module& module : Catalogue())
        AddModule(module, {}, rows);
    // A few entries as an old installation leaves them: without an order, which the menu
    // loader fills from the key before reading.
    for (MenuRow& row : rows)
        if (row.titulo == "D9930")
            row.ordenMissing = true;
    // The filler runs last, after the legacy flag is set, and fills the list up to 20000 rows.
    if (size == DemoSize::Large)
        AddFiller(rows, 20000);
    return rows;
}

// Returns a menu separate from the main catalogue, with two root rows that have empty parents. The
// six T10 tasks get keys T1010 through T1060 and proceso "TELMOR 01" through "TELMOR 06". The loop
// bound of 6 must match the length of the tasks array.
std::vector<MenuRow> BuildTelemarketingMenu() {
    const char* tasks[] = {
        "Agenda de Llamadas",       "Campañas", "Contactos", "Guiones de Venta", "Resultados de Llamadas",
        "Seguimiento de Prospectos"};
    std::vector<MenuRow> rows;
    // Only five values are given here, so any later MenuRow fields keep their default values in
    // every telemarketing row.
    rows.push_back({"T10", {}, "Televentas", "TELEVENTAS", {}});
    for (int i = 0; i < 6; ++i)
        rows.push_back({"T10" + TwoDigits((i + 1) * 10), "T10", tasks[i], "", "TELMOR " + TwoDigits(i + 1)});
    // The report tasks have fixed proceso values rather than numbered ones, and their keys follow
    // the same parent-plus-two-digits rule as AddModule's keys.
    rows.push_back({"T20", {}, "Informes de Televentas", "INFORMES", {}});
    rows.push_back({"T2010", "T20", "Llamadas por Operador", "", "TELMOR RP01"});
    rows.push_back({"T2020", "T20", "Efectividad de Campañas", "", "TELMOR RP02"});
    return rows;
}

}  // namespace vandria::demo
