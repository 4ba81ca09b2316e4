/*
 * Holds the handed-over program folder, falling back to the shell's when blank.
 */
#include "suite/Aplicacion.h"

#include "platform/shell/ProgramFolder.h"

namespace vandria::suite {

QString Aplicacion::ProgramFolder() const {
    return programFolder_.trimmed().isEmpty() ? shell::ProgramFolder() : programFolder_;
}

}  // namespace vandria::suite
