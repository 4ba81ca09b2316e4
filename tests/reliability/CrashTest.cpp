// The program killed (SIGKILL) at random moments: in the middle of saves of a
// user with 3,000 grants (vandria-admin copying one of two large users onto
// it, with the replication to the point of sale and the company-group
// database), and in the middle of writes of the workstation's files. After
// every kill each database passes its integrity check and holds one of the
// grant sets written, whole; BASES.TXT, consultas.kvx and CONSULTASLEN.KVX are
// each an old or a new file, never a part of one.
//
// VANDRIA_CRASH_RUNS sets the number of kills of each test (100 unless set);
// VANDRIA_CRASH_SEED repeats the moments of an earlier run (its seed is printed).

#include "connections/ArchivoBases.h"
#include "demo/SqliteFile.h"
#include "lookup/ColumnWidthsFile.h"
#include "reliability/ReliabilityFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <iostream>
#include <map>
#include <random>

namespace vandria::test {
namespace {

int Runs() {
    const int runs = qEnvironmentVariableIntValue("VANDRIA_CRASH_RUNS");
    return runs > 0 ? runs : 100;
}

std::mt19937::result_type Seed() {
    bool given = false;
    const auto seed = qEnvironmentVariable("VANDRIA_CRASH_SEED").toULong(&given);
    return given ? static_cast<std::mt19937::result_type>(seed) : std::random_device{}();
}

class CrashTest : public ReliabilityFixture {
protected:
    // Reads a database as the next program start does: read-write, so that
    // whatever the killed program left in the write-ahead log is recovered.
    std::set<std::string> Read(const QString& database, const QString& sql) {
        demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::Create);
        demo::Statement statement(file.Handle(), sql.toStdString());
        std::set<std::string> values;
        while (statement.Next())
            values.insert(statement.Text(0));
        return values;
    }

    // Kills `process` after `delay` milliseconds; false when it ended first.
    static bool KillAfter(QProcess& process, int delay) {
        if (process.waitForFinished(delay))
            return false;
        process.kill();
        process.waitForFinished(-1);
        return true;
    }

    const std::mt19937::result_type seed_ = Seed();
    std::mt19937 random_{seed_};
};

TEST_F(CrashTest, SavesKilledAtRandomLeaveEveryDatabaseWholeWithOneGrantSetWritten) {
    // 3,100 more tasks in the menu, and two users with 3,000 of them each.
    QString menu = "INSERT INTO TA_MENU (MENU, Clave, Titulo, Nombre, Orden, HABILITADO) VALUES ";
    for (int i = 1; i <= 3100; ++i)
        menu += QString("%1('ORBA', 'R%2', 'D10', 'Tarea %2', 'R%2', 1)")
                    .arg(i > 1 ? "," : "")
                    .arg(i, 4, 10, QChar('0'));
    Exec("DEMO", menu);
    const auto grants = [](int from) {
        std::set<std::string> set;
        QString values;
        for (int i = from; i < from + 3000; ++i) {
            const QString task = QString("R%1").arg(i, 4, 10, QChar('0'));
            set.insert(task.toStdString());
            values += QString("%1('@', 'XB714KD', '%2')").arg(values.isEmpty() ? "" : ",", task);
        }
        return std::make_pair(set, values);
    };
    const auto [setA, valuesA] = grants(1);
    const auto [setB, valuesB] = grants(101);
    Exec("DEMO",
         "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot) VALUES ('GRANDE_A', 'XB714KD', '0001'), "
         "('GRANDE_B', 'XB714KD', '0002'), ('OBJETIVO', 'XB714KD', '0003');"
         "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES " +
             QString(valuesA).replace("@", "GRANDE_A") + ";" +
             "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES " +
             QString(valuesB).replace("@", "GRANDE_B") + ";" +
             "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('OBJETIVO', 'XB714KD', 'D10')");
    const std::set<std::string> initial{"D10"};

    const auto copy = [&](int run) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(VANDRIA_ADMIN));
        process->setArguments(
            {"--demo", "--data", folder_.Path(), "copy", run % 2 ? "GRANDE_B" : "GRANDE_A", "OBJETIVO"});
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start();
        EXPECT_TRUE(process->waitForStarted());
        return process;
    };
    // One undisturbed copy, to learn how long a save takes.
    QElapsedTimer clock;
    clock.start();
    auto first = copy(0);
    ASSERT_TRUE(first->waitForFinished(120'000));
    ASSERT_EQ(first->exitCode(), 0) << first->readAll().toStdString();
    const int duration = static_cast<int>(clock.elapsed());
    ASSERT_EQ(Read("DEMO", "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'OBJETIVO'"), setA);
    ASSERT_EQ(Read("DEMO_GRUPO", "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'OBJETIVO'"), setA);

    std::cout << "seed " << seed_ << " (VANDRIA_CRASH_SEED), a save takes " << duration << " ms\n";
    // A quarter beyond the undisturbed length, so that the ends of saves are hit
    // as often as their starts, and some saves finish.
    std::uniform_int_distribution<int> moment(0, duration + duration / 4);
    int killed = 0;
    int finished = 0;
    std::map<std::string, int> found;  // database: the set it held after a kill
    for (int run = 1; run <= Runs(); ++run) {
        const int delay = moment(random_);
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay) + " ms");
        auto process = copy(run);
        if (KillAfter(*process, delay))
            ++killed;
        else
            ++finished;
        for (const QString& database : kSavedDatabases) {
            EXPECT_EQ(Read(database, "PRAGMA integrity_check"), std::set<std::string>{"ok"})
                << database.toStdString();
            const auto now = Read(database,
                                  "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = 'OBJETIVO' AND "
                                  "SISTEMA = 'XB714KD'");
            const char* which = now == setA ? "A" : now == setB ? "B" : now == initial ? "initial" : "mixed";
            ++found[database.toStdString() + " " + which];
            EXPECT_STRNE(which, "mixed") << database.toStdString() << " holds " << now.size() << " grants";
        }
    }
    EXPECT_GT(killed, 0);
    std::string sets;
    for (const auto& [key, count] : found)
        sets += (sets.empty() ? "" : "; ") + key + " " + std::to_string(count);
    std::cout << killed << " killed, " << finished << " finished before the kill; " << sets << "\n";
    AppendReport("crash.md",
                 QStringLiteral("| save of 3,000 grants (`vandria-admin copy`) | %1 | %2 | %3 | %4 | "
                                "0 | %5 |\n")
                     .arg(Runs())
                     .arg(killed)
                     .arg(finished)
                     .arg(QString::fromStdString(sets))
                     .arg(seed_));
}

