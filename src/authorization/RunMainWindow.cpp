#include "authorization/RunMainWindow.h"

#include "authorization/FrmCambiaPassword.h"
#include "authorization/FrmVandriaTareas.h"
#include "platform/ui/Operator.h"
#include "startup/Parametros.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <memory>

namespace vandria::authorization {

int RunMainWindow(const QString& parameterString, const QString& screenshotPath, bool cambiarPassword) {
    // The start routine reads the parameter string as the command line; the
    // program's own flags are not part of it.
    startup::SetProcessCommandLine(parameterString);

    auto ventana = std::make_unique<FrmVandriaTareas>();
    ventana->Form_Load();
    ventana->show();

    if (!screenshotPath.isEmpty()) {
        QApplication::processEvents();
        const bool guardada = ventana->grab().save(screenshotPath, "PNG");
        if (!guardada)
            std::fprintf(stderr, "vandria: cannot write %s\n", qPrintable(screenshotPath));
        return guardada ? 0 : 1;
    }
    if (cambiarPassword) {
        // Accepting the dialog restarts the program and ends this one; cancelling
        // leaves the main window as it is.
        FrmCambiaPassword dialogo(ventana.get());
        dialogo.Form_Load();
        ui::CurrentOperator().ShowModal(dialogo);
    }
    // The window ends the program when it closes; it lives until then.
    ventana.release();
    return QApplication::exec();
}

}  // namespace vandria::authorization
