#pragma once

#include "support/DemoCompanyTest.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <string>

namespace vandria::test {

// A copy of the demo company (made once per suite) in a temporary program
// folder, a fresh session and the operator scripted; the databases are read
// and written beside the program through their files.
class CompareFixture : public DemoCompanyTest {
protected:
    std::set<std::string> Tasks(const QString& database, const QString& user);

    ScriptedOperator operator_;
};

}  // namespace vandria::test
