#pragma once

#include <QString>

#include <functional>

// The way the data layer asks the operator for a connection without knowing
// the access dialog's window: the caller fills a request with the boxes'
// contents, the installed handler shows the dialog modally and gives the boxes
// back with the operator's choice.
namespace vandria::data {

struct AccessDialogRequest {
    QString TxtDbName;        // database
    QString TxtServidor;      // server (and instance)
    QString TxtUserId;        // application user
    QString TxtUserPassword;  // application password
    int CboPlataformaDB = 0;  // selected platform: 0 "SQL Server", 1 "ORACLE"
    bool Aceptar = false;     // the operator pressed "Conectar"
};

using AccessDialogHandler = std::function<void(AccessDialogRequest& request)>;

// Installs the handler that shows the access dialog (the program installs the
// real window, tests a script) and returns the previous one.
AccessDialogHandler SetAccessDialogHandler(AccessDialogHandler handler);

// Shows the access dialog modally for `request`. Without a handler nobody can
// answer, which counts as cancelling: Aceptar stays false.
void ShowAccessDialog(AccessDialogRequest& request);

}  // namespace vandria::data
