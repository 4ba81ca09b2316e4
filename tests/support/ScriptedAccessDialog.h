#pragma once

#include "data/AccessDialog.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace vandria::test {

// The access dialog for tests: each showing takes the next scripted answer and
// records what the dialog was filled with. An unscripted showing fails the test
// and counts as cancelled. Installs itself for its lifetime.
class ScriptedAccessDialog {
public:
    using Script = std::function<void(data::AccessDialogRequest&)>;

    ScriptedAccessDialog();
    ~ScriptedAccessDialog();
    ScriptedAccessDialog(const ScriptedAccessDialog&) = delete;
    ScriptedAccessDialog& operator=(const ScriptedAccessDialog&) = delete;

    // The operator fills every box, picks the platform and presses "Conectar".
    ScriptedAccessDialog& ConnectWith(const QString& database, const QString& server, const QString& user,
                                      const QString& password, int platform = 0);
    // The operator types a user and password (and, when given, another database or
    // server) and presses "Conectar", which stores the user and password into the
    // session as the real dialog does.
    ScriptedAccessDialog& LogInAs(const QString& user, const QString& password, const QString& database = {},
                                  const QString& server = {});
    // The operator presses "Cancelar".
    ScriptedAccessDialog& Cancel();

    const std::vector<data::AccessDialogRequest>& Shown() const { return shown_; }
    bool AllAnswered() const { return queue_.empty(); }

private:
    std::deque<Script> queue_;
    std::vector<data::AccessDialogRequest> shown_;
    data::AccessDialogHandler previous_;
};

}  // namespace vandria::test
