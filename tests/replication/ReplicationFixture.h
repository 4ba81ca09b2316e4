#pragma once

#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

// Shows texts readably in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vandria::test {

// A fresh copy of the demo company (suite database DEMO, points of sale
// DEMO_PV01 and DEMO_PV02, group database DEMO_GRUPO) in a temporary program
// folder, with the shared data-access object open on DEMO and the operator
// and the program's end scripted.
class ReplicationFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    ReplicationFixture();
    ~ReplicationFixture() override;

    QString DatabaseFile(const QString& database) const;
    // Runs statements on a database file directly, beside the program's connections.
    void Exec(const QString& database, const QString& sql);
    qint64 QueryInt(const QString& database, const QString& sql);
    // The first column of every row, as text.
    QStringList QueryColumn(const QString& database, const QString& sql);
    QString QueryText(const QString& database, const QString& sql);

    // A user of the company database with `grants` task grants T00001... of the
    // demo system, replacing whatever the user had there.
    void CreateUser(const QString& database, const QString& name, int grants,
                    const QString& descripcion = QStringLiteral("Usuario de prueba"));
    // The user's grants in a database, sorted.
    QStringList Grants(const QString& database, const QString& user);
    // Sets a key of the company database's settings.
    void SetSetting(const QString& clave, const QString& valor, const QString& valorAux = {});

    TempProgramFolder folder_;
    ScriptedOperator operator_;
    ExitRecorder exit_;

private:
    static void ResetSession();
};

}  // namespace vandria::test
