#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>

namespace vandria::shell {

// How the started program's window should appear, with the numbers the suite's
// routines pass (the Windows show-window values). Linux has no way to impose
// them on another program; they travel with the request so it can be honoured
// where possible and checked in tests.
enum ShowWindow : int {
    kShowHidden = 0,
    kShowNormal = 1,
    kShowMinimized = 6,
};

// One program to start: what the launcher is asked to run.
struct StartRequest {
    QString program;
    QStringList arguments;
    QString workingFolder;  // empty: the current folder
    int showWindow = kShowNormal;
};

// Every process the program starts goes through one ProcessStarter. The program
// uses the real one (QProcess::startDetached); tests install a recording one so
// that nothing is opened on the machine running them.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Starts the program detached from this one; returns its process id, 0 when
    // it could not be started.
    virtual qint64 Start(const StartRequest& request) = 0;
};

// The program-wide starter; SetProcessStarter(nullptr) restores the real one.
ProcessStarter& CurrentProcessStarter();
void SetProcessStarter(ProcessStarter* starter);

// Starts `program` with `arguments` (each passed as one argument, no shell
// involved). Returns the process id, 0 when nothing started.
qint64 StartProgram(const QString& program, const QStringList& arguments = {},
                    const QString& workingFolder = {}, int showWindow = kShowNormal);

// The program the desktop offers for opening documents and addresses.
inline constexpr const char* kDefaultHandler = "xdg-open";

// Opens a file, folder or address with the desktop's default handler. A target
// enclosed in double quotes (as the routines quote paths with blanks) is
// unquoted first. An executable file is started itself, with `parameters` split
// as a command line; anything else goes to xdg-open. Returns false when nothing
// could be started or the target is empty.
bool OpenWithDefaultHandler(const QString& target, const QString& parameters = {},
                            const QString& workingFolder = {}, int showWindow = kShowNormal);

}  // namespace vandria::shell
