/*
 * Tests desktop launcher creation: LineaExec builds an Exec line, ParametrosAccesoDirecto builds
 * the connection argument, and CreaAccesoDirecto writes a .desktop file into the folder named by
 * XDG_DESKTOP_DIR. ParseExec and KeyOf read the written launcher back the way a desktop would, so
 * the tests compare parsed arguments rather than exact quoting. The fixture points XDG_DESKTOP_DIR
 * at a temporary folder and sets the application name, and restores both when it is destroyed.
 * Each test scripts the operator's answer before every call that shows a message.
 */
#include "ConnectionsFixture.h"

#include "connections/AccesoDirecto.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace vandria::connections {
namespace {

// The arguments a desktop would run for an Exec value: string escapes first,
// then the quoting rules, then the "%%" field-code escape.
QStringList ParseExec(const QString& value) {
    // First pass resolves backslash escapes. "\s", "\n", "\t" and "\r" become the matching
    // character, and any other escaped character is kept as itself. A backslash at the very end is
    // kept literally, because the bounds check fails. For example, the text a\sb becomes "a b".
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == 's'   ? QChar(' ')
                         : next == 'n' ? QChar('\n')
                         : next == 't' ? QChar('\t')
                         : next == 'r' ? QChar('\r')
                                       : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool inWord = false;
    // Second pass splits on spaces. inWord records that a word has started, so a quoted "" still
    // yields an empty argument while runs of spaces yield none: x "" y gives {"x", "", "y"}.
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (c == ' ') {
            if (inWord)
                arguments << current;
            current.clear();
            inWord = false;
        } else if (c == '"') {
            inWord = true;
            // Quoted text continues the current word, so a"b c"d gives "ab cd". Inside quotes a
            // backslash takes the next character literally. A quote that never closes ends the
            // word with whatever was read.
            for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
                if (unescaped[i] == '\\' && i + 1 < unescaped.size())
                    ++i;
                current += unescaped[i];
            }
        } else {
            inWord = true;
            current += c;
        }
    }
    if (inWord)
        arguments << current;
    // The "%%" collapse runs last so that a percent written into the Exec line survives both
    // earlier passes. Because replace scans left to right, "%%%%" becomes "%%".
    for (QString& argument : arguments)
        argument.replace("%%", "%");
    return arguments;
}

