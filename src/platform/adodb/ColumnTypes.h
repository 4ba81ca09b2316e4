#pragma once

#include <QString>

namespace vandria::adodb {

// How a column's values are read back into Variants.
enum class ValueClass { Integer, Boolean, Double, Currency, Decimal, Date, Text, Binary, Unknown };

// A column type as SQL Server declares it ("varchar(50)", "numeric(18,2)",
// "datetime", "bit"), with the ADO field type it shows as.
struct DeclaredType {
    int type = 0;          // DataTypeEnum; 0 when the declaration names no known type
    long definedSize = 0;  // characters for text, bytes otherwise
    int precision = 0;
    int numericScale = 0;
    ValueClass valueClass = ValueClass::Unknown;
    // Declared text length that writes must respect (0: no limit).
    long maxLength = 0;
};

// Reads a declaration case-blind and blank-tolerant: "VARCHAR (50)", "nvarchar(max)",
// "int identity(1,1)". SQLite's own names (INTEGER, TEXT, REAL, NUMERIC, BLOB)
// map to their nearest SQL Server types.
DeclaredType ParseDeclaredType(const QString& declaration);

// Types whose values are text (char, varchar, text and their national forms).
bool IsTextType(int type);

}  // namespace vandria::adodb
