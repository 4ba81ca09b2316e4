// The comparison of two users' data and the data a target is left with when
// it takes some of another's.

#include "compare/Comparacion.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace vandria::compare {

namespace {

using admin::DatosDeUsuario;

// This column holds a user's price classes as one comma-separated text, e.g. "2,5".
const QString kClases = QStringLiteral("clasepusa");
const QString kClaveDeCorreo = QStringLiteral("email_password");
// Only classes 0 to 8 are read, compared and written.
constexpr int kCantidadDeClases = 9;

// Keys compare by this form: " ab " and "AB" are the same key, and a blank key becomes empty.
QString Llave(const QString& clave) {
    return clave.trimmed().toUpper();
}

// Looks the column up case-insensitively in admin::ColumnasDeUsuario, scanning the list each time;
// returns null for a name it does not list.
const admin::ColumnaDeUsuario* Columna(const QString& nombre) {
    for (const admin::ColumnaDeUsuario& columna : admin::ColumnasDeUsuario())
        if (nombre.compare(QLatin1String(columna.nombre), Qt::CaseInsensitive) == 0)
            return &columna;
    return nullptr;
}

// A column that is not listed counts as text.
bool EsCheck(const QString& columna) {
    const admin::ColumnaDeUsuario* definicion = Columna(columna);
    return definicion && definicion->esCheck;
}

// Two stored values of a column: checks by their truth, texts trimmed (a null
// text and an empty one are the same on the screen).
bool Iguales(const QString& columna, const adodb::Variant& a, const adodb::Variant& b) {
    // For checks any nonzero value counts as true, so 1 and -1 are equal.
    if (EsCheck(columna))
        return (a.toDouble() != 0) == (b.toDouble() != 0);
    const QString textoA = a.IsMissing() ? QString() : a.toString().trimmed();
    const QString textoB = b.IsMissing() ? QString() : b.toString().trimmed();
    return textoA == textoB;
}

// Returns the first attribute with this name, in any case. Null means the user does not carry the
// column at all, which differs from carrying a null value.
const adodb::Variant* Atributo(const DatosDeUsuario& datos, const QString& columna) {
    for (const auto& [nombre, valor] : datos.atributos)
        if (nombre.compare(columna, Qt::CaseInsensitive) == 0)
            return &valor;
    return nullptr;
}

// The cast only removes the const that as_const added to the caller's non-const data.
adodb::Variant* Atributo(DatosDeUsuario& datos, const QString& columna) {
    return const_cast<adodb::Variant*>(Atributo(std::as_const(datos), columna));
}

// Turns the column text into a set. For example "2, 5,,x,12" gives {2,5}: empty parts are skipped,
// and non-numbers and classes outside 0 to 8 are dropped. A missing column or a null value gives
// an empty set.
QSet<int> Clases(const DatosDeUsuario& datos) {
    QSet<int> clases;
    if (const adodb::Variant* valor = Atributo(datos, kClases)) {
        if (valor->IsMissing())
            return clases;
        for (const QString& parte : valor->toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool numero = false;
            const int clase = parte.trimmed().toInt(&numero);
            if (numero && clase >= 0 && clase < kCantidadDeClases)
                clases.insert(clase);
        }
    }
    return clases;
}

// Writes the set sorted and comma-joined without spaces: {5,2} becomes "2,5", and an empty set
// becomes an empty text.
QString TextoDeClases(const QSet<int>& clases) {
    QList<int> orden(clases.begin(), clases.end());
    std::sort(orden.begin(), orden.end());
    QStringList partes;
    for (int clase : orden)
        partes << QString::number(clase);
    return partes.join(QLatin1Char(','));
}

// A switch the user does not list counts as off.
bool Encendido(const DatosDeUsuario& datos, const QString& prefijo) {
    for (const auto& [nombre, activo] : datos.interruptores)
        if (nombre.compare(prefijo, Qt::CaseInsensitive) == 0)
            return activo;
    return false;
}

// The keys of a list by their upper-cased trimmed form, each with the first
// spelling found.
QHash<QString, QString> PorLlave(const QStringList& claves) {
    // A blank key is skipped. With the list "a", " A " the key "A" keeps the spelling "a".
    QHash<QString, QString> resultado;
    for (const QString& clave : claves) {
        const QString llave = Llave(clave);
        if (!llave.isEmpty() && !resultado.contains(llave))
            resultado.insert(llave, clave.trimmed());
    }
    return resultado;
}

// Present in A, in B or both: one element each, the spelling of A first.
QList<Elemento> Presencias(Clase clase, const QStringList& a, const QStringList& b) {
    // Keys of A come in A's order, then those found only in B in B's order. For a = {"x", " Y"}
    // and b = {"y", "z"} the result is X (1,0), Y (1,1) and z (0,1), so two of the three differ.
    const QHash<QString, QString> enA = PorLlave(a);
    const QHash<QString, QString> enB = PorLlave(b);
    QList<Elemento> elementos;
    QSet<QString> vistas;
    for (const QStringList* lista : {&a, &b}) {
        for (const QString& clave : *lista) {
            const QString llave = Llave(clave);
            if (llave.isEmpty() || vistas.contains(llave))
                continue;
            vistas.insert(llave);
            Elemento e;
            e.clase = clase;
            // A's trimmed spelling wins when both sides have the key.
            e.clave = enA.value(llave, enB.value(llave));
            e.a = enA.contains(llave) ? 1 : 0;
            e.b = enB.contains(llave) ? 1 : 0;
            e.distinto = e.a != e.b;
            elementos << e;
        }
    }
    return elementos;
}

// Removes every spelling of `clave` from the list; adds it when `tener`.
void Fija(QStringList& lista, const QString& clave, bool tener) {
    const QString llave = Llave(clave);
    // Removes every spelling and every duplicate first, so the key ends up in the list at most
    // once, at its end.
    lista.removeIf([&](const QString& otra) { return Llave(otra) == llave; });
    if (tener)
        lista << clave.trimmed();
}

// Screen labels by upper-cased column or switch name. A name missing from the map is shown as it
// stands.
const std::map<QString, QString>& Etiquetas() {
    static const std::map<QString, QString> etiquetas = {
        {"V_MODIFICAPRECIO", "Modifica Precios"},
        {"MODIFICALISTAPRECIOS", "Modifica Lista de Precios"},
        {"MODIFICACOSTOS", "Modifica Costos"},
        {"V_CANTIDADNEGATIVA", "Cantidades en Negativo"},
        {"V_DESCUENTOS", "Modifica descuentos"},
        {"CONDICIONVENTA", "Modifica Condicion de Venta"},
        {"V_RECARGOS", "Modifica Recargos"},
        {"V_COTIZACION", "Modifica Cotización Moneda"},
        {"V_CONSULTAHISTORICA", "Consulta Datos Historicos"},
        {"ADMINISTRADOR", "Administrador de Sistema"},
        {"IDCAJA", "Caja Asignada"},
        {"UNEGOCIO", "Unidad de Negocio"},
        {"ADMINCENTRAL", "Administracion Central"},
        {"IDDEPOSITO", "Depósito Asignado"},
        {"ASTANULAR", "Permite Anular Asientos"},
        {"ASTMODIFICAR", "Permite Modificar Asientos"},
        {"PROVBLOCKCONDCPRA", "Bloquear Condicion de Compra"},
        {"PROVSOLOCONDCPRA", "Solo modifica Condicion de Compra"},
        {"VERPROFORMA", "Ver Proforma"},
        {"V_ABRIRCAJON", "Habilita Abrir Cajon de Dinero"},
        {"CHKSOLICITUDPNLSINOT", "Permite Solicitud Pañol sin Orden de Trabajo"},
        {"HELPCENTER", "Acceso al Help Center"},
        {"VERCHEQUESENAGENDA", "Ver Cheques Firmados desde la Agenda"},
        {"ANULABONOS", "Permite Anular Bonos (chequeras)"},
        {"STOCKOCULTAIMPORTES", "Ocultar importes en Reporte de Stock"},
        {"MUESTRAIMPORTEOT", "Administrador de Ordenes de Trabajo"},
        {"SUCOT", "Punto de Venta"},
        {"LETOT", "Letra"},
        {"EMAIL_SERVER", "Servidor SMTP"},
        {"EMAIL_USUARIO", "Usuario de correo"},
        {"EMAIL_PASSWORD", "Password de correo"},
        {"EMAIL_NOMBRE", "Nombre a Mostrar"},
        {"EMAIL_DE", "Cuenta Remitente (De:)"},
        {"EMAIL_SERVEROTRO", "Otro Servidor"},
        {"PERMITEBLOQUEO", "Permite Bloquear/Desbloquear Cuentas"},
        {"V_MODIFICAARTLUEGODECARGADO", "Modifica productos cargados en comprobante"},
        {"IDVENDEDOR", "Vendedor relacionado"},
        {"CIERRECIEGO", "Cierre de caja CIEGO - Ocultar efectivo"},
        {"PERMITECLASIFICAR_", "Permite Clasificar Equipos"},
        {"ELIMINA_EQUIPOS_", "Permite Eliminar Equipos"},
        {"ESMOZO_", "Es Cajero o Mozo"},
        {"VERTODASCAJAS_", "Ver todas las cajas en el cierre"},
        {"ADMINTAREAS_", "Administrador de Tareas"},
    };
    return etiquetas;
}

}  // namespace

