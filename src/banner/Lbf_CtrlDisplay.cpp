/*
 * Builds and paints the banner window. The constructor draws the twelve spinner frames once into
 * ImageList1, shows frame 1, lays out the title, the picture beside the three lines and the cancel
 * button, then starts Timer1, whose ticks step the picture through the frames. paintEvent draws
 * the rounded panel and the gradient title band that the transparent labels sit on. The cancel
 * click only renames the button. SetStaysOnTop and CentreOnScreen only move or re-flag the window.
 */
#include "banner/Lbf_CtrlDisplay.h"

#include "banner/ImageList.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vandria::banner {

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 150;
// The title label's fixed height and the painted gradient band both use this value, so the label
// text sits on the band.
constexpr int kTitleHeight = 34;
constexpr qreal kCornerRadius = 10;
constexpr int kSpinnerSize = 48;

const QColor kPanel(0xfa, 0xfb, 0xfc);
const QColor kBorder(0x9d, 0xab, 0xbb);
const QColor kTitleTop(0x2f, 0x6f, 0xb0);
const QColor kTitleBottom(0x1f, 0x54, 0x8c);
const QColor kSpinner(0x2b, 0x73, 0xc2);

// Pins the banner's own look, so that a skin's application-wide style sheet cannot
// paint over the rounded panel or make the lines unreadable on it.
const char* const kStyleSheet = R"(
#Lbf_CtrlDisplay { background: transparent; border: none; }
QLabel { background: transparent; color: #1d2733; }
QLabel#LblTitulo { color: #ffffff; font-weight: bold; padding-left: 16px; padding-right: 16px; }
QLabel#LblCtrol_0 { font-weight: bold; }
QLabel#LblCtrol_1, QLabel#LblCtrol_2 { color: #4a5665; }
QPushButton#CmdDisplayCancelar {
    background: #ffffff; color: #1d2733; border: 1px solid #9dabbb; border-radius: 4px;
    padding: 4px 18px;
}
QPushButton#CmdDisplayCancelar:hover, QPushButton#CmdDisplayCancelar:focus { border-color: #2b73c2; }
QPushButton#CmdDisplayCancelar:pressed { background: #dde7f3; }
)";

// Frame `number` (1 to 12) of the spinner: twelve spokes round a circle, the
// bright head on spoke number - 1 (counted clockwise from twelve o'clock) and the
// spokes behind it fading, so the frames in order make the head go round.
QPixmap SpinnerFrame(int number, qreal pixelRatio) {
    // The pixmap holds device pixels but is drawn in logical units: at a ratio of 2 it is 96x96
    // pixels, still painted as 48x48.
    QPixmap frame(QSize(kSpinnerSize, kSpinnerSize) * pixelRatio);
    frame.setDevicePixelRatio(pixelRatio);
    frame.fill(Qt::transparent);

    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre so that each spoke can be drawn straight up and then rotated
    // about the centre.
    painter.translate(kSpinnerSize / 2.0, kSpinnerSize / 2.0);
    const int spokes = Lbf_CtrlDisplay::kFrameCount;
    const int head = number - 1;
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The number of spokes this spoke trails the head, clockwise. For number 3 the head is
        // spoke 2: spoke 1 gives 1, and spoke 3 gives (2 - 3 + 12) % 12 = 11.
        const int behind = (head - spoke + spokes) % spokes;
        QColor colour = kSpinner;
        // The alpha falls from 1.0 at the head (behind 0) to 0.2 for the spoke just ahead of it
        // (behind 11). For behind 1 it is 1 - 0.8/11, about 0.93.
        colour.setAlphaF(1.0 - 0.8 * behind / (spokes - 1));
        painter.save();
        painter.rotate(spoke * 360.0 / spokes);
        painter.setPen(QPen(colour, 4.5, Qt::SolidLine, Qt::RoundCap));
        // Before rotation the spoke runs upward from 22% to 44% of the frame size, that is from
        // about 10.6 to 21.1 logical pixels off the centre.
        painter.drawLine(QPointF(0, -kSpinnerSize * 0.22), QPointF(0, -kSpinnerSize * 0.44));
        painter.restore();
    }
    return frame;
}

