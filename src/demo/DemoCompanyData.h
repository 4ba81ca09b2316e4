#pragma once

#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"

#include <string>
#include <vector>

namespace vandria::demo {

// What the satellite databases need to know about the company just written.
struct CompanyFacts {
    // Users registered at head office after the last copy to the other databases: the
    // point-of-sale and company-group databases do not have them yet.
    std::vector<std::string> recentUsers;
};

// Fills a suite database that holds the schema and no rows with the demo company.
// Runs inside the caller's transaction; throws DemoError on failure.
CompanyFacts WriteCompanyData(SqliteFile& database, DemoSize size);

// Fills the statistics database.
void WriteStatisticsData(SqliteFile& database);

// Fills a point-of-sale or company-group database (schema created, no rows) with the
// catalogues, menu, settings, users and grants of the finished company database, which
// the caller has attached as "company", less what head office has not sent yet.
void WriteSatelliteData(SqliteFile& database, const CompanyFacts& facts);

// The stored (encoded) form of a user's password, as the login decodes it.
std::string StoredPassword(const std::string& plain);

}  // namespace vandria::demo