// The first pass keeps only the first row of each key and maps it to its parent, which is taken
// from the row's titulo. The second pass walks each kept row up to its top row and records its
// branch and its menu position.
RamasDelMenu::RamasDelMenu(const QList<Fila>& filas) {
    QHash<QString, QString> padres;  // by upper-cased key: the parent's upper-cased key
    QHash<QString, const Fila*> porLlave;
    for (const Fila& fila : filas) {
        const QString llave = Llave(fila.clave);
        if (llave.isEmpty() || porLlave.contains(llave))
            continue;
        porLlave.insert(llave, &fila);
        padres.insert(llave, Llave(fila.titulo));
    }
    int posicion = 0;
    for (const Fila& fila : filas) {
        const QString llave = Llave(fila.clave);
        // Skips later duplicates and blank keys: porLlave gives null for those, which never equals
        // &fila.
        if (porLlave.value(llave) != &fila)
            continue;
        // Up the parents to the top; a chain longer than the menu is a loop.
        QString actual = llave;
        qsizetype pasos = 0;
        // For C → B → A with A's parent empty, the walk stops at A, which becomes the branch. A
        // loop such as A → B → A stops once the steps exceed the map size, ending on a row whose
        // parent is not empty.
        while (!padres.value(actual).isEmpty() && pasos <= padres.size()) {
            actual = padres.value(actual);
            ++pasos;
            // A parent that is no row of the menu ends the walk on an unknown key.
            if (!padres.contains(actual))
                break;
        }
        Lugar lugar;
        lugar.nombre = fila.nombre.trimmed();
        // Positions count only the kept rows, in row order.
        lugar.posicion = posicion++;
        // Only a walk that ends on a known row with an empty parent yields a branch; loops and
        // unknown parents leave the branch empty.
        if (padres.contains(actual) && padres.value(actual).isEmpty()) {
            lugar.rama = porLlave.value(actual)->clave.trimmed();
            // Top rows list themselves as branches, in row order.
            if (actual == llave)
                ramas_ << lugar.rama;
        }
        tareas_.insert(llave, lugar);
    }
}

