/*
 * Runs the modal dialog in which the logged-in user replaces an expired password, then stores it
 * and restarts the program. The constructor builds two masked entry boxes and binds them to the
 * field names PASSWORD and REPASSWORD, so Caja finds each box by that name rather than by its
 * position. CmdAceptar_Click reads both boxes and opens the user's TA_USUARIOS row for this
 * program. It checks the two entries against each other and the encoded value against the column,
 * then writes the row, hands the change to replication and relaunches the executable. The static
 * instance_ points at the live dialog: the constructor sets it, and the destructor or Form_Unload
 * clears it.
 */
#include "authorization/FrmCambiaPassword.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgramExit.h"
#include "replication/ModGruposEmp.h"
#include "startup/ControlAcceso.h"
#include "startup/Escritorio.h"
#include "startup/ReportaError.h"
#include "startup/widgets/Decoracion.h"
#include "suite/Ansi.h"
#include "suite/CamposFormulario.h"
#include "suite/Failure.h"
#include "suite/Utilidades.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace vandria::authorization {

namespace {

// Caps what can be typed in each entry box. The stored form is the encoded text, and its length is
// checked separately against the column's defined size.
constexpr int kLargoPassword = 50;

}  // namespace

// Only one dialog is tracked. The destructor and Form_Unload clear the pointer only while it still
// points at their own dialog, so an older dialog never clears a newer one's pointer.
FrmCambiaPassword* FrmCambiaPassword::instance_ = nullptr;

FrmCambiaPassword::FrmCambiaPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCambiaPassword"));
    setWindowTitle(QStringLiteral("Cambiar Password"));
    setModal(true);

    auto* principal = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* marco = new QGridLayout(Frame1);
    Label1_0 = new QLabel(
        QStringLiteral("ATENCION Su contraseña ha caducado, por favor ingrese una nueva y confirmelo"),
        Frame1);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Label1_0->setWordWrap(true);
    marco->addWidget(Label1_0, 0, 0, 1, 2);
    // The two arrays pair by index: element 0 is the new password and element 1 its confirmation.
    // The field names are what Caja later searches for.
    const std::array<const char*, 2> campos = {"PASSWORD", "REPASSWORD"};
    const std::array<const char*, 2> etiquetas = {"Nueva contraseña", "Confirmación"};
    for (int i = 0; i < 2; ++i) {
        Label2[i] = new QLabel(QString::fromUtf8(etiquetas[i]), Frame1);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        txtfields[i] = new QLineEdit(Frame1);
        txtfields[i]->setObjectName(QStringLiteral("txtfields_%1").arg(i));
        txtfields[i]->setEchoMode(QLineEdit::Password);
        txtfields[i]->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        txtfields[i]->setMaxLength(kLargoPassword);
        suite::CamposFormulario::BindField(txtfields[i], QString::fromLatin1(campos[i]));
        Label2[i]->setBuddy(txtfields[i]);
        marco->addWidget(Label2[i], i + 1, 0);
        marco->addWidget(txtfields[i], i + 1, 1);
    }
    principal->addWidget(Frame1);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    principal->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] {
        // A failing step ends the click; the operator is told why.
        try {
            CmdAceptar_Click();
        } catch (const std::exception& error) {
            startup::ReportaError(suite::Failure::From(error), ui::vbOKOnly + ui::vbCritical,
                                  QStringLiteral("CmdAceptar_Click"));
        }
    });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    instance_ = this;
}

FrmCambiaPassword::~FrmCambiaPassword() {
    if (instance_ == this)
        instance_ = nullptr;
}

FrmCambiaPassword* FrmCambiaPassword::Instance() {
    return instance_;
}

void FrmCambiaPassword::Form_Load() {
    suite::Utilidades::Instance().FormSetup(this, 0);
    startup::DecoraFormulario(*this);
}

QLineEdit* FrmCambiaPassword::Caja(const QString& campo) const {
    // FindByFieldName gives the index in txtfields of the box bound to the name, or a negative
    // value when no box is bound. The throw ends the click through the handler's catch, which
    // reports it.
    const int indice = suite::CamposFormulario::Instance().FindByFieldName(campo, txtfields);
    if (indice < 0)
        throw std::runtime_error(("No hay una caja para el campo " + campo).toStdString());
    return txtfields[indice];
}

