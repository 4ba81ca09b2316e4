/*
 * Generates the rows of the demo company's suite database from a fixed seed and writes them
 * through prepared statements: menu tasks, places, chart of accounts, families, users with their
 * grants, accounts and families, settings, points of sale and a few journal entries.
 * WriteCompanyData runs the builders in a fixed order and shares one DemoRandom among them, so
 * each builder's draws depend on how many the earlier ones made; only AddOptionGroups draws from a
 * generator of its own. The facts it returns let WriteSatelliteData copy the shared tables through
 * the attached company database and leave out the users kept only at head office.
 */
#include "demo/DemoCompanyData.h"

#include "demo/DemoRandom.h"
#include "demo/MenuCatalogue.h"
#include "suite/Utilidades.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace vandria::demo {

namespace {

using Text = std::optional<std::string>;
using Flag = std::optional<int>;

// Every run draws the same company.
constexpr std::uint64_t kSeed = 0x56414E44524941ULL;

// Zero-pads `number` to at least `width` digits with printf's %0*d: Digits(7, 4) gives "0007", and
// Digits(125, 2) gives "125", since the width is only a minimum. The 16-character buffer holds any
// int with its sign.
std::string Digits(int number, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, number);
    return text;
}

// Login names are plain upper-case letters: "Muñoz" gives MUNOZ.
std::string AsciiUpper(const std::string& utf8) {
    // Canonical decomposition splits an accented letter into its base letter and a combining mark
    // above 127, so the mark is dropped and the base kept: "Pérez" becomes PEREZ. Spaces, digits
    // and punctuation are dropped as well, since they are not letters.
    QString decomposed = QString::fromStdString(utf8).normalized(QString::NormalizationForm_D);
    std::string result;
    for (QChar character : decomposed)
        if (character.unicode() < 128 && character.isLetter())
            result += static_cast<char>(character.toUpper().unicode());
    return result;
}

// Only A to Z change; every other byte, UTF-8 sequences included, is kept as it is, which is
// enough for the ASCII logins it is applied to for addresses and passwords.
std::string Lower(std::string text) {
    for (char& character : text)
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    return text;
}

// ---------------------------------------------------------------- business units and places

struct Unit {
    const char* code;
    const char* name;
};
// Three units; BuildUsers picks one with unitDraw % 3, so the count here and that modulus go
// together.
const Unit kUnits[] = {{"0001", "Casa Central"}, {"0002", "Sucursal Norte"}, {"0003", "Sucursal Sur"}};

// unit: nullptr is a box without a unit (null), "" one whose unit was cleared.
struct CashBox {
    const char* code;
    const char* name;
    const char* unit;
};
// Boxes 0006 and 0007 belong to no unit, one stored as null and one as empty, so CashBoxesFor
// offers both to every user. AddOptionGroups falls back to 0006 because every unit offers it.
const CashBox kCashBoxes[] = {
    {"0001", "Caja Central 1", "0001"},     {"0002", "Caja Central 2", "0001"},
    {"0003", "Caja Norte", "0002"},         {"0004", "Caja Sur", "0003"},
    {"0005", "Caja Sur Mostrador", "0003"}, {"0006", "Tesorería", nullptr},
    {"0007", "Caja de Cobranzas", ""},
};

// A nonzero `shared` makes WarehousesFor offer the warehouse to users of every unit; it is written
// as COMPARTIDO.
struct Warehouse {
    const char* code;
    const char* name;
    const char* unit;
    int shared;
};
// Only 0004 and 0005 are shared, so each unit's users are offered those two plus their own. 0006
// has no unit and is not shared, so WarehousesFor never offers it and no drawn user gets it.
const Warehouse kWarehouses[] = {
    {"0001", "Depósito Central", "0001", 0},
    {"0002", "Depósito Norte", "0002", 0},
    {"0003", "Depósito Sur", "0003", 0},
    {"0004", "Depósito en Tránsito", nullptr, 1},
    {"0005", "Depósito de Devoluciones", "0001", 1},
    {"0006", "Depósito de Terceros", nullptr, 0},
};

// Ten sellers, written as 0001 to 0010. WritePlaces loops exactly ten times over this table, and
// BuildUsers hands out IdVendedor codes in the same range.
const char* const kSellers[] = {"Martín Acosta", "Laura Benítez",   "Diego Fernández", "Carolina Giménez",
                                "Pablo Herrera", "Valeria Ledesma", "Sergio Medina",   "Florencia Navarro",
                                "Gustavo Ortiz", "Natalia Quiroga"};

// Treats a null unit and an empty unit alike, so both kinds of unitless box are offered
// everywhere.
bool HasNoUnit(const char* unit) {
    return unit == nullptr || *unit == '\0';
}

// The cash boxes a user of `unit` is offered: those of the unit and those without one.
std::vector<std::string> CashBoxesFor(const Text& unit) {
    // With no unit, only the unitless boxes come back; for unit 0001 the result is 0001, 0002,
    // 0006 and 0007, in table order. The list is never empty, so a pick from it always has a
    // choice.
    std::vector<std::string> codes;
    for (const CashBox& box : kCashBoxes)
        if (HasNoUnit(box.unit) || (unit && *unit == box.unit))
            codes.push_back(box.code);
    return codes;
}

// The warehouses a user of `unit` is offered: those of the unit and the shared ones.
std::vector<std::string> WarehousesFor(const Text& unit) {
    // A user without a unit is offered just 0004 and 0005, and one of unit 0003 gets 0003, 0004
    // and 0005. `warehouse.unit` is tested before the comparison, so a warehouse without a unit
    // matches only through `shared`.
    std::vector<std::string> codes;
    for (const Warehouse& warehouse : kWarehouses)
        if (warehouse.shared || (unit && warehouse.unit && *unit == warehouse.unit))
            codes.push_back(warehouse.code);
    return codes;
}

// Writes the units, cash boxes, warehouses and sellers that the users' codes point into. A null
// unit is bound as SQL NULL, while box 0007's empty string is bound as an empty text, so the data
// keeps both forms.
void WritePlaces(SqliteFile& database) {
    Statement units(database.Handle(), "INSERT INTO V_TA_UNIDADNEGOCIO (Codigo, Descripcion) VALUES (?, ?)");
    for (const Unit& unit : kUnits)
        units.Row(unit.code, unit.name);
    Statement boxes(database.Handle(),
                    "INSERT INTO V_TA_CAJAS (IDCAJAS, Descripcion, UNIDADNEGOCIO) VALUES (?, ?, ?)");
    for (const CashBox& box : kCashBoxes)
        boxes.Row(box.code, box.name, box.unit ? Text(box.unit) : Text());
    Statement warehouses(database.Handle(),
                         "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO, COMPARTIDO) "
                         "VALUES (?, ?, ?, ?)");
    for (const Warehouse& warehouse : kWarehouses)
        warehouses.Row(warehouse.code, warehouse.name, warehouse.unit ? Text(warehouse.unit) : Text(),
                       warehouse.shared);
    Statement sellers(database.Handle(),
                      "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE, COMISION, BAJA) VALUES (?, ?, ?, 0)");
    // Commissions rise by a quarter point per seller: 2.5 for 0001 up to 4.75 for 0010.
    for (int i = 0; i < 10; ++i)
        sellers.Row(Digits(i + 1, 4), kSellers[i], 2.5 + 0.25 * i);
}

// ---------------------------------------------------------------- menu

struct Menu {
    std::vector<MenuRow> rows;
    // Maps a task key to its parent's key, taken from each row's Titulo. A row without a parent
    // has no entry here, which ends the upward walk in Grants.
    std::map<std::string, std::string> parentOf;
    // These are pointers into `rows`, so rows must not be added or removed once this list is
    // filled.
    std::vector<const MenuRow*> grantable;  // enabled rows of the real catalogue (no bulk rows)
};

// Writes the demo system's catalogue under ORBA and the telemarketing rows under TELMOR through
// one statement. An empty title, image or process becomes NULL. Orden takes the row's own key
// unless the row is marked as lacking one, and HABILITADO is 1 or 0.
void WriteMenu(SqliteFile& database, const Menu& menu, const std::vector<MenuRow>& otherSystem) {
    Statement insert(database.Handle(),
                     "INSERT INTO TA_MENU (MENU, Clave, Titulo, Nombre, Imagen, Proceso, Orden, HABILITADO) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto write = [&](const char* system, const MenuRow& row) {
        insert.Row(system, row.clave, row.titulo.empty() ? Text() : Text(row.titulo), row.nombre,
                   row.imagen.empty() ? Text() : Text(row.imagen),
                   row.proceso.empty() ? Text() : Text(row.proceso),
                   row.ordenMissing ? Text() : Text(row.clave), row.enabled ? 1 : 0);
    };
    for (const MenuRow& row : menu.rows)
        write("ORBA", row);
    for (const MenuRow& row : otherSystem)
        write("TELMOR", row);
}

// The grants of a profile: each enabled task under one of `prefixes` with the given chance,
// and every parent of a granted task, since checking a task checks its parent.
std::set<std::string> Grants(const Menu& menu, const std::vector<std::string>& prefixes, int chance,
                             DemoRandom& random) {
    std::set<std::string> granted;
    for (const MenuRow* task : menu.grantable) {
        const MenuRow& row = *task;
        bool inProfile = false;
        // rfind(prefix, 0) == 0 is a prefix test: profile "D60" covers D60, D6020 and any longer
        // key that starts with it. Overlapping prefixes grant nothing twice, since the result is a
        // set.
        for (const std::string& prefix : prefixes)
            inProfile = inProfile || row.clave.rfind(prefix, 0) == 0;
        // Percent is drawn only for tasks inside the profile, because of the short-circuit. The
        // number of draws therefore depends on the profile, and so does everything drawn later
        // from the same generator.
        if (!inProfile || !random.Percent(chance))
            continue;
        // Climbs parentOf from the granted task, inserting each key. It stops at a key with no
        // parent, or at the first key already granted, whose ancestors are already in the set; the
        // insert check also ends any loop in the parent links.
        for (std::string key = row.clave; !key.empty();) {
            if (!granted.insert(key).second)
                break;
            auto parent = menu.parentOf.find(key);
            key = parent == menu.parentOf.end() ? std::string() : parent->second;
        }
    }
    return granted;
}

