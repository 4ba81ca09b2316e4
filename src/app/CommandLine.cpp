/*
 * Turns the program's arguments into a CommandLine and supplies the --help text. ParseCommandLine
 * walks the arguments once. Words that are not flags are collected and joined into the suite's
 * parameter string. Each flag sets a field, taking its value either after '=' or from the next
 * argument. The first unknown flag, missing value or bad demo size ends the walk with an error and
 * no CommandLine.
 */
#include "app/CommandLine.h"

namespace vandria::app {

namespace {

// Only a leading double dash or exactly -h marks a flag, so a word such as -x goes into the
// parameter string.
bool IsFlag(const QString& argument) {
    return argument.startsWith(QStringLiteral("--")) || argument == QStringLiteral("-h");
}

}  // namespace

ParseResult ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!IsFlag(argument)) {
            words << argument;
            continue;
        }
        QString name = argument;
        std::optional<QString> inlineValue;
        // Splits --name=value at the first '=': --data=/srv/v gives the name --data and the inline
        // value /srv/v, while --data= gives an empty value, which is rejected below.
        if (qsizetype equals = argument.indexOf(QLatin1Char('=')); equals > 0) {
            name = argument.left(equals);
            inlineValue = argument.mid(equals + 1);
        }
        // An inline value wins. Otherwise the next argument is consumed by advancing i, so it is
        // never collected as a word, even when it starts with --.
        auto takeValue = [&](QString& into) -> bool {
            if (inlineValue) {
                into = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        // Switches given with '=', such as --demo=1, fail this test and fall through to the
        // unknown-option error, which quotes the whole argument.
        auto noValue = [&]() { return !inlineValue.has_value(); };

        if ((name == QStringLiteral("--help") || name == QStringLiteral("-h")) && noValue()) {
            // Parsing carries on after --help, so a later bad argument still returns an error.
            line.help = true;
        } else if (name == QStringLiteral("--version") && noValue()) {
            line.version = true;
        } else if (name == QStringLiteral("--demo") && noValue()) {
            line.demo = true;
        } else if (name == QStringLiteral("--create-demo") && noValue()) {
            line.createDemo = true;
        } else if (name == QStringLiteral("--cambiar-password") && noValue()) {
            line.cambiarPassword = true;
        } else if (name == QStringLiteral("--data")) {
            if (!takeValue(line.dataFolder) || line.dataFolder.trimmed().isEmpty())
                return {std::nullopt, QStringLiteral("--data needs a folder")};
        } else if (name == QStringLiteral("--demo-size")) {
            if (!takeValue(line.demoSize))
                return {std::nullopt, QStringLiteral("--demo-size needs normal or large")};
            // The comparison is case-sensitive, so Large is rejected.
            if (line.demoSize != QStringLiteral("normal") && line.demoSize != QStringLiteral("large"))
                return {std::nullopt,
                        QStringLiteral("unknown demo size '%1' (normal or large)").arg(line.demoSize)};
        } else if (name == QStringLiteral("--screenshot")) {
            if (!takeValue(line.screenshot) || line.screenshot.trimmed().isEmpty())
                return {std::nullopt, QStringLiteral("--screenshot needs a file name")};
        } else {
            return {std::nullopt, QStringLiteral("unknown option '%1'").arg(argument)};
        }
    }
    // Rejoining with single blanks restores a parameter string the shell split at spaces; with no
    // words it stays empty.
    line.parameterString = words.join(QLatin1Char(' '));
    return {line, {}};
}

QString UsageText() {
    return QStringLiteral(
        "Usage: vandria [options] [\"<parameter string>\"]\n"
        "\n"
        "Vandria decides, user by user and group by group, which menu tasks and operating\n"
        "attributes apply in the business-management suite, and copies every change to the\n"
        "company's point-of-sale and company-group databases.\n"
        "\n"
        "The parameter string is the one the suite's programs pass, for example:\n"
        "  \" ; @server=VANDRIA; @dbname=DEMO; @usuario=ADMIN; @Password=DEMO; @ParametroAdicional=XB714KD;"
        " fdmu@ ; @UsuarioLogeado = ADMIN; @Caja=1;\"\n"
        "Without one, the access dialog asks for the connection.\n"
        "\n"
        "Options:\n"
        "  --data DIR            program folder (BASES.TXT, XB714kd.INI, KXERR.LOG, embedded databases);\n"
        "                        default: $VANDRIA_HOME, else the executable's folder when writable\n"
        "                        (not /usr/bin and kin), else ~/.local/share/vandria\n"
        "  --demo                create the demo company when missing and start on it as its administrator\n"
        "  --create-demo         create the demo company in the program folder, print where, and exit\n"
        "  --demo-size SIZE      normal (default) or large (the benchmark company)\n"
        "  --screenshot FILE     after the main window has loaded, save it as a PNG and exit\n"
        "  --cambiar-password    after the login, open the password-change dialog for the logged-in\n"
        "                        user (its row of TA_USUARIOS for this program, SISTEMA XB714KD);\n"
        "                        accepting it restarts the program\n"
        "  --version             print the version and exit\n"
        "  -h, --help            print this help and exit\n");
}

}  // namespace vandria::app
