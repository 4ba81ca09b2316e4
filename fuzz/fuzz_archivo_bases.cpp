// The workstation's registry of connections, BASES.TXT: the names the access
// dialog lists, the entry it applies, and the line it appends.
#include "FuzzSupport.h"

#include "connections/ArchivoBases.h"
#include "platform/ui/Operator.h"
#include "suite/Ansi.h"

namespace {

using vandria::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input is the file as it lies on disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::connections;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString ruta = vandria::fuzz::WriteFile(QString::fromLatin1(kArchivoBases), bytes);

    // The error dialog's "Abortar" leaves the reading, "Ignorar" goes on with
    // what was read; both must end.
    vandria::fuzz::SetErrorDialogAnswer(size % 2 == 0 ? vandria::ui::vbAbort : vandria::ui::vbIgnore);
    const NombresBases nombres = LeerNombresBases(ruta);
    for (const QString& nombre : nombres.nombres)
        Check(!nombre.trimmed().isEmpty(), "a blank name listed", nombre);

    // Looking up a listed name finds an entry; a name that is not listed leaves
    // the current entry as it was.
    BaseRegistrada entrada;
    entrada.Servidor = QStringLiteral("SIN CAMBIOS");
    DatosBase(ruta, QStringLiteral("\x01 no such entry \x02"), entrada);
    Check(entrada.Servidor == QLatin1String("SIN CAMBIOS"), "an unknown name changed the entry");
    if (!nombres.nombres.isEmpty())
        DatosBase(ruta, nombres.nombres.front(), entrada);

    // Whatever the file holds, a line the writer appends reads back as the
    // fields it was given (trimmed), and leaves the entries before it alone.
    const QString text = vandria::suite::DecodeAnsi(bytes);
    LectorBases before(text);
    int entriesBefore = 0;
    bool complete = true;
    while (complete && !before.EOF_()) {
        BaseRegistrada e;
        complete = before.LeerEntrada(e);
        entriesBefore += complete ? 1 : 0;
    }
    const QString fields[5] = {QStringLiteral("VENTAS / SRV01"), QStringLiteral("VENTAS"),
                               QStringLiteral("VENTAS"), QStringLiteral("x,y"), QStringLiteral("SRV01:1433")};
    if (std::optional<QString> linea =
            LineaBase(text, fields[0], fields[1], fields[2], fields[3], fields[4])) {
        if (complete) {
            LectorBases after(text + *linea);
            BaseRegistrada e;
            for (int i = 0; i < entriesBefore; ++i)
                after.LeerEntrada(e);
            BaseRegistrada last;
            Check(after.LeerEntrada(last), "the appended entry cannot be read", text + *linea);
            Check(last.Nombre == fields[0] && last.Base == fields[1] && last.Usuario == fields[2] &&
                      last.Password == fields[3] && last.Servidor == fields[4],
                  "the appended entry reads back otherwise", text + *linea);
        }
    }
    vandria::fuzz::ClearLogs();
    return 0;
}
