#include "banner/Dll_Display.h"

#include "banner/Lbf_CtrlDisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace vandria::banner {

namespace {

// The cancel request lives in the button's caption: the click only renames it.
const QString kAbortado = QStringLiteral("Abortado");

}  // namespace

Dll_Display::Dll_Display() = default;

Dll_Display::~Dll_Display() = default;

void Dll_Display::CartelInicio(const QString& titulo, int permiteCancelar) {
    if (!window_) {
        window_ = std::make_unique<Lbf_CtrlDisplay>();
        window_->SetStaysOnTop(siempreVisible_);
    }
    window_->SetCaption(titulo);
    window_->CmdDisplayCancelar()->setVisible(permiteCancelar != 0);
    const bool alreadyShown = window_->isVisible();
    window_->show();
    if (alreadyShown)
        window_->raise();
}

void Dll_Display::CartelMostrar(bool& cancelado, const std::optional<QString>& l1,
                                const std::optional<QString>& l2, const std::optional<QString>& l3) {
    cancelado = false;
    // A task may go on reporting after the replication closed the banner to show an
    // error; the lines then have nowhere to go, but the task still yields to events.
    if (window_) {
        const std::optional<QString>* lines[] = {&l1, &l2, &l3};
        for (int index = 0; index < 3; ++index) {
            if (lines[index]->has_value())
                window_->LblCtrol(index)->setText(**lines[index]);
        }
        window_->repaint();
        cancelado = window_->CmdDisplayCancelar()->text() == kAbortado;
    }
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar() {
    if (!window_)
        return;
    window_->hide();
    window_.reset();
}

void Dll_Display::SetSiempreVisible(bool siempreVisible) {
    siempreVisible_ = siempreVisible;
    if (window_)
        window_->SetStaysOnTop(siempreVisible);
}

}  // namespace vandria::banner
