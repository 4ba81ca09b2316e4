#pragma once

#include <QString>

// The one place where a value becomes part of a statement's text. Every
// statement builder of every layer puts texts through these, so that a name
// such as O'Brien neither breaks nor changes the statement it goes into.
namespace vandria::data {

// A text as the inside of a SQL literal: every single quote doubled, NUL
// characters left out (no statement can carry one).
QString SqlText(const QString& text);

// A whole text literal: the text between single quotes, inner quotes doubled.
QString SqlLiteral(const QString& text);

// SqlLiteral(text) appended to `out`: for builders that put thousands of
// values into one statement without a string of their own for each.
void AppendSqlLiteral(QString& out, const QString& text);

// A value typed by the operator as it goes into a comparison, without its
// trailing blanks: SQL Server ignores them when it compares texts, the
// embedded databases do not.
QString WithoutTrailingBlanks(const QString& text);

}  // namespace vandria::data