TEST_F(CrashTest, WritesOfTheWorkstationFilesKilledAtRandomLeaveEachFileOldOrNew) {
    const QString folder = folder_.Path();
    const QString bases = QDir(folder).filePath("BASES.TXT");
    const QString widths = QDir(folder).filePath(lookup::kArchivoAnchos);
    const QString masks = QDir(folder).filePath("consultas.kvx");
    std::cout << "seed " << seed_ << " (VANDRIA_CRASH_SEED)\n";
    std::uniform_int_distribution<int> moment(0, 60);
    QByteArray masksWritten;
    int entries = 0;
    int killed = 0;
    int damaged = 0;
    const auto damage = [&](const std::string& what) {
        ++damaged;
        ADD_FAILURE() << what;
    };
    for (int run = 1; run <= Runs(); ++run) {
        const int delay = moment(random_);
        SCOPED_TRACE("run " + std::to_string(run) + ", killed " + std::to_string(delay) + " ms after start");
        QProcess process;
        process.start(QStringLiteral(RELIABILITY_WRITER), {folder, QString::number(entries + 1)});
        ASSERT_TRUE(process.waitForReadyRead(30'000)) << "the writer did not start";
        ASSERT_TRUE(KillAfter(process, delay)) << process.readAll().toStdString();
        ++killed;
        const int before = damaged;

        // BASES.TXT: every entry complete, in the order written, the last line ended.
        QFile file(bases);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
                damage("BASES.TXT ends in the middle of a line");
            const QStringList names = connections::LeerNombresBases(bases).nombres;
            for (int i = 0; i < names.size(); ++i)
                if (names[i] != QString("BASE%1").arg(i + 1))
                    damage("BASES.TXT entry " + std::to_string(i) + " is " + names[i].toStdString());
            entries = static_cast<int>(names.size());
        }
        // CONSULTASLEN.KVX: once written, always there, readable, with the table's record.
        if (entries > 1 || QFile::exists(widths)) {
            const auto records = lookup::LeeRegistrosAnchos(widths);
            if (!records || records->size() != 1 || records->front().Tabla != "V_TA_VENDEDORES")
                damage("CONSULTASLEN.KVX missing or damaged");
        }
        // consultas.kvx: missing (deleted before each rewrite) or all of its eleven records.
        QFile written(masks);
        if (written.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = written.readAll();
            if (masksWritten.isEmpty() && bytes.size() == 13222)
                masksWritten = bytes;
            if (bytes != masksWritten)
                damage("consultas.kvx holds " + std::to_string(bytes.size()) + " bytes");
        }
        if (damaged != before)
            break;
    }
    EXPECT_GT(entries, 0) << "the writer never got an entry written";
    std::cout << killed << " kills, " << entries << " entries in BASES.TXT, " << damaged
              << " damaged files\n";
    AppendReport("crash.md",
                 QStringLiteral("| writes of BASES.TXT, CONSULTASLEN.KVX, consultas.kvx | %1 | %2 | 0 | "
                                "%3 entries in BASES.TXT, every file whole | %4 | %5 |\n")
                     .arg(Runs())
                     .arg(killed)
                     .arg(entries)
                     .arg(damaged)
                     .arg(seed_));
}

}  // namespace
}  // namespace vandria::test
