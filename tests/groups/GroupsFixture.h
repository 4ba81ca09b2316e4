#pragma once

#include "groups/FrmGrupos.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <string>

class QTreeWidgetItem;

namespace vandria::test {

// A copy of the demo company in a temporary program folder, a fresh session
// logged in as its administrator, and the operator scripted.
class GroupsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    GroupsFixture();
    ~GroupsFixture() override;

    // Starts the session (settings read now) and opens the group screen,
    // answering the question about clients and suppliers when it is asked.
    std::unique_ptr<groups::FrmGrupos> Open(bool withClients = false);
    // Loads a group as the operator does: selected in the list, then the button.
    static void LoadGroup(groups::FrmGrupos& window, const QString& name);

    void Exec(const QString& database, const QString& sql);
    void Demo(const QString& sql) { Exec("DEMO", sql); }
    // The first column's values, sorted.
    std::set<std::string> Column(const QString& database, const QString& sql);
    std::string Value(const QString& database, const QString& sql);

    static QStringList CheckedUsers(const groups::FrmGrupos& window);
    static void SetUserChecked(groups::FrmGrupos& window, const QString& name, bool checked);
    // An operator's click on a node's check box.
    static void Click(QTreeWidgetItem* node, bool checked);

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;

private:
    static void ResetSession();
    static QTemporaryDir* demo_;
};

}  // namespace vandria::test
