/*
 * Checks the progress banner that long tasks show. The fixture makes its own banner::Dll_Display
 * the program-wide one, so every call through ui::Dll_Display() reaches it, and reads its window's
 * children by object name. CartelInicio opens the window or, when one is already shown, retitles
 * it and sets the cancel button. CartelMostrar changes only the lines it is given and reports
 * whether cancel was pressed since the banner opened. CartelCerrar destroys the window, after
 * which the other two calls are expected to do nothing. Further tests cover the window flags, the
 * twelve-frame animation and the stay-on-top choice.
 */
#include "banner/Dll_Display.h"
#include "banner/ImageList.h"
#include "banner/Lbf_CtrlDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <vector>

using namespace vandria;
using vandria::banner::Lbf_CtrlDisplay;

namespace {

// The banner installed as the program-wide one, as the running program does it.
class BannerTest : public ::testing::Test {
protected:
    // The banner is installed before any test body runs and removed in the destructor while
    // display still exists.
    BannerTest() { ui::SetBanner(&display); }
    ~BannerTest() override { ui::SetBanner(nullptr); }

    // Reads LblCtrol_0 to LblCtrol_2. A missing label yields a placeholder that fails any expected
    // list, where a null label would otherwise be dereferenced. It is only called while a window
    // is open.
    QStringList Lines() const {
        QStringList lines;
        for (int index = 0; index < 3; ++index) {
            const auto* label = window()->findChild<QLabel*>(QStringLiteral("LblCtrol_%1").arg(index));
            lines << (label ? label->text() : QStringLiteral("<missing>"));
        }
        return lines;
    }
    QPushButton* cancelButton() const {
        return window()->findChild<QPushButton*>(QStringLiteral("CmdDisplayCancelar"));
    }
    Lbf_CtrlDisplay* window() const { return display.Window(); }
    // cancelado starts true, so a false result can only come from CartelMostrar writing it. An
    // omitted line is passed as nullopt, which leaves that label as it was.
    bool Mostrar(const std::optional<QString>& l1 = std::nullopt,
                 const std::optional<QString>& l2 = std::nullopt,
                 const std::optional<QString>& l3 = std::nullopt) {
        bool cancelado = true;
        ui::Dll_Display().CartelMostrar(cancelado, l1, l2, l3);
        return cancelado;
    }

    banner::Dll_Display display;
};

// The number of the animation frame Image1 shows, 0 when it matches none.
int ShownFrame(const Lbf_CtrlDisplay& window) {
    const auto* image = window.findChild<QLabel*>(QStringLiteral("Image1"));
    const auto* frames = window.findChild<banner::ImageList*>(QStringLiteral("ImageList1"));
    if (!image || !frames)
        return 0;
    const QImage shown = image->pixmap().toImage();
    for (int number = 1; number <= frames->Count(); ++number)
        if (frames->ListImage(number).toImage() == shown)
            return number;
    return 0;
}

}  // namespace

