/*
 * One function-local static gives every caller the same lookup settings.
 */
#include "startup/LookupSettings.h"

namespace vandria::startup {

LookupSettings& SharedLookupSettings() {
    static LookupSettings settings;
    return settings;
}

}  // namespace vandria::startup