// ---------------------------------------------------------------- chart of accounts

struct Account {
    // A dotted code whose length gives its level: headings are 1 or 3 characters, ledgers 6 and
    // accounts 12, such as 1.1.01.00001.
    std::string code;
    std::string name;
    // CL for clients, PR for suppliers, null otherwise. CONTADURIA in AddOptionGroups tells the
    // fixed accounts from clients and suppliers by this field.
    Text tipoVista = {};
    // Set only for payment means. BuildUsers treats exactly the accounts that have it set as
    // payment means, splitting them by bloqueo.
    Text medioDePago = {};
    Text codigoOpcional = {};
    // 1 marks a blocked account. A blocked payment mean is kept out of the usable list that groups
    // and users draw from.
    int bloqueo = 0;
};

struct PaymentMean {
    const char* name;
    const char* medio;
    const char* opcional;  // "" shows the payment-means code itself
    int bloqueo;
};

// The 19 payment means become 1.1.01.00001 to 1.1.01.00019 in this order, so the first one is the
// account that the sample opening entry debits. Two of them are blocked.
const PaymentMean kPaymentMeans[] = {
    {"Caja en Pesos", "1", "EF", 0},
    {"Caja en Dólares", "1", "USD", 0},
    {"Caja Chica", "1", "", 0},
    {"Banco Nación Cuenta Corriente", "4", "TRF", 0},
    {"Banco Galicia Cuenta Corriente", "4", "", 0},
    {"Banco Provincia Caja de Ahorro (cerrada)", "4", "TRF", 1},
    {"Valores a Depositar", "2", "CH", 0},
    {"Cheques Diferidos de Terceros", "2", "CHD", 0},
    {"Tarjeta Visa", "3", "VISA", 0},
    {"Tarjeta Mastercard", "3", "MC", 0},
    {"Tarjeta American Express", "3", "AMEX", 0},
    {"Tarjeta Cabal (suspendida)", "3", "CABAL", 1},
    {"Tarjeta Naranja", "3", "NAR", 0},
    {"Tarjeta de Débito Maestro", "5", "DEB", 0},
    {"Tarjeta de Débito Visa Electron", "5", "", 0},
    {"Mercado Pago", "6", "QR", 0},
    {"Transferencias Inmediatas", "4", "CVU", 0},
    {"Vales y Bonos de Compra", "7", "BONO", 0},
    {"Cuenta Corriente de Clientes", "8", "CTACTE", 0},
};

struct Ledger {
    const char* code;  // level-3 code
    const char* name;
    // Names of the ledger's level-4 accounts, numbered from 00001 in the order listed.
    std::vector<const char*> accounts;
};

struct Heading {
    const char* code;
    const char* name;
};

// The level-1 and level-2 titles, with codes of 1 and 3 characters. They come first in the chart
// and are never imputable.
const Heading kHeadings[] = {
    {"1", "ACTIVO"},
    {"1.1", "ACTIVO CORRIENTE"},
    {"1.2", "ACTIVO NO CORRIENTE"},
    {"2", "PASIVO"},
    {"2.1", "PASIVO CORRIENTE"},
    {"2.2", "PASIVO NO CORRIENTE"},
    {"3", "PATRIMONIO NETO"},
    {"3.1", "CAPITAL"},
    {"3.2", "RESULTADOS"},
    {"4", "INGRESOS"},
    {"4.1", "INGRESOS OPERATIVOS"},
    {"4.2", "OTROS INGRESOS"},
    {"5", "EGRESOS"},
    {"5.1", "COSTO DE VENTAS"},
    {"5.2", "GASTOS DE COMERCIALIZACIÓN"},
    {"5.3", "GASTOS DE ADMINISTRACIÓN"},
    {"5.4", "GASTOS FINANCIEROS"},
};

// Level-3 ledgers and their accounts; 1.1.01 holds the payment means, 1.1.03 the clients
// and 2.1.01 the suppliers (filled apart).
const std::vector<Ledger>& Ledgers() {
    // Built on the first call and kept for the run. The accounts must stay in order, because the
    // ledger samples and the group grants address accounts by number, such as 1.1.04.00002 for the
    // second name under 1.1.04.
    static const std::vector<Ledger> ledgers = {
        {"1.1.01", "CAJA Y BANCOS", {}},
        {"1.1.02", "INVERSIONES TRANSITORIAS", {"Plazo Fijo Banco Nación", "Fondos Comunes de Inversión"}},
        {"1.1.03", "DEUDORES POR VENTAS", {}},
        {"1.1.04",
         "OTROS CRÉDITOS",
         {"Anticipos a Proveedores", "IVA Crédito Fiscal", "Percepciones de Ingresos Brutos",
          "Retenciones de Ganancias Sufridas", "Deudores Varios", "Préstamos al Personal"}},
        {"1.1.05",
         "BIENES DE CAMBIO",
         {"Mercaderías de Reventa", "Materias Primas", "Productos en Proceso", "Productos Terminados",
          "Mercaderías en Tránsito"}},
        {"1.2.01",
         "BIENES DE USO",
         {"Inmuebles", "Rodados", "Muebles y Útiles", "Instalaciones", "Equipos de Computación",
          "Máquinas y Herramientas", "Amortización Acumulada de Rodados",
          "Amortización Acumulada de Muebles y Útiles"}},
        {"1.2.02", "ACTIVOS INTANGIBLES", {"Marcas y Patentes", "Licencias de Software"}},
        {"2.1.01", "PROVEEDORES", {}},
        {"2.1.02",
         "DEUDAS BANCARIAS",
         {"Adelantos en Cuenta Corriente", "Préstamos Bancarios", "Cheques Diferidos Emitidos"}},
        {"2.1.03",
         "DEUDAS FISCALES",
         {"IVA Débito Fiscal", "IVA a Pagar", "Ingresos Brutos a Pagar", "Impuesto a las Ganancias a Pagar",
          "Retenciones a Depositar", "Percepciones a Depositar"}},
        {"2.1.04",
         "DEUDAS SOCIALES",
         {"Sueldos a Pagar", "Cargas Sociales a Pagar", "Sindicato a Pagar", "Vacaciones a Pagar",
          "Aguinaldo a Pagar"}},
        {"2.1.05", "OTRAS DEUDAS", {"Acreedores Varios", "Anticipos de Clientes", "Dividendos a Pagar"}},
        {"2.2.01", "DEUDAS A LARGO PLAZO", {"Préstamos Hipotecarios", "Contratos de Leasing"}},
        {"3.1.01", "CAPITAL SOCIAL", {"Capital Suscripto", "Aportes Irrevocables", "Ajuste de Capital"}},
        {"3.2.01",
         "RESULTADOS ACUMULADOS",
         {"Resultados No Asignados", "Resultado del Ejercicio", "Reserva Legal"}},
        {"4.1.01",
         "VENTAS",
         {"Ventas de Mercaderías", "Ventas de Servicios", "Ventas por Internet", "Ventas Mayoristas",
          "Devoluciones sobre Ventas", "Bonificaciones Otorgadas"}},
        {"4.2.01",
         "INGRESOS FINANCIEROS",
         {"Intereses Ganados", "Diferencias de Cambio Positivas", "Descuentos Obtenidos",
          "Recargos Cobrados"}},
        {"4.2.02",
         "INGRESOS VARIOS",
         {"Alquileres Ganados", "Recupero de Deudores Incobrables", "Venta de Bienes de Uso"}},
        {"5.1.01",
         "COSTO DE MERCADERÍAS",
         {"Costo de Mercaderías Vendidas", "Fletes de Compra", "Diferencias de Inventario"}},
        {"5.2.01",
         "GASTOS DE VENTA",
         {"Comisiones de Vendedores", "Publicidad y Propaganda", "Fletes y Acarreos", "Gastos de Embalaje",
          "Deudores Incobrables", "Impuesto a los Ingresos Brutos"}},
        {"5.3.01",
         "GASTOS DE PERSONAL",
         {"Sueldos y Jornales", "Cargas Sociales", "Aguinaldo", "Indemnizaciones",
          "Capacitación del Personal", "Ropa de Trabajo"}},
        {"5.3.02",
         "GASTOS GENERALES",
         {"Alquileres Pagados", "Energía Eléctrica", "Gas", "Agua", "Teléfono e Internet",
          "Papelería y Útiles", "Honorarios Profesionales", "Seguros", "Mantenimiento y Reparaciones",
          "Limpieza", "Vigilancia", "Movilidad y Viáticos", "Amortizaciones de Bienes de Uso",
          "Impuestos y Tasas Municipales", "Gastos de Sistemas"}},
        {"5.4.01",
         "GASTOS FINANCIEROS",
         {"Intereses Pagados", "Comisiones Bancarias", "Impuesto a los Débitos y Créditos",
          "Diferencias de Cambio Negativas", "Gastos de Tarjetas de Crédito"}},
    };
    // The same vector is returned on every call, so its addresses stay stable for the whole run.
    return ledgers;
}

