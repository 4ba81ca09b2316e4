#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace vandria::banner {

class ImageList;

// The banner window: a frameless, translucent panel with a title, three text
// lines, a spinning picture and an optional cancel button. Controls carry their
// names as object names; the three lines are "LblCtrol_0" to "LblCtrol_2" and the
// title is shown in "LblTitulo" because a frameless window has no title bar.
class Lbf_CtrlDisplay final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 12;
    static constexpr int kTimerInterval = 100;  // milliseconds between frames

    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);
    ~Lbf_CtrlDisplay() override;

    // Sets the window caption, shown in the title label as well.
    void SetCaption(const QString& caption);
    // Keeps the window above the others or not; a shown window stays shown where it is.
    void SetStaysOnTop(bool onTop);

    QLabel* LblCtrol(int index) const { return LblCtrol_.at(index); }
    QLabel* LblTitulo() const { return LblTitulo_; }
    QLabel* Image1() const { return Image1_; }
    ImageList* ImageList1() const { return ImageList1_; }
    QTimer* Timer1() const { return Timer1_; }
    QPushButton* CmdDisplayCancelar() const { return CmdDisplayCancelar_; }

public slots:
    // One animation step: the counter goes 1, 2, ... 12 and starts again, and
    // Image1 shows the frame of that number.
    void Timer1_Timer();
    // The operator's cancel request: only the caption changes; the running task
    // sees it the next time it updates the banner.
    void CmdDisplayCancelar_Click();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CentreOnScreen();

    std::array<QLabel*, 3> LblCtrol_{};
    QLabel* LblTitulo_ = nullptr;
    QLabel* Image1_ = nullptr;
    ImageList* ImageList1_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QPushButton* CmdDisplayCancelar_ = nullptr;
    qint16 frameCounter_ = 0;
};

}  // namespace vandria::banner
