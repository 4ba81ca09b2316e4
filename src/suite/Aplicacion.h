#pragma once

#include "suite/ProgramWide.h"

#include <QString>

namespace vandria::suite {

// The suite's application object: told at start-up which folder holds the
// program's files, so that the library's own files land beside them.
class Aplicacion : public ProgramWide<Aplicacion> {
public:
    // Remembers the program folder (as the start routine hands it over).
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    // The folder handed over, else the resolved program folder of this run.
    QString ProgramFolder() const;

private:
    QString programFolder_;
};

}  // namespace vandria::suite
