#pragma once

#include <QString>

#include <optional>

namespace vandria::ui {

// The cancellable progress banner that long tasks drive (the start-up, the group
// screen, the replication), in the order CartelInicio, any number of
// CartelMostrar, CartelCerrar. The program installs the banner window; without
// one, a silent banner that only keeps the lines and never reports a cancel.
class ProgressBanner {
public:
    virtual ~ProgressBanner() = default;

    // Shows the banner with a title; the cancel button only when permiteCancelar != 0.
    // Failures are skipped step by step.
    virtual void CartelInicio(const QString& titulo, int permiteCancelar) = 0;
    // Sets the lines that are given (a line not given keeps its text), repaints,
    // reports whether the operator asked to cancel, and lets pending events run.
    virtual void CartelMostrar(bool& cancelado, const std::optional<QString>& l1 = std::nullopt,
                               const std::optional<QString>& l2 = std::nullopt,
                               const std::optional<QString>& l3 = std::nullopt) = 0;
    // Hides and drops the window; the next CartelInicio starts fresh.
    virtual void CartelCerrar() = 0;
    // Keeps the banner above other windows (true) or not.
    virtual void SetSiempreVisible(bool siempreVisible) = 0;
};

// The program-wide banner (Dll_Display); the silent one until SetBanner.
ProgressBanner& Dll_Display();
void SetBanner(ProgressBanner* banner);

}  // namespace vandria::ui
