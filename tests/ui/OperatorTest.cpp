/*
 * Tests how message boxes get their answers, both with and without a scripted operator, and how
 * program exit is made observable. DefaultAnswer is checked against a table of button styles. A
 * ScriptedOperator created in a test answers queued replies in order and records what was shown.
 * Its failure path is checked with gtest's spi macros, which expect a nonfatal failure naming the
 * unscripted message box. EndProgram is checked to throw ProgramEnded while an ExitRecorder keeps
 * the exit code.
 */
#include "platform/ui/Operator.h"
#include "platform/ui/ProgramExit.h"
#include "support/ExitRecorder.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QObject>
#include <QVariant>

using namespace vandria;
using namespace vandria::ui;

// The answer is the button at the default position within the button set; icon flags such as
// vbCritical and vbQuestion must not shift it, so vbYesNo + vbCritical still gives vbYes.
TEST(Operator, DefaultAnswerFollowsButtonSetAndDefaultButton) {
    struct Case {
        int buttons;
        int answer;
    } cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel + vbDefaultButton2, vbCancel},
        {vbAbortRetryIgnore + vbCritical, vbAbort},
        {vbAbortRetryIgnore + vbDefaultButton2, vbRetry},
        {vbAbortRetryIgnore + vbDefaultButton3, vbIgnore},
        {vbYesNo + vbCritical, vbYes},
        {vbYesNo + vbDefaultButton2 + vbQuestion, vbNo},
        {vbYesNoCancel + vbDefaultButton3, vbCancel},
        {vbRetryCancel, vbRetry},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.buttons), c.answer) << "buttons " << c.buttons;
}

TEST(Operator, WithoutAnInstalledOperatorMessagesTakeTheDefaultAnswer) {
    // No ScriptedOperator is alive here, so the answer comes from the style: vbYesNo with
    // vbDefaultButton2 gives vbNo.
    EXPECT_EQ(MsgBox("x", vbYesNo + vbDefaultButton2), vbNo);
}

TEST(ScriptedOperator, AnswersInOrderAndRecordsWhatWasShown) {
    test::ScriptedOperator script;
    // Answers are consumed in queue order, so the two message boxes take vbRetry then vbNo, and
    // the input prompt gets the text.
    script.Answer(vbRetry).Answer(vbNo).AnswerInput(QStringLiteral("typed"));
    EXPECT_EQ(MsgBox("first", vbAbortRetryIgnore + vbCritical, "Aviso al Operador"), vbRetry);
    EXPECT_EQ(MsgBox("second", vbYesNo + vbQuestion + vbDefaultButton2, "Atencion"), vbNo);
    EXPECT_EQ(CurrentOperator().InputBox("name?"), QStringLiteral("typed"));

    // Messages leaves out the input prompt, keeping just the two message boxes, whose style bits
    // are then split by the masks.
    auto messages = script.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "Aviso al Operador");
    EXPECT_EQ(messages[0].buttonSet(), vbAbortRetryIgnore);
    EXPECT_EQ(messages[0].icon(), vbCritical);
    EXPECT_EQ(messages[1].defaultButton(), vbDefaultButton2);
    EXPECT_EQ(messages[1].answer, vbNo);
    EXPECT_TRUE(script.AllAnswered());
}

TEST(ScriptedOperator, ModalScriptSeesTheDialogAndGivesItsResult) {
    test::ScriptedOperator script;
    QObject dialog;
    dialog.setObjectName("frmAcceso");
    // The script receives the same dialog passed to ShowModal, so a property it sets is visible on
    // the caller's object.
    script.OnModal([](QObject& shown) {
        shown.setProperty("touched", true);
        return 1;
    });
    EXPECT_EQ(CurrentOperator().ShowModal(dialog), 1);
    EXPECT_TRUE(dialog.property("touched").toBool());
    // For modal dialogs the recorded prompt is the dialog's objectName.
    EXPECT_EQ(script.Last().prompt, "frmAcceso");
}

TEST(ScriptedOperator, UnscriptedQuestionFailsTheTestAndStopsTheRoutine) {
    // The ScriptedOperator lives inside the block so the failure it reports falls within the
    // checked region; the reported message must contain the text given below.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedOperator script;
            EXPECT_THROW(MsgBox("nobody answers", vbYesNo), test::UnscriptedPrompt);
        },
        "unscripted message box");
    // A queued answer of another kind does not satisfy a message box, which is still reported as
    // unscripted; Clear then drops the input answer that was never taken.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedOperator script;
            script.AnswerInput(QStringLiteral("wrong kind"));
            EXPECT_THROW(MsgBox("a message, not an input", vbOKOnly), test::UnscriptedPrompt);
            script.Clear();
        },
        "unscripted message box");
}

TEST(ProgramExit, EndProgramIsObservableInTests) {
    test::ExitRecorder exits;
    // EndProgram throws instead of ending the process, and the recorder keeps the code it was
    // given.
    EXPECT_THROW(EndProgram(3), ProgramEnded);
    EXPECT_TRUE(exits.Ended());
    EXPECT_EQ(exits.Code(), 3);
}
