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

// A temporary program folder for the embedded server's databases and a fresh
// session; the program's end is recorded instead of leaving the test. The
// databases are read and written beside the program through their files.
class SessionTest : public ::testing::Test {
protected:
    SessionTest();
    ~SessionTest() override;

    // Lets go of every program-wide object a session leaves behind.
    static void ResetSession();

    QString DatabaseFile(const QString& database) const;
    void Exec(const QString& database, const QString& sql);
    void Demo(const QString& sql) { Exec("DEMO", sql); }
    qint64 QueryInt(const QString& database, const QString& sql);
    // The first column's values, sorted; and the first of them ("<none>" for none).
    std::set<std::string> Column(const QString& database, const QString& sql);
    std::string Value(const QString& database, const QString& sql);
    // The audit trail's rows in DEMO (from the database file, not through the
    // program), with who wrote them and from where: "ADMINISTRADOR|ORIGEN".
    std::set<TrailRow> Trail(std::set<std::string>* writers = nullptr);
    // Opens the shared data-access object on a database of the embedded server.
    void OpenCompany(const QString& database);

    TempProgramFolder folder_;
    ExitRecorder exit_;
};

// A session on a copy of the demo company: the company is made once per
// suite and each test works on its own copy of its databases.
class DemoCompanyTest : public SessionTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    DemoCompanyTest();

private:
    static QTemporaryDir* demo_;
};

}  // namespace vandria::test
