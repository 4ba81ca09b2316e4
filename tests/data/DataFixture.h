#pragma once

#include "QtPrinters.h"
#include "data/AccessDialog.h"
#include "data/DB_Dll.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedAccessDialog.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace vandria::test {

// A fresh program folder with an embedded company database "EMPRESA" on the
// server "VANDRIA", a scripted operator that fails the test on any unexpected
// prompt, and a fresh session.
class DataTest : public ::testing::Test {
protected:
    DataTest();
    ~DataTest() override;

    // Creates (or adds to) an embedded database file directly, outside the program.
    void ExecDirect(const QString& database, const QString& sql) const;
    // The first column of the first row, as text ("" for NULL or no row).
    QString QueryDirect(const QString& database, const QString& sql) const;
    QString DatabaseFile(const QString& database) const;

    // Opens `db` on the company database with the database account, as the
    // start-up does; administrator test off unless asked.
    void OpenCompany(data::DB_Dll& db, bool validaAdmin = false, bool muestraError = false) const;

    TempProgramFolder folder_;
    ScriptedOperator operator_;
};

}  // namespace vandria::test
