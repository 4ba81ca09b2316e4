#pragma once

// The suite library's objects, all in one include for the routines.
#include "suite/Ansi.h"
#include "suite/Aplicacion.h"
#include "suite/ArchivoIni.h"
#include "suite/CamposFormulario.h"
#include "suite/DialogoArchivo.h"
#include "suite/Equipo.h"
#include "suite/Failure.h"
#include "suite/Reporte.h"
#include "suite/Utilidades.h"

namespace vandria::suite {

// Releases every program-wide object of the library (the end of a session);
// the next use of each creates it afresh.
void ReleaseProgramWideObjects();

}  // namespace vandria::suite
