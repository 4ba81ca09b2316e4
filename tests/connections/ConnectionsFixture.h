#pragma once

#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace vandria::test {

// A fresh program folder (where BASES.TXT lives), a scripted operator that
// fails the test on any prompt it was not told about, and a fresh session of
// the shared data-access object.
class ConnectionsTest : public ::testing::Test {
protected:
    ConnectionsTest();
    ~ConnectionsTest() override;

    // The connections file, written or read as raw bytes.
    QString BasesPath() const;
    void WriteBases(const QByteArray& bytes) const;
    QByteArray ReadBases() const;

    // An embedded database with a small TA_USUARIOS table (ADMIN / "clave"),
    // under the program folder's "databases" folder, served by `server`.
    void CreateDatabase(const QString& server, const QString& name) const;

    TempProgramFolder folder;
    ScriptedOperator op;
};

}  // namespace vandria::test
