#pragma once

#include "audit/Auditoria.h"
#include "support/DemoCompanyTest.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <string>

namespace vandria::test {

// One row of the trail as the tests compare it: whose, kind, item, old, new.
using Change = TrailRow;

// A copy of the demo company in a temporary program folder, a fresh session
// and the operator scripted.
class AuditFixture : public DemoCompanyTest {
protected:
    void ClearTrail();

    ScriptedOperator operator_;
};

}  // namespace vandria::test
