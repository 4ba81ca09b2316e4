#pragma once

#include "platform/ui/ProgressBanner.h"

#include <memory>

namespace vandria::banner {

class Lbf_CtrlDisplay;

// The progress banner of the running program. It owns one banner window, made by
// the first CartelInicio and dropped by CartelCerrar, so every banner starts with
// empty lines and an unpressed cancel button. The program creates one after the
// application object, hands it to ui::SetBanner, and destroys it before the
// application object goes.
class Dll_Display final : public ui::ProgressBanner {
public:
    Dll_Display();
    ~Dll_Display() override;
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    // Shows the banner modeless with `titulo` as its caption; the cancel button only
    // when permiteCancelar != 0. A banner already shown keeps its lines and its cancel state.
    void CartelInicio(const QString& titulo, int permiteCancelar) override;
    // Sets the given lines (a null text empties a line), repaints, reports whether the
    // cancel button was pressed since CartelInicio, then lets pending events run.
    // Without an open banner it only lets events run and reports no cancel.
    void CartelMostrar(bool& cancelado, const std::optional<QString>& l1 = std::nullopt,
                       const std::optional<QString>& l2 = std::nullopt,
                       const std::optional<QString>& l3 = std::nullopt) override;
    // Hides and drops the window; does nothing when none is open.
    void CartelCerrar() override;
    // Keeps the banner above other windows or not, now and for banners opened later;
    // the window keeps its place and size.
    void SetSiempreVisible(bool siempreVisible) override;

    // The open banner window, or null when closed.
    Lbf_CtrlDisplay* Window() const { return window_.get(); }

private:
    std::unique_ptr<Lbf_CtrlDisplay> window_;
    bool siempreVisible_ = false;
};

}  // namespace vandria::banner
