#include "platform/adodb/Variant.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace vandria::adodb {

namespace {

// Day 0 of VB's date numbers.
const QDate kOleEpoch(1899, 12, 30);

// Reads up to maxDigits digits at text[pos]; -1 when there is none.
int ReadNumber(const QString& text, qsizetype& pos, int maxDigits) {
    // pos moves past the digits read and stays put when there are none; with maxDigits 2, "123"
    // gives 12 and leaves pos on the 3.
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos].isDigit()) {
        value = value * 10 + text[pos].digitValue();
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

bool ReadTime(const QString& text, qsizetype& pos, QTime& time) {
    // Hour and minute are required, separated by a colon; seconds and a fraction are optional.
    int hour = ReadNumber(text, pos, 2);
    if (hour < 0 || pos >= text.size() || text[pos] != u':') {
        return false;
    }
    ++pos;
    int minute = ReadNumber(text, pos, 2);
    if (minute < 0) {
        return false;
    }
    int second = 0;
    int millis = 0;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        second = ReadNumber(text, pos, 2);
        if (second < 0) {
            return false;
        }
        if (pos < text.size() && (text[pos] == u'.' || text[pos] == u',')) {
            ++pos;
            qsizetype start = pos;
            int fraction = ReadNumber(text, pos, 9);
            if (fraction < 0) {
                return false;
            }
            // The fraction is scaled to three digits, so ".5" gives 500 and ".1234567" gives 123;
            // extra digits are cut, not rounded.
            int digits = static_cast<int>(pos - start);
            while (digits > 3) {
                fraction /= 10;
                --digits;
            }
            while (digits < 3) {
                fraction *= 10;
                ++digits;
            }
            millis = fraction;
        }
    }
    // An "AM"/"PM" marker, as some workstations write times.
    qsizetype rest = pos;
    while (rest < text.size() && text[rest] == u' ') {
        ++rest;
    }
    // A marker is taken only when exactly two characters remain after the blanks: "12:30 PM" keeps
    // hour 12, "12:05 AM" becomes 0:05, and "01:00 XM" fails. A longer trailer is left for the
    // caller to reject.
    if (text.size() - rest == 2 && text[rest + 1].toUpper() == u'M') {
        QChar marker = text[rest].toUpper();
        if (marker == u'P' && hour < 12) {
            hour += 12;
        } else if (marker == u'A' && hour == 12) {
            hour = 0;
        } else if (marker != u'A' && marker != u'P') {
            return false;
        }
        // pos moves to the end so the caller's end-of-text check passes.
        pos = text.size();
    }
    time = QTime(hour, minute, second, millis);
    // QTime rejects out-of-range parts, so "25:00" or "10:61" fails here.
    return time.isValid();
}

// A local date and time, in the system's time zone as Qt reads it once. Built
// as Qt::LocalTime instead, every value would make the C library look the zone
// up in the file system, which dominated reading recordsets with dates.
}  // namespace

QDateTime LocalDateTime(const QDate& date, const QTime& time) {
    // Read on the first call and kept for the rest of the process.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) {
        // Without a valid zone the value falls back to Qt's local time.
        return QDateTime(date, time);
    }
    return QDateTime(date, time, zone);
}

namespace {

double DateToOle(const QDateTime& value) {
    // An invalid date reads as day 0, the epoch itself.
    if (!value.isValid()) {
        return 0;
    }
    double days = static_cast<double>(kOleEpoch.daysTo(value.date()));
    double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the whole part is negative while the time still counts forward, so
    // 1899-12-29 06:00 gives -1 - 0.25 = -1.25; OleToDate reverses this.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime OleToDate(double value) {
    // NaN, infinities and values beyond three million days either way give an invalid date.
    if (!std::isfinite(value) || std::fabs(value) > 3e6) {
        return {};
    }
    // Truncating toward zero and taking an unsigned fraction undo DateToOle: -1.25 gives day -1 at
    // 06:00.
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    QDate date = kOleEpoch.addDays(static_cast<qint64>(whole));
    int millis = static_cast<int>(std::llround(fraction * 86400000.0));
    // A fraction that rounds up to a full day is held at 23:59:59.999, so the date does not roll
    // over.
    if (millis >= 86400000) {
        millis = 86400000 - 1;
    }
    return LocalDateTime(date, QTime::fromMSecsSinceStartOfDay(millis));
}

// VB's Val: optional blanks, sign, digits, decimal point, exponent; stops at the
// first character that does not fit.
double LeadingNumber(const QString& text) {
    // For example, "  12.5kg" gives 12.5, "-.5" gives -0.5, and "abc" or "." gives 0.
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t')) {
        ++pos;
    }
    QString number;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        number += text[pos++];
    }
    bool digits = false;
    while (pos < text.size() && text[pos].isDigit()) {
        number += text[pos++];
        digits = true;
    }
    if (pos < text.size() && text[pos] == u'.') {
        number += text[pos++];
        while (pos < text.size() && text[pos].isDigit()) {
            number += text[pos++];
            digits = true;
        }
    }
    if (!digits) {
        return 0;
    }
    // An exponent counts only when a digit follows the e and its optional sign: "2e3x" gives 2000,
    // while "2e" or "2e+x" stops before the e and gives 2.
    if (pos + 1 < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        qsizetype expStart = pos + 1;
        if (text[expStart] == u'-' || text[expStart] == u'+') {
            ++expStart;
        }
        if (expStart < text.size() && text[expStart].isDigit()) {
            number += text.mid(pos, expStart - pos);
            pos = expStart;
            while (pos < text.size() && text[pos].isDigit()) {
                number += text[pos++];
            }
        }
    }
    bool ok = false;
    double value = number.toDouble(&ok);
    return ok ? value : 0;
}

