/*
 * Starts the suite's sibling programs, handing them the current server, database, user, password
 * and cash box in a parameter string, and passes documents to the desktop's default handler.
 * MenuExes builds that string with ParametrosProgramaHermano and looks for the program in the
 * program folder or beside the executable. It keeps trying the start for as long as the operator
 * answers the error dialog with "Reintentar". ExisteArchivo tests a path by actually opening it
 * for reading.
 */
#include "startup/Escritorio.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/shell/Processes.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/ReportaError.h"
#include "suite/Equipo.h"
#include "suite/Utilidades.h"

#include <QFile>
#include <QFileInfo>

namespace vandria::startup {

namespace {

// VB's "file not found", which starting a missing program has always raised.
constexpr long kFileNotFound = 53;

// The length of the "SHELL:" prefix the callers write.
constexpr int kShellPrefix = 6;

}  // namespace

// Fields are "@name=value" separated by semicolons; "fdmu@" is passed as it stands, and the
// logged-in user appears twice, as @usuario and @UsuarioLogeado.
QString ParametrosProgramaHermano(const QString& parametroAdicional) {
    const data::DB_Dll& db = data::SharedDB();
    return " ; @server=" + db.gServidor + "; @dbname=" + db.gDBName + "; @usuario=" + data::gUsuarioLogeado +
           "; @Password=" + data::gPassword + "; @ParametroAdicional=" + parametroAdicional + "; " + "fdmu@" +
           " ; @UsuarioLogeado = " + data::gUsuarioLogeado + "; @Caja=" + data::gCaja + ";";
}

void MenuExes(const QString& Programa, QString& ParametroAdicional, int32_t& IdProceso) {
    IdProceso = 0;
    // "X 42" becomes "42"; a value without a blank is kept whole.
    const qsizetype blank = ParametroAdicional.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        ParametroAdicional = ParametroAdicional.mid(blank + 1);
    const QString parametros = ParametrosProgramaHermano(ParametroAdicional);

    auto& util = suite::Utilidades::Instance();
    // The suite keeps its programs in the program folder; an installed one lives
    // beside this executable instead, while the program folder holds only the
    // workstation's files.
    QString folder = util.WithBackslash(shell::ProgramFolder());
    // Six characters are dropped whenever "SHELL" appears anywhere in Programa, in any case.
    const QString nombre = Programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)
                               ? Programa.mid(kShellPrefix)
                               : Programa;
    const QString junto = util.WithBackslash(shell::ExecutableFolder());
    // The executable's folder is used only when the name is missing from the program folder and
    // present there.
    if (!QFileInfo::exists(folder + nombre) && QFileInfo::exists(junto + nombre))
        folder = junto;
    QString programa;
    // A path containing a separator also loses its first six characters, on the assumption that it
    // starts with "SHELL:".
    if (Programa.contains(QLatin1Char('\\')) || Programa.contains(QLatin1Char('/'))) {
        programa = util.LocalPath(Programa.mid(kShellPrefix));
    } else if (Programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) {
        programa = folder + Programa.mid(kShellPrefix);
    } else {
        programa = folder + Programa;
    }

    for (;;) {
        const qint64 id = shell::StartProgram(programa, {parametros}, {}, shell::kShowNormal);
        // A nonzero id is the only sign that the program started.
        if (id != 0) {
            IdProceso = static_cast<int32_t>(id);
            return;
        }
        const suite::Failure failure{kFileNotFound, QStringLiteral("No se encontró el archivo: ") + programa,
                                     QString::fromLatin1(kProgramSource)};
        const int answer = ReportaError(failure, std::nullopt, QStringLiteral("MenuExes"));
        // "Reintentar" tries again, "Ignorar" falls through to the message below, and any other
        // answer returns with IdProceso still 0 and no message.
        if (answer == ui::vbRetry)
            continue;
        if (answer != ui::vbIgnore)
            return;
        break;
    }
    ui::MsgBox(
        QStringLiteral("Opcion no Implementada!") + QChar(13) + "Comuniquese con su proveedor de sistemas",
        ui::vbOKOnly + ui::vbCritical, QStringLiteral("Atención"));
}

QString DocumentoParaAbrir(const QString& Texto) {
    // A text already containing a double quote is left as it is, even if it has blanks.
    if (!Texto.contains(QLatin1Char('"')) && Texto.contains(QLatin1Char(' ')))
        return '"' + Texto + '"';
    return Texto;
}

void AbreDocumento(const QString& Texto, bool Minimizado) {
    suite::Equipo::Instance().OpenWithDefaultHandler(DocumentoParaAbrir(Texto), QString(), QString(),
                                                     QString(),
                                                     Minimizado ? shell::kShowMinimized : shell::kShowNormal);
}

bool ExisteArchivo(const QString& Ruta) {
    QString path = Ruta;
    // Quotes are removed anywhere in the text, so a path quoted by DocumentoParaAbrir can be
    // tested as it is.
    path.remove(QLatin1Char('"'));
    QFile file(path);
    // A file that exists but cannot be opened for reading also gives false.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

}  // namespace vandria::startup
