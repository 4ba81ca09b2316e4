/*
 * Builds the command bar's five buttons with drawn icons and an "editing" label, and recomputes
 * which buttons are enabled after each state change. Each setter stores its switch and calls
 * Refresh, which asks CanPress about every button. CanPress combines whether the screen offers the
 * button, the held-off bit mask and that button's own switch. Clicks, KeyDown and direct calls all
 * reach Press, which checks CanPress again before emitting ButtonClick with the upper-case key
 * text. Buttons are keyed by that text in buttons_ and offered_, which AddButton fills once from
 * the constructor.
 */
#include "platform/ui/qt/CommandBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace vandria::ui {

namespace {

// Passed through AddButton as an int and cast back in AddButton.
enum class Glyph { Save, Cancel, Lookup, Print, Close };

// The bar's pictures, drawn here so that they look the same under every skin
// and icon theme.
QIcon DrawIcon(Glyph glyph, const QColor& colour) {
    QIcon icon;
    // Two pixmap sizes let the icon stay sharp on high-density screens.
    for (int size : {24, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // All coordinates below are on a 24-unit grid scaled to each pixmap: at size 48 the scale
        // is 2, so the centre (12,12) lands on (24,24).
        p.scale(size / 24.0, size / 24.0);
        QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        switch (glyph) {
            case Glyph::Save: {
                QPainterPath body;
                body.moveTo(4, 4);
                body.lineTo(17, 4);
                body.lineTo(20, 7);
                body.lineTo(20, 20);
                body.lineTo(4, 20);
                body.closeSubpath();
                p.drawPath(body);
                p.drawRect(QRectF(8, 4, 7, 5));
                // The brush is set after the outlines are drawn, so only the next rectangle is
                // filled.
                p.setBrush(colour);
                p.drawRect(QRectF(8, 13, 8, 7));
                break;
            }
            case Glyph::Cancel:
                p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
                p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
                p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
                break;
            case Glyph::Lookup:
                p.drawEllipse(QPointF(10, 10), 6, 6);
                // The handle is drawn thicker than the lens ring.
                pen.setWidthF(3.0);
                p.setPen(pen);
                p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
                break;
            case Glyph::Print:
                p.drawRect(QRectF(7, 3, 10, 6));
                p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
                // The white fill makes the paper rectangle cover the lines of the printer body
                // beneath it.
                p.setBrush(Qt::white);
                p.drawRect(QRectF(7, 14, 10, 7));
                p.drawLine(QPointF(9, 17), QPointF(15, 17));
                break;
            case Glyph::Close: {
                p.drawRect(QRectF(5, 3, 10, 18));
                p.drawLine(QPointF(12, 12), QPointF(21, 12));
                p.drawLine(QPointF(18, 9), QPointF(21, 12));
                p.drawLine(QPointF(18, 15), QPointF(21, 12));
                break;
            }
        }
        // Painting is finished before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Maps a key to its HeldButtons bit; an unknown key gets 0, so no mask can hold it.
int HoldBitOf(const QString& key) {
    if (key == QLatin1String(CommandBar::kGrabar))
        return CommandBar::kHoldGrabar;
    if (key == QLatin1String(CommandBar::kCancelar))
        return CommandBar::kHoldCancelar;
    if (key == QLatin1String(CommandBar::kConsultar))
        return CommandBar::kHoldConsultar;
    if (key == QLatin1String(CommandBar::kPlanilla))
        return CommandBar::kHoldPlanilla;
    if (key == QLatin1String(CommandBar::kCerrar))
        return CommandBar::kHoldCerrar;
    return 0;
}

}  // namespace

// The order of the AddButton calls is the left-to-right order. The stretch pushes the editing
// label and CERRAR to the right end.
CommandBar::CommandBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    AddButton(QString::fromLatin1(kGrabar), tr("Grabar"), tr("Grabar los cambios (F2)"), int(Glyph::Save));
    AddButton(QString::fromLatin1(kCancelar), tr("Cancelar"), tr("Abandonar la carga de datos (Esc)"),
              int(Glyph::Cancel));
    AddButton(QString::fromLatin1(kConsultar), tr("Consultar"), tr("Buscar un código (F3)"),
              int(Glyph::Lookup));
    AddButton(QString::fromLatin1(kPlanilla), tr("Planilla"), tr("Imprimir la planilla (F6)"),
              int(Glyph::Print));
    layout->addStretch(1);
    editingLabel_ = new QLabel(tr("Editando"), this);
    editingLabel_->setObjectName(QStringLiteral("EditingMark"));
    editingLabel_->setStyleSheet(
        QStringLiteral("QLabel { color: #1f5fa8; font-weight: bold; padding: 2px 10px; "
                       "border: 1px solid #1f5fa8; border-radius: 3px; }"));
    layout->addWidget(editingLabel_);
    layout->addSpacing(8);
    AddButton(QString::fromLatin1(kCerrar), tr("Cerrar"), tr("Cerrar el programa (F12)"), int(Glyph::Close));
    // Every switch starts false, so this leaves all buttons disabled until the screen sets them.
    Refresh();
}

// The key doubles as the button's object name and its hash key.
void CommandBar::AddButton(const QString& key, const QString& caption, const QString& toolTip, int glyph) {
    auto* button = new QToolButton(this);
    button->setObjectName(key);
    button->setText(caption);
    button->setToolTip(toolTip);
    button->setIcon(DrawIcon(static_cast<Glyph>(glyph), QColor(0x2d, 0x4a, 0x6e)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Without focus, the buttons never take the keyboard away from the screen's fields.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(64);
    // Clicks go through Press, so a click that arrives after the button stopped being pressable is
    // dropped.
    connect(button, &QToolButton::clicked, this, [this, key] { Press(key); });
    layout()->addWidget(button);
    buttons_.insert(key, button);
    // A new button is offered until SetButtonOffered says otherwise.
    offered_.insert(key, true);
}

void CommandBar::SetSaveEnabled(bool on) {
    save_ = on;
    Refresh();
}

void CommandBar::SetCancelEnabled(bool on) {
    cancel_ = on;
    Refresh();
}

void CommandBar::SetEditingMark(bool on) {
    editing_ = on;
    Refresh();
}

void CommandBar::SetPrintEnabled(bool on) {
    print_ = on;
    Refresh();
}

void CommandBar::SetCloseEnabled(bool on) {
    close_ = on;
    Refresh();
}

void CommandBar::SetLookupMode(int mode) {
    // CanPress only tests whether the stored 16-bit value is zero.
    lookupMode_ = static_cast<int16_t>(mode);
    Refresh();
}

void CommandBar::SetHeldButtons(int mask) {
    // For example, 5 (1 + 4) holds GRABAR and CONSULTAR off whatever their switches say.
    held_ = static_cast<int16_t>(mask);
    Refresh();
}

void CommandBar::SetStyleBar(double style) {
    styleBar_ = style;
    // Only the look changes, so Refresh is not needed. The constructor's setAutoRaise(true)
    // matches the initial styleBar_ of 1.
    for (QToolButton* button : std::as_const(buttons_))
        button->setAutoRaise(style != 0);
}

void CommandBar::SetButtonOffered(const QString& key, bool offered) {
    // Keys are upper-cased so callers may use any case. Unknown keys are ignored, so offered_
    // never gains an entry without a button.
    const QString upper = key.toUpper();
    if (!buttons_.contains(upper))
        return;
    offered_[upper] = offered;
    Refresh();
}

bool CommandBar::ButtonOffered(const QString& key) const {
    // An unknown key is never offered.
    return offered_.value(key.toUpper(), false);
}

QToolButton* CommandBar::Button(const QString& key) const {
    return buttons_.value(key.toUpper(), nullptr);
}

bool CommandBar::CanPress(const QString& key) const {
    const QString upper = key.toUpper();
    // The offer and the hold are checked before the switch. With save_ true and held_ 1, GRABAR
    // still cannot be pressed.
    if (!ButtonOffered(upper) || (held_ & HoldBitOf(upper)) != 0)
        return false;
    if (upper == QLatin1String(kGrabar))
        return save_;
    if (upper == QLatin1String(kCancelar))
        return cancel_;
    if (upper == QLatin1String(kConsultar))
        return lookupMode_ != 0;
    if (upper == QLatin1String(kPlanilla))
        return print_;
    if (upper == QLatin1String(kCerrar))
        return close_;
    return false;
}

bool CommandBar::Press(const QString& key) {
    const QString upper = key.toUpper();
    if (!CanPress(upper))
        return false;
    // The emitted key is always upper case, whatever case the caller passed.
    emit ButtonClick(upper);
    return true;
}

// Qt's key values differ from the suite's small codes, so each key accepts both in one switch.
QString CommandBar::KeyForCode(int keyCode) {
    switch (keyCode) {
        case 113:  // F2
        case Qt::Key_F2:
            return QString::fromLatin1(kGrabar);
        case 27:  // Escape
        case Qt::Key_Escape:
            return QString::fromLatin1(kCancelar);
        case 114:  // F3
        case Qt::Key_F3:
            return QString::fromLatin1(kConsultar);
        case 117:  // F6
        case Qt::Key_F6:
            return QString::fromLatin1(kPlanilla);
        case 123:  // F12
        case Qt::Key_F12:
            return QString::fromLatin1(kCerrar);
        default:
            return {};
    }
}

bool CommandBar::KeyDown(int keyCode) {
    const QString key = KeyForCode(keyCode);
    // An empty key short-circuits. True comes back only when Press actually delivered the key.
    return !key.isEmpty() && Press(key);
}

void CommandBar::Refresh() {
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setEnabled(CanPress(it.key()));
    // The label follows only EditingMark and is independent of the buttons.
    editingLabel_->setVisible(editing_);
}

}  // namespace vandria::ui
