#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace vandria::ui {

// Button sets, icons and default buttons of a message box, with the values the
// suite's routines pass (they add them together: vbYesNo + vbCritical = 20).
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Answers of a message box.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

inline constexpr int kButtonSetMask = 0x0F;
inline constexpr int kIconMask = 0xF0;
inline constexpr int kDefaultButtonMask = 0xF00;

// Every question the program puts to the person at the screen goes through one
// Operator: message boxes, modal dialogs, the input prompt and the file chooser.
// The program installs the Qt one; tests install a scripted one.
class Operator {
public:
    virtual ~Operator() = default;

    // Shows a message box and returns the answer (MsgBoxResult).
    virtual int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {}) = 0;

    // Asks for one line of text; nullopt when the operator cancels.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;

    // Shows a dialog (a QDialog in the program) modally and returns its result code
    // (QDialog::Accepted = 1, Rejected = 0).
    virtual int ShowModal(QObject& dialog) = 0;

    // Asks for a file to open; nullopt when the operator cancels.
    virtual std::optional<QString> ChooseFile(const QString& title, const QString& filter) = 0;
};

// The program-wide operator. Without one installed, a message box answers as if
// the default button were pressed and nothing is shown (used by command-line runs).
Operator& CurrentOperator();
void SetOperator(Operator* op);

// Shorthand for CurrentOperator().MsgBox(...), as the routines write it.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

// The word an answer is logged with ("Reintentar", "Ignorar", "Abortar", "Cancelar",
// "Sí", "No"); empty for any other answer.
QString AnswerWord(int answer);

// The default answer of a button set, as a message box gives it when the
// operator just presses Enter.
int DefaultAnswer(int buttons);

}  // namespace vandria::ui
