#pragma once

#include <QString>

#include <cstdint>

// The program-wide state of one run: the data-access objects shared by every
// screen and routine, and the session globals that the start-up, the settings
// loader and the access log fill in and the rest of the program reads.
namespace vandria::data {

class DB_Dll;

// The data-access object of the suite database, created on first use. Every
// routine that speaks of "the" data-access object means this one.
DB_Dll& SharedDB();

// The data-access object of the statistics database "KX_ESTADISTICAS"
// (DBEstadisticas), created on first use.
DB_Dll& DBEstadisticas();

// Drops both objects (their connections close) and restores every session
// global to its start value, so that the next use begins a fresh session.
void ResetSession();

// Set by the start-up and by the access dialog.
extern QString gUsuarioLogeado;      // name of the logged-in user
extern QString gPassword;            // the user's password; "* *" while it is still to be read
extern QString gParametroAdicional;  // free value from the caller: the system code of the tasks
extern QString gCaja;                // cash box of the calling workstation
extern double gFlatToolbars;         // command-bar style
extern int16_t gTimeOut;             // command time-out of the main connection, seconds
extern QString gSeccionEquipo;       // INI section of this workstation

// Set by the settings loader.
extern bool gConfidencialidad;       // SS_CONFIDENCIALIDAD is "SI": journal entries go through synonyms
extern bool gBloqueoActivo;          // SS_BloqueoActivo is "SI"
extern bool gUtilizarFechaDia;       // UTILIZARFECHADIA is "SI"
extern QString gTablaConfiguracion;  // settings table

// Set by the access log.
extern int32_t gIdAcceso;  // Id of this run's access record

}  // namespace vandria::data
