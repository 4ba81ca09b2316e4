/*
 * Points the program and config folders at a temporary directory while alive, clearing both on
 * destruction.
 */
#include "support/TempProgramFolder.h"

#include "platform/shell/ProgramFolder.h"

namespace vandria::test {

TempProgramFolder::TempProgramFolder() {
    shell::SetProgramFolder(dir_.path());
    shell::SetConfigFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    shell::SetProgramFolder({});
    shell::SetConfigFolder({});
}

}  // namespace vandria::test
