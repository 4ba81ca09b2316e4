// The connection side of the data-access object: connection texts, opening,
// re-opening and the recovery of a lost connection.
#include "data/DB_Dll.h"

#include "data/AccessDialog.h"
#include "data/Session.h"
#include "data/StepRunner.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgramExit.h"

namespace vandria::data {

namespace {

const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// A number as the suite's messages show it: a blank in front of a number that
// is not negative, where the sign would stand.
QString SignedText(long number) {
    return number >= 0 ? QStringLiteral(" ") + QString::number(number) : QString::number(number);
}

void CloseIgnoringErrors(adodb::Connection& connection) {
    try {
        connection.Close();
    } catch (const adodb::ComError&) {
        // Already closed: nothing to undo.
    }
}

QString LostConnectionPrompt(const DB_Dll& shared) {
    return kCrLf + kCrLf + kCrLf + "Se perdio la conexion con la base de datos " + shared.gDBName + kCrLf +
           " Servidor " + shared.gServidor + kCrLf + kCrLf + "Elija SI para reintentar conectarse" + kCrLf +
           "Elija NO para cerrar la aplicacion" + kCrLf + kCrLf + kCrLf;
}

}  // namespace

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;

QString DB_Dll::BuildServerConnectionText() const {
    // Typed values go in so that they read back whole: a ";" in a password
    // must not end it, nor a database name add a keyword of its own.
    using adodb::ConnectionValue;
    if (gServidor.contains(QLatin1Char('#'))) {
        return "Provider=OraOLEDB.Oracle.1;Data Source=" + ConnectionValue(gDBName) +
               ";User Id=" + ConnectionValue(gUsuario) + ";Password=" + ConnectionValue(gUserPassWord) + ";";
    }
    // Always SQLOLEDB here, whatever gProveedor holds; the blank in "Database ="
    // is what the suite has always written.
    return "PROVIDER=" + pSQLOLEDB() + ";" + "Server=" + ConnectionValue(gServidor) + ";" +
           "Database =" + ConnectionValue(gDBName) + ";" + "UId=" + ConnectionValue(gUsuario) + ";" +
           "Pwd=" + ConnectionValue(gUserPassWord) + ";" + gExtended;
}

bool DB_Dll::AskConnectionParameters() {
    AccessDialogRequest request;
    request.TxtDbName = gDBName;
    request.TxtServidor = gServidor;
    request.TxtUserId = gUsuarioLogeado;
    request.TxtUserPassword = gPassword;
    request.CboPlataformaDB = 0;
    ShowAccessDialog(request);
    if (!request.Aceptar) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = request.TxtDbName;
    gServidor = request.TxtServidor;
    gUsuario = request.TxtUserId;
    gUserPassWord = request.TxtUserPassword;
    if (request.CboPlataformaDB != 0) {
        gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        if (!gServidor.contains(QLatin1Char('#')))
            gServidor += QLatin1Char('#');
    } else {
        gProveedor = pSQLOLEDB();
    }
    return true;
}

QString DB_Dll::ConnectionErrorMessage() const {
    const adodb::Error& error = gCnn.GetErrors().Item(0);
    const DB_Dll& shared = SharedDB();
    return " Estado de Sql: " + error.SQLState + kCr + "Numero de Error: " + SignedText(error.Number) + kCr +
           "Descripcion: " + error.Description + kCr + "Codigo Nativo: " + SignedText(error.NativeError) +
           kCr + kCrLf + "Nombre de Proceso: " + shell::ExecutableName() + kCr + kCrLf + kCrLf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCrLf +
           "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, por "
           "ejemplo : " +
           shared.gServidor + "\\ORBALIS" + kCrLf + "3. Verifique si el inicio de sesion para el usuario " +
           shared.gUsuario + " existe" + kCrLf + kCrLf + kCrLf + " - Desea Intentarlo Nuevamente??? ";
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int32_t lCursor, const QString& ConnString,
                             bool ValidaAdmin, bool MuestraError) {
    bool alreadyOpenRetried = false;
    gOpenFlag = true;
    if (gProveedor.isEmpty())
        gProveedor = pSQLOLEDB();
    gConnString = ConnString.trimmed().isEmpty() ? BuildServerConnectionText() : ConnString;
    if (PideParametrosSQL) {
        if (!AskConnectionParameters())
            return;
        gConnString = BuildServerConnectionText();
    }

    // A connection left open by an earlier call is closed once and the step
    // repeated; the second time it counts as an ordinary failure.
    auto retryAlreadyOpen = [&](const adodb::ComError& error) {
        if (error.Number() != adodb::adErrObjectOpen || alreadyOpenRetried)
            return false;
        alreadyOpenRetried = true;
        CloseIgnoringErrors(gCnn);
        return true;
    };
    auto onError = [&](const adodb::ComError& error) {
        if (!MuestraError) {
            if (retryAlreadyOpen(error))
                return OnError::Retry;
            gOpenFlag = false;
            return OnError::GiveUp;
        }
        if (gCnn.GetErrors().Count() > 0) {
            if (ui::MsgBox(ConnectionErrorMessage(), ui::vbYesNo + ui::vbCritical,
                           QStringLiteral(" Error de Conexion a Base de Datos")) != ui::vbYes) {
                gOpenFlag = false;
                return OnError::GiveUp;
            }
            gCnn.GetErrors().Clear();
            // Cancelling the access dialog here ends the attempt, as it does
            // when the parameters are asked for the first time.
            if (!AskConnectionParameters())
                return OnError::GiveUp;
            gConnString = BuildServerConnectionText();
            return OnError::Retry;
        }
        if (retryAlreadyOpen(error))
            return OnError::Retry;
        ui::MsgBox(error.Description(), ui::vbOKOnly, QString());
        // The flag must not claim a connection that did not open.
        if (gCnn.State() != adodb::adStateOpen)
            gOpenFlag = false;
        return OnError::GiveUp;
    };

    const bool opened = RunStep(
        [&] {
            gCnn.SetCursorLocation(lCursor);
            gCnn.Open(gConnString, QString(), QString(), adodb::adOptionUnspecified);
        },
        onError);
    if (!opened)
        return;

    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    if (gDBName.trimmed().isEmpty())
        return;
    if (!RunStep([&] { gCnn.SetDefaultDatabase(gDBName); }, onError))
        return;
    if (!SharedDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
        return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    DecideAdministrator();
}

void DB_Dll::DecideAdministrator() {
    const auto administrador =
        DatosTabla(QStringLiteral("ta_usuarios"), gUsuarioLogeado, QStringLiteral("Administrador"),
                   QStringLiteral("nombre"), 8, QString(), true, false);
    gEsAdmin = utilidades_.TextToNumber(administrador.value_or(QString())) == 1;
}

void DB_Dll::ReintentaConectar() {
    gOpenFlag = false;
    auto onError = [&](const adodb::ComError& error) {
        gOpenFlag = false;
        // An unspecified provider failure means the server is still out of
        // reach; the caller's prompt loop handles that without a dialog.
        if (error.Number() == adodb::E_FAIL_)
            return OnError::GiveUp;
        return FromAnswer(
            TratamientoErrores(suite::Failure::From(error), std::nullopt, QStringLiteral("AbrirRecordset")));
    };
    if (!RunStep([&] { gCnn.SetCommandTimeout(90); }, onError))
        return;
    const bool closed = RunStep(
        [&] {
            try {
                gCnn.Close();
            } catch (const adodb::ComError& error) {
                if (error.Number() != adodb::adErrObjectClosed)
                    throw;
            }
        },
        onError);
    if (!closed)
        return;
    const DB_Dll& shared = SharedDB();
    if (!RunStep([&] { gCnn.Open(QString(), shared.gUsuario, shared.gUserPassWord); }, onError))
        return;
    gOpenFlag = true;
    ++reconexiones_;
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    if (gDBName.trimmed().isEmpty()) {
        CmdDlg.SetTitle(QStringLiteral("Buscar Base de Datos"));
        CmdDlg.SetFilter(QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
        CmdDlg.Show();
        gDBName = CmdDlg.FileName();
        if (CmdDlg.Status() != 0)
            return;
    }
    const QString text = !ConnString.isEmpty()
                             ? ConnString
                             : "PROVIDER=" + gProveedor + ";" + "Data Source =" + gDBName + ";" + CadenaID +
                                   "=" + gUsuario + ";" + CadenaPWD + "=" + gUserPassWord + ";" + gExtended;
    try {
        gCnn.Open(text, QString(), QString(), adodb::adOptionUnspecified);
        gConnString = text;
    } catch (const adodb::ComError&) {
        // The provider's errors stay in the connection's list for the caller.
    }
}

bool DB_Dll::SharedConnectionLost() const {
    const adodb::Errors& errors = SharedDB().gCnn.GetErrors();
    return errors.Count() > 0 && errors.Item(0).NativeError == adodb::kNativeLostConnection;
}

TransactionLost::TransactionLost()
    : std::runtime_error(
          "Se perdió la conexión con la base de datos en medio de la grabación; la conexión se "
          "restableció y no se grabó nada de esta operación.") {}

bool DB_Dll::RecuperaConexionPerdida() {
    if (!SharedConnectionLost())
        return false;
    int counter = 0;
    RecoverLostConnection(counter, 3);
    return gOpenFlag;
}

DB_Dll::Recovery DB_Dll::RecoverLostConnection(int& counter, int attemptsBeforeFirstPrompt) {
    // Repeating the last statement on the new connection would leave half of a
    // change written outside its transaction: the change starts over instead.
    const bool heldTransaction = gCnn.InTransaction();
    ReintentaConectar();
    if (gOpenFlag && heldTransaction)
        throw TransactionLost();
    if (gOpenFlag) {
        // The connection came back: repeat the statement, but not forever.
        ++counter;
        return counter < 3 ? Recovery::RepeatStatement : Recovery::OrdinaryTreatment;
    }
    int attempts = attemptsBeforeFirstPrompt;
    for (;;) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            ReintentaConectar();
            if (gOpenFlag && heldTransaction)
                throw TransactionLost();
            if (gOpenFlag)
                return Recovery::RepeatStatement;
        }
        const int answer = ui::MsgBox(LostConnectionPrompt(SharedDB()), ui::vbYesNo + ui::vbCritical,
                                      QStringLiteral("AVISO AL OPERADOR"));
        // Without the database the program cannot go on; nothing is saved.
        if (answer != ui::vbYes)
            ui::EndProgram(0);
        attempts = 1;
    }
}

}  // namespace vandria::data
