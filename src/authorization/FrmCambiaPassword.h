#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vandria::authorization {

// The dialog in which the logged-in user whose password has expired types a new
// one twice. On acceptance the encoded password is stored in the user's row of
// TA_USUARIOS for this program (found by gUsuarioLogeado and the executable's
// name), the mark asking for a change at the next start is cleared, the change
// is replicated, and the program starts itself anew and ends.
//
// Controls keep their names as objectName; txtfields(0) is "txtfields_0".
class FrmCambiaPassword : public QDialog {
    Q_OBJECT
public:
    explicit FrmCambiaPassword(QWidget* parent = nullptr);
    ~FrmCambiaPassword() override;

    // The dialog while it is loaded; nullptr before and after.
    static FrmCambiaPassword* Instance();

    void Form_Load();
    // Validates and stores the new password. A confirmation that differs, or a
    // user without a row for this program, is told and nothing is written; the
    // dialog stays open. On success the program restarts and this one ends.
    void CmdAceptar_Click();
    // Closes the dialog; nothing is stored.
    void CmdCancelar_Click();
    void Form_Unload();

    QFrame* Frame1 = nullptr;
    QLabel* Label1_0 = nullptr;
    std::array<QLabel*, 2> Label2{};
    std::array<QLineEdit*, 2> txtfields{};  // bound to "PASSWORD" and "REPASSWORD"
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* Caja(const QString& campo) const;

    static FrmCambiaPassword* instance_;
};

}  // namespace vandria::authorization
