#pragma once

// Puts the access dialog behind the data layer's request for a connection:
// from then on, the start-up's login retries and the data-access object's
// parameter request show frmAcceso modally through the operator.
namespace vandria::connections {

// Installs the handler that fills frmAcceso from a request (database, server,
// user, password, platform), shows it modally through the current operator and
// copies Aceptar, the boxes and the selected platform back into the request.
// Replaces any handler installed before.
void InstallAccessDialog();

}  // namespace vandria::connections
