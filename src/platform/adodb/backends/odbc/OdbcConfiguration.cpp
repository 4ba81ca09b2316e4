/*
 * Turns the workstation's INI file and a connection text into the keyword string SQLDriverConnect
 * receives. Load finds the INI file case-blind in the configuration folder, drops a UTF-8
 * byte-order mark and hands the text to Parse, which fills OdbcSettings from the drivers and
 * servers sections. MapConnectionText then takes one of three routes: an Oracle text gets the
 * Oracle driver with the TNS name as DBQ, a server listed in the servers section gets its own
 * keywords with Folder split off, and any other server gets the SQL Server driver with host,
 * instance, port and TDS version. DriverTarget::ConnectionStringFor adds Database, UID and PWD
 * last, one database name at a time.
 */
#include "platform/adodb/backends/odbc/OdbcConfiguration.h"

#include "platform/adodb/EmbeddedServers.h"
#include "platform/shell/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vandria::adodb::odbc {

namespace {

// The INI file of the configuration folder, its name matched case-blind as the
// suite's programs spell it both ways.
QString IniPath() {
    // Only regular files are listed, and the first name that matches case-blind, in the order
    // entryList gives, is returned; an empty path means no such file, which Load turns into the
    // defaults.
    QDir folder(shell::ConfigFolder());
    const QString wanted = QString::fromLatin1(kIniFile);
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(wanted, Qt::CaseInsensitive) == 0) {
            return folder.filePath(file);
        }
    }
    return {};
}

// Trims, then drops one pair of enclosing double quotes, so a value written as "Oracle 21" gives
// Oracle 21; a single quote character alone (size 1) is kept.
QString Unquoted(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Joins driver keywords with exactly one ';' between entries: leading ';' of the addition are
// dropped, and a ';' goes in only when the text so far is non-empty and doesn't already end in
// one. Example: "Driver=FreeTDS" plus " ;Port=1433" gives "Driver=FreeTDS;Port=1433". A blank
// addition, such as an unset Extra setting, changes nothing.
void Append(QString& keywords, const QString& more) {
    QString extra = more.trimmed();
    while (extra.startsWith(u';')) {
        extra.remove(0, 1);
    }
    if (extra.isEmpty()) {
        return;
    }
    if (!keywords.isEmpty() && !keywords.endsWith(u';')) {
        keywords += u';';
    }
    keywords += extra;
}

// The entries of a driver keyword string, Folder taken out.
QString WithoutFolder(const QString& keywords, QString& folder) {
    // Every other entry is written back through DriverValue, so values holding ';' or braces stay
    // braced; should Entries yield FOLDER more than once, the last one read ends up in `folder`.
    ConnectionText parsed(keywords);
    QString rest;
    for (const auto& [keyword, value] : parsed.Entries()) {
        if (keyword == QLatin1String("FOLDER")) {
            folder = value;
        } else {
            Append(rest, keyword + u'=' + DriverValue(value));
        }
    }
    return rest;
}

}  // namespace

// Reads line by line: blank lines and ';' comments are skipped, a "[...]" line sets the current
// section, and a key=value line needs a non-empty key, so a line with no '=' or starting with '='
// is ignored. Only the drivers and servers sections are kept; keys elsewhere, including any before
// the first section, are dropped.
OdbcSettings OdbcSettings::Parse(const QString& iniText) {
    OdbcSettings settings;
    QString section;
    QHash<QString, QString> drivers;
    const QStringList lines = iniText.split(u'\n');
    for (QString line : lines) {
        // Trimming also takes off the '\r' that Windows line ends leave after splitting on '\n'.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Section and key names are upper-cased here and compared upper-cased below, which
            // makes both case-blind.
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) {
            continue;
        }
        QString key = line.left(equals).trimmed().toUpper();
        QString value = Unquoted(line.mid(equals + 1));
        // The first occurrence wins, as Windows reads INI files.
        if (section == QString::fromLatin1(kDriversSection).toUpper()) {
            if (!drivers.contains(key)) {
                drivers.insert(key, value);
            }
        } else if (section == QString::fromLatin1(kServersSection).toUpper()) {
            if (!settings.servers.contains(key)) {
                settings.servers.insert(key, value);
            }
        }
    }
    // A driver key replaces its default only when present with a non-empty value, so "SQLOLEDB="
    // keeps the default driver.
    auto take = [&drivers](const char* key, QString& target) {
        auto it = drivers.constFind(QString::fromLatin1(key));
        if (it != drivers.constEnd() && !it->isEmpty()) {
            target = *it;
        }
    };
    take("SQLOLEDB", settings.sqlServerDriver);
    take("TDS_VERSION", settings.tdsVersion);
    take("SQLOLEDB.EXTRA", settings.sqlServerExtra);
    take("ORAOLEDB.ORACLE.1", settings.oracleDriver);
    take("ORAOLEDB.ORACLE.1.EXTRA", settings.oracleExtra);
    return settings;
}

