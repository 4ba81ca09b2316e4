// The data layer's error dialog and its log file.
#include "data/DB_Dll.h"

#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "suite/Ansi.h"

#include <QDateTime>

namespace vandria::data {

namespace {

// Abort, Retry and Ignore with the critical icon.
constexpr int kDefaultButtons = 18;

}  // namespace

int16_t DB_Dll::TratamientoErrores(const suite::Failure& CodErr, std::optional<int> Botones,
                                   const std::optional<QString>& Rutina) {
    if (CodErr.Number == 0)
        return 0;
    const QString message = "Ha ocurrido el Siguiente Error (" + QString::number(CodErr.Number).trimmed() +
                            ") " + CodErr.Description.trimmed();
    const QString routinePart = Rutina ? " - " + *Rutina : QString();
    const QString title = CodErr.Source + routinePart + " Aviso al operador!!! - 5 ";
    const int answer = ui::MsgBox(message, Botones.value_or(kDefaultButtons), title);

    const QDateTime now = QDateTime::currentDateTime();
    const QString line = now.toString(QStringLiteral("MM-dd-yyyy")) + " " +
                         now.toString(QStringLiteral("HH:mm:ss")) + " Rutina: " + routinePart.trimmed() +
                         " Mensaje " + message.trimmed() + " Respondió : " + ui::AnswerWord(answer) +
                         suite::kCrLf;
    const QString path =
        !gLogErr.isEmpty() ? gLogErr : utilidades_.WithBackslash(shell::ProgramFolder()) + "KXERR.LOG";
    // A log that cannot be written loses the line; the answer still counts.
    suite::AppendAnsiFile(path, line);
    return static_cast<int16_t>(answer);
}

}  // namespace vandria::data