// An unknown task gives an empty branch.
QString RamasDelMenu::RamaDe(const QString& tarea) const {
    return tareas_.value(Llave(tarea)).rama;
}

// A blank key is the place for tasks outside the menu; an unknown key gives an empty name.
QString RamasDelMenu::Nombre(const QString& clave) const {
    if (clave.trimmed().isEmpty())
        return QStringLiteral("Fuera del menú");
    return tareas_.value(Llave(clave)).nombre;
}

int RamasDelMenu::Posicion(const QString& tarea) const {
    const auto lugar = tareas_.constFind(Llave(tarea));
    // Tasks that are unknown or have no branch sort after every placed task.
    return lugar == tareas_.cend() || lugar->rama.isEmpty() ? std::numeric_limits<int>::max()
                                                            : lugar->posicion;
}

const adodb::Variant& Valor(const Elemento& elemento, Lado lado) {
    return lado == Lado::A ? elemento.a : elemento.b;
}

// The elements come in this order: tasks, attributes, price classes, switches, then payment media
// only when conMediosDePago is set.
QList<Elemento> Compara(const DatosDeUsuario& a, const DatosDeUsuario& b, const RamasDelMenu& ramas,
                        bool conMediosDePago) {
    QList<Elemento> elementos;

    // Tasks: branches in menu order, the tasks outside the menu last and by key.
    QList<Elemento> tareas = Presencias(Clase::Tarea, a.tareas, b.tareas);
    QHash<QString, int> ordenDeRama;
    // A branch's index is its place in Ramas(); an empty or unknown branch gets the maximum and
    // sorts last.
    for (const QString& rama : ramas.Ramas())
        ordenDeRama.insert(rama, static_cast<int>(ordenDeRama.size()));
    for (Elemento& e : tareas)
        e.rama = ramas.RamaDe(e.clave);
    std::stable_sort(tareas.begin(), tareas.end(), [&](const Elemento& x, const Elemento& y) {
        const int ramaX = ordenDeRama.value(x.rama, std::numeric_limits<int>::max());
        const int ramaY = ordenDeRama.value(y.rama, std::numeric_limits<int>::max());
        if (ramaX != ramaY)
            return ramaX < ramaY;
        const int posicionX = ramas.Posicion(x.clave);
        const int posicionY = ramas.Posicion(y.clave);
        if (posicionX != posicionY)
            return posicionX < posicionY;
        // Tasks outside the menu tie on branch and position and so end up ordered by key.
        return Llave(x.clave) < Llave(y.clave);
    });
    elementos << tareas;

    // Attributes in the order of the save, those either side carries.
    bool conClases = false;
    for (const admin::ColumnaDeUsuario& columna : admin::ColumnasDeUsuario()) {
        const QString nombre = QString::fromLatin1(columna.nombre);
        const adodb::Variant* valorA = Atributo(a, nombre);
        const adodb::Variant* valorB = Atributo(b, nombre);
        // Columns that neither side carries are left out.
        if (!valorA && !valorB)
            continue;
        // The class column becomes nine elements, one per class, instead of one text element.
        if (nombre == kClases) {
            conClases = true;
            continue;
        }
        Elemento e;
        e.clase = Clase::Atributo;
        e.clave = nombre;
        e.a = valorA ? *valorA : adodb::Variant();
        e.b = valorB ? *valorB : adodb::Variant();
        e.distinto = !Iguales(nombre, e.a, e.b);
        elementos << e;
    }
    // All nine classes are listed, including those that neither side has, which are not distinct.
    if (conClases) {
        const QSet<int> clasesA = Clases(a);
        const QSet<int> clasesB = Clases(b);
        for (int clase = 0; clase < kCantidadDeClases; ++clase) {
            Elemento e;
            e.clase = Clase::ClaseDePrecio;
            e.clave = QString::number(clase);
            e.a = clasesA.contains(clase) ? 1 : 0;
            e.b = clasesB.contains(clase) ? 1 : 0;
            e.distinto = e.a != e.b;
            elementos << e;
        }
    }
    // Every known switch is listed whether or not either user has it.
    for (const char* prefijo : admin::kInterruptores) {
        Elemento e;
        e.clase = Clase::Interruptor;
        e.clave = QString::fromLatin1(prefijo);
        e.a = Encendido(a, e.clave) ? 1 : 0;
        e.b = Encendido(b, e.clave) ? 1 : 0;
        e.distinto = e.a != e.b;
        elementos << e;
    }
    if (conMediosDePago) {
        QList<Elemento> medios = Presencias(Clase::MedioDePago, a.mediosDePago, b.mediosDePago);
        // Payment media are ordered by key only.
        std::stable_sort(medios.begin(), medios.end(), [](const Elemento& x, const Elemento& y) {
            return Llave(x.clave) < Llave(y.clave);
        });
        elementos << medios;
    }
    return elementos;
}

