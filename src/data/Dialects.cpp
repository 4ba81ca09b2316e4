/*
 * Rewrites statement text before it reaches the server, using only case-insensitive text
 * replacements built on ReplaceAll. RewriteForSynonyms points a non-administrator's table names at
 * SS_ synonyms and strips administrator markers. TranslateForOracle runs a fixed sequence of SQL
 * Server to Oracle replacements in which later steps rely on earlier ones; for example, the
 * TO_CHAR mask step needs CONVERT already renamed. WorkstationDate and WorkstationDateSeparator
 * read the default locale to recognise and rewrite date literals. SplitOracleScript and
 * FilterScriptLine prepare scripts that the data-access object runs one piece at a time.
 */
#include "data/Dialects.h"

#include "suite/Utilidades.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace vandria::data {

namespace {

constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;

void ReplaceAll(QString& text, const QString& find, const QString& replacement) {
    // The guard matters: QString::replace with an empty pattern would insert the replacement
    // between every character, and TopToRownum passes an empty groupPart or orderPart whenever the
    // statement has no GROUP BY or ORDER BY.
    if (!find.isEmpty())
        text.replace(find, replacement, kAnyCase);
}

// The five places a table name can stand in the suite's statements: between
// blanks, after "(", and qualifying a column after a blank, "(" or ",".
void RedirectToSynonym(QString& sql, const QString& table, const QString& synonym) {
    // Only these five shapes are matched, so a name followed by a comma, a closing parenthesis or
    // the end of the text keeps its real name.
    ReplaceAll(sql, " " + table + " ", " " + synonym + " ");
    ReplaceAll(sql, "(" + table + " ", "(" + synonym + " ");
    ReplaceAll(sql, " " + table + ".", " " + synonym + ".");
    ReplaceAll(sql, "(" + table + ".", "(" + synonym + ".");
    ReplaceAll(sql, "," + table + ".", "," + synonym + ".");
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (name.compare(QLatin1String(candidate), kAnyCase) == 0)
            return true;
    }
    return false;
}

// SELECT TOP n ... becomes SELECT ... WHERE ROWNUM <= n, with the GROUP BY or
// ORDER BY tail moved behind the limit. The blanks are left as the pieces join.
QString TopToRownum(const QString& valor) {
    const qsizetype top = valor.indexOf(QLatin1String("top"), 0, kAnyCase);
    const QString before = valor.left(top);
    // Example: for SELECT TOP 5 A FROM T ORDER BY A, before is SELECT, count is 5, orderPart is
    // ORDER BY A and body becomes A FROM T. The result is SELECT A FROM T WHERE ROWNUM <= 5 ORDER
    // BY A, with extra blanks.
    const QString rest = valor.mid(top + 3).trimmed();
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const QString count = blank < 0 ? rest : rest.left(blank);
    QString body = blank < 0 ? QString() : rest.mid(blank + 1);

    QString groupPart;
    QString orderPart;
    const qsizetype groupBy = valor.indexOf(QLatin1String(" GROUP BY "), 0, kAnyCase);
    // When GROUP BY is present its tail runs to the end of the text, so a following ORDER BY
    // travels inside groupPart and orderPart stays empty.
    if (groupBy >= 0) {
        groupPart = valor.mid(groupBy);
    } else {
        const qsizetype orderBy = valor.indexOf(QLatin1String("ORDER BY "), 0, kAnyCase);
        if (orderBy >= 0)
            orderPart = valor.mid(orderBy);
    }
    // AND is chosen when the statement already has a WHERE anywhere, so the limit joins the
    // existing condition.
    const QString limit = valor.contains(QLatin1String(" WHERE "), kAnyCase)
                              ? QStringLiteral(" AND ROWNUM <= ") + count
                              : QStringLiteral(" WHERE ROWNUM <= ") + count;
    ReplaceAll(body, groupPart.trimmed(), QStringLiteral(" "));
    ReplaceAll(body, orderPart.trimmed(), QStringLiteral(" "));
    return before + " " + body + " " + limit + " " + groupPart + " " + orderPart;
}

