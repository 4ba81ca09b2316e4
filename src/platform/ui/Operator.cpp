/*
 * Keeps the single program-wide Operator behind a non-owning pointer and falls back to a silent
 * operator that shows nothing. It also maps message-box answers to their logged words.
 * DefaultAnswer turns a style value into the answer its default button gives, which the silent
 * operator returns for every message box.
 */
#include "platform/ui/Operator.h"

namespace vandria::ui {

namespace {

// Answers every question with its default and shows nothing: what a run without
// a screen gets until the program installs its operator.
class SilentOperator final : public Operator {
public:
    int MsgBox(const QString&, int buttons, const QString&) override { return DefaultAnswer(buttons); }
    std::optional<QString> InputBox(const QString&, const QString&, const QString& defaultText) override {
        // The silent operator always accepts the prompt, so callers go on with the default text.
        return defaultText;
    }
    // 0 is what a rejected dialog returns.
    int ShowModal(QObject&) override { return 0; }
    std::optional<QString> ChooseFile(const QString&, const QString&) override { return std::nullopt; }
};

// Not owned: an installed operator must outlive its installation, and SetOperator(nullptr) brings
// back the silent one.
Operator* installed = nullptr;

}  // namespace

Operator& CurrentOperator() {
    static SilentOperator silent;
    return installed ? *installed : silent;
}

void SetOperator(Operator* op) { installed = op; }

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    return CurrentOperator().MsgBox(prompt, buttons, title);
}

QString AnswerWord(int answer) {
    switch (answer) {
        case vbRetry:
            return QStringLiteral("Reintentar");
        case vbIgnore:
            return QStringLiteral("Ignorar");
        case vbAbort:
            return QStringLiteral("Abortar");
        case vbCancel:
            return QStringLiteral("Cancelar");
        case vbYes:
            return QStringLiteral("Sí");
        case vbNo:
            return QStringLiteral("No");
        default:
            return {};
    }
}

int DefaultAnswer(int buttons) {
    // Indexed by button set 0 to 5, giving the answer of the first, second and third button. A set
    // with fewer buttons repeats its last one, so vbYesNo with vbDefaultButton3 answers vbNo.
    static constexpr int kFirst[] = {vbOK, vbOK, vbAbort, vbYes, vbYes, vbRetry};
    static constexpr int kSecond[] = {vbOK, vbCancel, vbRetry, vbNo, vbNo, vbCancel};
    static constexpr int kThird[] = {vbOK, vbCancel, vbIgnore, vbCancel, vbNo, vbCancel};
    int set = buttons & kButtonSetMask;
    // Sets 6 to 15 are answered as OK-only. For example, vbYesNo + vbCritical + vbDefaultButton2 =
    // 276 gives set 276 & 0x0F = 4 and default bits 256, so the answer is kSecond[4] = vbNo.
    if (set > vbRetryCancel) set = vbOKOnly;
    // Default bits other than 256 or 512 (768, for instance) fall back to the first button.
    switch (buttons & kDefaultButtonMask) {
        case vbDefaultButton2:
            return kSecond[set];
        case vbDefaultButton3:
            return kThird[set];
        default:
            return kFirst[set];
    }
}

}  // namespace vandria::ui
