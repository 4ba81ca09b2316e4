/*
 * Carries out the Operator's questions with Qt's standard dialogs, parented to the active window.
 * MsgBox splits the style value with the three masks into button set, icon and default button, and
 * replaces Qt's captions with Spanish ones. It maps the clicked button back to a MsgBoxResult
 * through the same list of button specs that built the box. InputBox and ChooseFile turn a cancel
 * into nullopt, and ShowModal runs only real QDialogs.
 */
#include "platform/ui/qt/QtOperator.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace vandria::ui {

namespace {

// Pairs a Qt button with the answer MsgBox returns for it. The vector order is the order buttons
// are added, which the default-button index counts in.
struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// Set 0 and any value above 5 give a single OK button.
std::vector<ButtonSpec> ButtonsOf(int set) {
    switch (set) {
        case vbOKCancel:
            return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
        case vbAbortRetryIgnore:
            return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        case vbYesNoCancel:
            return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        case vbYesNo:
            return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
        case vbRetryCancel:
            return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
        default:
            return {{QMessageBox::Ok, vbOK}};
    }
}

// Receives the masked icon bits, so a combination such as 80 (16 + 64) matches no case and shows
// no icon.
QMessageBox::Icon IconOf(int icon) {
    switch (icon) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Spanish captions, as the suite's operators are used to reading them.
QString CaptionOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return QStringLiteral("Aceptar");
        case QMessageBox::Cancel:
            return QStringLiteral("Cancelar");
        case QMessageBox::Abort:
            return QStringLiteral("Anular");
        case QMessageBox::Retry:
            return QStringLiteral("Reintentar");
        case QMessageBox::Ignore:
            return QStringLiteral("Omitir");
        case QMessageBox::Yes:
            return QStringLiteral("Sí");
        case QMessageBox::No:
            return QStringLiteral("No");
        default:
            return {};
    }
}

}  // namespace

int QtOperator::MsgBox(const QString& prompt, int buttons, const QString& title) {
    // An empty title uses the application's display name. "\r\n" and lone "\r" both become "\n",
    // so "A\r\nB\rC" shows three lines.
    QMessageBox box(IconOf(buttons & kIconMask),
                    title.isEmpty() ? QApplication::applicationDisplayName() : title,
                    QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    QMessageBox::NoButton, QApplication::activeWindow());
    auto choices = ButtonsOf(buttons & kButtonSetMask);
    std::vector<QPushButton*> pushButtons;
    for (const auto& choice : choices) {
        // Adding a standard button keeps its Qt role; only the caption is replaced.
        QPushButton* pushButton = box.addButton(choice.button);
        pushButton->setText(CaptionOf(choice.button));
        pushButtons.push_back(pushButton);
    }
    // The default bits shifted down give the button index: 256 becomes 1 and 512 becomes 2. An
    // index past the last button falls back to the first, so vbOKCancel + vbDefaultButton3
    // defaults to OK.
    size_t defaultIndex = static_cast<size_t>((buttons & kDefaultButtonMask) >> 8);
    if (defaultIndex >= pushButtons.size()) defaultIndex = 0;
    box.setDefaultButton(pushButtons[defaultIndex]);
    // Closing the box with Escape or the window button answers Cancel where there
    // is one, else the only button, as the original message box does.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].answer == vbCancel || choices.size() == 1) box.setEscapeButton(pushButtons[i]);
    // Blocks in a local event loop until the box is closed.
    box.exec();
    auto* clicked = box.clickedButton();
    for (size_t i = 0; i < choices.size(); ++i)
        if (clicked == pushButtons[i]) return choices[i].answer;
    // Reached only when the clicked button matches none of ours. A one-button box then answers
    // with its only button, and any other box answers vbCancel.
    return choices.size() == 1 ? choices[0].answer : vbCancel;
}

std::optional<QString> QtOperator::InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) {
    bool accepted = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                         defaultText, &accepted);
    // A cancelled dialog discards whatever text was typed.
    if (!accepted) return std::nullopt;
    return text;
}

int QtOperator::ShowModal(QObject& dialog) {
    // exec returns the dialog's result code. Any object that is not a QDialog is not shown and
    // counts as Rejected.
    if (auto* qdialog = qobject_cast<QDialog*>(&dialog)) return qdialog->exec();
    return QDialog::Rejected;
}

std::optional<QString> QtOperator::ChooseFile(const QString& title, const QString& filter) {
    QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, {}, filter);
    // getOpenFileName gives an empty path when the chooser is cancelled, so empty is read as a
    // cancel.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace vandria::ui
