#pragma once

#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>

namespace vandria::lookup {
class Lib_FrmCons3;
}

namespace vandria::test {

// A company database EMPRESA (the suite schema) in a temporary program folder,
// opened on the shared data-access object, with sellers, users and a table of
// assorted column types; the operator and the program's end scripted.
class LookupFixture : public ::testing::Test {
protected:
    LookupFixture();
    ~LookupFixture() override;

    // Runs statements on the company database directly, beside the program's connection.
    void Exec(const QString& sql);
    void SetSetting(const QString& clave, const QString& valor);
    // Opens the shared data-access object on EMPRESA, as the start-up does.
    void OpenCompany();

    // A dialog for `sql`, set up as the lookup request sets it, loaded and shown
    // (offscreen); deleted by the caller.
    lookup::Lib_FrmCons3* LoadedDialog(const QString& sql, const QString& campoDevuelto = {});

    // Every row's text in one column, in screen order.
    static QStringList Column(const lookup::Lib_FrmCons3& dialog, int column);

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;
};

}  // namespace vandria::test
