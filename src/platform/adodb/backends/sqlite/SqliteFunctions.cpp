/*
 * Installs on one SQLite connection a case-insensitive NOCASE collation and a set of SQL
 * Server-style scalar functions, so translated statements keep SQL Server's meaning. The
 * collation, LIKE and CHARINDEX share the same UTF-8 decoding and case folding, so equality,
 * ordering and pattern matching agree on which texts are equal. The date functions share
 * ParsePart, PartValue and DateArg, which accept a number or stored date text. RegisterFunctions
 * must run on each connection before statements use these names, and the FunctionContext it
 * receives is handed to every function as user data, which DbName reads on each call.
 */
#include "platform/adodb/backends/sqlite/SqliteFunctions.h"

#include "platform/adodb/Variant.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <string>

#include <sqlite3.h>

namespace vandria::adodb::sqlite {

namespace {

// ---------------------------------------------------------------- code points

// Next code point of UTF-8 text; a stray byte stands for itself.
char32_t NextCodePoint(const unsigned char* text, int size, int& pos) {
    unsigned char c = text[pos];
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A continuation byte met on its own, or a sequence that would run past the end of the text,
    // is returned as a single raw byte, so decoding always advances by at least one.
    if (extra == 0 || pos + extra >= size) {
        ++pos;
        return c;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for a two-byte sequence, 0x0F for three,
    // 0x07 for four.
    char32_t value = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = text[pos + i];
        // A missing continuation byte makes the lead byte stand alone; the bytes after it are
        // decoded on later calls.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return c;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += extra + 1;
    return value;
}

std::u32string Decode(const unsigned char* text, int size) {
    std::u32string result;
    // Reserving the byte count is enough, since each code point takes at least one byte.
    result.reserve(size);
    int pos = 0;
    while (pos < size) {
        result.push_back(NextCodePoint(text, size, pos));
    }
    return result;
}

// ASCII is folded by hand; other code points use Qt's simple case folding, so 'É' and 'é' become
// the same value.
char32_t Fold(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    return QChar::toCaseFolded(c);
}

// Only plain spaces are stripped, not tabs; an all-blank text trims to size 0.
int TrimmedSize(const unsigned char* text, int size) {
    while (size > 0 && text[size - 1] == ' ') {
        --size;
    }
    return size;
}

// SQL Server's case-insensitive comparison: trailing blanks do not count, and
// texts that differ only in letter case (also beyond ASCII: "José", "JOSÉ") are
// equal. The order is that of the case-folded code points, which is the order
// SQLite's own NOCASE gives to the texts it can tell apart, so that indexes
// built here stay valid for the stock sqlite3 tool.
int CompareUtf8(const unsigned char* a, int sizeA, const unsigned char* b, int sizeB) {
    // Trailing blanks are dropped first, so 'abc  ' and 'ABC' compare as 0.
    sizeA = TrimmedSize(a, sizeA);
    sizeB = TrimmedSize(b, sizeB);
    int common = std::min(sizeA, sizeB);
    int i = 0;
    for (; i < common; ++i) {
        unsigned ca = a[i];
        unsigned cb = b[i];
        // The byte loop handles only pure ASCII; at the first byte of a multibyte character it
        // stops so that character is decoded whole below.
        if ((ca | cb) & 0x80) {
            break;
        }
        if (ca != cb) {
            ca = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
            cb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
            if (ca != cb) {
                // Letters are lowered before ordering, so 'B' (folded to 98) sorts after 'a' (97).
                return ca < cb ? -1 : 1;
            }
        }
    }
    // Past the plain ASCII prefix, code point by code point.
    int posA = i;
    int posB = i;
    while (posA < sizeA && posB < sizeB) {
        char32_t fa = Fold(NextCodePoint(a, sizeA, posA));
        char32_t fb = Fold(NextCodePoint(b, sizeB, posB));
        if (fa != fb) {
            return fa < fb ? -1 : 1;
        }
    }
    // When one text runs out first, the shorter sorts first, as 'ab' before 'abc'.
    if (posA < sizeA) {
        return 1;
    }
    return posB < sizeB ? -1 : 0;
}

// Adapter for sqlite3_create_collation_v2; the user-data argument is unused because registration
// passes null.
int CollateNoCase(void*, int sizeA, const void* a, int sizeB, const void* b) {
    return CompareUtf8(static_cast<const unsigned char*>(a), sizeA, static_cast<const unsigned char*>(b),
                       sizeB);
}

// ---------------------------------------------------------------- helpers

QString TextArg(sqlite3_value* value) {
    // sqlite3_value_text is called before sqlite3_value_bytes so the byte count is that of the
    // UTF-8 form; numbers come back as their text.
    const unsigned char* text = sqlite3_value_text(value);
    return QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context* ctx, const QString& text) {
    QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is freed when this
    // returns.
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Lets a function return NULL when any argument is NULL, as SQL Server's string and date functions
// do.
bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            return true;
        }
    }
    return false;
}

QDateTime DateArg(sqlite3_value* value) {
    // Numbers are read as a date serial through Variant; anything else is parsed as text, and an
    // unparsable value gives an invalid QDateTime that callers turn into a conversion error.
    if (sqlite3_value_type(value) == SQLITE_INTEGER || sqlite3_value_type(value) == SQLITE_FLOAT) {
        return Variant(sqlite3_value_double(value)).toDateTime();
    }
    return ParseDateText(TextArg(value));
}

// ---------------------------------------------------------------- functions

void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    // Registered as non-deterministic, so each call reads the clock; the result uses the same text
    // form as stored dates.
    ResultText(ctx, DateToStoredText(QDateTime::currentDateTime()));
}

