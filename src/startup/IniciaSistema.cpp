#include "startup/IniciaSistema.h"

#include "data/AccessDialog.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgramExit.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/Configuracion.h"
#include "startup/ControlAcceso.h"
#include "startup/LookupSettings.h"
#include "startup/MascarasConsultas.h"
#include "startup/Parametros.h"
#include "startup/Steps.h"
#include "suite/Aplicacion.h"
#include "suite/ArchivoIni.h"
#include "suite/Equipo.h"
#include "suite/Utilidades.h"

#include <QFileInfo>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace vandria::startup {

QString gHelpFile;

namespace {

const QString kEstadisticas = QStringLiteral("KX_ESTADISTICAS");
const QString kIniFile = QStringLiteral("XB714kd.INI");
const QString kCrLf = QStringLiteral("\r\n");

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void EndStart() {
    ui::Dll_Display().CartelCerrar();
    ui::EndProgram(kStartRefused);
}

// One run of the start routine, with the connection the parameter string (or,
// after a login retry, the access dialog) names.
class Inicio {
public:
    Inicio(QString& connString, int32_t lCursor) : connString_(connString), lCursor_(lCursor) {}

    void Run(const QString& parametroString) {
        bool cancelado = false;
        auto& banner = ui::Dll_Display();
        banner.CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);
        banner.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), shell::ExecutableName(),
                             QStringLiteral("Espere por favor"));

        gHelpFile = util().WithBackslash(shell::ProgramFolder()) + "htmlhelp/vivivuvizod.chm";
        const QString parametros = parametroString.isEmpty() ? ProcessCommandLine() : parametroString;

        const auto& equipo = suite::Equipo::Instance();
        data::gSeccionEquipo = SeccionEquipo(equipo.MachineName(), equipo.WorkstationId());
        data::gFlatToolbars = util().TextToNumber(suite::ArchivoIni::Instance().Read(
            kIniFile, data::gSeccionEquipo, QStringLiteral("FlatToolbars"), QStringLiteral("1")));

        const bool connect = !data::SharedDB().gOpenFlag;
        if (connect) {
            conexion_ = LeeParametros(parametros);
            const QString servidor = conexion_.servidor.trimmed();
            if (servidor.startsWith(QLatin1Char('#'))) {
                conexion_.servidor = servidor.mid(1);
                if (connString_.isEmpty()) {
                    connString_ = "Provider=OraOLEDB.Oracle.1;Data Source=" + conexion_.dbName +
                                  ";User Id=" + conexion_.usuario + ";Password=" + conexion_.password + ";";
                }
            }
        }
        if (!ConnectAndCheck(connect))
            LoginRetries();

        RegistraAcceso(QString());
        banner.CartelCerrar();
    }

private:
    static suite::Utilidades& util() { return suite::Utilidades::Instance(); }

    // Connects when asked (the company database, then the statistics one),
    // prepares the lookups and the settings, and checks the login.
    bool ConnectAndCheck(bool connect) {
        data::DB_Dll& db = data::SharedDB();
        if (connect) {
            // The suite's databases are reached with an account whose login and
            // password are the database's name.
            db.gUsuario = conexion_.dbName;
            db.gDBName = conexion_.dbName;
            db.gUserPassWord = conexion_.dbName;
            db.gServidor = NombreServidor(conexion_.servidor);
            const bool pide = conexion_.servidor.trimmed().isEmpty() || conexion_.usuario.trimmed().isEmpty();
            db.OpenServerADODB(pide, lCursor_, connString_, true, true);
            // The data-access object has shown its own message.
            if (!db.gOpenFlag)
                EndStart();

            ConectaEstadisticas();
            db.gCnn.SetCommandTimeout(data::gTimeOut);
            db.gCnn.SetIsolationLevel(adodb::adXactReadUncommitted);
        }

        if (!db.gDBName.isEmpty()) {
            suite::Aplicacion::Instance().SetProgramFolder(shell::ProgramFolder());
            db.gCnn.SetDefaultDatabase(db.gDBName);
            auto& lookup = SharedLookupSettings();
            lookup.gConnString = db.gConnString;
            lookup.gUsarMascarasConsultas = true;
            lookup.gRutaMascaraConsultas = util().WithBackslash(shell::ProgramFolder()) + "consultas.kvx";
            if (!QFileInfo::exists(lookup.gRutaMascaraConsultas) && !CreaMascarasConsultas()) {
                throw std::runtime_error("consultas.kvx cannot be written");
            }
            CargaConfiguracion();
        }

        if (data::gPassword == QLatin1String(kStoredPasswordMarker)) {
            adodb::Recordset rs;
            db.AbrirRecordset("Select * from ta_usuarios  with(nolock)  where Nombre = '" +
                                  data::SqlText(data::gUsuarioLogeado) + "'",
                              rs);
            if (!rs.EOF_())
                data::gPassword = util().Decode(util().FieldToText(rs["Password"].Value()));
            db.CierraRecordset(rs);
        }
        return ValidaUsuario(data::gUsuarioLogeado, data::gPassword);
    }

    // Up to three more tries through the access dialog; a try on another
    // database or server connects again and, when that login fails too, the
    // three tries start over. Returns once the user is admitted.
    void LoginRetries() {
        data::DB_Dll& db = data::SharedDB();
        for (;;) {
            ui::MsgBox(
                "El usuario o clave en la base de datos es incorrecto!" + kCrLf + "Intentelo nuevamente",
                ui::vbOKOnly + ui::vbCritical, QStringLiteral("Atencion!"));
            bool startOver = false;
            for (int attempt = 1; attempt <= 3 && !startOver; ++attempt) {
                data::AccessDialogRequest request;
                request.TxtDbName = db.gDBName;
                request.TxtServidor = db.gServidor;
                request.TxtUserId = data::gUsuarioLogeado;
                request.TxtUserPassword = data::gPassword;
                request.CboPlataformaDB = 0;
                data::ShowAccessDialog(request);
                if (!request.Aceptar)
                    EndStart();
                // What the dialog's "Conectar" stores.
                data::gUsuarioLogeado = request.TxtUserId;
                data::gPassword = request.TxtUserPassword;

                if (!ValidaUsuario(data::gUsuarioLogeado, data::gPassword)) {
                    ui::MsgBox(QStringLiteral("Usuario o Clave incorrecta"), ui::vbOKOnly + ui::vbInformation,
                               QStringLiteral("Atencion"));
                    GrabaAccion(QString(), QString(), QStringLiteral("0"), true, false, false,
                                QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
                    continue;
                }
                if (SameText(request.TxtDbName, db.gDBName) && SameText(request.TxtServidor, db.gServidor)) {
                    // The admitted user may not be the one the connection was
                    // opened for: the synonyms follow who actually logged in.
                    db.DecideAdministrator();
                    return;
                }

                // Another database or server: connect to it as at the start.
                conexion_.dbName = request.TxtDbName;
                conexion_.servidor = request.TxtServidor;
                if (ConnectAndCheck(true))
                    return;
                startOver = true;
            }
            if (!startOver) {
                ui::MsgBox(QStringLiteral("Demasiados intentos para iniciar sesión!") + kCrLf +
                               "Comuniquese con el administrador de sistemas",
                           ui::vbOKOnly + ui::vbCritical, QStringLiteral("Atencion!"));
                EndStart();
            }
        }
    }

    QString& connString_;
    int32_t lCursor_;
    ParametrosConexion conexion_;
};

}  // namespace