// Drawn for regular users' descriptions and logins and for one kind of client name. The draws use
// std::size of each table, so adding a name changes which name every later draw picks.
const char* const kFirstNames[] = {
    "Juan",     "María",   "Carlos",    "Ana",     "Jorge",   "Lucía",    "Roberto",  "Silvia",    "Daniel",
    "Patricia", "Marcelo", "Gabriela",  "Ricardo", "Claudia", "Fernando", "Verónica", "Alejandro", "Mónica",
    "Hernán",   "Paula",   "Sebastián", "Romina",  "Leandro", "Mariana",  "Federico", "Cecilia",   "Matías",
    "Andrea",   "Nicolás", "Soledad",   "Julián",  "Lorena",  "Emilio",   "Graciela", "Tomás",     "Inés"};

// Also copied into a vector in BuildUsers for random.Pick; the same kind of size dependence
// applies there.
const char* const kSurnames[] = {
    "Pérez",     "González", "Rodríguez", "Fernández", "López",    "Martínez", "García",    "Gómez",
    "Díaz",      "Sánchez",  "Romero",    "Sosa",      "Álvarez",  "Torres",   "Ruiz",      "Ramírez",
    "Flores",    "Acosta",   "Benítez",   "Medina",    "Herrera",  "Suárez",   "Aguirre",   "Giménez",
    "Gutiérrez", "Pereyra",  "Molina",    "Castro",    "Ortiz",    "Silva",    "Núñez",     "Luna",
    "Juárez",    "Cabrera",  "Ríos",      "Ferreyra",  "Godoy",    "Morales",  "Domínguez", "Muñoz",
    "Peralta",   "Vega",     "Carrizo",   "Quiroga",   "Castillo", "Ledesma",  "Ojeda",     "Villalba",
    "Cardozo",   "Navarro"};

// Place names for client and supplier names; drawn once for every such name, whether the chosen
// pattern uses it or not.
const char* const kPlaces[] = {"del Sur",      "Patagonia",    "Rosario",    "Mendoza",       "Córdoba",
                               "Litoral",      "del Oeste",    "Pampeana",   "Atlántica",     "del Valle",
                               "Cuyo",         "Norte Grande", "Río Cuarto", "Mar del Plata", "Tandil",
                               "Bahía Blanca", "Neuquén",      "Salta"};

// Draws a surname and a place before choosing among eight patterns, so every client costs those
// three draws whatever the pattern. Pattern 3 also draws a first name and adds a fourth draw.
std::string ClientName(DemoRandom& random) {
    std::string surname = kSurnames[random.Below(static_cast<int>(std::size(kSurnames)))];
    std::string place = kPlaces[random.Below(static_cast<int>(std::size(kPlaces)))];
    switch (random.Below(8)) {
        case 0:
            return surname + " Hnos. S.R.L.";
        case 1:
            return "Distribuidora " + place + " S.A.";
        case 2:
            return surname + " y Asociados";
        case 3:
            return surname + ", " + kFirstNames[random.Below(static_cast<int>(std::size(kFirstNames)))];
        case 4:
            return "Corralón " + place;
        case 5:
            return "Constructora " + surname + " S.A.";
        case 6:
            return "Ferretería " + surname;
        default:
            return "Comercial " + place + " S.R.L.";
    }
}

// Shaped like ClientName, with seven patterns and none drawing more than the three numbers, so
// every supplier costs exactly three draws.
std::string SupplierName(DemoRandom& random) {
    std::string surname = kSurnames[random.Below(static_cast<int>(std::size(kSurnames)))];
    std::string place = kPlaces[random.Below(static_cast<int>(std::size(kPlaces)))];
    switch (random.Below(7)) {
        case 0:
            return "Industrias " + surname + " S.A.";
        case 1:
            return "Importadora " + place + " S.A.";
        case 2:
            return surname + " Distribuciones";
        case 3:
            return "Metalúrgica " + place;
        case 4:
            return "Pinturerías " + place + " S.R.L.";
        case 5:
            return "Papelera " + surname + " S.A.";
        default:
            return "Eléctrica " + place + " S.R.L.";
    }
}

// The chart of accounts: headings, ledgers, their accounts, and clients and suppliers
// until the total is reached. Codes are 1, 1.1, 1.1.01, 1.1.01.00001: the group screen
// nests them by code length, so each level keeps one length.
std::vector<Account> BuildAccounts(DemoSize size, DemoRandom& random) {
    // Headings come first, then each ledger followed by its own accounts, so the vector is in
    // chart order up to the clients and suppliers appended at the end.
    std::vector<Account> accounts;
    for (const Heading& heading : kHeadings)
        accounts.push_back({heading.code, heading.name});
    for (const Ledger& ledger : Ledgers()) {
        accounts.push_back({ledger.code, ledger.name});
        std::string code = ledger.code;
        // Only 1.1.01 gets the payment means. The named-account numbering below restarts at 00001,
        // so 1.1.01 must keep an empty name list, or codes would repeat.
        if (code == "1.1.01") {
            int number = 0;
            for (const PaymentMean& mean : kPaymentMeans)
                accounts.push_back({code + "." + Digits(++number, 5),
                                    mean.name,
                                    {},
                                    Text(mean.medio),
                                    Text(mean.opcional),
                                    mean.bloqueo});
        }
        int number = 0;
        for (const char* name : ledger.accounts)
            accounts.push_back({code + "." + Digits(++number, 5), name});
    }
    // Clients and suppliers fill the chart up to the total. With the Normal total of 540 and 155
    // fixed rows (17 headings, 23 ledgers, 19 payment means and 96 named accounts), 385 remain:
    // 231 clients (385 * 3 / 5, rounded down) and 154 suppliers. Large leaves 49,845, split into
    // 29,907 and 19,938.
    const int total = size == DemoSize::Large ? 50000 : 540;
    const int remaining = total - static_cast<int>(accounts.size());
    const int clients = remaining * 3 / 5;
    // Five digits cover the Large company's 29,907 clients. About 5 % of clients and 3 % of
    // suppliers are drawn as blocked.
    for (int i = 1; i <= clients; ++i)
        accounts.push_back(
            {"1.1.03." + Digits(i, 5), ClientName(random), Text("CL"), {}, {}, random.Percent(5) ? 1 : 0});
    for (int i = 1; i <= remaining - clients; ++i)
        accounts.push_back(
            {"2.1.01." + Digits(i, 5), SupplierName(random), Text("PR"), {}, {}, random.Percent(3) ? 1 : 0});
    return accounts;
}

void WriteAccounts(SqliteFile& database, const std::vector<Account>& accounts) {
    Statement insert(
        database.Handle(),
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, MedioDePago, CodigoOpcional, bloqueo, "
        "IMPUTABLE) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const Account& account : accounts) {
        // Accounts that are not payment means are stored both ways the suite leaves them:
        // an empty code and no code at all.
        Text medio =
            account.medioDePago ? account.medioDePago : ((account.code.back() - '0') % 2 ? Text("") : Text());
        // For the other accounts, MedioDePago goes by the last character of the code: an odd final
        // digit stores an empty text and an even one stores NULL, so 1.1.02.00001 gets "" and
        // 1.1.02.00002 or heading 1.2 gets NULL. IMPUTABLE is 1 only for codes longer than six
        // characters, the level-4 accounts; ledgers like 1.1.01 and headings are 0.
        insert.Row(account.code, account.name, account.tipoVista, medio, account.codigoOpcional,
                   account.bloqueo, account.code.size() > 6 ? 1 : 0);
    }
}

// ---------------------------------------------------------------- families

const char* const kFamilyTops[] = {"Ferretería General",
                                   "Herramientas",
                                   "Electricidad",
                                   "Iluminación",
                                   "Plomería y Sanitarios",
                                   "Pinturas",
                                   "Construcción",
                                   "Bulonería y Fijaciones",
                                   "Jardinería",
                                   "Limpieza",
                                   "Seguridad Industrial",
                                   "Maderas",
                                   "Automotor",
                                   "Camping y Aire Libre",
                                   "Bazar",
                                   "Climatización",
                                   "Vidriería",
                                   "Aberturas",
                                   "Sanitarios Premium",
                                   "Ferretería Industrial"};

// Named subfamilies exist for the first twelve tops only. BuildFamilies reads this table only
// while t < 12 and s < 3, and names every other subfamily after its top.
const char* const kFamilySubs[][3] = {
    {"Cerrajería", "Herrajes", "Adhesivos y Selladores"},
    {"Herramientas Manuales", "Herramientas Eléctricas", "Herramientas Neumáticas"},
    {"Cables y Conductores", "Tableros y Protecciones", "Tomas y Llaves"},
    {"Lámparas LED", "Artefactos de Interior", "Artefactos de Exterior"},
    {"Caños y Accesorios", "Grifería", "Bombas de Agua"},
    {"Látex", "Esmaltes Sintéticos", "Accesorios de Pintura"},
    {"Cementos y Cales", "Hierros", "Aislantes"},
    {"Tornillos", "Bulones y Tuercas", "Tarugos y Anclajes"},
    {"Riego", "Herramientas de Jardín", "Macetas"},
    {"Productos de Limpieza", "Escobas y Cepillos", "Bolsas y Descartables"},
    {"Guantes", "Calzado de Seguridad", "Protección Ocular y Auditiva"},
    {"Tableros de Madera", "Molduras", "Tirantes"},
};

// Names of the first six leaves under each subfamily. Later leaves are named Variedad with their
// line number.
const char* const kFamilyLines[] = {"Línea Profesional", "Línea Hogar", "Repuestos y Accesorios",
                                    "Línea Económica",   "Importados",  "Ofertas"};

struct Family {
    std::string code;
    std::string name;
};

