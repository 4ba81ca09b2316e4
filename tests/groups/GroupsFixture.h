#pragma once

#include "groups/FrmGrupos.h"
#include "support/DemoCompanyTest.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <set>
#include <string>

class QTreeWidgetItem;

namespace vandria::test {

// A copy of the demo company in a temporary program folder, a fresh session
// logged in as its administrator, and the operator scripted.
class GroupsFixture : public DemoCompanyTest {
protected:
    // Starts the session (settings read now) and opens the group screen,
    // answering the question about clients and suppliers when it is asked.
    std::unique_ptr<groups::FrmGrupos> Open(bool withClients = false);
    // Loads a group as the operator does: selected in the list, then the button.
    static void LoadGroup(groups::FrmGrupos& window, const QString& name);

    static QStringList CheckedUsers(const groups::FrmGrupos& window);
    static void SetUserChecked(groups::FrmGrupos& window, const QString& name, bool checked);
    // An operator's click on a node's check box.
    static void Click(QTreeWidgetItem* node, bool checked);

    ScriptedOperator operator_;
};

}  // namespace vandria::test
