/*
 * Bridges the data layer's connection request to frmAcceso: ShowFrmAcceso copies the request into
 * a new dialog, shows it modally through the current operator, and writes the operator's answer
 * back into the same request.
 */
#include "connections/AccessDialogHandler.h"

#include "connections/frmAcceso.h"
#include "data/AccessDialog.h"
#include "platform/ui/Operator.h"

#include <QComboBox>
#include <QLineEdit>

namespace vandria::connections {

namespace {

void ShowFrmAcceso(data::AccessDialogRequest& request) {
    // Created for each request: loading it reads the registered connections afresh.
    frmAcceso dialog;
    // Set after construction, whose loading may already have filled the boxes from the first
    // registered entry; these values override that.
    dialog.TxtDbName()->setText(request.TxtDbName);
    dialog.TxtServidor()->setText(request.TxtServidor);
    dialog.TxtUserId()->setText(request.TxtUserId);
    dialog.TxtUserPassword()->setText(request.TxtUserPassword);
    dialog.CboPlataformaDB()->setCurrentIndex(request.CboPlataformaDB);
    ui::CurrentOperator().ShowModal(dialog);
    // Copied back whether or not the operator accepted.
    request.Aceptar = dialog.Aceptar;
    request.TxtDbName = dialog.TxtDbName()->text();
    request.TxtServidor = dialog.TxtServidor()->text();
    request.TxtUserId = dialog.TxtUserId()->text();
    request.TxtUserPassword = dialog.TxtUserPassword()->text();
    request.CboPlataformaDB = dialog.CboPlataformaDB()->currentIndex();
}

}  // namespace

void InstallAccessDialog() {
    data::SetAccessDialogHandler(ShowFrmAcceso);
}

}  // namespace vandria::connections
