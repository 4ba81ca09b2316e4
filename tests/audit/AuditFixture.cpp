/*
 * ClearTrail empties the audit table in the fixture's DEMO database file, checking sqlite_master
 * first so a file without that table is left untouched.
 */
#include "AuditFixture.h"

#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "startup/Parametros.h"

#include <QDir>
#include <QFile>

namespace vandria::test {

void AuditFixture::ClearTrail() {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), "DEMO").toStdString(),
                          demo::SqliteFile::Mode::Create);
    if (file.QueryInteger("SELECT COUNT(*) FROM sqlite_master WHERE name = 'VANDRIA_AUDITORIA'") > 0)
        file.Execute("DELETE FROM VANDRIA_AUDITORIA");
}

}  // namespace vandria::test
