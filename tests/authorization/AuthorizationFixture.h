#pragma once

#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>

namespace vandria::test {

// A temporary program folder for the embedded server's databases, with a fresh
// session, the operator and the program's end scripted.
class SessionFixture : public ::testing::Test {
protected:
    SessionFixture();
    ~SessionFixture() override;

    QString DatabaseFile(const QString& database) const;
    // Runs statements on a database file directly, beside the program's connection.
    void Exec(const QString& database, const QString& sql);
    qint64 QueryInt(const QString& database, const QString& sql);
    // Opens the shared data-access object on a database of the embedded server.
    void OpenCompany(const QString& database);

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;

private:
    static void ResetSession();
};

}  // namespace vandria::test
