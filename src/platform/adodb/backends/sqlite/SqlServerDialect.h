#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Carries statements written in the SQL Server dialect to SQLite. The text is
// taken apart into tokens, so quoted literals, [bracketed] and "quoted" names
// and comments are never touched; only what SQLite lacks is rewritten:
// table hints (with(nolock)), TOP n, DELETE without FROM, [db].dbo. and dbo.
// prefixes, ISNULL, N'...' literals, CONVERT/DATEADD/DATEDIFF/DATEPART type and
// part arguments, @@IDENTITY, transaction statements, USE, and batches of
// several statements without separators. Functions SQLite can take as they are
// written (getdate, len, charindex, ...) are registered on the connection instead.
namespace vandria::adodb::sqlite {

enum class CommandKind {
    Sql,       // run `sql` on SQLite
    Begin,     // BEGIN TRAN[SACTION]
    Commit,    // COMMIT TRAN[SACTION]
    Rollback,  // ROLLBACK TRAN[SACTION]
    Use,       // USE database
    Nothing,   // SET NOCOUNT ON, PRINT, GRANT, GO: nothing to do here
};

struct Command {
    CommandKind kind = CommandKind::Sql;
    QString sql;               // SQLite text (Sql)
    QString database;          // target of Use
    QString original;          // the statement as written
    bool changesRows = false;  // INSERT, UPDATE, DELETE: counts in RecordsAffected
    bool writes = false;       // changes data or schema
};

struct TranslatedBatch {
    std::vector<Command> commands;
    // Other databases of the same server the batch names ([db].dbo.T), to attach.
    QStringList otherDatabases;
};

// Splits a batch into statements and translates each. References to
// currentDatabase ([db].dbo.T) lose their prefix; references to other
// databases keep the database name as the schema the file is attached under.
TranslatedBatch TranslateBatch(const QString& text, const QString& currentDatabase);

}  // namespace vandria::adodb::sqlite
