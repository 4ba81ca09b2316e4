#include "replication/ModGruposEmp.h"

#include "replication/EstadoReplicacion.h"

#include "data/DB_Dll.h"
#include "data/RowSets.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/Configuracion.h"
#include "startup/Parametros.h"
#include "startup/ReportaError.h"
#include "startup/Sentencias.h"

#include <QHash>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vandria::replication {

namespace {

const QString kAdminMarker = QStringLiteral("@ADMIN_");

// One change handed to the replication: what ActualizaGEmpresas was called with.
using Cambio = CambioReplicado;

// ---- Table families -------------------------------------------------------------

enum class Familia { Ninguna, Articulos, Precios, Cuentas, Tablas, Configuracion };

Familia FamiliaDe(const QString& tabla) {
    struct Miembro {
        const char* tabla;
        Familia familia;
    };
    static const Miembro kMiembros[] = {
        {"V_MA_ARTICULOS", Familia::Articulos},
        {"V_MA_INSUMOS", Familia::Articulos},
        {"S_TA_EQUIV", Familia::Articulos},
        {"V_MA_ARTCATREL", Familia::Articulos},
        {"V_MA_PRECIOS", Familia::Precios},
        {"V_MA_PRECIOSCAB", Familia::Precios},
        {"V_MA_Precios_Borrador", Familia::Precios},
        {"MA_CUENTAS", Familia::Cuentas},
        {"VT_CLIENTES", Familia::Cuentas},
        {"VT_PROVEEDORES", Familia::Cuentas},
        {"MA_CUENTASADIC", Familia::Cuentas},
        {"MA_CLAVEPIN", Familia::Cuentas},
        {"TA_CCOSTO", Familia::Tablas},
        {"TA_CONDIVA", Familia::Tablas},
        {"TA_CUENTASIVA", Familia::Tablas},
        {"TA_ESTADOS", Familia::Tablas},
        {"TA_MONEDAS", Familia::Tablas},
        {"TA_PAISES", Familia::Tablas},
        {"TA_TAREAS", Familia::Tablas},
        {"TA_TIPODOCUMENTO", Familia::Tablas},
        {"TA_TIPOVEHICULO", Familia::Tablas},
        {"TA_USUARIOS", Familia::Tablas},
        {"V_TA_BANCOS", Familia::Tablas},
        {"V_TA_CAJAS", Familia::Tablas},
        {"V_TA_CATEGORIA", Familia::Tablas},
        {"V_TA_COLORES", Familia::Tablas},
        {"V_TA_CPRA_VTA", Familia::Tablas},
        {"V_TA_CPRA_VTADIAS", Familia::Tablas},
        {"V_TA_DEPOSITO", Familia::Tablas},
        {"V_TA_FAMILIAS", Familia::Tablas},
        {"V_TA_INPUT_COMPRAS", Familia::Tablas},
        {"V_TA_INPUT_VENTAS", Familia::Tablas},
        {"V_TA_MOTIVOCPRA", Familia::Tablas},
        {"V_TA_MOTIVOVTA", Familia::Tablas},
        {"V_TA_MOTIVOSTOCK", Familia::Tablas},
        {"V_TA_PERCEPCION", Familia::Tablas},
        {"V_TA_ORIGEN", Familia::Tablas},
        {"V_TA_RUBROS", Familia::Tablas},
        {"V_TA_STATUS", Familia::Tablas},
        {"V_TA_TAREAS", Familia::Tablas},
        {"V_TA_TECNICOS", Familia::Tablas},
        {"V_TA_UNIDAD", Familia::Tablas},
        {"V_TA_UNIDADNEGOCIO", Familia::Tablas},
        {"V_TA_VENDEDORES", Familia::Tablas},
        {"TA_CONFIGURACION", Familia::Configuracion},
    };
    for (const Miembro& miembro : kMiembros) {
        if (tabla.compare(QLatin1String(miembro.tabla), Qt::CaseInsensitive) == 0)
            return miembro.familia;
    }
    return Familia::Ninguna;
}

// A point of sale as V_TA_TPV lists it.
struct PuntoVenta {
    QString codigo;
    QString server;
    QString dbname;
    QString descripcion;
    bool exceptoArticulos = false;
    bool exceptoPrecios = false;
    bool exceptoCuentas = false;
    bool exceptoTablas = false;