void Len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    // Trailing blanks are not counted and only bytes that start a character are, so LEN('José  ')
    // gives 4.
    int size = TrimmedSize(text, sqlite3_value_bytes(argv[0]));
    sqlite3_int64 count = 0;
    for (int i = 0; i < size; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            ++count;
        }
    }
    sqlite3_result_int64(ctx, count);
}

void CharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::u32string needle = Decode(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    std::u32string haystack = Decode(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    // Both sides are folded so the search ignores case the way the collation does.
    for (char32_t& c : needle) {
        c = Fold(c);
    }
    for (char32_t& c : haystack) {
        c = Fold(c);
    }
    // The optional third argument is a 1-based start; values below 1 count as 1.
    sqlite3_int64 start = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1) {
        start = 1;
    }
    // An empty needle or a start past the end of the text gives 0.
    if (needle.empty() || static_cast<size_t>(start - 1) > haystack.size()) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    size_t found = haystack.find(needle, static_cast<size_t>(start - 1));
    // Positions are 1-based: CHARINDEX('b', 'ABC') gives 2, and not found gives 0.
    sqlite3_result_int64(ctx, found == std::u32string::npos ? 0 : static_cast<sqlite3_int64>(found) + 1);
}

void Left(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A negative count gives NULL; counts are in QString's UTF-16 units, not bytes.
    if (AnyNull(argc, argv) || sqlite3_value_int64(argv[1]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = TextArg(argv[0]);
    auto count = static_cast<qsizetype>(sqlite3_value_int64(argv[1]));
    ResultText(ctx, text.left(count));
}

void Right(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv) || sqlite3_value_int64(argv[1]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = TextArg(argv[0]);
    auto count = static_cast<qsizetype>(sqlite3_value_int64(argv[1]));
    ResultText(ctx, text.right(count));
}

void Space(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv) || sqlite3_value_int64(argv[0]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // The length is capped at 8000 blanks.
    ResultText(ctx,
               QString(static_cast<qsizetype>(std::min<sqlite3_int64>(sqlite3_value_int64(argv[0]), 8000)),
                       QLatin1Char(' ')));
}

void Replicate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv) || sqlite3_value_int64(argv[1]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // The repeat count, not the resulting length, is capped at 8000.
    ResultText(ctx, TextArg(argv[0]).repeated(
                        static_cast<qsizetype>(std::min<sqlite3_int64>(sqlite3_value_int64(argv[1]), 8000))));
}

void Upper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, TextArg(argv[0]).toUpper());
}

