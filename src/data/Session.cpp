/*
 * Defines the session globals with their start values and keeps the two data-access objects in
 * function-local static slots. Each object is created on its first request and dropped by
 * ResetSession, which also puts every global back to the value it is defined with here.
 */
#include "data/Session.h"

#include "data/DB_Dll.h"

#include <memory>

namespace vandria::data {

QString gUsuarioLogeado;
QString gPassword;
QString gParametroAdicional;
QString gCaja;
double gFlatToolbars = 0;
int16_t gTimeOut = 0;
QString gSeccionEquipo;
bool gConfidencialidad = false;
bool gBloqueoActivo = false;
bool gUtilizarFechaDia = false;
QString gTablaConfiguracion;
int32_t gIdAcceso = 0;

namespace {

std::unique_ptr<DB_Dll>& SharedSlot() {
    static std::unique_ptr<DB_Dll> slot;
    return slot;
}

std::unique_ptr<DB_Dll>& StatisticsSlot() {
    static std::unique_ptr<DB_Dll> slot;
    return slot;
}

}  // namespace

DB_Dll& SharedDB() {
    auto& slot = SharedSlot();
    if (!slot)
        slot = std::make_unique<DB_Dll>();
    return *slot;
}

DB_Dll& DBEstadisticas() {
    auto& slot = StatisticsSlot();
    if (!slot)
        slot = std::make_unique<DB_Dll>();
    return *slot;
}

// The values restored below must match the definitions above, so that a reset session starts like
// a fresh run.
void ResetSession() {
    SharedSlot().reset();
    StatisticsSlot().reset();
    gUsuarioLogeado.clear();
    gPassword.clear();
    gParametroAdicional.clear();
    gCaja.clear();
    gFlatToolbars = 0;
    gTimeOut = 0;
    gSeccionEquipo.clear();
    gConfidencialidad = false;
    gBloqueoActivo = false;
    gUtilizarFechaDia = false;
    gTablaConfiguracion.clear();
    gIdAcceso = 0;
}

}  // namespace vandria::data
