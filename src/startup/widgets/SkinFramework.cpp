/*
 * Builds the program's skins in code as a palette plus one shared style sheet drawn on Qt's Fusion
 * style, and picks one by the name of a skin file. SkinFramework holds the chosen skin, an option
 * bit and weak pointers to the windows it dresses. LoadSkin or SetApplyOptions reapplies to every
 * registered window that still exists. ApplyWindow registers a window and dresses it, but draws
 * nothing until LoadSkin has succeeded once.
 */
#include "startup/widgets/SkinFramework.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace vandria::startup {

namespace {

// Each field is a CSS colour text. It fills the sheet's placeholders %1 to %8 in declaration
// order, and MakeSkin parses five of them into QColor.
struct Colours {
    const char* window;
    const char* base;
    const char* text;
    const char* accent;     // frames, headers, focus
    const char* buttonTop;  // buttons and bars, a soft vertical gradient
    const char* buttonBottom;
    const char* highlight;
    const char* highlightedText;
};

// Every skin shares one sheet; the colours make the look. Text stays dark on
// light backgrounds in all of them, so that every skin reads well.
QString SheetFor(const Colours& c) {
    // The multi-argument arg() substitutes every placeholder in one pass: %1 window, %2 base, %3
    // text, %4 accent, %5 and %6 the gradient ends, %7 highlight, %8 highlighted text. Text
    // inserted for one placeholder is not scanned again for others.
    return QStringLiteral(
               "QWidget { background-color: %1; color: %3; }"
               "QLineEdit, QComboBox, QSpinBox, QTextEdit, QPlainTextEdit, QListView, QTreeView, QTableView "
               "{ background-color: %2; color: %3; border: 1px solid %4; border-radius: 2px; "
               "selection-background-color: %7; selection-color: %8; }"
               "QLineEdit:focus, QComboBox:focus, QTextEdit:focus { border: 1px solid %4; }"
               "QPushButton, QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %5, stop:1 %6); color: %3; border: 1px solid %4; border-radius: 3px; padding: 3px "
               "10px; }"
               "QPushButton:hover, QToolButton:hover { border: 1px solid %7; }"
               "QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background: %6; }"
               "QWidget:disabled, QPushButton:disabled, QToolButton:disabled, QLineEdit:disabled, QCheckBox:disabled, "
               "QRadioButton:disabled, QComboBox:disabled, QTreeView:disabled, QListView:disabled, "
               "QLabel:disabled { color: #808080; }"
               "QToolBar, QMenuBar, QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %5, stop:1 %6); border: none; }"
               "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %5, stop:1 %6); color: %3; border: 1px solid %4; padding: 2px 4px; }"
               "QTabBar::tab { background: %6; color: %3; border: 1px solid %4; padding: 3px 10px; }"
               "QTabBar::tab:selected { background: %2; }"
               "QGroupBox { border: 1px solid %4; border-radius: 3px; margin-top: 8px; }"
               "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: %4; }"
               "QMenu::item:selected, QListView::item:selected, QTreeView::item:selected "
               "{ background: %7; color: %8; }")
        .arg(QLatin1String(c.window), QLatin1String(c.base), QLatin1String(c.text), QLatin1String(c.accent),
             QLatin1String(c.buttonTop), QLatin1String(c.buttonBottom), QLatin1String(c.highlight),
             QLatin1String(c.highlightedText));
}

// Accent and the two button colours end up only in the style sheet; the palette gets the other
// five.
Skin MakeSkin(const char* name, const Colours& c, const char* fontFamily, int pointSize) {
    Skin skin;
    skin.name = QLatin1String(name);
    skin.window = QColor(QLatin1String(c.window));
    skin.base = QColor(QLatin1String(c.base));
    skin.text = QColor(QLatin1String(c.text));
    skin.highlight = QColor(QLatin1String(c.highlight));
    skin.highlightedText = QColor(QLatin1String(c.highlightedText));
    skin.styleSheet = SheetFor(c);
    skin.fontFamily = QLatin1String(fontFamily);
    skin.fontPointSize = pointSize;
    return skin;
}

}  // namespace

