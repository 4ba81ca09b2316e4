// The audit trail of permission changes: reading what a user or group holds,
// comparing, writing the differences and reading them back.

#include "audit/Auditoria.h"

#include "data/RowSets.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "startup/Sentencias.h"
#include "suite/Utilidades.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace vandria::audit {

namespace {

using data::SqlLiteral;

// The check columns of TA_USUARIOS the screens write, read as SI or NO the
// way the main screen shows them: a null reads as the screen's default.
const struct {
    const char* columna;
    bool siNulo;
} kColumnasCheck[] = {{"V_Modificaprecio", true},
                      {"permitebloqueo", false},
                      {"ModificaListaPrecios", false},
                      {"ModificaCostos", false},
                      {"V_CantidadNegativa", true},
                      {"Administrador", false},
                      {"V_Descuentos", true},
                      {"CondicionVenta", true},
                      {"V_Recargos", true},
                      {"V_Cotizacion", true},
                      {"V_ConsultaHistorica", true},
                      {"ADMINCENTRAL", true},
                      {"astanular", false},
                      {"astmodificar", false},
                      {"provblockcondcpra", false},
                      {"provsolocondcpra", false},
                      {"verproforma", false},
                      {"V_AbrirCajon", true},
                      {"ChkSolicitudPnlSinOT", true},
                      {"HelpCenter", true},
                      {"VerChequesEnAgenda", false},
                      {"CierreCiego", false},
                      {"StockOcultaImportes", false},
                      {"AnulaBonos", false},
                      {"MuestraImporteOT", true},
                      {"V_ModificaArtLuegoDeCargado", true}};

// The text columns, read trimmed.
const char* const kColumnasTexto[] = {"idcaja",        "UNegocio",     "IdDeposito", "IdVendedor",
                                      "sucot",         "letot",        "clasepusa",  "email_server",
                                      "email_usuario", "email_nombre", "email_de",   "eMail_ServerOtro"};

// A password is never written into the trail, only that it changed.
const char* const kColumnaClave = "email_password";
const QString kClaveOculta = QStringLiteral("********");

// The options a group leaves to its members.
const char* const kOpciones[] = {"CAJASIND", "UNEGOCIOIND", "MENUIND"};

// The per-user switches of the settings table: the key is the prefix and the user's name.
const char* const kInterruptores[] = {"PERMITECLASIFICAR_", "ELIMINA_EQUIPOS_", "ESMOZO_", "VERTODASCAJAS_",
                                      "ADMINTAREAS_"};

// Values longer than the trail's columns are cut rather than fail the save.
constexpr qsizetype kLargoValor = 4000;

// Beyond this many grants of one user and system changed in one save, the
// trail lists them a few rows at a time (kind TAREAS, item the system, the
// tasks taken away and the tasks given as the values): a save that checks a
// whole menu stays a handful of statements.
constexpr qsizetype kTareasSueltas = 100;
constexpr qsizetype kLargoElemento = 120;

const QString kSi = QStringLiteral("SI");
const QString kNo = QStringLiteral("NO");

QString Texto(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return {};
    return suite::Utilidades::Instance().FieldToText(valor).trimmed();
}

// A check column: any non-zero value is SI.
QString Marca(const adodb::Variant& valor, bool siNulo) {
    if (valor.IsMissing())
        return siNulo ? kSi : kNo;
    return valor.toDouble() != 0 ? kSi : kNo;
}

// A group option: null is NO, otherwise the lenient reading in which only the
// empty text and the false words are false.
QString SiNo(const adodb::Variant& valor) {
    const QString texto = Texto(valor);
    return !texto.isEmpty() && startup::ValorLogico(texto, true) ? kSi : kNo;
}

void Agrega(Permisos& permisos, const QString& clase, const QString& elemento, const QString& valor) {
    QMap<QString, Permisos::Valor>& lista = permisos.items[clase];
    QString clave = elemento.toUpper();
    // Rows read in order go at the end: the hint spares the search.
    if (lista.isEmpty() || (--lista.end()).key() < clave)
        lista.insert(lista.cend(), std::move(clave), {elemento, valor});
    else
        lista.insert(std::move(clave), {elemento, valor});
}

// Every row of a one- or two-column query, as texts.
QString Csv(const QString& texto) {
    if (!texto.contains(QLatin1Char(',')) && !texto.contains(QLatin1Char('"')) &&
        !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString doble = texto;
    doble.replace(QLatin1String("\""), QLatin1String("\"\""));
    return "\"" + doble + "\"";
}

// Moments are stored as ISO texts: SQL Server reads them under any language
// setting, and on the embedded databases they sort and compare as dates.
QString Momento(const QDateTime& fecha) {
    return fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Grants as items of Permisos, kept apart in a sorted list: a user may have
// thousands, which a map would hold one allocation each.
using ListaDeTareas = std::vector<std::pair<QString, Permisos::Valor>>;

// Sorts `tareas` by key, keeping the first of keys that repeat.
void OrdenaTareas(ListaDeTareas& tareas) {
    // Rows come in key order from the database, and the screen lists tasks in
    // menu order, which is usually key order too.
    const auto porClave = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(tareas.cbegin(), tareas.cend(), porClave))
        std::stable_sort(tareas.begin(), tareas.end(), porClave);
    tareas.erase(std::unique(tareas.begin(), tareas.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 tareas.end());
}

void AgregaTarea(ListaDeTareas& tareas, QStringView sistema, QStringView tarea) {
    QString elemento;
    elemento.reserve(sistema.size() + 1 + tarea.size());
    elemento.append(sistema).append(QLatin1Char(' ')).append(tarea);
    QString clave = elemento.toUpper();
    tareas.emplace_back(std::move(clave), Permisos::Valor{std::move(elemento), kSi});
}

// The permissions of `usuario`; the grants of `sistemaOmitido` (when one is
// named) are left out. With `aparte` the grants go there instead of into the
// permissions.
Permisos LeeSalvoTareas(data::DB_Dll& db, const QString& usuario, const QString& sistemaOmitido,
                        ListaDeTareas* aparte = nullptr) {
    Permisos permisos;
    permisos.usuario = usuario.trimmed();
    const QString nombre = SqlLiteral(permisos.usuario);
    const QString nombreEscrito = SqlLiteral(data::WithoutTrailingBlanks(usuario));

    QString consulta = "SELECT SISTEMA, TAREA FROM TA_TAREAS WHERE USUARIO = " + nombre;
    if (!sistemaOmitido.isEmpty())
        consulta += " AND SISTEMA <> " + SqlLiteral(sistemaOmitido);
    ListaDeTareas tareas;
    data::ForEachRow(db.gCnn, consulta + " ORDER BY SISTEMA, TAREA", [&](adodb::Recordset& rs) {
        AgregaTarea(tareas, Texto(rs[0L].Value()), Texto(rs[1L].Value()));
    });
    OrdenaTareas(tareas);
    if (aparte) {
        *aparte = std::move(tareas);
    } else {
        for (auto& [clave, valor] : tareas)
            Agrega(permisos, kTarea, valor.elemento, valor.valor);
    }

    adodb::Recordset fila;
    fila.Open("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + nombre, db.gCnn, adodb::adOpenForwardOnly,
              adodb::adLockReadOnly);
    if (!fila.EOF_()) {
        const adodb::Fields campos = fila.GetFields();
        const auto hay = [&](const char* columna) {
            return campos.IndexOf(QString::fromLatin1(columna)) >= 0;
        };
        for (const auto& [columna, siNulo] : kColumnasCheck)
            if (hay(columna))
                Agrega(permisos, kAtributo, QString::fromLatin1(columna),
                       Marca(fila[columna].Value(), siNulo));
        for (const char* columna : kColumnasTexto)
            if (hay(columna))
                Agrega(permisos, kAtributo, QString::fromLatin1(columna), Texto(fila[columna].Value()));
        if (hay(kColumnaClave)) {
            const QString clave = Texto(fila[kColumnaClave].Value());
            // The comparison sees the real value; the row only its mask.
            Agrega(permisos, kAtributo, QString::fromLatin1(kColumnaClave), clave);
        }
        for (const char* opcion : kOpciones)
            if (hay(opcion))
                Agrega(permisos, kOpcion, QString::fromLatin1(opcion), SiNo(fila[opcion].Value()));
    }
    fila.Close();

    const QString tabla = data::gTablaConfiguracion.trimmed().isEmpty() ? QStringLiteral("TA_CONFIGURACION")
                                                                        : data::gTablaConfiguracion;
    for (const char* prefijo : kInterruptores) {
        const QString clave = QString::fromLatin1(prefijo) + permisos.usuario;
        QString valor = kNo;
        data::ForEachRow(
            db.gCnn, "SELECT VALOR FROM " + tabla + " WHERE CLAVE = " + SqlLiteral(clave),
            [&](adodb::Recordset& rs) { valor = Texto(rs[0L].Value()).toUpper() == kSi ? kSi : kNo; });
        Agrega(permisos, kInterruptor, QString::fromLatin1(prefijo), valor);
    }

    data::ForEachRow(db.gCnn, "SELECT CUENTA FROM MA_CUENTAS_USUARIOS WHERE GRUPOUSER = " + nombreEscrito,
                     [&](adodb::Recordset& rs) { Agrega(permisos, kCuenta, Texto(rs[0L].Value()), kSi); });
    if (db.ExisteTablaDB(QStringLiteral("V_TA_FAMILIAS_USUARIOS")))
        data::ForEachRow(
            db.gCnn, "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = " + nombreEscrito,
            [&](adodb::Recordset& rs) { Agrega(permisos, kFamilia, Texto(rs[0L].Value()), kSi); });
    data::ForEachRow(db.gCnn, "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = " + nombreEscrito,
                     [&](adodb::Recordset& rs) { Agrega(permisos, kMiembro, Texto(rs[0L].Value()), kSi); });
    return permisos;
}

// A save's grants of one system, as LeeSalvoTareas would read them.
ListaDeTareas Ordena(const TareasEscritas& escritas) {
    ListaDeTareas tareas;
    tareas.reserve(escritas.tareas.size());
    for (const QString& tarea : escritas.tareas)
        AgregaTarea(tareas, escritas.sistema, QStringView(tarea).trimmed());
    OrdenaTareas(tareas);
    return tareas;
}

using Entrada = std::pair<const QString*, const Permisos::Valor*>;

std::vector<Entrada> Entradas(const QMap<QString, Permisos::Valor>* lista) {
    std::vector<Entrada> entradas;
    if (!lista)
        return entradas;
    entradas.reserve(lista->size());
    for (auto it = lista->cbegin(); it != lista->cend(); ++it)
        entradas.emplace_back(&it.key(), &it.value());
    return entradas;
}

// The differences from `antes` to `despues`; the grants kept apart from each
// side, when given, count as that side's.
QList<Cambio> Compara(const Permisos& antes, const Permisos& despues, const ListaDeTareas* tareasAntes,
                      const ListaDeTareas* tareasDespues) {
    QList<Cambio> cambios;
    const QString usuario = despues.usuario.isEmpty() ? antes.usuario : despues.usuario;
    const auto cambio = [&](const QString& clase, const QString& elemento, const QString& anterior,
                            const QString& nuevo) {
        Cambio fila{usuario, clase, elemento, anterior, nuevo};
        if (clase == kAtributo && elemento.compare(QLatin1String(kColumnaClave), Qt::CaseInsensitive) == 0) {
            fila.anterior = anterior.isEmpty() ? QString() : kClaveOculta;
            fila.nuevo = nuevo.isEmpty() ? QString() : kClaveOculta;
        }
        cambios << fila;
    };
    const auto lista = [](const Permisos& permisos, const QString& clase) {
        const auto encontrada = permisos.items.constFind(clase);
        return encontrada != permisos.items.cend() ? &encontrada.value() : nullptr;
    };
    const auto porClave = [](const Entrada& a, const Entrada& b) { return *a.first < *b.first; };
    // Both sides are kept sorted by class and by item: one walk in step over
    // each pair of lists finds every difference, in order.
    QStringList clases = antes.items.keys() + despues.items.keys();
    if ((tareasAntes && !tareasAntes->empty()) || (tareasDespues && !tareasDespues->empty()))
        clases << kTarea;
    clases.sort();
    clases.removeDuplicates();
    for (const QString& clase : clases) {
        const auto lado = [&](const Permisos& permisos, const ListaDeTareas* aparte) {
            std::vector<Entrada> entradas = Entradas(lista(permisos, clase));
            if (!aparte || aparte->empty() || clase != kTarea)
                return entradas;
            std::vector<Entrada> propias;
            propias.reserve(aparte->size());
            for (const auto& [clave, valor] : *aparte)
                propias.emplace_back(&clave, &valor);
            if (entradas.empty())
                return propias;
            std::vector<Entrada> todas;
            todas.reserve(entradas.size() + propias.size());
            std::merge(entradas.cbegin(), entradas.cend(), propias.cbegin(), propias.cend(),
                       std::back_inserter(todas), porClave);
            return todas;
        };
        const std::vector<Entrada> viejos = lado(antes, tareasAntes);
        const std::vector<Entrada> nuevos = lado(despues, tareasDespues);
        auto viejo = viejos.cbegin();
        auto nuevo = nuevos.cbegin();
        while (viejo != viejos.cend() || nuevo != nuevos.cend()) {
            if (nuevo == nuevos.cend() || (viejo != viejos.cend() && *viejo->first < *nuevo->first)) {
                if (!viejo->second->valor.isEmpty())
                    cambio(clase, viejo->second->elemento, viejo->second->valor, QString());
                ++viejo;
            } else if (viejo == viejos.cend() || *nuevo->first < *viejo->first) {
                if (!nuevo->second->valor.isEmpty())
                    cambio(clase, nuevo->second->elemento, QString(), nuevo->second->valor);
                ++nuevo;
            } else {
                if (viejo->second->valor != nuevo->second->valor)
                    cambio(clase, nuevo->second->elemento, viejo->second->valor, nuevo->second->valor);
                ++viejo;
                ++nuevo;
            }
        }
    }
    return cambios;
}

}  // namespace

Permisos LeePermisos(data::DB_Dll& db, const QString& usuario) {
    return LeeSalvoTareas(db, usuario, QString());
}

Permisos LeePermisos(data::DB_Dll& db, const QString& usuario, const TareasEscritas& escritas) {
    Permisos permisos = LeeSalvoTareas(db, usuario, escritas.sistema);
    for (const auto& [clave, valor] : Ordena(escritas))
        Agrega(permisos, kTarea, valor.elemento, valor.valor);
    return permisos;
}

QList<Cambio> Diferencias(const Permisos& antes, const Permisos& despues) {
    return Compara(antes, despues, nullptr, nullptr);
}

void CreaTablaAuditoria(data::DB_Dll& db) {
    if (db.ExisteTablaDB(kTablaAuditoria))
        return;
    db.gCnn.Execute("CREATE TABLE " + kTablaAuditoria +
                        " (ID INT IDENTITY(1,1) PRIMARY KEY, FECHA DATETIME NOT NULL,"
                        " ADMINISTRADOR VARCHAR(50) NOT NULL, USUARIO VARCHAR(50) NOT NULL,"
                        " ORIGEN VARCHAR(20) NOT NULL, CLASE VARCHAR(20) NOT NULL,"
                        " ELEMENTO VARCHAR(120) NOT NULL, VALOR_ANTERIOR VARCHAR(4000) NULL,"
                        " VALOR_NUEVO VARCHAR(4000) NULL)",
                    nullptr, adodb::adExecuteNoRecords);
}

namespace {

// Many grants of one user and system in rows of lists, the rest as they are.
QList<Cambio> Agrupa(const QList<Cambio>& cambios) {
    QMap<QPair<QString, QString>, QList<Cambio>> tareas;
    for (const Cambio& c : cambios)
        if (c.clase == kTarea)
            tareas[{c.usuario, c.elemento.section(QLatin1Char(' '), 0, 0)}] << c;
    QList<Cambio> resultado;
    for (const Cambio& c : cambios)
        if (c.clase != kTarea ||
            tareas[{c.usuario, c.elemento.section(QLatin1Char(' '), 0, 0)}].size() <= kTareasSueltas)
            resultado << c;
    for (auto it = tareas.cbegin(); it != tareas.cend(); ++it) {
        if (it.value().size() <= kTareasSueltas)
            continue;
        QStringList quitadas;
        QStringList dadas;
        for (const Cambio& c : it.value())
            (c.nuevo.isEmpty() ? quitadas : dadas) << c.elemento.section(QLatin1Char(' '), 1);
        // Each row's lists fit the value columns.
        while (!quitadas.isEmpty() || !dadas.isEmpty()) {
            Cambio fila{it.key().first, kTareasAgrupadas, it.key().second, {}, {}};
            const auto llena = [](QStringList& lista, QString& valor) {
                while (!lista.isEmpty() && valor.size() + lista.front().size() + 1 <= kLargoValor)
                    valor += (valor.isEmpty() ? QString() : QStringLiteral(" ")) + lista.takeFirst();
            };
            llena(quitadas, fila.anterior);
            llena(dadas, fila.nuevo);
            resultado << fila;
        }
    }
    return resultado;
}

}  // namespace

void GrabaCambios(data::DB_Dll& db, const QString& administrador, const QString& origen,
                  const QList<Cambio>& todos, const QDateTime& fecha) {
    if (todos.isEmpty())
        return;
    const QList<Cambio> cambios = Agrupa(todos);
    CreaTablaAuditoria(db);
    const QString comunes =
        "(" + SqlLiteral(Momento(fecha)) + "," + SqlLiteral(administrador.trimmed().left(50)) + ",";
    const QString deOrigen = SqlLiteral(origen.left(20));
    QStringList filas;
    filas.reserve(cambios.size());
    for (const Cambio& c : cambios)
        filas << comunes + SqlLiteral(c.usuario.left(50)) + "," + deOrigen + "," +
                     SqlLiteral(c.clase.left(20)) + "," + SqlLiteral(c.elemento.left(kLargoElemento)) + "," +
                     SqlLiteral(c.anterior.left(kLargoValor)) + "," + SqlLiteral(c.nuevo.left(kLargoValor)) +
                     ")";
    const QString cabecera =
        "INSERT INTO " + kTablaAuditoria +
        " (FECHA,ADMINISTRADOR,USUARIO,ORIGEN,CLASE,ELEMENTO,VALOR_ANTERIOR,VALOR_NUEVO) VALUES ";
    for (const QString& sentencia : data::MultiRowInserts(cabecera, filas))
        db.gCnn.Execute(sentencia, nullptr, adodb::adExecuteNoRecords);
}

RegistroDeCambios::RegistroDeCambios(data::DB_Dll& db, const QStringList& usuarios, const QString& origen)
    : db_(db), origen_(origen) {
    QSet<QString> vistos;
    const auto suma = [&](const QString& nombre) {
        const QString limpio = nombre.trimmed();
        if (limpio.isEmpty() || vistos.contains(limpio.toUpper()))
            return;
        vistos.insert(limpio.toUpper());
        usuarios_ << limpio;
    };
    for (const QString& usuario : usuarios)
        suma(usuario);
    for (const QString& usuario : QStringList(usuarios_))
        data::ForEachRow(db_.gCnn,
                         "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = " +
                             SqlLiteral(data::WithoutTrailingBlanks(usuario)),
                         [&](adodb::Recordset& rs) { suma(Texto(rs[0L].Value())); });
    for (const QString& usuario : usuarios_) {
        tareasAntes_.emplace_back();
        antes_ << LeeSalvoTareas(db_, usuario, QString(), &tareasAntes_.back());
    }
}

void RegistroDeCambios::TareasGrabadas(const QString& usuario, const QString& sistema,
                                       const QStringList& tareas) {
    escritas_.insert(usuario.trimmed().toUpper(), TareasEscritas{sistema, tareas});
}

QList<Cambio> RegistroDeCambios::Graba() {
    QList<Cambio> cambios;
    for (qsizetype i = 0; i < antes_.size(); ++i) {
        const Permisos& antes = antes_[i];
        const ListaDeTareas& tareasAntes = tareasAntes_[static_cast<std::size_t>(i)];
        ListaDeTareas tareasDespues;
        Permisos despues;
        const auto escritas = escritas_.constFind(antes.usuario.toUpper());
        if (escritas == escritas_.cend()) {
            despues = LeeSalvoTareas(db_, antes.usuario, QString(), &tareasDespues);
        } else {
            // The grants just written are taken as written; the other systems' are read.
            despues = LeeSalvoTareas(db_, antes.usuario, escritas->sistema, &tareasDespues);
            ListaDeTareas todas;
            const ListaDeTareas propias = Ordena(*escritas);
            todas.reserve(tareasDespues.size() + propias.size());
            std::merge(tareasDespues.cbegin(), tareasDespues.cend(), propias.cbegin(), propias.cend(),
                       std::back_inserter(todas),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
            tareasDespues = std::move(todas);
        }
        cambios += Compara(antes, despues, &tareasAntes, &tareasDespues);
    }
    GrabaCambios(db_, data::gUsuarioLogeado, origen_, cambios);
    return cambios;
}

QList<FilaAuditoria> ConsultaAuditoria(data::DB_Dll& db, const FiltroAuditoria& filtro) {
    QList<FilaAuditoria> filas;
    if (!db.ExisteTablaDB(kTablaAuditoria))
        return filas;
    QStringList condiciones;
    if (!filtro.usuario.trimmed().isEmpty())
        condiciones << "USUARIO = " + SqlLiteral(filtro.usuario.trimmed());
    if (!filtro.administrador.trimmed().isEmpty())
        condiciones << "ADMINISTRADOR = " + SqlLiteral(filtro.administrador.trimmed());
    if (filtro.desde.isValid())
        condiciones << "FECHA >= " + SqlLiteral(Momento(filtro.desde.startOfDay()));
    if (filtro.hasta.isValid())
        condiciones << "FECHA < " + SqlLiteral(Momento(filtro.hasta.addDays(1).startOfDay()));
    if (!filtro.texto.trimmed().isEmpty()) {
        // LIKE wildcards typed by the operator are searched as themselves.
        QString patron = filtro.texto.trimmed();
        patron.replace(QLatin1String("["), QLatin1String("[[]"))
            .replace(QLatin1String("%"), QLatin1String("[%]"))
            .replace(QLatin1String("_"), QLatin1String("[_]"));
        const QString como = " LIKE " + SqlLiteral("%" + patron + "%");
        condiciones << "(CLASE" + como + " OR ELEMENTO" + como + " OR VALOR_ANTERIOR" + como +
                           " OR VALOR_NUEVO" + como + ")";
    }
    QString sentencia =
        "SELECT FECHA, ADMINISTRADOR, ORIGEN, USUARIO, CLASE, ELEMENTO, VALOR_ANTERIOR, "
        "VALOR_NUEVO FROM " +
        kTablaAuditoria;
    if (!condiciones.isEmpty())
        sentencia += " WHERE " + condiciones.join(QStringLiteral(" AND "));
    sentencia += QStringLiteral(" ORDER BY FECHA DESC, ID DESC");
    data::ForEachRow(db.gCnn, sentencia, [&](adodb::Recordset& rs) {
        FilaAuditoria fila;
        const adodb::Variant fecha = rs[0L].Value();
        fila.fecha = fecha.IsMissing() ? QDateTime() : fecha.toDateTime();
        if (!fila.fecha.isValid())
            fila.fecha = QDateTime::fromString(
                Texto(fecha).left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        fila.administrador = Texto(rs[1L].Value());
        fila.origen = Texto(rs[2L].Value());
        fila.cambio = {Texto(rs[3L].Value()), Texto(rs[4L].Value()), Texto(rs[5L].Value()),
                       Texto(rs[6L].Value()), Texto(rs[7L].Value())};
        filas << fila;
    });
    return filas;
}

QString AuditoriaCsv(const QList<FilaAuditoria>& filas) {
    QString csv =
        QStringLiteral("Fecha,Administrador,Origen,Usuario,Clase,Elemento,Valor anterior,Valor nuevo\r\n");
    for (const FilaAuditoria& f : filas)
        csv += LineaCsv({f.fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), f.administrador, f.origen,
                         f.cambio.usuario, f.cambio.clase, f.cambio.elemento, f.cambio.anterior,
                         f.cambio.nuevo});
    return csv;
}

QString LineaCsv(const QStringList& campos) {
    QStringList celdas;
    celdas.reserve(campos.size());
    for (const QString& campo : campos)
        celdas << Csv(campo);
    return celdas.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace vandria::audit
