/*
 * Turns a caught exception into the suite's Failure record, keeping ADO error details where the
 * exception carries them.
 */
#include "suite/Failure.h"

#include "platform/adodb/ComError.h"

namespace vandria::suite {

Failure Failure::From(const std::exception& error, const QString& source) {
    if (auto* ado = dynamic_cast<const adodb::ComError*>(&error))
        return {ado->Number(), ado->Description(), ado->Source()};
    return {kInternalError, QString::fromLocal8Bit(error.what()), source};
}

}  // namespace vandria::suite
