/*
 * Records this run in Control_Acceso, writes audit rows to V_MV_CPTEACCIONES, and answers two
 * questions from the company database, all through the shared data-access object. RegistraAcceso
 * first finds the menu task granted to the user for the form. It then inserts the access row
 * through the gCampos statement builders and reads its Id back into gIdAcceso. FinalizaSistema
 * later stamps EGRESO on that Id, so it depends on RegistraAcceso having run first. Most database
 * steps are wrapped in Attempt, so one failing step is skipped while the following ones are still
 * tried.
 */
#include "startup/ControlAcceso.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Recordset.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/Configuracion.h"
#include "startup/Sentencias.h"
#include "startup/Steps.h"
#include "suite/Equipo.h"
#include "suite/Suite.h"
#include "suite/Utilidades.h"

#include <QRegularExpression>

#include <utility>

namespace vandria::startup {

namespace {

const QString kMainProgram = QStringLiteral("XB714KD");

// The supervisor account of the suite's databases.
const QString kSupervisorAccount = QStringLiteral("ATOQJJWBTT QVEEZU RB");

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Compared without regard to case, so any casing of the main program's executable name counts.
bool IsMainProgram() {
    return SameText(shell::ExecutableName(), kMainProgram);
}

// The form of another suite program whose task is registered under another name.
QString LookupName(const QString& form) {
    // Pairs of a form name and the name its task is registered under, matched without case; the
    // first match wins and an unlisted form is looked up by its own name. The mapping is applied
    // once, not followed: "V_MV_VENTASPDVGEP" becomes "V_MV_VENTASPDVG", not "V_MV_VENTAS".
    static const std::pair<const char*, const char*> kMapped[] = {
        {"FS_V_MV_VENTAS", "V_MV_VENTAS"},
        {"FS_V_MV_VENTASh", "V_MV_VENTAS"},
        {"V_MV_VENTASPDVG", "V_MV_VENTAS"},
        {"V_MV_VENTASPDV", "V_MV_VENTAS"},
        {"V_MV_VENTASPDVGEP", "V_MV_VENTASPDVG"},
        {"FS_V_MV_COMANDAH", "FS_V_MV_COMANDA"},
        {"EM_PLANILLAARTICULOS2", "EM_PLANILLAARTICULOS"},
        {"EM_PLANILLAEDITDATOS2", "EM_PLANILLAEDITDATOS"},
        {"V_MA_PRECIOS2", "V_MA_PRECIOS"},
        {"V_MA_ARTICULOS2", "V_MA_ARTICULOS"},
        {"UTLFISCALH", "UTLFISCAL"},
        {"EM_DBACUM", "Controlbaseap"},
    };
    for (const auto& [from, to] : kMapped) {
        if (SameText(form, QLatin1String(from)))
            return QLatin1String(to);
    }
    return form;
}

// Programs that run without a task of their own in the menu.
bool RunsWithoutTask(const QString& form) {
    // These forms skip the TA_TAREAS lookup, so their access record is written with an empty
    // Tarea.
    static const char* const kNames[] = {
        "UtlFiscal",           "UtlFiscalh",    "Utl_CtrlFiscal",        "Utl_CtrlFiscalh",
        "TIMERLIQUIDACION",    "Interface_Art", "MA_AFdesANEW",          "CONS_MV_ASIENTOS",
        "EM_DMD_InformeStock", "KXMAPA",        "INTERFACERECEPMAESTROS"};
    for (const char* name : kNames) {
        if (SameText(form, QLatin1String(name)))
            return true;
    }
    return false;
}

// The format is a Qt date-time pattern applied to the workstation's clock, not the server's.
QString Now(const char* format) {
    return QDateTime::currentDateTime().toString(QLatin1String(format));
}

// Text escaped by SqlText and then wrapped in single quotes becomes one SQL string literal.
QString Quoted(const QString& text) {
    return "'" + data::SqlText(text) + "'";
}

}  // namespace

QString AuditDateText(const QDateTime& when) {
    // Zero-padded fields with a literal T between date and time, and no milliseconds or time zone.
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

void RegistraAcceso(const QString& Formulario) {
    data::DB_Dll& db = data::SharedDB();
    // The executable's name also decides the EM_Backup check and the task lookup when no form is
    // given.
    const QString form = Formulario.isEmpty() ? shell::ExecutableName() : Formulario;
    // Falls back to the connection's account, so that the lookup and the record always carry a
    // user name.
    if (data::gUsuarioLogeado.isEmpty())
        data::gUsuarioLogeado = db.gUsuario;
    // The backup program keeps no access log.
    if (SameText(form, QStringLiteral("EM_Backup")))
        return;

    QString tarea;
    if (!RunsWithoutTask(form)) {
        // The blank after the user name is the suite's own; the databases ignore
        // trailing blanks when they compare, and statement logs show it as it was.
        const QString statement =
            QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
            " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave " +
            " WHERE (TA_TAREAS.USUARIO = '" + data::SqlText(data::gUsuarioLogeado) +
            " ') AND (TA_MENU.Proceso LIKE '%" + data::SqlText(LookupName(form)) + "%')";
        adodb::Recordset rs;
        bool found = false;
        Attempt([&] { db.AbrirRecordset(statement, rs); });
        Attempt([&] {
            if (!rs.EOF_()) {
                tarea = suite::Utilidades::Instance().FieldToText(rs["Nombre"].Value());
                found = true;
            }
        });
        // With no granted task, the main program logs "Menu Principal", and the database's own
        // account or the supervisor account logs the executable's name. Anyone else gets an empty
        // Tarea and is still admitted.
        if (!found) {
            if (IsMainProgram()) {
                tarea = QStringLiteral("Menu Principal");
            } else if (SameText(db.gUsuario, db.gDBName) || SameText(db.gUsuario, kSupervisorAccount)) {
                tarea = shell::ExecutableName();
            }
        }
        // Closed whether or not the lookup found a row.
        Attempt([&] { db.CierraRecordset(rs); });
    }
    // The main program's own start is logged by the main program.
    if (IsMainProgram())
        return;

    // AgregaCampo takes the quotes out of these; the Id is looked up by the same texts.
    QString maquina = suite::Equipo::Instance().MachineName().trimmed().toUpper();
    QString usuario = data::gUsuarioLogeado.trimmed().toUpper();
    QString formulario = form.trimmed().toUpper();
    AgregaCampo(QStringLiteral("Maquina"), maquina, QStringLiteral("'"), true);
    AgregaCampo(QStringLiteral("Usuario"), usuario, QStringLiteral("'"), false);
    AgregaCampo(QStringLiteral("Formulario"), formulario, QStringLiteral("'"), false);
    AgregaCampo(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), QStringLiteral("'"), false);
    // Ingreso takes the workstation clock in dd/MM/yy HH:mm, whereas GrabaAccion stamps the
    // server's time.
    AgregaCampo(QStringLiteral("Ingreso"), Now("dd/MM/yy HH:mm"), QStringLiteral("'"), false);
    AgregaCampo(QStringLiteral("NombreUsuario"), data::gUsuarioLogeado, QStringLiteral("'"), false);
    QStringList script;
    // The fields gathered in gCampos become the Control_Acceso statements run by
    // GActualizarDatoScript. On an error, gIdAcceso keeps whatever value it already had.
    ArmaSentencia(gCampos, script, QStringLiteral("Control_Acceso"));
    bool huboError = false;
    int32_t codigo = 0;
    QString texto;
    QString mensaje;
    GActualizarDatoScript(script, huboError, codigo, false, false, texto, mensaje, true);
    if (huboError)
        return;

    // The database numbers the record; the newest open record of this machine,
    // user and form is the one just written.
    const QString statement =
        AdaptaConsulta("SELECT MAX(Id) AS Id FROM Control_Acceso  with(nolock)  WHERE Maquina = '" +
                       data::SqlText(maquina) + "' AND Usuario = '" + data::SqlText(usuario) +
                       "' AND Formulario = '" + data::SqlText(formulario) + "' AND EGRESO IS NULL");
    adodb::Recordset rs;
    Attempt([&] { db.AbrirRecordset(statement, rs); });
    Attempt([&] {
        if (!rs.EOF_()) {
            const adodb::Variant id = rs["Id"].Value();
            // A missing value (no matching row) leaves gIdAcceso unchanged.
            if (!id.IsMissing())
                data::gIdAcceso = static_cast<int32_t>(id.toInt64());
        }
    });
    Attempt([&] { db.CierraRecordset(rs); });
}

void FinalizaSistema() {
    data::DB_Dll& db = data::SharedDB();
    // Only the row with gIdAcceso and no EGRESO yet is updated, so a second call finds EGRESO
    // already set and changes nothing.
    const QString statement = "UPDATE CONTROL_ACCESO " + QStringLiteral(" SET EGRESO = '") +
                              Now("dd/MM/yy HH:mm") + "'" + " WHERE EGRESO IS NULL AND " +
                              " ID = " + QString::number(data::gIdAcceso);
    // The execution leaves its failure in the connection's error list.
    db.gCnn.GetErrors().Clear();
    db.EjecutaConsultaSQL(statement);
    if (db.gCnn.GetErrors().Count() > 0) {
        // Only the first error's description is shown, and the release steps below run whatever
        // the update did.
        ui::MsgBox(db.gCnn.GetErrors().Item(0).Description, ui::vbOKOnly, QString());
    }
    suite::ReleaseProgramWideObjects();
    ui::Dll_Display().CartelCerrar();
    data::ResetSession();
}

void GrabaAccion(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                 bool Insercion, bool Modificacion, bool /*Otro*/, const QString& Descripcion,
                 const QString& Cuenta, bool EsError) {
    auto& util = suite::Utilidades::Instance();
    // A blank or empty value is written as 0; any other value is trimmed first.
    QString complemento = IdComplemento.trimmed().isEmpty() ? QStringLiteral("0") : IdComplemento.trimmed();
    // The column is a number; anything else is written as text, so that it
    // cannot change the statement.
    static const QRegularExpression kNumber(QStringLiteral("^-?\\d+$"));
    // "-12" stays a bare number, while "12a" or "1.5" fails the pattern and is written as a quoted
    // string.
    if (!kNumber.match(complemento).hasMatch())
        complemento = Quoted(complemento);
    // With both Insercion and Modificacion set the action is 'A'; EsError outranks both.
    const QString tipo = EsError        ? QStringLiteral("'ER'")
                         : Insercion    ? QStringLiteral("'A'")
                         : Modificacion ? QStringLiteral("'M'")
                                        : QStringLiteral("'B'");
    // The executable's name and the additional parameter, joined by a blank and cut to 255
    // characters.
    const QString proceso = (shell::ExecutableName().trimmed() + " " + data::gParametroAdicional).left(255);

    const QStringList names = {"TC", "IdComprobante", "IdComplemento", "Tipo_accion", "FECHAHORA", "Usuario",
                               "PC", "SYSTEMUSER",    "Proceso",       "ProcesoLote", "Cuenta"};
    // Values pair with names by position: Descripcion goes into SYSTEMUSER, and ProcesoLote is
    // filled from an empty text.
    const QStringList values = {Quoted(util.FitToWidth(TC.trimmed(), 4)),
                                Quoted(IdComprobante),
                                complemento,
                                tipo,
                                Quoted(AuditDateText(FechaServidor())),
                                Quoted(data::gUsuarioLogeado),
                                Quoted(suite::Equipo::Instance().MachineName()),
                                Quoted(util.FitToWidth(Descripcion, 255).trimmed()),
                                Quoted(proceso),
                                Quoted(util.FitToWidth(QString(), 25).trimmed()),
                                Quoted(util.FitToWidth(Cuenta, 15).trimmed())};
    const QString statement = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ") + "(" +
                              names.join(QLatin1Char(',')) + ")" + " VALUES (" +
                              values.join(QLatin1Char(',')) + ")";
    // A single INSERT; if it fails, no audit row exists for the action.
    Attempt([&] { data::SharedDB().EjecutaConsultaSQL(statement); });
}

bool EsAdministrador(const QString& Usuario) {
    const std::optional<QString> valor =
        data::SharedDB().DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("ADMINISTRADOR"),
                                    QStringLiteral("NOMBRE"), adodb::Variant(8));
    if (!valor || valor->trimmed().isEmpty())
        return false;
    // The trimmed text is converted through Variant, so what counts as true follows Variant's
    // text-to-bool rules.
    return adodb::Variant(valor->trimmed()).toBool();
}

QDateTime FechaServidor() {
    data::DB_Dll& db = data::SharedDB();
    adodb::Recordset rs;
    QDateTime result;
    // getDate() is evaluated by the database server, so every workstation gets the same clock.
    Attempt([&] { db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs); });
    Attempt([&] {
        if (!rs.EOF_()) {
            // Only the fractional seconds are dropped: 10:15:30.750 becomes 10:15:30.
            const QDateTime fecha = rs["fecha"].Value().toDateTime();
            // To the second, as the suite has always stored it.
            if (fecha.isValid())
                result = QDateTime(fecha.date(),
                                   QTime(fecha.time().hour(), fecha.time().minute(), fecha.time().second()));
        }
    });
    Attempt([&] { db.CierraRecordset(rs); });
    // No answer from the server, or one that is no date: the operating date when
    // the company works on it, else the workstation's clock.
    if (!result.isValid()) {
        // FECHAOPERHASTA is read through Cfg; a blank or unparsable value falls through to the
        // workstation clock.
        if (data::gUtilizarFechaDia) {
            const QDateTime operativa =
                adodb::Variant(Cfg(QStringLiteral("FECHAOPERHASTA")).trimmed()).toDateTime();
            if (operativa.isValid())
                result = operativa;
        }
        if (!result.isValid())
            result = QDateTime::currentDateTime();
        // Fallback values are cut to the second as well, matching the server path.
        result.setTime(QTime(result.time().hour(), result.time().minute(), result.time().second()));
    }
    return result;
}

}  // namespace vandria::startup
