// The replication's own record in the suite database: per target, the last copy
// that landed and the last that did not, and the changes still owed.

#include "replication/EstadoReplicacion.h"

#include "data/DB_Dll.h"
#include "data/RowSets.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "startup/Configuracion.h"
#include "suite/Utilidades.h"

#include <map>

namespace vandria::replication {

namespace {

using data::SqlLiteral;

// Table names built once from the constants kTablaEstado and kTablaPendientes.
const QString kEstado = QString::fromLatin1(kTablaEstado);
const QString kPendientes = QString::fromLatin1(kTablaPendientes);

// Reasons longer than the column are cut rather than lose the record.
constexpr qsizetype kLargoMotivo = 4000;

// Moments are stored as ISO texts, as the audit trail does: SQL Server reads
// them under any language setting, and on the embedded databases they sort.
QString Momento(const QDateTime& fecha) {
    // Local time with neither zone nor fractions of a second.
    return fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString Texto(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return {};
    return suite::Utilidades::Instance().FieldToText(valor).trimmed();
}

// A value that is not already a date is parsed from its first 19 characters as Momento writes
// them, a space in place of the T also accepted; anything else gives an invalid QDateTime.
QDateTime Fecha(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return {};
    QDateTime fecha = valor.toDateTime();
    if (!fecha.isValid())
        fecha = QDateTime::fromString(Texto(valor).left(19).replace(QLatin1Char(' '), QLatin1Char('T')),
                                      Qt::ISODate);
    return fecha;
}

// Null is 0; a fractional value is cut toward zero by the cast.
qint64 Numero(const adodb::Variant& valor) {
    return valor.IsMissing() ? 0 : static_cast<qint64>(valor.toDouble());
}

// Empty text is stored as NULL, so empty and null read back the same.
QString Nulo(const QString& texto) {
    return texto.isEmpty() ? QStringLiteral("NULL") : SqlLiteral(texto);
}

// Starts with WHERE; callers append further conditions with AND.
QString DelDestino(const DestinoReplicacion& destino) {
    return " WHERE TIPO = " + SqlLiteral(destino.tipo) + " AND CODIGO = " + SqlLiteral(destino.codigo);
}

// The target's row takes `asignaciones`; a target seen for the first time gets one.
void GrabaEstado(data::DB_Dll& db, const DestinoReplicacion& destino, const QStringList& columnas,
                 const QStringList& valores) {
    QStringList asignaciones = {"DESCRIPCION = " + Nulo(destino.descripcion),
                                "SERVIDOR = " + Nulo(destino.servidor), "BASE = " + Nulo(destino.base)};
    for (qsizetype i = 0; i < columnas.size(); ++i)
        asignaciones << columnas[i] + " = " + valores[i];
    long afectadas = 0;
    data::EjecutaDirecto(
        db, "UPDATE " + kEstado + " SET " + asignaciones.join(QStringLiteral(", ")) + DelDestino(destino),
        &afectadas);
    if (afectadas > 0)
        return;
    data::EjecutaDirecto(db, "INSERT INTO " + kEstado + " (TIPO, CODIGO, DESCRIPCION, SERVIDOR, BASE, " +
                                 columnas.join(QStringLiteral(", ")) + ") VALUES (" +
                                 SqlLiteral(destino.tipo) + ", " + SqlLiteral(destino.codigo) + ", " +
                                 Nulo(destino.descripcion) + ", " + Nulo(destino.servidor) + ", " +
                                 Nulo(destino.base) + ", " + valores.join(QStringLiteral(", ")) + ")");
}

}  // namespace

// Each table is created only when missing; an existing one is left as it is.
void CreaTablasReplicacion(data::DB_Dll& db) {
    if (!db.ExisteTablaDB(kEstado)) {
        data::EjecutaDirecto(
            db, "CREATE TABLE " + kEstado +
                    " (TIPO VARCHAR(20) NOT NULL, CODIGO VARCHAR(50) NOT NULL,"
                    " DESCRIPCION VARCHAR(120) NULL, SERVIDOR VARCHAR(120) NULL, BASE VARCHAR(120) NULL,"
                    " ULTIMO_EXITO DATETIME NULL, FILAS_EXITO INT NULL, SENTENCIAS_EXITO INT NULL,"
                    " ULTIMO_FALLO DATETIME NULL, MOTIVO_FALLO VARCHAR(4000) NULL,"
                    " PRIMARY KEY (TIPO, CODIGO))");
    }
    if (!db.ExisteTablaDB(kPendientes)) {
        data::EjecutaDirecto(
            db, "CREATE TABLE " + kPendientes +
                    " (ID INT IDENTITY(1,1) PRIMARY KEY, TIPO VARCHAR(20) NOT NULL,"
                    " CODIGO VARCHAR(50) NOT NULL, LOTE VARCHAR(40) NOT NULL, FECHA DATETIME NOT NULL,"
                    " ADMINISTRADOR VARCHAR(50) NULL, TABLA VARCHAR(128) NOT NULL, ACCION INT NOT NULL,"
                    " VALOR1 VARCHAR(4000) NULL, VALOR2 VARCHAR(4000) NULL, VALOR3 VARCHAR(4000) NULL,"
                    " VALOR4 VARCHAR(4000) NULL, VALOR5 VARCHAR(4000) NULL, VALOR6 VARCHAR(4000) NULL,"
                    " CONDICION VARCHAR(4000) NULL)");
    }
}

// One row per target and per change, all sharing the batch, the moment and the logged user.
// Example: 3 targets and 5 changes give 15 rows.
void AnotaPendientes(data::DB_Dll& db, const QString& lote, const QList<DestinoReplicacion>& destinos,
                     const std::vector<CambioReplicado>& cambios) {
    const QString comunes = SqlLiteral(lote) + ", " + SqlLiteral(Momento(QDateTime::currentDateTime())) +
                            ", " + Nulo(data::gUsuarioLogeado);
    QStringList filas;
    for (const DestinoReplicacion& destino : destinos) {
        for (const CambioReplicado& cambio : cambios) {
            QString fila = "(" + SqlLiteral(destino.tipo) + ", " + SqlLiteral(destino.codigo) + ", " +
                           comunes + ", " + SqlLiteral(cambio.tabla) + ", " + QString::number(cambio.accion);
            // The values fill VALOR1 onward in order; empty ones become NULL.
            for (const QString& valor : cambio.valores)
                fila += ", " + Nulo(valor);
            filas << fila + ", " + Nulo(cambio.condicion) + ")";
        }
    }
    // MultiRowInserts spreads the rows over statements, each run on its own.
    for (const QString& sentencia : data::MultiRowInserts(
             "INSERT INTO " + kPendientes +
                 " (TIPO, CODIGO, LOTE, FECHA, ADMINISTRADOR, TABLA, ACCION, VALOR1, VALOR2, VALOR3, VALOR4,"
                 " VALOR5, VALOR6, CONDICION) VALUES ",
             filas))
        data::EjecutaDirecto(db, sentencia);
}

// Removes the batch's notes for every target at once.
void OlvidaLote(data::DB_Dll& db, const QString& lote) {
    data::EjecutaDirecto(db, "DELETE FROM " + kPendientes + " WHERE LOTE = " + SqlLiteral(lote));
}

// The deletion and the status update run in one SaveTransaction committed after both. With an
// empty lote (a retry) only the target's notes up to hastaId, the highest id read for it, are
// deleted, so notes added later stay owed.
void RegistraExito(data::DB_Dll& db, const DestinoReplicacion& destino, const QString& lote, qint64 hastaId,
                   qint64 filas, qint64 sentencias) {
    data::SaveTransaction transaccion(db.gCnn);
    // A save's own notes are shared out after all its targets; a retry clears what it copied.
    if (lote.isEmpty())
        data::EjecutaDirecto(db, "DELETE FROM " + kPendientes + DelDestino(destino) +
                                     " AND ID <= " + QString::number(hastaId));
    GrabaEstado(db, destino, {"ULTIMO_EXITO", "FILAS_EXITO", "SENTENCIAS_EXITO"},
                {SqlLiteral(Momento(QDateTime::currentDateTime())), QString::number(filas),
                 QString::number(sentencias)});
    transaccion.Commit();
}

// Each target's debt is noted under lote, then the notes of the kTipoTodos target go: with a lote
// only that batch's, without one those up to hastaIdTodos. All of it is committed together.
void RepartePendientes(data::DB_Dll& db, const QString& lote, qint64 hastaIdTodos,
                       const std::vector<PendientesDeDestino>& deudas) {
    data::SaveTransaction transaccion(db.gCnn);
    for (const PendientesDeDestino& deuda : deudas)
        AnotaPendientes(db, lote, {deuda.destino}, deuda.cambios);
    data::EjecutaDirecto(db, "DELETE FROM " + kPendientes +
                                 " WHERE TIPO = " + SqlLiteral(QString::fromLatin1(kTipoTodos)) +
                                 (lote.isEmpty() ? " AND ID <= " + QString::number(hastaIdTodos)
                                                 : " AND LOTE = " + SqlLiteral(lote)));
    transaccion.Commit();
}

// Runs without a transaction; the reason is cut to 4000 characters, the column's length, and an
// empty one is stored as NULL.
void RegistraFallo(data::DB_Dll& db, const DestinoReplicacion& destino, const QString& motivo) {
    GrabaEstado(db, destino, {"ULTIMO_FALLO", "MOTIVO_FALLO"},
                {SqlLiteral(Momento(QDateTime::currentDateTime())), Nulo(motivo.left(kLargoMotivo))});
}

// An empty tipo reads every target; a missing table gives nothing. Groups appear in order of their
// first note, changes in ID order, and hastaId ends as the highest ID of the group.
std::vector<PendientesDeDestino> LeePendientes(data::DB_Dll& db, const QString& tipo, const QString& codigo) {
    std::vector<PendientesDeDestino> grupos;
    if (!db.ExisteTablaDB(kPendientes))
        return grupos;
    QString sentencia =
        "SELECT ID, TIPO, CODIGO, TABLA, ACCION, VALOR1, VALOR2, VALOR3, VALOR4, VALOR5, VALOR6,"
        " CONDICION FROM " +
        kPendientes;
    if (!tipo.isEmpty())
        sentencia += DelDestino({tipo, codigo, {}, {}, {}});
    sentencia += QStringLiteral(" ORDER BY ID");
    std::map<std::pair<QString, QString>, size_t> indice;
    data::ForEachRow(db.gCnn, sentencia, [&](adodb::Recordset& rs) {
        const std::pair<QString, QString> clave{Texto(rs[1L].Value()), Texto(rs[2L].Value())};
        auto found = indice.find(clave);
        if (found == indice.end()) {
            found = indice.emplace(clave, grupos.size()).first;
            // The target of a new group carries only type and code.
            grupos.push_back({{clave.first, clave.second, {}, {}, {}}, {}, 0});
        }
        PendientesDeDestino& grupo = grupos[found->second];
        CambioReplicado cambio;
        cambio.tabla = Texto(rs[3L].Value());
        cambio.accion = static_cast<int32_t>(Numero(rs[4L].Value()));
        // The values are literals as the saving routine wrote them: kept whole.
        for (long i = 0; i < 6; ++i) {
            const adodb::Variant valor = rs[5L + i].Value();
            // Read with toString rather than Texto, so values keep blanks and exact text.
            cambio.valores[static_cast<size_t>(i)] = valor.IsMissing() ? QString() : valor.toString();
        }
        const adodb::Variant condicion = rs[11L].Value();
        cambio.condicion = condicion.IsMissing() ? QString() : condicion.toString();
        grupo.cambios.push_back(std::move(cambio));
        grupo.hastaId = std::max(grupo.hastaId, Numero(rs[0L].Value()));
    });
    return grupos;
}

QList<EstadoDestino> LeeEstadoReplicacion(data::DB_Dll& db) {
    std::map<std::pair<QString, QString>, EstadoDestino> porDestino;
    // Creates the entry on first use and always sets its type and code, so every source below can
    // add a target.
    const auto destinoDe = [&](const QString& tipo, const QString& codigo) -> EstadoDestino& {
        EstadoDestino& estado = porDestino[{tipo, codigo}];
        estado.destino.tipo = tipo;
        estado.destino.codigo = codigo;
        return estado;
    };

    // The points of sale the next save will serve, and the group when its copy is on.
    data::ForEachRow(
        db.gCnn,
        QStringLiteral("SELECT Codigo, Descripcion, Server, Dbname FROM V_TA_TPV  with(nolock)  WHERE "
                       "INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO "),
        [&](adodb::Recordset& rs) {
            // Active points of sale: INTERNET 0 and BAJA 0.
            EstadoDestino& estado = destinoDe(QString::fromLatin1(kTipoPuntoVenta), Texto(rs[0L].Value()));
            estado.destino.descripcion = Texto(rs[1L].Value());
            estado.destino.servidor = Texto(rs[2L].Value());
            estado.destino.base = Texto(rs[3L].Value());
        });
    // The group is listed only when GRP_Deshabilitado is exactly "0" after trimming; its code is
    // empty.
    if (startup::Cfg(QStringLiteral("GRP_Deshabilitado")).trimmed() == QLatin1String("0")) {
        EstadoDestino& grupo = destinoDe(QString::fromLatin1(kTipoGrupo), QString());
        grupo.destino.servidor = startup::Cfg(QStringLiteral("GRP_Server")).trimmed();
        grupo.destino.base = startup::Cfg(QStringLiteral("GRP_Base")).trimmed();
    }

    if (db.ExisteTablaDB(kEstado)) {
        data::ForEachRow(
            db.gCnn,
            "SELECT TIPO, CODIGO, DESCRIPCION, SERVIDOR, BASE, ULTIMO_EXITO, FILAS_EXITO, SENTENCIAS_EXITO,"
            " ULTIMO_FALLO, MOTIVO_FALLO FROM " +
                kEstado,
            [&](adodb::Recordset& rs) {
                // A target with a status row but no longer in the view still appears, with what
                // its last attempt recorded.
                EstadoDestino& estado = destinoDe(Texto(rs[0L].Value()), Texto(rs[1L].Value()));
                // What V_TA_TPV says now goes before what the last attempt saw.
                if (estado.destino.descripcion.isEmpty())
                    estado.destino.descripcion = Texto(rs[2L].Value());
                if (estado.destino.servidor.isEmpty())
                    estado.destino.servidor = Texto(rs[3L].Value());
                if (estado.destino.base.isEmpty())
                    estado.destino.base = Texto(rs[4L].Value());
                estado.ultimoExito = Fecha(rs[5L].Value());
                estado.filasExito = Numero(rs[6L].Value());
                estado.sentenciasExito = Numero(rs[7L].Value());
                estado.ultimoFallo = Fecha(rs[8L].Value());
                const adodb::Variant motivo = rs[9L].Value();
                estado.motivoFallo = motivo.IsMissing() ? QString() : motivo.toString();
            });
    }
    if (db.ExisteTablaDB(kPendientes)) {
        data::ForEachRow(
            db.gCnn, "SELECT TIPO, CODIGO, COUNT(*) FROM " + kPendientes + " GROUP BY TIPO, CODIGO",
            [&](adodb::Recordset& rs) {
                // The number of changes still owed to the target.
                destinoDe(Texto(rs[0L].Value()), Texto(rs[1L].Value())).pendientes = Numero(rs[2L].Value());
            });
    }

    // Points of sale by code, then the group.
    QList<EstadoDestino> estados;
    // Two passes over the map, sorted by type and code: first the targets EsGrupo does not mark,
    // then the group.
    for (const auto& [clave, estado] : porDestino)
        if (!estado.destino.EsGrupo())
            estados << estado;
    for (const auto& [clave, estado] : porDestino)
        if (estado.destino.EsGrupo())
            estados << estado;
    return estados;
}

}  // namespace vandria::replication
