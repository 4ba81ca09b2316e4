/*
 * Ends a session by dropping each library object's program-wide instance; the next Instance() call
 * on any of them builds a new one.
 */
#include "suite/Suite.h"

namespace vandria::suite {

void ReleaseProgramWideObjects() {
    Utilidades::ReleaseInstance();
    Equipo::ReleaseInstance();
    ArchivoIni::ReleaseInstance();
    CamposFormulario::ReleaseInstance();
    Aplicacion::ReleaseInstance();
    DialogoArchivo::ReleaseInstance();
    Reporte::ReleaseInstance();
}

}  // namespace vandria::suite
