#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vandria::app {

// What the command line asks for. Everything that is not a flag is the suite's
// parameter string (" ; @server=...; @dbname=...; ..."); when the shell split it
// into several words they are joined again with single blanks.
struct CommandLine {
    QString parameterString;
    QString dataFolder;                           // --data DIR
    bool help = false;                            // --help, -h
    bool version = false;                         // --version
    bool demo = false;                            // --demo
    bool createDemo = false;                      // --create-demo
    QString demoSize = QStringLiteral("normal");  // --demo-size normal|large
    QString screenshot;                           // --screenshot FILE
    bool cambiarPassword = false;                 // --cambiar-password
};

struct ParseResult {
    std::optional<CommandLine> commandLine;  // empty on error
    QString error;                           // what was wrong, for the user
};

// Parses the arguments after the program name. Unknown flags, a flag without its
// value and an unknown demo size are errors.
ParseResult ParseCommandLine(const QStringList& arguments);

// The text printed by --help.
QString UsageText();

}  // namespace vandria::app
