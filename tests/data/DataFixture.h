#pragma once

#include "QtPrinters.h"
#include "data/AccessDialog.h"
#include "data/DB_Dll.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace vandria::test {

// Answers the access dialog from a queue and remembers what it was shown.
class ScriptedAccessDialog {
public:
    using Script = std::function<void(data::AccessDialogRequest&)>;

    ScriptedAccessDialog();
    ~ScriptedAccessDialog();
    ScriptedAccessDialog(const ScriptedAccessDialog&) = delete;
    ScriptedAccessDialog& operator=(const ScriptedAccessDialog&) = delete;

    // The operator types these boxes, picks the platform and presses "Conectar".
    ScriptedAccessDialog& Accept(const QString& database, const QString& server, const QString& user,
                                 const QString& password, int platform = 0);
    // The operator presses "Cancelar".
    ScriptedAccessDialog& Cancel();

    const std::vector<data::AccessDialogRequest>& Shown() const { return shown_; }
    bool AllAnswered() const { return queue_.empty(); }

private:
    std::deque<Script> queue_;
    std::vector<data::AccessDialogRequest> shown_;
    data::AccessDialogHandler previous_;
};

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
