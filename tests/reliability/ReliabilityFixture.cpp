/*
 * Replaces the person at the screen with a scripted operator and gives the reliability tests their
 * shared helpers. While an AnsweringOperator exists it receives every message box, input box,
 * modal dialog and file choice, records each one in order, and answers from counters that Clear
 * resets between runs. The fixture helpers read the demo company's databases through Column, open
 * the main or group screen after setting the demo command line, and append rows to a report table
 * when one is asked for.
 */
#include "reliability/ReliabilityFixture.h"

#include "authorization/FrmVandriaTareas.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "groups/FrmGrupos.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Enums.h"
#include "platform/ui/ProgressBanner.h"
#include "replication/ModGruposEmp.h"
#include "startup/IniciaSistema.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

namespace vandria::test {

// ------------------------------------------------------------------ the operator

AnsweringOperator::AnsweringOperator() : previous_(&ui::CurrentOperator()) {
    // Installed on construction, so the scripted answers start with the object's life.
    ui::SetOperator(this);
}

AnsweringOperator::~AnsweringOperator() {
    ui::SetOperator(nullptr);
}

// Resets the counters as well as the record, so the first Yes/No and Retry limits count again from
// zero after each Clear.
void AnsweringOperator::Clear() {
    shown_.clear();
    modals_.clear();
    retried_ = 0;
    questions_ = 0;
}

bool AnsweringOperator::Saw(const QString& text) const {
    for (const Shown& message : shown_)
        if (message.prompt.contains(text) || message.title.contains(text))
            return true;
    return false;
}

// The button set alone picks the answer. For Yes/No, questions_ grows before the comparison: with
// yes_ at 3 the first three questions get Yes and the fourth No, and with yes_ at 0 the very first
// gets No. For Retry, retried_ is compared before it grows: with retries_ at 2 the answers are
// Retry, Retry, then Abort or Cancel. Any other set gets OK.
int AnsweringOperator::MsgBox(const QString& prompt, int buttons, const QString& title) {
    int answer = ui::vbOK;
    switch (buttons & ui::kButtonSetMask) {
        case ui::vbOKOnly:
        case ui::vbOKCancel:
            answer = ui::vbOK;
            break;
        case ui::vbYesNo:
        case ui::vbYesNoCancel:
            answer = ++questions_ <= yes_ ? ui::vbYes : ui::vbNo;
            break;
        case ui::vbAbortRetryIgnore:
            answer = retried_++ < retries_ ? ui::vbRetry : ui::vbAbort;
            break;
        case ui::vbRetryCancel:
            answer = retried_++ < retries_ ? ui::vbRetry : ui::vbCancel;
            break;
        default:
            break;
    }
    // Every box is recorded with the answer it got, so tests can check both what was asked and
    // what came back.
    shown_.push_back({prompt, title, buttons, answer});
    return answer;
}

std::optional<QString> AnsweringOperator::InputBox(const QString& prompt, const QString& title,
                                                   const QString&) {
    // Recorded with no buttons and answer 0, and no text is ever entered.
    shown_.push_back({prompt, title, 0, 0});
    return std::nullopt;
}

int AnsweringOperator::ShowModal(QObject& dialog) {
    // With no script queued the dialog is answered with 0.
    if (modals_.empty())
        return 0;
    // Scripts are used first in, first out, one per dialog.
    ModalScript script = std::move(modals_.front());
    modals_.pop_front();
    return script(dialog);
}

std::optional<QString> AnsweringOperator::ChooseFile(const QString&, const QString&) {
    return std::nullopt;
}

// ------------------------------------------------------------------ the fixture

void ReliabilityFixture::AppendReport(const QString& file, const QString& row) {
    // Without the variable the report is skipped silently, so ordinary runs write nothing.
    const QString folder = qEnvironmentVariable("VANDRIA_RELIABILITY_REPORT");
    if (folder.isEmpty())
        return;
    QFile table(QDir(folder).filePath(file));
    // Appended, not replaced, so the rows of several tests build one table; a folder that cannot
    // be written fails the test.
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Append)) << table.fileName().toStdString();
    table.write(row.toUtf8());
}

std::set<std::string> ReliabilityFixture::Tasks(const QString& database, const QString& user,
                                                const char* system) {
    // Column yields a set, so the comparison ignores row order and duplicate rows count once.
    return Column(database, "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "' AND SISTEMA = '" +
                                system + "'");
}

bool ReliabilityFixture::IntegrityOk(const QString& database) {
    // A sound database answers with the single row "ok"; any other answer means a problem was
    // found.
    return Column(database, "PRAGMA integrity_check") == std::set<std::string>{"ok"};
}

std::unique_ptr<authorization::FrmVandriaTareas> ReliabilityFixture::OpenMainScreen() {
    // Set before the window exists, so that Form_Load reads the demo company's parameters.
    startup::SetProcessCommandLine(demo::DemoParameterString());
    auto window = std::make_unique<authorization::FrmVandriaTareas>();
    window->Form_Load();
    return window;
}

std::unique_ptr<groups::FrmGrupos> ReliabilityFixture::OpenGroupScreen() {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    // The system is started with an empty first argument and a client-side cursor before the group
    // window is built.
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    auto window = std::make_unique<groups::FrmGrupos>(QString::fromLatin1(demo::kDemoSystem));
    window->Form_Load();
    return window;
}

void ReliabilityFixture::Confirm(authorization::FrmVandriaTareas& window, const QString& name) {
    window.txtfields[0]->setText(name);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // A real Return key press goes through the event path, so whatever handles the key in the box
    // runs just as it does for a person typing.
    QApplication::sendEvent(window.txtfields[0], &press);
}

}  // namespace vandria::test
