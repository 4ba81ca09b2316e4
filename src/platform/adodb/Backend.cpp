#include "platform/adodb/Backend.h"

namespace vandria::adodb {

ProviderError::ProviderError(long hresult, QString description, std::vector<Error> errors)
    : std::runtime_error((QStringLiteral("(%1) ").arg(hresult) + description).toStdString()),
      hresult_(hresult),
      description_(std::move(description)),
      errors_(std::move(errors)) {}

ProviderError ProviderError::Single(long hresult, long nativeError, const QString& sqlState,
                                    const QString& description, const QString& source) {
    Error entry;
    entry.Number = hresult;
    entry.NativeError = nativeError;
    entry.SQLState = sqlState;
    entry.Description = description;
    entry.Source = source;
    return ProviderError(hresult, description, {entry});
}

std::vector<Variant> GivenValues(const std::vector<ColumnValue>& values, const std::vector<QString>& readBack) {
    std::vector<Variant> result;
    for (const QString& name : readBack) {
        Variant value = Variant::Null();
        for (const ColumnValue& given : values) {
            if (given.column.compare(name, Qt::CaseInsensitive) == 0) value = given.value;
        }
        result.push_back(value);
    }
    return result;
}

}  // namespace vandria::adodb