    // Whether the point of sale receives the table: only the families it does
    // not keep on its own; tables of no family never go to points of sale.
    bool Recibe(const QString& tabla) const {
        switch (FamiliaDe(tabla)) {
            case Familia::Articulos:
                return !exceptoArticulos;
            case Familia::Precios:
                return !exceptoPrecios;
            case Familia::Cuentas:
                return !exceptoCuentas;
            case Familia::Tablas:
                return !exceptoTablas;
            case Familia::Configuracion:
                return true;
            case Familia::Ninguna:
                return false;
        }
        return false;
    }
};

// ---- Running one routine ---------------------------------------------------------

// The operator ended the routine from the error dialog.
struct Fin {};

// The description of the last failure a step met, as the error dialog showed it.
QString& UltimoMotivo() {
    static QString motivo;
    return motivo;
}

// Runs one step; a database failure goes to the error dialog under
// "ActualizaGEmpresas": retry repeats the step, ignore goes on without it (false),
// anything else ends the routine (Fin).
template <typename Step>
bool Paso(Step&& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const adodb::ComError& error) {
            UltimoMotivo() = error.Description();
            const int answer = startup::ReportaError(suite::Failure::From(error), std::nullopt,
                                                     QStringLiteral("ActualizaGEmpresas"));
            if (answer == ui::vbRetry)
                continue;
            if (answer == ui::vbIgnore)
                return false;
            throw Fin{};
        }
    }
}

bool Booleano(const adodb::Variant& value) {
    return startup::ValorLogico(value.IsMissing() ? QString() : value.toString());
}

bool EsNumero(int type) {
    return type == adodb::adInteger || type == 5 || type == 6;
}

