#pragma once

#include "admin/PermisosDeUsuario.h"
#include "platform/adodb/Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Two users (or a user and a group) side by side: what each one has, where
// they differ, and the data one of them is left with when it takes some of
// the other's. Nothing here touches the database or a window; the screens
// read both sides, call these and write the result through the shared save.
namespace vandria::compare {

// The top-level branches of the menu tree and the branch of every task.
class RamasDelMenu {
public:
    // One row of the menu catalogue: the task, the key of its parent (empty
    // for a top-level node) and its name.
    struct Fila {
        QString clave;
        QString titulo;
        QString nombre;
    };

    RamasDelMenu() = default;
    // The rows in menu order. A row whose parent chain does not reach a
    // top-level row (an orphan, or a loop) belongs to no branch.
    explicit RamasDelMenu(const QList<Fila>& filas);

    // The key of the top-level branch of `tarea` (any letter case, blanks
    // around ignored); kFueraDelMenu for a task the menu does not place.
    QString RamaDe(const QString& tarea) const;
    // The branch keys in menu order, each once.
    const QStringList& Ramas() const { return ramas_; }
    // The menu's name of a task or branch; "Fuera del menú" for kFueraDelMenu,
    // empty for an unknown task.
    QString Nombre(const QString& clave) const;
    // The task's place in the menu (smaller first); tasks outside it after all.
    int Posicion(const QString& tarea) const;

private:
    struct Lugar {
        QString rama;
        QString nombre;
        int posicion = 0;
    };
    QHash<QString, Lugar> tareas_;  // by upper-cased trimmed key
    QStringList ramas_;
};

// The branch of the tasks the menu does not place (tasks of retired menu
// rows, or typed by a script).
inline const QString kFueraDelMenu = QString();

// The kinds of item compared, in the order they are shown.
enum class Clase { Tarea, Atributo, ClaseDePrecio, Interruptor, MedioDePago };

// One line of the comparison. For tasks, price classes and payment means the
// values are 1 (has it) or 0; for switches 1 (on) or 0; for attributes the
// value as the save writes it (checks 1 or 0, codes in their stored format).
struct Elemento {
    Clase clase = Clase::Tarea;
    QString rama;   // tasks: the branch key; otherwise empty
    QString clave;  // task key, column name, class number, switch prefix or account code
    adodb::Variant a;
    adodb::Variant b;
    bool distinto = false;
    friend bool operator==(const Elemento&, const Elemento&) = default;
};

// Which side of a comparison.
enum class Lado { A, B };

// The value of one side.
const adodb::Variant& Valor(const Elemento& elemento, Lado lado);

// Every item either side has, with the differences marked: the tasks of both
// (grouped by branch in menu order, each branch in menu order), then every
// attribute but the price classes, the nine price classes, the five switches
// and, when `conMediosDePago`, the payment means of both. Task keys and
// account codes are matched without regard to letter case or blanks around.
QList<Elemento> Compara(const admin::DatosDeUsuario& a, const admin::DatosDeUsuario& b,
                        const RamasDelMenu& ramas, bool conMediosDePago = true);

// `destino` with the value side `origen` holds in each of `elegidos`: a task,
// class or payment means given or taken away, an attribute or switch set.
// Attributes the target does not carry (a column its database lacks) are left
// out. Everything not chosen stays as `destino` has it.
admin::DatosDeUsuario Aplica(admin::DatosDeUsuario destino, const QList<Elemento>& elegidos, Lado origen);

// What a selective copy does with one branch of the target's tasks.
enum class ModoDeRama {
    SinCambio,   // the target's tasks of the branch stay
    Agregar,     // the target also gets the source's tasks of the branch
    Reemplazar,  // the branch becomes exactly the source's
};

struct OpcionesDeCopia {
    QHash<QString, ModoDeRama> ramas;  // by branch key; a branch not named stays
    bool atributos = false;            // operating attributes and price classes
    bool correo = false;               // the e-mail account
    bool interruptores = false;
    bool mediosDePago = false;
};

// `destino` after a selective copy from `origen`.
admin::DatosDeUsuario CopiaSelectiva(const admin::DatosDeUsuario& destino,
                                     const admin::DatosDeUsuario& origen, const RamasDelMenu& ramas,
                                     const OpcionesDeCopia& opciones);

// What a write would change, from `antes` to `despues`.
struct VistaPrevia {
    QList<Elemento> dadas;     // tasks given
    QList<Elemento> quitadas;  // tasks taken away
    QList<Elemento> otros;     // attributes, price classes, switches and payment means changing
    bool Vacia() const { return dadas.isEmpty() && quitadas.isEmpty() && otros.isEmpty(); }
    friend bool operator==(const VistaPrevia&, const VistaPrevia&) = default;
};
VistaPrevia Previa(const admin::DatosDeUsuario& antes, const admin::DatosDeUsuario& despues,
                   const RamasDelMenu& ramas);

// Whether an attribute column belongs to the e-mail account.
bool EsDeCorreo(const QString& columna);

// The text a screen shows for one side of an item: SI or NO for presence,
// checks and switches, the value of other attributes, and only asterisks for
// a stored e-mail password.
QString Texto(const Elemento& elemento, Lado lado);

// The caption of an item: the task with its menu name, the attribute as the
// main screen labels it, "Clase de Precio n", the switch or the account.
QString Etiqueta(const Elemento& elemento, const RamasDelMenu& ramas);

}  // namespace vandria::compare