// Works on a copy of destino and returns it. Attributes are only overwritten where the target has
// the column. Class changes are gathered and written back once at the end. A switch the target
// lacks is added.
DatosDeUsuario Aplica(DatosDeUsuario destino, const QList<Elemento>& elegidos, Lado origen) {
    std::optional<QSet<int>> clases;
    for (const Elemento& e : elegidos) {
        const adodb::Variant& valor = Valor(e, origen);
        switch (e.clase) {
            case Clase::Tarea:
                // A nonzero value adds the task, and zero removes every spelling of it.
                Fija(destino.tareas, e.clave, valor.toDouble() != 0);
                break;
            case Clase::MedioDePago:
                Fija(destino.mediosDePago, e.clave, valor.toDouble() != 0);
                break;
            case Clase::Atributo:
                // A target without this column stays without it.
                if (adodb::Variant* actual = Atributo(destino, e.clave))
                    *actual = valor;
                break;
            case Clase::ClaseDePrecio:
                if (!Atributo(destino, kClases))
                    break;
                // The target's classes are parsed once, at the first class element, so several
                // class elements add up in one set.
                if (!clases)
                    clases = Clases(destino);
                if (valor.toDouble() != 0)
                    clases->insert(e.clave.toInt());
                else
                    clases->remove(e.clave.toInt());
                break;
            case Clase::Interruptor: {
                bool encontrado = false;
                // Every entry with this prefix is set, duplicates included.
                for (auto& [prefijo, activo] : destino.interruptores)
                    if (prefijo.compare(e.clave, Qt::CaseInsensitive) == 0) {
                        activo = valor.toDouble() != 0;
                        encontrado = true;
                    }
                if (!encontrado)
                    destino.interruptores.emplace_back(e.clave, valor.toDouble() != 0);
                break;
            }
        }
    }
    // clases is set only after the check at 834 found the column, so Atributo cannot be null here.
    if (clases)
        *Atributo(destino, kClases) = TextoDeClases(*clases);
    return destino;
}

