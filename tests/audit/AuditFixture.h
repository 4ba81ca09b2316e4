#pragma once

#include "audit/Auditoria.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <tuple>

namespace vandria::test {

// One row of the trail as the tests compare it: whose, kind, item, old, new.
using Change = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// A copy of the demo company in a temporary program folder, a fresh session
// and the operator scripted.
class AuditFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    AuditFixture();
    ~AuditFixture() override;

    void Exec(const QString& database, const QString& sql);
    void Demo(const QString& sql) { Exec("DEMO", sql); }
    std::set<std::string> Column(const QString& database, const QString& sql);
    // The trail's rows (from the database file, not through the program), with
    // who wrote them and from where: "ADMINISTRADOR|ORIGEN".
    std::set<Change> Trail(std::set<std::string>* writers = nullptr);
    void ClearTrail();

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;

private:
    static void ResetSession();
    static QTemporaryDir* demo_;
};

}  // namespace vandria::test
