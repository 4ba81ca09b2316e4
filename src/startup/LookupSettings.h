#pragma once

#include <QString>

namespace vandria::startup {

// What the start routine hands the lookup request: the connection text the
// lookups open their own recordsets with, and the file of lookup definitions
// ("consultas.kvx") with the switch that makes the lookups use it. The lookup
// request reads these three values; the start routine writes them once the
// company database is open.
struct LookupSettings {
    QString gConnString;                  // the shared data-access object's connection text
    bool gUsarMascarasConsultas = false;  // read column lists from the definitions file
    QString gRutaMascaraConsultas;        // path of the definitions file
};

// The program-wide settings of the lookup request.
LookupSettings& SharedLookupSettings();

}  // namespace vandria::startup