// Compares the target as A with the source as B, keeps the distinct elements the options allow,
// and applies the source's side of them.
DatosDeUsuario CopiaSelectiva(const DatosDeUsuario& destino, const DatosDeUsuario& origen,
                              const RamasDelMenu& ramas, const OpcionesDeCopia& opciones) {
    QList<Elemento> elegidos;
    for (const Elemento& e : Compara(destino, origen, ramas, opciones.mediosDePago)) {
        if (!e.distinto)
            continue;
        bool tomar = false;
        switch (e.clase) {
            case Clase::Tarea: {
                // Tasks of a branch not named in the options, including tasks outside the menu
                // with their empty branch, are left unchanged.
                const ModoDeRama modo = opciones.ramas.value(e.rama, ModoDeRama::SinCambio);
                // Adding gives what only the source has; replacing also takes
                // away what only the target has.
                tomar =
                    modo == ModoDeRama::Reemplazar || (modo == ModoDeRama::Agregar && e.b.toDouble() != 0);
                break;
            }
            case Clase::Atributo:
                // The email_ columns follow the correo option, and all other columns follow
                // atributos.
                tomar = EsDeCorreo(e.clave) ? opciones.correo : opciones.atributos;
                break;
            case Clase::ClaseDePrecio:
                tomar = opciones.atributos;
                break;
            case Clase::Interruptor:
                tomar = opciones.interruptores;
                break;
            case Clase::MedioDePago:
                tomar = opciones.mediosDePago;
                break;
        }
        if (tomar)
            elegidos << e;
    }
    return Aplica(destino, elegidos, Lado::B);
}

// Compares before as A with after as B. A distinct task with b = 1 was given, one with b = 0 was
// taken away, and every other difference goes to otros.
VistaPrevia Previa(const DatosDeUsuario& antes, const DatosDeUsuario& despues, const RamasDelMenu& ramas) {
    VistaPrevia previa;
    for (const Elemento& e : Compara(antes, despues, ramas)) {
        if (!e.distinto)
            continue;
        if (e.clase != Clase::Tarea)
            previa.otros << e;
        else if (e.b.toDouble() != 0)
            previa.dadas << e;
        else
            previa.quitadas << e;
    }
    return previa;
}

bool EsDeCorreo(const QString& columna) {
    // Matches the prefix "email_" in any letter case.
    return columna.startsWith(QLatin1String("email_"), Qt::CaseInsensitive);
}

// Presence-like elements show SI or NO. Attributes show SI or NO when they are checks and trimmed
// text otherwise, with a non-empty mail password masked.
QString Texto(const Elemento& elemento, Lado lado) {
    const adodb::Variant& valor = Valor(elemento, lado);
    const QString si = QStringLiteral("SI");
    const QString no = QStringLiteral("NO");
    switch (elemento.clase) {
        case Clase::Tarea:
        case Clase::ClaseDePrecio:
        case Clase::Interruptor:
        case Clase::MedioDePago:
            return valor.toDouble() != 0 ? si : no;
        case Clase::Atributo:
            break;
    }
    if (EsCheck(elemento.clave))
        return valor.toDouble() != 0 ? si : no;
    const QString texto = valor.IsMissing() ? QString() : valor.toString().trimmed();
    // An empty password shows as empty, so the mask appears only when one is stored.
    if (elemento.clave.compare(kClaveDeCorreo, Qt::CaseInsensitive) == 0 && !texto.isEmpty())
        return QStringLiteral("********");
    return texto;
}

QString Etiqueta(const Elemento& elemento, const RamasDelMenu& ramas) {
    switch (elemento.clase) {
        case Clase::Tarea: {
            const QString nombre = ramas.Nombre(elemento.clave);
            // For example, key "ABC" with menu name "Ventas" gives "ABC  Ventas"; without a menu
            // name only the key is shown.
            return nombre.isEmpty() ? elemento.clave : elemento.clave + QStringLiteral("  ") + nombre;
        }
        case Clase::ClaseDePrecio:
            return QStringLiteral("Clase de Precio ") + elemento.clave;
        case Clase::MedioDePago:
            return elemento.clave;
        case Clase::Atributo:
        case Clase::Interruptor:
            break;
    }
    // Attributes and switches are looked up by upper-cased key; a name not in the map is shown as
    // it stands.
    const auto etiqueta = Etiquetas().find(Llave(elemento.clave));
    return etiqueta == Etiquetas().end() ? elemento.clave : etiqueta->second;
}

}  // namespace vandria::compare