bool Excluido(const QString& column, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A value of a row being inserted: numbers bare, Booleans as 1 or 0, everything
// else as a quoted literal kept whole.
QString ValorInsercion(const adodb::Variant& value, int type) {
    if (value.IsMissing())
        return QStringLiteral("Null");
    if (type == adodb::adBoolean)
        return Booleano(value) ? QStringLiteral("1") : QStringLiteral("0");
    const QString text = value.toString();
    if (EsNumero(type))
        return text.trimmed().isEmpty() ? QStringLiteral("Null") : text;
    return data::SqlLiteral(text);
}

// The same for an update: numbers as the data layer writes them.
QString ValorActualizacion(const adodb::Variant& value, int type) {
    if (EsNumero(type))
        return data::DB_Dll::SQLValue(value, QStringLiteral("@"));
    if (type == adodb::adBoolean)
        return Booleano(value) ? QStringLiteral("1") : QStringLiteral("0");
    if (value.IsMissing())
        return QStringLiteral("Null");
    return data::SqlLiteral(value.toString());
}

// Source rows read once per statement and shared by every target of one run.
struct Filas {
    QStringList nombres;
    std::vector<int> tipos;
    std::vector<std::vector<adodb::Variant>> columnas;  // [column][row]
    size_t cantidad = 0;
};

using CacheFuente = std::map<QString, std::shared_ptr<const Filas>>;

// How one change went on one target.
enum class Resultado { Hecho, Fallo };

// How the copy to one target ended.
struct Desenlace {
    bool hecho = false;
    QString motivo;  // what the operator was told, when it did not land
    qint64 filas = 0;
    qint64 sentencias = 0;
};

// The changes of one run on one target database, inside one transaction.
class CopiaDestino {
public:
    CopiaDestino(const QString& servidor, const QString& base, const QString& permisos, CacheFuente& cache)
        : servidor_(servidor), base_(base), permisos_(permisos), cache_(cache), destino_(Destino()) {}

    // A change skipped at the operator's word, or a failing statement, makes the
    // whole copy count as not landed: its notes stay for a retry.
    Desenlace Ejecuta(const std::vector<const Cambio*>& cambios) {
        ConectaEmpresaGrupo(servidor_, base_);
        // An unreachable target was already told to the operator while opening.
        if (!destino_.gOpenFlag) {
            QString motivo = "No se pudo conectar a la base de datos " + base_ + " Server: " + servidor_;
            if (destino_.gCnn.GetErrors().Count() > 0)
                motivo += "\r\n" + destino_.gCnn.GetErrors().Item(0).Description;
            Falla(motivo);
            return desenlace_;
        }
        bool begun = false;
        if (!PasoDestino([&] {
                destino_.gCnn.GetErrors().Clear();
                destino_.gCnn.BeginTrans();
                begun = true;
            })) {
            return desenlace_;
        }
        enTransaccion_ = begun;
        try {
            for (const Cambio* cambio : cambios) {
                if (Copia(*cambio) == Resultado::Fallo)
                    return desenlace_;
            }
            PasoDestino([&] {
                destino_.gCnn.CommitTrans();
                enTransaccion_ = false;
            });
        } catch (const Fin&) {
            Deshace();
            throw;
        }
        Deshace();
        desenlace_.hecho = !fallo_;
        return desenlace_;
    }

private:
    bool Permite(int position) const { return permisos_.mid(position, 1) == QLatin1String("1"); }

    // The first failure on this target is the one the record keeps.
    void Falla(const QString& motivo) {
        if (!fallo_)
            desenlace_.motivo = motivo;
        fallo_ = true;
    }

    template <typename Step>
    bool PasoDestino(Step&& step) {
        if (Paso(std::forward<Step>(step)))
            return true;
        Falla(UltimoMotivo());
        return false;
    }

    void Deshace() {
        if (!enTransaccion_)
            return;
        enTransaccion_ = false;
        try {
            destino_.gCnn.RollbackTrans();
        } catch (const adodb::ComError&) {
            // The connection already dropped the transaction.
        }
    }

    const QString& Columnas(const QString& tabla) {
        auto found = columnas_.find(tabla.toUpper());
        if (found != columnas_.end())
            return found->second;
        QString tipos;
        const QString lista = VerificaCampos(tabla, destino_, QStringLiteral("ID"), QStringLiteral("IMAGEN"),
                                             QStringLiteral("TRANSMISION"), QStringLiteral("RECEPCION"),
                                             false, tipos, QStringLiteral("OBSERVACIONES"));
        return columnas_.emplace(tabla.toUpper(), lista).first->second;
    }

    static QString Condicion(const Cambio& cambio, const std::array<QString, 8>& claves) {
        QString w;
        if (!cambio.condicion.isEmpty()) {
            w = cambio.condicion.contains(QLatin1String("WHERE "), Qt::CaseInsensitive)
                    ? cambio.condicion
                    : " WHERE " + cambio.condicion;
        }
        for (size_t i = 0; i < cambio.valores.size(); ++i) {
            if (cambio.valores[i].isEmpty())
                continue;
            if (w.isEmpty())
                w = (i == 1 ? QStringLiteral(" Where ") : QStringLiteral(" WHERE ")) + claves[i] + " = " +
                    cambio.valores[i];
            else
                w += " AND " + claves[i] + " = " + cambio.valores[i];
        }
        return w;
    }

    Resultado Copia(const Cambio& cambio) {
        const QString& tabla = cambio.tabla;
        const std::array<QString, 8> claves = ClavesTabla(tabla);
        const QString& lista = Columnas(tabla);
        const QString w = Condicion(cambio, claves);

        if (cambio.accion == kAccionBorrar)
            return Permite(2) ? Ejecuta("DELETE " + tabla + w, false) : Resultado::Hecho;

        // These tables are read through their real names, not the synonyms.
        static const char* const kReales[] = {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS",
                                              "V_TA_CAJAS"};
        QString t = tabla;
        for (const char* real : kReales) {
            if (tabla.compare(QLatin1String(real), Qt::CaseInsensitive) == 0)
                t = "@admin_" + tabla;
        }
        adodb::Recordset existentes;
        bool hayFila = false;
        if (!PasoDestino([&] {
                destino_.AbrirRecordset("SELECT * FROM " + t + w, existentes, nullptr,
                                        adodb::adOpenForwardOnly, adodb::adLockReadOnly);
                hayFila = !existentes.EOF_();
            })) {
            return Resultado::Hecho;
        }
        const Resultado resultado = hayFila ? Actualiza(tabla, w, existentes) : Inserta(tabla, lista, w);
        destino_.CierraRecordset(existentes);
        return resultado;
    }

    std::shared_ptr<const Filas> LeeFuente(const QString& sentencia) {
        auto found = cache_.find(sentencia);
        if (found != cache_.end())
            return found->second;
        data::DB_Dll& fuente = data::SharedDB();
        auto filas = std::make_shared<Filas>();
        adodb::Recordset rs;
        if (!PasoDestino([&] {
                fuente.AbrirRecordset(sentencia, rs, nullptr, adodb::adOpenForwardOnly,
                                      adodb::adLockReadOnly);
                const adodb::Fields fields = rs.GetFields();
                filas->nombres.clear();
                filas->tipos.clear();
                for (long i = 0; i < fields.Count(); ++i) {
                    const adodb::Field field = fields.Item(i);
                    filas->nombres.push_back(field.Name());
                    filas->tipos.push_back(field.Type());
                }
                filas->columnas = rs.EOF_() ? std::vector<std::vector<adodb::Variant>>(filas->nombres.size())
                                            : rs.GetRows();
                filas->cantidad = filas->columnas.empty() ? 0 : filas->columnas.front().size();
            })) {
            fuente.CierraRecordset(rs);
            return nullptr;
        }
        fuente.CierraRecordset(rs);
        cache_.emplace(sentencia, filas);
        return filas;
    }

    // Every source row the keys select goes in, in multi-row statements.
    Resultado Inserta(const QString& tabla, const QString& lista, const QString& w) {
        if (!Permite(0))
            return Resultado::Hecho;
        const auto filas =
            LeeFuente("SELECT " + lista + " FROM [" + data::SharedDB().gDBName + "].DBO." + tabla + w);
        if (!filas || filas->cantidad == 0)
            return Resultado::Hecho;

        std::vector<size_t> usadas;
        QStringList nombres;
        for (size_t i = 0; i < static_cast<size_t>(filas->nombres.size()); ++i) {
            const QString& nombre = filas->nombres[static_cast<qsizetype>(i)];
            if (Excluido(nombre, {"ID", "TRANSMISION", "RECEPCION", "IMAGE", "OBSERVACIONES"}))
                continue;
            usadas.push_back(i);
            nombres.push_back(nombre);
        }
        if (usadas.empty())
            return Resultado::Hecho;
        const QString cabecera =
            "INSERT INTO " + tabla + "(" + nombres.join(QLatin1Char(',')) + ") " + " VALUES ";

        QStringList valores;
        valores.reserve(static_cast<qsizetype>(filas->cantidad));
        for (size_t fila = 0; fila < filas->cantidad; ++fila) {
            QString valor = QStringLiteral("(");
            for (size_t k = 0; k < usadas.size(); ++k) {
                if (k > 0)
                    valor += QLatin1Char(',');
                const size_t columna = usadas[k];
                valor += ValorInsercion(filas->columnas[columna][fila], filas->tipos[columna]);
            }
            valor += QLatin1Char(')');
            valores.append(std::move(valor));
        }
        for (const QString& sentencia : data::MultiRowInserts(cabecera, valores)) {
            if (Ejecuta(sentencia, true) == Resultado::Fallo)
                return Resultado::Fallo;
        }
        return Resultado::Hecho;
    }

    // The target's row takes the source row's values where they differ.
    Resultado Actualiza(const QString& tabla, const QString& w, adodb::Recordset& existentes) {
        if (!Permite(1))
            return Resultado::Hecho;
        data::DB_Dll& fuente = data::SharedDB();
        adodb::Recordset rs;
        QString lista;
        const bool leido = PasoDestino([&] {
            lista.clear();
            fuente.AbrirRecordset("SELECT * FROM  " + tabla + w, rs, nullptr, adodb::adOpenForwardOnly,
                                  adodb::adLockReadOnly);
            if (rs.EOF_())
                return;
            const adodb::Fields origen = rs.GetFields();
            const adodb::Fields destino = existentes.GetFields();
            for (long i = 0; i < origen.Count(); ++i) {
                const adodb::Field campo = origen.Item(i);
                const QString nombre = campo.Name();
                if (Excluido(nombre, {"ID", "IMAGE", "OBSERVACIONES", "DescripcionAdicional"}))
                    continue;
                const long j = destino.IndexOf(nombre);
                if (j < 0)
                    continue;
                const adodb::Variant valor = campo.Value();
                if (valor.toString().compare(destino.Item(j).Value().toString(), Qt::CaseInsensitive) == 0)
                    continue;
                lista += nombre + "=" + ValorActualizacion(valor, campo.Type()) + "  , ";
            }
        });
        fuente.CierraRecordset(rs);
        if (!leido || lista.isEmpty())
            return Resultado::Hecho;
        lista = lista.trimmed();
        lista.chop(1);
        return Ejecuta("UPDATE " + tabla + " SET " + lista + w, false);
    }

    // Runs one statement on the target; a failure undoes everything this run did
    // there and is reported, and the target gets nothing more.
    Resultado Ejecuta(const QString& sentencia, bool insercion) {
        adodb::Errors& errores = destino_.gCnn.GetErrors();
        errores.Clear();
        QString texto = sentencia;
        long afectadas = 0;
        destino_.EjecutaConsultaSQL(texto, &afectadas);
        if (errores.Count() == 0) {
            ++desenlace_.sentencias;
            desenlace_.filas += std::max(afectadas, 0L);
            return Resultado::Hecho;
        }
        const adodb::Error primero = errores.Item(0);
        Deshace();
        QString mensaje;
        if (insercion) {
            mensaje = "Error en base de datos " + primero.Description;
            ui::Dll_Display().CartelCerrar();
            ui::MsgBox(mensaje, ui::vbInformation + ui::vbOKOnly, QStringLiteral("Atencion"));
        } else {
            QString proceso = shell::ExecutableName() + "/" + servidor_;
            startup::GrabaErrorAux(texto, proceso, static_cast<int32_t>(primero.NativeError),
                                   primero.Description);
            mensaje = primero.Description + "\r\n" + "No se pudo actualizar la base de datos " + base_ +
                      " Server: " + servidor_;
            ui::Dll_Display().CartelCerrar();
            ui::MsgBox(mensaje, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Atención"));
        }
        Falla(mensaje);
        return Resultado::Fallo;
    }

    QString servidor_;
    QString base_;
    QString permisos_;
    CacheFuente& cache_;
    data::DB_Dll& destino_;
    bool enTransaccion_ = false;
    std::map<QString, QString> columnas_;
    bool fallo_ = false;
    Desenlace desenlace_;
};

// The active points of sale, by code; with `codigo`, that one point of sale
// whatever its state (a retry asked for it by name).
std::vector<PuntoVenta> LeePuntosVenta(const QString& codigo = {}) {
    std::vector<PuntoVenta> puntos;
    data::DB_Dll& shared = data::SharedDB();
    adodb::Recordset rs;
    const QString sentencia =
        codigo.isEmpty()
            ? QStringLiteral(
                  "SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO ")
            : "SELECT * FROM V_TA_TPV  with(nolock)  WHERE CODIGO = " + data::SqlLiteral(codigo);
    Paso([&] {
        puntos.clear();
        shared.AbrirRecordset(sentencia, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        while (!rs.EOF_()) {
            PuntoVenta punto;
            punto.codigo = rs["Codigo"].Value().toString();
            punto.server = rs["Server"].Value().toString();
            punto.dbname = rs["Dbname"].Value().toString();
            punto.descripcion = rs["Descripcion"].Value().toString();
            punto.exceptoArticulos = rs["OL_ExceptoArticulos"].Value().toBool();
            punto.exceptoPrecios = rs["OL_ExceptoPrecios"].Value().toBool();
            punto.exceptoCuentas = rs["OL_ExceptoCuentas"].Value().toBool();
            punto.exceptoTablas = rs["OL_ExceptoTablas"].Value().toBool();
            puntos.push_back(punto);
            rs.MoveNext();
        }
    });
    shared.CierraRecordset(rs);
    return puntos;
}

DestinoReplicacion DestinoDe(const PuntoVenta& punto) {
    return {QString::fromLatin1(kTipoPuntoVenta), punto.codigo, punto.descripcion.trimmed(),
            punto.server.trimmed(), punto.dbname.trimmed()};
}

DestinoReplicacion DestinoGrupo() {
    return {QString::fromLatin1(kTipoGrupo), QString(), QStringLiteral("Base del grupo de empresas"),
            startup::Cfg(QStringLiteral("GRP_Server")).trimmed(),
            startup::Cfg(QStringLiteral("GRP_Base")).trimmed()};
}

// The copy to a point of sale: the probe first, and an unreachable one is told.
Desenlace CopiaPuntoVenta(const PuntoVenta& punto, const std::vector<const Cambio*>& cambios,
                          CacheFuente& cache) {
    // These databases are reached with their own name as login and password.
    QString servidor = punto.server;
    QString base = punto.dbname;
    QString usuario = punto.dbname;
    QString password = punto.dbname;
    if (!ConectaPuntoVenta(servidor, base, usuario, password, punto.codigo, QString(), true)) {
        const QString mensaje = "No se pudo conectar al Punto de ventas " + punto.descripcion;
        ui::MsgBox(mensaje, ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return {false, mensaje};
    }
    data::DB_Dll& probe = Sondeo();
    if (probe.gCnn.State() == adodb::adStateOpen) {
        try {
            probe.gCnn.Close();
        } catch (const adodb::ComError&) {
            // Closing a probe that already lost its connection changes nothing.
        }
    }
    probe.gOpenFlag = false;
    return CopiaDestino(startup::NombreServidor(punto.server.trimmed()), punto.dbname, QStringLiteral("111"),
                        cache)
        .Ejecuta(cambios);
}

Desenlace CopiaGrupo(const std::vector<const Cambio*>& cambios, CacheFuente& cache) {
    const QString tipos = startup::Cfg(QStringLiteral("GRP_Tipos")).trimmed();
    const QString servidor = startup::Cfg(QStringLiteral("GRP_Server")).trimmed();
    const QString base = startup::Cfg(QStringLiteral("GRP_Base")).trimmed();
    return CopiaDestino(servidor, base, tipos, cache).Ejecuta(cambios);
}

// Records how the copy to a target ended. The record never stops the copy to the
// others: when it cannot be written the notes stay, and at worst a later retry
// copies the same current rows once more.
void Registra(const DestinoReplicacion& destino, const Desenlace& desenlace, const QString& lote,
              qint64 hastaId) {
    data::DB_Dll& db = data::SharedDB();
    try {
        if (desenlace.hecho)
            RegistraExito(db, destino, lote, hastaId, desenlace.filas, desenlace.sentencias);
        else
            RegistraFallo(db, destino, desenlace.motivo);
    } catch (const std::exception&) {
        // See above: nothing is lost, only the record of this attempt.
    }
}

// Runs the copy to one target and records it; true when it landed. The
// operator ending the routine is recorded as this target's failure and ends
// the run.
template <typename Copia>
bool Atiende(const DestinoReplicacion& destino, const QString& lote, qint64 hastaId, Copia&& copia) {
    Desenlace desenlace;
    try {
        desenlace = copia();
    } catch (const Fin&) {
        Registra(destino, {false, "Replicación interrumpida por el operador: " + UltimoMotivo()}, lote,
                 hastaId);
        throw;
    }
    Registra(destino, desenlace, lote, hastaId);
    return desenlace.hecho;
}

// The group copy's settings, read once for a whole batch: a read failing half
// way cannot send some tables of a change to the company-group database and not
// the others.
struct CopiaDelGrupo {
    std::optional<ReglasDelGrupo> reglas;
    QHash<QString, bool> habilitadas;  // per table, upper case
};

bool Habilitada(CopiaDelGrupo& copia, const QString& tabla) {
    const QString clave = tabla.toUpper();
    auto found = copia.habilitadas.find(clave);
    if (found == copia.habilitadas.end()) {
        if (!copia.reglas)
            copia.reglas.emplace();
        found = copia.habilitadas.insert(clave, copia.reglas->Habilitada(tabla));
    }
    return found.value();
}

// Sends the changes of the batch `lote`, in order, to every point of sale of
// `puntos` that receives their tables and to the company-group database; each
// target gets all of them in one transaction or none, and its record is written
// right after. With `repartir` (the batch's notes were written), the targets
// that did not take the changes are then given their notes.
void Replica(const std::vector<Cambio>& cambios, const std::vector<PuntoVenta>& puntos, const QString& lote,
             bool repartir, CopiaDelGrupo& habilitadas) {
    struct Objetivo {
        DestinoReplicacion destino;
        const PuntoVenta* punto = nullptr;  // none: the group
        std::vector<const Cambio*> cambios;
    };
    std::vector<Objetivo> objetivos;
    for (const PuntoVenta& punto : puntos) {
        Objetivo objetivo{DestinoDe(punto), &punto, {}};
        for (const Cambio& cambio : cambios) {
            if (punto.Recibe(cambio.tabla))
                objetivo.cambios.push_back(&cambio);
        }
        if (!objetivo.cambios.empty())
            objetivos.push_back(std::move(objetivo));
    }
    Objetivo grupo{{}, nullptr, {}};
    for (const Cambio& cambio : cambios) {
        if (Habilitada(habilitadas, cambio.tabla))
            grupo.cambios.push_back(&cambio);
    }
    if (!grupo.cambios.empty()) {
        grupo.destino = DestinoGrupo();
        objetivos.push_back(std::move(grupo));
    }

    CacheFuente cache;
    std::vector<PendientesDeDestino> deudas;
    const auto debe = [&](const Objetivo& objetivo) {
        PendientesDeDestino deuda{objetivo.destino, {}, 0};
        for (const Cambio* cambio : objetivo.cambios)
            deuda.cambios.push_back(*cambio);
        deudas.push_back(std::move(deuda));
    };
    size_t i = 0;
    try {
        for (; i < objetivos.size(); ++i) {
            const Objetivo& objetivo = objetivos[i];
            const bool hecho = Atiende(objetivo.destino, lote, 0, [&] {
                return objetivo.punto ? CopiaPuntoVenta(*objetivo.punto, objetivo.cambios, cache)
                                      : CopiaGrupo(objetivo.cambios, cache);
            });
            if (!hecho)
                debe(objetivo);
        }
    } catch (const Fin&) {
        // The operator ended the routine: the open target was rolled back, and it
        // and the targets not reached owe the changes.
        for (; i < objetivos.size(); ++i)
            debe(objetivos[i]);
    }
    if (!repartir)
        return;
    try {
        RepartePendientes(data::SharedDB(), lote, 0, deudas);
    } catch (const std::exception&) {
        // The notes for every target stay; a retry shares them out first.
    }
}

// The batch being recorded, when one is open.
struct Grabacion {
    const LoteReplicacion* dueno = nullptr;
    std::vector<Cambio> cambios;
    QString lote;                      // the batch's name in the notes
    CopiaDelGrupo habilitadas;         // the group copy's settings, read once
    size_t anotados = 0;               // the first changes, already noted
    bool tablas = false;               // the notes' tables are known to exist
    bool anotado = false;              // notes were written
};

Grabacion& LoteAbierto() {
    static Grabacion grabacion;
    return grabacion;
}

// Notes the changes not yet noted as owed to every target, on the shared
// connection: just before the save's commit, inside its transaction, when the
// save holds one. Nothing is read here, so the save gains only these inserts.
void EscribeNotas(Grabacion& grabacion) {
    if (grabacion.anotados >= grabacion.cambios.size())
        return;
    data::DB_Dll& db = data::SharedDB();
    if (!grabacion.tablas) {
        CreaTablasReplicacion(db);
        grabacion.tablas = true;
    }
    const std::vector<Cambio> nuevos(
        grabacion.cambios.begin() + static_cast<std::ptrdiff_t>(grabacion.anotados), grabacion.cambios.end());
    AnotaPendientes(db, grabacion.lote, {DestinoReplicacion{QString::fromLatin1(kTipoTodos), {}, {}, {}, {}}},
                    nuevos);
    grabacion.anotados = grabacion.cambios.size();
    grabacion.anotado = true;
}

// The notes a save left for every target (its process ended before it shared
// them out) go to the targets that receive them as the settings stand now.
void ReparteNotasDeTodos() {
    data::DB_Dll& db = data::SharedDB();
    const std::vector<PendientesDeDestino> todos = LeePendientes(db, QString::fromLatin1(kTipoTodos), {});
    if (todos.empty())
        return;
    const PendientesDeDestino& notas = todos.front();
    std::vector<PendientesDeDestino> deudas;
    for (const PuntoVenta& punto : LeePuntosVenta()) {
        PendientesDeDestino deuda{DestinoDe(punto), {}, 0};
        for (const Cambio& cambio : notas.cambios) {
            if (punto.Recibe(cambio.tabla))
                deuda.cambios.push_back(cambio);
        }
        if (!deuda.cambios.empty())
            deudas.push_back(std::move(deuda));
    }
    CopiaDelGrupo habilitadas;
    PendientesDeDestino grupo{{QString::fromLatin1(kTipoGrupo), {}, {}, {}, {}}, {}, 0};
    for (const Cambio& cambio : notas.cambios) {
        if (Habilitada(habilitadas, cambio.tabla))
            grupo.cambios.push_back(cambio);
    }
    if (!grupo.cambios.empty())
        deudas.push_back(std::move(grupo));
    RepartePendientes(db, {}, notas.hastaId, deudas);
}

bool MismasFilas(const Cambio& a, const Cambio& b) {
    return a.tabla.compare(b.tabla, Qt::CaseInsensitive) == 0 && a.valores == b.valores &&
           a.condicion == b.condicion;
}

// A noted delete is sent again followed by a copy of the source's rows under the
// same keys (unless the notes already follow it with one): a later change of
// those rows may have reached the target before this retry, and what the target
// must hold is what the source holds now.
std::vector<Cambio> ParaReintento(const std::vector<Cambio>& cambios) {
    std::vector<Cambio> reintento;
    for (size_t i = 0; i < cambios.size(); ++i) {
        reintento.push_back(cambios[i]);
        if (cambios[i].accion != kAccionBorrar)
            continue;
        const bool sigueCopia = i + 1 < cambios.size() && cambios[i + 1].accion != kAccionBorrar &&
                                MismasFilas(cambios[i], cambios[i + 1]);
        if (!sigueCopia) {
            Cambio copia = cambios[i];
            copia.accion = kAccionInsertar;
            reintento.push_back(std::move(copia));
        }
    }
    return reintento;
}

}  // namespace

void ActualizaGEmpresas(QString& Tabla, int32_t Accion, const QString& Valor1, const QString& Valor2,
                        const QString& Valor3, const QString& Valor4, const QString& Valor5,
                        const QString& Valor6, const QString& Condicion, const QString& /*Extra*/,
                        bool /*Indicador*/) {
    Tabla.remove(kAdminMarker, Qt::CaseInsensitive);
    // Other actions write nothing anywhere.
    if (Accion != kAccionInsertar && Accion != kAccionActualizar && Accion != kAccionBorrar)
        return;
    Cambio cambio{Tabla, Accion, {Valor1, Valor2, Valor3, Valor4, Valor5, Valor6}, Condicion};
    Grabacion& grabacion = LoteAbierto();
    if (grabacion.dueno) {
        grabacion.cambios.push_back(std::move(cambio));
        return;
    }
    // A change already committed on its own: its note is written right after it.
    LoteReplicacion propio;
    grabacion.cambios.push_back(std::move(cambio));
    propio.Aplicar();
}

void ActualizaGEmpresas(const QString& Tabla, int32_t Accion, const QString& Valor1, const QString& Valor2,
                        const QString& Valor3, const QString& Valor4, const QString& Valor5,
                        const QString& Valor6, const QString& Condicion, const QString& Extra,
                        bool Indicador) {
    QString tabla = Tabla;
    ActualizaGEmpresas(tabla, Accion, Valor1, Valor2, Valor3, Valor4, Valor5, Valor6, Condicion, Extra,
                       Indicador);
}

LoteReplicacion::LoteReplicacion() {
    Grabacion& lote = LoteAbierto();
    outer_ = lote.dueno == nullptr;
    if (outer_) {
        lote = Grabacion{};
        lote.dueno = this;
        lote.lote = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A failing note fails the save that holds the batch: a change must not
        // commit without the record of the targets it still owes.
        data::SaveTransaction::SetBeforeCommit([](adodb::Connection& conexion) {
            Grabacion& abierta = LoteAbierto();
            if (abierta.dueno && &conexion == &data::SharedDB().gCnn)
                EscribeNotas(abierta);
        });
    }
}

LoteReplicacion::~LoteReplicacion() {
    Grabacion& lote = LoteAbierto();
    if (outer_ && lote.dueno == this) {
        data::SaveTransaction::SetBeforeCommit({});
        // The save that opened the batch rolled back, and its notes with it; a
        // batch recorded outside a transaction drops them here.
        if (lote.anotado) {
            try {
                OlvidaLote(data::SharedDB(), lote.lote);
            } catch (const std::exception&) {
                // Notes left behind only make a retry copy the current rows again.
            }
        }
        lote = Grabacion{};
    }
}

void LoteReplicacion::Aplicar() {
    Grabacion& lote = LoteAbierto();
    if (!outer_ || lote.dueno != this)
        return;
    data::SaveTransaction::SetBeforeCommit({});
    Grabacion grabacion = std::move(lote);
    lote = Grabacion{};
    if (grabacion.cambios.empty())
        return;
    // Changes recorded outside a save's transaction are noted now, right after
    // they were made; when that fails the copy still goes out as it always did.
    try {
        EscribeNotas(grabacion);
    } catch (const std::exception&) {
        // Only a target that fails now loses these changes, as before there were notes.
    }
    std::vector<PuntoVenta> puntos;
    try {
        puntos = LeePuntosVenta();
    } catch (const Fin&) {
        // The operator ended the routine on the reading of the points of sale: no
        // target is served now, and the notes written with the save keep the
        // change for a retry.
        return;
    }
    Replica(grabacion.cambios, puntos, grabacion.lote, grabacion.anotado, grabacion.habilitadas);
}

ResultadoReintento ReintentaReplicacion(const QString& tipo, const QString& codigo) {
    ResultadoReintento resultado;
    try {
        ReparteNotasDeTodos();
    } catch (const Fin&) {
        return resultado;
    }
    const std::vector<PendientesDeDestino> grupos = LeePendientes(data::SharedDB(), tipo, codigo);
    CacheFuente cache;
    size_t atendidos = 0;
    try {
        for (const PendientesDeDestino& grupo : grupos) {
            ++atendidos;
            ++resultado.destinos;
            const std::vector<Cambio> cambios = ParaReintento(grupo.cambios);
            std::vector<const Cambio*> punteros;
            for (const Cambio& cambio : cambios)
                punteros.push_back(&cambio);
            bool hecho = false;
            if (grupo.destino.EsGrupo()) {
                hecho =
                    Atiende(DestinoGrupo(), {}, grupo.hastaId, [&] { return CopiaGrupo(punteros, cache); });
            } else {
                const std::vector<PuntoVenta> puntos = LeePuntosVenta(grupo.destino.codigo);
                if (puntos.empty()) {
                    hecho = Atiende(grupo.destino, {}, grupo.hastaId, [&] {
                        return Desenlace{
                            false, "El punto de venta " + grupo.destino.codigo + " ya no figura en V_TA_TPV"};
                    });
                } else {
                    hecho = Atiende(DestinoDe(puntos.front()), {}, grupo.hastaId,
                                    [&] { return CopiaPuntoVenta(puntos.front(), punteros, cache); });
                }
            }
            if (!hecho)
                ++resultado.fallidos;
        }
    } catch (const Fin&) {
        // The operator ended the retry: the interrupted target and the ones not
        // reached keep their notes.
        ++resultado.fallidos;
        resultado.fallidos += static_cast<int>(grupos.size() - atendidos);
        resultado.destinos = static_cast<int>(grupos.size());
    }
    return resultado;
}

}  // namespace vandria::replication