void Lower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, TextArg(argv[0]).toLower());
}

enum class DatePart {
    Year,
    Quarter,
    Month,
    DayOfYear,
    Day,
    Week,
    Weekday,
    Hour,
    Minute,
    Second,
    Millisecond,
    Unknown
};

DatePart ParsePart(const QString& text) {
    // Accepts the long name or SQL Server's abbreviations in any case and with surrounding blanks;
    // anything else is Unknown, which the callers report as a conversion error.
    QString part = text.trimmed().toLower();
    if (part == u"year" || part == u"yy" || part == u"yyyy")
        return DatePart::Year;
    if (part == u"quarter" || part == u"qq" || part == u"q")
        return DatePart::Quarter;
    if (part == u"month" || part == u"mm" || part == u"m")
        return DatePart::Month;
    if (part == u"dayofyear" || part == u"dy" || part == u"y")
        return DatePart::DayOfYear;
    if (part == u"day" || part == u"dd" || part == u"d")
        return DatePart::Day;
    if (part == u"week" || part == u"wk" || part == u"ww")
        return DatePart::Week;
    if (part == u"weekday" || part == u"dw" || part == u"w")
        return DatePart::Weekday;
    if (part == u"hour" || part == u"hh")
        return DatePart::Hour;
    if (part == u"minute" || part == u"mi" || part == u"n")
        return DatePart::Minute;
    if (part == u"second" || part == u"ss" || part == u"s")
        return DatePart::Second;
    if (part == u"millisecond" || part == u"ms")
        return DatePart::Millisecond;
    return DatePart::Unknown;
}

void DateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    DatePart part = ParsePart(TextArg(argv[0]));
    qint64 amount = sqlite3_value_int64(argv[1]);
    QDateTime date = DateArg(argv[2]);
    // An unparsable date or unknown part fails the call with the 'Conversion failed' message,
    // which MapSqliteError turns into a statement-only error.
    if (!date.isValid() || part == DatePart::Unknown) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.",
                             -1);
        return;
    }
    switch (part) {
        case DatePart::Year:
            date = date.addYears(static_cast<int>(amount));
            break;
        case DatePart::Quarter:
            // A quarter adds three months each, so amount 2 adds 6 months; year and month amounts
            // are narrowed to int.
            date = date.addMonths(static_cast<int>(amount * 3));
            break;
        case DatePart::Month:
            date = date.addMonths(static_cast<int>(amount));
            break;
        case DatePart::Week:
            date = date.addDays(amount * 7);
            break;
        case DatePart::Hour:
            date = date.addSecs(amount * 3600);
            break;
        case DatePart::Minute:
            date = date.addSecs(amount * 60);
            break;
        case DatePart::Second:
            date = date.addSecs(amount);
            break;
        case DatePart::Millisecond:
            date = date.addMSecs(amount);
            break;
        // Day, DayOfYear and Weekday all add whole days.
        default:
            date = date.addDays(amount);
            break;
    }
    ResultText(ctx, DateToStoredText(date));
}

qint64 PartValue(const QDateTime& date, DatePart part) {
    switch (part) {
        case DatePart::Year:
            return date.date().year();
        case DatePart::Quarter:
            // Months 1-3 give 1, 4-6 give 2: May gives (5 - 1) / 3 + 1 = 2.
            return (date.date().month() - 1) / 3 + 1;
        case DatePart::Month:
            return date.date().month();
        case DatePart::DayOfYear:
            return date.date().dayOfYear();
        case DatePart::Day:
            return date.date().day();
        case DatePart::Week:
            // ISO week number as QDate computes it.
            return date.date().weekNumber();
        case DatePart::Weekday:
            // Qt numbers Monday 1 to Sunday 7, so Sunday maps to 7 % 7 + 1 = 1 and Monday to 2.
            return date.date().dayOfWeek() % 7 + 1;  // Sunday is 1, as SQL Server's default
        case DatePart::Hour:
            return date.time().hour();
        case DatePart::Minute:
            return date.time().minute();
        case DatePart::Second:
            return date.time().second();
        case DatePart::Millisecond:
            return date.time().msec();
        default:
            return 0;
    }
}

void DatePartFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    DatePart part = ParsePart(TextArg(argv[0]));
    QDateTime date = DateArg(argv[1]);
    if (!date.isValid() || part == DatePart::Unknown) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.",
                             -1);
        return;
    }
    sqlite3_result_int64(ctx, PartValue(date, part));
}

// Shared body of YEAR, MONTH and DAY: NULL in gives NULL out, and an unparsable value raises the
// conversion error.
void SinglePart(sqlite3_context* ctx, sqlite3_value* value, DatePart part) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime date = DateArg(value);
    if (!date.isValid()) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.",
                             -1);
        return;
    }
    sqlite3_result_int64(ctx, PartValue(date, part));
}

void Year(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SinglePart(ctx, argv[0], DatePart::Year);
}
void Month(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SinglePart(ctx, argv[0], DatePart::Month);
}
void Day(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SinglePart(ctx, argv[0], DatePart::Day);
}

void DateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    DatePart part = ParsePart(TextArg(argv[0]));
    QDateTime from = DateArg(argv[1]);
    QDateTime to = DateArg(argv[2]);
    if (!from.isValid() || !to.isValid() || part == DatePart::Unknown) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.",
                             -1);
        return;
    }
    // SQL Server counts the boundaries crossed, not whole periods.
    qint64 result = 0;
    QDate a = from.date();
    QDate b = to.date();
    switch (part) {
        case DatePart::Year:
            // Only calendar fields are compared, so 2023-12-31 to 2024-01-01 gives 1 year, 1
            // quarter ((1 * 4) + (0 - 3)) and 1 month ((1 * 12) + (1 - 12)).
            result = b.year() - a.year();
            break;
        case DatePart::Quarter:
            result = (b.year() - a.year()) * 4 + ((b.month() - 1) / 3 - (a.month() - 1) / 3);
            break;
        case DatePart::Month:
            result = (b.year() - a.year()) * 12 + (b.month() - a.month());
            break;
        case DatePart::Week:
            // dayOfWeek() % 7 makes Sunday 0, so the sum counts Sundays reached: Saturday
            // 2024-01-06 to Sunday 2024-01-07 gives (1 + 6 - 0) / 7 = 1.
            result = (a.daysTo(b) + (a.dayOfWeek() % 7) - (b.dayOfWeek() % 7)) / 7;
            break;
        case DatePart::Hour:
            // Hours, minutes and seconds are whole elapsed periods, truncated toward zero: 90
            // minutes apart gives 1 hour.
            result = from.secsTo(to) / 3600;
            break;
        case DatePart::Minute:
            result = from.secsTo(to) / 60;
            break;
        case DatePart::Second:
            result = from.secsTo(to);
            break;
        case DatePart::Millisecond:
            result = from.msecsTo(to);
            break;
        default:
            // Day and the remaining parts compare dates only, ignoring the time of day.
            result = a.daysTo(b);
            break;
    }
    sqlite3_result_int64(ctx, result);
}

// Known styles use fixed patterns; any other style, including -1, falls back to the stored text
// form.
QString DateStyle(const QDateTime& date, int style) {
    switch (style) {
        case 1:
            return date.toString(QStringLiteral("MM/dd/yy"));
        case 3:
            return date.toString(QStringLiteral("dd/MM/yy"));
        case 101:
            return date.toString(QStringLiteral("MM/dd/yyyy"));
        case 102:
            return date.toString(QStringLiteral("yyyy.MM.dd"));
        case 103:
            return date.toString(QStringLiteral("dd/MM/yyyy"));
        case 104:
            return date.toString(QStringLiteral("dd.MM.yyyy"));
        case 105:
            return date.toString(QStringLiteral("dd-MM-yyyy"));
        case 108:
            return date.toString(QStringLiteral("HH:mm:ss"));
        case 111:
            return date.toString(QStringLiteral("yyyy/MM/dd"));
        case 112:
            return date.toString(QStringLiteral("yyyyMMdd"));
        case 121:
            return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        default:
            return DateToStoredText(date);
    }
}

