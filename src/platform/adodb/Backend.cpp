/*
 * Builds the ProviderError values that backends throw, and the read-back values for inserts whose
 * stored row the database cannot report.
 */
#include "platform/adodb/Backend.h"

#include "platform/adodb/Enums.h"

namespace vandria::adodb {

// what() reads "(hresult) description": hresult 5 and "Bad" give "(5) Bad".
ProviderError::ProviderError(long hresult, QString description, std::vector<Error> errors)
    : std::runtime_error((QStringLiteral("(%1) ").arg(hresult) + description).toStdString()),
      hresult_(hresult),
      description_(std::move(description)),
      errors_(std::move(errors)) {}

ProviderError ProviderError::Single(long hresult, long nativeError, const QString& sqlState,
                                    const QString& description, const QString& source) {
    // The single entry's Number is the HRESULT itself, and the provider's own code goes in
    // NativeError.
    Error entry;
    entry.Number = hresult;
    entry.NativeError = nativeError;
    entry.SQLState = sqlState;
    entry.Description = description;
    entry.Source = source;
    return ProviderError(hresult, description, {entry});
}

ProviderError ProviderError::NoSuchDatabase(const QString& database, const QString& source) {
    return Single(
        DB_E_ERRORSINCOMMAND, 911, QStringLiteral("42000"),
        QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
            .arg(database),
        source);
}

ProviderError ProviderError::SwitchInsideTransaction(const QString& database, const QString& source) {
    return Single(DB_E_ERRORSINCOMMAND, 0, QStringLiteral("25000"),
                  QStringLiteral("Cannot switch to database '%1' inside a transaction.").arg(database),
                  source);
}

std::vector<Variant> GivenValues(const std::vector<ColumnValue>& values,
                                 const std::vector<QString>& readBack) {
    std::vector<Variant> result;
    // There is one result per readBack name, in readBack order. The inner loop does not break, so
    // when two given columns differ only in case the later one wins: values {Id=1, id=2} with
    // readBack {ID, Name} give {2, Null}.
    for (const QString& name : readBack) {
        Variant value = Variant::Null();
        for (const ColumnValue& given : values) {
            if (given.column.compare(name, Qt::CaseInsensitive) == 0)
                value = given.value;
        }
        result.push_back(value);
    }
    return result;
}

}  // namespace vandria::adodb
