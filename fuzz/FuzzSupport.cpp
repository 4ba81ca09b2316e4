#include "FuzzSupport.h"

#include "platform/ui/Operator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vandria::fuzz {

namespace {

QString& FolderPath() {
    static QString folder;
    return folder;
}

int& ErrorDialogAnswer() {
    static int answer = ui::vbAbort;
    return answer;
}

// Answers without showing anything; a retry loop that asks again and again
// would be caught by libFuzzer's timeout.
class SilentOperator final : public ui::Operator {
public:
    int MsgBox(const QString&, int buttons, const QString&) override {
        if ((buttons & ui::kButtonSetMask) == ui::vbAbortRetryIgnore)
            return ErrorDialogAnswer();
        return ui::DefaultAnswer(buttons);
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int ShowModal(QObject&) override { return 0; }
    std::optional<QString> ChooseFile(const QString&, const QString&) override { return std::nullopt; }
};

void RemoveFolder() {
    if (!FolderPath().isEmpty())
        QDir(FolderPath()).removeRecursively();
}

}  // namespace

void Initialize(int* argc, char*** argv) {
    // A scratch folder of our own, in memory when the machine offers it: the
    // readers open a file on every run. scripts/fuzz names a parent folder it
    // removes at the end, so that a run stopped by a finding (which skips the
    // clean-up below) leaves nothing behind.
    QString base = qEnvironmentVariable("VANDRIA_FUZZ_SCRATCH");
    if (base.isEmpty())
        base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/vandria-fuzz-XXXXXX"));
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: cannot create a scratch folder");
        std::abort();
    }
    FolderPath() = QFile::decodeName(pattern);
    std::atexit(RemoveFolder);

    const QByteArray folder = pattern;
    qputenv("VANDRIA_HOME", folder);
    // The error log's folder is looked up as "temp" and "tmp" in any letter case;
    // the exact names spare a scan of the environment on every report.
    for (const char* name : {"TEMP", "TMP", "temp", "tmp"})
        qputenv(name, folder);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    static std::unique_ptr<QCoreApplication> application = std::make_unique<QCoreApplication>(*argc, *argv);
    static SilentOperator silentOperator;
    ui::SetOperator(&silentOperator);
}

QString Folder() {
    return FolderPath();
}

QString WriteFile(const QString& name, QByteArrayView bytes) {
    const QString path = FolderPath() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void ClearLogs() {
    QFile::remove(FolderPath() + QStringLiteral("/KXERR.LOG"));
}

void SetErrorDialogAnswer(int answer) {
    ErrorDialogAnswer() = answer;
}

QStringList SplitInput(const uint8_t* data, size_t size, int parts) {
    QStringList pieces;
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype start = 0;
    while (pieces.size() < parts - 1) {
        const qsizetype nul = input.indexOf('\0', start);
        if (nul < 0)
            break;
        pieces << QString::fromUtf8(input.sliced(start, nul - start));
        start = nul + 1;
    }
    pieces << QString::fromUtf8(input.sliced(start));
    while (pieces.size() < parts)
        pieces << QString();
    return pieces;
}

void Check(bool condition, const char* what, const QString& detail) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz: broken invariant: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().replace('\0', "\\0").constData());
    std::abort();
}

}  // namespace vandria::fuzz
