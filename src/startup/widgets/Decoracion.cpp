/*
 * Chooses a form's skin from a numeric INI setting kept per workstation and database, and dresses
 * the form with an icon and command-bar styles. AplicaSkin reads the setting in the section
 * SeccionSkin builds, maps it through ElegirSkin to a skin path, and hands that to the form's
 * SkinFramework child. DecoraFormulario is independent of the skin: it sets the window icon,
 * passes the form to the suite's decoration and styles the named bars.
 */
#include "startup/widgets/Decoracion.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/shell/ProgramFolder.h"
#include "startup/widgets/SkinFramework.h"
#include "suite/ArchivoIni.h"
#include "suite/Equipo.h"
#include "suite/Utilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace vandria::startup {

namespace {

// An icon that really holds a picture (a QIcon made from a missing file is not null).
bool HasPicture(const QIcon& icon) {
    return !icon.isNull() && !icon.pixmap(16, 16).isNull();
}

}  // namespace

// Value 0 and every number outside 1..4 fall to Office 2007. Only case 4 names a settings file,
// and its path has no extension: SkinForFile takes "iTunes" straight from the folder name.
SkinChoice ElegirSkin(int value) {
    switch (value) {
        case 1:
            return {QStringLiteral("Styles/Vista.cjstyles"), {}};
        case 2:
            return {QStringLiteral("Styles/WinXP.Luna.cjstyles"), {}};
        case 3:
            return {QStringLiteral("Styles/WinXP.Royale.cjstyles"), {}};
        case 4:
            return {QStringLiteral("Styles/iTunes"), QStringLiteral("Normalitunes.ini")};
        default:
            return {QStringLiteral("Styles/Office2007.cjstyles"), {}};
    }
}

// For workstation "pc01" and database "gestion" this gives "PC01_GESTIONStyles".
QString SeccionSkin() {
    return suite::Equipo::Instance().WorkstationId().toUpper() + "_" + data::SharedDB().gDBName.toUpper() +
           "Styles";
}

void AplicaSkin(QWidget& Formulario) {
    auto& util = suite::Utilidades::Instance();
    const QString setting = suite::ArchivoIni::Instance().Read(QStringLiteral("xb714kd.ini"), SeccionSkin(),
                                                               QStringLiteral("Styles"), QStringLiteral("4"));
    // The text is rounded to the nearest whole number, so "2.6" picks 3 (Royale). The range test
    // comes before the cast because converting a huge value or NaN to int is undefined; NaN fails
    // both comparisons and becomes 0, which is Office 2007.
    const double number = std::nearbyint(util.TextToNumber(setting));
    const int value = (number >= -1e6 && number <= 1e6) ? static_cast<int>(number) : 0;
    const SkinChoice choice = ElegirSkin(value);

    // The component is looked up by object name so that repeated calls reuse one. A new one is
    // parented to the form and is deleted with it.
    auto* skin = Formulario.findChild<SkinFramework*>(QStringLiteral("SkinFramework1"));
    if (!skin) {
        skin = new SkinFramework(&Formulario);
        skin->setObjectName(QStringLiteral("SkinFramework1"));
    }
    // The result of LoadSkin is not checked. For an unknown file the component keeps its earlier
    // skin, or stays without one, and Apply then draws nothing.
    skin->LoadSkin(util.WithBackslash(shell::ProgramFolder()) + choice.path, choice.settingsFile);
    skin->ApplyWindow(&Formulario);
    // Must follow ApplyWindow: SetApplyOptions reapplies to the windows already registered, so the
    // form is drawn again, this time with the skin's font.
    skin->SetApplyOptions(skin->ApplyOptions() | SkinFramework::kApplyMetrics);
}

void DecoraFormulario(QWidget& Formulario) {
    bool hasIcon = false;
    const QIcon programIcon = suite::Equipo::ProgramIcon();
    if (HasPicture(programIcon)) {
        Formulario.setWindowIcon(programIcon);
        hasIcon = true;
    }
    if (!hasIcon) {
        // The fallback is looked up in the process's current folder, not in the program folder.
        const QIcon fileIcon(QDir::current().filePath(QStringLiteral("kalvex.ico")));
        if (HasPicture(fileIcon))
            Formulario.setWindowIcon(fileIcon);
    }
    suite::Equipo::Instance().DecorateWindow(&Formulario);

    // The command bars take their style as a property: a declared one reaches the
    // bar's setter, on any other object it is kept as a dynamic property.
    for (const char* name : {"Tulvex1", "TBarRep1", "Util0011"}) {
        // findChild searches the whole widget tree by default. Forms lacking a bar simply skip it.
        if (QObject* bar = Formulario.findChild<QObject*>(QLatin1String(name)))
            bar->setProperty("StyleBar", data::gFlatToolbars);
    }
    // Pending events run before returning, so the new icon and properties take effect before the
    // caller goes on.
    QCoreApplication::processEvents();
}

}  // namespace vandria::startup
