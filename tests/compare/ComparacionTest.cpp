// The comparison of two users' data, the differences applied to one side and
// the selective copy, on data made here (no database).

#include "compare/Comparacion.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vandria::test {
namespace {

using admin::DatosDeUsuario;
using compare::Clase;
using compare::Elemento;
using compare::Lado;
using compare::ModoDeRama;
using compare::RamasDelMenu;

// Two branches three levels deep, a row whose parent is missing and two rows
// that are each other's parent.
RamasDelMenu Menu() {
    // Each row is key, parent key and caption, an empty parent marking a top-level row. D6010
    // appears twice, the second time under D10, to test which row wins.
    return RamasDelMenu({{"D10", "", "Archivos Generales"},
                         {"D1010", "D10", "Tablas Generales"},
                         {"D101010", "D1010", "Monedas"},
                         {"D1020", "D10", "Empresa"},
                         {"D60", "", "Ventas"},
                         {"D6010", "D60", "Facturación"},
                         {"D6020", "D60", "Remitos"},
                         {"D6010", "D10", "Repetida"},
                         {"HUERF", "NOESTA", "Huérfana"},
                         {"BUCLE1", "BUCLE2", "Bucle"},
                         {"BUCLE2", "BUCLE1", "Bucle"}});
}

// Task lists are compared by upper-cased key, but blanks are kept. An expected "D1020" therefore
// also proves that the stored key lost the trailing blank of "d1020 ".
std::set<std::string> Keys(const QStringList& list) {
    std::set<std::string> keys;
    for (const QString& k : list)
        keys.insert(k.toUpper().toStdString());
    return keys;
}

// Elements keep the key as it was written, with no folding, so expectations such as "d1020" show
// the source's writing.
std::set<std::string> Keys(const QList<Elemento>& elementos) {
    std::set<std::string> keys;
    for (const Elemento& e : elementos)
        keys.insert(e.clave.toStdString());
    return keys;
}

// Returns a pointer into datos, valid only while datos lives. Null means the column is absent,
// which the last Aplica check relies on.
const adodb::Variant* Attribute(const DatosDeUsuario& datos, const char* name) {
    for (const auto& [column, value] : datos.atributos)
        if (column == QLatin1String(name))
            return &value;
    return nullptr;
}

// A switch missing from the list reads as off.
bool SwitchOn(const DatosDeUsuario& datos, const char* prefix) {
    for (const auto& [name, on] : datos.interruptores)
        if (name == QLatin1String(prefix))
            return on;
    return false;
}

// A: two tasks of D10 (one as the menu spells it, one in lower case with a
// blank), one of D60, one outside the menu; discounts allowed, classes 0 and
// 3, a mail password, the waiter switch on, two payment means.
DatosDeUsuario UserA() {
    DatosDeUsuario a;
    a.nombre = "ANA";
    a.tareas = {"D1010", "d1020 ", "D6010", "X99"};
    a.atributos = {{"V_Descuentos", 1},  {"V_Modificaprecio", 1},          {"sucot", "0007"},
                   {"idcaja", "0001"},   {"email_password", "secreta"},    {"email_usuario", "ana@correo"},
                   {"clasepusa", "0,3"}, {"letot", adodb::Variant::Null()}};
    a.interruptores = {{"PERMITECLASIFICAR_", false},
                       {"ELIMINA_EQUIPOS_", false},
                       {"ESMOZO_", true},
                       {"VERTODASCAJAS_", false},
                       {"ADMINTAREAS_", false}};
    a.mediosDePago = {"9.9.01", "9.9.03"};
    return a;
}

// B: one shared task, one more of D60 and one of the orphan; the checks and
// texts equal but for their writing, discounts not allowed, classes 3 and 5.
DatosDeUsuario UserB() {
    DatosDeUsuario b;
    b.nombre = "BETO";
    b.tareas = {"D1010", "D6020", "HUERF"};
    // B differs from A only in writing for V_Modificaprecio (-1 against 1), sucot (a leading
    // blank) and letot (an empty string against Null). The comparison expects none of these to be
    // marked different.
    b.atributos = {{"V_Descuentos", 0},        {"V_Modificaprecio", -1},
                   {"sucot", " 0007"},         {"idcaja", "0002"},
                   {"email_password", "otra"}, {"email_usuario", "beto@correo"},
                   {"clasepusa", "3,5"},       {"letot", ""}};
    b.interruptores = {{"PERMITECLASIFICAR_", false},
                       {"ELIMINA_EQUIPOS_", false},
                       {"ESMOZO_", false},
                       {"VERTODASCAJAS_", false},
                       {"ADMINTAREAS_", false}};
    // Both users have 9.9.01; 9.9.02 is only B's and 9.9.03 only A's.
    b.mediosDePago = {"9.9.01", "9.9.02"};
    return b;
}

TEST(RamasDelMenuTest, EveryTaskBelongsToTheTopLevelRowAboveIt) {
    const RamasDelMenu menu = Menu();
    // Ramas lists only the rows with an empty parent, in row order.
    EXPECT_EQ(menu.Ramas(), (QStringList{"D10", "D60"}));
    const struct {
        const char* task;
        const char* branch;
    } cases[] = {
        {"D10", "D10"},   {"D1010", "D10"}, {"D101010", "D10"}, {" d101010 ", "D10"}, {"D6020", "D60"},
        {"D6010", "D60"},  // a repeated key keeps its first row
        {"HUERF", ""},    {"BUCLE1", ""},   {"BUCLE2", ""},     {"D99", ""},          {"", ""},
    };
    // The cases expect " d101010 " to be trimmed and folded, then traced D101010 to D1010 to D10.
    // A task whose chain leaves the menu or loops gets the empty branch, and so do an unknown key
    // and an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(menu.RamaDe(c.task), c.branch) << c.task;
    EXPECT_EQ(menu.Nombre("d60"), "Ventas");
    EXPECT_EQ(menu.Nombre(compare::kFueraDelMenu), "Fuera del menú");
    // Posicion follows row order, which places the orphan after D6020 even though it has no
    // branch.
    EXPECT_LT(menu.Posicion("D1010"), menu.Posicion("D1020"));
    EXPECT_LT(menu.Posicion("D6020"), menu.Posicion("HUERF"));
}

TEST(CompararTest, ListsWhatEitherSideHasWithTheDifferencesMarked) {
    // A's "d1020 " is expected to match its menu row despite case and blank. It is listed under
    // D10 with the key "d1020".
    const QList<Elemento> elementos = compare::Compara(UserA(), UserB(), Menu());
    // Texto gives SI or NO for tasks, the two price flags, classes, switches and accounts, and the
    // value itself for other attributes. email_password is masked on both sides even when the two
    // differ. clasepusa becomes one row per class 0 to 8, so A's "0,3" against B's "3,5" marks 0
    // and 5 different and leaves 3 equal.
    struct Expected {
        Clase clase;
        const char* rama;
        const char* clave;
        bool distinto;
        const char* textoA;
        const char* textoB;
    };
    // Tasks by branch in menu order, those outside the menu by key; then the
    // attributes in the save's order, the classes, the switches, the accounts.
    const std::vector<Expected> expected = {
        {Clase::Tarea, "D10", "D1010", false, "SI", "SI"},
        {Clase::Tarea, "D10", "d1020", true, "SI", "NO"},
        {Clase::Tarea, "D60", "D6010", true, "SI", "NO"},
        {Clase::Tarea, "D60", "D6020", true, "NO", "SI"},
        {Clase::Tarea, "", "HUERF", true, "NO", "SI"},
        {Clase::Tarea, "", "X99", true, "SI", "NO"},
        {Clase::Atributo, "", "V_Modificaprecio", false, "SI", "SI"},
        {Clase::Atributo, "", "V_Descuentos", true, "SI", "NO"},
        {Clase::Atributo, "", "idcaja", true, "0001", "0002"},
        {Clase::Atributo, "", "sucot", false, "0007", "0007"},
        {Clase::Atributo, "", "letot", false, "", ""},
        {Clase::Atributo, "", "email_usuario", true, "ana@correo", "beto@correo"},
        {Clase::Atributo, "", "email_password", true, "********", "********"},
        {Clase::ClaseDePrecio, "", "0", true, "SI", "NO"},
        {Clase::ClaseDePrecio, "", "1", false, "NO", "NO"},
        {Clase::ClaseDePrecio, "", "2", false, "NO", "NO"},
        {Clase::ClaseDePrecio, "", "3", false, "SI", "SI"},
        {Clase::ClaseDePrecio, "", "4", false, "NO", "NO"},
        {Clase::ClaseDePrecio, "", "5", true, "NO", "SI"},
        {Clase::ClaseDePrecio, "", "6", false, "NO", "NO"},
        {Clase::ClaseDePrecio, "", "7", false, "NO", "NO"},
        {Clase::ClaseDePrecio, "", "8", false, "NO", "NO"},
        {Clase::Interruptor, "", "PERMITECLASIFICAR_", false, "NO", "NO"},
        {Clase::Interruptor, "", "ELIMINA_EQUIPOS_", false, "NO", "NO"},
        {Clase::Interruptor, "", "ESMOZO_", true, "SI", "NO"},
        {Clase::Interruptor, "", "VERTODASCAJAS_", false, "NO", "NO"},
        {Clase::Interruptor, "", "ADMINTAREAS_", false, "NO", "NO"},
        {Clase::MedioDePago, "", "9.9.01", false, "SI", "SI"},
        {Clase::MedioDePago, "", "9.9.02", true, "NO", "SI"},
        {Clase::MedioDePago, "", "9.9.03", true, "SI", "NO"},
    };
    // ASSERT stops the test on a size mismatch, so the indexed loop below never reads past the end
    // of elementos.
    ASSERT_EQ(elementos.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Elemento& e = elementos[static_cast<qsizetype>(i)];
        const Expected& x = expected[i];
        SCOPED_TRACE(x.clave);
        EXPECT_EQ(e.clase, x.clase);
        EXPECT_EQ(e.rama, x.rama);
        EXPECT_EQ(e.clave, x.clave);
        EXPECT_EQ(e.distinto, x.distinto);
        EXPECT_EQ(compare::Texto(e, Lado::A), x.textoA);
        EXPECT_EQ(compare::Texto(e, Lado::B), x.textoB);
    }

    // Without payment means (a group on one side) the accounts are left out.
    const QList<Elemento> sinMedios = compare::Compara(UserA(), UserB(), Menu(), false);
    EXPECT_EQ(sinMedios.size(), static_cast<qsizetype>(expected.size()) - 3);
    for (const Elemento& e : sinMedios)
        EXPECT_NE(e.clase, Clase::MedioDePago);

    // A user compared with itself has no difference.
    for (const Elemento& e : compare::Compara(UserA(), UserA(), Menu()))
        EXPECT_FALSE(e.distinto) << e.clave.toStdString();
}

TEST(CompararTest, CaptionsNameTasksAttributesAndClassesAsTheScreensDo) {
    const QList<Elemento> elementos = compare::Compara(UserA(), UserB(), Menu());
    std::map<std::string, std::string> captions;
    for (const Elemento& e : elementos)
        captions[e.clave.toStdString()] = compare::Etiqueta(e, Menu()).toStdString();
    EXPECT_EQ(captions["D1010"], "D1010  Tablas Generales");
    EXPECT_EQ(captions["X99"], "X99");
    EXPECT_EQ(captions["V_Descuentos"], "Modifica descuentos");
    EXPECT_EQ(captions["5"], "Clase de Precio 5");
    EXPECT_EQ(captions["ESMOZO_"], "Es Cajero o Mozo");
    EXPECT_EQ(captions["9.9.02"], "9.9.02");
}

TEST(AplicarTest, TheTargetTakesTheSourcesValueOfEachChosenItemAndKeepsTheRest) {
    const QList<Elemento> elementos = compare::Compara(UserA(), UserB(), Menu());
    // Picks elements by exact key in the order given, so "d1020" must be written as Compara stored
    // it. A key not among the elements adds nothing.
    const auto chosen = [&](std::initializer_list<const char*> claves) {
        QList<Elemento> elegidos;
        for (const char* clave : claves)
            for (const Elemento& e : elementos)
                if (e.clave == QLatin1String(clave))
                    elegidos << e;
        return elegidos;
    };
    // Each case copies the chosen items from A onto a fresh B. A task the source has is added and
    // one it lacks is removed. An attribute, class, switch or account takes the source's value. In
    // the second case d1020 is added as D1020 and HUERF, which A lacks, is dropped.
    const struct {
        const char* name;
        std::initializer_list<const char*> items;
        Lado origen;  // the side whose values are taken
        std::set<std::string> tareas;
        const char* descuentos;
        const char* idcaja;
        const char* clases;
        bool mozo;
        std::set<std::string> medios;
    } cases[] = {
        {"nothing chosen",
         {},
         Lado::A,
         {"D1010", "D6020", "HUERF"},
         "0",
         "0002",
         "3,5",
         false,
         {"9.9.01", "9.9.02"}},
        {"B takes a task A has and loses one A lacks",
         {"d1020", "HUERF"},
         Lado::A,
         {"D1010", "D1020", "D6020"},
         "0",
         "0002",
         "3,5",
         false,
         {"9.9.01", "9.9.02"}},
        {"B takes attributes, classes and the switch",
         {"V_Descuentos", "idcaja", "0", "5", "ESMOZO_"},
         Lado::A,
         {"D1010", "D6020", "HUERF"},
         "1",
         "0001",
         "0,3",
         true,
         {"9.9.01", "9.9.02"}},
        {"B takes the accounts",
         {"9.9.02", "9.9.03"},
         Lado::A,
         {"D1010", "D6020", "HUERF"},
         "0",
         "0002",
         "3,5",
         false,
         {"9.9.01", "9.9.03"}},
        {"items equal on both sides change nothing",
         {"D1010", "3", "9.9.01"},
         Lado::A,
         {"D1010", "D6020", "HUERF"},
         "0",
         "0002",
         "3,5",
         false,
         {"9.9.01", "9.9.02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // UserB() is rebuilt for each case, so no case sees another's changes.
        const DatosDeUsuario b = compare::Aplica(UserB(), chosen(c.items), c.origen);
        EXPECT_EQ(b.nombre, "BETO");
        EXPECT_EQ(Keys(b.tareas), c.tareas);
        EXPECT_EQ(Attribute(b, "V_Descuentos")->toString(), c.descuentos);
        EXPECT_EQ(Attribute(b, "idcaja")->toString(), c.idcaja);
        EXPECT_EQ(Attribute(b, "clasepusa")->toString(), c.clases);
        EXPECT_EQ(SwitchOn(b, "ESMOZO_"), c.mozo);
        EXPECT_EQ(Keys(b.mediosDePago), c.medios);
    }

    // The other way, A takes B's values; a task present in any writing is
    // replaced, not doubled.
    const DatosDeUsuario a =
        compare::Aplica(UserA(), chosen({"d1020", "D6020", "0", "5", "email_password"}), Lado::B);
    EXPECT_EQ(Keys(a.tareas), (std::set<std::string>{"D1010", "D6010", "D6020", "X99"}));
    EXPECT_EQ(Attribute(a, "clasepusa")->toString(), "3,5");
    EXPECT_EQ(Attribute(a, "email_password")->toString(), "otra");

    // A column the target does not carry is not added to it.
    DatosDeUsuario sinColumna = UserB();
    std::erase_if(sinColumna.atributos, [](const auto& par) { return par.first == "idcaja"; });
    const DatosDeUsuario resultado = compare::Aplica(sinColumna, chosen({"idcaja"}), Lado::A);
    EXPECT_EQ(Attribute(resultado, "idcaja"), nullptr);
}

// CopiaSelectiva takes the target first and the source second. Each branch named in ramas is set
// to Agregar, which adds the source's tasks of that branch; Reemplazar, which makes the branch
// equal the source's; or SinCambio. Branches not named are left alone. The four flags copy the
// attributes with the classes, the mail pair, the switches and the accounts. Previa compares the
// target before and after the copy and splits the changes into tasks given, tasks taken away and
// other items.
TEST(CopiaSelectivaTest, EachBranchIsKeptMergedOrReplacedAndThePreviewSaysWhatChanges) {
    // The target (B) takes from the source (A).
    const struct {
        const char* name;
        std::vector<std::pair<QString, ModoDeRama>> ramas;
        bool atributos, correo, interruptores, medios;
        std::set<std::string> tareas;
        std::set<std::string> dadas;
        std::set<std::string> quitadas;
        std::set<std::string> otros;
    } cases[] = {
        {"nothing asked", {}, false, false, false, false, {"D1010", "D6020", "HUERF"}, {}, {}, {}},
        {"merge of one branch",
         {{"D10", ModoDeRama::Agregar}},
         false,
         false,
         false,
         false,
         {"D1010", "D1020", "D6020", "HUERF"},
         {"d1020"},
         {},
         {}},
        {"replace of a branch takes away what the source lacks",
         {{"D60", ModoDeRama::Reemplazar}},
         false,
         false,
         false,
         false,
         {"D1010", "D6010", "HUERF"},
         {"D6010"},
         {"D6020"},
         {}},
        {"merge keeps what the source lacks",
         {{"D60", ModoDeRama::Agregar}},
         false,
         false,
         false,
         false,
         {"D1010", "D6010", "D6020", "HUERF"},
         {"D6010"},
         {},
         {}},
        {"the tasks outside the menu are a branch of their own",
         {{compare::kFueraDelMenu, ModoDeRama::Reemplazar}, {"D10", ModoDeRama::SinCambio}},
         false,
         false,
         false,
         false,
         {"D1010", "D6020", "X99"},
         {"X99"},
         {"HUERF"},
         {}},
        {"attributes without the mail account, with the classes",
         {},
         true,
         false,
         false,
         false,
         {"D1010", "D6020", "HUERF"},
         {},
         {},
         {"V_Descuentos", "idcaja", "0", "5"}},
        {"the mail account alone",
         {},
         false,
         true,
         false,
         false,
         {"D1010", "D6020", "HUERF"},
         {},
         {},
         {"email_usuario", "email_password"}},
        {"switches and payment means",
         {},
         false,
         false,
         true,
         true,
         {"D1010", "D6020", "HUERF"},
         {},
         {},
         {"ESMOZO_", "9.9.02", "9.9.03"}},
    };
    // In the outside-the-menu case, the orphan HUERF counts as outside just like X99, so replacing
    // that branch gives X99 and takes HUERF; D10 is SinCambio, so d1020 is not given. Items that
    // are equal on both sides, such as sucot, letot or class 3, never appear among the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        compare::OpcionesDeCopia opciones;
        for (const auto& [rama, modo] : c.ramas)
            opciones.ramas.insert(rama, modo);
        opciones.atributos = c.atributos;
        opciones.correo = c.correo;
        opciones.interruptores = c.interruptores;
        opciones.mediosDePago = c.medios;
        const DatosDeUsuario despues = compare::CopiaSelectiva(UserB(), UserA(), Menu(), opciones);
        EXPECT_EQ(despues.nombre, "BETO");
        EXPECT_EQ(Keys(despues.tareas), c.tareas);
        // Previa compares B as it was with the result, so the preview lists exactly what the copy
        // changed.
        const compare::VistaPrevia previa = compare::Previa(UserB(), despues, Menu());
        EXPECT_EQ(Keys(previa.dadas), c.dadas);
        EXPECT_EQ(Keys(previa.quitadas), c.quitadas);
        EXPECT_EQ(Keys(previa.otros), c.otros);
        // Vacia must be true exactly when all three lists are empty.
        EXPECT_EQ(previa.Vacia(), c.dadas.empty() && c.quitadas.empty() && c.otros.empty());
    }
}

}  // namespace
}  // namespace vandria::test