OdbcSettings OdbcSettings::Load() {
    QString path = IniPath();
    if (path.isEmpty()) {
        return {};
    }
    QFile file(path);
    // A missing or unreadable file gives the defaults, the same as a file with none of the keys.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The INI file is Windows-1252; what this section holds (driver names,
    // hosts, folders) is plain ASCII in practice, which Latin-1 reads alike.
    QByteArray bytes = file.readAll();
    // A file that starts with the UTF-8 byte-order mark is read as UTF-8 from the fourth byte on;
    // any other file is read as Latin-1.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return Parse(QString::fromUtf8(bytes.mid(3)));
    }
    return Parse(QString::fromLatin1(bytes));
}

// A comma is looked for first and only then the last colon, so "HOST,1433" and "HOST:1433" both
// give port 1433; a backslash then splits off the instance. Example: "tcp:SRV\SQLEXPRESS,1433"
// gives host SRV, instance SQLEXPRESS, port 1433. Every part is trimmed; an empty text gives an
// empty host, which MapConnectionText turns into localhost.
ServerAddress ParseServerText(const QString& server) {
    ServerAddress address;
    QString text = server.trimmed();
    if (text.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        text = text.mid(4).trimmed();
    }
    qsizetype port = text.indexOf(u',');
    if (port < 0) {
        port = text.lastIndexOf(u':');
    }
    if (port >= 0) {
        address.port = text.mid(port + 1).trimmed();
        text = text.left(port).trimmed();
    }
    qsizetype instance = text.indexOf(u'\\');
    if (instance >= 0) {
        address.instance = text.mid(instance + 1).trimmed();
        text = text.left(instance).trimmed();
    }
    address.host = text;
    return address;
}

// Example: a;b becomes {a;b}, x}y becomes {x}}y}, and " a" becomes { a}; other values, empty ones
// included, pass unchanged.
QString DriverValue(const QString& value) {
    bool needsBraces =
        value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value != value.trimmed();
    if (!needsBraces) {
        return value;
    }
    return u'{' + QString(value).replace(u'}', QLatin1String("}}")) + u'}';
}

// With a folder, the name must resolve through FileInFolder to a file that exists, else nullopt;
// without one, a non-blank name goes as Database and a blank one adds nothing. UID and PWD follow
// only when set, so an empty password adds no PWD entry.
std::optional<QString> DriverTarget::ConnectionStringFor(const QString& name) const {
    QString text = keywords;
    if (!folder.isEmpty()) {
        std::optional<QString> file = EmbeddedServers::FileInFolder(folder, name);
        if (!file || !QFileInfo::exists(*file)) {
            return std::nullopt;
        }
        Append(text, QStringLiteral("Database=") + DriverValue(*file));
    } else if (!name.trimmed().isEmpty()) {
        Append(text, QStringLiteral("Database=") + DriverValue(name.trimmed()));
    }
    if (!userId.isEmpty()) {
        Append(text, QStringLiteral("UID=") + DriverValue(userId));
    }
    if (!password.isEmpty()) {
        Append(text, QStringLiteral("PWD=") + DriverValue(password));
    }
    return text;
}

DriverTarget MapConnectionText(const ConnectionText& text, const OdbcSettings& settings) {
    DriverTarget target;
    target.database = text.Database().trimmed();
    target.userId = text.UserId();
    target.password = text.Password();
    if (text.IsOracle()) {
        // The Oracle data source is a TNS name, which the driver takes as DBQ.
        target.server = text.DataSource();
        Append(target.keywords, QStringLiteral("Driver=") + DriverValue(settings.oracleDriver));
        Append(target.keywords, QStringLiteral("DBQ=") + DriverValue(target.database));
        Append(target.keywords, settings.oracleExtra);
        // The name already went as DBQ, so it is cleared and ConnectionStringFor adds no Database
        // keyword for an Oracle target.
        target.database.clear();
        return target;
    }
    target.server = text.Server().trimmed();
    // The upper-cased server name matches the upper-cased keys Parse stored, which makes the
    // servers section case-blind.
    auto mapped = settings.servers.constFind(target.server.toUpper());
    if (mapped != settings.servers.constEnd()) {
        // A listed server's keywords stand alone: no default driver, TDS version or Extra is added
        // for it.
        target.keywords = WithoutFolder(*mapped, target.folder);
        return target;
    }
    ServerAddress address = ParseServerText(target.server);
    Append(target.keywords, QStringLiteral("Driver=") + DriverValue(settings.sqlServerDriver));
    // An empty host, "." and "(local)" all become localhost.
    QString host = address.host.isEmpty() ? QStringLiteral("localhost") : address.host;
    if (host == QLatin1String(".") || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0) {
        host = QStringLiteral("localhost");
    }
    // FreeTDS finds a named instance's port itself, through the server's browser service.
    Append(target.keywords,
           QStringLiteral("Server=") +
               DriverValue(address.instance.isEmpty() ? host : host + u'\\' + address.instance));
    if (!address.port.isEmpty()) {
        Append(target.keywords, QStringLiteral("Port=") + DriverValue(address.port));
    }
    if (!settings.tdsVersion.isEmpty()) {
        Append(target.keywords, QStringLiteral("TDS_Version=") + DriverValue(settings.tdsVersion));
    }
    Append(target.keywords, settings.sqlServerExtra);
    return target;
}

}  // namespace vandria::adodb::odbc
