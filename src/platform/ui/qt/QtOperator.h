#pragma once

#include "platform/ui/Operator.h"

namespace vandria::ui {

// The operator of the running program: real Qt message boxes, input dialogs,
// file choosers, and QDialog::exec for modal dialogs.
class QtOperator final : public Operator {
public:
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    int ShowModal(QObject& dialog) override;
    std::optional<QString> ChooseFile(const QString& title, const QString& filter) override;
};

}  // namespace vandria::ui
