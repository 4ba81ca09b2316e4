// The suite's INI files (XB714kd.INI): reading a key, and writing one into
// whatever the file already holds.
#include "FuzzSupport.h"

#include "suite/Ansi.h"
#include "suite/ArchivoIni.h"

namespace {

using vandria::fuzz::Check;

// What Read gives for a value written as `value`: trimmed, one pair of
// enclosing quotes removed.
QString AsRead(const QString& value) {
    QString text = value.trimmed();
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input: the file's bytes, then (after NULs) a section, a key and a value;
// without them the program's own command-bar setting is used.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::suite;
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArrayView fileBytes = nul < 0 ? input : input.first(nul);
    const QString path = vandria::fuzz::WriteFile(QStringLiteral("XB714kd.INI"), fileBytes);
    QStringList names =
        nul < 0 ? QStringList{} : vandria::fuzz::SplitInput(data + nul + 1, size - nul - 1, 3);
    if (names.size() < 3 || names[0].isEmpty())
        names = {QStringLiteral("Vandria"), QStringLiteral("EstiloBarra"), QStringLiteral("2")};
    const QString& section = names[0];
    const QString& key = names[1];
    const QString& value = names[2];

    const ArchivoIni& ini = ArchivoIni::Instance();
    const QString missing = QStringLiteral("\x01missing");
    ini.Read(path, section, key, missing);

    if (!ini.Write(path, section, key, value))
        return 0;
    // A written key reads back, whatever the file held before.
    const QString back = ini.Read(path, section, key, missing);
    const QString expected = AsRead(value);
    Check(back == expected || back == AsRead(DecodeAnsi(EncodeAnsi(value))),
          "a written value does not read back",
          section + QStringLiteral(" / ") + key + QStringLiteral(" = ") + value + QStringLiteral(" -> ") +
              back);
    return 0;
}
