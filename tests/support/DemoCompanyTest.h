#pragma once

#include "support/ExitRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <tuple>

namespace vandria::test {

// One row of the audit trail as the tests compare it: whose, kind, item, old, new.
using TrailRow = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// A copy of the demo company in a temporary program folder and a fresh
// session; the program's end is recorded instead of leaving the test. The
// company is made once per suite and each test works on its own copy of its
// databases, read and written beside the program through their files.
class DemoCompanyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    DemoCompanyTest();
    ~DemoCompanyTest() override;

    // Lets go of every program-wide object a session leaves behind.
    static void ResetSession();

    QString DatabaseFile(const QString& database) const;
    void Exec(const QString& database, const QString& sql);
    void Demo(const QString& sql) { Exec("DEMO", sql); }
    // The first column's values, sorted; and the first of them ("<none>" for none).
    std::set<std::string> Column(const QString& database, const QString& sql);
    std::string Value(const QString& database, const QString& sql);
    // The audit trail's rows in DEMO (from the database file, not through the
    // program), with who wrote them and from where: "ADMINISTRADOR|ORIGEN".
    std::set<TrailRow> Trail(std::set<std::string>* writers = nullptr);

    TempProgramFolder folder_;
    ExitRecorder exit_;

private:
    static QTemporaryDir* demo_;
};

}  // namespace vandria::test
