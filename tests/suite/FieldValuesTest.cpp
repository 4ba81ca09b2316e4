/*
 * Tests how field values turn into text and numbers, and how a database error becomes the
 * program's failure record: null and empty give empty text or zero, texts are read by the
 * leading-number rule, and an ADO error keeps its number, description and source.
 */
#include "suite/Failure.h"
#include "suite/Utilidades.h"

#include "platform/adodb/ComError.h"

#include <gtest/gtest.h>

using namespace vandria;
using namespace vandria::suite;
using adodb::Variant;

TEST(FieldToText, NullAndEmptyGiveEmptyTextOtherValuesTheirText) {
    Utilidades util;
    struct Case {
        Variant value;
        QString text;
    } cases[] = {
        {Variant::Null(), ""},   {Variant(), ""},       {Variant("ANA "), "ANA "}, {Variant(12), "12"},
        {Variant(12.5), "12.5"}, {Variant(-3.0), "-3"}, {Variant(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util.FieldToText(c.value), c.text) << c.text.toStdString();
}

TEST(NumericValue, NumbersAsTheyAreTextsByTheLeadingNumberRule) {
    Utilidades util;
    struct Case {
        Variant value;
        double number;
    } cases[] = {
        {Variant::Null(), 0},   {Variant(), 0},
        {Variant("12abc"), 12}, {Variant(" 1200|"), 1200},
        {Variant(7), 7},        {Variant(2.5), 2.5},
        {Variant(true), -1},    {Variant(false), 0},
        {Variant("abc"), 0},    {Variant::FromCurrency(int64_t{15000}), 1.5},
    };
    // In the table, true reads as -1 and a currency of 15000 reads as 1.5, so currency is counted
    // in ten-thousandths; a text with no leading number reads as 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(util.NumericValue(c.value), c.number) << util.FieldToText(c.value).toStdString();
}

TEST(Failure, AnAdoErrorKeepsItsNumberDescriptionAndSource) {
    adodb::ComError error(3021, QStringLiteral("Either BOF or EOF is True"),
                          QStringLiteral("ADODB.Recordset"));
    Failure failure = Failure::From(error);
    EXPECT_EQ(failure.Number, 3021);
    EXPECT_EQ(failure.Description, QStringLiteral("Either BOF or EOF is True"));
    EXPECT_EQ(failure.Source, QStringLiteral("ADODB.Recordset"));
}
