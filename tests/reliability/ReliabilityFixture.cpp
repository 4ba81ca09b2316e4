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
    ui::SetOperator(this);
}

AnsweringOperator::~AnsweringOperator() {
    ui::SetOperator(nullptr);
}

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
    shown_.push_back({prompt, title, buttons, answer});
    return answer;
}

std::optional<QString> AnsweringOperator::InputBox(const QString& prompt, const QString& title,
                                                   const QString&) {
    shown_.push_back({prompt, title, 0, 0});
    return std::nullopt;
}

int AnsweringOperator::ShowModal(QObject& dialog) {
    if (modals_.empty())
        return 0;
    ModalScript script = std::move(modals_.front());
    modals_.pop_front();
    return script(dialog);
}

std::optional<QString> AnsweringOperator::ChooseFile(const QString&, const QString&) {
    return std::nullopt;
}

// ------------------------------------------------------------------ the fixture

QTemporaryDir* ReliabilityFixture::demo_ = nullptr;

void ReliabilityFixture::SetUpTestSuite() {
    demo_ = new QTemporaryDir;
    const demo::DemoResult result = demo::CreateDemoCompany(demo_->path(), demo::DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

void ReliabilityFixture::TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
}

ReliabilityFixture::ReliabilityFixture() {
    ResetSession();
    // The error log goes to the program folder.
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    QDir().mkpath(folder_.Path() + "/databases");
    const QDir source(demo_->path() + "/databases");
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder_.Path() + "/databases/" + file);
}

ReliabilityFixture::~ReliabilityFixture() {
    ResetSession();
}

void ReliabilityFixture::ResetSession() {
    replication::LiberaConexiones();
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
}

void ReliabilityFixture::AppendReport(const QString& file, const QString& row) {
    const QString folder = qEnvironmentVariable("VANDRIA_RELIABILITY_REPORT");
    if (folder.isEmpty())
        return;
    QFile table(QDir(folder).filePath(file));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Append)) << table.fileName().toStdString();
    table.write(row.toUtf8());
}

QString ReliabilityFixture::DatabaseFile(const QString& database) const {
    return demo::DemoDatabaseFile(folder_.Path(), database);
}

void ReliabilityFixture::Exec(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

std::set<std::string> ReliabilityFixture::Column(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    demo::Statement statement(file.Handle(), sql.toStdString());
    std::set<std::string> values;
    while (statement.Next())
        values.insert(statement.Text(0));
    return values;
}

std::string ReliabilityFixture::Value(const QString& database, const QString& sql) {
    const auto values = Column(database, sql);
    return values.empty() ? "<none>" : *values.begin();
}

std::set<std::string> ReliabilityFixture::Tasks(const QString& database, const QString& user,
                                                const char* system) {
    return Column(database, "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "' AND SISTEMA = '" +
                                system + "'");
}

bool ReliabilityFixture::IntegrityOk(const QString& database) {
    return Column(database, "PRAGMA integrity_check") == std::set<std::string>{"ok"};
}

std::unique_ptr<authorization::FrmVandriaTareas> ReliabilityFixture::OpenMainScreen() {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    auto window = std::make_unique<authorization::FrmVandriaTareas>();
    window->Form_Load();
    return window;
}

std::unique_ptr<groups::FrmGrupos> ReliabilityFixture::OpenGroupScreen() {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    auto window = std::make_unique<groups::FrmGrupos>(QString::fromLatin1(demo::kDemoSystem));
    window->Form_Load();
    return window;
}

void ReliabilityFixture::Confirm(authorization::FrmVandriaTareas& window, const QString& name) {
    window.txtfields[0]->setText(name);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(window.txtfields[0], &press);
}

}  // namespace vandria::test
