/*
 * Tests form decoration. SeccionSkin names the ini section that holds the skin choice. AplicaSkin
 * reuses or creates a child SkinFramework named "SkinFramework1", loads the chosen skin and
 * applies its style sheet and palette to the form. Skins lists the available looks, and
 * DecoraFormulario sets the window icon and the toolbar style. The fixture resets the session and
 * program-wide objects on both ends, and each test gets its own temporary program folder for the
 * ini file.
 */
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/qt/CommandBar.h"
#include "startup/widgets/Decoracion.h"
#include "startup/widgets/SkinFramework.h"
#include "suite/ArchivoIni.h"
#include "suite/Suite.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QWidget>

namespace vandria::startup {
namespace {

class DecoracionTest : public ::testing::Test {
protected:
    DecoracionTest() {
        data::ResetSession();
        suite::ReleaseProgramWideObjects();
        // The skin section name includes this database name in upper case.
        data::SharedDB().gDBName = QStringLiteral("Empresa");
    }
    ~DecoracionTest() override {
        data::ResetSession();
        suite::ReleaseProgramWideObjects();
    }
    void SetSkin(const QString& value) {
        ASSERT_TRUE(suite::ArchivoIni::Instance().Write("xb714kd.ini", SeccionSkin(), "Styles", value));
    }
    SkinFramework* SkinOf(QWidget& form) {
        return form.findChild<SkinFramework*>(QStringLiteral("SkinFramework1"));
    }

    test::TempProgramFolder folder_;
};

TEST_F(DecoracionTest, SkinSectionNamesWorkstationAndDatabase) {
    EXPECT_EQ(SeccionSkin(), suite::Equipo::Instance().WorkstationId().toUpper() + "_EMPRESAStyles");
}

TEST_F(DecoracionTest, WithoutASettingTheITunesLookIsLoadedWithItsSettingsFile) {
    QWidget form;
    // With no Styles value in the ini file, iTunes is loaded with its own settings file and with
    // the metrics option on.
    AplicaSkin(form);
    SkinFramework* skin = SkinOf(form);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->CurrentSkin(), nullptr);
    EXPECT_EQ(skin->CurrentSkin()->name, "iTunes");
    EXPECT_EQ(skin->IniFileName(), "Normalitunes.ini");
    EXPECT_EQ(skin->ApplyOptions() & SkinFramework::kApplyMetrics, SkinFramework::kApplyMetrics);
    EXPECT_EQ(form.styleSheet(), skin->CurrentSkin()->styleSheet);
    EXPECT_EQ(form.palette().color(QPalette::Window), skin->CurrentSkin()->window);
}

TEST_F(DecoracionTest, SettingValueChoosesTheSkin) {
    // Values 1 to 4 pick a skin, and "2.4" selects the same one as 2. Values outside that range,
    // such as 9 or "abc", fall back to Office2007.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "Vista"},      {"2", "Luna"},   {"3", "Royale"},       {"4", "iTunes"},
        {"9", "Office2007"}, {"2.4", "Luna"}, {"abc", "Office2007"},
    };
    for (const auto& [value, name] : cases) {
        SCOPED_TRACE(value);
        SetSkin(value);
        QWidget form;
        AplicaSkin(form);
        ASSERT_NE(SkinOf(form), nullptr);
        ASSERT_NE(SkinOf(form)->CurrentSkin(), nullptr);
        EXPECT_EQ(SkinOf(form)->CurrentSkin()->name, name);
    }
}

TEST_F(DecoracionTest, AFormsOwnSkinComponentIsUsedAndKeptApplied) {
    QWidget form;
    // A SkinFramework already on the form under that name is reused, not joined by a second one.
    auto* own = new SkinFramework(&form);
    own->setObjectName("SkinFramework1");
    SetSkin("1");
    AplicaSkin(form);
    EXPECT_EQ(form.findChildren<SkinFramework*>().size(), 1);
    EXPECT_EQ(own->CurrentSkin()->name, "Vista");
    // LoadSkin reapplies the new skin's style sheet to the form. An unknown file returns false and
    // leaves the current skin in place.
    ASSERT_TRUE(own->LoadSkin("Styles/WinXP.Royale.cjstyles"));
    EXPECT_EQ(form.styleSheet(), own->CurrentSkin()->styleSheet);
    EXPECT_FALSE(own->LoadSkin("Styles/Desconocido.cjstyles"));
    EXPECT_EQ(own->CurrentSkin()->name, "Royale");
}

TEST_F(DecoracionTest, EverySkinKeepsTextReadable) {
    for (const Skin& skin : Skins()) {
        SCOPED_TRACE(skin.name.toStdString());
        // Lightness runs from 0 to 1. Plain text needs more than half that range against both
        // backgrounds, and highlighted text needs more than 0.35.
        const auto contrast = [](const QColor& a, const QColor& b) {
            return std::abs(a.lightnessF() - b.lightnessF());
        };
        EXPECT_GT(contrast(skin.text, skin.window), 0.5);
        EXPECT_GT(contrast(skin.text, skin.base), 0.5);
        EXPECT_GT(contrast(skin.highlightedText, skin.highlight), 0.35);
    }
}

TEST_F(DecoracionTest, DecorationSetsTheIconAndTheStyleOfTheCommandBarsPresent) {
    // gFlatToolbars supplies the style value given to each command bar found.
    data::gFlatToolbars = 2;
    QWidget form;
    auto* bar = new ui::CommandBar(&form);
    bar->setObjectName("Tulvex1");
    auto* util = new QPushButton(&form);
    util->setObjectName("Util0011");
    auto* other = new QWidget(&form);
    other->setObjectName("Otro");

    // Tulvex1 gets the style through StyleBar and Util0011 as a dynamic "StyleBar" property. A
    // child with another name is left without it.
    DecoraFormulario(form);
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(bar->StyleBar(), 2.0);
    EXPECT_EQ(util->property("StyleBar").toDouble(), 2.0);
    EXPECT_FALSE(other->property("StyleBar").isValid());
}

}  // namespace
}  // namespace vandria::startup
