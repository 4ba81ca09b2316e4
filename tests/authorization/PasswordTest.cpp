// The password-change dialog on a copy of the demo company, with the operator,
// the program's restart and its end recorded.

#include "authorization/AuthorizationFixture.h"
#include "authorization/FrmCambiaPassword.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/shell/RecordingProcessStarter.h"
#include "platform/ui/ProgramExit.h"
#include "suite/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace vandria::test {
namespace {

using authorization::FrmCambiaPassword;

class PasswordTest : public DemoScreenFixture {
protected:
    // Each test starts from a row for user CLAVE that has the old password and the
    // change-on-next-start flag set. SISTEMA is the running executable's name, and the last test
    // shows that a user whose only row is for another system is refused. The row is inserted
    // before OpenCompany, so the company opens with it already in place.
    PasswordTest() {
        // The user's row for this program, asked to change its password.
        Exec("DEMO",
             "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, CambiarProximoInicio) VALUES ('CLAVE', '" +
                 shell::ExecutableName() + "', 'vieja', 1)");
        OpenCompany("DEMO");
        // This names the user whose row the dialog edits. Cases that reopen the company set it
        // again.
        data::gUsuarioLogeado = QStringLiteral("CLAVE");
    }

    std::string Row(const QString& database = QStringLiteral("DEMO")) {
        demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
        demo::Statement statement(
            file.Handle(),
            "SELECT Password || '|' || CambiarProximoInicio FROM TA_USUARIOS WHERE NOMBRE = 'CLAVE'");
        return statement.Next() ? statement.Text(0) : "<none>";
    }

    // Only fills the password box (field 0) and the confirmation box (field 1). Each test decides
    // how to accept.
    static void Type(FrmCambiaPassword& dialog, const QString& password, const QString& confirmation) {
        dialog.txtfields[0]->setText(password);
        dialog.txtfields[1]->setText(confirmation);
    }
};

TEST_F(PasswordTest, AConfirmationThatDiffersIsToldAndNothingIsWritten) {
    FrmCambiaPassword dialog;
    // Form_Load is what sets the title, the masking and the 50-character limit checked below.
    dialog.Form_Load();
    EXPECT_EQ(dialog.windowTitle(), "Cambiar Password");
    EXPECT_EQ(dialog.txtfields[0]->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.txtfields[1]->maxLength(), 50);

    // The recording starter captures restart requests instead of launching anything, so an empty
    // list proves that no restart was asked for.
    shell::RecordingProcessStarter starter;
    Type(dialog, "nueva1", "nueva2");
    // One answer is queued for the single warning. The click goes through the button, so the
    // connected handler runs and returns normally.
    operator_.Answer(ui::vbOK);
    dialog.CmdAceptar->click();
    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Last().prompt, "La Contraseña no coincide con la Confirmación ");
    EXPECT_EQ(operator_.Last().title, "Aviso al Operador!!! - 3");
    EXPECT_EQ(operator_.Last().buttons, ui::vbCritical);
    // The row still reads "vieja|1": neither the password nor the flag was written.
    EXPECT_EQ(Row(), "vieja|1");
    EXPECT_TRUE(starter.Requests().empty());
    EXPECT_FALSE(exit_.Ended());
}

TEST_F(PasswordTest, AcceptedStoresTheEncodedPasswordRestartsAndEnds) {
    const struct {
        const char* password;
        const char* confirmation;
        const char* stored;
    } cases[] = {{" Nueva1 ", "NUEVA1", "Nueva1"}, {"", "  ", ""}};
    for (const auto& c : cases) {
        // Each case restores the old row, because the previous case changed it and closed the
        // session.
        Exec("DEMO",
             "UPDATE TA_USUARIOS SET Password = 'vieja', CambiarProximoInicio = 1 WHERE NOMBRE = 'CLAVE'");
        // An accepted change ends with the session closed, so the company is reopened only when
        // gOpenFlag says it is closed.
        if (!data::SharedDB().gOpenFlag)
            OpenCompany("DEMO");
        data::gUsuarioLogeado = QStringLiteral("CLAVE");
        operator_.Clear();
        FrmCambiaPassword dialog;
        dialog.Form_Load();
        shell::RecordingProcessStarter starter;
        Type(dialog, c.password, c.confirmation);
        operator_.Answer(ui::vbOK);
        // Accepting ends the program by throwing ProgramEnded. The handler is therefore called
        // directly so the throw can be caught, and everything else is checked after it.
        EXPECT_THROW(dialog.CmdAceptar_Click(), ui::ProgramEnded) << c.password;

        // The stored value is Utilidades' encoding of the trimmed password, and the flag drops
        // from 1 to 0.
        EXPECT_EQ(Row(), suite::Utilidades().Encode(c.stored).toStdString() + "|0") << c.password;
        ASSERT_EQ(operator_.Messages().size(), 1u);
        EXPECT_EQ(operator_.Last().prompt, "El sistema se cerrara para ingresar con su nueva contraseña");
        EXPECT_EQ(operator_.Last().title, "Aviso al Operador");
        EXPECT_EQ(operator_.Last().buttons, ui::vbInformation);
        ASSERT_EQ(starter.Requests().size(), 1u);
        // The restart request names a path ending in the running executable's name.
        EXPECT_TRUE(starter.Requests().front().program.endsWith("/" + shell::ExecutableName()))
            << starter.Requests().front().program.toStdString();
        EXPECT_EQ(exit_.Code(), 0);
        // The session was closed before the end.
        EXPECT_FALSE(data::SharedDB().gOpenFlag);
    }
}

TEST_F(PasswordTest, AUserWithoutARowForThisProgramIsToldAndNothingIsWritten) {
    // ADMIN has no row whose SISTEMA is this executable.
    data::gUsuarioLogeado = QStringLiteral("ADMIN");  // a user of the suite's system only
    // Captures ADMIN's current password, or an empty string when no row exists, to compare after
    // the attempt.
    const std::string before = [&] {
        demo::SqliteFile file(DatabaseFile("DEMO").toStdString(), demo::SqliteFile::Mode::ReadOnly);
        demo::Statement statement(file.Handle(), "SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'");
        return statement.Next() ? statement.Text(0) : std::string();
    }();
    // Form_Load is never called here; the handler runs on a dialog that was never loaded.
    FrmCambiaPassword dialog;
    shell::RecordingProcessStarter starter;
    Type(dialog, "otra", "otra");
    operator_.Answer(ui::vbOK);
    dialog.CmdAceptar_Click();
    ASSERT_EQ(operator_.Messages().size(), 1u);
    // The message names the user and says nothing was changed.
    EXPECT_TRUE(operator_.Last().prompt.contains("ADMIN")) << operator_.Last().prompt.toStdString();
    EXPECT_TRUE(operator_.Last().prompt.contains("no se cambió"));
    EXPECT_TRUE(starter.Requests().empty());
    EXPECT_FALSE(exit_.Ended());
    demo::SqliteFile file(DatabaseFile("DEMO").toStdString(), demo::SqliteFile::Mode::ReadOnly);
    demo::Statement statement(file.Handle(), "SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'");
    ASSERT_TRUE(statement.Next());
    // ADMIN's password reads the same as before the attempt.
    EXPECT_EQ(statement.Text(0), before);
}

}  // namespace
}  // namespace vandria::test
