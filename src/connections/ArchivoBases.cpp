#include "connections/ArchivoBases.h"

#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/Escritorio.h"
#include "startup/ReportaError.h"
#include "suite/Ansi.h"
#include "suite/Utilidades.h"

#include <QFileInfo>

#include <algorithm>

namespace vandria::connections {

namespace {

// VB's numbers for the failures of this file, so that the error dialog and the
// log read as they always have.
constexpr long kInputPastEndOfFile = 62;
constexpr long kPathFileAccessError = 75;
constexpr long kInvalidProcedureCall = 5;

constexpr QChar kComma = QLatin1Char(',');
constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kCr = QLatin1Char('\r');
constexpr QChar kLf = QLatin1Char('\n');

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool IsLineEnd(QChar c) {
    return c == kCr || c == kLf;
}

suite::Failure FileAccessFailure(const QString& ruta) {
    return {kPathFileAccessError, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta,
            QString::fromLatin1(startup::kProgramSource)};
}

QString Source() {
    return QString::fromLatin1(startup::kProgramSource);
}

// One field as the file stores it, or nullopt when no reader could get it back.
std::optional<QString> StoredField(const QString& value) {
    const QString field = value.trimmed();
    if (field.contains(kQuote) || field.contains(kCr) || field.contains(kLf))
        return std::nullopt;
    // A comma would split the field in two and shift every later field of the
    // file; between double quotes it stays one field.
    if (field.contains(kComma))
        return kQuote + field + kQuote;
    return field;
}

// The file's text, or nullopt when it exists but cannot be read. A missing
// file is an empty text.
std::optional<QString> CurrentText(const QString& ruta, suite::FileEncoding& encoding) {
    encoding = suite::FileEncoding::Windows1252;
    if (!QFileInfo::exists(ruta))
        return QString();
    return suite::ReadAnsiFile(ruta, &encoding);
}

}  // namespace

QString RutaArchivoBases() {
    return suite::Utilidades::Instance().WithBackslash(shell::ProgramFolder()) +
           QString::fromLatin1(kArchivoBases);
}

// ------------------------------------------------------------------ the reader

LectorBases::LectorBases(QString text) : text_(std::move(text)) {}

bool LectorBases::EOF_() const {
    for (qsizetype i = position_; i < text_.size(); ++i) {
        if (!IsBlank(text_.at(i)) && !IsLineEnd(text_.at(i)))
            return false;
    }
    return true;
}

bool LectorBases::AtLineEnd() const {
    return position_ < text_.size() && IsLineEnd(text_.at(position_));
}

void LectorBases::SkipFieldEnd() {
    if (position_ >= text_.size())
        return;
    if (text_.at(position_) == kCr) {
        ++position_;
        if (position_ < text_.size() && text_.at(position_) == kLf)
            ++position_;
    } else if (text_.at(position_) == kLf || text_.at(position_) == kComma) {
        ++position_;
    }
}

std::optional<QString> LectorBases::LeerCampo() {
    while (position_ < text_.size() && IsBlank(text_.at(position_)))
        ++position_;
    if (position_ >= text_.size())
        return std::nullopt;

    if (text_.at(position_) == kQuote) {
        const qsizetype start = position_ + 1;
        const qsizetype closing = text_.indexOf(kQuote, start);
        if (closing < 0) {
            // A quote that never closes takes the rest of the file.
            position_ = text_.size();
            quoteLeftOpen_ = true;
            return text_.mid(start);
        }
        QString value = text_.mid(start, closing - start);
        // Whatever follows the closing quote up to the field's end is not part
        // of the field.
        position_ = closing + 1;
        while (position_ < text_.size() && text_.at(position_) != kComma && !IsLineEnd(text_.at(position_)))
            ++position_;
        SkipFieldEnd();
        return value;
    }

    const qsizetype start = position_;
    while (position_ < text_.size() && text_.at(position_) != kComma && !IsLineEnd(text_.at(position_)))
        ++position_;
    qsizetype end = position_;
    while (end > start && IsBlank(text_.at(end - 1)))
        --end;
    QString value = text_.mid(start, end - start);
    SkipFieldEnd();
    return value;
}

bool LectorBases::LeerEntrada(BaseRegistrada& entrada) {
    while (position_ < text_.size() && (IsBlank(text_.at(position_)) || AtLineEnd()))
        ++position_;
    QString* fields[] = {&entrada.Nombre, &entrada.Base, &entrada.Usuario, &entrada.Password,
                         &entrada.Servidor};
    for (QString* field : fields) {
        std::optional<QString> value = LeerCampo();
        if (!value)
            return false;
        *field = std::move(*value);
    }
    return true;
}

suite::Failure FinDeArchivoFailure() {
    return {kInputPastEndOfFile, QStringLiteral("La entrada ha sobrepasado el final del archivo"), Source()};
}

// ------------------------------------------------------------------ the writer

std::optional<QString> LineaBase(const QString& textoActual, const QString& Nombre, const QString& Base,
                                 const QString& Usuario, const QString& Password, const QString& Servidor) {
    QStringList fields;
    for (const QString* value : {&Nombre, &Base, &Usuario, &Password, &Servidor}) {
        std::optional<QString> field = StoredField(*value);
        if (!field)
            return std::nullopt;
        fields << *field;
    }
    const qsizetype lastLineEnd = textoActual.lastIndexOf(suite::kCrLf);
    const QString lastLine =
        lastLineEnd < 0 ? textoActual : textoActual.mid(lastLineEnd + suite::kCrLf.size());
    // A quoted field that never closes would take the new entry into itself, and
    // the connection would never be listed: the quote is closed first. The
    // broken field keeps the same text as before, so earlier entries read as they did.
    LectorBases lector(textoActual);
    BaseRegistrada entrada;
    while (!lector.EOF_() && lector.LeerEntrada(entrada)) {
    }
    QString line;
    if (lector.QuoteLeftOpen()) {
        line += kQuote + suite::kCrLf;
    } else if (!std::all_of(lastLine.cbegin(), lastLine.cend(),
                            [](QChar c) { return IsBlank(c) || IsLineEnd(c); })) {
        // A last line left without its line end (edited by hand) is ended here, so
        // that its fields and the new entry's stay apart. Only what the reader
        // skips counts as empty: a form feed or any other control is a field's text.
        line += kCr;
    }
    line += fields.join(kComma) + suite::kCrLf;
    return line;
}

std::optional<suite::Failure> AgregarBase(const QString& Nombre, const QString& Base, const QString& Usuario,
                                          const QString& Password, const QString& Servidor, bool EsOracle) {
    const QString ruta = RutaArchivoBases();
    suite::FileEncoding encoding = suite::FileEncoding::Windows1252;
    const std::optional<QString> actual = CurrentText(ruta, encoding);
    // Without the current text there is no knowing how the file ends; better
    // to write nothing than to run the new entry into the last one.
    if (!actual)
        return FileAccessFailure(ruta);

    const QString encoded = suite::Utilidades::Instance().Encode(Password);
    const QString servidor = EsOracle ? QStringLiteral("#") + Servidor : Servidor;
    std::optional<QString> line = LineaBase(*actual, Nombre, Base, Usuario, encoded, servidor);
    const bool utf8 = encoding == suite::FileEncoding::Utf8WithBom;
    if (!line || (!utf8 && !suite::FitsAnsi(*line))) {
        return suite::Failure{
            kInvalidProcedureCall,
            QStringLiteral("La conexion ") + Nombre.trimmed() + QStringLiteral(" no se puede guardar en ") +
                ruta +
                QStringLiteral(": contiene comillas dobles, saltos de linea o caracteres que "
                               "el archivo no admite"),
            Source()};
    }

    // The entries already in the file keep their bytes; the file is replaced
    // whole, so a program stopped while registering leaves the file with the
    // new entry or without it, never with half of it.
    const QByteArray bytes = utf8 ? line->toUtf8() : suite::EncodeAnsi(*line);
    if (!suite::AppendToFileAtomically(ruta, bytes))
        return FileAccessFailure(ruta);
    return std::nullopt;
}

// ------------------------------------------------------------------ the readers

NombresBases LeerNombresBases(const QString& ruta) {
    const QString rutina = QStringLiteral("FormLoad");
    NombresBases result;
    if (!startup::ExisteArchivo(ruta))
        return result;

    QString text;
    for (;;) {
        if (std::optional<QString> read = suite::ReadAnsiFile(ruta)) {
            text = std::move(*read);
            break;
        }
        const int answer = startup::ReportaError(FileAccessFailure(ruta), std::nullopt, rutina);
        if (answer == ui::vbRetry)
            continue;
        if (answer == ui::vbIgnore)
            break;
        result.completa = false;
        return result;
    }

    LectorBases lector(text);
    while (!lector.EOF_()) {
        BaseRegistrada entrada;
        bool leida = lector.LeerEntrada(entrada);
        while (!leida) {
            const int answer = startup::ReportaError(FinDeArchivoFailure(), std::nullopt, rutina);
            if (answer == ui::vbRetry) {
                leida = lector.LeerEntrada(entrada);
            } else if (answer == ui::vbIgnore) {
                // Going on keeps what was read of the broken entry.
                break;
            } else {
                result.completa = false;
                return result;
            }
        }
        if (!entrada.Nombre.trimmed().isEmpty())
            result.nombres << entrada.Nombre;
    }
    return result;
}

void DatosBase(const QString& ruta, const QString& nombre, BaseRegistrada& EntradaActual) {
    const QString rutina = QStringLiteral("DatosBase");
    if (!startup::ExisteArchivo(ruta))
        return;
    const std::optional<QString> text = suite::ReadAnsiFile(ruta);
    if (!text) {
        startup::ReportaError(FileAccessFailure(ruta), std::nullopt, rutina);
        return;
    }
    const QString buscado = nombre.trimmed();
    LectorBases lector(*text);
    while (!lector.EOF_()) {
        BaseRegistrada entrada;
        if (!lector.LeerEntrada(entrada)) {
            startup::ReportaError(FinDeArchivoFailure(), std::nullopt, rutina);
            return;
        }
        if (entrada.Nombre.trimmed() == buscado) {
            EntradaActual.Servidor = entrada.Servidor;
            EntradaActual.Base = entrada.Base;
            EntradaActual.Usuario = entrada.Usuario;
            EntradaActual.Password = suite::Utilidades::Instance().Decode(entrada.Password);
            return;
        }
    }
}

}  // namespace vandria::connections
