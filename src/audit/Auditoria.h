#pragma once

#include "data/DB_Dll.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The audit trail of permission changes: who changed which grant or attribute
// of whom, when, and from what to what. A save reads the permissions it is
// about to write, writes, reads them again and keeps one row per difference in
// VANDRIA_AUDITORIA, on the same connection and in the same transaction, so a
// save that rolls back leaves no trace either.
namespace vandria::audit {

inline const QString kTablaAuditoria = QStringLiteral("VANDRIA_AUDITORIA");

// Kinds of permission the trail tells apart.
inline const QString kTarea = QStringLiteral("TAREA");
inline const QString kAtributo = QStringLiteral("ATRIBUTO");
inline const QString kInterruptor = QStringLiteral("INTERRUPTOR");
inline const QString kCuenta = QStringLiteral("CUENTA");
inline const QString kFamilia = QStringLiteral("FAMILIA");
inline const QString kMiembro = QStringLiteral("MIEMBRO");
inline const QString kOpcion = QStringLiteral("OPCION");
// More than a hundred grants of one user and system changed in one save are
// kept as rows of lists: item the system, the tasks taken away as the old
// value and the tasks given as the new one, blank-separated.
inline const QString kTareasAgrupadas = QStringLiteral("TAREAS");

// One difference: `anterior` empty when the item did not exist, `nuevo` empty
// when it no longer does.
struct Cambio {
    QString usuario;
    QString clase;
    QString elemento;
    QString anterior;
    QString nuevo;
    friend bool operator==(const Cambio&, const Cambio&) = default;
};

// A row of the trail as it is read back.
struct FilaAuditoria {
    QDateTime fecha;
    QString administrador;
    QString origen;
    Cambio cambio;
};

// What the trail knows of one user or group at one moment: every item by
// kind and upper-cased name, with the name as stored and its value.
struct Permisos {
    QString usuario;
    struct Valor {
        QString elemento;
        QString valor;
    };
    QMap<QString, QMap<QString, Valor>> items;
};

// The permissions of `usuario` as the database holds them now: its grants of
// every system, the attribute columns of its TA_USUARIOS row, its five
// switches, its accounts and payment means, families and members. Checks and
// switches read SI or NO as the main screen shows them (a missing switch: NO).
Permisos LeePermisos(data::DB_Dll& db, const QString& usuario);

// The grants a save has just written for one user and system: the tasks as
// written, trimmed. A second reading can take them from here instead of the
// database.
struct TareasEscritas {
    QString sistema;
    QStringList tareas;
};

// As LeePermisos, with that user's grants for `escritas.sistema` taken from
// `escritas` (the grants of the other systems are still read).
Permisos LeePermisos(data::DB_Dll& db, const QString& usuario, const TareasEscritas& escritas);

// The differences from `antes` to `despues`, kinds and items in name order.
QList<Cambio> Diferencias(const Permisos& antes, const Permisos& despues);

// Creates the trail's table when the database has none. Throws what the
// connection throws.
void CreaTablaAuditoria(data::DB_Dll& db);

// Writes `cambios` as rows of the trail (creating the table when missing),
// all with the same moment, in a few multi-row inserts; many grants of one
// user and system go as kTareasAgrupadas rows. Throws on failure.
void GrabaCambios(data::DB_Dll& db, const QString& administrador, const QString& origen,
                  const QList<Cambio>& cambios, const QDateTime& fecha = QDateTime::currentDateTime());

// The permissions of some users read before a save, compared and written to
// the trail by Graba once the save has written its rows. The members of every
// named group are read along with it, as a group's save writes them too.
class RegistroDeCambios {
public:
    RegistroDeCambios(data::DB_Dll& db, const QStringList& usuarios, const QString& origen);

    // Reads the permissions again and writes one row per difference under the
    // logged-in user's name; returns the differences. Throws on failure.
    QList<Cambio> Graba();
    // The save wrote these grants of `usuario`: Graba takes them as they are.
    void TareasGrabadas(const QString& usuario, const QString& sistema, const QStringList& tareas);

private:
    data::DB_Dll& db_;
    QString origen_;
    QStringList usuarios_;
    QList<Permisos> antes_;
    // Each user's grants before the save, by key, apart from antes_ (a
    // user may have thousands).
    std::vector<std::vector<std::pair<QString, Permisos::Valor>>> tareasAntes_;
    QHash<QString, TareasEscritas> escritas_;  // by user name, upper case
};

// What a browse of the trail asks for; empty texts and null dates leave that
// side open. `texto` matches the kind, the item and both values.
struct FiltroAuditoria {
    QString usuario;
    QString administrador;
    QDate desde;
    QDate hasta;
    QString texto;
};

// The rows that pass `filtro`, newest first. Without a trail table, none.
QList<FilaAuditoria> ConsultaAuditoria(data::DB_Dll& db, const FiltroAuditoria& filtro);

// The rows as CSV (comma separated, texts quoted where needed, a header line,
// CR LF line ends).
QString AuditoriaCsv(const QList<FilaAuditoria>& filas);

// One line of the program's CSV exports: the fields comma separated, a field
// that holds a comma, a double quote or a line break between double quotes
// (inner ones doubled), CR LF at the end.
QString LineaCsv(const QStringList& campos);

}  // namespace vandria::audit
