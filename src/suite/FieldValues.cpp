/*
 * Converts the ADO substitute's Variants to text and to numbers for the utility object.
 */
#include "suite/Utilidades.h"

// The operations on field values; they need the ADO substitute's Variant.
namespace vandria::suite {

QString Utilidades::FieldToText(const adodb::Variant& value) const {
    // A missing value gives "" without asking the Variant for its text.
    if (value.IsMissing())
        return {};
    return value.toString();
}

double Utilidades::NumericValue(const adodb::Variant& value) const {
    switch (value.kind()) {
        case adodb::Variant::Kind::Empty:
        case adodb::Variant::Kind::Null:
            return 0;
        case adodb::Variant::Kind::String:
            // Texts go through the leading-number rule, so "12abc" gives 12.
            return TextToNumber(value.toString());
        case adodb::Variant::Kind::Boolean:
            // True is -1 and false 0, as in VB.
            return value.toBool() ? -1 : 0;
        default:
            return value.toDouble();
    }
}

}  // namespace vandria::suite
