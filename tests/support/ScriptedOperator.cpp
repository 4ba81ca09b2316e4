/*
 * Stands in for the operator. It installs itself as the current operator and serves message boxes,
 * input prompts, modal dialogs and file choosers from one queue of answers, in call order. Each
 * showing is recorded first. Take then checks that the answer at the front is the kind asked for,
 * and otherwise fails the test and throws. Answers left over at destruction also fail the test.
 */
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QObject>

namespace vandria::test {

namespace {
const char* KindName(ShownPrompt::Kind kind) {
    switch (kind) {
        case ShownPrompt::Kind::MessageBox:
            return "message box";
        case ShownPrompt::Kind::Input:
            return "input prompt";
        case ShownPrompt::Kind::Modal:
            return "modal dialog";
        case ShownPrompt::Kind::FileChooser:
            return "file chooser";
    }
    return "prompt";
}
}  // namespace

ScriptedOperator::ScriptedOperator() : previous_(&ui::CurrentOperator()) { ui::SetOperator(this); }

ScriptedOperator::~ScriptedOperator() {
    ui::SetOperator(nullptr);
    if (!queue_.empty()) ADD_FAILURE() << queue_.size() << " scripted answer(s) were never asked for";
}

ScriptedOperator& ScriptedOperator::Answer(int answer) {
    // The variant index fixes the kind: 0 is a message box, 1 an input, 2 a modal script and 3 a
    // file.
    queue_.emplace_back(std::in_place_index<0>, answer);
    return *this;
}

ScriptedOperator& ScriptedOperator::AnswerInput(std::optional<QString> text) {
    queue_.emplace_back(std::in_place_index<1>, std::move(text));
    return *this;
}

ScriptedOperator& ScriptedOperator::OnModal(ModalScript script) {
    queue_.emplace_back(std::in_place_index<2>, std::move(script));
    return *this;
}

ScriptedOperator& ScriptedOperator::AnswerFile(std::optional<QString> path) {
    // The file answer is wrapped in a pair so its type differs from the input's optional text;
    // holds_alternative needs each alternative type to be distinct.
    queue_.emplace_back(std::in_place_index<3>, std::make_pair(true, std::move(path)));
    return *this;
}

std::vector<ShownPrompt> ScriptedOperator::Messages() const {
    std::vector<ShownPrompt> messages;
    for (const auto& prompt : shown_)
        if (prompt.kind == ShownPrompt::Kind::MessageBox) messages.push_back(prompt);
    return messages;
}

const ShownPrompt& ScriptedOperator::Last() const {
    // A static empty prompt is returned after the failure, so callers still get a valid reference.
    static const ShownPrompt none;
    if (shown_.empty()) {
        ADD_FAILURE() << "nothing was shown to the operator";
        return none;
    }
    return shown_.back();
}

void ScriptedOperator::Clear() {
    queue_.clear();
    shown_.clear();
}

template <typename T>
T ScriptedOperator::Take(ShownPrompt prompt) {
    shown_.push_back(prompt);
    // A wrong kind at the front counts as unscripted, just like an empty queue, and that answer is
    // left in the queue.
    if (queue_.empty() || !std::holds_alternative<T>(queue_.front())) {
        ADD_FAILURE() << "unscripted " << KindName(prompt.kind) << ": title \"" << prompt.title.toStdString()
                      << "\", text \"" << prompt.prompt.toStdString() << "\"";
        // Throwing stops the code under test at the prompt it had no answer for.
        throw UnscriptedPrompt{prompt};
    }
    T value = std::get<T>(std::move(queue_.front()));
    queue_.pop_front();
    return value;
}

int ScriptedOperator::MsgBox(const QString& prompt, int buttons, const QString& title) {
    int answer = Take<int>({ShownPrompt::Kind::MessageBox, prompt, title, buttons, 0});
    // Take has already pushed the prompt, so back() is the entry for this call.
    shown_.back().answer = answer;
    return answer;
}

std::optional<QString> ScriptedOperator::InputBox(const QString& prompt, const QString& title,
                                                  const QString&) {
    auto answer = Take<std::optional<QString>>({ShownPrompt::Kind::Input, prompt, title, 0, 0});
    // An input answer with no text is recorded as a cancel.
    shown_.back().answer = answer ? ui::vbOK : ui::vbCancel;
    return answer;
}

int ScriptedOperator::ShowModal(QObject& dialog) {
    auto script = Take<ModalScript>({ShownPrompt::Kind::Modal, dialog.objectName(), {}, 0, 0});
    int result = script(dialog);
    shown_.back().answer = result;
    return result;
}

std::optional<QString> ScriptedOperator::ChooseFile(const QString& title, const QString&) {
    auto answer = Take<std::pair<bool, std::optional<QString>>>({ShownPrompt::Kind::FileChooser, title, {}, 0, 0});
    return answer.second;
}

}  // namespace vandria::test
