/*
 * Finds the desktop folder by trying the XDG_DESKTOP_DIR environment variable, then the matching
 * line of user-dirs.dirs, then Desktop under the home folder. A value read from the file passes
 * through Unquoted and then Expanded, so shell quoting is removed before $HOME and relative paths
 * are resolved.
 */
#include "platform/shell/DesktopFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vandria::shell {

namespace {

QString HomeFolder() {
    // An empty or unset HOME falls back to Qt's own home path.
    QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

// "$HOME" at the start stands for the home folder; a relative path is taken
// from the home folder, as xdg-user-dirs does.
QString Expanded(const QString& path) {
    if (path.isEmpty())
        return {};
    if (path == QLatin1String("$HOME"))
        return HomeFolder();
    if (path.startsWith(QLatin1String("$HOME/")))
        return HomeFolder() + path.mid(5);
    if (QDir::isRelativePath(path))
        return HomeFolder() + QLatin1Char('/') + path;
    return path;
}

// A value of user-dirs.dirs is a double-quoted shell word; xdg-user-dirs escapes
// only '"', '\\', '$' and '`' inside it.
QString Unquoted(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the next character kept as it is, so two backslashes give
        // one; a lone backslash at the end is kept.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        plain += value[i];
    }
    return plain;
}

QString FromUserDirsFile() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = HomeFolder() + QLatin1String("/.config");
    QFile file(configHome + QLatin1String("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A commented line never matches, since the name must open the line; the first matching line
    // wins.
    static const QRegularExpression line(QStringLiteral(R"(^\s*XDG_DESKTOP_DIR\s*=(.*)$)"));
    while (!file.atEnd()) {
        auto match = line.match(QString::fromUtf8(file.readLine()).trimmed());
        if (match.hasMatch())
            return Expanded(Unquoted(match.captured(1)));
    }
    return {};
}

}  // namespace

QString DesktopFolder() {
    QString folder = Expanded(qEnvironmentVariable("XDG_DESKTOP_DIR").trimmed());
    if (folder.isEmpty())
        folder = FromUserDirsFile();
    if (folder.isEmpty())
        folder = HomeFolder() + QLatin1String("/Desktop");
    // cleanPath drops a trailing separator and resolves dot segments, whichever source gave the
    // path.
    return QDir::cleanPath(folder);
}

}  // namespace vandria::shell
