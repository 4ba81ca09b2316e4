/*
 * Checks the file dialog wrapper against a scripted operator: a chosen path gives the chosen
 * status and that file, a cancel gives the cancelled status and an empty name, and the suite's
 * bar-separated filters convert to Qt's filter syntax.
 */
#include "suite/DialogoArchivo.h"

#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

using namespace vandria;
using namespace vandria::suite;

TEST(DialogoArchivo, StatusZeroAndTheFileWhenChosen) {
    test::ScriptedOperator script;
    // Two answers are queued in order, one for each Show call; the second, with no path, stands
    // for the operator cancelling.
    script.AnswerFile(QStringLiteral("/datos/empresa.mdb")).AnswerFile(std::nullopt);
    DialogoArchivo dialog;
    dialog.SetTitle(QStringLiteral("Abrir base de datos"));
    dialog.SetFilter(QStringLiteral("Access (*.mdb)|*.mdb"));
    dialog.Show();
    EXPECT_EQ(dialog.Status(), DialogoArchivo::kChosen);
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/datos/empresa.mdb"));
    EXPECT_EQ(script.Last().kind, test::ShownPrompt::Kind::FileChooser);
    EXPECT_EQ(script.Last().prompt, QStringLiteral("Abrir base de datos"));

    // A second showing must clear the file kept from the first one.
    dialog.Show();
    EXPECT_EQ(dialog.Status(), DialogoArchivo::kCancelled);
    EXPECT_EQ(dialog.FileName(), QString());
}

TEST(DialogoArchivo, TurnsTheSuiteFilterIntoAQtFilter) {
    struct Case {
        QString suite, qt;
    } cases[] = {
        {"Access (*.mdb)|*.mdb", "Access (*.mdb)"},
        {"Bases|*.mdb;*.accdb|Todos los archivos (*.*)|*.*", "Bases (*.mdb *.accdb);;Todos los archivos (*)"},
        {"Images (*.png *.jpg)", "Images (*.png *.jpg)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogoArchivo::QtFilter(c.suite), c.qt) << c.suite.toStdString();
}
