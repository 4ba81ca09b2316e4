// The SQLite backend's translation of SQL Server batches.
#include "FuzzSupport.h"

#include "platform/adodb/backends/sqlite/SqlServerDialect.h"

namespace {

using vandria::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vandria::fuzz::Initialize(argc, argv);
    return 0;
}

// The input is one batch as a routine sends it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vandria::adodb::sqlite;
    const QString text =
        QString::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const TranslatedBatch batch = TranslateBatch(text, QStringLiteral("DEMO"));

    // Each statement is a piece of the batch, in the batch's order, without
    // overlap; an ALTER TABLE that adds several columns gives one command per
    // column, all with the same statement.
    qsizetype from = 0;
    const QString* previous = nullptr;
    for (const Command& command : batch.commands) {
        Check(!command.original.isEmpty(), "an empty statement");
        if (!previous || *previous != command.original) {
            const qsizetype at = text.indexOf(command.original, from);
            Check(at >= 0, "a statement that is not a piece of the batch", command.original);
            from = at + command.original.size();
        }
        previous = &command.original;
        Check(!command.changesRows || command.writes, "a statement that changes rows but does not write",
              command.original);
        if (command.kind == CommandKind::Sql) {
            Check(!command.sql.trimmed().isEmpty(), "a statement translated to nothing", command.original);
            // What the translation gives is SQL again: taking it once more must hold up too.
            TranslateBatch(command.sql, QStringLiteral("DEMO"));
        }
    }
    return 0;
}
