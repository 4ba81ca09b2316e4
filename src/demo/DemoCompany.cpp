#include "demo/DemoCompany.h"

#include "demo/DemoCompanyData.h"
#include "demo/Schema.h"
#include "demo/SqliteFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>

namespace vandria::demo {

namespace {

// Marks in the database header of a finished demo file ("VDMO" and the format of the
// data). A file gets them in the transaction that writes its last row, and reaches its
// final name only after that, so a file carrying them is complete.
constexpr std::int32_t kApplicationId = 0x56444D4F;
constexpr std::int32_t kFormatVersion = 1;

constexpr const char* kBuildPrefix = ".demo-build-";
const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

enum class Kind { Company, Statistics, Satellite };

struct PlannedDatabase {
    QString name;
    Kind kind;
};

// The suite database comes last: it is moved into place after everything it refers to.
std::vector<PlannedDatabase> Databases() {
    std::vector<PlannedDatabase> databases = {{QString::fromLatin1(kStatisticsDatabase), Kind::Statistics}};
    for (const char* name : kPointOfSaleDatabases)
        databases.push_back({QString::fromLatin1(name), Kind::Satellite});
    databases.push_back({QString::fromLatin1(kGroupDatabase), Kind::Satellite});
    databases.push_back({QString::fromLatin1(kDemoDatabase), Kind::Company});
    return databases;
}

QString DatabasesFolder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("databases"));
}

std::int32_t BigEndian(const QByteArray& bytes, int offset) {
    auto byte = [&](int i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]));
    };
    return static_cast<std::int32_t>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
}

// Reads the marks straight from the file header: no lock is taken, nothing is recovered
// or written, and a damaged or foreign file simply is not ours.
bool IsFinishedDemoFile(const QString& file) {
    QFile header(file);
    if (!header.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = header.read(100);
    if (bytes.size() < 100 || !bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    return BigEndian(bytes, 60) == kFormatVersion && BigEndian(bytes, 68) == kApplicationId;
}

bool AllFinished(const QString& programFolder) {
    for (const PlannedDatabase& database : Databases())
        if (!IsFinishedDemoFile(DemoDatabaseFile(programFolder, database.name)))
            return false;
    return true;
}

// Builds one database file: schema, rows and marks in a single transaction. The file is
// throw-away until renamed, so it needs no rollback journal.
void BuildDatabase(const QString& file, const QString& attachCompany,
                   const std::function<void(SqliteFile&)>& fill, std::string_view schema) {
    SqliteFile database(file.toStdString(), SqliteFile::Mode::Create);
    database.Execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = NORMAL;");
    if (!attachCompany.isEmpty())
        Statement(database.Handle(), "ATTACH DATABASE ? AS company").Row(attachCompany.toStdString());
    database.Execute("BEGIN");
    database.Execute(schema);
    fill(database);
    database.Execute("PRAGMA application_id = " + std::to_string(kApplicationId) +
                     "; PRAGMA user_version = " + std::to_string(kFormatVersion) + "; COMMIT;");
    if (!attachCompany.isEmpty())
        database.Execute("DETACH DATABASE company");
    database.Close();
}

// The files that answer to `name` in `folder`: the database under any letter case (the
// embedded server matches names case-blind) and its journal files.
QStringList FilesOf(const QDir& folder, const QString& name) {
    QStringList found;
    QString base = name + QStringLiteral(".db");
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        bool matches = entry.compare(base, Qt::CaseInsensitive) == 0;
        for (const char* sidecar : kSidecars)
            matches = matches || entry.compare(base + QLatin1String(sidecar), Qt::CaseInsensitive) == 0;
        if (matches)
            found << folder.filePath(entry);
    }
    return found;
}

// Clears the way for a demo database. What an earlier run finished is ours and goes; any
// other file under that name (a foreign database, a damaged one) is kept under a new name
// so that nothing of the user's is lost.
bool ClearWay(const QString& folder, const QString& name, DemoResult& result) {
    QDir dir(folder);
    QStringList files = FilesOf(dir, name);
    bool ours = true;
    for (const QString& file : files)
        if (file.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) && !IsFinishedDemoFile(file))
            ours = false;
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const QString& file : files) {
        if (ours) {
            if (!QFile::remove(file)) {
                result.error = QStringLiteral("cannot remove %1").arg(file);
                return false;
            }
            continue;
        }
        QString kept = file + QStringLiteral(".bak-") + stamp;
        for (int n = 2; QFileInfo::exists(kept); ++n)
            kept = file + QStringLiteral(".bak-%1-%2").arg(stamp).arg(n);
        if (!QFile::rename(file, kept)) {
            result.error = QStringLiteral("cannot move %1 out of the way").arg(file);
            return false;
        }
        result.setAside << kept;
    }
    return true;
}