// A function-local static is built once, on the first call, and lives until the program ends. The
// pointers SkinForFile returns and SkinFramework keeps stay valid because of that.
const std::vector<Skin>& Skins() {
    static const std::vector<Skin> skins = {
        // Light blue glass.
        MakeSkin("Vista",
                 {"#eef3fa", "#ffffff", "#1b1b1b", "#3c7fb1", "#fbfdff", "#dce8f5", "#cce4f7", "#000000"},
                 "Segoe UI", 9),
        // Beige face with blue accents.
        MakeSkin("Luna",
                 {"#ece9d8", "#ffffff", "#000000", "#316ac5", "#ffffff", "#d6d0c5", "#316ac5", "#ffffff"},
                 "Tahoma", 8),
        // Silver face with dark-blue accents.
        MakeSkin("Royale",
                 {"#ebe9ed", "#ffffff", "#000000", "#1c3f94", "#fdfdfe", "#d9dce6", "#335ea8", "#ffffff"},
                 "Tahoma", 8),
        // Clean light grey.
        MakeSkin("iTunes",
                 {"#e6e6e6", "#fafafa", "#202020", "#8a8a8a", "#fafafa", "#d4d4d4", "#3875d7", "#ffffff"},
                 "Lucida Grande", 9),
        // Office 2007 blue.
        MakeSkin("Office2007",
                 {"#d6e4f5", "#ffffff", "#15283f", "#15428b", "#eaf2fb", "#c4ddff", "#ffe59a", "#15283f"},
                 "Segoe UI", 9),
    };
    return skins;
}

const Skin* SkinForFile(const QString& skinPath) {
    // "C:\Prog\Styles\WinXP.Luna.cjstyles" turns into ".../WinXP.Luna.cjstyles", then "WinXP.Luna"
    // (9 characters chopped), then "Luna". Backslashes are turned into slashes first because
    // QFileInfo treats a backslash as an ordinary character outside Windows.
    QString name = QFileInfo(QString(skinPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.endsWith(QLatin1String(".cjstyles"), Qt::CaseInsensitive))
        name.chop(9);
    if (name.startsWith(QLatin1String("WinXP."), Qt::CaseInsensitive))
        name = name.mid(6);
    for (const Skin& skin : Skins()) {
        if (skin.name.compare(name, Qt::CaseInsensitive) == 0)
            return &skin;
    }
    return nullptr;
}

SkinFramework::SkinFramework(QObject* parent) : QObject(parent) {}

// On failure neither the skin nor iniFileName_ changes. The ini name is only stored and returned;
// nothing here reads it. A QPointer turns null when its widget is destroyed, so deleted windows
// are skipped.
bool SkinFramework::LoadSkin(const QString& skinPath, const QString& iniFileName) {
    const Skin* skin = SkinForFile(skinPath);
    if (!skin)
        return false;
    skin_ = skin;
    iniFileName_ = iniFileName;
    for (const auto& window : windows_) {
        if (window)
            Apply(window);
    }
    return true;
}

// A window is registered once, however often it is passed. Entries of destroyed windows stay in
// the list as null pointers.
void SkinFramework::ApplyWindow(QWidget* window) {
    if (!window)
        return;
    bool known = false;
    for (const auto& kept : windows_)
        known = known || kept == window;
    if (!known)
        windows_.emplace_back(window);
    Apply(window);
}

// The whole bit set is replaced, so callers combine bits with the current ones, as AplicaSkin
// does.
void SkinFramework::SetApplyOptions(int options) {
    applyOptions_ = options;
    for (const auto& window : windows_) {
        if (window)
            Apply(window);
    }
}

void SkinFramework::Apply(QWidget* window) const {
    if (!skin_ || !window)
        return;
    // Every skin is drawn on Fusion, which honours palettes and sheets alike on
    // every desktop.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    }
    // Starting from the window's own palette keeps the roles a skin does not set. Buttons take the
    // window colour.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, skin_->window);
    palette.setColor(QPalette::Base, skin_->base);
    palette.setColor(QPalette::Button, skin_->window);
    palette.setColor(QPalette::WindowText, skin_->text);
    palette.setColor(QPalette::Text, skin_->text);
    palette.setColor(QPalette::ButtonText, skin_->text);
    palette.setColor(QPalette::Highlight, skin_->highlight);
    palette.setColor(QPalette::HighlightedText, skin_->highlightedText);
    window->setPalette(palette);
    // A style sheet set on the window applies to all its children as well.
    window->setStyleSheet(skin_->styleSheet);
    if (applyOptions_ & kApplyMetrics) {
        QFont font = window->font();
        // The family list falls back to the application font's family when the skin's font is not
        // installed. Clearing the bit later does not restore the earlier font.
        font.setFamilies({skin_->fontFamily, QApplication::font().family()});
        font.setPointSize(skin_->fontPointSize);
        window->setFont(font);
    }
}

}  // namespace vandria::startup
