#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vandria::data {
class DB_Dll;
}

// What the replication knows of each target database: the last copy that
// landed, the last one that did not and why, and the changes still owed to it.
//
// A save writes its changes' notes into the suite database in its own
// transaction, just before its commit, as owed to every target (kTipoTodos): a
// committed change always has its note, a save that rolls back leaves none, and
// the save itself only gains a few multi-row inserts. Once the copies are done, in one transaction, the notes
// are given to the targets that did not take them and the save's notes for
// every target are dropped. A crash between the commit and that step leaves the
// notes for every target, which a retry shares out first: nothing is lost, at
// worst a target gets the same rows again. A note names the table, the action
// and the key condition, never the data: a retry reads the source rows as they
// are then.
namespace vandria::replication {

// The tables of this bookkeeping in the suite database (created when missing).
inline constexpr const char* kTablaEstado = "VANDRIA_REPLICACION";
inline constexpr const char* kTablaPendientes = "VANDRIA_REPLICACION_PENDIENTE";

// Kinds of target.
inline constexpr const char* kTipoPuntoVenta = "PUNTO_VENTA";
inline constexpr const char* kTipoGrupo = "GRUPO";
// Notes of a save not yet shared out among the targets.
inline constexpr const char* kTipoTodos = "TODOS";

// A target: a point of sale by its V_TA_TPV code, or the company-group database
// (empty code).
struct DestinoReplicacion {
    QString tipo;
    QString codigo;
    QString descripcion;
    QString servidor;
    QString base;

    bool EsGrupo() const { return tipo == QLatin1String(kTipoGrupo); }
};

// One change as ActualizaGEmpresas receives it: the key values are SQL
// literals, the condition a program-made WHERE text.
struct CambioReplicado {
    QString tabla;
    int32_t accion = 0;
    std::array<QString, 6> valores;
    QString condicion;
};

// What a target has been through.
struct EstadoDestino {
    DestinoReplicacion destino;
    QDateTime ultimoExito;
    qint64 filasExito = 0;
    qint64 sentenciasExito = 0;
    QDateTime ultimoFallo;
    QString motivoFallo;  // the message the operator was shown
    qint64 pendientes = 0;
};

// The changes owed to one target, oldest first; `hastaId` is the newest note read.
struct PendientesDeDestino {
    DestinoReplicacion destino;
    std::vector<CambioReplicado> cambios;
    qint64 hastaId = 0;
};

// ---- The bookkeeping tables (all throw what the connection throws) ----------------

void CreaTablasReplicacion(data::DB_Dll& db);

// Notes `cambios`, in order, as owed to every target of `destinos`, under the batch `lote`.
void AnotaPendientes(data::DB_Dll& db, const QString& lote, const QList<DestinoReplicacion>& destinos,
                     const std::vector<CambioReplicado>& cambios);

// Drops every note of the batch (a batch given up before it was applied).
void OlvidaLote(data::DB_Dll& db, const QString& lote);

// A copy to `destino` committed: the success is recorded with the rows and
// statements the copy wrote; for a retry (empty lote), in the same transaction,
// the target's notes up to `hastaId` are removed.
void RegistraExito(data::DB_Dll& db, const DestinoReplicacion& destino, const QString& lote, qint64 hastaId,
                   qint64 filas, qint64 sentencias);

// A copy to `destino` did not land; its notes stay.
void RegistraFallo(data::DB_Dll& db, const DestinoReplicacion& destino, const QString& motivo);

// After the copies of the batch `lote` (or, with an empty lote, for the notes
// for every target up to `hastaIdTodos`): in one transaction, each target of
// `deudas` is given its notes and the notes for every target are dropped.
void RepartePendientes(data::DB_Dll& db, const QString& lote, qint64 hastaIdTodos,
                       const std::vector<PendientesDeDestino>& deudas);

// The notes of one target (tipo and codigo given) or of all (tipo empty),
// grouped by target in the order of their oldest note.
std::vector<PendientesDeDestino> LeePendientes(data::DB_Dll& db, const QString& tipo = {},
                                               const QString& codigo = {});

// Every target the suite database knows of: the ones with a record or notes,
// the active points of sale and, when its copy is on, the company group.
QList<EstadoDestino> LeeEstadoReplicacion(data::DB_Dll& db);

// ---- Retry --------------------------------------------------------------------------

struct ResultadoReintento {
    int destinos = 0;  // targets that had notes and were tried
    int fallidos = 0;  // of those, the ones that still failed
};

// Copies again what is owed to one target (tipo and codigo) or to all (tipo
// empty): per target, in one transaction, the current source rows of every
// noted change, through the same copy as a save. Success removes the notes and
// records it; failure (told to the operator as in a save) keeps them. Notes a
// save left for every target are shared out first. Reading the notes throws
// what the connection throws.
ResultadoReintento ReintentaReplicacion(const QString& tipo = {}, const QString& codigo = {});

}  // namespace vandria::replication
