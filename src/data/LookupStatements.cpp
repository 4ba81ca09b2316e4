/*
 * Builds the SQL Server text of lookup statements: existence checks, a first-row fetch, MAX and
 * MIN queries and an ALTER TABLE that adds a column. LookupTypeOf turns a type code into the way
 * the value V is written: text quoted through SqlText, numbers passed through NumberText, and
 * dates and other types inserted as given. A non-blank condition K replaces the column comparison
 * in the existence checks but is joined with AND in DatosTablaStatement.
 */
#include "data/LookupStatements.h"

#include "data/SqlLiteral.h"
#include "suite/Utilidades.h"

namespace vandria::data {

namespace {

// A condition either starts with its own WHERE or gets one.
QString ConditionJoint(const QString& condition) {
    // Example: K = A=1 gets WHERE A=1, while K = " WHERE A=1" is appended after a single blank;
    // only WHERE with blanks on both sides is recognised.
    return condition.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                             : QStringLiteral(" WHERE ");
}

bool IsBlank(const std::optional<QString>& condition) {
    // An absent condition and a condition of blanks alone both leave the statement without WHERE.
    return !condition || condition->trimmed().isEmpty();
}

}  // namespace

LookupType LookupTypeOf(const adodb::Variant& typeCode) {
    // Codes are compared as trimmed text; any code not listed falls to Other, whose value is
    // inserted raw.
    const QString code = typeCode.toString().trimmed();
    if (code == QLatin1String("8"))
        return LookupType::Text;
    if (code == QLatin1String("7"))
        return LookupType::Date;
    if (code == QLatin1String("3") || code == QLatin1String("5") || code == QLatin1String("4")) {
        return LookupType::Number;
    }
    return LookupType::Other;
}

QString NumberText(const QString& value) {
    const suite::Utilidades utilidades;
    // The value goes through Utilidades' number parsing and back through its field formatting,
    // trimmed, so it enters the statement in that form.
    return utilidades.FieldToText(adodb::Variant(utilidades.TextToNumber(value))).trimmed();
}

QString ExisteEnTablaStatement(const QString& T, const QString& V, const QString& C,
                               const adodb::Variant& Tipodato, const QString& K) {
    if (!K.isEmpty())
        return "SELECT TOP 1 * FROM " + T + " with(nolock) " + ConditionJoint(K) + K;
    switch (LookupTypeOf(Tipodato)) {
        case LookupType::Text:
            // The text form trims both the column, with LTRIM(RTRIM, and the value, while
            // ExisteEnTablaSTStatement compares both untrimmed.
            return "SELECT TOP 1  * FROM " + T + " with(nolock)  WHERE LTRIM(RTRIM(" + C + ")) ='" +
                   SqlText(V.trimmed()) + "'";
        case LookupType::Date:
            // A date value is inserted unquoted, so the caller must pass it already as a literal
            // the server accepts.
            return "SELECT TOP 1 * FROM " + T + " with(nolock)  WHERE " + C + " = " + V.trimmed() + " ";
        case LookupType::Number:
            return "SELECT TOP 1 * FROM " + T + " with(nolock)  WHERE " + C + " = " + NumberText(V);
        case LookupType::Other:
            break;
    }
    return "SELECT TOP 1 * FROM " + T + " with(nolock)  WHERE " + C + " = " + V;
}

QString ExisteEnTablaSTStatement(const QString& T, const QString& V, const QString& C,
                                 const adodb::Variant& Tipodato, const QString& K) {
    if (!K.isEmpty())
        return "SELECT * FROM " + T + " with(nolock)  " + ConditionJoint(K) + K;
    switch (LookupTypeOf(Tipodato)) {
        case LookupType::Text:
            return "SELECT * FROM " + T + " with(nolock)   WHERE " + C + " ='" + SqlText(V) + "'";
        case LookupType::Date:
            return "SELECT * FROM " + T + " with(nolock)   WHERE " + C + " = " + V.trimmed() + " ";
        case LookupType::Number:
            return "SELECT * FROM " + T + " with(nolock)   WHERE " + C + " = " + NumberText(V);
        case LookupType::Other:
            break;
    }
    return "SELECT * FROM " + T + " with(nolock)   WHERE " + C + " = " + V;
}

QString DatosTablaStatement(const QString& T, const QString& V, const QString& C,
                            const adodb::Variant& Tipodato, const QString& K, bool UsaTrim) {
    const QString A = K.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ");
    const QString head = "SELECT TOP 1 * FROM " + T + " with(nolock)  WHERE ";
    switch (LookupTypeOf(Tipodato)) {
        case LookupType::Text:
            if (UsaTrim)
                return head + "LTRIM(RTRIM(" + C + ")) ='" + SqlText(V.trimmed()) + "' " + A + K;
            return head + C + " ='" + SqlText(V) + "' " + A + K;
        case LookupType::Date:
            // Here the date goes between # signs instead of being inserted as given.
            return head + C + " = #" + V.trimmed() + "# " + A + K;
        case LookupType::Number:
            // A carries its own leading blank, so with K = B=1 the text ends as = <number> AND
            // B=1; an empty K adds nothing.
            return head + C + " = " + NumberText(V) + A + K;
        case LookupType::Other:
            break;
    }
    return head + C + " = " + V + A + K;
}

QString BuscaMaximoStatement(const QString& QueTabla, const QString& QueCampo,
                             const std::optional<QString>& Condicion) {
    QString statement = "SELECT MAX(" + QueCampo + ") AS MAYOR FROM " + QueTabla;
    if (!IsBlank(Condicion))
        statement += " WHERE " + Condicion->trimmed();
    return statement;
}

QString BuscaMinimoStatement(const QString& QueTabla, const QString& QueCampo,
                             const std::optional<QString>& Condicion) {
    QString statement = "SELECT MIN(" + QueCampo + ") AS MENOR FROM " + QueTabla + "  with(nolock) ";
    if (!IsBlank(Condicion))
        statement += " WHERE " + Condicion->trimmed();
    return statement;
}

QString BuscaUltimoCodigoStatement(const QString& QueTabla, const QString& QueCampo,
                                   const QString& Condicion) {
    QString statement = "SELECT MAX(" + QueCampo + ") AS MAYOR FROM " + QueTabla;
    // Unlike the two statements above, the condition is appended untrimmed.
    if (!Condicion.trimmed().isEmpty())
        statement += " WHERE " + Condicion;
    return statement;
}

QString AddFieldStatement(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                          const adodb::Variant& ValorDefault) {
    const QString nulls = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    QString defaultPart;
    if (!ValorDefault.IsEmpty()) {
        // Example: table CLI, field OBS and default 0 give CONSTRAINT DF_CLI_OBS DEFAULT (0);
        // without a default, only the Null or Not Null clause follows the type.
        defaultPart = " CONSTRAINT DF_" + Tabla.trimmed() + "_" + Campo.trimmed() + " DEFAULT (" +
                      ValorDefault.toString() + ")";
    }
    return "ALTER TABLE dbo." + Tabla + " ADD " + Campo + " " + Tipo + nulls + defaultPart;
}

}  // namespace vandria::data
