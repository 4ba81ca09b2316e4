// The save of a user's grants and attributes, and their reading as the main
// screen loads them.

#include "admin/PermisosDeUsuario.h"

#include "audit/Auditoria.h"
#include "data/RowSets.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/ColumnTypes.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "replication/ModGruposEmp.h"
#include "startup/Sentencias.h"
#include "suite/Ansi.h"
#include "suite/Utilidades.h"

#include <QSet>

#include <cmath>
#include <stdexcept>

namespace vandria::admin {

namespace {

using data::SqlLiteral;

// The table names under which rows are queued for replication.
const QString kTareas = QStringLiteral("TA_TAREAS");
const QString kUsuarios = QStringLiteral("TA_USUARIOS");
// The header that MultiRowInserts joins with the VALUES rows from FilasDeTareas.
const QString kInsertaTareas = QStringLiteral("INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES ");

// Splits the rows into INSERT statements with MultiRowInserts and runs each one through
// EjecutaGrabando.
void InsertaFilas(data::DB_Dll& db, const QString& cabecera, const QStringList& filas) {
    for (const QString& sentencia : data::MultiRowInserts(cabecera, filas))
        data::EjecutaGrabando(db, sentencia);
}

// A group option or marker: null is false, otherwise the lenient reading in
// which only the empty text and the false words are false.
bool OpcionDeGrupo(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return false;
    return startup::ValorLogico(suite::Utilidades::Instance().FieldToText(valor), true);
}

// Queues the change of `tabla` for replication, keyed by the user as an SQL literal.
void Replica(const QString& tabla, int32_t accion, const QString& usuario) {
    replication::ActualizaGEmpresas(tabla, accion, SqlLiteral(usuario));
}

// The VALUES rows of a user's grants, one per task key (trimmed); keys equal
// but for letter case are one grant to the database.
QStringList FilasDeTareas(const QStringList& tareas, const QString& usuario, const QString& sistema) {
    // The user and system literals shared by every row, so each row adds only its task key.
    const QString prefijo = "(" + SqlLiteral(usuario) + "," + SqlLiteral(sistema) + ",";
    QStringList filas;
    filas.reserve(tareas.size());
    // Keys in increasing order (the menu's order, as a rule) cannot repeat;
    // otherwise every key is checked against those already taken.
    QSet<QString> vistas;
    QString anterior;
    bool enOrden = true;
    for (const QString& tarea : tareas) {
        const QString clave = tarea.trimmed();
        QString mayusculas = clave.toUpper();
        // While keys keep rising nothing was skipped, so the first filas.size() tasks are exactly
        // the rows already taken, and they seed the set. Example: for ["A","B","a"], A and B are
        // taken in order. At "a" the key "A" is not above "B", so the set gets A and B, "A" is
        // found there, and "a" is dropped.
        if (enOrden && !filas.isEmpty() && !(anterior < mayusculas)) {
            enOrden = false;
            vistas.reserve(tareas.size());
            for (const QString& vista : tareas.mid(0, filas.size()))
                vistas.insert(vista.trimmed().toUpper());
        }
        if (!enOrden) {
            const qsizetype antes = vistas.size();
            // Inserting and then comparing the size detects a duplicate with a single hash
            // operation.
            vistas.insert(mayusculas);
            if (vistas.size() == antes)
                continue;
        }
        anterior = std::move(mayusculas);
        QString fila;
        // Reserves room for the prefix, the key and the closing characters, so the usual row needs
        // no reallocation.
        fila.reserve(prefijo.size() + clave.size() + 4);
        fila.append(prefijo);
        data::AppendSqlLiteral(fila, clave);
        fila.append(QLatin1Char(')'));
        filas.append(std::move(fila));
    }
    return filas;
}

// The settings table name comes from the session; a blank name falls back to TA_CONFIGURACION.
QString TablaConfiguracion() {
    return data::gTablaConfiguracion.trimmed().isEmpty() ? QStringLiteral("TA_CONFIGURACION")
                                                         : data::gTablaConfiguracion;
}

// A per-user switch in the settings table ("SI" or "NO" in group DATOS),
// created when missing; the key is stored trimmed and upper-cased.
void GrabaInterruptor(data::DB_Dll& db, const QString& clave, bool activo) {
    // A dynamic recordset with optimistic locking, so the switch's row can be updated in place or
    // added when missing.
    adodb::Recordset rs;
    rs.Open("SELECT * FROM " + TablaConfiguracion() + " WHERE CLAVE = " + SqlLiteral(clave), db.gCnn,
            adodb::adOpenDynamic, adodb::adLockOptimistic);
    if (rs.EOF_())
        rs.AddNew();
    rs["Grupo"] = QStringLiteral("DATOS");
    rs["Clave"] = clave.trimmed().toUpper();
    rs["Valor"] = activo ? QStringLiteral("SI") : QStringLiteral("NO");
    // Every save sets PoliticaNegocio to false, on existing rows as well as new ones.
    rs["PoliticaNegocio"] = false;
    rs.Update();
    rs.Close();
}

// Returns the first attribute whose name matches without regard to case, or nullptr when there is
// none. The pointer lives as long as `datos`.
const adodb::Variant* Atributo(const DatosDeUsuario& datos, const char* columna) {
    for (const auto& [nombre, valor] : datos.atributos)
        if (nombre.compare(QLatin1String(columna), Qt::CaseInsensitive) == 0)
            return &valor;
    return nullptr;
}

// What a group gives its members: the grants of the system unless the menu is
// individual, the attributes likewise, the cash box and the unit unless they are.
void GrabaMiembros(data::DB_Dll& db, const QString& sistema, const DatosDeUsuario& datos) {
    auto& util = suite::Utilidades::Instance();
    // If the group has no row of its own, the three options stay false and the members receive
    // everything.
    const QString nombreGrupo = SqlLiteral(data::WithoutTrailingBlanks(datos.nombre));

    bool cajasInd = false;
    bool unegocioInd = false;
    bool menuInd = false;
    adodb::Recordset opciones;
    opciones.Open("SELECT * FROM TA_USUARIOS WHERE NOMBRE =" + nombreGrupo, db.gCnn, adodb::adOpenForwardOnly,
                  adodb::adLockReadOnly);
    if (!opciones.EOF_()) {
        cajasInd = OpcionDeGrupo(opciones["CajasInd"].Value());
        unegocioInd = OpcionDeGrupo(opciones["unegocioind"].Value());
        menuInd = OpcionDeGrupo(opciones["MenuInd"].Value());
    }
    opciones.Close();

    // The members are read first and written one by one after.
    QStringList miembros;
    adodb::Recordset lista;
    lista.Open("SELECT * FROM TA_USUARIOS WHERE GRUPO =" + nombreGrupo, db.gCnn, adodb::adOpenForwardOnly,
               adodb::adLockReadOnly);
    // The member list is read completely and closed before any member's row is opened for update.
    for (; !lista.EOF_(); lista.MoveNext())
        miembros << util.FieldToText(lista["nombre"].Value());
    lista.Close();
    // A group with no members writes nothing more.
    if (miembros.isEmpty())
        return;

    const QString literalSistema = SqlLiteral(sistema);
    // The column check runs once for all members, not once per member.
    const bool conAtributos =
        db.ExisteCampoDB(QStringLiteral("TA_Usuarios"), QStringLiteral("V_ModificaPrecio"));
    const adodb::Variant* caja = Atributo(datos, "idcaja");
    const adodb::Variant* unidad = Atributo(datos, "UNegocio");
    for (const QString& miembro : miembros) {
        if (!menuInd) {
            // When the menu is not individual, each member's grants for this system are replaced
            // by the group's, with a delete and an insert queued for replication.
            data::EjecutaDirecto(db, "DELETE TA_TAREAS WHERE USUARIO = " + SqlLiteral(miembro.trimmed()) +
                                         " AND SISTEMA = " + literalSistema);
            Replica(kTareas, replication::kAccionBorrar, miembro.trimmed());
            InsertaFilas(db, kInsertaTareas, FilasDeTareas(datos.tareas, miembro, sistema));
            Replica(kTareas, replication::kAccionInsertar, miembro);
        }
        // On a database without the attribute columns, members receive only the grants.
        if (!conAtributos)
            continue;

        adodb::Recordset rs;
        rs.Open("SELECT * FROM TA_usuarios WHERE NOMBRE = " + SqlLiteral(miembro.trimmed()) + " ", db.gCnn,
                adodb::adOpenDynamic, adodb::adLockOptimistic);
        // A member whose row is not found by its trimmed name is skipped.
        if (rs.EOF_()) {
            rs.Close();
            continue;
        }
        // Only the attributes that `datos` carries and that the list marks with aMiembro are
        // copied. When the menu is individual, none are.
        if (!menuInd) {
            for (const ColumnaDeUsuario& columna : ColumnasDeUsuario())
                if (columna.aMiembro)
                    if (const adodb::Variant* valor = Atributo(datos, columna.nombre))
                        rs[columna.nombre] = *valor;
        }
        // The cash box and the unit are the group's unless the group leaves them individual.
        if (!cajasInd && caja)
            rs["idcaja"] = *caja;
        if (!unegocioInd && unidad)
            rs["UNegocio"] = *unidad;
        rs.Update();
        rs.Close();
        // The update is queued for replication for every member whose row was found.
        Replica(kUsuarios, replication::kAccionActualizar, miembro);
    }
}

// All of the user's payment means are deleted first, then the list is inserted without
// case-insensitive repeats. Example: ["CAJA"," caja","BANCO"] writes CAJA and BANCO. An empty list
// leaves the user with none.
void GrabaMediosDePago(data::DB_Dll& db, const DatosDeUsuario& datos) {
    const QString usuario = SqlLiteral(data::WithoutTrailingBlanks(datos.nombre));
    data::EjecutaGrabando(db, "delete from ma_cuentas_usuarios where grupouser=" + usuario);
    QStringList filas;
    QSet<QString> vistas;
    for (const QString& medio : datos.mediosDePago) {
        const QString cuenta = medio.trimmed();
        if (!vistas.contains(cuenta.toUpper())) {
            vistas.insert(cuenta.toUpper());
            filas << "(" + SqlLiteral(cuenta) + "," + usuario + ")";
        }
    }
    InsertaFilas(db, QStringLiteral("insert into ma_cuentas_usuarios (Cuenta,GrupoUser) values "), filas);
}

// How the main screen labels the text columns a save writes, for the message
// that refuses a value.
QString NombreDelCampo(const QString& columna) {
    // The lookup ignores letter case; a column not listed is shown by its own name.
    static const std::pair<const char*, const char*> nombres[] = {
        {"email_server", "Servidor SMTP"},
        {"eMail_ServerOtro", "Otro Servidor"},
        {"email_usuario", "Usuario de la cuenta de correo"},
        {"email_password", "Password de la cuenta de correo"},
        {"email_de", "Cuenta Remitente (De:)"},
        {"email_nombre", "Nombre a Mostrar"},
        {"letot", "Letra"},
        {"sucot", "Punto de Venta"},
        {"IdVendedor", "Vendedor relacionado"},
        {"idcaja", "Caja"},
        {"UNegocio", "Unidad de negocio"},
        {"IdDeposito", "Depósito"},
        {"clasepusa", "Clases de precio"},
    };
    for (const auto& [nombre, etiqueta] : nombres)
        if (columna.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(etiqueta);
    return columna;
}

// The characters of `texto` a varchar column cannot keep, each once, as the
// message shows them: printable ones as they are, the others by their number.
QString CaracteresNoAdmitidos(const QString& texto) {
    QStringList vistos;
    // Collection stops after 10 distinct characters. A surrogate pair is taken as one character.
    for (qsizetype i = 0; i < texto.size() && vistos.size() < 10; ++i) {
        const bool par = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
        const QString caracter = texto.mid(i, par ? 2 : 1);
        if (par)
            ++i;
        // Characters FitsAnsi accepts are allowed, except NUL, which is always reported.
        if (suite::FitsAnsi(caracter) && caracter != QChar(0))
            continue;
        const char32_t codigo =
            caracter.size() == 2 ? QChar::surrogateToUcs4(caracter[0], caracter[1]) : caracter[0].unicode();
        const QString mostrado =
            caracter.size() == 1 && (caracter[0].isSurrogate() || !caracter[0].isPrint())
                ? QStringLiteral("U+%1").arg(static_cast<uint>(codigo), 4, 16, QLatin1Char('0')).toUpper()
                : caracter;
        if (!vistos.contains(mostrado))
            vistos << mostrado;
    }
    return vistos.join(QLatin1Char(' '));
}

// The texts of a save that their TA_USUARIOS column cannot hold are refused
// before anything is written. SQL Server refuses a text longer than its
// column and turns every character its code page (Windows-1252) lacks into
// "?", which would store a different e-mail account than the one typed; no
// statement can carry a NUL. The embedded server is held to the same rules,
// so that a company behaves alike on both.
void CompruebaTextos(data::DB_Dll& db, const DatosDeUsuario& datos) {
    adodb::Recordset rs;
    // The condition 1 = 0 returns no rows, only the columns' types and sizes.
    rs.Open(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE 1 = 0"), db.gCnn, adodb::adOpenForwardOnly,
            adodb::adLockReadOnly);
    const adodb::Fields campos = rs.GetFields();
    QStringList fallas;
    for (const auto& [columna, valor] : datos.atributos) {
        const long indice = campos.IndexOf(columna);
        // Names missing from the table, values that are not strings and non-text columns are not
        // checked.
        if (indice < 0 || valor.kind() != adodb::Variant::Kind::String)
            continue;
        const adodb::Field campo = campos.Item(indice);
        if (!adodb::IsTextType(campo.Type()))
            continue;
        // Blanks past the length are dropped by SQL Server without a word.
        const QString texto = data::WithoutTrailingBlanks(valor.toString());
        const QString nombre = "\"" + NombreDelCampo(columna) + "\" (" + columna + ")";
        // Unicode columns take any character except NUL; the other text columns must fit ANSI.
        const bool nacional = campo.Type() == adodb::adWChar || campo.Type() == adodb::adVarWChar ||
                              campo.Type() == adodb::adLongVarWChar;
        const QString noAdmitidos = nacional
                                        ? (texto.contains(QChar(0)) ? QStringLiteral("U+0000") : QString())
                                        : CaracteresNoAdmitidos(texto);
        // Only one message per column, and bad characters come before length. Example: 60
        // characters for a 50-character column gives "admite hasta 50 caracteres y tiene 60".
        if (!noAdmitidos.isEmpty())
            fallas << "El campo " + nombre +
                          " tiene caracteres que la base de datos no puede guardar: " + noAdmitidos;
        else if (campo.DefinedSize() > 0 && texto.size() > campo.DefinedSize())
            fallas << "El campo " + nombre + " admite hasta " + QString::number(campo.DefinedSize()) +
                          (campo.DefinedSize() == 1 ? " carácter" : " caracteres") + " y tiene " +
                          QString::number(texto.size());
    }
    rs.Close();
    // All failures are thrown together, one per line, before GrabaUsuario writes anything.
    if (!fallas.isEmpty())
        throw data::FallaDeGrabacion(fallas.join(QLatin1Char('\n')).toStdString());
}

}  // namespace

// LeeUsuario produces attributes in this list's order, which fixes the order of show's and
// compare's attribute lines.
const std::vector<ColumnaDeUsuario>& ColumnasDeUsuario() {
    static const std::vector<ColumnaDeUsuario> columnas = {
        {"V_Modificaprecio", true, true, true},
        {"ModificaListaPrecios", true, false, true},
        {"ModificaCostos", true, false, true},
        {"V_CantidadNegativa", true, true, true},
        {"V_Descuentos", true, true, true},
        {"CondicionVenta", true, true, true},
        {"V_Recargos", true, true, true},
        {"V_Cotizacion", true, true, true},
        {"V_ConsultaHistorica", true, true, true},
        {"Administrador", true, false, true},
        {"idcaja", false, false, true},
        {"UNegocio", false, false, true},
        {"ADMINCENTRAL", true, true, true},
        {"IdDeposito", false, false, true},
        {"astanular", true, false, true},
        {"astmodificar", true, false, true},
        {"provblockcondcpra", true, false, true},
        {"provsolocondcpra", true, false, true},
        {"verproforma", true, false, true},
        {"V_AbrirCajon", true, true, true},
        {"ChkSolicitudPnlSinOT", true, true, true},
        {"HelpCenter", true, true, true},
        {"VerChequesEnAgenda", true, false, true},
        {"AnulaBonos", true, false, true},
        {"StockOcultaImportes", true, false, true},
        {"MuestraImporteOT", true, true, true},
        {"sucot", false, false, true},
        {"letot", false, false, true},
        {"email_server", false, false, false},
        {"email_usuario", false, false, false},
        {"email_password", false, false, false},
        {"email_nombre", false, false, false},
        {"email_de", false, false, false},
        {"eMail_ServerOtro", false, false, false},
        {"permitebloqueo", true, false, false},
        {"V_ModificaArtLuegoDeCargado", true, true, false},
        {"IdVendedor", false, false, false},
        {"CierreCiego", true, false, true},
        {"clasepusa", false, false, false},
    };
    return columnas;
}

// Rounds the number, pads its absolute value to four digits and puts the sign in front. Example:
// "12" gives "0012", "-3" gives "-0003", and "12345" stays "12345".
QString PuntoDeVenta(const QString& texto) {
    const long long numero = std::llround(suite::Utilidades::Instance().TextToNumber(texto));
    QString sucot = QString::number(std::llabs(numero)).rightJustified(4, QLatin1Char('0'));
    if (numero < 0)
        sucot.prepend(QLatin1Char('-'));
    return sucot;
}

// The order is: check the texts, replace the grants, write the attributes and switches, then write
// either the members (for a group) or the payment means.
void GrabaUsuario(data::DB_Dll& db, const QString& sistema, const QString& usuario,
                  const DatosDeUsuario& datos) {
    auto& util = suite::Utilidades::Instance();
    // A save without attributes skips the text check.
    if (!datos.atributos.empty())
        CompruebaTextos(db, datos);

    // The user's grants for this system are replaced, whatever their level;
    // grants for other systems stay.
    data::EjecutaDirecto(db, "DELETE TA_TAREAS WHERE USUARIO = " + SqlLiteral(usuario) +
                                 " AND SISTEMA = " + SqlLiteral(sistema));
    // The delete and the insert are queued for replication separately, in the same order they run.
    Replica(kTareas, replication::kAccionBorrar, usuario);
    InsertaFilas(db, kInsertaTareas, FilasDeTareas(datos.tareas, usuario, sistema));
    Replica(kTareas, replication::kAccionInsertar, usuario);

    // A database of before the attribute columns keeps only tasks and payment means.
    if (db.ExisteCampoDB(QStringLiteral("TA_Usuarios"), QStringLiteral("V_ModificaPrecio"))) {
        adodb::Recordset rs;
        rs.Open("SELECT * FROM TA_usuarios WHERE NOMBRE =" + SqlLiteral(usuario) + " ", db.gCnn,
                adodb::adOpenDynamic, adodb::adLockOptimistic);
        // If the user has no row, attributes and switches are skipped without error, but the
        // payment means are still written.
        if (!rs.EOF_()) {
            for (const auto& [columna, valor] : datos.atributos)
                rs[columna] = valor;
            // Each switch is written on its own recordset, keyed by prefix plus user.
            for (const auto& [prefijo, activo] : datos.interruptores)
                GrabaInterruptor(db, prefijo + usuario, activo);
            rs.Update();
            Replica(kUsuarios, replication::kAccionActualizar, usuario);

            // A blank EsGrupo means not a group. Otherwise OpcionDeGrupo decides, reading the row
            // that was just updated.
            const QString esGrupo = util.FieldToText(rs["EsGrupo"].Value());
            if (!esGrupo.isEmpty() && OpcionDeGrupo(rs["EsGrupo"].Value())) {
                rs.Close();
                // A group's own payment means are not written: its save ends with its members.
                GrabaMiembros(db, sistema, datos);
                return;
            }
        }
        rs.Close();
    }
    GrabaMediosDePago(db, datos);
}

// The replication batch is created before the transaction and applied only after Commit. If any
// step throws, neither Commit nor Aplicar is reached.
void GuardaUsuario(data::DB_Dll& db, const QString& sistema, const QString& usuario,
                   const DatosDeUsuario& datos, const QString& origen) {
    // The targets get the changes only once the source has them all.
    replication::LoteReplicacion lote;
    {
        data::SaveTransaction transaccion(db.gCnn);
        // The audit record covers this one user and carries the given origin.
        audit::RegistroDeCambios registro(db, {usuario}, origen);
        GrabaUsuario(db, sistema, usuario, datos);
        // The grants just written need no second reading.
        registro.TareasGrabadas(usuario, sistema, datos.tareas);
        // The audit record is written inside the same transaction, before Commit.
        registro.Graba();
        transaccion.Commit();
    }
    lote.Aplicar();
}

// Throws when the user has no row. Columns missing from the table are skipped, so an older
// database yields fewer attributes.
DatosDeUsuario LeeUsuario(data::DB_Dll& db, const QString& sistema, const QString& usuario) {
    auto& util = suite::Utilidades::Instance();
    DatosDeUsuario datos;
    datos.nombre = usuario.trimmed();
    const QString nombre = SqlLiteral(datos.nombre);

    adodb::Recordset rs;
    rs.Open("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + nombre, db.gCnn, adodb::adOpenForwardOnly,
            adodb::adLockReadOnly);
    if (rs.EOF_()) {
        rs.Close();
        throw std::runtime_error("el usuario " + datos.nombre.toStdString() + " no existe");
    }
    const adodb::Fields campos = rs.GetFields();
    for (const ColumnaDeUsuario& columna : ColumnasDeUsuario()) {
        if (campos.IndexOf(QString::fromLatin1(columna.nombre)) < 0)
            continue;
        const adodb::Variant valor = rs[columna.nombre].Value();
        const QString texto = valor.IsMissing() ? QString() : util.FieldToText(valor).trimmed();
        const QString nombreColumna = QString::fromLatin1(columna.nombre);
        if (columna.esCheck) {
            // A null check column takes its default from siNulo; any nonzero value counts as
            // checked. Example: 2 is checked, except for Administrador.
            bool marcado = valor.IsMissing() ? columna.siNulo : valor.toDouble() != 0;
            // The screen checks the administrator only for exactly 1.
            if (nombreColumna == QLatin1String("Administrador"))
                marcado = !valor.IsMissing() && valor.toDouble() == 1;
            datos.atributos.emplace_back(nombreColumna, marcado ? 1 : 0);
        } else if (nombreColumna == QLatin1String("sucot")) {
            datos.atributos.emplace_back(nombreColumna, PuntoDeVenta(texto));
        } else if (nombreColumna == QLatin1String("idcaja") || nombreColumna == QLatin1String("UNegocio") ||
                   nombreColumna == QLatin1String("IdDeposito") ||
                   nombreColumna == QLatin1String("IdVendedor")) {
            datos.atributos.emplace_back(nombreColumna, util.SaveFormat(texto, 4));
        } else if (nombreColumna == QLatin1String("clasepusa")) {
            // The nine price classes the screen shows, in order, once each.
            QList<int> clases;
            // Example: "3, 1,x,9,1" keeps 3 and 1. "x" is not a number, 9 is out of range and the
            // second 1 repeats, so the result is "1,3".
            for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool numero = false;
                const int clase = parte.trimmed().toInt(&numero);
                if (numero && clase >= 0 && clase < 9 && !clases.contains(clase))
                    clases << clase;
            }
            std::sort(clases.begin(), clases.end());
            QStringList partes;
            for (int clase : clases)
                partes << QString::number(clase);
            datos.atributos.emplace_back(nombreColumna, partes.join(QLatin1Char(',')));
        } else {
            datos.atributos.emplace_back(nombreColumna, texto);
        }
    }
    rs.Close();

