/*
 * Replaces the access dialog handler for the object's lifetime with one that records each request
 * and applies the next queued script to it. The builder methods only queue scripts. An unscripted
 * showing fails the test and cancels, and scripts still unused when the object is destroyed also
 * fail the test.
 */
#include "support/ScriptedAccessDialog.h"

#include "data/Session.h"

#include <gtest/gtest.h>

namespace vandria::test {

ScriptedAccessDialog::ScriptedAccessDialog() {
    previous_ = data::SetAccessDialogHandler([this](data::AccessDialogRequest& request) {
        // The request is recorded before the script runs, so Shown holds what the dialog was
        // filled with, not the scripted answer.
        shown_.push_back(request);
        if (queue_.empty()) {
            ADD_FAILURE() << "unscripted access dialog";
            request.Aceptar = false;
            return;
        }
        Script script = std::move(queue_.front());
        queue_.pop_front();
        script(request);
    });
}

ScriptedAccessDialog::~ScriptedAccessDialog() {
    data::SetAccessDialogHandler(std::move(previous_));
    if (!queue_.empty()) ADD_FAILURE() << queue_.size() << " scripted access dialog(s) were never shown";
}

ScriptedAccessDialog& ScriptedAccessDialog::ConnectWith(const QString& database, const QString& server,
                                                        const QString& user, const QString& password,
                                                        int platform) {
    // The strings are captured by value, so the script does not depend on the caller's arguments
    // staying alive.
    queue_.push_back([=](data::AccessDialogRequest& request) {
        request.TxtDbName = database;
        request.TxtServidor = server;
        request.TxtUserId = user;
        request.TxtUserPassword = password;
        request.CboPlataformaDB = platform;
        request.Aceptar = true;
    });
    return *this;
}

ScriptedAccessDialog& ScriptedAccessDialog::LogInAs(const QString& user, const QString& password,
                                                    const QString& database, const QString& server) {
    queue_.push_back([=](data::AccessDialogRequest& request) {
        request.TxtUserId = user;
        request.TxtUserPassword = password;
        if (!database.isEmpty()) request.TxtDbName = database;
        if (!server.isEmpty()) request.TxtServidor = server;
        // This also writes the session's logged-in user and password, which ConnectWith leaves
        // alone.
        data::gUsuarioLogeado = user;
        data::gPassword = password;
        request.Aceptar = true;
    });
    return *this;
}

ScriptedAccessDialog& ScriptedAccessDialog::Cancel() {
    queue_.push_back([](data::AccessDialogRequest& request) { request.Aceptar = false; });
    return *this;
}

}  // namespace vandria::test
