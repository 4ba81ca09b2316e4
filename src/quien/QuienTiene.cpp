// Who holds a task of the menu, and the tasks a user takes from its group.

#include "quien/QuienTiene.h"

#include "audit/Auditoria.h"
#include "data/RowSets.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "startup/Sentencias.h"
#include "suite/Utilidades.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace vandria::quien {

namespace {

using data::SqlLiteral;

// Keys per IN list: a whole branch of a large menu is thousands of tasks, and
// servers limit the length of a statement.
constexpr size_t kClavesPorSentencia = 400;

// A null value gives the empty text; any other value is the suite's text of the field, trimmed, so
// a value of blanks alone also comes back empty and callers treat it as absent.
QString Texto(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return {};
    return suite::Utilidades::Instance().FieldToText(valor).trimmed();
}

// Keys and names are compared trimmed and case-blind, as the main screen does.
QString Plegada(const QString& texto) {
    return texto.trimmed().toUpper();
}

// A group option: null is false, otherwise the lenient reading in which only
// the empty text and the false words are false.
bool Opcion(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return false;
    return startup::ValorLogico(suite::Utilidades::Instance().FieldToText(valor), true);
}

// Null is not a group; any nonzero number is, so an ESGRUPO of 1 or -1 marks a group alike.
bool EsGrupo(const adodb::Variant& valor) {
    return !valor.IsMissing() && valor.toDouble() != 0;
}

// A task asked for: its key as the menu stores it (trimmed) and its name, which is empty when the
// menu does not know the key.
struct Tarea {
    QString clave;
    QString nombre;
};

// The tasks asked for, in the order the menu shows them: the task alone, or
// the task and its branch (walked the way the tree is built: children in menu
// order under their parent).
std::vector<Tarea> TareasPedidas(data::DB_Dll& db, const QString& tarea, bool conRama) {
    // One enabled menu row. The code reads Titulo as the key of the row's parent: a row is listed
    // under the folded Titulo, and its own children are found under its folded Clave.
    struct Fila {
        QString clave;
        QString titulo;
        QString nombre;
    };
    // menu keeps the rows in reading order; porClave maps a folded key to its index in menu; hijos
    // maps a folded parent key to the indexes of its children, in Orden order.
    std::vector<Fila> menu;
    QHash<QString, qsizetype> porClave;
    QHash<QString, std::vector<qsizetype>> hijos;
    // One task needs its own row only; a branch, the whole menu.
    QString sentencia =
        "SELECT Clave, Titulo, Nombre FROM TA_MENU WHERE MENU = " + SqlLiteral(kMenu) + " AND HABILITADO = 1";
    // For one task only its row is read, by the key trimmed and with trailing blanks removed; with
    // a branch every enabled row of the menu is read, since the descendants are not known in
    // advance.
    if (!conRama)
        sentencia += " AND Clave = " + SqlLiteral(data::WithoutTrailingBlanks(tarea.trimmed()));
    // Orden gives the menu order, so each list in hijos is filled already sorted.
    data::ForEachRow(db.gCnn, sentencia + " ORDER BY Orden", [&](adodb::Recordset& rs) {
        Fila fila{Texto(rs[0L].Value()), Texto(rs[1L].Value()), Texto(rs[2L].Value())};
        const QString clave = Plegada(fila.clave);
        // A row without a key is dropped; a key repeated after folding keeps only its first row in
        // Orden order, and with it its first position.
        if (fila.clave.isEmpty() || porClave.contains(clave))
            return;
        porClave.insert(clave, static_cast<qsizetype>(menu.size()));
        // A row with an empty Titulo is a root: it is under no parent.
        if (!fila.titulo.isEmpty())
            hijos[Plegada(fila.titulo)].push_back(static_cast<qsizetype>(menu.size()));
        menu.push_back(std::move(fila));
    });

    // A key the menu does not have (disabled, in another menu or absent) still gives one task, the
    // key trimmed with an empty name, so its grants are still looked up.
    const auto encontrada = porClave.constFind(Plegada(tarea));
    if (encontrada == porClave.cend())
        return {Tarea{tarea.trimmed(), QString()}};
    std::vector<Tarea> tareas;
    // Depth-first walk with a stack. Example: A with children B, C and B with child D: pop A, push
    // C, B; pop B, push D; pop D; pop C, giving A, B, D, C.
    std::vector<qsizetype> pendientes = {*encontrada};
    while (!pendientes.empty()) {
        const Fila& fila = menu[static_cast<size_t>(pendientes.back())];
        pendientes.pop_back();
        tareas.push_back({fila.clave, fila.nombre});
        // Without the branch the walk stops after the task itself.
        if (!conRama)
            break;
        const auto debajo = hijos.constFind(Plegada(fila.clave));
        if (debajo != hijos.cend())
            pendientes.insert(pendientes.end(), debajo->rbegin(), debajo->rend());
    }
    return tareas;
}

// One TA_USUARIOS row: its name, whether it is a group, whether its menu is independent, and the
// group it belongs to.
struct Titular {
    QString nombre;
    bool esGrupo = false;
    bool menuIndependiente = false;
    QString grupo;
};

}  // namespace

