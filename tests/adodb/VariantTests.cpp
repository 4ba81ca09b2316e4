/*
 * Checks that Variant converts between text, numbers, booleans, currency and dates the way VB
 * does. It also checks that equality compares numeric kinds by value while keeping Null apart from
 * an empty Variant. Finally it checks that ParseDateText and Variant read both stored ISO text and
 * typed day-first dates, and reject impossible ones.
 */
#include "platform/adodb/Variant.h"

#include <gtest/gtest.h>

namespace vandria::adodb {
namespace {

TEST(VariantTest, ConvertsAsVbDoes) {
    // An empty Variant and Null both give an empty string, not "0".
    EXPECT_EQ(Variant().toString(), QString());
    EXPECT_EQ(Variant::Null().toString(), QString());
    EXPECT_EQ(Variant(12).toString(), QStringLiteral("12"));
    EXPECT_EQ(Variant(0.1).toString(), QStringLiteral("0.1"));
    // Whole doubles print with no decimal point or exponent, so 1000000.0 gives "1000000".
    EXPECT_EQ(Variant(1000000.0).toString(), QStringLiteral("1000000"));
    EXPECT_EQ(Variant::FromCurrency(12.5).toString(), QStringLiteral("12.5"));
    // The int64 overload takes a value already scaled by 10000, so -5 is -0.0005; the double
    // overload above takes plain units.
    EXPECT_EQ(Variant::FromCurrency(static_cast<int64_t>(-5)).toString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
    // Midnight prints as the date alone; any other time adds it as hh:mm:ss.
    EXPECT_EQ(Variant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))).toString(),
              QStringLiteral("2024-03-05 08:09:10"));

    // Text converts by its leading number, skipping leading blanks and ignoring the rest; text
    // with no leading number gives 0.
    EXPECT_EQ(Variant("12abc").toDouble(), 12);
    EXPECT_EQ(Variant("  -3.5e2x").toDouble(), -350);
    EXPECT_EQ(Variant("abc").toDouble(), 0);
    // True is -1 as a number.
    EXPECT_EQ(Variant(true).toDouble(), -1);
    EXPECT_EQ(Variant(2.5).toInt64(), 2);  // halves to even, as CLng
    // 2.5 goes down to 2 but 3.5 up to 4: a half goes to the even neighbour.
    EXPECT_EQ(Variant(3.5).toInt64(), 4);
    EXPECT_EQ(Variant("7.6").toInt64(), 8);
    // Dates count days from 1899-12-30: 1900-01-01 is day 2 and noon adds 0.5, giving 2.5.
    EXPECT_EQ(Variant(QDateTime(QDate(1900, 1, 1), QTime(12, 0))).toDouble(), 2.5);

    // Yes and no words match in any case, and any nonzero number is true; unknown text such as "x"
    // is false.
    for (const char* yes : {"True", "si", "SI", "-1", "1", "2"}) {
        EXPECT_TRUE(Variant(yes).toBool()) << yes;
    }
    for (const char* no : {"False", "no", "0", "", "x"}) {
        EXPECT_FALSE(Variant(no).toBool()) << no;
    }
    EXPECT_FALSE(Variant::Null().toBool());
    // currencyScaled multiplies by 10000 and rounds: 1.23456 gives 12345.6, so 12346, and the
    // integer 3 gives 30000.
    EXPECT_EQ(Variant::FromCurrency(1.23456).currencyScaled(), 12346);
    EXPECT_EQ(Variant(3).currencyScaled(), 30000);
}

TEST(VariantTest, EqualityComparesNumbersAcrossKindsAndKeepsNullApart) {
    EXPECT_EQ(Variant(2), Variant(2.0));
    EXPECT_EQ(Variant::FromCurrency(2.0), Variant(2));
    // Numbers of different kinds compare by value, but the text "2" does not equal the number 2.
    EXPECT_NE(Variant("2"), Variant(2));
    EXPECT_EQ(Variant::Null(), Variant::Null());
    // Null equals Null yet differs from an empty Variant, though IsMissing is true for both.
    EXPECT_NE(Variant::Null(), Variant());
    EXPECT_TRUE(Variant::Null().IsMissing());
    EXPECT_TRUE(Variant().IsMissing());
}

TEST(VariantTest, ReadsStoredAndTypedDates) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // ISO forms with or without a T and milliseconds read to the same instants as typed day-first
    // forms. The typed forms may have two- or four-digit years and a 12-hour clock; "05/03/2024"
    // is 5 March.
    const Case cases[] = {
        {"2024-03-05 08:09:10", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05T08:09:10.250", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10, 250))},
        {"05/03/2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"05/03/24 14:30", QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"5/3/2024 2:30:00 PM", QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDateText(QString::fromLatin1(c.text)), c.expected) << c.text;
        // Variant::toDateTime must agree with ParseDateText on each case.
        EXPECT_EQ(Variant(c.text).toDateTime(), c.expected) << c.text;
    }
    // Month 13, 31 February, hour 25 and a bare number give an invalid QDateTime instead of being
    // rolled over or read as a day.
    for (const char* bad : {"", "abc", "2024-13-01", "31/02/2024", "2024-03-05 25:00", "12"}) {
        EXPECT_FALSE(ParseDateText(QString::fromLatin1(bad)).isValid()) << bad;
    }
    // Stored text drops milliseconds without rounding, so 10.999 seconds stays 10.
    EXPECT_EQ(DateToStoredText(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10, 999))),
              QStringLiteral("2024-03-05 08:09:10"));
}

}  // namespace
}  // namespace vandria::adodb
