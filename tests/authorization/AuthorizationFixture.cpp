/*
 * Helpers for screen tests on the demo company. Load sets the demo parameters as the process
 * command line, then builds the user screen and runs Form_Load. Confirm types a user name into the
 * first field and sends it a Return key press, as an operator would.
 */
#include "authorization/AuthorizationFixture.h"

#include "authorization/FrmVandriaTareas.h"
#include "demo/DemoCompany.h"
#include "startup/Parametros.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vandria::test {

std::unique_ptr<authorization::FrmVandriaTareas> DemoScreenFixture::Load() {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    auto window = std::make_unique<authorization::FrmVandriaTareas>();
    window->Form_Load();
    return window;
}

void DemoScreenFixture::Confirm(authorization::FrmVandriaTareas& window, const QString& name) {
    window.txtfields[0]->setText(name);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(window.txtfields[0], &press);
}

}  // namespace vandria::test
