#include "groups/GroupsFixture.h"

#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "groups/CodeTree.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Enums.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/IniciaSistema.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace vandria::test {

QTemporaryDir* GroupsFixture::demo_ = nullptr;

void GroupsFixture::SetUpTestSuite() {
    demo_ = new QTemporaryDir;
    const demo::DemoResult result = demo::CreateDemoCompany(demo_->path(), demo::DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

void GroupsFixture::TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
}

GroupsFixture::GroupsFixture() {
    ResetSession();
    for (const char* name : {"temp", "tmp", "TEMP", "TMP"})
        qunsetenv(name);
    QDir().mkpath(folder_.Path() + "/databases");
    const QDir source(demo_->path() + "/databases");
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder_.Path() + "/databases/" + file);
}

GroupsFixture::~GroupsFixture() {
    ResetSession();
}

void GroupsFixture::ResetSession() {
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    adodb::EmbeddedServers::Reset();
    ui::SetBanner(nullptr);
    startup::SharedLookupSettings() = {};
    startup::SetProcessCommandLine(std::nullopt);
}

std::unique_ptr<groups::FrmGrupos> GroupsFixture::Open(bool withClients) {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    auto window = std::make_unique<groups::FrmGrupos>(QString::fromLatin1(demo::kDemoSystem));
    if (data::gBloqueoActivo)
        operator_.Answer(withClients ? ui::vbYes : ui::vbNo);
    window->Form_Load();
    return window;
}

void GroupsFixture::LoadGroup(groups::FrmGrupos& window, const QString& name) {
    const auto found = window.lstGrupos->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    window.lstGrupos->setCurrentItem(found.front());
    window.cmdAgregarGrupo->click();
}

void GroupsFixture::Exec(const QString& database, const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), database).toStdString(),
                          demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

std::set<std::string> GroupsFixture::Column(const QString& database, const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), database).toStdString(),
                          demo::SqliteFile::Mode::ReadOnly);
    demo::Statement statement(file.Handle(), sql.toStdString());
    std::set<std::string> values;
    while (statement.Next())
        values.insert(statement.Text(0));
    return values;
}

std::string GroupsFixture::Value(const QString& database, const QString& sql) {
    const auto values = Column(database, sql);
    return values.empty() ? "<none>" : *values.begin();
}

QStringList GroupsFixture::CheckedUsers(const groups::FrmGrupos& window) {
    QStringList names;
    for (int i = 0; i < window.lstUsuariosSel->count(); ++i)
        if (window.lstUsuariosSel->item(i)->checkState() == Qt::Checked)
            names << window.lstUsuariosSel->item(i)->text();
    return names;
}

void GroupsFixture::SetUserChecked(groups::FrmGrupos& window, const QString& name, bool checked) {
    const auto found = window.lstUsuariosSel->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    found.front()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void GroupsFixture::Click(QTreeWidgetItem* node, bool checked) {
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace vandria::test