// convert('type', value [, style]): the type comes quoted from the dialect translation.
void Convert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL value gives NULL whatever the target type.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString type = TextArg(argv[0]).trimmed().toLower();
    // The base name drops any length or precision: 'varchar(10)' gives 'varchar'.
    QString name = type.section(u'(', 0, 0).trimmed();
    sqlite3_value* value = argv[1];
    // A missing or NULL style becomes -1, meaning no style.
    int style = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : -1;
    // Builds the SQL Server-style message; MapSqliteError recognises its 'Conversion failed'
    // prefix and keeps the failure to the statement.
    auto conversionError = [&](const QString& target) {
        QString message = QStringLiteral("Conversion failed when converting the value '%1' to data type %2.")
                              .arg(TextArg(value), target);
        QByteArray utf8 = message.toUtf8();
        sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
    };
    // Any type name containing 'date' or exactly 'time' is a date target.
    if (name.contains(QLatin1String("date")) || name == QLatin1String("time")) {
        QDateTime date = DateArg(value);
        if (!date.isValid()) {
            // Only when the normal parse fails, styles 1 and 101 retry the first 10 characters as
            // month-first text at midnight.
            if (style == 101 || style == 1) {
                // month first
                QString text = TextArg(value).trimmed();
                QDate parsed = QDate::fromString(
                    text.left(10), style == 101 ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yy"));
                date = QDateTime(parsed, QTime(0, 0));
            }
            if (!date.isValid()) {
                conversionError(name);
                return;
            }
        }
        // 'date' keeps only the day; other date types keep the stored text form with its time.
        ResultText(ctx, name == QLatin1String("date") ? date.toString(QStringLiteral("yyyy-MM-dd"))
                                                      : DateToStoredText(date));
        return;
    }
    if (name.contains(QLatin1String("char")) || name.contains(QLatin1String("text"))) {
        QString text;
        int valueType = sqlite3_value_type(value);
        // With a style, text that parses as a date is reformatted by DateStyle; text that does not
        // is kept as it is.
        if (style >= 0 && valueType == SQLITE_TEXT) {
            QDateTime date = ParseDateText(TextArg(value));
            text = date.isValid() ? DateStyle(date, style) : TextArg(value);
        } else if (valueType == SQLITE_FLOAT) {
            // Floating values go through Variant's text form rather than SQLite's.
            text = Variant(sqlite3_value_double(value)).toString();
        } else {
            text = TextArg(value);
        }
        // A declared length cuts the text, so convert('varchar(3)', 'abcdef') gives 'abc'; a
        // missing, zero or unreadable length leaves it whole.
        qsizetype open = type.indexOf(u'(');
        if (open > 0) {
            bool ok = false;
            int length = type.mid(open + 1).section(u')', 0, 0).trimmed().toInt(&ok);
            if (ok && length > 0) {
                text = text.left(length);
            }
        }
        ResultText(ctx, text);
        return;
    }
    int valueType = sqlite3_value_type(value);
    double number = 0;
    if (valueType == SQLITE_INTEGER || valueType == SQLITE_FLOAT) {
        number = sqlite3_value_double(value);
    } else {
        bool ok = false;
        // Text must parse wholly as a number after trimming, or the call fails with the conversion
        // message.
        number = TextArg(value).trimmed().toDouble(&ok);
        if (!ok) {
            conversionError(name);
            return;
        }
    }
    if (name == QLatin1String("int") || name == QLatin1String("bigint") ||
        name == QLatin1String("smallint") || name == QLatin1String("tinyint") ||
        name == QLatin1String("integer")) {
        // Integer input passes through exactly; other numbers are truncated toward zero, so 3.9
        // gives 3 and -3.9 gives -3.
        if (valueType == SQLITE_INTEGER) {
            sqlite3_result_int64(ctx, sqlite3_value_int64(value));
        } else {
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::trunc(number)));
        }
    } else if (name == QLatin1String("bit")) {
        sqlite3_result_int(ctx, number != 0 ? 1 : 0);
    } else if (name == QLatin1String("decimal") || name == QLatin1String("numeric")) {
        // The scale is the figure after the comma: 'decimal(10,2)' with 3.14159 gives factor 100
        // and 3.14; with no comma the scale is 0 and the value is rounded to a whole number.
        int scale = type.section(u',', 1, 1).section(u')', 0, 0).trimmed().toInt();
        double factor = std::pow(10.0, scale);
        sqlite3_result_double(ctx, std::round(number * factor) / factor);
    } else {
        // Any other name that reached here returns the double unchanged.
        sqlite3_result_double(ctx, number);
    }
}

