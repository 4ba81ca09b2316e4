/*
 * Tests the machine helper: the host name and workstation id it reports, the log folder it takes
 * from the program-wide application object, the program icon it puts on windows that have none,
 * and handing documents to the desktop's default opener through a recording process starter.
 */
#include "suite/Aplicacion.h"
#include "suite/Equipo.h"

#include "platform/shell/RecordingProcessStarter.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QSysInfo>
#include <QWindow>

using namespace vandria;
using namespace vandria::suite;

TEST(Equipo, NamesTheMachineAndTheAccount) {
    Equipo equipo;
    QString host = QSysInfo::machineHostName().trimmed();
    // An empty or blank host name is expected to fall back to localhost.
    EXPECT_EQ(equipo.MachineName(), host.isEmpty() ? QStringLiteral("localhost") : host);
    EXPECT_FALSE(equipo.WorkstationId().isEmpty());
    EXPECT_FALSE(equipo.WorkstationId().contains(QLatin1Char('|')));
}

TEST(Equipo, LogsGoToTheProgramFolder) {
    test::TempProgramFolder folder;
    // Dropping the application object makes the next one start from the temporary program folder.
    Aplicacion::ReleaseInstance();
    EXPECT_EQ(Equipo().LogFolder(), folder.Path());
    Aplicacion::Instance().SetProgramFolder(QStringLiteral("/opt/vandria/"));
    // The trailing slash of the folder that was set is expected to be dropped.
    EXPECT_EQ(Equipo().LogFolder(), QStringLiteral("/opt/vandria"));
    Aplicacion::ReleaseInstance();
}

TEST(Equipo, DecoratesAWindowWithoutAnIconAndLeavesOthersAlone) {
    ASSERT_FALSE(Equipo::ProgramIcon().isNull());
    ASSERT_TRUE(Equipo::ProgramIcon().availableSizes().contains(QSize(256, 256)));

    QWindow plain;
    Equipo().DecorateWindow(&plain);
    EXPECT_TRUE(plain.icon().availableSizes().contains(QSize(256, 256)));

    QWindow own;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    own.setIcon(QIcon(pixmap));
    // The cache key identifies this exact icon, so an unchanged key shows the window kept its own
    // icon.
    qint64 ownKey = own.icon().cacheKey();
    Equipo().DecorateWindow(&own);
    EXPECT_EQ(own.icon().cacheKey(), ownKey);

    QObject notAWindow;
    Equipo().DecorateWindow(&notAWindow);
    Equipo().DecorateWindow(nullptr);
    EXPECT_FALSE(notAWindow.property("windowIcon").isValid());
}

TEST(Equipo, OpensDocumentsThroughTheDefaultHandlerWithTheWindowStateAsked) {
    shell::RecordingProcessStarter starter;
    // The quoted path is expected to reach xdg-open without its quotes, and the final argument to
    // come out as the minimized showing state.
    EXPECT_TRUE(Equipo().OpenWithDefaultHandler(QStringLiteral("\"/home/ana/Planilla de tareas.pdf\""), {},
                                                {}, {}, 6));
    ASSERT_EQ(starter.Requests().size(), 1u);
    EXPECT_EQ(starter.Requests()[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(starter.Requests()[0].arguments,
              QStringList{QStringLiteral("/home/ana/Planilla de tareas.pdf")});
    EXPECT_EQ(starter.Requests()[0].showWindow, shell::kShowMinimized);
}
