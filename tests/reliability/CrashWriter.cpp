// Helper of the crash test: writes the workstation's files over and over, as
// the access dialog (BASES.TXT), the lookup list (CONSULTASLEN.KVX) and the
// start-up (consultas.kvx) write them, until it is killed.
//
//   reliability_writer FOLDER FIRST    entries BASE<FIRST>, BASE<FIRST+1>, ...

#include "connections/ArchivoBases.h"
#include "lookup/ColumnWidthsFile.h"
#include "platform/shell/ProgramFolder.h"
#include "startup/LookupSettings.h"
#include "startup/MascarasConsultas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace vandria;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "reliability_writer FOLDER FIRST\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int first = QString::fromLatin1(argv[2]).toInt();
    shell::SetProgramFolder(folder);
    const QString mascaras = QDir(folder).filePath("consultas.kvx");
    startup::SharedLookupSettings().gRutaMascaraConsultas = mascaras;
    std::puts("listo");
    std::fflush(stdout);
    for (int i = first;; ++i) {
        if (connections::AgregarBase(QStringLiteral("BASE%1").arg(i), "DEMO", "DEMO", "demo", "VANDRIA",
                                     false))
            return 1;
        if (!lookup::GuardaAnchos(folder, "V_TA_VENDEDORES", {1440 + i, 2000, 3000}))
            return 1;
        QFile::remove(mascaras);
        if (!startup::CreaMascarasConsultas())
            return 1;
    }
}
