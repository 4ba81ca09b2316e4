#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QToolButton;

namespace vandria::ui {

// The suite's command bar: one row of buttons at the top of a screen that
// delivers the pressed button as its key text ("GRABAR", "CANCELAR",
// "CONSULTAR", "PLANILLA", "CERRAR") instead of one event per button, and whose
// buttons the screen switches on and off through a handful of state properties
// rather than by touching the buttons.
//
// The state properties, with the dispatch identifiers the suite's screens know
// them by:
//   0x68030010 SaveEnabled     GRABAR may be pressed
//   0x6803000B CancelEnabled   CANCELAR may be pressed
//   0x6803000C EditingMark     the bar shows that a record is being edited
//   0x68030011 PrintEnabled    PLANILLA may be pressed
//   0x6803000A CloseEnabled    CERRAR may be pressed
//   0x6803000D LookupMode      CONSULTAR: 0 off, any other value on
//   0x6803000F HeldButtons     buttons held off whatever their switches, one bit
//                              each (1 GRABAR, 2 CANCELAR, 4 CONSULTAR,
//                              8 PLANILLA, 16 CERRAR); 0 holds none
// A fresh bar has every switch off: no button can be pressed until the screen
// says so.
class CommandBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool SaveEnabled READ SaveEnabled WRITE SetSaveEnabled)
    Q_PROPERTY(bool CancelEnabled READ CancelEnabled WRITE SetCancelEnabled)
    Q_PROPERTY(bool EditingMark READ EditingMark WRITE SetEditingMark)
    Q_PROPERTY(bool PrintEnabled READ PrintEnabled WRITE SetPrintEnabled)
    Q_PROPERTY(bool CloseEnabled READ CloseEnabled WRITE SetCloseEnabled)
    Q_PROPERTY(int LookupMode READ LookupMode WRITE SetLookupMode)
    Q_PROPERTY(int HeldButtons READ HeldButtons WRITE SetHeldButtons)
    // The window decoration sets the bar's style: 0 raised buttons, any other
    // value flat ones that rise under the mouse.
    Q_PROPERTY(double StyleBar READ StyleBar WRITE SetStyleBar)

public:
    static constexpr const char* kGrabar = "GRABAR";
    static constexpr const char* kCancelar = "CANCELAR";
    static constexpr const char* kConsultar = "CONSULTAR";
    static constexpr const char* kPlanilla = "PLANILLA";
    static constexpr const char* kCerrar = "CERRAR";

    enum HeldButton : int {
        kHoldGrabar = 1,
        kHoldCancelar = 2,
        kHoldConsultar = 4,
        kHoldPlanilla = 8,
        kHoldCerrar = 16
    };

    explicit CommandBar(QWidget* parent = nullptr);

    bool SaveEnabled() const { return save_; }
    void SetSaveEnabled(bool on);
    bool CancelEnabled() const { return cancel_; }
    void SetCancelEnabled(bool on);
    bool EditingMark() const { return editing_; }
    void SetEditingMark(bool on);
    bool PrintEnabled() const { return print_; }
    void SetPrintEnabled(bool on);
    bool CloseEnabled() const { return close_; }
    void SetCloseEnabled(bool on);
    int16_t LookupMode() const { return lookupMode_; }
    void SetLookupMode(int mode);
    int16_t HeldButtons() const { return held_; }
    void SetHeldButtons(int mask);
    double StyleBar() const { return styleBar_; }
    void SetStyleBar(double style);

    // A screen that does not offer one of the bar's buttons takes it away: the
    // button stays visible but can never be pressed, whatever the switches say.
    void SetButtonOffered(const QString& key, bool offered);
    bool ButtonOffered(const QString& key) const;

    // The button of a key text (any letter case); nullptr for an unknown key.
    QToolButton* Button(const QString& key) const;
    // Whether the button of a key can be pressed now.
    bool CanPress(const QString& key) const;

    // Presses a button as a click would: delivers its key when it can be pressed.
    // Returns whether the key was delivered.
    bool Press(const QString& key);

    // The bar's key method: the screen hands it every key pressed in the
    // window. F2 presses GRABAR, Escape CANCELAR, F3 CONSULTAR, F6 PLANILLA and
    // F12 CERRAR (each only when it can be pressed). Accepts the suite's key
    // codes (113 for F2, 27 for Escape, ...) as well as Qt's. Returns whether a
    // button was pressed.
    bool KeyDown(int keyCode);

    // The key text a key code presses; "" when the key is not one of the bar's.
    static QString KeyForCode(int keyCode);

signals:
    // A button was pressed: its key text.
    void ButtonClick(const QString& key);

private:
    void AddButton(const QString& key, const QString& caption, const QString& toolTip, int standardIcon);
    void Refresh();

    QHash<QString, QToolButton*> buttons_;
    QHash<QString, bool> offered_;
    QLabel* editingLabel_ = nullptr;
    bool save_ = false;
    bool cancel_ = false;
    bool editing_ = false;
    bool print_ = false;
    bool close_ = false;
    int16_t lookupMode_ = 0;
    int16_t held_ = 0;
    double styleBar_ = 1;
};

}  // namespace vandria::ui
