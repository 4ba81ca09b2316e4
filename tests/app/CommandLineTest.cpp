/*
 * Checks ParseCommandLine: words that are not flags are joined into the parameter string, and
 * flags take a value either as the next word or after "=". Unknown flags and missing or
 * unacceptable values each give an error message and no command line.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using vandria::app::ParseCommandLine;

TEST(CommandLine, SplitParameterStringIsJoinedAgain) {
    // The four words are joined with one space each and keep their own blanks, so the split
    // "@dbname=" and "EMPRESA1;" meet again as "@dbname= EMPRESA1;".
    auto parsed = ParseCommandLine({" ; @server=SRV;", "@dbname=", "EMPRESA1;", "@usuario=ANA;"});
    ASSERT_TRUE(parsed.commandLine);
    EXPECT_EQ(parsed.commandLine->parameterString, " ; @server=SRV; @dbname= EMPRESA1; @usuario=ANA;");
}

TEST(CommandLine, FlagsWithValuesInBothForms) {
    auto parsed = ParseCommandLine({"--data", "/tmp/x", "--demo-size=large", "--demo", "--screenshot", "a.png"});
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    EXPECT_EQ(parsed.commandLine->dataFolder, "/tmp/x");
    EXPECT_EQ(parsed.commandLine->demoSize, "large");
    EXPECT_TRUE(parsed.commandLine->demo);
    EXPECT_EQ(parsed.commandLine->screenshot, "a.png");
    EXPECT_TRUE(parsed.commandLine->parameterString.isEmpty());
}

TEST(CommandLine, BadFlagsAreErrors) {
    // An unknown flag, a value missing at the end, a demo size not accepted, a value given to
    // --help, and --screenshot with no file.
    const QStringList bad[] = {{"--frobnicate"}, {"--data"}, {"--demo-size", "huge"}, {"--help=yes"}, {"--screenshot"}};
    for (const auto& arguments : bad) {
        auto parsed = ParseCommandLine(arguments);
        EXPECT_FALSE(parsed.commandLine) << arguments.join(' ').toStdString();
        EXPECT_FALSE(parsed.error.isEmpty());
    }
}