// Removes what interrupted runs left behind. Called under the creation lock, so no other
// run is using these folders.
void RemoveLeftoverBuilds(const QString& folder) {
    QDir dir(folder);
    for (const QString& entry :
         dir.entryList({QString::fromLatin1(kBuildPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        QDir(dir.filePath(entry)).removeRecursively();
}

}  // namespace

QString DemoDatabaseFile(const QString& programFolder, const QString& database) {
    return QDir(DatabasesFolder(programFolder)).filePath(database + QStringLiteral(".db"));
}

QString DemoParameterString() {
    return QStringLiteral(
               " ; @server=%1; @dbname=%2; @usuario=%3; @Password=%4; @ParametroAdicional=; fdmu@ ; "
               "@UsuarioLogeado = %3; @Caja=1;")
        .arg(QLatin1String(kDemoServer), QLatin1String(kDemoDatabase), QLatin1String(kAdministrator),
             QLatin1String(kAdministratorPassword));
}

bool DemoCompanyExists(const QString& programFolder) {
    return AllFinished(programFolder);
}

DemoResult CreateDemoCompany(const QString& programFolder, DemoSize size) {
    DemoResult result;
    result.folder = DatabasesFolder(programFolder);
    const std::vector<PlannedDatabase> databases = Databases();
    result.files << DemoDatabaseFile(programFolder, QString::fromLatin1(kDemoDatabase));
    for (const PlannedDatabase& database : databases)
        if (database.kind != Kind::Company)
            result.files << DemoDatabaseFile(programFolder, database.name);

    if (!QDir().mkpath(result.folder)) {
        result.error = QStringLiteral("cannot create the folder %1").arg(result.folder);
        return result;
    }
    // One creator at a time: a second program started meanwhile waits, then finds the
    // company complete.
    QLockFile lock(QDir(result.folder).filePath(QStringLiteral(".demo.lock")));
    if (!lock.tryLock(120000)) {
        result.error = QStringLiteral("another run is creating the demo company in %1").arg(result.folder);
        return result;
    }
    if (AllFinished(programFolder)) {
        result.ok = true;
        return result;
    }

    RemoveLeftoverBuilds(result.folder);
    QTemporaryDir build(
        QDir(result.folder).filePath(QString::fromLatin1(kBuildPrefix) + QStringLiteral("XXXXXX")));
    if (!build.isValid()) {
        result.error =
            QStringLiteral("cannot create a work folder in %1: %2").arg(result.folder, build.errorString());
        return result;
    }
    auto built = [&](const QString& name) { return build.filePath(name + QStringLiteral(".db")); };
    try {
        const QString company = built(QString::fromLatin1(kDemoDatabase));
        CompanyFacts facts;
        BuildDatabase(
            company, {}, [&](SqliteFile& database) { facts = WriteCompanyData(database, size); },
            SuiteSchemaSql());
        for (const PlannedDatabase& database : databases) {
            if (database.kind == Kind::Statistics)
                BuildDatabase(built(database.name), {}, WriteStatisticsData, StatisticsSchemaSql());
            else if (database.kind == Kind::Satellite)
                BuildDatabase(
                    built(database.name), company,
                    [&](SqliteFile& satellite) { WriteSatelliteData(satellite, facts); }, SuiteSchemaSql());
        }
    } catch (const DemoError& failure) {
        result.error = QString::fromStdString(failure.what());
        return result;
    }

    for (const PlannedDatabase& database : databases) {
        if (!ClearWay(result.folder, database.name, result))
            return result;
        QString target = DemoDatabaseFile(programFolder, database.name);
        if (!QFile::rename(built(database.name), target)) {
            result.error = QStringLiteral("cannot move the new %1 into place").arg(target);
            return result;
        }
    }
    result.ok = true;
    result.created = true;
    return result;
}

}  // namespace vandria::demo
