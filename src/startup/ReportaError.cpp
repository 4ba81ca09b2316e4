/*
 * Shows failures to the operator and records them. ReportaError builds the message and title,
 * shows the dialog, then appends a line with the answer to KXERR.LOG in the folder LogFolder
 * picks, using LogLine for its text. GrabaErrorAux writes one row to AUX_ERR on the shared
 * connection, each step run through Attempt so that a failing step is skipped and the rest are
 * still tried.
 */
#include "startup/ReportaError.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/adodb/Recordset.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/Steps.h"
#include "suite/Ansi.h"
#include "suite/Equipo.h"
#include "suite/Utilidades.h"

#include <QProcessEnvironment>

namespace vandria::startup {

namespace {

constexpr int kDefaultButtons = ui::vbAbortRetryIgnore + ui::vbCritical;  // 18

// An environment variable as Windows reads it: the name without regard to case.
QString EnvironmentValue(const QString& name) {
    // The exact spelling is tried first; only when it is unset is the whole environment scanned,
    // and the first key equal to it without regard to case wins. A variable that is unset and one
    // that is empty both give empty text.
    const QByteArray exact = name.toLocal8Bit();
    if (qEnvironmentVariableIsSet(exact.constData()))
        return qEnvironmentVariable(exact.constData());
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    return {};
}

// Only blanks at the right end go; tabs and leading blanks stay.
QString TrimRight(QString text) {
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

// In the title this gives "Source - Rutina Aviso..."; in the log line it is trimmed to "- Rutina".
QString RoutinePart(const QString& rutina) {
    return rutina.isEmpty() ? QString() : " - " + rutina;
}

// Example: number 547 with description " conflict " gives "Ha ocurrido el Siguiente Error (547)
// conflict".
QString MessageText(const suite::Failure& error) {
    return "Ha ocurrido el Siguiente Error (" + QString::number(error.Number) + ") " +
           error.Description.trimmed();
}

}  // namespace

QString LogFolder() {
    QString folder;
    // The suite has always keyed this on "temp" and then taken "tmp".
    if (!EnvironmentValue(QStringLiteral("temp")).isEmpty())
        folder = EnvironmentValue(QStringLiteral("tmp")).trimmed();
    if (folder.isEmpty())
        folder = suite::Equipo::Instance().LogFolder();
    // Whatever WithBackslash returns, a "/" is added unless the text already ends in one.
    folder = suite::Utilidades::Instance().WithBackslash(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}


QString LogLine(const QDateTime& when, const QString& rutina, const suite::Failure& error, int answer) {
    // The date is month-day-year, followed by the time, the routine, the message and the dialog's
    // answer as a word.
    return when.toString(QStringLiteral("MM-dd-yyyy")) + " " + when.toString(QStringLiteral("HH:mm:ss")) +
           " Rutina: " + RoutinePart(rutina).trimmed() + " Mensaje " + MessageText(error).trimmed() +
           QStringLiteral(" Respondió : ") + ui::AnswerWord(answer) + suite::kCrLf;
}

int16_t ReportaError(const suite::Failure& error, std::optional<int> botones, const QString& rutina) {
    // A failure number of 0 means no failure: nothing is shown or logged.
    if (error.Number == 0)
        return 0;
    const QString title = error.Source + RoutinePart(rutina) + " Aviso al operador!!! - 2 ";
    // The call waits for the operator's answer, which is returned narrowed to 16 bits.
    const int answer = ui::MsgBox(MessageText(error), botones.value_or(kDefaultButtons), title);
    // The line is written after the answer; a log that cannot be written loses it.
    suite::AppendAnsiFile(LogFolder() + "KXERR.LOG",
                          LogLine(QDateTime::currentDateTime(), rutina, error, answer));
    return static_cast<int16_t>(answer);
}

void GrabaErrorAux(const QString& Sql, QString& Proceso, int32_t Numero, const QString& Descripcion) {
    // The caller's variable is filled too, so later calls made with it reuse the executable name.
    if (Proceso.isEmpty())
        Proceso = shell::ExecutableName();
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    adodb::Recordset rs;
    const QString proceso = Proceso;
    Attempt([&] {
        // One row is enough: the dynamic, optimistic recordset is opened only so that AddNew can
        // append to AUX_ERR.
        db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, &db.gCnn,
                          adodb::adOpenDynamic, adodb::adLockOptimistic);
    });
    // Each step stands alone: if the open failed, the following steps still run and their database
    // failures are skipped the same way.
    Attempt([&] { rs.AddNew(); });
    Attempt([&] { rs["Proceso"] = proceso; });
    // The date is stored as text in day/month/two-digit-year hour:minute form.
    Attempt([&] { rs["fecha"] = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm")); });
    Attempt([&] { rs["Error"] = Numero; });
    // The library cuts to the width and pads with blanks; the padding is not stored.
    Attempt([&] { rs["Descripcion"] = TrimRight(util.FitToWidth(Descripcion, 250)); });
    Attempt([&] { rs["Sql"] = Sql; });
    Attempt([&] { rs["PC"] = suite::Equipo::Instance().MachineName(); });
    Attempt([&] { rs["Usuario"] = data::gUsuarioLogeado; });
    Attempt([&] { rs.Update(); });
    Attempt([&] { db.CierraRecordset(rs); });
}

}  // namespace vandria::startup
