#include "data/AccessDialog.h"

namespace vandria::data {

namespace {

AccessDialogHandler& Installed() {
    static AccessDialogHandler handler;
    return handler;
}

}  // namespace

AccessDialogHandler SetAccessDialogHandler(AccessDialogHandler handler) {
    AccessDialogHandler previous = std::move(Installed());
    Installed() = std::move(handler);
    return previous;
}

void ShowAccessDialog(AccessDialogRequest& request) {
    request.Aceptar = false;
    // A copy, so that a handler that installs another one while it runs stays alive.
    const AccessDialogHandler handler = Installed();
    if (handler)
        handler(request);
}

}  // namespace vandria::data
