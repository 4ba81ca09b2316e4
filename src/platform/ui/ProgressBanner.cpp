/*
 * Holds the program-wide progress banner behind a non-owning pointer. A silent banner is used
 * until one is installed, or again after SetBanner(nullptr).
 */
#include "platform/ui/ProgressBanner.h"

namespace vandria::ui {

namespace {

class SilentBanner final : public ProgressBanner {
public:
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QString>&, const std::optional<QString>&,
                       const std::optional<QString>&) override {
        // Always false, so loops driven by the silent banner never stop early.
        cancelado = false;
    }
    void CartelCerrar() override {}
    void SetSiempreVisible(bool) override {}
};

ProgressBanner* installed = nullptr;

}  // namespace

ProgressBanner& Dll_Display() {
    static SilentBanner silent;
    return installed ? *installed : silent;
}

void SetBanner(ProgressBanner* banner) { installed = banner; }

}  // namespace vandria::ui
