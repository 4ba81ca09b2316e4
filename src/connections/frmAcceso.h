#pragma once

#include "connections/ArchivoBases.h"

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vandria::connections {

// "Control de Acceso": the modal dialog in which the operator names the database
// to work with and identifies himself (database, server, port, platform, user,
// password). It also lists the workstation's registered connections, registers
// new ones after testing them, and creates a desktop shortcut that starts the
// program on the typed connection.
//
// Callers create it (which loads it: centred, list filled, placeholders shown),
// fill the boxes, select the platform, show it modally, then read Aceptar, the
// boxes and CboPlataformaDB's index (0 SQL Server, 1 Oracle). Controls carry
// their names as object names; the three labels of the Label1 array are
// "Label1_0" to "Label1_2".
class frmAcceso final : public QDialog {
    Q_OBJECT
public:
    // The address Label8 shows and opens.
    static constexpr const char* kDireccionWeb = "https://github.com/vandria/vandria#readme";

    explicit frmAcceso(QWidget* parent = nullptr);
    ~frmAcceso() override;

    // True once the operator pressed "Conectar"; false after "Cancelar" or when
    // the window is closed by its frame.
    bool Aceptar = false;

    // Shows the box's placeholder, selected so that typing replaces it, when the
    // box is empty (blanks only) or already shows it.
    void MensajeInicial(QLineEdit* ObjTxt);

    // Test connection on the shared data-access object's connection (closed
    // first when open). True when it opened (it is closed again); any failure
    // gives false.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor = QStringLiteral("SQLOLEDB"));

    // Runs a command line, minimized, and waits for it while the screens keep
    // working. False, with ErrDevuelto = "Error al ejecutar el comando", when it
    // could not be started.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);
    bool EjecutarCmdRegDB(const QString& Archivo);

    // Fills lstBases with the registered connections' names; selects (and so
    // applies) the first one.
    void llenarlist();
    // Finds the registered connection of that name and keeps it in EntradaActual;
    // EntradaActual keeps its values when there is none.
    void DatosBase(const QString& nombre);
    // Applies the connection selected in lstBases to the boxes: server (port cut
    // off into the port box), database; user and password emptied.
    void AsignarDatosBase();
    // On a workstation without the connections file, registers the typed
    // connection (the "Registrar" action).
    void RegistrarBases();

    // The members the registry works with.
    const QString& ArchivoBases() const { return ArchivoBases_; }
    const BaseRegistrada& EntradaActual() const { return EntradaActual_; }
    const QString& PuertoActual() const { return PuertoActual_; }

    // Controls.
    QLabel* Label1(int index) const { return Label1_.at(index); }
    QLabel* Label2() const { return Label2_; }
    QLabel* Label3() const { return Label3_; }
    QLabel* Label4() const { return Label4_; }
    QLabel* Label5() const { return Label5_; }
    QLabel* Label6() const { return Label6_; }
    QLabel* Label7() const { return Label7_; }
    QLabel* Label8() const { return Label8_; }
    QFrame* framAcceso() const { return framAcceso_; }
    QFrame* Line1() const { return Line1_; }
    QComboBox* CboPlataformaDB() const { return CboPlataformaDB_; }
    QLineEdit* TxtServidor() const { return TxtServidor_; }
    QLineEdit* TxtPuerto() const { return TxtPuerto_; }
    QLineEdit* TxtDbName() const { return TxtDbName_; }
    QLineEdit* TxtUserId() const { return TxtUserId_; }
    QLineEdit* TxtUserPassword() const { return TxtUserPassword_; }
    QListWidget* lstBases() const { return lstBases_; }
    QPushButton* bcAceptar() const { return bcAceptar_; }
    QPushButton* bcCancelar() const { return bcCancelar_; }
    QPushButton* CmdRegistrar() const { return CmdRegistrar_; }
    QPushButton* CmdLineaComando() const { return CmdLineaComando_; }

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void Label8_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Form_Load();
    void CentreOnScreen();
    void OnTextChanged(QLineEdit* box);
    bool OnEnterKey(QObject* watched);
    bool RegistrationFailure(const suite::Failure& failure);

    QString ArchivoBases_;
    BaseRegistrada EntradaActual_;
    QString PuertoActual_;
    bool settingPlaceholder_ = false;
    int rowAtPress_ = -1;

    std::array<QLabel*, 3> Label1_{};
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLabel* Label5_ = nullptr;
    QLabel* Label6_ = nullptr;
    QLabel* Label7_ = nullptr;
    QLabel* Label8_ = nullptr;
    QFrame* framAcceso_ = nullptr;
    QFrame* Line1_ = nullptr;
    QComboBox* CboPlataformaDB_ = nullptr;
    QLineEdit* TxtServidor_ = nullptr;
    QLineEdit* TxtPuerto_ = nullptr;
    QLineEdit* TxtDbName_ = nullptr;
    QLineEdit* TxtUserId_ = nullptr;
    QLineEdit* TxtUserPassword_ = nullptr;
    QListWidget* lstBases_ = nullptr;
    QPushButton* bcAceptar_ = nullptr;
    QPushButton* bcCancelar_ = nullptr;
    QPushButton* CmdRegistrar_ = nullptr;
    QPushButton* CmdLineaComando_ = nullptr;
};

// The placeholder a box of the dialog shows when empty, chosen by the box's name
// (empty for a box without one).
QString PlaceholderOf(const QString& boxName);

}  // namespace vandria::connections