    rs.Open("SELECT TAREA FROM TA_TAREAS WHERE USUARIO = " + nombre + " AND SISTEMA = " + SqlLiteral(sistema),
            db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        datos.tareas << util.FieldToText(rs[0L].Value()).trimmed();
    rs.Close();
    // Case-insensitive sorting gives show and compare a stable order.
    datos.tareas.sort(Qt::CaseInsensitive);

    // A switch with no row reads as off. Only "SI", trimmed and in any case, reads as on.
    for (const char* prefijo : kInterruptores) {
        bool activo = false;
        rs.Open("SELECT VALOR FROM " + TablaConfiguracion() +
                    " WHERE CLAVE = " + SqlLiteral(QString::fromLatin1(prefijo) + datos.nombre),
                db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        if (!rs.EOF_())
            activo = util.FieldToText(rs[0L].Value()).trimmed().toUpper() == QLatin1String("SI");
        rs.Close();
        datos.interruptores.emplace_back(QString::fromLatin1(prefijo), activo);
    }

    rs.Open("SELECT CUENTA FROM MA_CUENTAS_USUARIOS WHERE GRUPOUSER = " + nombre, db.gCnn,
            adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        datos.mediosDePago << util.FieldToText(rs[0L].Value()).trimmed();
    rs.Close();
    // Sorted the same way as the tasks, for a stable order.
    datos.mediosDePago.sort(Qt::CaseInsensitive);
    return datos;
}

}  // namespace vandria::admin