void NewId(sqlite3_context* ctx, int, sqlite3_value**) {
    // Uppercase, hyphenated and without braces.
    ResultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void ScopeIdentity(sqlite3_context* ctx, int, sqlite3_value**) {
    // Reads the connection's last inserted rowid, so it reflects the most recent insert on this
    // connection.
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

void DbName(sqlite3_context* ctx, int, sqlite3_value**) {
    // The pointer comes from RegisterFunctions and is read at each call, so the result follows the
    // value of currentDatabase at that moment.
    auto* context = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
    ResultText(ctx, context->currentDatabase);
}

// ---------------------------------------------------------------- LIKE

// SQL Server's LIKE: % and _, [abc], [a-z] and [^...] sets, case-blind.
bool Match(const std::u32string& pattern, size_t p, const std::u32string& text, size_t t, char32_t escape) {
    while (p < pattern.size()) {
        char32_t c = pattern[p];
        // The escape character makes the next pattern character literal, even '%', '_' or '['; an
        // escape as the last pattern character is matched as an ordinary character.
        if (escape != 0 && c == escape && p + 1 < pattern.size()) {
            if (t >= text.size() || text[t] != pattern[p + 1]) {
                return false;
            }
            p += 2;
            ++t;
            continue;
        }
        if (c == U'%') {
            // A run of '%' acts as one; a trailing '%' matches any rest, otherwise each split of
            // the remaining text is tried recursively.
            while (p < pattern.size() && pattern[p] == U'%') {
                ++p;
            }
            if (p == pattern.size()) {
                return true;
            }
            for (size_t k = t; k <= text.size(); ++k) {
                if (Match(pattern, p, text, k, escape)) {
                    return true;
                }
            }
            return false;
        }
        // Every other pattern element needs one more text character.
        if (t >= text.size()) {
            return false;
        }
        if (c == U'_') {
            ++p;
            ++t;
            continue;
        }
        if (c == U'[') {
            // The search for ']' starts two past '[', so a ']' right after '[' is a set member,
            // and a '[' with no closing ']' is matched literally.
            size_t close = pattern.find(U']', p + 2);
            if (close != std::u32string::npos) {
                size_t q = p + 1;
                bool negate = pattern[q] == U'^';
                if (negate) {
                    ++q;
                }
                bool found = false;
                for (; q < close; ++q) {
                    // 'a-c' is a range only when a character follows the dash inside the brackets;
                    // both inputs are already folded, so ranges ignore case.
                    if (q + 2 < close && pattern[q + 1] == U'-') {
                        found = found || (text[t] >= pattern[q] && text[t] <= pattern[q + 2]);
                        q += 2;
                    } else {
                        found = found || text[t] == pattern[q];
                    }
                }
                // Fails when the character is outside a plain set or inside a '^' set.
                if (found == negate) {
                    return false;
                }
                p = close + 1;
                ++t;
                continue;
            }
        }
        if (c != text[t]) {
            return false;
        }
        ++p;
        ++t;
    }
    // The pattern is used up; the match holds only if the text is too.
    return t == text.size();
}

void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLite calls like(pattern, text[, escape]) for the LIKE operator, so the pattern is the
    // first argument.
    std::u32string pattern = Decode(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    std::u32string text = Decode(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    for (char32_t& c : pattern) {
        c = Fold(c);
    }
    for (char32_t& c : text) {
        c = Fold(c);
    }
    char32_t escape = 0;
    if (argc > 2) {
        std::u32string escapeText = Decode(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]));
        // The escape must decode to exactly one code point, or the call fails with a message
        // MapSqliteError leaves as a generic error.
        if (escapeText.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = Fold(escapeText[0]);
    }
    bool matched = Match(pattern, 0, text, 0, escape);
    // Blanks are dropped only on a second try, so text 'abc  ' fails against pattern 'abc' at
    // first and then matches once trimmed.
    if (!matched) {
        // Trailing blanks of the compared text do not count.
        size_t size = text.size();
        while (size > 0 && text[size - 1] == U' ') {
            --size;
        }
        if (size != text.size()) {
            text.resize(size);
            matched = Match(pattern, 0, text, 0, escape);
        }
    }
    sqlite3_result_int(ctx, matched ? 1 : 0);
}

}  // namespace

// Gives code outside SQLite the same order as the NOCASE collation by comparing both texts as
// UTF-8.
int CompareNoCase(const QString& a, const QString& b) {
    QByteArray ua = a.toUtf8();
    QByteArray ub = b.toUtf8();
    return CompareUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), static_cast<int>(ua.size()),
                       reinterpret_cast<const unsigned char*>(ub.constData()), static_cast<int>(ub.size()));
}

