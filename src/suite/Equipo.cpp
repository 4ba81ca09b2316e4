/*
 * Answers questions about the workstation from the system: the host name, the login name, the log
 * folder derived from the application object's program folder, and the suite's icon for windows
 * that have none. Opening a file is handed to the shell layer's default-handler call.
 */
#include "suite/Equipo.h"

#include "suite/Aplicacion.h"

#include <QMetaProperty>
#include <QSysInfo>
#include <QWindow>

#include <pwd.h>
#include <unistd.h>

namespace vandria::suite {

QString Equipo::MachineName() const {
    QString name = QSysInfo::machineHostName().trimmed();
    // A blank or all-blank host name falls back to "localhost".
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString Equipo::WorkstationId() const {
    // The account database first: the environment can be changed by whoever
    // starts the program, the account it runs under cannot.
    if (const passwd* account = getpwuid(geteuid()); account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    // Reached only when the account database gives no non-empty name; USER is tried before
    // LOGNAME, each trimmed.
    for (const char* variable : {"USER", "LOGNAME"}) {
        QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QString Equipo::LogFolder() const {
    QString folder = Aplicacion::Instance().ProgramFolder();
    // Chops every trailing "/" but keeps a lone "/", so "/opt/vandria//" gives "/opt/vandria" and
    // "/" stays "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void Equipo::DecorateWindow(QObject* window) const {
    if (!window)
        return;
    // A QWindow takes the icon directly and is done; the property path below is for other objects.
    if (auto* qwindow = qobject_cast<QWindow*>(window)) {
        if (qwindow->icon().isNull())
            qwindow->setIcon(ProgramIcon());
        return;
    }
    const QMetaObject* meta = window->metaObject();
    int index = meta->indexOfProperty("windowIcon");
    // Objects without a writable "windowIcon" property are left untouched.
    if (index < 0 || !meta->property(index).isWritable())
        return;
    if (window->property("windowIcon").value<QIcon>().isNull())
        window->setProperty("windowIcon", QVariant::fromValue(ProgramIcon()));
}

bool Equipo::OpenWithDefaultHandler(const QString& target, const QString&, const QString& parameters,
                                    const QString& folder, int windowState) const {
    // The verb is dropped here; only target, parameters, folder and window state reach the shell
    // call.
    return shell::OpenWithDefaultHandler(target, parameters, folder, windowState);
}

QIcon Equipo::ProgramIcon() {
    return QIcon(QStringLiteral(":/vandria/suite/vandria.png"));
}

}  // namespace vandria::suite