// Each quoted literal whose content is a date becomes TO_DATE('dd/mm/yyyy',
// 'DD/MM/YYYY'). A quote without its partner ends the walk: the rest goes to the
// server as written, and the server reports the broken statement.
QString DateLiteralsToOracle(const QString& text) {
    const QString separator = WorkstationDateSeparator();
    const QString dateFormat = "dd" + separator + "MM" + separator + "yyyy";
    QString result;
    qsizetype position = 0;
    // Quotes are paired in order of appearance: each opening quote takes the next quote as its
    // closing one, and the text between literals is copied unchanged.
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('\''), position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('\''), open + 1);
        if (close < 0)
            break;
        result += text.mid(position, open - position);
        const QString content = text.mid(open + 1, close - open - 1);
        // Literals that WorkstationDate does not accept, such as 'abc' or an empty '', are copied
        // back with their quotes.
        if (const auto date = WorkstationDate(content)) {
            result += "TO_DATE('" + date->toString(dateFormat) + "','DD/MM/YYYY')";
        } else {
            result += text.mid(open, close - open + 1);
        }
        position = close + 1;
    }
    result += text.mid(position);
    // A literal that was already the argument of TO_DATE is not wrapped twice.
    while (result.contains(QLatin1String("TO_DATE(TO_DATE("), kAnyCase)) {
        ReplaceAll(result, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        ReplaceAll(result, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    }
    return result;
}

// From the first "WHERE " on, a comparison with the empty text becomes IS NULL:
// Oracle stores the empty text as null.
void EmptyComparisonsToIsNull(QString& text, const QString& comparison) {
    // Example: UPDATE T SET A = '' WHERE B = '' becomes UPDATE T SET A = '' WHERE B IS NULL, with
    // the assignment before WHERE left as written.
    const qsizetype where = text.indexOf(QLatin1String("WHERE "), 0, kAnyCase);
    if (where < 0)
        return;
    QString tail = text.mid(where);
    ReplaceAll(tail, comparison, QStringLiteral(" IS NULL "));
    text = text.left(where) + tail;
}

// Style 103 of CONVERT is day/month/year; inside TO_CHAR( it becomes the
// matching Oracle mask.
void Style103ToMask(QString& text) {
    const QString mask = QStringLiteral("'DD/MM/YYYY'");
    qsizetype position = text.indexOf(QLatin1String("103"));
    if (position < 0)
        return;
    // One pass: the last "(" before each "103" is carried along instead of
    // searched backwards, and the text is rebuilt once.
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    qsizetype scanned = 0;
    qsizetype parenthesis = -1;
    // Example: CONVERT(NVARCHAR,F,103) has become TO_CHAR(F,103) by now and ends as
    // TO_CHAR(F,'DD/MM/YYYY'). A 103 whose nearest ( before it opens anything other than TO_CHAR,
    // such as a nested call, is kept.
    while (position >= 0) {
        for (; scanned < position; ++scanned) {
            if (text.at(scanned) == QLatin1Char('('))
                parenthesis = scanned;
        }
        if (parenthesis >= 7 &&
            QStringView(text).mid(parenthesis - 7, 8).compare(QLatin1String("TO_CHAR("), kAnyCase) == 0) {
            result += QStringView(text).mid(copied, position - copied);
            result += mask;
            copied = position + 3;
        }
        position = text.indexOf(QLatin1String("103"), position + 3);
    }
    result += QStringView(text).mid(copied);
    text = result;
}

int TwoDigitYear(int year) {
    // Years 0 to 29 fall in the 2000s and 30 to 99 in the 1900s: 29 gives 2029 and 30 gives 1930.
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

QString RewriteForSynonyms(const QString& sql, bool isAdministrator, bool confidentiality,
                           const QString& executableName) {
    QString result = sql;
    const QString marker = QString::fromLatin1(kAdminMarker);
    if (isAdministrator) {
        ReplaceAll(result, marker, QString());
        return result;
    }
    // A statement that mentions MV_ASIENTOS while confidentiality is off gets no redirection for
    // any table; it only loses its markers at the end.
    if (!result.contains(QLatin1String("MV_ASIENTOS"), kAnyCase) || confidentiality) {
        RedirectToSynonym(result, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"));
        // Brace-qualified column names, written {MA_CUENTAS. followed by the column, are
        // redirected too.
        ReplaceAll(result, QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."));
        // Any marker in the statement keeps the accounts master unredirected.
        if (result.contains(marker, kAnyCase)) {
            ReplaceAll(result, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
            ReplaceAll(result, QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
        }
        // The program names are compared case-insensitively with the running executable's name.
        if (!IsOneOf(executableName, {"V_CONS_FICHA_STOCK", "RP_STOCK"})) {
            RedirectToSynonym(result, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"));
        }
        RedirectToSynonym(result, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"));
        if (!IsOneOf(executableName, {"KXTRANS", "SSL"})) {
            RedirectToSynonym(result, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"));
        }
        RedirectToSynonym(result, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"));
        // AC_CUENTASDIARIO is redirected first without touching AC_CUENTASDIARIO_CCOSTO, because
        // every pattern needs a blank or a dot right after the name and the longer name has an
        // underscore there.
        RedirectToSynonym(result, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"));
        // The synonym of the cost-centre list is spelled CUENTAS_DIARIO in the databases.
        RedirectToSynonym(result, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"),
                          QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"));
    }
    // Markers are stripped last, after the checks above have looked for them.
    ReplaceAll(result, marker, QString());
    return result;
}

QString TranslateForOracle(const QString& statement, const QString& connectionText) {
    if (!connectionText.contains(QLatin1String("ORACLE"), kAnyCase))
        return statement;
    // A single word skips every other step: only LEN becomes LENGTH, as when a caller translates a
    // function name on its own.
    if (suite::Utilidades().WordCount(statement) < 2) {
        return statement.compare(QLatin1String("LEN"), kAnyCase) == 0 ? QStringLiteral("LENGTH") : statement;
    }

    QString text = statement;
    if (statement.contains(QLatin1String("top "), kAnyCase))
        text = TopToRownum(statement);

    // LEN is renamed only after a blank and with up to four blanks before its parenthesis; LEN at
    // the very start, or after ( or a comma, is kept.
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("}) {
        ReplaceAll(text, QString::fromLatin1(len), QStringLiteral(" LENGTH("));
    }
    ReplaceAll(text, QStringLiteral("["), QStringLiteral("\""));
    ReplaceAll(text, QStringLiteral("]"), QStringLiteral("\""));
    text = DateLiteralsToOracle(text);
    // The arguments of CHARINDEX and INSTR stand in opposite order; the suite's
    // statements rely on the bare rename.
    ReplaceAll(text, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    // This must come before Style103ToMask, which only rewrites a 103 inside TO_CHAR(.
    ReplaceAll(text, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    ReplaceAll(text, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    // Both the spaced and the unspaced form of the empty comparison are handled.
    EmptyComparisonsToIsNull(text, QStringLiteral("= ''"));
    EmptyComparisonsToIsNull(text, QStringLiteral("=''"));
    Style103ToMask(text);
    ReplaceAll(text, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    ReplaceAll(text, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return text;
}

QString WorkstationDateSeparator() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        // Example: a short format dd.MM.yyyy gives a dot. Letters, digits, blanks and the quote Qt
        // formats use for literal text are passed over.
        if (!c.isLetterOrNumber() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    }
    return QStringLiteral("/");
}

std::optional<QDate> WorkstationDate(const QString& text) {
    // Both separators of a date must be the same, through the \2 back-reference, so a text mixing
    // / and - is refused; a trailing time is accepted but ignored.
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$)"));
    static const QRegularExpression threeParts(QStringLiteral(
        R"(^(\d{1,2})([-/.])(\d{1,2})\2(\d{4}|\d{2})(?: \d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$)"));
    const QString trimmed = text.trimmed();
    // A year-first text is judged only by its own reading; one that names no real day is refused
    // without trying the three-part rule.
    if (const auto match = yearFirst.match(trimmed); match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
        if (date.isValid())
            return date;
        return std::nullopt;
    }
    const auto match = threeParts.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const int first = match.captured(1).toInt();
    const int second = match.captured(3).toInt();
    int year = match.captured(4).toInt();
    // A two-digit year goes through TwoDigitYear; a four-digit year is used as written.
    if (match.captured(4).size() == 2)
        year = TwoDigitYear(year);
    // The locale says whether the day or the month comes first; when that reading
    // is no date, the other one is tried, as the workstation's date test does.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The month comes first only when the format has both M and d and M comes first; a format
    // lacking either is read day first. Example: parts 13 and 5 in a month-first locale give no
    // date for month 13, so day 13 of month 5 is returned.
    const bool monthFirst = format.indexOf(QLatin1Char('M')) >= 0 && format.indexOf(QLatin1Char('d')) >= 0 &&
                            format.indexOf(QLatin1Char('M')) < format.indexOf(QLatin1Char('d'));
    const std::array<QDate, 2> readings =
        monthFirst ? std::array<QDate, 2>{QDate(year, first, second), QDate(year, second, first)}
                   : std::array<QDate, 2>{QDate(year, second, first), QDate(year, first, second)};
    for (const QDate& date : readings) {
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

QStringList SplitOracleScript(const QString& script) {
    QString text = script;
    const QString crlf = QStringLiteral("\r\n");
    ReplaceAll(text, QStringLiteral("SET NOCOUNT ON"), QString());
    ReplaceAll(text, QStringLiteral("SET NOCOUNT OFF"), QString());
    ReplaceAll(text, QStringLiteral(" GO "), QStringLiteral(" "));
    ReplaceAll(text, crlf + "GO ", QStringLiteral(" "));
    ReplaceAll(text, crlf + "GO" + crlf, QStringLiteral(" "));
    // Carriage returns become blanks while line feeds stay, so the trimmed pieces keep their inner
    // line breaks.
    ReplaceAll(text, QStringLiteral("\r"), QStringLiteral(" "));
    // The longer forms are replaced first; otherwise the BEGIN TRANS rule would turn BEGIN
    // TRANSACTION into SET TRANSACTIONACTION.
    ReplaceAll(text, QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    ReplaceAll(text, QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    ReplaceAll(text, QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    ReplaceAll(text, QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    ReplaceAll(text, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    ReplaceAll(text, QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));

    // IF NOT EXIST and IF EXIST are keywords so that a guard becomes a piece of its own. IF NOT
    // EXISTS (...) CREATE TABLE X (...) splits into the guard, which FilterScriptLine blanks, and
    // the CREATE, which runs.
    static const std::array<QLatin1String, 12> keywords = {
        QLatin1String("INSERT "),         QLatin1String("DELETE "),  QLatin1String("UPDATE "),
        QLatin1String("CREATE "),         QLatin1String("DROP "),    QLatin1String("ALTER "),
        QLatin1String("SET TRANSACTION"), QLatin1String("COMMIT"),   QLatin1String("ROLLBACK"),
        QLatin1String("IF NOT EXIST"),    QLatin1String("IF EXIST"), QLatin1String("GRANT "),
    };
    // One walk over the script: at each place, only the keywords that begin
    // with the letter found there are compared.
    std::array<QChar, keywords.size()> firstLetters;
    for (std::size_t k = 0; k < keywords.size(); ++k)
        firstLetters[k] = QChar(QLatin1Char(keywords[k].front())).toCaseFolded();
    auto startsKeyword = [&](qsizetype at) {
        const QChar letter = text.at(at).toCaseFolded();
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            if (firstLetters[k] == letter && QStringView(text).mid(at).startsWith(keywords[k], kAnyCase))
                return true;
        }
        return false;
    };
    auto earliestKeyword = [&](qsizetype from) -> qsizetype {
        for (qsizetype at = from; at < text.size(); ++at) {
            if (startsKeyword(at))
                return at;
        }
        return -1;
    };

    QStringList statements;
    // Text before the first keyword is dropped, and a keyword anywhere inside a statement, such as
    // a nested DROP, starts a new piece. The search resumes one character after each start, so the
    // same keyword is not found again.
    qsizetype start = earliestKeyword(0);
    while (start >= 0) {
        const qsizetype next = earliestKeyword(start + 1);
        statements << (next < 0 ? text.mid(start) : text.mid(start, next - start)).trimmed();
        start = next;
    }
    return statements;
}

QString FilterScriptLine(const QString& statement) {
    if (statement.contains(QLatin1String("SET NOCOUNT"), kAnyCase) ||
        statement.contains(QLatin1String("IF NOT EXIST"), kAnyCase)) {
        return QString();
    }
    return statement;
}

}  // namespace vandria::data