int RegisterFunctions(sqlite3* db, FunctionContext* context) {
    // Registering under the name NOCASE makes COLLATE NOCASE on this connection use CompareUtf8; a
    // failure here returns before any function is added.
    int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CollateNoCase, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    struct Definition {
        const char* name;
        int arguments;
        bool deterministic;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    };
    // charindex, convert and like appear twice because SQLite tells same-named functions apart by
    // argument count.
    static const Definition definitions[] = {
        {"getdate", 0, false, GetDate},
        {"len", 1, true, Len},
        {"charindex", 2, true, CharIndex},
        {"charindex", 3, true, CharIndex},
        {"left", 2, true, Left},
        {"right", 2, true, Right},
        {"space", 1, true, Space},
        {"replicate", 2, true, Replicate},
        {"upper", 1, true, Upper},
        {"lower", 1, true, Lower},
        {"year", 1, true, Year},
        {"month", 1, true, Month},
        {"day", 1, true, Day},
        {"dateadd", 3, true, DateAdd},
        {"datediff", 3, true, DateDiff},
        {"datepart", 2, true, DatePartFunction},
        {"convert", 2, true, Convert},
        {"convert", 3, true, Convert},
        {"newid", 0, false, NewId},
        {"scope_identity", 0, false, ScopeIdentity},
        {"like", 2, true, Like},
        {"like", 3, true, Like},
    };
    for (const Definition& definition : definitions) {
        // Only the deterministic ones are flagged; getdate, newid and scope_identity must run on
        // every call.
        int flags = SQLITE_UTF8 | (definition.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, definition.name, definition.arguments, flags, context,
                                        definition.function, nullptr, nullptr, nullptr);
        // Registration stops at the first failure and returns its code; entries already added stay
        // registered.
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    // db_name is registered last and without the deterministic flag, since the database it reports
    // can change; the context must stay valid for as long as the connection can call it.
    return sqlite3_create_function_v2(db, "db_name", 0, SQLITE_UTF8, context, DbName, nullptr, nullptr,
                                      nullptr);
}

}  // namespace vandria::adodb::sqlite
