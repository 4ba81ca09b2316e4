// The JSON document of a user's or group's grants and attributes.

#include "admin/PermisosJson.h"

#include "admin/AsignacionDeGrupo.h"
#include "audit/Auditoria.h"
#include "data/RowSets.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "replication/ModGruposEmp.h"
#include "startup/Sentencias.h"
#include "suite/Utilidades.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <stdexcept>

namespace vandria::admin {

namespace {

using data::SqlLiteral;

// The column that holds the price classes as comma-joined text. The document carries them as the
// separate "clasesDePrecio" list of numbers, and LeeJson rejects the column if it appears inside
// "atributos".
const QString kClases = QStringLiteral("clasepusa");
// The password column. DocumentoJson leaves it out and LeeJson rejects it among the attributes, so
// an import never writes it.
const char* const kColumnaClave = "email_password";

// Runs `sentencia` forward-only and read-only, and returns the first field of each row as trimmed
// text. An empty list means no row matched, which Desconocidos reads as "does not exist".
QStringList Columna(data::DB_Dll& db, const QString& sentencia) {
    QStringList valores;
    adodb::Recordset rs;
    rs.Open(sentencia, db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        valores << suite::Utilidades::Instance().FieldToText(rs[0L].Value()).trimmed();
    rs.Close();
    // Sorted case-insensitively, so members and families come out in the same order whatever order
    // the database returns them in.
    valores.sort(Qt::CaseInsensitive);
    return valores;
}

QJsonArray Lista(const QStringList& valores) {
    QJsonArray lista;
    for (const QString& valor : valores)
        lista.append(valor);
    return lista;
}

// A missing value reads as false. Any other value is handed, as text, to startup::ValorLogico.
bool Opcion(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return false;
    return startup::ValorLogico(suite::Utilidades::Instance().FieldToText(valor), true);
}

// A list of texts; false when the value is anything else.
bool Textos(const QJsonValue& valor, QStringList& textos) {
    if (!valor.isArray())
        return false;
    for (const QJsonValue& elemento : valor.toArray()) {
        if (!elemento.isString())
            return false;
        textos << elemento.toString().trimmed();
    }
    return true;
}

// Looks up an attribute column by its exact, case-sensitive name, walking ColumnasDeUsuario.
// Nullptr means the name is not a known column, and LeeJson reports such a name as unknown.
const ColumnaDeUsuario* Columna(const QString& nombre) {
    for (const ColumnaDeUsuario& columna : ColumnasDeUsuario())
        if (nombre == QLatin1String(columna.nombre))
            return &columna;
    return nullptr;
}

}  // namespace

// LeeUsuario supplies the data and throws for a user that does not exist. The row is then read
// again under the name LeeUsuario returned, because only that row tells whether the user is a
// group.
Documento LeeDocumento(data::DB_Dll& db, const QString& sistema, const QString& usuario) {
    Documento documento;
    documento.sistema = sistema;
    documento.usuario = LeeUsuario(db, sistema, usuario);
    const QString nombre = SqlLiteral(documento.usuario.nombre);
    adodb::Recordset rs;
    rs.Open("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + nombre, db.gCnn, adodb::adOpenForwardOnly,
            adodb::adLockReadOnly);
    // With no row the user is taken as a plain user, and the group parts stay empty.
    const bool esGrupo = !rs.EOF_() && Opcion(rs["ESGRUPO"].Value());
    if (esGrupo) {
        DatosDeGrupo grupo;
        grupo.menuInd = Opcion(rs["MENUIND"].Value());
        grupo.cajasInd = Opcion(rs["CAJASIND"].Value());
        grupo.unegocioInd = Opcion(rs["UNEGOCIOIND"].Value());
        documento.grupo = grupo;
    }
    rs.Close();
    if (documento.grupo) {
        // The members are the users whose GRUPO column names this one. The families come from the
        // view's rows for this group.
        documento.grupo->miembros = Columna(db, "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = " + nombre);
        documento.grupo->familias =
            Columna(db, "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = " + nombre);
    }
    return documento;
}

// Turns the document into indented JSON. Attributes are written by kind: checks as booleans, the
// price classes as numbers, everything else as text.
QByteArray DocumentoJson(const Documento& documento) {
    const DatosDeUsuario& u = documento.usuario;
    QJsonObject atributos;
    QJsonArray clases;
    for (const auto& [columna, valor] : u.atributos) {
        const ColumnaDeUsuario* definicion = Columna(columna);
        // A password does not leave the database; an import keeps the target's.
        if (columna == QLatin1String(kColumnaClave))
            continue;
        // For example "1,3,7" becomes [1,3,7]. Empty pieces are skipped, so an empty column gives
        // an empty list.
        if (columna == kClases) {
            for (const QString& clase : valor.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                clases.append(clase.toInt());
        } else if (definicion && definicion->esCheck) {
            // A check is stored as a number, so any non-zero value is written as true.
            atributos.insert(columna, valor.toDouble() != 0);
        } else {
            // Text columns, and columns not found in ColumnasDeUsuario, are written as text. A
            // missing value is written as empty text.
            atributos.insert(columna, valor.IsMissing() ? QString() : valor.toString());
        }
    }
    QJsonObject interruptores;
    for (const auto& [prefijo, activo] : u.interruptores)
        interruptores.insert(prefijo, activo);

    QJsonObject raiz;
    // The schema name and version let LeeJson refuse a document in another format.
    raiz.insert(QStringLiteral("esquema"), kEsquema);
    raiz.insert(QStringLiteral("version"), kVersionEsquema);
    raiz.insert(QStringLiteral("tipo"),
                documento.grupo ? QStringLiteral("grupo") : QStringLiteral("usuario"));
    raiz.insert(QStringLiteral("nombre"), u.nombre);
    raiz.insert(QStringLiteral("sistema"), documento.sistema);
    raiz.insert(QStringLiteral("tareas"), Lista(u.tareas));
    raiz.insert(QStringLiteral("atributos"), atributos);
    raiz.insert(QStringLiteral("interruptores"), interruptores);
    raiz.insert(QStringLiteral("clasesDePrecio"), clases);
    // A group's list goes under "cuentas" and a user's under "mediosDePago". LeeJson reads the
    // same field from whichever key matches "tipo", and treats the other key as unknown.
    if (documento.grupo) {
        // A group's payment-means rows are its accounts.
        raiz.insert(QStringLiteral("cuentas"), Lista(u.mediosDePago));
        raiz.insert(QStringLiteral("miembros"), Lista(documento.grupo->miembros));
        raiz.insert(QStringLiteral("familias"), Lista(documento.grupo->familias));
        raiz.insert(QStringLiteral("opciones"),
                    QJsonObject{{QStringLiteral("MENUIND"), documento.grupo->menuInd},
                                {QStringLiteral("CAJASIND"), documento.grupo->cajasInd},
                                {QStringLiteral("UNEGOCIOIND"), documento.grupo->unegocioInd}});
    } else {
        raiz.insert(QStringLiteral("mediosDePago"), Lista(u.mediosDePago));
    }
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// Checks the whole document before any of it is used. The first problem found is described in
// `error`, and nothing is returned. No database access happens here, so an invalid file changes
// nothing.
std::optional<Documento> LeeJson(const QByteArray& texto, QString& error) {
    QJsonParseError falla;
    const QJsonDocument json = QJsonDocument::fromJson(texto, &falla);
    if (falla.error != QJsonParseError::NoError) {
        error = "el archivo no es JSON válido: " + falla.errorString() + " (posición " +
                QString::number(falla.offset) + ")";
        return std::nullopt;
    }
    if (!json.isObject()) {
        error = QStringLiteral("el archivo no contiene un objeto JSON");
        return std::nullopt;
    }
    const QJsonObject raiz = json.object();
    if (raiz.value(QStringLiteral("esquema")).toString() != kEsquema) {
        error = "el esquema no es \"" + kEsquema + "\"";
        return std::nullopt;
    }
    // The version has to be a JSON number equal to kVersionEsquema. The text "1", for instance,
    // fails the isDouble test.
    if (!raiz.value(QStringLiteral("version")).isDouble() ||
        raiz.value(QStringLiteral("version")).toDouble() != kVersionEsquema) {
        error = "versión de esquema no soportada (se admite la " + QString::number(kVersionEsquema) + ")";
        return std::nullopt;
    }
    const QString tipo = raiz.value(QStringLiteral("tipo")).toString();
    if (tipo != QLatin1String("usuario") && tipo != QLatin1String("grupo")) {
        error = QStringLiteral("\"tipo\" debe ser \"usuario\" o \"grupo\"");
        return std::nullopt;
    }
    const bool esGrupo = tipo == QLatin1String("grupo");
    // The keys allowed depend on "tipo". A user document that carries "miembros" is therefore
    // rejected as having an unknown key.
    QSet<QString> conocidas = {"esquema", "version",   "tipo",          "nombre",        "sistema",
                               "tareas",  "atributos", "interruptores", "clasesDePrecio"};
    if (esGrupo)
        conocidas += QSet<QString>{"cuentas", "miembros", "familias", "opciones"};
    else
        conocidas += QSet<QString>{"mediosDePago"};
    // The list is reused by the later checks. It is empty each time it is reused, because every
    // earlier check returns as soon as it holds anything.
    QStringList desconocidas;
    for (const QString& clave : raiz.keys())
        if (!conocidas.contains(clave))
            desconocidas << clave;
    if (!desconocidas.isEmpty()) {
        error = "claves desconocidas: " + desconocidas.join(QStringLiteral(", "));
        return std::nullopt;
    }

    Documento documento;
    DatosDeUsuario& u = documento.usuario;
    u.nombre = raiz.value(QStringLiteral("nombre")).toString().trimmed();
    documento.sistema = raiz.value(QStringLiteral("sistema")).toString().trimmed();
    // An absent key gives empty text, so a missing name or system is caught here, as is one made
    // only of blanks.
    if (u.nombre.isEmpty() || documento.sistema.isEmpty()) {
        error = QStringLiteral("faltan \"nombre\" o \"sistema\"");
        return std::nullopt;
    }
    // The lists are required. An absent "tareas" fails Textos and is not read as "no tasks".
    if (!Textos(raiz.value(QStringLiteral("tareas")), u.tareas)) {
        error = QStringLiteral("\"tareas\" debe ser una lista de códigos");
        return std::nullopt;
    }
    const QString medios = esGrupo ? QStringLiteral("cuentas") : QStringLiteral("mediosDePago");
    if (!Textos(raiz.value(medios), u.mediosDePago)) {
        error = "\"" + medios + "\" debe ser una lista de cuentas";
        return std::nullopt;
    }

    const QJsonValue atributos = raiz.value(QStringLiteral("atributos"));
    if (!atributos.isObject()) {
        error = QStringLiteral("\"atributos\" debe ser un objeto");
        return std::nullopt;
    }
    // The price-class column and the password column are known columns but are still refused here.
    // Price classes come only from "clasesDePrecio", and the password is never imported.
    for (const QString& clave : atributos.toObject().keys())
        if (!Columna(clave) || clave == kClases || clave == QLatin1String(kColumnaClave))
            desconocidas << clave;
    if (!desconocidas.isEmpty()) {
        error = "atributos desconocidos: " + desconocidas.join(QStringLiteral(", "));
        return std::nullopt;
    }
    QJsonArray clases;
    if (!raiz.value(QStringLiteral("clasesDePrecio")).isArray()) {
        error = QStringLiteral("\"clasesDePrecio\" debe ser una lista de números del 0 al 8");
        return std::nullopt;
    }
    clases = raiz.value(QStringLiteral("clasesDePrecio")).toArray();
    QList<int> numeros;
    for (const QJsonValue& clase : clases) {
        const double numero = clase.toDouble(-1);
        // A value that is not a number takes the default of -1 and fails. So do 9, 2.5 and the
        // text "3". Duplicates are dropped and the rest sorted, so [3,1,3] becomes "1,3".
        if (!clase.isDouble() || numero < 0 || numero > 8 || numero != static_cast<int>(numero)) {
            error = QStringLiteral("\"clasesDePrecio\" debe ser una lista de números del 0 al 8");
            return std::nullopt;
        }
        if (!numeros.contains(static_cast<int>(numero)))
            numeros << static_cast<int>(numero);
    }
    std::sort(numeros.begin(), numeros.end());
    // Every column in the shared order; one the document leaves out is not written.
    const QJsonObject objeto = atributos.toObject();
    // The columns are walked in the shared order, so the attributes keep the order the main screen
    // writes. The price classes are always written, as empty text when the list is empty. Any
    // other column left out of the document is skipped, so the target keeps its value.
    for (const ColumnaDeUsuario& columna : ColumnasDeUsuario()) {
        const QString nombre = QString::fromLatin1(columna.nombre);
        if (nombre == kClases) {
            QStringList partes;
            for (int numero : numeros)
                partes << QString::number(numero);
            u.atributos.emplace_back(nombre, partes.join(QLatin1Char(',')));
            continue;
        }
        if (!objeto.contains(nombre))
            continue;
        const QJsonValue valor = objeto.value(nombre);
        if (columna.esCheck) {
            if (!valor.isBool()) {
                error = "el atributo " + nombre + " debe ser true o false";
                return std::nullopt;
            }
            // A check is written as 1 or 0, the stored form DatosDeUsuario expects.
            u.atributos.emplace_back(nombre, valor.toBool() ? 1 : 0);
        } else {
            if (!valor.isString()) {
                error = "el atributo " + nombre + " debe ser un texto";
                return std::nullopt;
            }
            u.atributos.emplace_back(nombre, valor.toString().trimmed());
        }
    }

    const QJsonValue interruptores = raiz.value(QStringLiteral("interruptores"));
    if (!interruptores.isObject()) {
        error = QStringLiteral("\"interruptores\" debe ser un objeto");
        return std::nullopt;
    }
    QSet<QString> prefijos;
    for (const char* prefijo : kInterruptores)
        prefijos.insert(QString::fromLatin1(prefijo));
    for (const QString& clave : interruptores.toObject().keys())
        if (!prefijos.contains(clave))
            desconocidas << clave;
    if (!desconocidas.isEmpty()) {
        error = "interruptores desconocidos: " + desconocidas.join(QStringLiteral(", "));
        return std::nullopt;
    }
    // The switches are walked in kInterruptores order. A switch the document leaves out is not
    // added, so its setting is not written.
    for (const char* prefijo : kInterruptores) {
        const QJsonValue valor = interruptores.toObject().value(QString::fromLatin1(prefijo));
        if (valor.isUndefined())
            continue;
        if (!valor.isBool()) {
            error = "el interruptor " + QString::fromLatin1(prefijo) + " debe ser true o false";
            return std::nullopt;
        }
        u.interruptores.emplace_back(QString::fromLatin1(prefijo), valor.toBool());
    }

    // A group document has to carry "miembros", "familias" and "opciones". Each list is validated
    // the same way as "tareas".
    if (esGrupo) {
        DatosDeGrupo grupo;
        if (!Textos(raiz.value(QStringLiteral("miembros")), grupo.miembros) ||
            !Textos(raiz.value(QStringLiteral("familias")), grupo.familias) ||
            !raiz.value(QStringLiteral("opciones")).isObject()) {
            error = QStringLiteral("\"miembros\" y \"familias\" deben ser listas y \"opciones\" un objeto");
            return std::nullopt;
        }
        const QJsonObject opciones = raiz.value(QStringLiteral("opciones")).toObject();
        for (const QString& clave : opciones.keys())
            if (clave != QLatin1String("MENUIND") && clave != QLatin1String("CAJASIND") &&
                clave != QLatin1String("UNEGOCIOIND"))
                desconocidas << clave;
        if (!desconocidas.isEmpty()) {
            error = "opciones desconocidas: " + desconocidas.join(QStringLiteral(", "));
            return std::nullopt;
        }
        // An option left out of "opciones" reads as false.
        grupo.menuInd = opciones.value(QStringLiteral("MENUIND")).toBool();
        grupo.cajasInd = opciones.value(QStringLiteral("CAJASIND")).toBool();
        grupo.unegocioInd = opciones.value(QStringLiteral("UNEGOCIOIND")).toBool();
        documento.grupo = grupo;
    }
    return documento;
}

// Collects a message for each kind of reference that is not in the database: tasks outside
// kMenuDeTareas, accounts, and, for a group, members and families. It writes nothing and does not
// stop an import. An empty list means everything was found.
QStringList Desconocidos(data::DB_Dll& db, const Documento& documento) {
    QStringList mensajes;
    QSet<QString> tareas;
    for (const QString& tarea :
         Columna(db, "SELECT Clave FROM TA_MENU WHERE MENU = " + SqlLiteral(kMenuDeTareas)))
        tareas.insert(tarea.toUpper());
    QStringList sinMenu;
    for (const QString& tarea : documento.usuario.tareas)
        if (!tareas.contains(tarea.toUpper()))
            sinMenu << tarea;
    if (!sinMenu.isEmpty())
        mensajes << "tareas desconocidas: " + sinMenu.join(QStringLiteral(", "));
    QStringList sinCuenta;
    for (const QString& cuenta : documento.usuario.mediosDePago)
        if (Columna(db, "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = " + SqlLiteral(cuenta)).isEmpty())
            sinCuenta << cuenta;
    if (!sinCuenta.isEmpty())
        mensajes << "cuentas desconocidas: " + sinCuenta.join(QStringLiteral(", "));
    if (documento.grupo) {
        QStringList sinUsuario;
        for (const QString& miembro : documento.grupo->miembros)
            if (Columna(db, "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = " + SqlLiteral(miembro)).isEmpty())
                sinUsuario << miembro;
        if (!sinUsuario.isEmpty())
            mensajes << "miembros desconocidos: " + sinUsuario.join(QStringLiteral(", "));
        QStringList sinFamilia;
        for (const QString& familia : documento.grupo->familias)
            if (Columna(db, "SELECT IDFAMILIA FROM V_TA_FAMILIAS WHERE IDFAMILIA = " + SqlLiteral(familia))
                    .isEmpty())
                sinFamilia << familia;
        if (!sinFamilia.isEmpty())
            mensajes << "familias desconocidas: " + sinFamilia.join(QStringLiteral(", "));
    }
    return mensajes;
}

// Saves under `usuario` rather than the name in the document, so a document can be imported onto
// another user. If any step throws, the commit and the replication are not reached.
void GuardaDocumento(data::DB_Dll& db, const QString& usuario, const Documento& documento) {
    DatosDeUsuario datos = documento.usuario;
    datos.nombre = usuario;
    replication::LoteReplicacion lote;
    {
        data::SaveTransaction transaccion(db.gCnn);
        // The audit covers the user and, for a group, every member the assignment touches.
        QStringList usuarios{usuario};
        if (documento.grupo)
            usuarios += documento.grupo->miembros;
        audit::RegistroDeCambios registro(db, usuarios, QStringLiteral("IMPORTACION"));
        if (documento.grupo) {
            // The members first: the group's own save then gives the new ones,
            // and not the released ones, the group's grants and attributes.
            AsignacionDeGrupo a;
            a.grupo = usuario;
            a.miembros = documento.grupo->miembros;
            a.menuInd = documento.grupo->menuInd;
            a.cajasInd = documento.grupo->cajasInd;
            a.unegInd = documento.grupo->unegocioInd;
            a.conClientes = true;
            a.familias = documento.grupo->familias;
            a.cuentas = documento.usuario.mediosDePago;
            GrabaAsignacion(db, documento.sistema, a, true);
        }
        GrabaUsuario(db, documento.sistema, usuario, datos);
        // The audit trail is written before the commit, inside the same transaction as the changes
        // it records.
        registro.Graba();
        transaccion.Commit();
    }
    // Applied only after the transaction's scope has closed, so the replication follows a
    // completed commit.
    lote.Aplicar();
}

}  // namespace vandria::admin
