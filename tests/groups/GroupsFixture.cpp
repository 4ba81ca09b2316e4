/*
 * Drives the group screen for the tests. Open sets the process command line from the demo
 * parameters, starts the system and builds the window. When the lock setting is on, it queues the
 * answer to the clients-and-suppliers question before Form_Load asks it. LoadGroup, CheckedUsers
 * and SetUserChecked find list rows by exact text. Click only sets a node's check state and leaves
 * any carrying to other nodes to the screen.
 */
#include "groups/GroupsFixture.h"

#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "groups/CodeTree.h"
#include "platform/adodb/Enums.h"
#include "startup/IniciaSistema.h"
#include "startup/Parametros.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace vandria::test {

std::unique_ptr<groups::FrmGrupos> GroupsFixture::Open(bool withClients) {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    auto window = std::make_unique<groups::FrmGrupos>(QString::fromLatin1(demo::kDemoSystem));
    // The answer must be queued before Form_Load, which asks the question while loading; with the
    // lock off no question comes, so nothing is queued.
    if (data::gBloqueoActivo)
        operator_.Answer(withClients ? ui::vbYes : ui::vbNo);
    window->Form_Load();
    return window;
}

void GroupsFixture::LoadGroup(groups::FrmGrupos& window, const QString& name) {
    const auto found = window.lstGrupos->findItems(name, Qt::MatchExactly);
    // An ASSERT in a void function returns at once, so a missing or repeated group name stops here
    // instead of clicking with a stale selection.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    window.lstGrupos->setCurrentItem(found.front());
    window.cmdAgregarGrupo->click();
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
