#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

namespace vandria::adodb {

// The value of a field or a parameter, as a VB Variant holds it.
// Currency is a 64-bit integer scaled by 10,000, as in ADO.
class Variant {
public:
    enum class Kind { Empty, Null, Integer, Double, Currency, Date, String, Boolean };

    Variant() = default;  // Empty
    Variant(int value) : value_(static_cast<int64_t>(value)) {}
    Variant(long value) : value_(static_cast<int64_t>(value)) {}
    Variant(long long value) : value_(static_cast<int64_t>(value)) {}
    Variant(double value) : value_(value) {}
    Variant(bool value) : value_(value) {}
    Variant(const QString& value) : value_(value) {}
    Variant(const char* value) : value_(QString::fromUtf8(value)) {}
    Variant(const QDateTime& value) : value_(value) {}

    static Variant Null();
    static Variant FromCurrency(int64_t scaledBy10000);
    static Variant FromCurrency(double value);

    Kind kind() const;
    bool IsEmpty() const { return kind() == Kind::Empty; }
    bool IsNull() const { return kind() == Kind::Null; }
    // Empty or Null: nothing to read.
    bool IsMissing() const { return IsEmpty() || IsNull(); }

    // Conversions as VB's CStr, CDbl, CLng, CBool, CDate make them, except that
    // Null gives "" / 0 / false / an invalid date instead of failing.
    // Text of a date is "yyyy-MM-dd HH:mm:ss" ("yyyy-MM-dd" at midnight); of a
    // boolean "True"/"False"; of a double the shortest text that reads back equal,
    // with "." as the decimal separator.
    QString toString() const;
    // Text: the leading-number rule ("12abc" is 12); True is -1 and a date its
    // day number since 1899-12-30, as in VB.
    double toDouble() const;
    int64_t toInt64() const;  // rounded to the nearest integer, halves to even as VB's CLng
    bool toBool() const;      // numbers: non-zero; text: "true"/"-1"/"1"/"si" (any case) and non-zero numbers
    QDateTime toDateTime() const;
    int64_t currencyScaled() const;  // Currency kind only; others converted

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    struct NullTag {
        bool operator==(const NullTag&) const { return true; }
    };
    struct CurrencyValue {
        int64_t scaled = 0;
        bool operator==(const CurrencyValue&) const = default;
    };
    std::variant<std::monostate, NullTag, int64_t, double, CurrencyValue, QDateTime, QString, bool> value_;
};

// Dates made here (read from a database or from text) are local times in the
// system time zone (QTimeZone::systemTimeZone()); they compare equal to
// QDateTime values in Qt::LocalTime for the same moment.
//
// Reads a date written as the databases store it ("yyyy-MM-dd HH:mm:ss", with or
// without the time, fractions of a second or a "T"), or as the workstations type
// it ("dd/mm/yyyy" or "dd/mm/yy", optionally followed by "hh:mm[:ss]"). Local time;
// an invalid QDateTime when the text is none of these.
QDateTime ParseDateText(const QString& text);

// A local date and time as ParseDateText makes them.
QDateTime LocalDateTime(const QDate& date, const QTime& time);

// The stored form of a date: "yyyy-MM-dd HH:mm:ss".
QString DateToStoredText(const QDateTime& value);

}  // namespace vandria::adodb