// Only entries created through a grant or a group exist, so an empty grupo here means a direct
// grant. Example: directa true, grupo "VENTAS" gives "Directo y por grupo VENTAS".
QString Tenencia::Como() const {
    if (grupo.isEmpty())
        return QStringLiteral("Directo");
    return (directa ? QStringLiteral("Directo y por grupo ") : QStringLiteral("Por grupo ")) + grupo;
}

QList<Tenencia> QuienTiene(data::DB_Dll& db, const QString& sistema, const QString& tarea, bool conRama) {
    QList<Tenencia> tenencias;
    // A blank key gives an empty list without touching the database.
    if (tarea.trimmed().isEmpty())
        return tenencias;
    const std::vector<Tarea> tareas = TareasPedidas(db, tarea, conRama);
    // Folded key to position in tareas; keys there are unique after the dedup in TareasPedidas.
    QHash<QString, qsizetype> ordenDeTarea;
    for (size_t i = 0; i < tareas.size(); ++i)
        ordenDeTarea.insert(Plegada(tareas[i].clave), static_cast<qsizetype>(i));

    // Every user and group is read once; when two names fold alike, the later row replaces the
    // earlier in titulares, while both stay listed as members of their group.
    QHash<QString, Titular> titulares;
    QHash<QString, QStringList> miembros;  // by the group's folded name
    data::ForEachRow(db.gCnn, QStringLiteral("SELECT NOMBRE, ESGRUPO, GRUPO, MENUIND FROM TA_USUARIOS"),
                     [&](adodb::Recordset& rs) {
                         Titular titular{Texto(rs[0L].Value()), EsGrupo(rs[1L].Value()),
                                         Opcion(rs[3L].Value()), Texto(rs[2L].Value())};
                         if (!titular.grupo.isEmpty())
                             miembros[Plegada(titular.grupo)] << titular.nombre;
                         titulares.insert(Plegada(titular.nombre), std::move(titular));
                     });

    // One entry per holder and task, found again by both names folded.
    std::map<std::pair<qsizetype, QString>, Tenencia> porTitular;
    // Finds or creates the entry; a new one is recognised by its empty titular and takes the
    // stored name and group flag when the user row exists, otherwise the name as found.
    const auto entrada = [&](const QString& titular, qsizetype orden) -> Tenencia& {
        Tenencia& tenencia = porTitular[{orden, Plegada(titular)}];
        if (tenencia.titular.isEmpty()) {
            const auto fila = titulares.constFind(Plegada(titular));
            tenencia.titular = fila != titulares.cend() ? fila->nombre : titular;
            tenencia.esGrupo = fila != titulares.cend() && fila->esGrupo;
            tenencia.tarea = tareas[static_cast<size_t>(orden)].clave;
            tenencia.nombreTarea = tareas[static_cast<size_t>(orden)].nombre;
        }
        return tenencia;
    };

    // Keys in slices of kClavesPorSentencia: 1000 tasks give three statements, with 400, 400 and
    // 200 keys.
    for (size_t desde = 0; desde < tareas.size(); desde += kClavesPorSentencia) {
        QStringList claves;
        for (size_t i = desde; i < std::min(tareas.size(), desde + kClavesPorSentencia); ++i)
            claves << SqlLiteral(Plegada(tareas[i].clave));
        const QString lista = "(" + claves.join(QLatin1Char(',')) + ")";
        // The key compared as stored (the column's collation ignores letter
        // case) and, only for a key stored with blanks around it, trimmed: the
        // trimming of every row would cost several times the whole reading.
        data::ForEachRow(
            db.gCnn,
            "SELECT USUARIO, TAREA FROM TA_TAREAS WHERE SISTEMA = " + SqlLiteral(sistema.trimmed()) +
                " AND (TAREA IN " + lista +
                " OR (TAREA <> LTRIM(RTRIM(TAREA)) AND UPPER(LTRIM(RTRIM(TAREA))) IN " + lista + "))",
            [&](adodb::Recordset& rs) {
                const QString usuario = Texto(rs[0L].Value());
                // The stored key is folded again to find its task; a row matching none, which the
                // trimmed comparison can still let through, gives -1 and is skipped.
                const qsizetype orden = ordenDeTarea.value(Plegada(Texto(rs[1L].Value())), -1);
                if (usuario.isEmpty() || orden < 0)
                    return;
                // A grant row makes its user or group a direct holder.
                entrada(usuario, orden).directa = true;
                const auto grupo = titulares.constFind(Plegada(usuario));
                // Only an existing group whose menu is not independent passes the grant on; a user
                // or an unknown name stops here.
                if (grupo == titulares.cend() || !grupo->esGrupo || grupo->menuIndependiente)
                    return;
                // Each member gets the group's stored name; a member with its own grant shares the
                // same entry, so both flags end up on one line.
                for (const QString& miembro : miembros.value(Plegada(usuario)))
                    entrada(miembro, orden).grupo = grupo->nombre;
            });
    }

    // Moving out of the map keeps its key order.
    tenencias.reserve(static_cast<qsizetype>(porTitular.size()));
    for (auto& [clave, tenencia] : porTitular)
        tenencias << std::move(tenencia);
    return tenencias;
}