// Families nest by code length (01, 0101, 010101) as the group screen's tree expects.
std::vector<Family> BuildFamilies(DemoSize size) {
    // Normal builds 12 tops with 3 subfamilies each (36) and 108 leaves, three per subfamily, for
    // 156 rows. Large builds 20 tops, 200 subfamilies and 4,780 leaves. The tops can never exceed
    // the 20 names of kFamilyTops.
    const int tops = size == DemoSize::Large ? 20 : 12;
    const int subsPerTop = size == DemoSize::Large ? 10 : 3;
    const int total = size == DemoSize::Large ? 5000 : 12 + 36 + 108;
    std::vector<Family> families;
    std::vector<Family> subs;
    for (int t = 0; t < tops; ++t) {
        std::string top = Digits(t + 1, 2);
        families.push_back({top, kFamilyTops[t]});
        for (int s = 0; s < subsPerTop; ++s) {
            std::string name = t < 12 && s < 3 ? std::string(kFamilySubs[t][s])
                                               : std::string(kFamilyTops[t]) + " Línea " + Digits(s + 1, 2);
            subs.push_back({top + Digits(s + 1, 2), name});
        }
    }
    // Subfamilies are appended only after every top, so the rows go level by level: tops, then
    // subfamilies, then leaves.
    families.insert(families.end(), subs.begin(), subs.end());
    const int leaves = total - static_cast<int>(families.size());
    for (int i = 0; i < leaves; ++i) {
        const Family& sub = subs[static_cast<size_t>(i) % subs.size()];
        int line = i / static_cast<int>(subs.size());
        std::string name =
            line < 6 ? sub.name + " " + kFamilyLines[line] : sub.name + " Variedad " + Digits(line + 1, 2);
        families.push_back({sub.code + Digits(line + 1, 2), name});
    }
    return families;
}

// ---------------------------------------------------------------- users and groups

// The per-user switches kept as columns; the order is the insert's.
constexpr std::array<const char*, 25> kFlagColumns = {"V_Modificaprecio",
                                                      "permitebloqueo",
                                                      "ModificaListaPrecios",
                                                      "ModificaCostos",
                                                      "V_CantidadNegativa",
                                                      "V_Descuentos",
                                                      "CondicionVenta",
                                                      "V_Recargos",
                                                      "V_Cotizacion",
                                                      "V_ConsultaHistorica",
                                                      "ADMINCENTRAL",
                                                      "astanular",
                                                      "astmodificar",
                                                      "provblockcondcpra",
                                                      "provsolocondcpra",
                                                      "verproforma",
                                                      "V_AbrirCajon",
                                                      "ChkSolicitudPnlSinOT",
                                                      "HelpCenter",
                                                      "VerChequesEnAgenda",
                                                      "CierreCiego",
                                                      "StockOcultaImportes",
                                                      "AnulaBonos",
                                                      "MuestraImporteOT",
                                                      "V_ModificaArtLuegoDeCargado"};

// A linear, case-sensitive search by exact name. A name not in kFlagColumns throws DemoError,
// which ends the build rather than setting the wrong switch.
int FlagIndex(const char* column) {
    for (size_t i = 0; i < kFlagColumns.size(); ++i)
        if (std::string(kFlagColumns[i]) == column)
            return static_cast<int>(i);
    throw DemoError(std::string("unknown attribute column ") + column);
}

// A group that imposes its menu copies these columns to its members (every switch but the blind close).
bool CopiedFromGroup(size_t flag) {
    return std::string(kFlagColumns[flag]) != "CierreCiego";
}

struct User {
    std::string nombre;
    // Defaults to the demo system; only the telemarketing users change it. WriteSettings and the
    // head-office facts select users by this field.
    std::string sistema = kDemoSystem;
    std::string descripcion;
    Text password;
    int cambiarProximoInicio = 0;
    // administrador and esGrupo start at 0 rather than null. The three options start null, and
    // flags{} leaves every switch null.
    Flag administrador = 0;
    Flag esGrupo = 0;
    // Name of the user's group. Null and empty both mean none, and a name may refer to no group
    // row, as EXTERNOS does.
    Text grupo;
    Flag cajasInd, unegocioInd, menuInd;
    Text uNegocio, idCaja, idDeposito, idVendedor, sucot, letot, clasePusa;
    std::array<Flag, kFlagColumns.size()> flags{};
    Text emailServer, emailServerOtro, emailUsuario, emailPassword, emailNombre, emailDe;
    Text observaciones;
    // Task keys written to TA_TAREAS under the user's system. Accounts and families go to their
    // own tables, keyed by nombre.
    std::set<std::string> grants;
    std::set<std::string> accounts;
    std::set<std::string> families;
};

enum class Role { Seller, Cashier, Administration, Warehouse, Purchasing, Technician, Accountant, Manager };

// Roles in the proportions of a trading company: sellers and cashiers first.
const Role kRolePattern[] = {Role::Seller,    Role::Cashier,    Role::Seller,  Role::Administration,
                             Role::Warehouse, Role::Purchasing, Role::Seller,  Role::Technician,
                             Role::Cashier,   Role::Accountant, Role::Manager, Role::Warehouse};

// Menu-key prefixes that a role's grants are drawn from; Grants reads them as prefix tests.
// Manager spans every area prefix used here. The final return is reached only for a value outside
// the enum.
std::vector<std::string> ProfileOf(Role role) {
    switch (role) {
        case Role::Seller:
            return {"D60", "D30", "D8030"};
        case Role::Cashier:
            return {"D75", "D6020", "D6030"};
        case Role::Administration:
            return {"D95", "D50", "D7530", "D7540"};
        case Role::Warehouse:
            return {"D80", "D5080", "D4020"};
        case Role::Purchasing:
            return {"D50", "D8030", "D1030"};
        case Role::Technician:
            return {"D40"};
        case Role::Accountant:
            return {"D95", "D6040", "D5040", "D7540"};
        case Role::Manager:
            return {"D10", "D30", "D40", "D50", "D60", "D75", "D80", "D95"};
    }
    return {};
}

struct GroupDefinition {
    const char* name;
    const char* description;
    // A 1 lets members choose that part themselves. A 0 or a null means the group imposes it,
    // since the readers use value_or(0).
    Flag cajasInd, unegocioInd, menuInd;
    Text uNegocio, idCaja, idDeposito;
    std::vector<std::string> profile;
    std::vector<const char*> grantedSwitches;  // switches set to 1; the others 0
};

// Four groups with different options: a cleared option means the group imposes that part
// (its cash box, its business unit, or its menu and switches) on its members.
const std::vector<GroupDefinition>& GroupDefinitions() {
    // For cash box, unit and menu, the options read as (1,0,0) for VENDEDORES, (1,1,1) for
    // CAJEROS, (0,0,1) for ADMINISTRACION and (0,1,0) for DEPOSITO, whose nulls count as 0.
    // AddOptionGroups adds the four remaining combinations.
    static const std::vector<GroupDefinition> groups = {
        {"VENDEDORES",
         "Vendedores de salón y viajantes",
         1,
         0,
         0,
         Text("0001"),
         Text("0001"),
         Text("0001"),
         {"D60", "D30", "D8030"},
         {"V_Descuentos", "CondicionVenta", "V_Recargos", "V_ConsultaHistorica", "V_AbrirCajon", "HelpCenter",
          "V_ModificaArtLuegoDeCargado"}},
        {"CAJEROS",
         "Cajeros de mostrador",
         1,
         1,
         1,
         Text("0001"),
         Text("0001"),
         Text("0001"),
         {"D75", "D6020"},
         {"V_AbrirCajon", "HelpCenter", "VerChequesEnAgenda"}},
        {"ADMINISTRACION",
         "Administración y tesorería",
         0,
         0,
         1,
         Text("0001"),
         Text("0006"),
         Text("0005"),
         {"D95", "D50", "D75"},
         {"V_Modificaprecio", "ModificaListaPrecios", "ModificaCostos", "ADMINCENTRAL", "astanular",
          "astmodificar", "verproforma", "HelpCenter", "VerChequesEnAgenda", "AnulaBonos", "permitebloqueo"}},
        // Options never saved by the group screen: read as "not individual".
        {"DEPOSITO",
         "Personal de depósito",
         {},
         1,
         {},
         {},
         Text("0007"),
         Text("0004"),
         {"D80", "D5080"},
         {"V_CantidadNegativa", "StockOcultaImportes", "ChkSolicitudPnlSinOT"}},
    };
    return groups;
}

// Draws a value from 0 to 99: 0-7 give null, 8-10 give -1, 11-57 give 1 and 58-99 give 0. A switch
// is thus null, -1, 1 or 0 for 8, 3, 47 and 42 of the 100 values.
Flag RandomFlag(DemoRandom& random) {
    int draw = random.Below(100);
    if (draw < 8)
        return {};
    if (draw < 11)
        return -1;  // how older versions stored a checked box
    return draw < 58 ? 1 : 0;
}

// Draw 0 gives null and draw 1 an empty text. Otherwise classes 0 to 8 each join an ascending,
// comma-separated list, classes 0-2 at 60 % and 3-8 at 20 %, for example "0,2,5". A list left
// empty becomes "0", so a filled value always names at least one class.
Text RandomPriceClasses(DemoRandom& random) {
    int draw = random.Below(10);
    if (draw == 0)
        return {};
    if (draw == 1)
        return Text("");
    std::string classes;
    for (int priceClass = 0; priceClass <= 8; ++priceClass) {
        if (!random.Percent(priceClass < 3 ? 60 : 20))
            continue;
        if (!classes.empty())
            classes += ",";
        classes += std::to_string(priceClass);
    }
    return Text(classes.empty() ? "0" : classes);
}

// Fills the six email columns from one server draw. The address is the lower-cased login at the
// server's domain and serves as both user and sender. The display name copies the description, so
// the description must be set first. Only the Otro server draws a host name, and the password is
// Correo followed by four drawn digits.
void SetEmail(User& user, const std::string& login, DemoRandom& random) {
    static const char* const servers[] = {"Gmail", "Hotmail", "Otro"};
    std::string server = servers[random.Below(3)];
    std::string domain = server == "Gmail"     ? "gmail.com"
                         : server == "Hotmail" ? "hotmail.com"
                                               : "ferreteradelsur.com.ar";
    std::string address = Lower(login) + "@" + domain;
    user.emailServer = server;
    if (server == "Otro")
        user.emailServerOtro =
            std::string(random.Percent(50) ? "smtp.ferreteradelsur.com.ar" : "mail.ferreteradelsur.com.ar");
    user.emailUsuario = address;
    user.emailPassword = "Correo" + Digits(random.Below(10000), 4);
    user.emailNombre = user.descripcion;
    user.emailDe = address;
}