QString DoubleText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    double magnitude = std::fabs(value);
    // Whole values below 1e15 print with no decimal point, so 3.0 gives "3".
    if (value == std::trunc(value) && magnitude < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    // Other values in this range print in fixed notation with the fewest digits that read back the
    // same, such as "0.25"; outside it they switch to exponent form with an upper-case E.
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toUpper();
}

QString CurrencyText(int64_t scaled) {
    bool negative = scaled < 0;
    // Negating in unsigned arithmetic also covers the most negative value, which has no positive
    // int64 counterpart.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    QString text = QString::number(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        // The fraction is zero-padded to four digits and its trailing zeros dropped: 15000 gives
        // "1.5", 500 gives "0.05", -12345 gives "-1.2345".
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0')) {
            digits.chop(1);
        }
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

}  // namespace

QDateTime ParseDateText(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    qsizetype pos = 0;
    // Up to four digits decide the order: four digits then a separator means year-first, one or
    // two digits means day-first, and three digits or any other separator is rejected.
    int first = ReadNumber(text, pos, 4);
    if (first < 0 || pos >= text.size()) {
        return {};
    }
    QDate date;
    QChar separator = text[pos];
    if (pos == 4 && (separator == u'-' || separator == u'/' || separator == u'.')) {
        // yyyy-MM-dd
        ++pos;
        int month = ReadNumber(text, pos, 2);
        // Both separators must be the same character, so "2024-01/05" fails.
        if (month < 0 || pos >= text.size() || text[pos] != separator) {
            return {};
        }
        ++pos;
        int day = ReadNumber(text, pos, 2);
        if (day < 0) {
            return {};
        }
        date = QDate(first, month, day);
    } else if (pos <= 2 && (separator == u'/' || separator == u'-' || separator == u'.')) {
        // dd/mm/yyyy or dd/mm/yy, the workstations' order
        ++pos;
        int month = ReadNumber(text, pos, 2);
        if (month < 0 || pos >= text.size() || text[pos] != separator) {
            return {};
        }
        ++pos;
        qsizetype yearStart = pos;
        int year = ReadNumber(text, pos, 4);
        if (year < 0) {
            return {};
        }
        // One or two year digits go through the window: "05/03/29" is 2029, "05/03/30" is 1930,
        // and "1/2/5" is 2005.
        if (pos - yearStart <= 2) {
            year += year < 30 ? 2000 : 1900;  // VB's window for two-digit years
        }
        date = QDate(year, month, first);
    } else {
        return {};
    }
    // QDate rejects impossible days such as 31/02.
    if (!date.isValid()) {
        return {};
    }
    QTime time(0, 0);
    if (pos < text.size()) {
        // Blanks or a T may stand between date and time, so "2024-01-05T10:30" reads; anything
        // left after the time makes the whole text invalid.
        if (text[pos] != u' ' && text[pos] != u'T') {
            return {};
        }
        while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'T')) {
            ++pos;
        }
        if (!ReadTime(text, pos, time)) {
            return {};
        }
        if (pos != text.size()) {
            return {};
        }
    }
    return LocalDateTime(date, time);
}

QString DateToStoredText(const QDateTime& value) {
    // Milliseconds and the time zone are not written.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Variant Variant::Null() {
    Variant result;
    result.value_ = NullTag{};
    return result;
}

Variant Variant::FromCurrency(int64_t scaledBy10000) {
    Variant result;
    result.value_ = CurrencyValue{scaledBy10000};
    return result;
}