// Two lookups by name: the user's GRUPO, then the group's own row, before its grants are read.
TareasDelGrupo TareasHeredadas(data::DB_Dll& db, const QString& usuario, const QString& sistema) {
    QString grupo;
    data::ForEachRow(db.gCnn,
                     "SELECT GRUPO FROM TA_USUARIOS WHERE NOMBRE = " +
                         SqlLiteral(data::WithoutTrailingBlanks(usuario.trimmed())),
                     [&](adodb::Recordset& rs) {
                         // When several rows match the user, the first non-empty group is kept.
                         if (grupo.isEmpty())
                             grupo = Texto(rs[0L].Value());
                     });
    if (grupo.isEmpty())
        return {};
    bool impone = false;
    QString nombre;
    // The group is looked up by the text the member row holds; with several matching rows the last
    // one decides.
    data::ForEachRow(db.gCnn,
                     "SELECT NOMBRE, ESGRUPO, MENUIND FROM TA_USUARIOS WHERE NOMBRE = " + SqlLiteral(grupo),
                     [&](adodb::Recordset& rs) {
                         nombre = Texto(rs[0L].Value());
                         // The group imposes only when ESGRUPO is nonzero and MENUIND reads false
                         // or null.
                         impone = EsGrupo(rs[1L].Value()) && !Opcion(rs[2L].Value());
                     });
    // Also covers a missing group row, which leaves impone false.
    if (!impone)
        return {};
    TareasDelGrupo heredadas{nombre, {}};
    // The grants are read under the group row's own name, not the member's spelling of it; empty
    // keys are dropped.
    data::ForEachRow(db.gCnn,
                     "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = " + SqlLiteral(nombre) +
                         " AND SISTEMA = " + SqlLiteral(sistema.trimmed()),
                     [&](adodb::Recordset& rs) {
                         const QString tarea = Texto(rs[0L].Value());
                         if (!tarea.isEmpty())
                             heredadas.tareas << tarea;
                     });
    return heredadas;
}

// Same five columns as the grid, built from the same fields and Como.
QString QuienTieneCsv(const QList<Tenencia>& tenencias) {
    QString csv =
        audit::LineaCsv({QStringLiteral("Usuario o grupo"), QStringLiteral("Tipo"), QStringLiteral("Tarea"),
                         QStringLiteral("Descripción"), QStringLiteral("Cómo")});
    for (const Tenencia& t : tenencias)
        csv += audit::LineaCsv({t.titular, t.esGrupo ? QStringLiteral("Grupo") : QStringLiteral("Usuario"),
                                t.tarea, t.nombreTarea, t.Como()});
    return csv;
}

// Every free text is HTML-escaped before it goes into the table; the header line carries the
// title, the current moment and the row count, with "1 fila" for one.
QByteArray QuienTienePdf(const QList<Tenencia>& tenencias, const QString& titulo) {
    QString html =
        QStringLiteral(
            "<html><body style=\"font-family: sans-serif; font-size: 9pt;\">"
            "<h3>%1</h3><p>%2 &mdash; %3</p>"
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
            "<thead><tr style=\"background-color: #dde3ea;\"><th>Usuario o grupo</th><th>Tipo</th>"
            "<th>Tarea</th><th>Descripción</th><th>Cómo</th></tr></thead><tbody>")
            .arg(titulo.toHtmlEscaped(),
                 QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                 tenencias.size() == 1 ? QStringLiteral("1 fila")
                                       : QString::number(tenencias.size()) + QStringLiteral(" filas"));
    for (const Tenencia& t : tenencias)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(t.titular.toHtmlEscaped(),
                         t.esGrupo ? QStringLiteral("Grupo") : QStringLiteral("Usuario"),
                         t.tarea.toHtmlEscaped(), t.nombreTarea.toHtmlEscaped(), t.Como().toHtmlEscaped());
    html += QStringLiteral("</tbody></table></body></html>");

    QByteArray pdf;
    QBuffer salida(&pdf);
    salida.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&salida);
        writer.setTitle(titulo);
        writer.setCreator(QStringLiteral("Vandria"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // A4 with 12 mm margins on every side.
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        QTextDocument documento;
        documento.setHtml(html);
        documento.print(&writer);
    }
    salida.close();
    return pdf;
}

}  // namespace vandria::quien
