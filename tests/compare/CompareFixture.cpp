/*
 * Reads the task codes a user holds in the XB714KD system from a database of the demo company
 * copy, as a set.
 */
#include "CompareFixture.h"

#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "startup/Parametros.h"

#include <QDir>
#include <QFile>

namespace vandria::test {

std::set<std::string> CompareFixture::Tasks(const QString& database, const QString& user) {
    // Being a set, duplicate task rows collapse and order is lost, so tests compare only which
    // tasks exist.
    return Column(database,
                  "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "' AND SISTEMA = 'XB714KD'");
}

}  // namespace vandria::test
