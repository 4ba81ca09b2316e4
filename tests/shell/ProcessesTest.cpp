/*
 * Checks how programs are started. StartProgram returns a process id, or zero, and passes the
 * program, arguments, working folder and window mode through to the starter.
 * OpenWithDefaultHandler hands documents and addresses to xdg-open, but starts an executable
 * itself with its parameters. While a RecordingProcessStarter is in scope, requests are recorded
 * and the number given to its constructor comes back as the process id. The first test, which has
 * no recorder, starts real processes.
 */
#include "platform/shell/Processes.h"
#include "platform/shell/RecordingProcessStarter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vandria::shell;

TEST(StartProgram, GivesTheProcessIdOfAStartedProgramAndZeroWhenNothingStarts) {
    // /bin/true starts and exits, so a positive id is enough; a missing program or an empty name
    // gives 0.
    EXPECT_GT(StartProgram(QStringLiteral("/bin/true")), 0);
    EXPECT_EQ(StartProgram(QStringLiteral("/no/such/program")), 0);
    EXPECT_EQ(StartProgram(QString()), 0);
}

TEST(StartProgram, PassesEachArgumentWholeToTheStarter) {
    RecordingProcessStarter starter(77);
    // One argument holding blanks and semicolons must reach the starter as a single element, not
    // split.
    QStringList arguments{QStringLiteral(" ; @server=SRV; @dbname=EMPRESA 1;")};
    EXPECT_EQ(
        StartProgram(QStringLiteral("/opt/suite/V_MA_CLIENTES"), arguments, QStringLiteral("/opt/suite")),
        77);
    ASSERT_EQ(starter.Requests().size(), 1u);
    const StartRequest& request = starter.Requests()[0];
    EXPECT_EQ(request.program, QStringLiteral("/opt/suite/V_MA_CLIENTES"));
    EXPECT_EQ(request.arguments, arguments);
    EXPECT_EQ(request.workingFolder, QStringLiteral("/opt/suite"));
    // When no window mode is given, kShowNormal is the default.
    EXPECT_EQ(request.showWindow, kShowNormal);
}

TEST(OpenWithDefaultHandler, HandsDocumentsAndAddressesToXdgOpenUnquoted) {
    RecordingProcessStarter starter;
    struct Case {
        QString target;
        QString handed;
    } cases[] = {
        {QStringLiteral("\"/home/ana/Mis documentos/manual.pdf\""),
         QStringLiteral("/home/ana/Mis documentos/manual.pdf")},
        {QStringLiteral("https://www.example.com/ayuda"), QStringLiteral("https://www.example.com/ayuda")},
        {QStringLiteral("  mailto:soporte@example.com "), QStringLiteral("mailto:soporte@example.com")},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(OpenWithDefaultHandler(c.target, {}, {}, kShowMinimized)) << c.target.toStdString();
    ASSERT_EQ(starter.Requests().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(starter.Requests()[i].program, QStringLiteral("xdg-open"));
        EXPECT_EQ(starter.Requests()[i].arguments, QStringList{cases[i].handed});
        EXPECT_EQ(starter.Requests()[i].showWindow, kShowMinimized);
    }
}

TEST(OpenWithDefaultHandler, StartsAProgramItselfWithItsParameters) {
    QTemporaryDir folder;
    QString program = folder.filePath(QStringLiteral("informe"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // Only the owner-execute bit is added; the file must be executable for the handler to start it
    // directly.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    RecordingProcessStarter starter;
    // The bare name is resolved in the working folder. The parameter text is split honouring
    // quotes, so -a "dos palabras" becomes the two arguments checked below.
    EXPECT_TRUE(OpenWithDefaultHandler(QStringLiteral("informe"), QStringLiteral("-a \"dos palabras\""),
                                       folder.path()));
    ASSERT_EQ(starter.Requests().size(), 1u);
    EXPECT_EQ(starter.Requests()[0].program, program);
    EXPECT_EQ(starter.Requests()[0].arguments,
              (QStringList{QStringLiteral("-a"), QStringLiteral("dos palabras")}));
    EXPECT_EQ(starter.Requests()[0].workingFolder, folder.path());
}

TEST(OpenWithDefaultHandler, ReportsFailureWhenNothingCanBeStarted) {
    // A starter that returns 0 makes the call report failure.
    RecordingProcessStarter starter(0);
    EXPECT_FALSE(OpenWithDefaultHandler(QStringLiteral("/tmp/x.pdf")));
    EXPECT_FALSE(OpenWithDefaultHandler(QStringLiteral("  ")));
    EXPECT_FALSE(OpenWithDefaultHandler(QStringLiteral("\"\"")));
    EXPECT_EQ(starter.Requests().size(), 1u);  // the blank targets never reach the starter
}
