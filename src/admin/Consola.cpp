// vandria-admin: the command line's parsing, connection, login and commands.

#include "admin/Consola.h"

#include "admin/PermisosDeUsuario.h"
#include "admin/PermisosJson.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "demo/DemoCompany.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "replication/EstadoReplicacion.h"
#include "startup/Configuracion.h"
#include "startup/IniciaSistema.h"
#include "startup/Parametros.h"
#include "suite/Aplicacion.h"
#include "suite/Utilidades.h"
#include "vandria/Version.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <exception>
#include <map>

namespace vandria::admin {

namespace {

// The system every command reads and writes when the connection's additional parameter is blank
// after trimming.
const QString kSistemaPorDefecto = QStringLiteral("XB714KD");
// The origin that grant and revoke hand to GuardaUsuario for the audit record; copy passes "COPIA"
// instead.
const QString kOrigen = QStringLiteral("CONSOLA");

// No one sits at a script: every message goes to the error stream and every
// question takes the answer that gives up (cancel, no, abort), never a retry.
class OperadorDeConsola : public ui::Operator {
public:
    // Only a reference is kept. EjecutaConsola owns both the stream and this operator and
    // uninstalls the operator before either goes away.
    explicit OperadorDeConsola(QTextStream& errores) : errores_(errores) {}
    // Line breaks in the prompt become spaces, so each message is one line on the error stream.
    // The title is ignored.
    int MsgBox(const QString& prompt, int buttons, const QString&) override {
        errores_ << "vandria-admin: " << QString(prompt).replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
        errores_.flush();
        // Only the button-set bits choose the answer. For example, vbYesNoCancel gets vbCancel,
        // vbYesNo gets vbNo and vbAbortRetryIgnore gets vbAbort.
        switch (buttons & ui::kButtonSetMask) {
            case ui::vbOKCancel:
            case ui::vbYesNoCancel:
            case ui::vbRetryCancel:
                return ui::vbCancel;
            case ui::vbYesNo:
                return ui::vbNo;
            case ui::vbAbortRetryIgnore:
                return ui::vbAbort;
            default:
                // A plain OK box, or any set not listed above, is acknowledged with vbOK.
                return ui::vbOK;
        }
    }
    // Nothing can be typed, so every text prompt and every file choice comes back empty, as if
    // cancelled, and a modal window returns 0.
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int ShowModal(QObject&) override { return 0; }
    std::optional<QString> ChooseFile(const QString&, const QString&) override { return std::nullopt; }

private:
    QTextStream& errores_;
};

// The parsed command line: the connection options, the two flags that end the run early, the
// command word and the words after it.
struct LineaDeOrdenes {
    QString parametros;
    QString carpeta;
    bool demo = false;
    bool ayuda = false;
    bool version = false;
    QString orden;
    QStringList argumentos;
};

// Commands and how many arguments each takes (at least, at most; -1: any).
const std::map<QString, std::pair<int, int>> kOrdenes = {
    {QStringLiteral("show"), {1, 1}},    {QStringLiteral("grant"), {2, -1}},
    {QStringLiteral("revoke"), {2, -1}}, {QStringLiteral("copy"), {2, 2}},
    {QStringLiteral("compare"), {2, 2}}, {QStringLiteral("export"), {1, 2}},
    {QStringLiteral("import"), {1, 2}},  {QStringLiteral("replicacion"), {0, 1}},
};

// Reads the words left to right. Options may appear anywhere; the first word that is not an option
// is the command, and every later one is an argument. On the first problem it returns nullopt with
// `error` set. Example: ["--demo","grant","ANA","VENTAS"] gives demo = true, orden "grant",
// argumentos [ANA, VENTAS].
std::optional<LineaDeOrdenes> Analiza(const QStringList& argumentos, QString& error) {
    LineaDeOrdenes linea;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // Takes the next word as the option's value and advances i past it, so the value is never
        // read as the command. An option with nothing after it is an error.
        const auto valor = [&](QString& destino) {
            if (i + 1 >= argumentos.size()) {
                error = a + " necesita un valor";
                return false;
            }
            destino = argumentos[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            linea.ayuda = true;
        } else if (a == QLatin1String("--version")) {
            linea.version = true;
        } else if (a == QLatin1String("--demo")) {
            linea.demo = true;
        } else if (a == QLatin1String("--parametros")) {
            if (!valor(linea.parametros))
                return std::nullopt;
        } else if (a == QLatin1String("--data")) {
            if (!valor(linea.carpeta))
                return std::nullopt;
        } else if (a.startsWith(QLatin1String("--"))) {
            error = "opción desconocida: " + a;
            return std::nullopt;
        } else if (linea.orden.isEmpty()) {
            linea.orden = a;
        } else {
            linea.argumentos << a;
        }
    }
    // Help and version return here, before the command and the connection are checked, so `--help`
    // on its own is accepted.
    if (linea.ayuda || linea.version)
        return linea;
    if (linea.orden.isEmpty()) {
        error = QStringLiteral("falta la orden");
        return std::nullopt;
    }
    const auto orden = kOrdenes.find(linea.orden);
    if (orden == kOrdenes.end()) {
        error = "orden desconocida: " + linea.orden;
        return std::nullopt;
    }
    const auto [minimo, maximo] = orden->second;
    // A maximum of -1 means no upper bound. Example: "grant ANA" has one argument, below grant's
    // minimum of 2, and is refused.
    if (linea.argumentos.size() < minimo || (maximo >= 0 && linea.argumentos.size() > maximo)) {
        error = "cantidad de argumentos incorrecta para " + linea.orden;
        return std::nullopt;
    }
    // Exactly one connection source is needed. Both --demo and a non-blank --parametros are
    // refused, and so is neither. A parameter string that is blank after trimming counts as
    // absent.
    if (linea.demo == !linea.parametros.trimmed().isEmpty()) {
        error = QStringLiteral("indique la conexión con --parametros o con --demo (una de las dos)");
        return std::nullopt;
    }
    return linea;
}

// Connects to the company database the parameter string names and checks
// the login as the program's start does, without the access dialog.
bool Conecta(const QString& parametros, QTextStream& errores) {
    const startup::ParametrosConexion conexion = startup::LeeParametros(parametros);
    // Both the server and the database must be named before any connection is tried.
    if (conexion.servidor.trimmed().isEmpty() || conexion.dbName.trimmed().isEmpty()) {
        errores << "vandria-admin: la cadena de parámetros no indica servidor (@server) y base (@dbname)\n";
        return false;
    }
    data::DB_Dll& db = data::SharedDB();
    db.gUsuario = conexion.dbName;
    db.gDBName = conexion.dbName;
    db.gUserPassWord = conexion.dbName;
    db.gServidor = startup::NombreServidor(conexion.servidor);
    // Success is not taken from this call; it is read from gOpenFlag right after.
    db.OpenServerADODB(false, adodb::adUseClient, QString(), true, false);
    if (!db.gOpenFlag) {
        errores << "vandria-admin: no se pudo conectar con la base " << conexion.dbName << " del servidor "
                << conexion.servidor.trimmed() << "\n";
        return false;
    }
    // The program folder and the default database are set before CargaConfiguracion runs.
    suite::Aplicacion::Instance().SetProgramFolder(shell::ProgramFolder());
    db.gCnn.SetDefaultDatabase(db.gDBName);
    startup::CargaConfiguracion();
    auto& util = suite::Utilidades::Instance();
    // When the stored password is only the marker, the real one is read from the logged user's
    // TA_USUARIOS row and decoded. If that user has no row, gPassword keeps the marker and
    // ValidaUsuario decides.
    if (data::gPassword == QLatin1String(startup::kStoredPasswordMarker)) {
        adodb::Recordset rs;
        rs.Open("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = " + data::SqlLiteral(data::gUsuarioLogeado),
                db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        if (!rs.EOF_())
            data::gPassword = util.Decode(util.FieldToText(rs[0L].Value()));
        rs.Close();
    }
    // A refused login returns false, and EjecutaConsola exits with kSalidaConexion.
    if (!startup::ValidaUsuario(data::gUsuarioLogeado, data::gPassword)) {
        errores << "vandria-admin: usuario o contraseña incorrectos (" << data::gUsuarioLogeado.trimmed()
                << ")\n";
        return false;
    }
    return true;
}

// A check column prints SI for any nonzero value and NO for zero. Any other value prints as text,
// and a missing one as empty.
QString SiNo(const adodb::Variant& valor, bool esCheck) {
    if (esCheck)
        return valor.toDouble() != 0 ? QStringLiteral("SI") : QStringLiteral("NO");
    return valor.IsMissing() ? QString() : valor.toString();
}

// The user's data as lines "kind item = value", in a fixed order.
QStringList Lineas(const DatosDeUsuario& datos, const QString& sistema) {
    // The lines always come in this order: tasks, then attributes, then switches, then payment
    // means. That way show prints a stable listing and compare gets comparable lines.
    QStringList lineas;
    for (const QString& tarea : datos.tareas)
        lineas << "tarea " + sistema + " " + tarea;
    for (const auto& [columna, valor] : datos.atributos) {
        // The check flag is found by an exact, case-sensitive name match in ColumnasDeUsuario. A
        // column not listed there prints as plain text.
        bool esCheck = false;
        for (const ColumnaDeUsuario& c : ColumnasDeUsuario())
            if (columna == QLatin1String(c.nombre))
                esCheck = c.esCheck;
        // A password is never printed.
        const QString texto = columna.compare(QLatin1String("email_password"), Qt::CaseInsensitive) == 0 &&
                                      !valor.toString().isEmpty()
                                  ? QStringLiteral("********")
                                  : SiNo(valor, esCheck);
        // An empty e-mail password goes through SiNo and prints empty, so compare can tell an
        // unset password from a set one. Two different set passwords print the same mask and
        // compare equal.
        lineas << "atributo " + columna + " = " + texto;
    }
    for (const auto& [prefijo, activo] : datos.interruptores)
        lineas << "interruptor " + prefijo + " = " + (activo ? "SI" : "NO");
    for (const QString& medio : datos.mediosDePago)
        lineas << "medio de pago " + medio;
    return lineas;
}

// The task keys the menu defines, trimmed, in the order the query returns them. grant and revoke
// check the typed tasks against this list.
QStringList TareasDelMenu(data::DB_Dll& db) {
    QStringList tareas;
    adodb::Recordset rs;
    rs.Open("SELECT Clave FROM TA_MENU WHERE MENU = " + data::SqlLiteral(kMenuDeTareas), db.gCnn,
            adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        tareas << suite::Utilidades::Instance().FieldToText(rs[0L].Value()).trimmed();
    rs.Close();
    return tareas;
}

// The state of each target of the replication, one line each; with
// "reintentar", what is owed is copied again first. 0 when nothing is owed.
int Replicacion(const QStringList& a, QTextStream& salida, QTextStream& errores) {
    // "reintentar" is the only argument accepted; any other word is a usage error (exit 2).
    if (!a.isEmpty() && a[0] != QLatin1String("reintentar")) {
        errores << "vandria-admin: replicacion admite solo \"reintentar\", no " << a[0] << "\n";
        return kSalidaUso;
    }
    // The retry runs before the state is read, so the lines that follow already show its effect.
    if (!a.isEmpty()) {
        const replication::ResultadoReintento resultado = replication::ReintentaReplicacion();
        salida << "reintentados " << resultado.destinos << ", sin copiar " << resultado.fallidos << "\n";
    }
    // A moment that never happened (an invalid date) prints as "-".
    const auto fecha = [](const QDateTime& momento) {
        return momento.isValid() ? momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                 : QStringLiteral("-");
    };
    qint64 pendientes = 0;
    for (const replication::EstadoDestino& e : replication::LeeEstadoReplicacion(data::SharedDB())) {
        const replication::DestinoReplicacion& d = e.destino;
        const QString nombre = d.EsGrupo() ? QStringLiteral("grupo")
                               : d.tipo == QLatin1String(replication::kTipoTodos)
                                   ? QStringLiteral("todos")
                                   : "punto de venta " + d.codigo;
        salida << nombre << " (" << d.base << "): copiado " << fecha(e.ultimoExito);
        if (e.ultimoExito.isValid())
            salida << " (" << e.filasExito << " filas, " << e.sentenciasExito << " sentencias)";
        salida << ", pendientes " << e.pendientes << ", fallo " << fecha(e.ultimoFallo);
        if (!e.motivoFallo.isEmpty())
            salida << ": " << e.motivoFallo.simplified();
        salida << "\n";
        pendientes += e.pendientes;
    }
    // Pending changes are summed over all targets. With no targets at all the sum is 0 and the
    // exit code is success.
    return pendientes == 0 ? kSalidaBien : kSalidaFalla;
}

// Dispatches on the command word, using the shared connection that Conecta opened. Exceptions are
// not caught here; EjecutaConsola reports them and exits with 1. Argument counts were already
// checked by Analiza, so indexing a[0] and a[1] is within range.
int Orden(const LineaDeOrdenes& linea, QTextStream& salida, QTextStream& errores) {
    data::DB_Dll& db = data::SharedDB();
    // The system is the connection's additional parameter, trimmed, or the default when that is
    // blank.
    const QString sistema = data::gParametroAdicional.trimmed().isEmpty()
                                ? kSistemaPorDefecto
                                : data::gParametroAdicional.trimmed();
    const QStringList& a = linea.argumentos;
    const QString& orden = linea.orden;

    if (orden == QLatin1String("replicacion"))
        return Replicacion(a, salida, errores);
    if (orden == QLatin1String("show")) {
        // Members and families are printed only when the document is a group's.
        const Documento documento = LeeDocumento(db, sistema, a[0]);
        salida << (documento.grupo ? "grupo " : "usuario ") << documento.usuario.nombre << "\n";
        for (const QString& l : Lineas(documento.usuario, sistema))
            salida << l << "\n";
        if (documento.grupo) {
            for (const QString& miembro : documento.grupo->miembros)
                salida << "miembro " << miembro << "\n";
            for (const QString& familia : documento.grupo->familias)
                salida << "familia " << familia << "\n";
        }
        return kSalidaBien;
    }
    if (orden == QLatin1String("grant") || orden == QLatin1String("revoke")) {
        // LeeUsuario throws when the user does not exist, and that becomes exit 1 without any
        // write.
        DatosDeUsuario datos = LeeUsuario(db, sistema, a[0]);
        // Tasks are written as the menu spells them, whatever the script typed.
        QHash<QString, QString> menu;
        // Menu keys are indexed upper-cased. For example, a typed "ventas " matches the menu key
        // "Ventas" and is stored as "Ventas".
        for (const QString& tarea : TareasDelMenu(db))
            menu.insert(tarea.toUpper(), tarea);
        QStringList desconocidas;
        // Every typed task is checked before anything changes, so a single unknown task leaves the
        // user untouched.
        for (const QString& tarea : a.mid(1))
            if (!menu.contains(tarea.trimmed().toUpper()))
                desconocidas << tarea;
        if (!desconocidas.isEmpty()) {
            errores << "vandria-admin: tareas desconocidas: " << desconocidas.join(", ")
                    << "; no se grabó nada\n";
            return kSalidaFalla;
        }
        for (const QString& tarea : a.mid(1)) {
            const auto igual = [&](const QString& t) {
                return t.compare(tarea.trimmed(), Qt::CaseInsensitive) == 0;
            };
            // Matching tasks are removed case-insensitively before the grant re-adds the menu
            // spelling. Granting a task already held therefore adds no duplicate, and revoking one
            // not held changes nothing.
            datos.tareas.removeIf(igual);
            if (orden == QLatin1String("grant"))
                datos.tareas << menu.value(tarea.trimmed().toUpper());
        }
        // The user is saved under the name LeeUsuario trimmed.
        GuardaUsuario(db, sistema, datos.nombre, datos, kOrigen);
        return kSalidaBien;
    }
    if (orden == QLatin1String("copy")) {
        // Reading the destination first makes a missing destination throw before any write. The
        // source's data is then saved under the destination's name, replacing the destination's
        // grants.
        DatosDeUsuario datos = LeeUsuario(db, sistema, a[0]);
        const DatosDeUsuario destino = LeeUsuario(db, sistema, a[1]);
        datos.nombre = destino.nombre;
        GuardaUsuario(db, sistema, destino.nombre, datos, QStringLiteral("COPIA"));
        return kSalidaBien;
    }
    if (orden == QLatin1String("compare")) {
        const QStringList uno = Lineas(LeeUsuario(db, sistema, a[0]), sistema);
        const QStringList otro = Lineas(LeeUsuario(db, sistema, a[1]), sistema);
        // The comparison works on sets, so line order and repeated lines are ignored. Example: if
        // A has "tarea X VENTAS" and B does not, the output is "< tarea X VENTAS" and the exit
        // code is 1.
        const QSet<QString> enUno(uno.begin(), uno.end());
        const QSet<QString> enOtro(otro.begin(), otro.end());
        bool iguales = true;
        for (const QString& l : uno)
            if (!enOtro.contains(l)) {
                salida << "< " << l << "\n";
                iguales = false;
            }
        for (const QString& l : otro)
            if (!enUno.contains(l)) {
                salida << "> " << l << "\n";
                iguales = false;
            }
        return iguales ? kSalidaBien : kSalidaFalla;
    }
    if (orden == QLatin1String("export")) {
        // With no second argument, or with "-", the JSON goes to standard output.
        const QByteArray json = DocumentoJson(LeeDocumento(db, sistema, a[0]));
        if (a.size() < 2 || a[1] == QLatin1String("-")) {
            salida << QString::fromUtf8(json);
            return kSalidaBien;
        }
        QFile archivo(a[1]);
        // A short write is a failure, just like a failed open.
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(json) != json.size()) {
            errores << "vandria-admin: no se pudo escribir " << a[1] << ": " << archivo.errorString() << "\n";
            return kSalidaFalla;
        }
        return kSalidaBien;
    }
    // import FILE [USER]
    QFile archivo(a[0]);
    // Every check below runs before any write: the file is read and parsed, the system must match,
    // no name may be unknown, and the kind must match. Only then does GuardaDocumento run.
    if (!archivo.open(QIODevice::ReadOnly)) {
        errores << "vandria-admin: no se pudo leer " << a[0] << ": " << archivo.errorString() << "\n";
        return kSalidaFalla;
    }
    QString error;
    std::optional<Documento> documento = LeeJson(archivo.readAll(), error);
    if (!documento) {
        errores << "vandria-admin: " << a[0] << ": " << error << "; no se grabó nada\n";
        return kSalidaFalla;
    }
    // The system names are compared without regard to letter case.
    if (documento->sistema.compare(sistema, Qt::CaseInsensitive) != 0) {
        errores << "vandria-admin: " << a[0] << ": el archivo es del sistema " << documento->sistema
                << " y la conexión edita " << sistema << "; no se grabó nada\n";
        return kSalidaFalla;
    }
    const QStringList desconocidos = Desconocidos(db, *documento);
    if (!desconocidos.isEmpty()) {
        errores << "vandria-admin: " << a[0] << ": " << desconocidos.join("; ") << "; no se grabó nada\n";
        return kSalidaFalla;
    }
    // The target is the user given on the command line, or else the one the file names.
    const Documento destino = LeeDocumento(db, sistema, a.size() > 1 ? a[1] : documento->usuario.nombre);
    // A group's document can only go to a group, and a user's document only to a user.
    if (documento->grupo.has_value() != destino.grupo.has_value()) {
        errores << "vandria-admin: " << a[0] << ": el archivo es de un "
                << (documento->grupo ? "grupo" : "usuario") << " y " << destino.usuario.nombre
                << " no lo es; no se grabó nada\n";
        return kSalidaFalla;
    }
    GuardaDocumento(db, destino.usuario.nombre, *documento);
    return kSalidaBien;
}

}  // namespace

QString AyudaConsola() {
    return QStringLiteral(
        "Uso: vandria-admin (--parametros \"<cadena de parámetros>\" | --demo) [--data CARPETA] ORDEN ...\n"
        "\n"
        "Administra los permisos de los usuarios sin ventanas, con las mismas rutinas que la pantalla:\n"
        "una transacción por orden, la misma réplica y el mismo registro de auditoría.\n"
        "\n"
        "Órdenes:\n"
        "  show USUARIO               muestra tareas, atributos, interruptores y medios de pago\n"
        "  grant USUARIO TAREA...     otorga las tareas\n"
        "  revoke USUARIO TAREA...    quita las tareas\n"
        "  copy ORIGEN DESTINO        da a DESTINO los permisos de ORIGEN\n"
        "  compare A B                muestra las diferencias (< solo en A, > solo en B)\n"
        "  export USUARIO [ARCHIVO]   escribe los permisos en JSON (vandria.permisos, versión 1)\n"
        "  import ARCHIVO [USUARIO]   graba los permisos del archivo (en USUARIO si se indica)\n"
        "  replicacion [reintentar]   estado de la réplica por destino (con reintentar, copia antes lo\n"
        "                             pendiente); sale con 1 si quedan cambios sin copiar\n"
        "\n"
        "Opciones:\n"
        "  --parametros CADENA   la cadena de parámetros de la suite (servidor, base, usuario, contraseña)\n"
        "  --demo                la empresa de demostración de la carpeta del programa (se crea si falta)\n"
        "  --data CARPETA        la carpeta del programa, como en vandria\n"
        "  --version, --help     muestran y terminan\n"
        "\n"
        "Códigos de salida:\n"
        "  0  correcto (compare: sin diferencias)\n"
        "  1  la operación falló, nada se grabó (compare: hay diferencias)\n"
        "  2  la línea de órdenes es incorrecta\n"
        "  3  no hubo conexión o el usuario no fue admitido\n");
}

// Runs the steps in this order: parse, help or version, program folder, console operator, demo
// company, connection, command. Each stage has its own exit code: 2 for the command line, 3 for
// the connection, 1 for the command.
int EjecutaConsola(const QStringList& argumentos, QTextStream& salida, QTextStream& errores) {
    QString error;
    const std::optional<LineaDeOrdenes> linea = Analiza(argumentos, error);
    if (!linea) {
        errores << "vandria-admin: " << error << "\nPruebe 'vandria-admin --help'.\n";
        return kSalidaUso;
    }
    if (linea->ayuda) {
        salida << AyudaConsola();
        return kSalidaBien;
    }
    if (linea->version) {
        salida << "vandria-admin " << kVersion << "\n";
        return kSalidaBien;
    }
    // The folder is set before the demo company is created and before Conecta, because both read
    // shell::ProgramFolder().
    if (!linea->carpeta.isEmpty())
        shell::SetProgramFolder(linea->carpeta);

    // `restaura` is declared after `operador`, so it is destroyed first. Its destructor uninstalls
    // the operator on every return and on every exception, before the operator itself goes away.
    OperadorDeConsola operador(errores);
    ui::SetOperator(&operador);
    struct Restaura {
        ~Restaura() { ui::SetOperator(nullptr); }
    } restaura;

    QString parametros = linea->parametros;
    if (linea->demo) {
        // If the demo company cannot be created, the run exits with 3, the same as a failed
        // connection.
        const demo::DemoResult demo = demo::CreateDemoCompany(shell::ProgramFolder(), demo::DemoSize::Normal);
        if (!demo.ok) {
            errores << "vandria-admin: no se pudo crear la empresa de demostración: " << demo.error << "\n";
            return kSalidaConexion;
        }
        parametros = demo::DemoParameterString();
    }
    // Both a refused connection and an exception while connecting give exit 3, which keeps them
    // apart from command failures (exit 1).
    try {
        if (!Conecta(parametros, errores))
            return kSalidaConexion;
    } catch (const std::exception& falla) {
        errores << "vandria-admin: no se pudo conectar: " << falla.what() << "\n";
        return kSalidaConexion;
    }
    try {
        return Orden(*linea, salida, errores);
    } catch (const std::exception& falla) {
        // The message names the command that failed.
        errores << "vandria-admin: " << linea->orden << ": " << falla.what() << "; no se grabó nada\n";
        return kSalidaFalla;
    }
}

}  // namespace vandria::admin
