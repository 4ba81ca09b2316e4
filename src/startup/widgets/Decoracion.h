#pragma once

#include <QString>

class QWidget;

// The look of the program's windows: the skin chosen per workstation and
// database, the window icon and the style of the command bars.
namespace vandria::startup {

// A skin setting: the skin file relative to the program folder (a folder for
// the iTunes look) and the skin's settings file (empty when it has none).
struct SkinChoice {
    QString path;
    QString settingsFile;
};

// The skin a setting value chooses: 1 Vista, 2 Luna, 3 Royale, 4 iTunes, any
// other Office 2007.
SkinChoice ElegirSkin(int value);

// The INI section of the skin setting: second workstation identifier and
// database, upper case, "_" between them, "Styles" after.
QString SeccionSkin();

// Loads the workstation's skin for the database (key "Styles" of "xb714kd.ini",
// default 4) into the form's skin component "SkinFramework1" (made when the form
// has none) and applies it to the form. A missing setting or skin leaves the
// form readable; nothing fails.
void AplicaSkin(QWidget& Formulario);

// Gives the form the program's icon (the picture "kalvex.ico" of the current
// folder when the program's own cannot be loaded), hands it to the suite's
// window decoration and sets the style of its command bars "Tulvex1",
// "TBarRep1" and "Util0011" (those it has) to gFlatToolbars. Nothing fails.
void DecoraFormulario(QWidget& Formulario);

}  // namespace vandria::startup