// Tries first initial plus surname, then two letters plus surname, then first name plus surname
// initial, and finally the first form with 2, 3 and so on appended. `taken.insert` both tests and
// reserves each candidate. First name "Ana" and surname "Sosa" give ASOSA, then ANSOSA, ANAS and
// ASOSA2.
std::string UniqueLogin(const std::string& firstName, const std::string& surname,
                        std::set<std::string>& taken) {
    std::string first = AsciiUpper(firstName);
    std::string last = AsciiUpper(surname);
    std::string candidates[] = {first.substr(0, 1) + last, first.substr(0, 2) + last,
                                first + last.substr(0, 1)};
    for (const std::string& candidate : candidates)
        if (taken.insert(candidate).second)
            return candidate;
    for (int suffix = 2;; ++suffix) {
        std::string candidate = first.substr(0, 1) + last + std::to_string(suffix);
        if (taken.insert(candidate).second)
            return candidate;
    }
}

struct Company {
    // Every row written to TA_USUARIOS, in this order: ADMIN, DEMO and SUPERVISOR, the regular
    // users, the four defined groups, the option groups and the telemarketing users.
    std::vector<User> users;
    std::vector<std::string> paymentMeans;         // usable payment-means accounts
    std::vector<std::string> blockedPaymentMeans;  // blocked ones (not offered)
};

// Adds every account whose code starts with `prefix`, including the title of that code: "1.1.05"
// adds the ledger and its five accounts, and "4" adds every income heading, ledger and account.
void AddAll(std::set<std::string>& target, const std::vector<Account>& accounts, const std::string& prefix) {
    for (const Account& account : accounts)
        if (account.code.rfind(prefix, 0) == 0)
            target.insert(account.code);
}

// A user left without a group by the role rules, who may join one of the groups below.
struct Ungrouped {
    // Stays valid, because users are only ever appended to Company::users.
    size_t index;  // in Company::users
    Role role;
    int ordinal;  // among the users of the role
};

// The groups that complete the eight combinations of the three options, each with the
// members of one role. They draw from a generator of their own, so the rest of the
// company stays as it was before they existed. In the large company the accountants'
// group may use 5,000 accounts (clients included): the group screen's heaviest load.
void AddOptionGroups(Company& company, const std::vector<Ungrouped>& ungrouped, DemoSize size,
                     const Menu& menu, const std::vector<Account>& accounts,
                     const std::vector<Family>& families) {
    struct Extra {
        GroupDefinition definition;
        Role role;
        int firstOrdinal;  // lower ordinals keep their own special rows
    };
    const std::vector<Extra> extras = {
        {{"COMPRAS",
          "Compras y abastecimiento",
          0,
          0,
          0,
          Text("0001"),
          Text("0002"),
          Text("0001"),
          {"D50", "D8030", "D1030"},
          {"provsolocondcpra", "HelpCenter", "V_Cotizacion"}},
         Role::Purchasing,
         1},
        {{"TECNICOS",
          "Servicio técnico",
          1,
          1,
          0,
          Text("0002"),
          Text("0003"),
          Text("0002"),
          {"D40"},
          {"ChkSolicitudPnlSinOT", "MuestraImporteOT"}},
         Role::Technician,
         2},
        {{"CONTADURIA",
          "Contaduría y auditoría",
          1,
          0,
          1,
          Text("0001"),
          Text("0006"),
          Text("0005"),
          {"D95", "D6040"},
          {"astanular", "astmodificar", "ADMINCENTRAL"}},
         Role::Accountant,
         0},
        {{"GERENCIA",
          "Gerencia general",
          0,
          1,
          1,
          Text("0001"),
          Text("0006"),
          Text("0004"),
          {"D10", "D30", "D95"},
          {"V_Modificaprecio", "ModificaCostos", "HelpCenter"}},
         Role::Manager,
         0},
    };
    DemoRandom random(kSeed ^ 0x47525550ULL);
    // True only for a present code found in the offered list. The checks below call it only for
    // codes that are present.
    const auto fits = [](const Text& code, const std::vector<std::string>& offered) {
        return code && std::find(offered.begin(), offered.end(), *code) != offered.end();
    };
    for (const Extra& extra : extras) {
        const GroupDefinition& definition = extra.definition;
        User group;
        group.nombre = definition.name;
        group.descripcion = definition.description;
        group.esGrupo = 1;
        group.cajasInd = definition.cajasInd;
        group.unegocioInd = definition.unegocioInd;
        group.menuInd = definition.menuInd;
        group.uNegocio = definition.uNegocio;
        group.idCaja = definition.idCaja;
        group.idDeposito = definition.idDeposito;
        group.sucot = std::string("0000");
        for (Flag& flag : group.flags)
            flag = 0;
        for (const char* column : definition.grantedSwitches)
            group.flags[static_cast<size_t>(FlagIndex(column))] = 1;
        // The group draws 85 % per profile task from this generator only, in the order of
        // `extras`.
        group.grants = Grants(menu, definition.profile, 85, random);

        if (group.nombre == "COMPRAS") {
            for (const Family& family : families)
                if (family.code.rfind("05", 0) == 0 || family.code.rfind("08", 0) == 0)
                    group.families.insert(family.code);
            AddAll(group.accounts, accounts, "5.1");
            group.accounts.insert("2.1.01");  // the suppliers' title account itself
            for (int i = 1; i <= 10; ++i)
                group.accounts.insert("2.1.01." + Digits(i, 5));
        } else if (group.nombre == "CONTADURIA") {
            // Fixed accounts, those without tipoVista, go in first, then clients and suppliers in
            // chart order, until `wanted` is reached. Normal's 120 stops within the 155 fixed
            // accounts. Large's 5,000 takes all 155 and then 4,845 clients.
            const size_t wanted = size == DemoSize::Large ? 5000 : 120;
            for (const Account& account : accounts)
                if (!account.tipoVista && group.accounts.size() < wanted)
                    group.accounts.insert(account.code);
            for (const Account& account : accounts)
                if (account.tipoVista && group.accounts.size() < wanted)
                    group.accounts.insert(account.code);
        } else if (group.nombre == "GERENCIA") {
            for (const Family& family : families)
                if (family.code.rfind("01", 0) == 0)
                    group.families.insert(family.code);
            AddAll(group.accounts, accounts, "4");
        }

        // The members take what the group imposes, as the group screen last wrote it,
        // and keep a cash box and a warehouse of their business unit.
        for (const Ungrouped& candidate : ungrouped) {
            // Only members of the group's role at or past firstOrdinal join it. Users who already
            // have a group never appear in `ungrouped`.
            if (candidate.role != extra.role || candidate.ordinal < extra.firstOrdinal)
                continue;
            User& user = company.users[candidate.index];
            user.grupo = group.nombre;
            // value_or(0) reads a null option as cleared, so a null MENUIND imposes the menu just
            // as 0 does. The member keeps its own blind-close switch.
            if (!group.menuInd.value_or(0)) {
                for (size_t flag = 0; flag < user.flags.size(); ++flag)
                    if (CopiedFromGroup(flag))
                        user.flags[flag] = group.flags[flag];
                user.administrador = group.administrador;
                user.grants = group.grants;
            }
            if (!group.unegocioInd.value_or(0))
                user.uNegocio = group.uNegocio;
            if (!group.cajasInd.value_or(0))
                user.idCaja = group.idCaja;
            // A member may now hold a unit from the group together with a box or warehouse drawn
            // for another unit. Such a box becomes 0006, which has no unit, and such a warehouse
            // becomes 0004, which is shared, so every unit offers both. A null box or warehouse
            // stays null.
            if (user.idCaja && !fits(user.idCaja, CashBoxesFor(user.uNegocio)))
                user.idCaja = std::string("0006");
            if (user.idDeposito && !fits(user.idDeposito, WarehousesFor(user.uNegocio)))
                user.idDeposito = std::string("0004");
        }
        // The group is appended only after its members were changed, so the `user` reference into
        // company.users is never held across this push_back.
        company.users.push_back(group);
    }
}