QLabel* PlainLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // task texts are data, never markup
    // Ignored horizontally, so a long task text cannot widen the layout of the fixed-size window;
    // the text is cut at the edge instead.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    // The translucent background keeps the corners outside the rounded outline see-through. The
    // whole window is then drawn at 200/255 opacity, about 78%.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(200.0 / 255);
    setStyleSheet(QString::fromLatin1(kStyleSheet));
    setFixedSize(kWidth, kHeight);

    LblTitulo_ = PlainLabel(QStringLiteral("LblTitulo"), this);
    LblTitulo_->setFixedHeight(kTitleHeight);

    ImageList1_ = new ImageList(this);
    ImageList1_->setObjectName(QStringLiteral("ImageList1"));
    // The frames are drawn at the pixel ratio the window has at construction.
    for (int number = 1; number <= kFrameCount; ++number)
        ImageList1_->Add(SpinnerFrame(number, devicePixelRatioF()));

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setFixedSize(kSpinnerSize, kSpinnerSize);
    // Shows frame 1 before the first timer tick, so the picture is never empty.
    Image1_->setPixmap(ImageList1_->ListImage(1));

    for (int index = 0; index < int(LblCtrol_.size()); ++index)
        LblCtrol_[index] = PlainLabel(QStringLiteral("LblCtrol_%1").arg(index), this);

    CmdDisplayCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdDisplayCancelar_->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar_->setCursor(Qt::PointingHandCursor);
    connect(CmdDisplayCancelar_, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    // The stretches above and below centre the three lines vertically between the title and the
    // button row.
    lines->addStretch();
    for (QLabel* line : LblCtrol_)
        lines->addWidget(line);
    lines->addStretch();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(20, 10, 20, 6);
    body->setSpacing(16);
    body->addWidget(Image1_, 0, Qt::AlignVCenter);
    // The lines take all the width the spinner leaves.
    body->addLayout(lines, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 0, 14, 12);
    buttons->addStretch();
    buttons->addWidget(CmdDisplayCancelar_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(LblTitulo_);
    outer->addLayout(body, 1);
    outer->addLayout(buttons);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kTimerInterval);
    connect(Timer1_, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);
    // The animation runs from construction on, whether the window is shown or hidden.
    Timer1_->start();

    // This default caption stays until the owner calls SetCaption.
    SetCaption(QStringLiteral("Procesando Datos"));
    CentreOnScreen();
}

Lbf_CtrlDisplay::~Lbf_CtrlDisplay() = default;

void Lbf_CtrlDisplay::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    LblTitulo_->setText(caption);
}

void Lbf_CtrlDisplay::SetStaysOnTop(bool onTop) {
    // Returning when nothing changes spares the hide and re-show that setWindowFlag causes.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window's flags hides it; put it back where it was.
    const bool wasVisible = isVisible();
    const QPoint where = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    move(where);
    if (wasVisible)
        show();
}

void Lbf_CtrlDisplay::Timer1_Timer() {
    // After frame 12 is shown the counter drops to 0, so the next tick shows 1 again. A full turn
    // takes 12 × 100 ms = 1.2 s.
    ++frameCounter_;
    Image1_->setPixmap(ImageList1_->ListImage(frameCounter_));
    if (frameCounter_ == kFrameCount)
        frameCounter_ = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() {
    // Dll_Display::CartelMostrar compares the caption with this text. Further clicks leave it
    // unchanged, so the request stays until the window is dropped.
    CmdDisplayCancelar_->setText(QStringLiteral("Abortado"));
}

void Lbf_CtrlDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset puts the 1-pixel border on pixel centres, wholly inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.fillPath(outline, kPanel);

    painter.save();
    // Clipping to the outline rounds the gradient's top corners to the panel's shape.
    painter.setClipPath(outline);
    QLinearGradient titleFill(0, 0, 0, kTitleHeight);
    titleFill.setColorAt(0, kTitleTop);
    titleFill.setColorAt(1, kTitleBottom);
    painter.fillRect(QRectF(0, 0, width(), kTitleHeight), titleFill);
    painter.restore();

    painter.setPen(QPen(kBorder, 1));
    // The border is stroked last, over both fills, so neither covers it.
    painter.drawPath(outline);
}

void Lbf_CtrlDisplay::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its default position.
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // On a 1920x1080 screen at 0,0 this gives (1920 - 420) / 2 = 750 and (1080 - 150) / 2 = 465.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

}  // namespace vandria::banner
