#pragma once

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

// One row of the audit trail: whose, kind, item, old, new.
using TrailRow = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// A copy of the demo company (made once per suite) in a temporary program
// folder, a fresh session and the operator scripted; the databases are read
// and written beside the program through their files.
class CompareFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    CompareFixture();
    ~CompareFixture() override;

    void Exec(const QString& database, const QString& sql);
    std::set<std::string> Column(const QString& database, const QString& sql);
    std::set<std::string> Tasks(const QString& database, const QString& user);
    // The trail's rows, with who wrote them and from where ("ADMINISTRADOR|ORIGEN").
    std::set<TrailRow> Trail(std::set<std::string>* writers = nullptr);

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;

private:
    static void ResetSession();
    static QTemporaryDir* demo_;
};

}  // namespace vandria::test
