#pragma once

#include <QString>

#include <exception>

namespace vandria::suite {

// A failure as the routines hand it to an error dialog: VB's Err object.
struct Failure {
    long Number = 0;
    QString Description;
    QString Source;

    // The program's own failures that are not ADO errors carry this number
    // (VB's "internal error") and the program's name as source.
    static constexpr long kInternalError = 51;

    // The failure behind a caught exception: an ADO error keeps its number,
    // description and source; any other exception becomes kInternalError with
    // its message and `source`.
    static Failure From(const std::exception& error, const QString& source = QStringLiteral("Vandria"));
};

}  // namespace vandria::suite
