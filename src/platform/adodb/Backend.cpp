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

}  // namespace vandria::adodb
