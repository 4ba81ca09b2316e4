/*
 * Resolves the folder for the program's data files and the folder for its settings, creating each
 * as it is resolved. ProgramFolder and ConfigFolder both go through Resolve, which tries in turn a
 * folder set for the run, $VANDRIA_HOME, the executable's own folder when it is writable and not a
 * system folder, and last a per-user standard location. The two folders set for the run live in
 * function-local statics shared by the setters and the resolvers. A program folder set without a
 * config folder also serves as the config folder. Nothing is cached: each call resolves again and
 * calls mkpath.
 */
#include "platform/shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace vandria::shell {

QString ExecutableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication the executable is found through the /proc link and its last path
    // section is dropped, so "/opt/v/bin/vandria" gives "/opt/v/bin". An unresolvable link gives
    // an empty result, which Resolve passes over.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

namespace {

QString& ProgramOverride() {
    // Empty means nothing was set for the run.
    static QString folder;
    return folder;
}

QString& ConfigOverride() {
    static QString folder;
    return folder;
}

QString Clean(const QString& folder) {
    // A relative folder is taken from the current working folder, and cleanPath drops "." and ".."
    // parts and any trailing separator. The path is returned whether or not mkpath could create
    // it.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(path);
    return path;
}

// The shared steps of both resolutions; `xdgFallback` is the user folder used last.
QString Resolve(const QString& overrideFolder, QStandardPaths::StandardLocation xdgFallback) {
    if (!overrideFolder.isEmpty())
        return Clean(overrideFolder);
    QString fromEnvironment = qEnvironmentVariable("VANDRIA_HOME");
    // A value of only blanks counts as unset, and the trimmed value is the one used.
    if (!fromEnvironment.trimmed().isEmpty())
        return Clean(fromEnvironment.trimmed());
    QString executableFolder = ExecutableFolder();
    QFileInfo info(executableFolder);
    if (!executableFolder.isEmpty() && info.isDir() && info.isWritable() &&
        !IsSystemProgramFolder(executableFolder))
        return Clean(executableFolder);
    QString base = QStandardPaths::writableLocation(xdgFallback);
    // The generic locations are shared by every program, so a "vandria" subfolder is added:
    // "~/.local/share" becomes "~/.local/share/vandria".
    if (xdgFallback == QStandardPaths::GenericDataLocation ||
        xdgFallback == QStandardPaths::GenericConfigLocation)
        base += QStringLiteral("/vandria");
    return Clean(base);
}

}  // namespace

bool IsSystemProgramFolder(const QString& folder) {
    static const QStringList systemFolders = {
        QStringLiteral("/bin"),       QStringLiteral("/sbin"),          QStringLiteral("/usr/bin"),
        QStringLiteral("/usr/sbin"),  QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/sbin"),
        QStringLiteral("/usr/games"), QStringLiteral("/usr/libexec"),
    };
    // The match is exact on the cleaned text, so "/usr/bin/" matches but a link pointing at
    // /usr/bin does not.
    return systemFolders.contains(QDir::cleanPath(folder));
}

QString ProgramFolder() {
    return Resolve(ProgramOverride(), QStandardPaths::GenericDataLocation);
}

QString ConfigFolder() {
    if (ConfigOverride().isEmpty() && !ProgramOverride().isEmpty())
        return Clean(ProgramOverride());
    return Resolve(ConfigOverride(), QStandardPaths::GenericConfigLocation);
}

void SetProgramFolder(const QString& folder) {
    ProgramOverride() = folder;
}

void SetConfigFolder(const QString& folder) {
    ConfigOverride() = folder;
}

QString ExecutableName() {
    QString path = QCoreApplication::instance()
                       ? QCoreApplication::applicationFilePath()
                       : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("vandria") : name;
}

}  // namespace vandria::shell
