/*
 * Maps the text of a SQL column declaration to an ADO field type, a defined size, a precision and
 * scale, and the class used to read its values back. ParseDeclaredType trims and lowercases the
 * text and splits off the base name before "(". It reads up to two arguments (or "max"), then
 * tests the first word, or the whole name for multi-word forms, against known types in a fixed
 * order. Names that match none of those fall through to substring tests on the whole name.
 * Anything left returns a default DeclaredType with type 0. Make fills the struct for every
 * branch, and IsTextType lists the text field types.
 */
#include "platform/adodb/ColumnTypes.h"

#include "platform/adodb/Enums.h"

namespace vandria::adodb {

namespace {

// Precision and scale default to 0, and maxLength stays 0 (no limit). Only text_type in
// ParseDeclaredType sets maxLength.
DeclaredType Make(int type, long size, ValueClass valueClass, int precision = 0, int scale = 0) {
    DeclaredType result;
    result.type = type;
    result.definedSize = size;
    result.valueClass = valueClass;
    result.precision = precision;
    result.numericScale = scale;
    return result;
}

}  // namespace

// True only for the seven character field types listed. adGUID is not among them, although a
// uniqueidentifier declaration parses with ValueClass::Text.
bool IsTextType(int type) {
    switch (type) {
        case adChar:
        case adVarChar:
        case adLongVarChar:
        case adWChar:
        case adVarWChar:
        case adLongVarWChar:
        case adBSTR:
            return true;
        default:
            return false;
    }
}

DeclaredType ParseDeclaredType(const QString& declaration) {
    // Every comparison below uses lower-case literals, so "VARCHAR" and "varchar" take the same
    // branch.
    QString text = declaration.trimmed().toLower();
    if (text.isEmpty()) {
        // A blank declaration gives type 0 and ValueClass::Unknown.
        return {};
    }
    // Base name: the words before "(", e.g. "double precision", "int identity".
    qsizetype paren = text.indexOf(u'(');
    // simplified() collapses inner blanks, so "varchar (50)" gives the name "varchar" and "double
    // precision" gives "double precision".
    QString name = (paren < 0 ? text : text.left(paren)).simplified();
    // For "int identity(1,1)" the name is "int identity" and firstWord is "int". The parentheses
    // belong to identity, so length, precision and scale all become 1, but the int branch ignores
    // them.
    QString firstWord = name.section(u' ', 0, 0);
    // -1 means no length was given or it did not parse, and precision and scale use -1 the same
    // way.
    long length = -1;  // -2: max
    int precision = -1;
    int scale = -1;
    if (paren >= 0) {
        // With no closing ")", the arguments run to the end of the text: "numeric(18,2" still
        // gives "18,2".
        qsizetype close = text.indexOf(u')', paren);
        QString args = text.mid(paren + 1, close < 0 ? -1 : close - paren - 1).simplified();
        // A missing second argument yields an empty string, whose toInt fails, so scale stays -1.
        QString first = args.section(u',', 0, 0).trimmed();
        QString second = args.section(u',', 1, 1).trimmed();
        if (first == QLatin1String("max")) {
            length = -2;
        } else {
            bool ok = false;
            // The first number serves as the length for text types and as the precision for
            // decimals: "numeric(18,2)" gives length 18, precision 18 and scale 2.
            int value = first.toInt(&ok);
            if (ok) {
                length = value;
                precision = value;
            }
            value = second.toInt(&ok);
            if (ok) {
                scale = value;
            }
        }
    }
    // With "max", the declaration becomes the long type at longSize with no limit. Otherwise the
    // size is the declared length, or 1 when none was given, and maxLength records a positive
    // length. For example, "varchar(50)" gives size 50 and maxLength 50, while "char" gives size 1
    // and maxLength 0.
    auto text_type = [&](int type, int longType, long longSize) {
        if (length == -2) {
            return Make(longType, longSize, ValueClass::Text);
        }
        long size = length > 0 ? length : 1;
        DeclaredType result = Make(type, size, ValueClass::Text);
        result.maxLength = length > 0 ? length : 0;
        return result;
    };

    // The multi-word names are tested here by whole name because "character varying" and "char
    // varying" would otherwise reach the char branch below through their first word.
    if (firstWord == QLatin1String("varchar") || name == QLatin1String("character varying") ||
        name == QLatin1String("char varying")) {
        // A varchar with no usable length gets 8000 with no write limit, rather than text_type's
        // size of 1.
        if (length < 0 && length != -2) {
            return Make(adVarChar, 8000, ValueClass::Text);
        }
        return text_type(adVarChar, adLongVarChar, 2147483647);
    }
    // Wide types count characters, so their long size is half that of adLongVarChar.
    if (firstWord == QLatin1String("nvarchar") || name == QLatin1String("national character varying")) {
        if (length < 0 && length != -2) {
            return Make(adVarWChar, 4000, ValueClass::Text);
        }
        return text_type(adVarWChar, adLongVarWChar, 1073741823);
    }
    // This branch also catches "character" forms not taken above, so its order after varchar
    // matters.
    if (firstWord == QLatin1String("char") || firstWord == QLatin1String("character")) {
        return text_type(adChar, adLongVarChar, 2147483647);
    }
    if (firstWord == QLatin1String("nchar") || name == QLatin1String("national character")) {
        return text_type(adWChar, adLongVarWChar, 1073741823);
    }
    // Unbounded text types carry no maxLength, so writes are not length-checked.
    if (firstWord == QLatin1String("text") || firstWord == QLatin1String("clob")) {
        return Make(adLongVarChar, 2147483647, ValueClass::Text);
    }
    if (firstWord == QLatin1String("ntext")) {
        return Make(adLongVarWChar, 1073741823, ValueClass::Text);
    }
    // A GUID is 16 bytes but is read back as text.
    if (firstWord == QLatin1String("uniqueidentifier")) {
        return Make(adGUID, 16, ValueClass::Text);
    }
    // The precision here is the decimal digit count of the integer type: 10 for 4 bytes, 5 for 2,
    // 3 for 1 and 19 for 8.
    if (firstWord == QLatin1String("int") || firstWord == QLatin1String("integer") ||
        firstWord == QLatin1String("mediumint")) {
        return Make(adInteger, 4, ValueClass::Integer, 10);
    }
    if (firstWord == QLatin1String("smallint")) {
        return Make(adSmallInt, 2, ValueClass::Integer, 5);
    }
    if (firstWord == QLatin1String("tinyint")) {
        return Make(adUnsignedTinyInt, 1, ValueClass::Integer, 3);
    }
    if (firstWord == QLatin1String("bigint")) {
        return Make(adBigInt, 8, ValueClass::Integer, 19);
    }
    // Any argument, as in "bit(1)", is ignored.
    if (firstWord == QLatin1String("bit") || firstWord == QLatin1String("boolean") ||
        firstWord == QLatin1String("bool")) {
        return Make(adBoolean, 2, ValueClass::Boolean);
    }
    // "double precision" arrives here through its first word. A "float(24)" argument is ignored,
    // so it still gives adDouble.
    if (firstWord == QLatin1String("float") || firstWord == QLatin1String("double")) {
        return Make(adDouble, 8, ValueClass::Double, 15);
    }
    if (firstWord == QLatin1String("real")) {
        return Make(adSingle, 4, ValueClass::Double, 7);
    }
    // Both money types use scale 4 and differ only in size and precision.
    if (firstWord == QLatin1String("money")) {
        return Make(adCurrency, 8, ValueClass::Currency, 19, 4);
    }
    if (firstWord == QLatin1String("smallmoney")) {
        return Make(adCurrency, 4, ValueClass::Currency, 10, 4);
    }
    // definedSize is always 19. For example, "decimal(10)" gives precision 10 and scale 0, while
    // bare "numeric" (or "decimal(max)") gives precision 18. A negative scale becomes 0.
    if (firstWord == QLatin1String("decimal") || firstWord == QLatin1String("numeric") ||
        firstWord == QLatin1String("dec")) {
        return Make(adNumeric, 19, ValueClass::Decimal, precision > 0 ? precision : 18,
                    scale > 0 ? scale : 0);
    }
    // All four forms share precision 23 and scale 3, and an argument such as "datetime2(7)" is
    // ignored.
    if (firstWord == QLatin1String("datetime") || firstWord == QLatin1String("smalldatetime") ||
        firstWord == QLatin1String("datetime2") || firstWord == QLatin1String("timestamp")) {
        return Make(adDBTimeStamp, 16, ValueClass::Date, 23, 3);
    }
    if (firstWord == QLatin1String("date")) {
        return Make(adDBDate, 6, ValueClass::Date, 10);
    }
    if (firstWord == QLatin1String("image") || firstWord == QLatin1String("blob")) {
        return Make(adLongVarBinary, 2147483647, ValueClass::Binary);
    }
    // A positive declared length is the size; any other value gives 8000.
    if (firstWord == QLatin1String("varbinary") || firstWord == QLatin1String("binary")) {
        return Make(adVarBinary, length > 0 ? length : 8000, ValueClass::Binary);
    }
    // SQLite's affinity rules for anything else.
    if (name.contains(QLatin1String("int"))) {
        return Make(adInteger, 4, ValueClass::Integer, 10);
    }
    // These names get a plain 8000-character varchar with no write limit: for example, "nvarchar2"
    // matches no first word but contains "char".
    if (name.contains(QLatin1String("char")) || name.contains(QLatin1String("clob")) ||
        name.contains(QLatin1String("text"))) {
        return Make(adVarChar, 8000, ValueClass::Text);
    }
    // "floa" and "doub" catch names such as "floating point" or "doubles".
    if (name.contains(QLatin1String("real")) || name.contains(QLatin1String("floa")) ||
        name.contains(QLatin1String("doub"))) {
        return Make(adDouble, 8, ValueClass::Double, 15);
    }
    // Unmatched names such as "xml" give type 0 and ValueClass::Unknown.
    return {};
}

}  // namespace vandria::adodb
