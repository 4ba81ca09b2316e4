#include "app/CommandLine.h"
#include "banner/Dll_Display.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/ProgressBanner.h"
#include "platform/ui/qt/QtOperator.h"
#include "vandria/Version.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    auto parsed = vandria::app::ParseCommandLine(arguments);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "vandria: %s\nTry 'vandria --help'.\n", qPrintable(parsed.error));
        return 2;
    }
    const auto& line = *parsed.commandLine;
    if (line.help) {
        std::fputs(qPrintable(vandria::app::UsageText()), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("vandria %s\n", vandria::kVersion);
        return 0;
    }
    if (!line.dataFolder.isEmpty()) vandria::shell::SetProgramFolder(line.dataFolder);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vandria"));
    QApplication::setApplicationVersion(QString::fromLatin1(vandria::kVersion));
    vandria::ui::QtOperator operatorSeam;
    vandria::ui::SetOperator(&operatorSeam);
    // The banner owns a window: it goes before the application object does.
    vandria::banner::Dll_Display banner;
    vandria::ui::SetBanner(&banner);

    std::fprintf(stderr, "vandria: the start-up is not part of this build yet\n");
    vandria::ui::SetBanner(nullptr);
    vandria::ui::SetOperator(nullptr);
    return 1;
}
