#pragma once

#include <QString>

#include <stdexcept>

namespace vandria::adodb {

// The failure of an ADO call, as VB's Err object shows it: the error number (an
// ADO number such as 3021, or the provider's HRESULT such as -2147217900), the
// description and the source. The provider's own errors (native number, SQL
// state) are in the connection's Errors collection.
class ComError : public std::runtime_error {
public:
    ComError(long number, QString description, QString source = QStringLiteral("ADODB"));

    long Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }

    // The same failure with context added to its description ("... while executing <sql>").
    ComError WithContext(const QString& context) const;

private:
    long number_;
    QString description_;
    QString source_;
};

// One entry of a connection's Errors collection.
struct Error {
    long Number = 0;       // HRESULT of the failure
    long NativeError = 0;  // SQL Server's error number (2627, 547, 208, ...)
    QString SQLState;      // five characters, "23000" and so on
    QString Description;   // the provider's own message, kept whole
    QString Source;        // provider name
};

}  // namespace vandria::adodb
