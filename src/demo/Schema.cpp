/*
 * Hands out the two embedded schema texts and writes a new, empty suite database from the first
 * one. It refuses a file that already exists, so it never runs the schema over existing tables.
 */
#include "demo/Schema.h"

#include "demo/SqliteFile.h"

#include <QFileInfo>

namespace vandria::demo {

namespace embedded {
extern const char kSuiteSchema[];
extern const char kStatisticsSchema[];
}  // namespace embedded

std::string_view SuiteSchemaSql() {
    return embedded::kSuiteSchema;
}

std::string_view StatisticsSchemaSql() {
    return embedded::kStatisticsSchema;
}

bool CreateSuiteDatabase(const QString& file, QString* error) {
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(file);
        return false;
    }
    // Any DemoError from opening, running the schema or closing becomes the text in `error`. If
    // one is thrown, SqliteFile's destructor closes the handle as the block unwinds.
    try {
        SqliteFile database(file.toStdString(), SqliteFile::Mode::Create);
        database.Execute(SuiteSchemaSql());
        database.Close();
        return true;
    } catch (const DemoError& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return false;
    }
}

}  // namespace vandria::demo