TEST_F(BannerTest, OpensAsACentredFramelessTranslucentModelessWindow) {
    // The second argument is the cancel permission; 0 here, so the button stays hidden.
    ui::Dll_Display().CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);

    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(window()));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window()->testAttribute(Qt::WA_TranslucentBackground));
    // Opacity is a fraction. 200 out of 255 is about 0.78, and rounding the product back to 0–255
    // lets the check be exact.
    EXPECT_EQ(qRound(window()->windowOpacity() * 255), 200);

    EXPECT_EQ(window()->windowTitle(), "Conectando Base de Datos");
    const auto* title = window()->findChild<QLabel*>(QStringLiteral("LblTitulo"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), "Conectando Base de Datos");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The centre may be off by two pixels in total, which leaves room for rounding when a size is
    // odd.
    EXPECT_LE((window()->geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(Lines(), QStringList({"", "", ""}));
}

TEST_F(BannerTest, FreshWindowHasTheDefaultCaptionAndFirstFrame) {
    // Built directly, not through CartelInicio, to see the defaults the window has before anything
    // sets them.
    Lbf_CtrlDisplay window;
    EXPECT_EQ(window.windowTitle(), "Procesando Datos");
    EXPECT_EQ(window.LblTitulo()->text(), "Procesando Datos");
    EXPECT_EQ(window.CmdDisplayCancelar()->text(), "&Cancelar");
    EXPECT_EQ(ShownFrame(window), 1);
}

TEST_F(BannerTest, OnlyTheGivenLinesChange) {
    ui::Dll_Display().CartelInicio(QStringLiteral("Cargando Datos"), 0);
    Mostrar(QStringLiteral("Iniciando Aplicacion"), QStringLiteral("vandria"),
            QStringLiteral("Espere por favor"));
    EXPECT_EQ(Lines(), QStringList({"Iniciando Aplicacion", "vandria", "Espere por favor"}));

    Mostrar(QStringLiteral("Cargando Usuarios"));
    EXPECT_EQ(Lines(), QStringList({"Cargando Usuarios", "vandria", "Espere por favor"}));

    // nullopt keeps the first line, while both a null and an empty QString clear the other two.
    Mostrar(std::nullopt, QString(), QStringLiteral(""));
    EXPECT_EQ(Lines(), QStringList({"Cargando Usuarios", "", ""}));

    // Texts are shown as they are, never read as markup.
    Mostrar(QStringLiteral("<b>FAM-01</b>"));
    const auto* first = window()->findChild<QLabel*>(QStringLiteral("LblCtrol_0"));
    EXPECT_EQ(first->textFormat(), Qt::PlainText);
}

TEST_F(BannerTest, CancelIsReportedOnEveryLaterUpdateUntilTheBannerCloses) {
    // 1 allows cancelling. Before the click the banner reports no cancel. After it, the button
    // reads Abortado and every later update reports true, even one with no lines.
    ui::Dll_Display().CartelInicio(QStringLiteral("Actualizando..."), 1);
    ASSERT_TRUE(cancelButton()->isVisible());
    EXPECT_FALSE(Mostrar(QStringLiteral("uno")));

    cancelButton()->click();
    EXPECT_EQ(cancelButton()->text(), "Abortado");
    EXPECT_TRUE(Mostrar(QStringLiteral("dos")));
    EXPECT_TRUE(Mostrar());

    // A second start while shown changes only the title and the button.
    Lbf_CtrlDisplay* const shown = window();
    // A second start with permission 0 keeps the same window, its lines and the pending cancel.
    ui::Dll_Display().CartelInicio(QStringLiteral("Otra tarea"), 0);
    EXPECT_EQ(window(), shown);
    EXPECT_EQ(window()->windowTitle(), "Otra tarea");
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_EQ(Lines()[0], "dos");
    EXPECT_TRUE(Mostrar());

    // Closing drops the request: the next banner starts clean.
    ui::Dll_Display().CartelCerrar();
    EXPECT_EQ(window(), nullptr);
    ui::Dll_Display().CartelInicio(QStringLiteral("Cargando Datos"), 1);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(cancelButton()->text(), "&Cancelar");
    EXPECT_EQ(Lines(), QStringList({"", "", ""}));
    EXPECT_FALSE(Mostrar());
}

TEST_F(BannerTest, WithoutCancelPermissionTheButtonIsHiddenAndNothingCancels) {
    ui::Dll_Display().CartelInicio(QStringLiteral("Cargando Datos"), 0);
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_FALSE(Mostrar(QStringLiteral("Cargando Usuarios")));

    ui::Dll_Display().CartelInicio(QStringLiteral("Cargando Datos"), -1);  // any non-zero value allows it
    EXPECT_TRUE(cancelButton()->isVisible());
}

TEST_F(BannerTest, ClosingOrUpdatingWithoutAnOpenBannerDoesNothing) {
    // Counting top-level widgets before and after catches any window created by an update or close
    // made with no banner open.
    const auto before = QApplication::topLevelWidgets().size();
    ui::Dll_Display().CartelCerrar();
    EXPECT_EQ(window(), nullptr);

    // As after the replication closed the banner to show an error.
    ui::Dll_Display().CartelInicio(QStringLiteral("GUARDANDO DATOS..."), 0);
    ui::Dll_Display().CartelCerrar();
    // With the banner closed, the update reports no cancel and opens nothing.
    EXPECT_FALSE(Mostrar(QStringLiteral("Guardando Cuentas"), QStringLiteral("4300"), QStringLiteral("...")));
    ui::Dll_Display().CartelCerrar();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(BannerTest, TimerShowsTheTwelveFramesInOrderAndStartsAgain) {
    ui::Dll_Display().CartelInicio(QStringLiteral("Procesando Datos"), 0);
    auto* timer = window()->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);

    const auto* frames = window()->findChild<banner::ImageList*>(QStringLiteral("ImageList1"));
    ASSERT_EQ(frames->Count(), 12);
    // The twelve frames must load and differ pairwise, or ShownFrame could not tell them apart.
    for (int number = 1; number <= 12; ++number) {
        const QImage frame = frames->ListImage(number).toImage();
        ASSERT_FALSE(frame.isNull());
        for (int other = 1; other < number; ++other)
            EXPECT_NE(frames->ListImage(other).toImage(), frame) << other << " and " << number;
    }

    timer->stop();  // tick by hand from here, through the timer's own signal
    std::vector<int> shown;
    // The first tick still shows frame 1 and each later tick moves one on, so tick t shows frame t
    // mod 12 plus 1. Tick 11 shows 12, tick 12 shows 1 again, and tick 25 shows 2.
    for (int tick = 0; tick < 26; ++tick) {
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        shown.push_back(ShownFrame(*window()));
    }
    std::vector<int> expected;
    for (int tick = 0; tick < 26; ++tick)
        expected.push_back(tick % 12 + 1);
    EXPECT_EQ(shown, expected);
}

TEST_F(BannerTest, AnimationRunsWhileTheTaskLetsEventsRun) {
    ui::Dll_Display().CartelInicio(QStringLiteral("Procesando Datos"), 0);
    ASSERT_EQ(ShownFrame(*window()), 1);
    // Frame 1 stays for the first tick; after that the picture must move on.
    const QDeadlineTimer deadline(3000);
    // Each empty update is expected to let queued events run, so the 100 ms timer can fire inside
    // the loop. The three-second deadline ends the loop if it never does.
    while (ShownFrame(*window()) == 1 && !deadline.hasExpired())
        Mostrar();
    EXPECT_GT(ShownFrame(*window()), 1);
}

TEST_F(BannerTest, SiempreVisibleKeepsTheBannerOnTopWithoutMovingIt) {
    ui::Dll_Display().CartelInicio(QStringLiteral("Procesando Datos"), 0);
    const QRect where = window()->geometry();

    // Changing the flags of a shown Qt window hides it, so the test checks that it is visible
    // again and in the same place.
    ui::Dll_Display().SetSiempreVisible(true);
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->geometry(), where);

    // The choice holds for the banners opened later.
    ui::Dll_Display().CartelCerrar();
    // The new window gets the stay-on-top flag too, so the choice is held by display rather than
    // the window. Turning it off acts on the window then open.
    ui::Dll_Display().CartelInicio(QStringLiteral("Procesando Datos"), 0);
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    ui::Dll_Display().SetSiempreVisible(false);
    EXPECT_FALSE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window()->isVisible());
}
