/*
 * Builds, for each lookup test, a fresh company database EMPRESA in the temporary program folder
 * and opens the program's shared data-access object on it. The constructor first clears the shared
 * state an earlier test may have left. It then creates the suite schema, loads the rows of kDatos
 * through Exec and only then calls OpenCompany, so the program's connection opens on a database
 * that already holds the seeded data. Exec and SetSetting write straight to the SQLite file
 * through their own handle. LoadedDialog and Column drive a lookup dialog and read its list back
 * in screen order.
 */
#include "lookup/LookupFixture.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/Schema.h"
#include "demo/SqliteFile.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/LookupListModel.h"
#include "platform/adodb/EmbeddedServers.h"
#include "startup/LookupSettings.h"
#include "suite/Suite.h"

#include <QApplication>
#include <QDir>

namespace vandria::test {

namespace {

// Seller names mix upper and lower case, share prefixes such as GA and include an apostrophe,
// doubled here as SQL requires. LK_PRUEBA has one column each of NOCASE text, money, numeric and
// datetime, and its dates are not in row order.
const char* const kDatos = R"(
INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE, COMISION) VALUES
    ('0001', 'PEREZ JUAN', 1.5), ('0002', 'GOMEZ ANA', 2), ('0003', 'GARCIA LUIS', 0),
    ('0004', 'O''BRIEN PATRICK', 3), ('0005', 'GARCIA ANA', 1), ('0006', 'GAMBOA ROSA', 2.25),
    ('0007', 'gallardo marta', 0), ('0008', 'ZAPATA ELSA', 4);
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES
    ('ADMIN', 'XB714KD'), ('ANA', 'XB714KD'), ('ANDRES', 'XB714KD'), ('BEATRIZ', 'XB714KD'),
    ('ATOQJJWBTT QVEEZU RB', 'XB714KD'), ('CARLOS', 'OTRO');
CREATE TABLE LK_PRUEBA (
    CODIGO varchar(4) COLLATE NOCASE,
    DESCRIPCION varchar(100) COLLATE NOCASE,
    IMPORTE money,
    PRECIO numeric(18,2),
    FECHA datetime);
INSERT INTO LK_PRUEBA VALUES
    ('A1', 'PRIMERA', 10.5, 1, '2024-03-01'), ('A2', 'SEGUNDA', 20, 2, '2023-12-31'),
    ('A3', 'TERCERA', 30, 3, '2024-01-15');
)";

}  // namespace

LookupFixture::LookupFixture() {
    // Before this test's database exists, this clears the session, the program-wide objects, the
    // shared lookup and the embedded servers that an earlier test in the same process may have
    // left.
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
    lookup::ReleaseSharedLookup();
    adodb::EmbeddedServers::Reset();
    startup::SharedLookupSettings() = {};
    // The database file goes under databases in the program folder, and that directory has to
    // exist before CreateSuiteDatabase writes there.
    QDir().mkpath(folder_.Path() + "/databases");
    QString error;
    const QString file = demo::DemoDatabaseFile(folder_.Path(), QStringLiteral("EMPRESA"));
    // A failure is recorded with the error text, and the constructor still goes on.
    EXPECT_TRUE(demo::CreateSuiteDatabase(file, &error)) << error.toStdString();
    Exec(QString::fromUtf8(kDatos));
    OpenCompany();
}

// Releases the shared lookup, the session and the program-wide objects, so the next test starts
// with none of this test's state.
LookupFixture::~LookupFixture() {
    lookup::ReleaseSharedLookup();
    data::ResetSession();
    suite::ReleaseProgramWideObjects();
}

// Each call opens its own handle on the EMPRESA file in Create mode, runs the whole script and
// closes the handle when file leaves scope. It is independent of the program's open connection.
void LookupFixture::Exec(const QString& sql) {
    demo::SqliteFile file(demo::DemoDatabaseFile(folder_.Path(), QStringLiteral("EMPRESA")).toStdString(),
                          demo::SqliteFile::Mode::Create);
    file.Execute(sql.toStdString());
}

// Stores a value under group DATOS. INSERT OR REPLACE lets a later call with the same key
// overwrite the earlier value, and key and value are placed into the statement as given.
void LookupFixture::SetSetting(const QString& clave, const QString& valor) {
    Exec(QStringLiteral(
             "INSERT OR REPLACE INTO TA_CONFIGURACION (Clave, Grupo, Valor) VALUES ('%1', 'DATOS', '%2')")
             .arg(clave, valor));
}

void LookupFixture::OpenCompany() {
    data::DB_Dll& db = data::SharedDB();
    // The embedded server, with database, user and password all EMPRESA.
    db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
    db.gDBName = QStringLiteral("EMPRESA");
    db.gUsuario = db.gDBName;
    db.gUserPassWord = db.gDBName;
    db.OpenServerADODB(false, 3, QString(), false, false);
    // gOpenFlag is the only check that the open worked, and ASSERT leaves this function at once
    // when it did not.
    ASSERT_TRUE(db.gOpenFlag) << "the company database did not open";
}

lookup::Lib_FrmCons3* LookupFixture::LoadedDialog(const QString& sql, const QString& campoDevuelto) {
    auto* dialog = new lookup::Lib_FrmCons3();
    // Sorting by the list is turned on only when the statement has no ORDER BY of its own, in any
    // letter case. For example, "select nombre from t order by nombre" leaves OrdenarPorLwv false.
    dialog->OrdenarPorLwv = !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
    dialog->Sql = sql;
    dialog->CampoDevuelto = campoDevuelto;
    // Form_Load runs after Sql and CampoDevuelto are set. Showing, activating and processing
    // pending events then lets the dialog handle what it queued while loading before it is
    // returned.
    dialog->Form_Load();
    dialog->show();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    return dialog;
}

// Reads through Lista(), so the texts follow the dialog's current sort, starting with row 0.
QStringList LookupFixture::Column(const lookup::Lib_FrmCons3& dialog, int column) {
    QStringList texts;
    for (int row = 0; row < dialog.Lista().rowCount(); ++row)
        texts.append(dialog.Lista().Text(row, column));
    return texts;
}

}  // namespace vandria::test