Company BuildUsers(DemoSize size, const Menu& menu, const std::vector<Account>& accounts,
                   const std::vector<Family>& families, DemoRandom& random) {
    Company company;
    // Payment means are the accounts with MedioDePago set, split by bloqueo and kept in chart
    // order.
    for (const Account& account : accounts)
        if (account.medioDePago)
            (account.bloqueo ? company.blockedPaymentMeans : company.paymentMeans).push_back(account.code);

    // These logins are reserved (the fixed users, the telemarketing users and the deleted group
    // EXTERNOS), so UniqueLogin never hands one out. The group names are added as each group is
    // built.
    std::set<std::string> taken = {"ADMIN", "DEMO", "SUPERVISOR", "TELEVENTAS1", "TELEVENTAS2", "EXTERNOS"};
    std::map<std::string, const User*> groupRows;

    // Groups first, so that members can take what their group imposes.
    std::vector<User> groups;
    for (const GroupDefinition& definition : GroupDefinitions()) {
        taken.insert(definition.name);
        User group;
        group.nombre = definition.name;
        group.descripcion = definition.description;
        group.esGrupo = 1;
        group.cajasInd = definition.cajasInd;
        group.unegocioInd = definition.unegocioInd;
        group.menuInd = definition.menuInd;
        group.uNegocio = definition.uNegocio;
        group.idCaja = definition.idCaja;
        group.idDeposito = definition.idDeposito;
        group.sucot = std::string("0000");
        for (Flag& flag : group.flags)
            flag = 0;
        for (const char* column : definition.grantedSwitches)
            group.flags[static_cast<size_t>(FlagIndex(column))] = 1;
        // Each group draws its grants at 85 % per profile task and then 70 % per usable payment
        // mean. The draws come from the shared generator, in definition order.
        group.grants = Grants(menu, definition.profile, 85, random);
        for (const std::string& mean : company.paymentMeans)
            if (random.Percent(70))
                group.accounts.insert(mean);
        groups.push_back(group);
    }
    // What each group may use in the group screen: families and accounts.
    for (User& group : groups) {
        // Family codes compare as text, so tops 01 to 06 and everything under them are below "07".
        // The clients are every third one, 1.1.03.00003 to 1.1.03.00075, which needs at least 75
        // clients; Normal has 231.
        if (group.nombre == "VENDEDORES") {
            for (const Family& family : families)
                if (family.code < "07")
                    group.families.insert(family.code);
            AddAll(group.accounts, accounts, "4.1.01");
            for (int i = 1; i <= 25; ++i)
                group.accounts.insert("1.1.03." + Digits(i * 3, 5));
        } else if (group.nombre == "ADMINISTRACION") {
            for (const Family& family : families)
                if (family.code.rfind("10", 0) == 0)
                    group.families.insert(family.code);
            AddAll(group.accounts, accounts, "5.3");
            AddAll(group.accounts, accounts, "2.1.03");
            group.accounts.insert("1.1.03");  // the clients' title account itself
            // The first twelve clients, and the even-numbered suppliers 00002 to 00024.
            for (int i = 1; i <= 12; ++i) {
                group.accounts.insert("1.1.03." + Digits(i, 5));
                group.accounts.insert("2.1.01." + Digits(i * 2, 5));
            }
        } else if (group.nombre == "DEPOSITO") {
            // Every family: the screen then checks the root of the families tree too.
            for (const Family& family : families)
                group.families.insert(family.code);
            AddAll(group.accounts, accounts, "1.1.05");
        } else {
            // The "1.1.01" prefix takes the ledger row and all 19 payment means, the two blocked
            // ones included.
            AddAll(group.accounts, accounts, "1.1.01");
        }
    }
    // These pointers refer into `groups`, which is not changed afterwards; company.users later
    // receives copies of the rows.
    for (const User& group : groups)
        groupRows[group.nombre] = &group;

    // Every enabled row is granted, but a filler row only while the set holds fewer than `limit`
    // keys; real rows enter whatever the size. With 0 no filler row is granted. With 3000, filler
    // rows are added in catalogue order until the set reaches 3,000.
    auto everything = [&](int limit) {
        std::set<std::string> granted;
        for (const MenuRow& row : menu.rows)
            if (row.enabled && (!row.filler || static_cast<int>(granted.size()) < limit))
                granted.insert(row.clave);
        return granted;
    };
    auto allSwitches = [](User& user, int value) {
        for (Flag& flag : user.flags)
            flag = value;
    };

    User admin;
    admin.nombre = kAdministrator;
    admin.descripcion = "Administrador del Sistema";
    admin.password = StoredPassword(kAdministratorPassword);
    admin.administrador = 1;
    admin.uNegocio = std::string("0001");
    admin.idCaja = std::string("0006");
    admin.idDeposito = std::string("0001");
    admin.sucot = std::string("0001");
    admin.letot = std::string("A");
    admin.clasePusa = std::string("0,1,2,3,4,5,6,7,8");
    allSwitches(admin, 1);
    // The two supplier switches are kept apart here: the administrator gets provblockcondcpra, and
    // the supervisor below gets the other one.
    admin.flags[static_cast<size_t>(FlagIndex("provsolocondcpra"))] = 0;
    admin.grants = everything(0);
    admin.accounts.insert(company.paymentMeans.begin(), company.paymentMeans.end());
    SetEmail(admin, "administracion", random);
    admin.observaciones = std::string("Usuario principal de la empresa de demostración.");
    company.users.push_back(admin);

    // The database account itself: the login admits it without a password check.
    User owner = admin;
    // A copy of the administrator under the database's name. The password is set again, and the
    // email columns and observations are cleared to null.
    owner.nombre = kDemoDatabase;
    owner.descripcion = "Usuario de la base de datos";
    owner.password = StoredPassword(kAdministratorPassword);
    owner.emailServer = owner.emailServerOtro = owner.emailUsuario = owner.emailPassword = owner.emailNombre =
        owner.emailDe = owner.observaciones = Text();
    company.users.push_back(owner);

    User supervisor;
    supervisor.nombre = "SUPERVISOR";
    supervisor.descripcion = "Supervisor General";
    supervisor.password = StoredPassword("supervisor");
    supervisor.uNegocio = std::string("0002");
    supervisor.idCaja = std::string("0003");
    supervisor.idDeposito = std::string("0002");
    supervisor.clasePusa = std::string("0,1,2");
    allSwitches(supervisor, 1);
    supervisor.flags[static_cast<size_t>(FlagIndex("provblockcondcpra"))] = 0;
    // The one user whose grants fill a large tree (3,000 in the benchmark company).
    supervisor.grants = everything(3000);
    supervisor.accounts.insert(company.paymentMeans.begin(), company.paymentMeans.end());
    company.users.push_back(supervisor);

    // The totals of 40 or 500 count ADMIN, DEMO and SUPERVISOR, so 37 or 497 users are generated
    // here.
    const int regularUsers = (size == DemoSize::Large ? 500 : 40) - 3;
    std::vector<Ungrouped> ungrouped;
    const std::vector<std::string> surnames(std::begin(kSurnames), std::end(kSurnames));
    int sellerNumber = 0;
    std::map<Role, int> seen;
    for (int i = 0; i < regularUsers; ++i) {
        // Roles repeat every twelve users. `ordinal` counts the earlier users of the same role, so
        // the purchasing users at i = 5 and i = 17 have ordinals 0 and 1.
        Role role = kRolePattern[i % std::size(kRolePattern)];
        int ordinal = seen[role]++;
        std::string firstName = kFirstNames[random.Below(static_cast<int>(std::size(kFirstNames)))];
        std::string surname = random.Pick(surnames);
        User user;
        user.nombre = UniqueLogin(firstName, surname, taken);
        user.descripcion = firstName + " " + surname;
        // Each regular user's password is the lower-cased login, in the stored form.
        user.password = StoredPassword(Lower(user.nombre));
        // Only the users at i = 5 and i = 17, the first two purchasing users, get
        // CambiarProximoInicio 1.
        user.cambiarProximoInicio = i == 5 || i == 17 ? 1 : 0;
        user.administrador = random.Percent(10) ? Flag() : Flag(0);
        // administrador is null for 10 % of users, and ESGRUPO is null for every fifth user (i % 5
        // == 4); readers that use value_or(0) count those users as non-groups.
        user.esGrupo = i % 5 == 4 ? Flag() : Flag(0);
        for (Flag& flag : user.flags)
            flag = RandomFlag(random);
        // The two supplier switches exclude each other; one old row has both set.
        size_t block = static_cast<size_t>(FlagIndex("provblockcondcpra"));
        size_t only = static_cast<size_t>(FlagIndex("provsolocondcpra"));
        if (role == Role::Purchasing && ordinal == 0) {
            user.flags[block] = 1;
            user.flags[only] = 1;
        } else if (user.flags[block].value_or(0) && user.flags[only].value_or(0)) {
            user.flags[only] = 0;
        }
        // This technician's all-null row survives, because TECNICOS only takes technicians from
        // ordinal 2 onward.
        if (role == Role::Technician && ordinal == 1) {
            for (Flag& flag : user.flags)
                flag = Flag();  // a row never edited: every switch null
            user.administrador = Flag();
        }
        // The first accountant keeps -1. CONTADURIA has menuInd 1, so joining it does not
        // overwrite administrador.
        if (role == Role::Accountant && ordinal == 0)
            user.administrador = -1;
        if (role == Role::Manager)
            user.administrador = 1;

        // A draw of 0 gives no unit. Draws 1 to 9 map through % 3 to 0002, 0003 and 0001 in turn,
        // three draw values each.
        int unitDraw = random.Below(10);
        user.uNegocio = unitDraw == 0 ? Text() : Text(kUnits[unitDraw % 3].code);
        user.clasePusa = RandomPriceClasses(random);
        // Sellers and cashiers get branch 0001 to 0003 and letter A or B. The other roles make one
        // more draw: 0000 half the time, otherwise null.
        if (role == Role::Seller || role == Role::Cashier) {
            user.sucot = Digits(1 + random.Below(3), 4);
            user.letot = random.Percent(70) ? "A" : "B";
        } else if (random.Percent(50)) {
            user.sucot = std::string("0000");
        }
        // Sellers take 0001 to 0010 in turn, the codes WritePlaces wrote, so the eleventh seller
        // shares 0001 with the first.
        if (role == Role::Seller)
            user.idVendedor = Digits(sellerNumber++ % 10 + 1, 4);
        if (random.Percent(45))
            SetEmail(user, user.nombre, random);
        // Regular users draw 80 % per profile task. Cashiers then take each usable payment mean at
        // 80 % and everyone else at 40 %, and one user in twenty also gets one blocked mean.
        user.grants = Grants(menu, ProfileOf(role), 80, random);
        for (const std::string& mean : company.paymentMeans)
            if (random.Percent(role == Role::Cashier ? 80 : 40))
                user.accounts.insert(mean);
        if (!company.blockedPaymentMeans.empty() && random.Percent(5))
            user.accounts.insert(random.Pick(company.blockedPaymentMeans));

        const char* groupName = nullptr;
        switch (role) {
            case Role::Seller:
                // Every fourth seller (ordinals 3, 7 and so on) stays without a group.
                groupName = ordinal % 4 == 3 ? nullptr : "VENDEDORES";
                break;
            case Role::Cashier:
                groupName = "CAJEROS";
                break;
            case Role::Administration:
                groupName = "ADMINISTRACION";
                break;
            case Role::Warehouse:
                groupName = "DEPOSITO";
                break;
            default:
                break;
        }
        if (groupName) {
            const User& group = *groupRows.at(groupName);
            user.grupo = std::string(groupName);
            // What the group imposes is what the group screen last wrote to its members.
            if (!group.menuInd.value_or(0)) {
                for (size_t flag = 0; flag < user.flags.size(); ++flag)
                    if (CopiedFromGroup(flag))
                        user.flags[flag] = group.flags[flag];
                user.administrador = group.administrador;
                user.grants = group.grants;
            }
            if (!group.unegocioInd.value_or(0))
                user.uNegocio = group.uNegocio;
            if (!group.cajasInd.value_or(0))
                user.idCaja = group.idCaja;
        } else if (role == Role::Technician && ordinal == 0) {
            user.grupo = std::string("EXTERNOS");  // a group since deleted
        } else {
            // Ungrouped users store GRUPO as an empty text for odd i and as null for even i. Each
            // is listed for AddOptionGroups under the index it is about to take.
            user.grupo = i % 2 ? Text("") : Text();
            ungrouped.push_back({company.users.size(), role, ordinal});
        }
        // Only a user whose group imposed no box draws one: 85 % pick from the boxes the user's
        // unit offers, and the rest stay null. Everyone then draws a warehouse the same way. Both
        // draws come after any unit the group imposed.
        if (!user.idCaja) {
            std::vector<std::string> boxes = CashBoxesFor(user.uNegocio);
            if (random.Percent(85))
                user.idCaja = random.Pick(boxes);
        }
        std::vector<std::string> warehouses = WarehousesFor(user.uNegocio);
        if (random.Percent(85))
            user.idDeposito = random.Pick(warehouses);
        company.users.push_back(user);
    }
    // The four defined groups follow all regular users; AddOptionGroups then appends its groups
    // after them.
    company.users.insert(company.users.end(), groups.begin(), groups.end());
    AddOptionGroups(company, ungrouped, size, menu, accounts, families);

    // Two users of the telemarketing program, which the task screen does not list.
    const std::vector<MenuRow> telemarketing = BuildTelemarketingMenu();
    // Written under system TELMOR with every telemarketing task granted, and with no switches,
    // unit, box or accounts.
    for (int i = 1; i <= 2; ++i) {
        User user;
        user.nombre = "TELEVENTAS" + std::to_string(i);
        user.sistema = "TELMOR";
        user.descripcion = "Operador de Televentas " + std::to_string(i);
        user.password = StoredPassword(Lower(user.nombre));
        for (const MenuRow& row : telemarketing)
            user.grants.insert(row.clave);
        company.users.push_back(user);
    }
    return company;
}

