/*
 * Routes every program start through one replaceable ProcessStarter, whose default starts programs
 * detached with QProcess. StartProgram packs its arguments into a StartRequest for the current
 * starter. OpenWithDefaultHandler resolves the target, then either starts an executable file
 * itself or hands the target to xdg-open. A starter set with SetProcessStarter is not owned here
 * and must outlive its use.
 */
#include "platform/shell/Processes.h"

#include <QFileInfo>
#include <QProcess>

namespace vandria::shell {

namespace {

class DetachedStarter final : public ProcessStarter {
public:
    qint64 Start(const StartRequest& request) override {
        // A blank program name is refused before QProcess is involved and reported as 0, like a
        // failed start.
        if (request.program.trimmed().isEmpty())
            return 0;
        QProcess process;
        process.setProgram(request.program);
        process.setArguments(request.arguments);
        if (!request.workingFolder.isEmpty())
            process.setWorkingDirectory(request.workingFolder);
        // The started program must not inherit our input; its output goes
        // wherever ours goes, as a program started from the desktop would.
        process.setStandardInputFile(QProcess::nullDevice());
        // The process id is returned only when startDetached succeeds; otherwise the result stays
        // 0.
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            return 0;
        return pid;
    }
};

// Not owned; null means the built-in DetachedStarter is used.
ProcessStarter* installed = nullptr;

QString Unquoted(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

}  // namespace

ProcessStarter& CurrentProcessStarter() {
    static DetachedStarter real;
    return installed ? *installed : real;
}

void SetProcessStarter(ProcessStarter* starter) {
    installed = starter;
}

qint64 StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                    int showWindow) {
    return CurrentProcessStarter().Start({program, arguments, workingFolder, showWindow});
}

bool OpenWithDefaultHandler(const QString& target, const QString& parameters, const QString& workingFolder,
                            int showWindow) {
    QString what = Unquoted(target);
    if (what.isEmpty())
        return false;
    QFileInfo file(what);
    // A relative target is looked up in the working folder, so report.pdf with folder /data is
    // checked as /data/report.pdf.
    if (!workingFolder.isEmpty() && file.isRelative())
        file.setFile(workingFolder + QLatin1Char('/') + what);
    if (file.isFile() && file.isExecutable())
        return StartProgram(file.absoluteFilePath(), QProcess::splitCommand(parameters), workingFolder,
                            showWindow) != 0;
    // A path that does not exist, such as a web address, goes to the handler unchanged; an
    // existing one is made absolute.
    if (file.exists())
        what = file.absoluteFilePath();
    return StartProgram(QString::fromLatin1(kDefaultHandler), {what}, workingFolder, showWindow) != 0;
}

}  // namespace vandria::shell
