#pragma once

#include "platform/ui/Operator.h"
#include "support/DemoCompanyTest.h"

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vandria::authorization {
class FrmVandriaTareas;
}
namespace vandria::groups {
class FrmGrupos;
}

namespace vandria::test {

// The databases of the demo company a save writes: the suite database, its
// point of sale that takes users and tasks, and the company-group database.
inline const QStringList kSavedDatabases = {"DEMO", "DEMO_PV01", "DEMO_GRUPO"};

// What a routine showed the operator.
struct Shown {
    QString prompt;
    QString title;
    int buttons = 0;
    int answer = 0;
};

// An operator that answers as a person at the screen would when faults keep
// coming: OK to every notice, Yes to questions (No once three have been asked,
// so that a prompt that keeps coming back ends; see SetQuestionAnswers), Retry to a failure at most
// `retries` times and then gives up (Abort, Cancel). A lookup list that
// opens is handled by the next queued script; none cancels it.
class AnsweringOperator final : public ui::Operator {
public:
    using ModalScript = std::function<int(QObject& dialog)>;

    AnsweringOperator();
    ~AnsweringOperator() override;
    AnsweringOperator(const AnsweringOperator&) = delete;
    AnsweringOperator& operator=(const AnsweringOperator&) = delete;

    void Clear();
    void SetRetries(int retries) { retries_ = retries; }
    // Yes to the first `yes` questions since Clear, No afterwards (3 at first).
    void SetQuestionAnswers(int yes) { yes_ = yes; }
    void OnModal(ModalScript script) { modals_.push_back(std::move(script)); }
    const std::vector<Shown>& Messages() const { return shown_; }
    // Whether a message shown since Clear contains `text`.
    bool Saw(const QString& text) const;

    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    int ShowModal(QObject& dialog) override;
    std::optional<QString> ChooseFile(const QString& title, const QString& filter) override;

private:
    std::vector<Shown> shown_;
    std::deque<ModalScript> modals_;
    int retries_ = 0;
    int retried_ = 0;
    int questions_ = 0;
    int yes_ = 3;
    ui::Operator* previous_ = nullptr;
};

// A copy of the demo company in a temporary program folder and a fresh
// session; the program's end is recorded instead of leaving the test.
class ReliabilityFixture : public DemoCompanyTest {
protected:
    std::set<std::string> Tasks(const QString& database, const QString& user, const char* system = "XB714KD");
    // PRAGMA integrity_check says "ok".
    bool IntegrityOk(const QString& database);

    // The main screen on the demo company, loaded as at the program's start.
    std::unique_ptr<authorization::FrmVandriaTareas> OpenMainScreen();
    // The group screen, the question about clients and suppliers answered by the operator.
    std::unique_ptr<groups::FrmGrupos> OpenGroupScreen();
    // The user `name` typed in the main screen's user box and confirmed with Enter.
    static void Confirm(authorization::FrmVandriaTareas& window, const QString& name);

    // With VANDRIA_RELIABILITY_REPORT=<folder>, appends a row of figures to the
    // table `file` in that folder (scripts/reliability prints them).
    static void AppendReport(const QString& file, const QString& row);
};

}  // namespace vandria::test