// The 25 named columns take 25 values, and the 25 switches of kFlagColumns follow, for 50
// placeholders in all. The bind order below must match the column list exactly.
void WriteUsers(SqliteFile& database, const Company& company) {
    std::string columns =
        "NOMBRE, SISTEMA, DESCRIPCION, Password, CambiarProximoInicio, Administrador, ESGRUPO, GRUPO, "
        "CAJASIND, "
        "UNEGOCIOIND, MENUIND, UNegocio, idcaja, IdDeposito, IdVendedor, sucot, letot, clasepusa, "
        "email_server, "
        "eMail_ServerOtro, email_usuario, email_password, email_nombre, email_de, OBSERVACIONES";
    int count = 25;
    for (const char* flag : kFlagColumns) {
        columns += std::string(", ") + flag;
        ++count;
    }
    std::string placeholders = "?";
    for (int i = 1; i < count; ++i)
        placeholders += ", ?";
    Statement insert(database.Handle(),
                     "INSERT INTO TA_USUARIOS (" + columns + ") VALUES (" + placeholders + ")");
    Statement grant(database.Handle(), "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES (?, ?, ?)");
    Statement account(database.Handle(), "INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES (?, ?)");
    Statement family(database.Handle(),
                     "INSERT INTO V_TA_FAMILIAS_USUARIOS (IDFAMILIA, GRUPOUSER) VALUES (?, ?)");
    // For each user the row is inserted first, then its grants under its own system, then its
    // accounts and families, keyed by its name.
    for (const User& user : company.users) {
        int index = 0;
        // `index` restarts at 0 for each user, so binding positions start at 1.
        auto bindText = [&](const Text& value) { insert.Bind(++index, value); };
        auto bindFlag = [&](const Flag& value) { insert.Bind(++index, value); };
        bindText(user.nombre);
        bindText(user.sistema);
        bindText(user.descripcion);
        bindText(user.password);
        bindFlag(user.cambiarProximoInicio);
        bindFlag(user.administrador);
        bindFlag(user.esGrupo);
        bindText(user.grupo);
        for (const Flag& value : {user.cajasInd, user.unegocioInd, user.menuInd})
            bindFlag(value);
        for (const Text& value :
             {user.uNegocio, user.idCaja, user.idDeposito, user.idVendedor, user.sucot, user.letot,
              user.clasePusa, user.emailServer, user.emailServerOtro, user.emailUsuario, user.emailPassword,
              user.emailNombre, user.emailDe, user.observaciones})
            bindText(value);
        for (const Flag& value : user.flags)
            bindFlag(value);
        insert.Run();
        for (const std::string& task : user.grants)
            grant.Row(user.nombre, user.sistema, task);
        for (const std::string& code : user.accounts)
            account.Row(code, user.nombre);
        for (const std::string& code : user.families)
            family.Row(code, user.nombre);
    }
}

// ---------------------------------------------------------------- settings

struct Setting {
    std::string clave;
    std::string valor;
    Text valorAux = {};
};

// Fixed settings for head office, then the per-user switches. The GRP_ settings point the company
// group at DEMO_GRUPO on the embedded server, and GRP_TABLAS lists in valoraux, between '|'
// delimiters, the tables it receives.
void WriteSettings(SqliteFile& database, const Company& company, DemoRandom& random) {
    std::vector<Setting> settings = {
        {"SS_CONFIDENCIALIDAD", "SI"},
        {"SS_BLOQUEOACTIVO", "SI"},
        {"UTILIZARFECHADIA", "NO"},
        {"FECHAOPERHASTA", "31/12/2025"},
        {"THEME", "1"},
        {"TITPRESUPUESTO", "D30"},
        {"TITORDENDETRABAJO", "D40"},
        {"TITORDENDEPRODUCCION", "D4020"},
        {"TITCOMPRAS", "D50"},
        {"TITORDENDECOMPRA", "D5080"},
        {"TITORDENDEPAGO", "D5090"},
        {"TITVENTAS", "D60"},
        {"TITCAJAYBANCOS", "D75"},
        {"TITSTOCK", "D80"},
        {"TITCONTABLE", "D95"},
        {"MODULOPRESUPUESTO", "SI"},
        {"MODULOORDENDETRABAJO", "SI"},
        {"MODULOORDENDEPRODUCCION", "SI"},
        {"MODULOCOMPRA", "SI"},
        {"MODULOORDENDECOMPRA", "SI"},
        {"MODULOORDENDEPAGO", "SI"},
        {"MODULOVENTA", "SI"},
        {"MODULOCAJAYBANCO", "SI"},
        {"MODULOSTOCK", "SI"},
        {"MODULOCONTABLE", "SI"},
        {"TITULOCLIENTES", "1.1.03"},
        {"TITULOPROVEEDORES", "2.1.01"},
        // The company group: its database and what it receives.
        {"GRP_DESHABILITADO", "0"},
        {"GRP_TABLAS", "SI", Text("|TA_TAREAS|TA_USUARIOS|V_TA_FAMILIAS_USUARIOS|MA_CUENTAS_USUARIOS|")},
        {"GRP_CHECKS", ""},
        {"GRP_TIPOS", "111"},
        {"GRP_SERVER", kDemoServer},
        {"GRP_BASE", kGroupDatabase},
        {"MOSTRARSTOCKENCONSULTAS", "NO"},
        {"STK_NIVEL1", "0"},
        {"STK_NIVEL2", "5"},
        {"STK_NIVEL3", "10"},
        {"STK_NIVEL4", "20"},
        {"USACONSULTALIKE", "NO"},
        {"TOPCONSART", "1000"},
        {"NOM_PCLASE1", "Lista General"},
        {"NOM_PCLASE2", "Lista Mayorista"},
        {"NOM_PCLASE3", "Lista Minorista"},
        {"NOM_PCLASE4", "Lista Distribuidores"},
        {"NOM_PCLASE5", "Lista Contado"},
        {"NOM_PCLASE6", "Lista Tarjeta"},
        {"NOM_PCLASE7", "Lista Especial"},
        {"NOM_PCLASE8", "Lista Promociones"},
        {"RAZONSOCIAL", "Ferretera del Sur S.A."},
    };
    // The per-user switches the task screen keeps in the settings, for every other user.
    const char* const prefixes[] = {"PERMITECLASIFICAR_", "ELIMINA_EQUIPOS_", "ESMOZO_", "VERTODASCAJAS_",
                                    "ADMINTAREAS_"};
    // The increment runs only after the first two tests pass, so userNumber counts regular
    // demo-system users, with a null ESGRUPO counted as not a group. Users 0, 2, 4 and so on of
    // that count, ADMIN first, each get five keys such as ESMOZO_<login>, each set to SI at 40 %.
    int userNumber = 0;
    for (const User& user : company.users) {
        if (user.esGrupo.value_or(0) || user.sistema != kDemoSystem || userNumber++ % 2)
            continue;
        for (const char* prefix : prefixes)
            settings.push_back({prefix + user.nombre, random.Percent(40) ? "SI" : "NO"});
    }
    // Every setting goes into group DATOS with PoliticaNegocio 0, and a null valorAux is bound as
    // NULL.
    Statement insert(database.Handle(),
                     "INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor, valoraux, PoliticaNegocio) "
                     "VALUES (?, 'DATOS', ?, ?, 0)");
    for (const Setting& setting : settings)
        insert.Row(setting.clave, setting.valor, setting.valorAux);
}

