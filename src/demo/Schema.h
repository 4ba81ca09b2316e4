#pragma once

#include <QString>

#include <string_view>

namespace vandria::demo {

// The SQL (SQLite dialect) that creates every table and view of a suite company database.
// The point-of-sale and company-group databases use the same schema.
std::string_view SuiteSchemaSql();

// The SQL that creates the statistics database "KX_ESTADISTICAS".
std::string_view StatisticsSchemaSql();

// Creates the database file `file` with the suite schema and no rows (for tests and tools).
// Fails, with the reason in `error`, when the file exists already or cannot be written.
bool CreateSuiteDatabase(const QString& file, QString* error = nullptr);

}  // namespace vandria::demo