// The key's raw value as written in the launcher file.
QString KeyOf(const QString& text, const QString& key) {
    // Only the first line that starts with "key=" counts, and a missing key gives an empty string.
    // Splitting on '\n' alone would leave a CR inside the value, which makes a CRLF launcher fail
    // the comparisons.
    for (const QString& line : text.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

TEST(LineaExec, EveryArgumentArrivesWhole) {
    const QString program = "/opt/my apps/vandria";
    // The arguments mix spaces, quotes, a backslash, a backtick, a dollar sign, a percent sign,
    // semicolons and an empty string, and the program path holds a space. The round trip therefore
    // checks that each one is escaped for Exec and comes back unchanged.
    const QStringList arguments = {"--data", "/tmp/a b",
                                   " ; @server=S$1; @dbname=\"D\"; @usuario=a\\b`c%d; fdmu@ ; @Caja=;", "",
                                   "plain"};
    const QString exec = LineaExec(program, arguments);
    // A newline inside the value would end the Exec key in the launcher file.
    EXPECT_FALSE(exec.contains('\n'));
    EXPECT_EQ(ParseExec(exec), QStringList{program} + arguments);
    // Plain arguments are written without quotes.
    EXPECT_EQ(LineaExec("/usr/bin/vandria", {"x"}), "/usr/bin/vandria x");
}

TEST(ParametrosAccesoDirecto, CarriesTheTypedConnectionAndNoPassword) {
    // The server keeps its surrounding blanks exactly as typed, and the password slot stays empty.
    EXPECT_EQ(ParametrosAccesoDirecto(" srv01 ", "VENTAS", "ana"),
              " ; @server= srv01 ; @dbname=VENTAS; @usuario=ana; @Password=; @ParametroAdicional=; fdmu@ ; "
              "@UsuarioLogeado = ; @Caja=;");
}

class AccesoDirectoTest : public test::ConnectionsTest {
protected:
    // Desktop() reads home_, which is already constructed when the constructor body runs. The
    // Escritorio folder itself is not created here, so CreaAccesoDirecto has to create it.
    AccesoDirectoTest() {
        previousName_ = QCoreApplication::applicationName();
        previousDesktop_ = qgetenv("XDG_DESKTOP_DIR");
        QCoreApplication::setApplicationName("Vandria");
        qputenv("XDG_DESKTOP_DIR", Desktop().toUtf8());
    }
    ~AccesoDirectoTest() override {
        QCoreApplication::setApplicationName(previousName_);
        // An environment variable that was unset or empty beforehand is unset again rather than
        // set to empty.
        if (previousDesktop_.isEmpty())
            qunsetenv("XDG_DESKTOP_DIR");
        else
            qputenv("XDG_DESKTOP_DIR", previousDesktop_);
    }

    QString Desktop() const { return home_.filePath("Escritorio"); }

    QString ReadLauncher(const QString& name) const {
        // An empty result means the launcher could not be opened, and callers assert against that.
        QFile file(Desktop() + '/' + name + ".desktop");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir home_;
    QString previousName_;
    QByteArray previousDesktop_;
};

TEST_F(AccesoDirectoTest, WritesAnExecutableLauncherThatStartsTheTypedConnection) {
    // Each Answer queues the reply for exactly one prompt, and this call should show only the
    // success notice.
    op.Answer(ui::vbOK);
    CreaAccesoDirecto("srv01", "VENTAS", "ana");
    ASSERT_EQ(op.Messages().size(), 1u);
    EXPECT_EQ(op.Last().prompt, QStringLiteral("Acceso directo creado correctamente en el escritorio."));
    EXPECT_EQ(op.Last().title, "Acceso Directo");
    EXPECT_EQ(op.Last().buttons, ui::vbOKOnly + ui::vbInformation);

    const QString path = Desktop() + "/Vandria.desktop";
    const QString text = ReadLauncher("Vandria");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_EQ(KeyOf(text, "Type"), "Application");
    EXPECT_EQ(KeyOf(text, "Name"), "Vandria");
    // The launcher must start the running executable with "--data", the program folder and the
    // parameter string, each as one whole argument.
    EXPECT_EQ(ParseExec(KeyOf(text, "Exec")),
              QStringList({QCoreApplication::applicationFilePath(), "--data", shell::ProgramFolder(),
                           ParametrosAccesoDirecto("srv01", "VENTAS", "ana")}));
    const QString icon = KeyOf(text, "Icon");
    // The Icon value must name an existing file. The path is streamed so that a failure shows it.
    EXPECT_TRUE(QFileInfo(icon).isFile()) << icon.toStdString();
    EXPECT_TRUE(QFileInfo(path).isExecutable());

    // The second time the launcher is there already and stays as it was.
    op.Answer(ui::vbOK);
    // A different connection on the second call must not overwrite the launcher: the text is
    // compared byte for byte below.
    CreaAccesoDirecto("otro", "OTRA", "luis");
    EXPECT_EQ(op.Last().prompt, "El acceso directo ya existe.");
    EXPECT_EQ(op.Last().title, "Acceso Directo");
    EXPECT_EQ(op.Last().buttons, ui::vbOKOnly + ui::vbInformation);
    EXPECT_EQ(ReadLauncher("Vandria"), text);
}

TEST_F(AccesoDirectoTest, BlankTitleNamesTheLauncherAfterTheExecutable) {
    // A title made only of blanks counts as no title, so the launcher file is named after the
    // executable.
    QCoreApplication::setApplicationName("   ");
    EXPECT_EQ(TituloAplicacion(), shell::ExecutableName());
    op.Answer(ui::vbOK);
    CreaAccesoDirecto("srv01", "VENTAS", "ana");
    EXPECT_TRUE(QFileInfo::exists(Desktop() + '/' + shell::ExecutableName() + ".desktop"));
}

TEST_F(AccesoDirectoTest, AFailureIsToldAndNotReportedAsSuccess) {
    // A file where the desktop folder should be: nothing can be written there.
    QFile blocker(Desktop());
    // An empty file placed where the desktop folder should be stops the folder from being created.
    // Exactly one critical error prompt is expected, and no success notice.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    op.Answer(ui::vbOK);
    CreaAccesoDirecto("srv01", "VENTAS", "ana");
    ASSERT_EQ(op.Messages().size(), 1u);
    EXPECT_TRUE(op.Last().prompt.startsWith("Se ha producido un error: "));
    EXPECT_EQ(op.Last().title, "Error");
    EXPECT_EQ(op.Last().buttons, ui::vbOKOnly + ui::vbCritical);
}

}  // namespace
}  // namespace vandria::connections
