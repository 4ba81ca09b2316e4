// The column-width file CONSULTASLEN.KVX: reading its records, reading a
// record's widths, and saving one table's widths over whatever the file holds.
#include "FuzzSupport.h"

#include "lookup/ColumnWidthsFile.h"

#include <QFile>

namespace {

using vandria::fuzz::Check;
constexpr int kMaxTwips = 1'000'000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input is the file as it lies on disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::lookup;
    const QString folder = vandria::fuzz::Folder();
    const QString path = vandria::fuzz::WriteFile(
        QString::fromLatin1(kArchivoAnchos),
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QFile::remove(folder + QLatin1Char('/') + QLatin1String(kArchivoAnchosAux));

    const auto records = LeeRegistrosAnchos(path);
    if (records) {
        for (const RegistroAnchos& record : *records) {
            const auto widths = AnchosDeRegistro(record.Anchos);
            if (!widths)
                continue;
            for (int width : *widths)
                Check(width >= 0 && width <= kMaxTwips, "a width out of range", record.Anchos);
            Check(AnchosDeRegistro(TextoAnchos(*widths)) == widths, "widths do not read back as written",
                  record.Anchos);
        }
    }

    // Saving a table's widths keeps every other table's record and reads back;
    // a file that cannot be read is left as it was.
    const QString tabla = QStringLiteral("V_TA_VENDEDORES");
    const QList<int> twips = {1440, 2000, static_cast<int>(size % 5000)};
    const bool saved = GuardaAnchos(folder, tabla, twips);
    if (!records) {
        Check(!saved, "a corrupt file was replaced");
        return 0;
    }
    Check(saved, "saving over a readable file failed");
    Check(AnchosGuardados(folder, tabla) == twips, "the saved widths do not read back");
    const auto after = LeeRegistrosAnchos(path);
    Check(after.has_value(), "the saved file cannot be read");
    // Records with a double quote in a field (hand edits naming no table) are left out.
    qsizetype others = 0;
    for (const RegistroAnchos& record : *records) {
        const bool usable =
            !record.Tabla.contains(QLatin1Char('"')) && !record.Anchos.contains(QLatin1Char('"'));
        others += usable && record.Tabla.compare(ClaveAnchos(tabla), Qt::CaseInsensitive) != 0 ? 1 : 0;
    }
    Check(static_cast<qsizetype>(after->size()) == others + 1, "saving lost or added records");
    return 0;
}
