#pragma once

#include "platform/shell/Processes.h"
#include "suite/ProgramWide.h"

#include <QIcon>
#include <QString>

class QObject;

namespace vandria::suite {

// The suite's workstation object: who and where the program runs.
class Equipo : public ProgramWide<Equipo> {
public:
    // The machine's host name ("localhost" when the system reports none).
    QString MachineName() const;

    // The second workstation identifier: the login name of the account the
    // program runs under. Together with the machine name it keys the
    // workstation's INI sections, so each person on a shared machine keeps
    // their own settings. Empty only when the system knows no name for it.
    QString WorkstationId() const;

    // Where error logs go when the environment names no folder: the program
    // folder (handed to the application object, else the resolved one),
    // without a trailing separator.
    QString LogFolder() const;

    // Gives a window the suite's icon when it shows none of its own. Accepts a
    // QWindow or any object with a "windowIcon" property (a QWidget); anything
    // else, or null, is left alone.
    void DecorateWindow(QObject* window) const;

    // Opens a file, program or address with the desktop's default handler;
    // `verb` is accepted for the suite's callers and ignored ("open" is the only
    // action Linux handlers offer); `windowState` 1 normal, 6 minimized is passed
    // on with the request. False when nothing could be started.
    bool OpenWithDefaultHandler(const QString& target, const QString& verb = {},
                                const QString& parameters = {}, const QString& folder = {},
                                int windowState = shell::kShowNormal) const;

    // The suite's icon, from the library's resources.
    static QIcon ProgramIcon();
};

}  // namespace vandria::suite