void IniciaSistema(const QString& ParametroString, QString& ConnString, int32_t lCursor) {
    try {
        Inicio(ConnString, lCursor).Run(ParametroString);
    } catch (const std::exception&) {
        // Whatever went wrong, a half-started program must not go on.
        EndStart();
    }
}

bool ValidaUsuario(const QString& Usuario, const QString& Password) {
    data::DB_Dll& db = data::SharedDB();
    // The database's own account always enters (an empty name is no account).
    if (!Usuario.trimmed().isEmpty() && SameText(Usuario, db.gDBName)) {
        data::gUsuarioLogeado = Usuario;
        return true;
    }
    const QString sistema = SameText(shell::ExecutableName(), QStringLiteral("TELMOR"))
                                ? QStringLiteral("SISTEMA = 'TELMOR'")
                                : QStringLiteral("(SISTEMA = 'xb714kd' OR SISTEMA = 'ORBA')");
    const QString statement =
        "SELECT * FROM TA_USUARIOS WHERE NOMBRE = '" + data::SqlText(Usuario.trimmed()) + "' AND " + sistema;
    adodb::Recordset rs;
    db.AbrirRecordset(statement, rs);
    if (rs.EOF_()) {
        db.CierraRecordset(rs);
        return false;
    }
    data::gUsuarioLogeado = Usuario;
    auto& util = suite::Utilidades::Instance();
    const QString stored = util.Decode(util.FieldToText(rs["Password"].Value()));
    db.CierraRecordset(rs);
    return SameText(stored, Password);
}

void ConectaEstadisticas() {
    data::gTimeOut = 90;
    data::DB_Dll& estadisticas = data::DBEstadisticas();
    if (estadisticas.gOpenFlag)
        Attempt([&] { estadisticas.gCnn.Close(); });
    estadisticas.gProveedor = data::DB_Dll::pSQLOLEDB();
    estadisticas.gServidor = data::SharedDB().gServidor;
    estadisticas.gDBName = kEstadisticas;
    estadisticas.gUsuario = kEstadisticas;
    estadisticas.gUserPassWord = kEstadisticas;
    estadisticas.OpenServerADODB(false, 3, QString(), true, false);
    if (estadisticas.gOpenFlag) {
        Attempt([&] { estadisticas.gCnn.SetDefaultDatabase(kEstadisticas); });
    } else {
        // The failed open has been dealt with (silently); left in the list, its
        // errors would make the reads below take a database that never opened
        // for a lost connection and offer to end the program.
        estadisticas.gCnn.GetErrors().Clear();
    }

    QString valorAux;
    const double timeOut = std::nearbyint(
        suite::Utilidades::Instance().TextToNumber(CfgKX(QStringLiteral("TimeOut"), valorAux)));
    // A negative or oversized time-out cannot be given to a connection.
    data::gTimeOut = (timeOut < 0 || timeOut > 32767) ? 90 : static_cast<int16_t>(timeOut);
    if (data::gTimeOut == 0) {
        GrabaCfgKX(QStringLiteral("TimeOut"), adodb::Variant(static_cast<int>(data::gTimeOut)), QString(),
                   false, QStringLiteral("BaseDeDatos"), true);
    }
    if (data::gTimeOut == 0)
        data::gTimeOut = 90;
}

int RunStartupOnly(const QString& parameterString) {
    SetProcessCommandLine(parameterString);
    QString connString;
    IniciaSistema(QString(), connString, adodb::adUseClient);
    return 0;
}

}  // namespace vandria::startup
