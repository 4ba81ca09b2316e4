/*
 * Checks that the command bar's five buttons start disabled, follow their enable switches, the
 * held mask and the offered flag, and report clicks through the ButtonClick signal. The fixture
 * collects every emitted key in a list, so each test compares exactly what was delivered and in
 * what order. KeyDown is checked against a table of shortcut codes, and the StyleBar property
 * against the buttons' autoRaise flag.
 */
#include "platform/ui/qt/CommandBar.h"

#include <gtest/gtest.h>

#include <QToolButton>

namespace vandria::ui {
namespace {

class CommandBarTest : public ::testing::Test {
protected:
    CommandBarTest() {
        // Keys are appended as emitted, so a test can assert both which buttons fired and their
        // sequence.
        QObject::connect(&bar_, &CommandBar::ButtonClick, [this](const QString& key) { delivered_ << key; });
    }

    // Every switch on, as a screen in its editing state with all buttons allowed.
    void AllOn() {
        bar_.SetSaveEnabled(true);
        bar_.SetCancelEnabled(true);
        bar_.SetPrintEnabled(true);
        bar_.SetCloseEnabled(true);
        // In these tests CONSULTAR is switched on through lookup mode 1 rather than through a
        // boolean setter.
        bar_.SetLookupMode(1);
    }

    CommandBar bar_;
    QStringList delivered_;
};

TEST_F(CommandBarTest, AFreshBarHasEveryButtonOff) {
    for (const char* key : {"GRABAR", "CANCELAR", "CONSULTAR", "PLANILLA", "CERRAR"}) {
        EXPECT_FALSE(bar_.CanPress(key)) << key;
        EXPECT_FALSE(bar_.Button(key)->isEnabled()) << key;
    }
    // Press returns false and emits nothing when the button cannot be pressed.
    EXPECT_FALSE(bar_.Press("GRABAR"));
    EXPECT_TRUE(delivered_.isEmpty());
}

TEST_F(CommandBarTest, EachSwitchGovernsItsButtonAndAClickDeliversTheKey) {
    const struct {
        const char* key;
        // Member setter that enables the button named by key.
        void (CommandBar::*set)(bool);
    } switches[] = {{"GRABAR", &CommandBar::SetSaveEnabled},
                    {"CANCELAR", &CommandBar::SetCancelEnabled},
                    {"PLANILLA", &CommandBar::SetPrintEnabled},
                    {"CERRAR", &CommandBar::SetCloseEnabled}};
    for (const auto& s : switches) {
        (bar_.*s.set)(true);
        EXPECT_TRUE(bar_.Button(s.key)->isEnabled()) << s.key;
        // The click happens while the button is enabled, so each key is delivered once, in table
        // order.
        bar_.Button(s.key)->click();
        (bar_.*s.set)(false);
        EXPECT_FALSE(bar_.Button(s.key)->isEnabled()) << s.key;
    }
    bar_.SetLookupMode(1);
    // The key is given in lower case, yet the test expects the upper-case key to be emitted.
    bar_.Button("consultar")->click();
    EXPECT_EQ(delivered_, QStringList({"GRABAR", "CANCELAR", "PLANILLA", "CERRAR", "CONSULTAR"}));
}

TEST_F(CommandBarTest, HeldAndUnofferedButtonsCannotBePressed) {
    AllOn();
    // Held flags block pressing even though AllOn turned every switch on; setting the mask back to
    // 0 makes the button pressable again.
    bar_.SetHeldButtons(CommandBar::kHoldGrabar | CommandBar::kHoldCerrar);
    EXPECT_FALSE(bar_.CanPress("GRABAR"));
    EXPECT_FALSE(bar_.CanPress("CERRAR"));
    EXPECT_TRUE(bar_.CanPress("CANCELAR"));
    bar_.SetHeldButtons(0);
    EXPECT_TRUE(bar_.CanPress("GRABAR"));

    // An unoffered button stays disabled and cannot be pressed even with its enable switch on.
    bar_.SetButtonOffered("grabar", false);
    EXPECT_FALSE(bar_.Press("GRABAR"));
    EXPECT_FALSE(bar_.Button("GRABAR")->isEnabled());
    EXPECT_TRUE(delivered_.isEmpty());
}

TEST_F(CommandBarTest, TheKeyMethodPressesTheButtonOfAShortcut) {
    AllOn();
    const struct {
        int code;
        const char* key;
    } keys[] = {
        {113, "GRABAR"},    {Qt::Key_F2, "GRABAR"},    {27, "CANCELAR"},  {Qt::Key_Escape, "CANCELAR"},
        {114, "CONSULTAR"}, {Qt::Key_F3, "CONSULTAR"}, {117, "PLANILLA"}, {Qt::Key_F6, "PLANILLA"},
        {123, "CERRAR"},    {Qt::Key_F12, "CERRAR"}};
    // Each raw numeric code is paired with a Qt key constant that must press the same button;
    // KeyDown returns true when it pressed one.
    for (const auto& k : keys) {
        delivered_.clear();
        EXPECT_TRUE(bar_.KeyDown(k.code)) << k.code;
        EXPECT_EQ(delivered_, QStringList({k.key})) << k.code;
    }
    delivered_.clear();
    // Codes with no button return false, as does a shortcut whose button is disabled, and nothing
    // is delivered.
    EXPECT_FALSE(bar_.KeyDown(13));
    EXPECT_FALSE(bar_.KeyDown(Qt::Key_A));
    bar_.SetCancelEnabled(false);
    EXPECT_FALSE(bar_.KeyDown(Qt::Key_Escape));
    EXPECT_TRUE(delivered_.isEmpty());
}

TEST_F(CommandBarTest, StyleBarMakesTheButtonsFlat) {
    // Setting StyleBar to 0.0 leaves the buttons raised, 1.0 makes them flat through autoRaise,
    // and the getter reports the value set.
    bar_.setProperty("StyleBar", 0.0);
    EXPECT_FALSE(bar_.Button("CERRAR")->autoRaise());
    bar_.setProperty("StyleBar", 1.0);
    EXPECT_TRUE(bar_.Button("CERRAR")->autoRaise());
    EXPECT_DOUBLE_EQ(bar_.StyleBar(), 1.0);
}

}  // namespace
}  // namespace vandria::ui
