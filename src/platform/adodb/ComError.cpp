/*
 * Builds ComError exceptions whose what() text is "(number) description", and makes copies with
 * added context.
 */
#include "platform/adodb/ComError.h"

namespace vandria::adodb {

namespace {

std::string WhatText(long number, const QString& description) {
    return (QStringLiteral("(%1) ").arg(number) + description).toStdString();
}

}  // namespace

ComError::ComError(long number, QString description, QString source)
    : std::runtime_error(WhatText(number, description)),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

// An empty context returns a copy unchanged. Otherwise a new error is built, so what() is
// regenerated from the extended description, with number and source kept.
ComError ComError::WithContext(const QString& context) const {
    if (context.isEmpty()) {
        return *this;
    }
    return ComError(number_, description_ + QLatin1Char(' ') + context, source_);
}

}  // namespace vandria::adodb
