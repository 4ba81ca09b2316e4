#pragma once

#include "support/DemoCompanyTest.h"
#include "support/ScriptedOperator.h"

#include <QString>

#include <memory>

namespace vandria::authorization {
class FrmVandriaTareas;
}

namespace vandria::test {

// A temporary program folder for the embedded server's databases, with a fresh
// session, the operator and the program's end scripted.
class SessionFixture : public SessionTest {
protected:
    ScriptedOperator operator_;
};

// The demo company's copy with the operator scripted, and the main screen on it.
class DemoScreenFixture : public DemoCompanyTest {
protected:
    // The main screen loaded as at the program's start.
    static std::unique_ptr<authorization::FrmVandriaTareas> Load();
    // Types a name into the user box and confirms it with Enter.
    static void Confirm(authorization::FrmVandriaTareas& window, const QString& name);

    ScriptedOperator operator_;
};

}  // namespace vandria::test
