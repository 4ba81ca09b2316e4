#pragma once

#include "data/DB_Dll.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Who holds a task of the menu: the users and groups with a grant of their own
// (a TA_TAREAS row for the system edited) and the members of a group that
// imposes its tasks. A group imposes them while its menu is not independent
// (MENUIND false or null): that is when a group's save gives its members the
// group's tasks. A member is a TA_USUARIOS row whose GRUPO names the group; a
// group is a row whose ESGRUPO is 1.
namespace vandria::quien {

// The menu whose tasks the main screen shows.
inline const QString kMenu = QStringLiteral("ORBA");

// One holder of one task. `directa`: the holder has a grant row of its own;
// `grupo`: the group through which it has the task, empty when none.
struct Tenencia {
    QString titular;
    bool esGrupo = false;
    QString tarea;
    QString nombreTarea;
    bool directa = false;
    QString grupo;

    // "Directo", "Por grupo X" or "Directo y por grupo X".
    QString Como() const;
    friend bool operator==(const Tenencia&, const Tenencia&) = default;
};

// The holders of task `tarea` for `sistema` (keys and names compared trimmed
// and case-blind); with `conRama`, of that task and of every task under it in
// the menu. One entry per holder and task, tasks in menu order, holders by
// name. A key the menu does not know is still looked up among the grants.
// Throws what the connection throws.
QList<Tenencia> QuienTiene(data::DB_Dll& db, const QString& sistema, const QString& tarea, bool conRama);

// The tasks `usuario` has because its group imposes them: the group's name and
// its grants for `sistema`. Empty when the user is in no group, the group row
// is missing or is not a group, or the group's menu is independent. Throws what
// the connection throws.
struct TareasDelGrupo {
    QString grupo;
    QStringList tareas;
};
TareasDelGrupo TareasHeredadas(data::DB_Dll& db, const QString& usuario, const QString& sistema);

// The entries as CSV: a header line, one line per entry, the quoting of the
// audit trail's export, CR LF line ends.
QString QuienTieneCsv(const QList<Tenencia>& tenencias);

// The entries as a PDF document (A4, a title line and a table); `titulo` is
// also the document's title.
QByteArray QuienTienePdf(const QList<Tenencia>& tenencias, const QString& titulo);

}  // namespace vandria::quien