// ---------------------------------------------------------------- points of sale and ledger samples

void WritePointsOfSale(SqliteFile& database) {
    // Each row binds eleven values. The first three exception columns are fixed at 0 in the
    // statement, and the values after the password go to OL_ExceptoTablas, INTERNET, BAJA,
    // CONECTADO and ULTIMA_DETECCION. Only 0001 is connected.
    Statement insert(
        database.Handle(),
        "INSERT INTO V_TA_TPV (Codigo, Descripcion, Server, Dbname, Usuario, Password, "
        "OL_ExceptoArticulos, OL_ExceptoPrecios, OL_ExceptoCuentas, OL_ExceptoTablas, INTERNET, BAJA, "
        "CONECTADO, ULTIMA_DETECCION) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?)");
    // The databases of the points of sale are reached with their own name as login and password.
    insert.Row("0001", "Punto de Venta Norte", kDemoServer, kPointOfSaleDatabases[0],
               kPointOfSaleDatabases[0], kPointOfSaleDatabases[0], 0, 0, 0, 1, "2025-03-14 18:30:00");
    // This one keeps its own tables: users and grants are not sent to it.
    insert.Row("0002", "Punto de Venta Sur", kDemoServer, kPointOfSaleDatabases[1], kPointOfSaleDatabases[1],
               kPointOfSaleDatabases[1], 1, 0, 0, 1, "2025-03-14 18:30:00");
    // CreateDemoCompany builds no database file for DEMO_PV03 or DEMO_WEB; only the two in
    // kPointOfSaleDatabases exist as satellites. This one is closed, with BAJA 1.
    insert.Row("0003", "Punto de Venta Shopping (cerrado)", kDemoServer, "DEMO_PV03", "DEMO_PV03",
               "DEMO_PV03", 0, 0, 1, 0, "2024-06-30 20:00:00");
    // The online store has never been detected, so its last detection is NULL.
    insert.Row("0004", "Tienda en Línea", kDemoServer, "DEMO_WEB", "DEMO_WEB", "DEMO_WEB", 0, 1, 0, 0,
               nullptr);
}

void WriteLedgerSamples(SqliteFile& database) {
    struct Line {
        const char* cuenta;
        int asiento;
        int secuencia;
        const char* fecha;
        double debe;
        double haber;
        const char* descripcion;
    };
    // Three balanced entries: the opening entry with 150,000 on each side, a sale of 10,000 plus
    // 2,100 tax against a client debit of 12,100, and a purchase of 8,000 plus 1,680 tax against a
    // supplier credit of 9,680.
    const Line lines[] = {
        {"1.1.01.00001", 1, 1, "2025-01-02 00:00:00", 150000.0, 0.0, "Asiento de apertura"},
        {"3.1.01.00001", 1, 2, "2025-01-02 00:00:00", 0.0, 150000.0, "Asiento de apertura"},
        {"1.1.03.00001", 2, 1, "2025-03-10 00:00:00", 12100.0, 0.0, "Factura A 0001-00000125"},
        {"4.1.01.00001", 2, 2, "2025-03-10 00:00:00", 0.0, 10000.0, "Factura A 0001-00000125"},
        {"2.1.03.00001", 2, 3, "2025-03-10 00:00:00", 0.0, 2100.0, "Factura A 0001-00000125"},
        {"1.1.05.00001", 3, 1, "2025-03-12 00:00:00", 8000.0, 0.0, "Factura de compra A 0003-00004512"},
        {"1.1.04.00002", 3, 2, "2025-03-12 00:00:00", 1680.0, 0.0, "Factura de compra A 0003-00004512"},
        {"2.1.01.00001", 3, 3, "2025-03-12 00:00:00", 0.0, 9680.0, "Factura de compra A 0003-00004512"},
    };
    Statement entry(
        database.Handle(),
        "INSERT INTO MV_ASIENTOS (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], "
        "MES_OPERATIVO, FECHA, DEBE, HABER, DESCRIPCION) VALUES (?, ?, 'AS', '0001', ?, 'X', ?, ?, ?, ?, "
        "?, ?)");
    Statement daily(database.Handle(),
                    "INSERT INTO AC_CUENTASDIARIO (CUENTA, FECHA, DEBE, HABER) VALUES (?, ?, ?, ?)");
    Statement costCentre(
        database.Handle(),
        "INSERT INTO AC_CUENTASDIARIO_CCOSTO (CUENTA, CCOSTO, FECHA, DEBE, HABER) VALUES (?, ?, ?, ?, ?)");
    for (const Line& line : lines) {
        // MES_OPERATIVO is the first seven characters of the date, its year and month. NUMERO is
        // the entry number padded to eight digits, so 2 becomes 00000002.
        std::string month = std::string(line.fecha).substr(0, 7);
        entry.Row(line.cuenta, line.secuencia, Digits(line.asiento, 8), line.asiento, month, line.fecha,
                  line.debe, line.haber, line.descripcion);
        // Each line also goes into the daily totals and the cost-centre totals, with entry 3 under
        // ADM and the others under VTA.
        daily.Row(line.cuenta, line.fecha, line.debe, line.haber);
        costCentre.Row(line.cuenta, line.asiento == 3 ? "ADM" : "VTA", line.fecha, line.debe, line.haber);
    }
}

}  // namespace

// Returns the password as suite::Utilidades encodes it; this is the form written to
// TA_USUARIOS.Password.
std::string StoredPassword(const std::string& plain) {
    return suite::Utilidades().Encode(QString::fromStdString(plain)).toStdString();
}

CompanyFacts WriteCompanyData(SqliteFile& database, DemoSize size) {
    // A new generator from the same seed on every call, so the same size always yields the same
    // company.
    DemoRandom random(kSeed);
    Menu menu;
    menu.rows = BuildMenuCatalogue(size);
    for (const MenuRow& row : menu.rows) {
        if (!row.titulo.empty())
            menu.parentOf[row.clave] = row.titulo;
        // grantable keeps pointers into menu.rows, which stays unchanged until this function
        // returns.
        if (row.enabled && !row.filler)
            menu.grantable.push_back(&row);
    }
    // The order is fixed: the menu, accounts and families feed BuildUsers, and the users feed
    // WriteSettings. Because the generator is shared, moving a drawing step would change the data
    // drawn after it.
    WriteMenu(database, menu, BuildTelemarketingMenu());
    WritePlaces(database);
    std::vector<Account> accounts = BuildAccounts(size, random);
    WriteAccounts(database, accounts);
    std::vector<Family> families = BuildFamilies(size);
    Statement family(database.Handle(), "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES (?, ?)");
    for (const Family& row : families)
        family.Row(row.code, row.name);
    Company company = BuildUsers(size, menu, accounts, families, random);
    WriteUsers(database, company);
    WriteSettings(database, company, random);
    WritePointsOfSale(database);
    WriteLedgerSamples(database);

    CompanyFacts facts;
    // The last three users registered at head office.
    std::vector<std::string> regular;
    for (const User& user : company.users)
        if (!user.esGrupo.value_or(0) && user.sistema == kDemoSystem)
            regular.push_back(user.nombre);
    // The fixed users and the generated ones all pass the test above, so `regular` holds far more
    // than three names and end() - 3 stays in range.
    facts.recentUsers.assign(regular.end() - 3, regular.end());
    return facts;
}

// The statistics database's only row: a TIMEOUT of 90 in group BaseDeDatos.
void WriteStatisticsData(SqliteFile& database) {
    database.Execute(
        "INSERT INTO TA_CONFIGURACION (Clave, Grupo, Valor, valoraux, PoliticaNegocio) "
        "VALUES ('TIMEOUT', 'BaseDeDatos', '90', NULL, 0)");
}

// Copies with SELECT *, which needs main and company to share the column order; both are built
// from the suite schema. Only the listed tables and the settings are copied. In the LIKE pattern
// '!' escapes the underscore, so only keys that literally start with GRP_ are left out; an
// unescaped _ would match any character.
void WriteSatelliteData(SqliteFile& database, const CompanyFacts& facts) {
    // The catalogues every database of the company shares.
    for (const char* table : {"TA_MENU", "V_TA_UNIDADNEGOCIO", "V_TA_CAJAS", "V_TA_DEPOSITO",
                              "V_TA_VENDEDORES", "V_TA_FAMILIAS", "MA_CUENTAS", "TA_USUARIOS", "TA_TAREAS"})
        database.Execute(std::string("INSERT INTO main.") + table + " SELECT * FROM company." + table);
    // Settings, less those that only head office uses to reach the company group.
    database.Execute(
        "INSERT INTO main.TA_CONFIGURACION SELECT * FROM company.TA_CONFIGURACION "
        "WHERE Clave NOT LIKE 'GRP!_%' ESCAPE '!'");
    // Removes the three users kept only at head office, with their grants, from the satellite's
    // copy.
    Statement dropUser(database.Handle(), "DELETE FROM main.TA_USUARIOS WHERE NOMBRE = ?");
    Statement dropGrants(database.Handle(), "DELETE FROM main.TA_TAREAS WHERE USUARIO = ?");
    for (const std::string& user : facts.recentUsers) {
        dropUser.Row(user);
        dropGrants.Row(user);
    }
}

}  // namespace vandria::demo
