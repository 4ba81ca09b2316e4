/*
 * Writes a desktop launcher (a desktop-entry file) on the user's desktop that starts this program
 * with a server, database and user already filled in. CreaAccesoDirecto names the file after the
 * application title, builds the command from the program path, the program folder and the
 * connection parameters, and gets an icon file. It then writes the entry in one step and marks it
 * executable. Each word of the command is quoted by QuotedArgument, and the joined line is escaped
 * again by EscapedValue, as desktop entries require. A launcher that already exists is left
 * untouched, and each failing step is shown to the operator and stops the rest.
 */
#include "connections/AccesoDirecto.h"

#include "platform/shell/DesktopFolder.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "suite/Utilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vandria::connections {

namespace {

// Title of the information boxes; errors use their own "Error" title in MuestraError.
const QString kTituloMensaje = QStringLiteral("Acceso Directo");

// Characters that make a launcher's Exec argument need quoting.
bool IsReserved(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

QString QuotedArgument(const QString& argument) {
    QString value = argument;
    value.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument still needs a pair of quotes, or it would vanish from the command line.
    bool needsQuotes = value.isEmpty();
    for (QChar c : value)
        needsQuotes = needsQuotes || IsReserved(c);
    if (!needsQuotes)
        return value;
    QString quoted = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// A value as a desktop-entry string: backslash and control characters escaped.
QString EscapedValue(const QString& value) {
    // Only the first character gets \s for a space, so " a b" becomes "\sa b"; inner spaces stay
    // as they are.
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

void MuestraError(const QString& description) {
    ui::MsgBox(QStringLiteral("Se ha producido un error: ") + description, ui::vbOKOnly + ui::vbCritical,
               QStringLiteral("Error"));
}

// The program's icon as a file a launcher can point at, written beside the
// program's other files when missing; empty when it cannot be had.
QString IconFile() {
    // Looked for in the program folder first; when it is missing, the copy from the application's
    // resources is made once and reused by later launchers.
    const QString path = QDir(shell::ProgramFolder()).filePath(QStringLiteral("vandria.png"));
    if (QFileInfo::exists(path))
        return path;
    // When the copy fails, the empty result makes EntradaEscritorio leave out the Icon line.
    if (!QFile::copy(QStringLiteral(":/vandria/suite/vandria.png"), path))
        return {};
    // Read and write for the owner, read for group and others, so any desktop user's launcher can
    // show it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    return path;
}

QString ProgramPath() {
    // applicationFilePath is preferred; the fallback joins WithBackslash of the program folder
    // with ExecutableName.
    const QString path = QCoreApplication::applicationFilePath();
    if (!path.isEmpty())
        return path;
    return suite::Utilidades::Instance().WithBackslash(shell::ProgramFolder()) + shell::ExecutableName();
}

}  // namespace

QString TituloAplicacion() {
    // A blank or all-space application name falls back to the executable's name, so the launcher's
    // name and file name are never empty.
    const QString title = QCoreApplication::applicationName().trimmed();
    return title.isEmpty() ? shell::ExecutableName() : title;
}

QString ParametrosAccesoDirecto(const QString& servidor, const QString& dbname, const QString& usuario) {
    // The three values go in as given, and the remaining fields are left blank; the whole string
    // travels as one command-line argument.
    return " ; @server=" + servidor + "; @dbname=" + dbname + "; @usuario=" + usuario +
           "; @Password=; @ParametroAdicional=; fdmu@ ; @UsuarioLogeado = ; @Caja=;";
}

QString LineaExec(const QString& program, const QStringList& arguments) {
    // Quoting happens per word before joining, so a program path with spaces stays one word. A
    // backslash is then escaped twice: C:\x turns into "C:\\x" here and into "C:\\\\x" after
    // EscapedValue.
    QStringList words{QuotedArgument(program)};
    for (const QString& argument : arguments)
        words << QuotedArgument(argument);
    return EscapedValue(words.join(QLatin1Char(' ')));
}

QString EntradaEscritorio(const QString& nombre, const QString& exec, const QString& icono,
                          const QString& comentario) {
    // Comment and Icon lines appear only when their values are non-empty. exec is copied as it is,
    // because LineaExec has already escaped it.
    QString text = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n");
    text += "Name=" + EscapedValue(nombre) + '\n';
    if (!comentario.isEmpty())
        text += "Comment=" + EscapedValue(comentario) + '\n';
    text += "Exec=" + exec + '\n';
    if (!icono.isEmpty())
        text += "Icon=" + EscapedValue(icono) + '\n';
    text += QStringLiteral(
        "Terminal=false\n"
        "Categories=Office;Database;\n");
    return text;
}

QString RutaAccesoDirecto(const QString& escritorio, const QString& titulo) {
    // A "/" in the title would make the name a path.
    QString fileName = titulo;
    // For example, the title "Ventas/2" gives the file Ventas-2.desktop in the desktop folder.
    fileName.replace(QLatin1Char('/'), QLatin1Char('-'));
    return escritorio + QLatin1Char('/') + fileName + QStringLiteral(".desktop");
}

void CreaAccesoDirecto(const QString& servidor, const QString& dbname, const QString& usuario) {
    const QString escritorio = shell::DesktopFolder();
    const QString nombre = TituloAplicacion();
    const QString ruta = RutaAccesoDirecto(escritorio, nombre);
    const QString destino = ProgramPath();

    // An existing launcher is never overwritten: the operator is told and nothing else happens,
    // not even the icon copy.
    if (QFileInfo::exists(ruta)) {
        ui::MsgBox(QStringLiteral("El acceso directo ya existe."), ui::vbOKOnly + ui::vbInformation,
                   kTituloMensaje);
        return;
    }

    // The program folder goes with the shortcut: the registered connections and
    // the embedded databases live there, and a launcher starts the program from
    // wherever the desktop pleases.
    const QStringList arguments{QStringLiteral("--data"), shell::ProgramFolder(),
                                ParametrosAccesoDirecto(servidor, dbname, usuario)};
    const QString comentario =
        QStringLiteral("Base de datos ") + dbname.trimmed() + QStringLiteral(" en ") + servidor.trimmed();
    // IconFile runs here, so the icon may be copied even when the later mkpath or write fails.
    const QString text = EntradaEscritorio(nombre, LineaExec(destino, arguments), IconFile(), comentario);

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(escritorio)) {
        MuestraError(QStringLiteral("no se pudo crear la carpeta del escritorio ") + escritorio);
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed open,
    // write or commit leaves no partial launcher at ruta.
    QSaveFile file(ruta);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        MuestraError(QStringLiteral("no se pudo escribir ") + ruta + QStringLiteral(": ") +
                     file.errorString());
        return;
    }
    // Desktops start only launchers marked executable.
    const QFileDevice::Permissions permissions = QFile::permissions(ruta) | QFileDevice::ExeOwner |
                                                 QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                                 QFileDevice::ExeOther;
    // When this fails, the launcher file stays written but not executable, and the error is shown
    // instead of the success message.
    if (!QFile::setPermissions(ruta, permissions)) {
        MuestraError(QStringLiteral("no se pudo marcar como ejecutable ") + ruta);
        return;
    }
    ui::MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."),
               ui::vbOKOnly + ui::vbInformation, kTituloMensaje);
}

}  // namespace vandria::connections
