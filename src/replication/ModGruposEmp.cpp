#include "replication/ModGruposEmp.h"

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

#include <map>
#include <memory>
#include <vector>

namespace vandria::replication {

namespace {

const QString kAdminMarker = QStringLiteral("@ADMIN_");

// One change handed to the replication: what ActualizaGEmpresas was called with.
struct Cambio {
    QString tabla;
    int32_t accion = 0;
    std::array<QString, 6> valores;
    QString condicion;
};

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

// How the changes went on one target.
enum class Resultado { Hecho, Fallo };

// The changes of one run on one target database, inside one transaction.
class CopiaDestino {
public:
    CopiaDestino(const QString& servidor, const QString& base, const QString& permisos, CacheFuente& cache)
        : servidor_(servidor), base_(base), permisos_(permisos), cache_(cache), destino_(Destino()) {}

    void Ejecuta(const std::vector<const Cambio*>& cambios) {
        ConectaEmpresaGrupo(servidor_, base_);
        // An unreachable target was already told to the operator while opening.
        if (!destino_.gOpenFlag)
            return;
        bool begun = false;
        if (!Paso([&] {
                destino_.gCnn.GetErrors().Clear();
                destino_.gCnn.BeginTrans();
                begun = true;
            })) {
            return;
        }
        enTransaccion_ = begun;
        try {
            for (const Cambio* cambio : cambios) {
                if (Copia(*cambio) == Resultado::Fallo)
                    return;
            }
            Paso([&] {
                destino_.gCnn.CommitTrans();
                enTransaccion_ = false;
            });
        } catch (const Fin&) {
            Deshace();
            throw;
        }
        Deshace();
    }

private:
    bool Permite(int position) const { return permisos_.mid(position, 1) == QLatin1String("1"); }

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
        if (!Paso([&] {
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
        if (!Paso([&] {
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
        const bool leido = Paso([&] {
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
        destino_.EjecutaConsultaSQL(texto);
        if (errores.Count() == 0)
            return Resultado::Hecho;
        const adodb::Error primero = errores.Item(0);
        Deshace();
        if (insercion) {
            ui::Dll_Display().CartelCerrar();
            ui::MsgBox("Error en base de datos " + primero.Description, ui::vbInformation + ui::vbOKOnly,
                       QStringLiteral("Atencion"));
        } else {
            QString proceso = shell::ExecutableName() + "/" + servidor_;
            startup::GrabaErrorAux(texto, proceso, static_cast<int32_t>(primero.NativeError),
                                   primero.Description);
            ui::Dll_Display().CartelCerrar();
            ui::MsgBox(primero.Description + "\r\n" + "No se pudo actualizar la base de datos " + base_ +
                           " Server: " + servidor_,
                       ui::vbCritical + ui::vbOKOnly, QStringLiteral("Atención"));
        }
        return Resultado::Fallo;
    }

    QString servidor_;
    QString base_;
    QString permisos_;
    CacheFuente& cache_;
    data::DB_Dll& destino_;
    bool enTransaccion_ = false;
    std::map<QString, QString> columnas_;
};

std::vector<PuntoVenta> LeePuntosVenta() {
    std::vector<PuntoVenta> puntos;
    data::DB_Dll& shared = data::SharedDB();
    adodb::Recordset rs;
    Paso([&] {
        puntos.clear();
        shared.AbrirRecordset(
            QStringLiteral(
                "SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO "),
            rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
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

// Sends the changes, in order, to every active point of sale that receives their
// tables and to the company-group database; each target gets all of them in one
// transaction or none.
void Replica(const std::vector<Cambio>& cambios) {
    CacheFuente cache;
    try {
        for (const PuntoVenta& punto : LeePuntosVenta()) {
            std::vector<const Cambio*> propios;
            for (const Cambio& cambio : cambios) {
                if (punto.Recibe(cambio.tabla))
                    propios.push_back(&cambio);
            }
            if (propios.empty())
                continue;
            // These databases are reached with their own name as login and password.
            QString servidor = punto.server;
            QString base = punto.dbname;
            QString usuario = punto.dbname;
            QString password = punto.dbname;
            if (!ConectaPuntoVenta(servidor, base, usuario, password, punto.codigo, QString(), true)) {
                ui::MsgBox("No se pudo conectar al Punto de ventas " + punto.descripcion,
                           ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
                continue;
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
            CopiaDestino(startup::NombreServidor(punto.server.trimmed()), punto.dbname, QStringLiteral("111"),
                         cache)
                .Ejecuta(propios);
        }

        std::vector<const Cambio*> delGrupo;
        QHash<QString, bool> habilitadas;
        const ReglasDelGrupo reglas;
        for (const Cambio& cambio : cambios) {
            const QString clave = cambio.tabla.toUpper();
            if (!habilitadas.contains(clave))
                habilitadas.insert(clave, reglas.Habilitada(cambio.tabla));
            if (habilitadas.value(clave))
                delGrupo.push_back(&cambio);
        }
        if (delGrupo.empty())
            return;
        const QString tipos = startup::Cfg(QStringLiteral("GRP_Tipos")).trimmed();
        const QString servidor = startup::Cfg(QStringLiteral("GRP_Server")).trimmed();
        const QString base = startup::Cfg(QStringLiteral("GRP_Base")).trimmed();
        CopiaDestino(servidor, base, tipos, cache).Ejecuta(delGrupo);
    } catch (const Fin&) {
        // The operator ended the routine; the open target was rolled back.
    }
}

// The batch being recorded, when one is open.
struct Grabacion {
    const LoteReplicacion* dueno = nullptr;
    std::vector<Cambio> cambios;
};

Grabacion& LoteAbierto() {
    static Grabacion grabacion;
    return grabacion;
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
    Grabacion& lote = LoteAbierto();
    if (lote.dueno) {
        lote.cambios.push_back(std::move(cambio));
        return;
    }
    Replica({cambio});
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
        lote.dueno = this;
        lote.cambios.clear();
    }
}

LoteReplicacion::~LoteReplicacion() {
    Grabacion& lote = LoteAbierto();
    if (outer_ && lote.dueno == this) {
        lote.dueno = nullptr;
        lote.cambios.clear();
    }
}

void LoteReplicacion::Aplicar() {
    Grabacion& lote = LoteAbierto();
    if (!outer_ || lote.dueno != this)
        return;
    std::vector<Cambio> cambios = std::move(lote.cambios);
    lote.cambios.clear();
    lote.dueno = nullptr;
    if (!cambios.empty())
        Replica(cambios);
}

}  // namespace vandria::replication
