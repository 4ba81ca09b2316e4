#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vandria::test {

// A fresh, empty program folder (and INI folder) for one test; removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();

    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace vandria::test
