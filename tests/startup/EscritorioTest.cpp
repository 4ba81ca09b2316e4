/*
 * Tests the desktop-launch routines. MenuExes turns a menu entry into a program path, passes the
 * session's parameter string to it and handles a failed start through operator dialogs.
 * DocumentoParaAbrir, AbreDocumento and ExisteArchivo cover opening documents and checking for
 * files. SetUp fills the shared database and session globals that the parameter string is built
 * from. Each test reads the start requests in order from starter_, and answers queued on operator_
 * are used in the order the dialogs appear.
 */
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/shell/RecordingProcessStarter.h"
#include "startup/CompanyFixture.h"
#include "startup/Escritorio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace vandria::startup {
namespace {

class EscritorioTest : public test::CompanyFixture {
protected:
    // These values come back field by field in the expected parameter string of
    // SiblingProgramGetsTheParameterStringOfTheSession, with cash box 2 last.
    void SetUp() override {
        data::DB_Dll& db = data::SharedDB();
        db.gServidor = QStringLiteral("SRV01");
        db.gDBName = QStringLiteral("EMPRESA");
        data::gUsuarioLogeado = QStringLiteral("ANA");
        data::gPassword = QStringLiteral("clave");
        data::gCaja = QStringLiteral("2");
    }
    shell::RecordingProcessStarter starter_;
};

TEST_F(EscritorioTest, AProgramMissingFromTheProgramFolderIsStartedFromBesideThisOne) {
    // As an installed Vandria restarts itself: the program folder holds only the
    // workstation's files, the executable lives in its own folder.
    QString adicional;
    int32_t id = 0;
    // No file of this name exists in the program folder yet, so MenuExes falls back to the
    // executable's own folder.
    MenuExes("shell:" + shell::ExecutableName(), adicional, id);
    ASSERT_EQ(starter_.Requests().size(), 1u);
    EXPECT_EQ(starter_.Requests().front().program, shell::ExecutableFolder() + "/" + shell::ExecutableName());

    // A program in the program folder is still taken from there.
    QFile own(folder_.File(shell::ExecutableName()));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // The empty file just created is enough: the same call now resolves to the program folder, so
    // only existence decides which folder is used.
    MenuExes("shell:" + shell::ExecutableName(), adicional, id);
    ASSERT_EQ(starter_.Requests().size(), 2u);
    EXPECT_EQ(starter_.Requests().back().program, folder_.File(shell::ExecutableName()));
}

TEST_F(EscritorioTest, SiblingProgramGetsTheParameterStringOfTheSession) {
    QString adicional = QStringLiteral("0001 CLIENTES");
    int32_t id = 0;
    MenuExes("SHELL:V_MA_CLIENTES", adicional, id);
    // With "0001 CLIENTES" the leading "0001 " is gone, and "CLIENTES" is both handed back and
    // sent as @ParametroAdicional.
    EXPECT_EQ(adicional, "CLIENTES");
    // id receives the process id the starter reported for this request.
    EXPECT_EQ(id, 4242);
    ASSERT_EQ(starter_.Requests().size(), 1u);
    const shell::StartRequest& request = starter_.Requests().front();
    EXPECT_EQ(request.program, folder_.Path() + "/V_MA_CLIENTES");
    EXPECT_EQ(request.arguments,
              QStringList({" ; @server=SRV01; @dbname=EMPRESA; @usuario=ANA; @Password=clave; "
                           "@ParametroAdicional=CLIENTES; fdmu@ ; @UsuarioLogeado = ANA; @Caja=2;"}));
    EXPECT_EQ(request.showWindow, shell::kShowNormal);
    // A successful start shows no operator message.
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(EscritorioTest, ProgramNamesAreFoundInTheProgramFolderUnlessAFullPathIsGiven) {
    QString adicional;
    int32_t id = 0;
    // A name without the prefix is also started, and a bare name is joined to the program folder.
    MenuExes("V_MA_ARTICULOS", adicional, id);
    MenuExes("SHELL:/opt/suite/V_MA_PRECIOS", adicional, id);
    // A path after the prefix is used as given, with backslashes turned into forward slashes.
    MenuExes("SHELL:C:\\SUITE\\V_MA_RUBROS", adicional, id);
    ASSERT_EQ(starter_.Requests().size(), 3u);
    EXPECT_EQ(starter_.Requests()[0].program, folder_.Path() + "/V_MA_ARTICULOS");
    EXPECT_EQ(starter_.Requests()[1].program, "/opt/suite/V_MA_PRECIOS");
    EXPECT_EQ(starter_.Requests()[2].program, "C:/SUITE/V_MA_RUBROS");
}

TEST_F(EscritorioTest, ProgramThatCannotStartEndsInOpcionNoImplementada) {
    // A process id of 0 is how the starter reports a start that failed.
    starter_.SetProcessId(0);
    // Ignore on the failure warning leads on to the "Opcion no Implementada!" notice, which OK
    // dismisses; id is reset from 7 to 0.
    operator_.Answer(ui::vbIgnore).Answer(ui::vbOK);
    QString adicional;
    int32_t id = 7;
    MenuExes("SHELL:NO_EXISTE", adicional, id);
    EXPECT_EQ(id, 0);
    const auto shown = operator_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Vandria - MenuExes Aviso al operador!!! - 2 ");
    EXPECT_EQ(shown[1].prompt, "Opcion no Implementada!\rComuniquese con su proveedor de sistemas");
    EXPECT_EQ(shown[1].title, QStringLiteral("Atención"));
    EXPECT_EQ(shown[1].icon(), ui::vbCritical);
}

TEST_F(EscritorioTest, RetryStartsAgainAndAbortLeavesQuietly) {
    starter_.SetProcessId(0);
    // Retry makes a second start request. Abort then ends with no further notice, so there are two
    // requests and two dialogs.
    operator_.Answer(ui::vbRetry).Answer(ui::vbAbort);
    QString adicional;
    int32_t id = 0;
    MenuExes("SHELL:NO_EXISTE", adicional, id);
    EXPECT_EQ(starter_.Requests().size(), 2u);
    EXPECT_EQ(operator_.Messages().size(), 2u);  // two error dialogs, no "Opcion no Implementada!"
    EXPECT_EQ(id, 0);
}

TEST_F(EscritorioTest, DocumentsWithBlanksAreQuotedOnce) {
    // Only a path containing blanks is wrapped in double quotes, and a path already quoted is not
    // quoted again.
    EXPECT_EQ(DocumentoParaAbrir("/home/ana/mis documentos/a.pdf"), "\"/home/ana/mis documentos/a.pdf\"");
    EXPECT_EQ(DocumentoParaAbrir("\"/home/ana/mis documentos/a.pdf\""), "\"/home/ana/mis documentos/a.pdf\"");
    EXPECT_EQ(DocumentoParaAbrir("https://example.org"), "https://example.org");
}

TEST_F(EscritorioTest, DocumentsOpenWithTheDesktopsHandler) {
    // The document goes to the desktop's default handler as one of its arguments, and the window
    // starts minimized.
    AbreDocumento("https://example.org/ayuda", true);
    ASSERT_EQ(starter_.Requests().size(), 1u);
    EXPECT_EQ(starter_.Requests()[0].program, shell::kDefaultHandler);
    EXPECT_TRUE(starter_.Requests()[0].arguments.contains("https://example.org/ayuda"));
    EXPECT_EQ(starter_.Requests()[0].showWindow, shell::kShowMinimized);
}

TEST_F(EscritorioTest, ExisteArchivoTakesQuotedPathsAndRefusesFolders) {
    const QString path = folder_.File("con blanco.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(ExisteArchivo(path));
    // Surrounding quotes are stripped before the check, and a folder does not count as a file.
    EXPECT_TRUE(ExisteArchivo('"' + path + '"'));
    EXPECT_FALSE(ExisteArchivo(folder_.File("no.txt")));
    EXPECT_FALSE(ExisteArchivo(folder_.Path()));
}

}  // namespace
}  // namespace vandria::startup
