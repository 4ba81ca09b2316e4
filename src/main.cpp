/*
 * Turns the command line into one run: help, version and demo creation answer on the console and
 * return before any window exists. Every other run builds the QApplication, installs the
 * process-wide operator, access dialog and banner, runs the main window and uninstalls them again.
 * Exit codes are 2 for a command line that does not parse, 0 for help and version, 1 when demo
 * creation fails, and otherwise what the main window returns.
 */
#include "app/CommandLine.h"
#include "authorization/RunMainWindow.h"
#include "banner/Dll_Display.h"
#include "connections/AccessDialogHandler.h"
#include "data/AccessDialog.h"
#include "demo/DemoCompany.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/ProgressBanner.h"
#include "platform/ui/qt/QtOperator.h"
#include "vandria/Version.h"

#include <QApplication>

#include <cstdio>

namespace {

// Creates the demo company when it is missing; prints what happened. False on failure.
bool EnsureDemoCompany(const vandria::app::CommandLine& line, bool announceExisting) {
    using namespace vandria;
    // Any size other than exactly "large", including none, gives the normal demo.
    auto size = line.demoSize == QStringLiteral("large") ? demo::DemoSize::Large : demo::DemoSize::Normal;
    demo::DemoResult result = demo::CreateDemoCompany(shell::ProgramFolder(), size);
    if (!result.ok) {
        std::fprintf(stderr, "vandria: the demo company could not be created: %s\n", qPrintable(result.error));
        return false;
    }
    // Files set aside are reported even when creation succeeds.
    for (const QString& kept : result.setAside)
        std::fprintf(stderr, "vandria: a file in the way was kept as %s\n", qPrintable(kept));
    // Only the createDemo path passes announceExisting, so a demo launch stays silent when the
    // company is already there.
    if (result.created)
        std::printf("Demo company created in %s\n", qPrintable(result.folder));
    else if (announceExisting)
        std::printf("Demo company already in %s\n", qPrintable(result.folder));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    // argv[0] is skipped, and the rest is decoded with the local 8-bit encoding.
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
    // This is set before any demo work, since EnsureDemoCompany creates the company in
    // shell::ProgramFolder().
    if (!line.dataFolder.isEmpty()) vandria::shell::SetProgramFolder(line.dataFolder);

    if (line.createDemo) {
        // Only a core application is built here, because demo creation needs no widgets or
        // display.
        QCoreApplication app(argc, argv);
        return EnsureDemoCompany(line, true) ? 0 : 1;
    }

    // A screenshot needs no screen: without a display it is drawn offscreen.
    if (!line.screenshot.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // This is built after the offscreen choice, which takes effect only if it is already in the
    // environment when the platform plugin loads.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vandria"));
    QApplication::setApplicationVersion(QString::fromLatin1(vandria::kVersion));
    vandria::ui::QtOperator operatorSeam;
    vandria::ui::SetOperator(&operatorSeam);
    vandria::connections::InstallAccessDialog();
    // The banner owns a window: it goes before the application object does.
    vandria::banner::Dll_Display banner;
    vandria::ui::SetBanner(&banner);

    QString parameterString = line.parameterString;
    if (line.demo) {
        if (!EnsureDemoCompany(line, false)) return 1;
        // The demo's own parameter string applies only when none was given.
        if (parameterString.trimmed().isEmpty()) parameterString = vandria::demo::DemoParameterString();
    }

    const int code = vandria::authorization::RunMainWindow(parameterString, line.screenshot, line.cambiarPassword);
    // The process-wide pointers are cleared before banner and operatorSeam are destroyed at
    // return, so none is left pointing at a dead object.
    vandria::ui::SetBanner(nullptr);
    vandria::data::SetAccessDialogHandler(nullptr);
    vandria::ui::SetOperator(nullptr);
    return code;
}
