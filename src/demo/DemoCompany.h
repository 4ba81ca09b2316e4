#pragma once

#include <QString>
#include <QStringList>

namespace vandria::demo {

// How much data the demo company holds. Normal is a realistic small company; Large is the
// benchmark company (20,000 menu rows, 50,000 accounts, 5,000 families, 500 users, one
// user with 3,000 grants).
enum class DemoSize { Normal, Large };

// The names the demo company is reached by.
inline constexpr const char* kDemoServer = "VANDRIA";  // the embedded server
inline constexpr const char* kDemoDatabase = "DEMO";
inline constexpr const char* kStatisticsDatabase = "KX_ESTADISTICAS";
inline constexpr const char* kPointOfSaleDatabases[] = {"DEMO_PV01", "DEMO_PV02"};
inline constexpr const char* kGroupDatabase = "DEMO_GRUPO";
inline constexpr const char* kAdministrator = "ADMIN";
inline constexpr const char* kAdministratorPassword = "demo";
// The system code of the demo users and grants (the program edits it when started
// without an additional parameter).
inline constexpr const char* kDemoSystem = "XB714KD";

struct DemoResult {
    bool ok = false;       // the complete demo company is in place
    bool created = false;  // this call built it; false when it was already complete
    QString error;         // why it failed; empty when ok
    QString folder;        // <program folder>/databases
    QStringList files;     // the database files of the company, suite database first
    // Files that were in the way under a demo name without being a finished demo
    // database (a foreign or damaged file); each was kept under the name listed here.
    QStringList setAside;
};

// Creates (once) the demo company under <programFolder>/databases: DEMO.db,
// KX_ESTADISTICAS.db, two point-of-sale databases and a company-group database.
// When the complete company is already there it does nothing (created false). A company
// left half-made by an interrupted run is detected and built again (a missing database
// rebuilds the whole company). The files are built in a work folder and renamed into
// place at the end, so an interruption never leaves a company that passes for a finished
// one. On failure ok is false and error says why.
DemoResult CreateDemoCompany(const QString& programFolder, DemoSize size);

// True when every database of the demo company is in <programFolder>/databases and each
// was finished by CreateDemoCompany. Never changes anything.
bool DemoCompanyExists(const QString& programFolder);

// The file of a database of the embedded server in <programFolder>: "<folder>/databases/<NAME>.db".
QString DemoDatabaseFile(const QString& programFolder, const QString& database);

// The parameter string that starts the program on the demo company as the administrator,
// in the form the suite's programs pass to each other.
QString DemoParameterString();

}  // namespace vandria::demo