Variant Variant::FromCurrency(double value) {
    // Rounded to the nearest ten-thousandth with halves away from zero, so 1.23456 is stored as
    // 12346.
    return FromCurrency(static_cast<int64_t>(std::llround(value * 10000.0)));
}

Variant::Kind Variant::kind() const {
    // Relies on value_'s alternatives being declared in the same order as Kind's enumerators;
    // reordering either one changes every kind.
    return static_cast<Kind>(value_.index());
}

QString Variant::toString() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null:
            return {};
        case Kind::Integer:
            return QString::number(std::get<int64_t>(value_));
        case Kind::Double:
            return DoubleText(std::get<double>(value_));
        case Kind::Currency:
            return CurrencyText(std::get<CurrencyValue>(value_).scaled);
        case Kind::Date: {
            const QDateTime& date = std::get<QDateTime>(value_);
            if (!date.isValid()) {
                return {};
            }
            // Midnight prints as the date alone, so a date-only value reads back without a time.
            if (date.time() == QTime(0, 0)) {
                return date.toString(QStringLiteral("yyyy-MM-dd"));
            }
            return DateToStoredText(date);
        }
        case Kind::String:
            return std::get<QString>(value_);
        case Kind::Boolean:
            return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

double Variant::toDouble() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return static_cast<double>(std::get<int64_t>(value_));
        case Kind::Double:
            return std::get<double>(value_);
        case Kind::Currency:
            return static_cast<double>(std::get<CurrencyValue>(value_).scaled) / 10000.0;
        case Kind::Date:
            return DateToOle(std::get<QDateTime>(value_));
        case Kind::String:
            return LeadingNumber(std::get<QString>(value_));
        case Kind::Boolean:
            return std::get<bool>(value_) ? -1 : 0;
    }
    return 0;
}

int64_t Variant::toInt64() const {
    switch (kind()) {
        case Kind::Integer:
            return std::get<int64_t>(value_);
        case Kind::Boolean:
            return std::get<bool>(value_) ? -1 : 0;
        default: {
            double value = std::nearbyint(toDouble());  // default rounding: halves to even
            // For example, 2.5 gives 2 and 3.5 gives 4. Values at or beyond either limit clamp to
            // that limit, and NaN fails both comparisons and, not being below zero, clamps to the
            // maximum.
            if (!(value > static_cast<double>(std::numeric_limits<int64_t>::min()) &&
                  value < static_cast<double>(std::numeric_limits<int64_t>::max()))) {
                return value < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
            }
            return static_cast<int64_t>(value);
        }
    }
}

bool Variant::toBool() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null:
            return false;
        case Kind::Boolean:
            return std::get<bool>(value_);
        case Kind::String: {
            QString text = std::get<QString>(value_).trimmed();
            // "true" or "si" in any case counts as true; other text goes through its leading
            // number, so "False" and "abc" are false and "5 units" is true.
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0) {
                return true;
            }
            return LeadingNumber(text) != 0;
        }
        default:
            return toDouble() != 0;
    }
}

QDateTime Variant::toDateTime() const {
    switch (kind()) {
        case Kind::Date:
            return std::get<QDateTime>(value_);
        case Kind::String:
            return ParseDateText(std::get<QString>(value_));
        case Kind::Integer:
        case Kind::Double:
        case Kind::Currency:
            // Numbers are day numbers from the epoch, so 1.5 gives 1899-12-31 12:00.
            return OleToDate(toDouble());
        default:
            // Empty, Null and Boolean give an invalid date.
            return {};
    }
}

int64_t Variant::currencyScaled() const {
    if (kind() == Kind::Currency) {
        return std::get<CurrencyValue>(value_).scaled;
    }
    if (kind() == Kind::Integer) {
        return std::get<int64_t>(value_) * 10000;
    }
    return static_cast<int64_t>(std::llround(toDouble() * 10000.0));
}

bool Variant::operator==(const Variant& other) const {
    Kind mine = kind();
    Kind theirs = other.kind();
    auto numeric = [](Kind k) { return k == Kind::Integer || k == Kind::Double || k == Kind::Currency; };
    // Across kinds only numbers compare, so Integer 1 equals Double 1.0, while String "1" or
    // Boolean True never equals a number.
    if (mine != theirs) {
        if (numeric(mine) && numeric(theirs)) {
            // With currency on either side, both sides compare in ten-thousandths, so Integer 1
            // equals a currency scaled to 10000.
            if (mine == Kind::Currency || theirs == Kind::Currency) {
                return currencyScaled() == other.currencyScaled();
            }
            return toDouble() == other.toDouble();
        }
        return false;
    }
    // Within one kind the stored values compare directly: strings are case-sensitive, and a NaN
    // double never equals itself.
    return value_ == other.value_;
}

}  // namespace vandria::adodb
