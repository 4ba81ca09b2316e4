#pragma once

#include "platform/ui/Operator.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vandria::test {

// What a routine showed, and what the script answered.
struct ShownPrompt {
    enum class Kind { MessageBox, Input, Modal, FileChooser };
    Kind kind = Kind::MessageBox;
    QString prompt;   // message text, input prompt, dialog objectName, chooser title
    QString title;
    int buttons = 0;  // message boxes: the style value as passed
    int answer = 0;

    int buttonSet() const { return buttons & ui::kButtonSetMask; }
    int icon() const { return buttons & ui::kIconMask; }
    int defaultButton() const { return buttons & ui::kDefaultButtonMask; }
};

// Thrown when a routine asks something the script has no answer for (after the
// test has been marked failed), so that a retry loop cannot spin forever.
// Not a std::exception, so routines that trap their own failures let it through.
struct UnscriptedPrompt {
    ShownPrompt prompt;
};

// An Operator for tests: answers from a queue, in order, records everything
// shown, and fails the test on a question without an answer or of another kind
// than the one queued. Installs itself for its lifetime.
class ScriptedOperator final : public ui::Operator {
public:
    using ModalScript = std::function<int(QObject& dialog)>;

    ScriptedOperator();
    ~ScriptedOperator() override;
    ScriptedOperator(const ScriptedOperator&) = delete;
    ScriptedOperator& operator=(const ScriptedOperator&) = delete;

    // Queue the answer to the next message box (a MsgBoxResult).
    ScriptedOperator& Answer(int answer);
    // Queue the answer to the next input prompt (nullopt: cancelled).
    ScriptedOperator& AnswerInput(std::optional<QString> text);
    // Queue what happens to the next modal dialog: the script gets the dialog,
    // may fill its controls, and returns the dialog's result code.
    ScriptedOperator& OnModal(ModalScript script);
    // Queue the answer to the next file chooser (nullopt: cancelled).
    ScriptedOperator& AnswerFile(std::optional<QString> path);

    const std::vector<ShownPrompt>& Shown() const { return shown_; }
    std::vector<ShownPrompt> Messages() const;  // message boxes only
    const ShownPrompt& Last() const;
    bool AllAnswered() const { return queue_.empty(); }
    void Clear();

    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    int ShowModal(QObject& dialog) override;
    std::optional<QString> ChooseFile(const QString& title, const QString& filter) override;

private:
    using Entry = std::variant<int, std::optional<QString> /*input*/, ModalScript,
                               std::pair<bool, std::optional<QString>> /*file*/>;
    template <typename T>
    T Take(ShownPrompt prompt);

    std::deque<Entry> queue_;
    std::vector<ShownPrompt> shown_;
    ui::Operator* previous_ = nullptr;
};

}  // namespace vandria::test
