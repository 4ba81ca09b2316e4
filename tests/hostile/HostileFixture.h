#pragma once

#include "platform/adodb/BackendRegistry.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/Operator.h"
#include "support/DemoCompanyTest.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandria::test {

// One value an operator could type that has broken statements, files or
// columns elsewhere: quotes, comment markers, separators, LIKE wildcards, a
// very long text, characters outside Windows-1252, a lone surrogate, NUL and
// control characters.
struct HostileValue {
    const char* name;
    QString text;
    // A piece that only shows outside a literal when the value broke out of it.
    QString marker;
};
const std::vector<HostileValue>& HostileValues();

// An operator that answers every question the way that ends it (OK, No,
// Cancel, Ignore; modal dialogs rejected, prompts cancelled) and records what
// it was shown. A routine that keeps asking is stopped.
class LenientOperator final : public ui::Operator {
public:
    struct Shown {
        QString prompt;
        QString title;
        int buttons = 0;
    };
    struct TooManyPrompts {};

    LenientOperator();
    ~LenientOperator() override;
    LenientOperator(const LenientOperator&) = delete;
    LenientOperator& operator=(const LenientOperator&) = delete;

    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    int ShowModal(QObject& dialog) override;
    std::optional<QString> ChooseFile(const QString& title, const QString& filter) override;

    const std::vector<Shown>& Messages() const { return shown_; }
    QString AllText() const;  // every prompt shown, one a line
    void Clear() { shown_.clear(); }

private:
    std::vector<Shown> shown_;
    ui::Operator* previous_ = nullptr;
};

// A copy of the demo company in a temporary program folder, a fresh session,
// the lenient operator, the program's end recorded, and every statement sent
// to the embedded server recorded on its way.
class HostileFixture : public DemoCompanyTest {
protected:
    HostileFixture();
    ~HostileFixture() override;

    // The first column of the first row, as UTF-8 bytes; nullopt without rows.
    std::optional<QByteArray> Value(const QString& database, const QString& sql);

    // A digest of every row of every table of every database of the program
    // folder, by "database.table".
    std::map<std::string, QByteArray> Digest() const;
    // The tables whose rows differ between two digests (added or dropped included).
    static QStringList Changed(const std::map<std::string, QByteArray>& before,
                               const std::map<std::string, QByteArray>& after);

    // Statements and messages since the last Mark(): the faults a broken or
    // altered statement shows (a literal left open, a value's marker outside
    // its literal, a parse or name error told or logged), one a line.
    void Mark();
    QStringList StatementsSinceMark() const;
    QString BrokenStatements(const HostileValue& value) const;

    LenientOperator operator_;
    std::shared_ptr<adodb::FaultInjectingBackend> recorder_;
    adodb::BackendRegistration registration_;

private:
    QString ErrorLog() const;
    int markStatements_ = 0;
    qsizetype markLog_ = 0;
    std::size_t markMessages_ = 0;
};

// The text of a statement outside its string literals; `open` tells whether a
// literal was left without its closing quote.
QString OutsideLiterals(const QString& statement, bool& open);

}  // namespace vandria::test
