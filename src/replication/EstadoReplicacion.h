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
// The changes owed are written into the suite database in the same transaction
// as the save that made them, once for every target that should receive them,
// and each target's rows are removed only after a copy to it committed. So a
// committed change always has its note (a failure or a crash between the
// commit and the copy loses nothing), and a save that rolls back leaves none.
// A note names the table, the action and the key condition, never the data:
// a retry reads the source rows as they are then.
namespace vandria::replication {

// The tables of this bookkeeping in the suite database (created when missing).
inline constexpr const char* kTablaEstado = "VANDRIA_REPLICACION";
inline constexpr const char* kTablaPendientes = "VANDRIA_REPLICACION_PENDIENTE";

// Kinds of target.
inline constexpr const char* kTipoPuntoVenta = "PUNTO_VENTA";
inline constexpr const char* kTipoGrupo = "GRUPO";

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

// Notes `cambio` as owed to every target of `destinos`, under the batch `lote`.
void AnotaPendientes(data::DB_Dll& db, const QString& lote, const QList<DestinoReplicacion>& destinos,
                     const CambioReplicado& cambio);

// Drops every note of the batch (a batch given up before it was applied).
void OlvidaLote(data::DB_Dll& db, const QString& lote);

// A copy to `destino` committed: in one transaction its notes of the batch
// `lote` (or, with an empty lote, every note up to `hastaId`) are removed and
// the success is recorded with the rows and statements the copy wrote.
void RegistraExito(data::DB_Dll& db, const DestinoReplicacion& destino, const QString& lote, qint64 hastaId,
                   qint64 filas, qint64 sentencias);

// A copy to `destino` did not land; its notes stay.
void RegistraFallo(data::DB_Dll& db, const DestinoReplicacion& destino, const QString& motivo);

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
// records it; failure (told to the operator as in a save) keeps them.
ResultadoReintento ReintentaReplicacion(const QString& tipo = {}, const QString& codigo = {});

}  // namespace vandria::replication
