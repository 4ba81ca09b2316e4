#pragma once

#include "data/AccessDialog.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedAccessDialog.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

// Shows texts readably in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vandria::test {

// A temporary program folder holding the embedded server's databases: the
// company database EMPRESA (the suite schema) and the statistics database,
// with a fresh session, the operator and the program's end scripted.
class CompanyFixture : public ::testing::Test {
protected:
    CompanyFixture();
    ~CompanyFixture() override;

    QString DatabaseFile(const QString& database) const;
    void CreateCompany(const QString& database);
    void CreateStatistics();
    // Runs statements on a database file directly, beside the program's connection.
    void Exec(const QString& database, const QString& sql);
    QString QueryText(const QString& database, const QString& sql);
    qint64 QueryInt(const QString& database, const QString& sql);
    // A row of TA_USUARIOS with the password stored as the suite stores it.
    void AddUser(const QString& name, const QString& password,
                 const QString& sistema = QStringLiteral("xb714kd"), int administrador = 0,
                 const QString& database = QStringLiteral("EMPRESA"));
    // Opens the shared data-access object on a company database, as the start-up does.
    void OpenCompany(const QString& database = QStringLiteral("EMPRESA"));
    // The text of the program's error log, "" when there is none.
    QString ErrorLog() const;

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;
    ScriptedAccessDialog dialog_;
};

}  // namespace vandria::test
