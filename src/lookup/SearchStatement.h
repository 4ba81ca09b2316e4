#pragma once

#include <QString>

// The statement texts of the lookups: the table a statement reads, the caller's
// condition joined to a SELECT, and the statement a search box narrows to.
namespace vandria::lookup {

// The word after the first "from" of a statement (letter case ignored), trimmed:
// the table the lookup reads and the key of its saved column widths. "" when the
// statement has no "from".
QString TablaDeConsulta(const QString& Sql);

// A caller's condition as the lookup joins it: a condition longer than one
// character that does not start with "(" is put between " (" and ") ".
QString EnvuelveCondicion(const QString& Where);

// A SELECT with the caller's condition appended: a condition that does not hold
// the word WHERE is preceded by " WHERE ". `Where` receives the text appended.
// A blank condition leaves the statement as it is.
QString AgregaCondicion(const QString& Sql, QString& Where);

// The outcome of F5 in a search box.
struct NarrowedSearch {
    QString Sql;    // the narrowed statement; also the base the next F5 refines
    QString Texto;  // what the search box shows before it is emptied ("*" turned into "%")
};

// Narrows `Sql` by the text typed in the search box of column `Tag`. The
// condition is joined with " and " when the statement already has a "where",
// else with " where ", and goes before an ORDER BY or GROUP BY tail, which is
// kept. With `CfgUsaConsultaLIKE` the text matches anywhere in the column, its
// blanks standing for any run of characters; without it the text matches the
// start of the column and "*" stands for any run. Single quotes in the text are
// doubled so that they stay inside the literal. `SqlBase` is the statement the
// previous search left; it is refined when the statement has no ORDER BY or
// GROUP BY (article lists name their columns after the view).
NarrowedSearch NarrowStatement(const QString& Sql, const QString& SqlBase, const QString& Tag,
                               const QString& Texto, bool CfgUsaConsultaLIKE);

}  // namespace vandria::lookup