namespace {

// The name the suite's tables know this program by. The suite's users are
// registered for XB714KD, the name of this program among the suite's own; on
// this workstation its executable is called vandria.
QString SistemaDelPrograma() {
    const QString ejecutable = shell::ExecutableName();
    // The match ignores letter case, so VANDRIA and Vandria give the same code. Any other
    // executable name is used unchanged as the system code.
    if (ejecutable.compare(QLatin1String("vandria"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("XB714KD");
    return ejecutable;
}

}  // namespace

void FrmCambiaPassword::CmdAceptar_Click() {
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    const QString programa = SistemaDelPrograma();
    const QString usuario = data::gUsuarioLogeado;

    adodb::Recordset rs;
    // Opened dynamic with optimistic locking because this same row is edited and written back
    // through rs.Update below. The user and program names are quoted by SqlLiteral.
    db.AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + data::SqlLiteral(usuario) +
                          " AND SISTEMA = " + data::SqlLiteral(programa),
                      rs, nullptr, adodb::adOpenDynamic, adodb::adLockOptimistic);

    // Both entries are trimmed, so surrounding spaces never become part of the password. They are
    // compared ignoring case: "Clave1" and "CLAVE1" pass, and the new box's text is the one
    // stored.
    const QString nueva = Caja(QStringLiteral("PASSWORD"))->text().trimmed();
    const QString confirmacion = Caja(QStringLiteral("REPASSWORD"))->text().trimmed();
    if (nueva.compare(confirmacion, Qt::CaseInsensitive) != 0) {
        // Every early return closes the recordset before telling the operator, and the dialog
        // stays open for another try.
        db.CierraRecordset(rs);
        ui::MsgBox(QStringLiteral("La Contraseña no coincide con la Confirmación "),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador!!! - 3"));
        return;
    }
    // Without the user's row for this program there is nothing to change; the
    // program must not restart on a password that was never stored.
    if (rs.State() != adodb::adStateOpen || rs.EOF_()) {
        db.CierraRecordset(rs);
        ui::MsgBox("El usuario " + usuario + " no está registrado para el programa " + programa +
                       ": la contraseña no se cambió.",
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        return;
    }

    // The column keeps the encoded form; one that it cannot hold whole, or that
    // would not give back what was typed, would leave the user unable to log in.
    const QString codificada = util.Encode(nueva);
    // DefinedSize gives the column's width, and a width of 0 or less skips the length check. With
    // an encoded form of 60 characters and a width of 50, the message reads "ocupa 60 caracteres y
    // la columna admite 50".
    const long largo = rs.GetFields().Item(QStringLiteral("Password")).DefinedSize();
    QString falla;
    // The round trip is checked first. An encoding that Decode cannot turn back into the typed
    // text, or one with characters outside ANSI, is refused before length matters.
    if (util.Decode(codificada) != nueva || !suite::FitsAnsi(codificada))
        falla = QStringLiteral("La contraseña tiene caracteres que no se pueden guardar");
    else if (largo > 0 && codificada.size() > largo)
        falla = QStringLiteral(
                    "La contraseña es demasiado larga: codificada ocupa %1 caracteres y la columna "
                    "admite %2")
                    .arg(codificada.size())
                    .arg(largo);
    if (!falla.isEmpty()) {
        db.CierraRecordset(rs);
        ui::MsgBox(falla + QStringLiteral("; la contraseña no se cambió."), ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al Operador"));
        return;
    }
    // Clearing CambiarProximoInicio stops the next start from asking for a change again. Both
    // fields go into the row in one Update.
    rs["Password"] = codificada;
    rs["CambiarProximoInicio"] = 0;
    rs.Update();
    db.CierraRecordset(rs);
    // Replication is told only after the row is updated and the recordset closed, keyed by the
    // quoted user name.
    replication::ActualizaGEmpresas(QStringLiteral("TA_USUARIOS"), replication::kAccionActualizar,
                                    data::SqlLiteral(usuario));

    ui::MsgBox(QStringLiteral("El sistema se cerrara para ingresar con su nueva contraseña"),
               ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    // MenuExes gets an empty parameter and a zero process number, and starts the executable anew
    // through the shell prefix. This instance then ends its session and exits with code 0.
    QString parametro;
    int32_t proceso = 0;
    startup::MenuExes("shell:" + shell::ExecutableName(), parametro, proceso);
    startup::FinalizaSistema();
    ui::EndProgram(0);
}

void FrmCambiaPassword::CmdCancelar_Click() {
    Form_Unload();
}

void FrmCambiaPassword::Form_Unload() {
    // Cancel and the window's close both come here. The dialog hides, drops the tracked pointer,
    // then ends any exec() loop with Rejected.
    hide();
    if (instance_ == this)
        instance_ = nullptr;
    done(QDialog::Rejected);
}

void FrmCambiaPassword::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

}  // namespace vandria::authorization
