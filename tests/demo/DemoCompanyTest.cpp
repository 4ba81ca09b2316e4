/*
 * Builds the demo company into temporary folders and checks the resulting SQLite files through a
 * plain read-only connection, as an outside tool would see them. The NormalCompany fixture creates
 * one company for the whole suite, and its tests only read from it. Those tests check that the
 * menu, users, grants, accounts and settings fit what the suite's screens and loaders expect, that
 * the satellite databases carry the replicated keys, and that every text column compares
 * case-blind. The standalone tests create their own folders to cover idempotent recreation,
 * byte-identical output, recovery from leftover files, a blocked folder, the large benchmark
 * sizes, and the empty schema.
 */
#include "demo/DemoCompany.h"
#include "demo/Schema.h"
#include "suite/Utilidades.h"

#include <gtest/gtest.h>

#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vandria::demo {
namespace {

// A connection through the stock SQLite library, with no collation of our own: what any
// SQLite tool sees of the files.
class PlainDatabase {
public:
    // A failed open is recorded as a non-fatal failure, so the test keeps running and its later
    // queries report further failures.
    explicit PlainDatabase(const QString& file) {
        if (sqlite3_open_v2(file.toUtf8().constData(), &database_, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file.toStdString();
    }
    // sqlite3_close is a no-op for a null handle, so this also holds when the open failed.
    ~PlainDatabase() { sqlite3_close(database_); }
    // Copying is disabled so the handle is closed exactly once.
    PlainDatabase(const PlainDatabase&) = delete;
    PlainDatabase& operator=(const PlainDatabase&) = delete;

    // Every row of a query, each column as text ("" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        // A statement that does not compile adds a failure and returns no rows, which Text and
        // Number then read as empty or 0.
        if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(database_);
            return rows;
        }
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string> row;
            // The column count is read from the prepared statement, so every row has the same
            // width as the result.
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.emplace_back(text ? text : "");
            }
            rows.push_back(std::move(row));
        }
        // The loop ends on the first non-row code; anything other than SQLITE_DONE means the query
        // failed partway.
        if (code != SQLITE_DONE)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(database_);
        // Finalised on both the success and the error path after stepping starts.
        sqlite3_finalize(statement);
        return rows;
    }
    // Returns the first column of the first row, or empty text when the query returns nothing.
    std::string Text(const std::string& sql) const {
        auto rows = Rows(sql);
        return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    }
    // Used for counts and other non-negative results. The leading "0" turns an empty result into
    // 0, and "42" into "042", which std::stoll reads as 42.
    long long Number(const std::string& sql) const { return std::stoll("0" + Text(sql)); }
    // Collects the first column of every row.
    std::vector<std::string> Column(const std::string& sql) const {
        std::vector<std::string> values;
        for (const auto& row : Rows(sql))
            values.push_back(row.at(0));
        return values;
    }
    // Returns table and view names, excluding SQLite's own, as a set so two databases compare
    // regardless of order.
    std::set<std::string> Tables() const {
        auto names = Column(
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite%'");
        return {names.begin(), names.end()};
    }
    // Exposes the raw handle for sqlite3_table_column_metadata, which has no SQL form.
    sqlite3* Handle() const { return database_; }

private:
    sqlite3* database_ = nullptr;
};

// The five databases of the company; the first is the main one, which CreateDemoCompany also lists
// first.
QStringList DemoNames() {
    return {"DEMO", "KX_ESTADISTICAS", "DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"};
}

// SHA-256 of the whole file; a file that cannot be opened gives an empty digest.
QByteArray Digest(const QString& file) {
    QFile content(file);
    if (!content.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256);
}

// Converts a stored password back to plain text with the suite's own Utilidades decoder.
std::string Decode(const std::string& stored) {
    return suite::Utilidades().Decode(QString::fromStdString(stored)).toStdString();
}

// One normal company, built once and only read by the tests of this fixture.
class NormalCompany : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. The folder and result are kept in
    // heap-allocated statics so they outlive each test object.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        result_ = new DemoResult(CreateDemoCompany(folder_->path(), DemoSize::Normal));
    }
    // The result is freed first, then the QTemporaryDir; deleting the QTemporaryDir removes the
    // folder and every database in it.
    static void TearDownTestSuite() {
        delete result_;
        delete folder_;
    }
    // Each test stops here with the creation error instead of failing on its own queries.
    void SetUp() override { ASSERT_TRUE(result_->ok) << result_->error.toStdString(); }

    // Maps a database name to its file under this fixture's folder.
    static QString File(const char* database) {
        return DemoDatabaseFile(folder_->path(), QString::fromLatin1(database));
    }

    static QTemporaryDir* folder_;
    static DemoResult* result_;
};

QTemporaryDir* NormalCompany::folder_ = nullptr;
DemoResult* NormalCompany::result_ = nullptr;

// Checks that creation reports success with nothing set aside, and that each of the five databases
// is a file at databases/NAME.db.
TEST_F(NormalCompany, WritesEveryDatabaseOfTheCompanyAsAFile) {
    EXPECT_TRUE(result_->created);
    EXPECT_TRUE(result_->setAside.isEmpty());
    // Five files, one for each name in DemoNames.
    ASSERT_EQ(result_->files.size(), 5);
    EXPECT_EQ(result_->files.first(), File("DEMO"));
    for (const QString& name : DemoNames()) {
        QString file = DemoDatabaseFile(folder_->path(), name);
        EXPECT_EQ(file, QDir(folder_->path()).filePath("databases/" + name + ".db"));
        EXPECT_TRUE(result_->files.contains(file)) << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    EXPECT_TRUE(DemoCompanyExists(folder_->path()));
    // Nothing of the work folders is left beside the databases.
    QStringList leftovers = QDir(result_->folder).entryList({".demo-build-*"}, QDir::Dirs | QDir::Hidden);
    EXPECT_TRUE(leftovers.isEmpty());
}

// The menu loader and the module settings both depend on this catalogue's structure.
TEST_F(NormalCompany, MenuCatalogueIsLargeNestedAndCoversTheTenModules) {
    PlainDatabase demo(File("DEMO"));
    // The ORBA menu must have at least 800 enabled entries, plus some disabled ones on the next
    // line.
    EXPECT_GE(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 1"), 800);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 0"), 0);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'TELMOR'"), 0);
    // The menu loader adds a child only after its parent (rows come ordered by Orden, a
    // missing Orden taking the key); a child sorting first would be lost.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_MENU c WHERE c.Titulo IS NOT NULL AND NOT EXISTS ("
                          "SELECT 1 FROM TA_MENU p WHERE p.MENU = c.MENU AND p.Clave = c.Titulo "
                          "AND COALESCE(p.Orden, p.Clave) < COALESCE(c.Orden, c.Clave))"),
              0);
    // Some rows have no Orden, so the fallback to the key in the ordering check above is
    // exercised.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE Orden IS NULL"), 0);
    // The recursive query starts from the root rows (null Titulo) at level 1 and goes one level
    // deeper for each child; the deepest branch must reach level 4.
    EXPECT_GE(demo.Number("WITH RECURSIVE depth(Clave, level) AS ("
                          "SELECT Clave, 1 FROM TA_MENU WHERE MENU = 'ORBA' AND Titulo IS NULL UNION ALL "
                          "SELECT m.Clave, d.level + 1 FROM TA_MENU m JOIN depth d ON m.Titulo = d.Clave "
                          "WHERE m.MENU = 'ORBA') SELECT MAX(level) FROM depth"),
              4);
    // Each module owns a branch, found by the leading characters of the keys; the
    // settings hold the codes the menu loader reads.
    const std::map<std::string, std::string> modules = {
        {"TITPRESUPUESTO", "D30"}, {"TITORDENDETRABAJO", "D40"},  {"TITORDENDEPRODUCCION", "D4020"},
        {"TITCOMPRAS", "D50"},     {"TITORDENDECOMPRA", "D5080"}, {"TITORDENDEPAGO", "D5090"},
        {"TITVENTAS", "D60"},      {"TITCAJAYBANCOS", "D75"},     {"TITSTOCK", "D80"},
        {"TITCONTABLE", "D95"}};
    // For example, TITVENTAS must hold D60, and at least 20 enabled keys must start with "D60".
    // Because D4020 starts with D40, the rows of that branch also count toward D40.
    for (const auto& [key, code] : modules) {
        EXPECT_EQ(demo.Text("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = '" + key + "'"), code);
        EXPECT_GE(demo.Number(
                      "SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 1 AND Clave LIKE '" +
                      code + "%'"),
                  20)
            << code;
    }
    // Exactly ten module switches are on, one for each entry in the map above.
    EXPECT_EQ(
        demo.Number("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'MODULO%' AND Valor = 'SI'"), 10);
    // Every task names the program that runs it.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_MENU c WHERE NOT EXISTS (SELECT 1 FROM TA_MENU k "
                          "WHERE k.MENU = c.MENU AND k.Titulo = c.Clave) AND COALESCE(c.Proceso, '') = ''"),
              0);
    // The program's own task, so that the access log can name it.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE Proceso LIKE '%vandria%'"), 2);
}

// Checks users and groups, the grants a group imposes on its members, and the values the task
// screen offers.
TEST_F(NormalCompany, UsersGroupsAndGrantsAreConsistent) {
    PlainDatabase demo(File("DEMO"));
    // At least 30 real users (not groups) belong to the system code used throughout these tests.
    EXPECT_GE(demo.Number(
                  "SELECT COUNT(*) FROM TA_USUARIOS WHERE SISTEMA = 'XB714KD' AND COALESCE(ESGRUPO, 0) = 0"),
              30);
    // The column is read as text, so the flag compares as "1".
    EXPECT_EQ(demo.Text("SELECT Administrador FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'"), "1");
    EXPECT_EQ(Decode(demo.Text("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'")), "demo");
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'"), 1);
    // The stored passwords are encoded, and each user's is its name in lower case.
    EXPECT_NE(demo.Text("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'SUPERVISOR'"), "supervisor");
    // For instance, SUPERVISOR must decode to "supervisor"; ADMIN and DEMO are left out because
    // their passwords differ.
    for (const auto& row :
         demo.Rows("SELECT NOMBRE, Password FROM TA_USUARIOS WHERE COALESCE(ESGRUPO, 0) = 0 "
                   "AND NOMBRE NOT IN ('ADMIN', 'DEMO')")) {
        // Lower-cases byte by byte, which is enough for ASCII names.
        std::string lower = row[0];
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(Decode(row[1]), lower) << row[0];
    }

    // Groups with members and with different options.
    EXPECT_GE(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS WHERE ESGRUPO = 1"), 3);
    // Every group has at least one member.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS g WHERE ESGRUPO = 1 AND NOT EXISTS "
                          "(SELECT 1 FROM TA_USUARIOS m WHERE m.GRUPO = g.NOMBRE)"),
              0);
    // Each of the three flags becomes its text or "n" when null. The concatenation then labels
    // each group's combination of options, and at least three groups must have different
    // combinations.
    EXPECT_GE(demo.Number("SELECT COUNT(DISTINCT COALESCE(CAJASIND, 'n') || COALESCE(UNEGOCIOIND, 'n') || "
                          "COALESCE(MENUIND, 'n')) FROM TA_USUARIOS WHERE ESGRUPO = 1"),
              3);
    // A group that does not keep menus individual imposes its grants on every member.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS m JOIN TA_USUARIOS g ON m.GRUPO = g.NOMBRE "
                          "WHERE COALESCE(g.MENUIND, 0) = 0 AND EXISTS ("
                          "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = m.NOMBRE EXCEPT "
                          "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = g.NOMBRE UNION ALL "
                          "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = g.NOMBRE EXCEPT "
                          "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = m.NOMBRE)"),
              0);
    // At least one member of such a group exists, so the equality check above is not met by an
    // empty join.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS m JOIN TA_USUARIOS g ON m.GRUPO = g.NOMBRE "
                          "WHERE COALESCE(g.MENUIND, 0) = 0"),
              0);
    // IS NOT treats two nulls as equal, so a member and group that both lack a cash box or unit
    // pass.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS m JOIN TA_USUARIOS g ON m.GRUPO = g.NOMBRE "
                          "WHERE (COALESCE(g.CAJASIND, 0) = 0 AND m.idcaja IS NOT g.idcaja) "
                          "OR (COALESCE(g.UNEGOCIOIND, 0) = 0 AND m.UNegocio IS NOT g.UNegocio)"),
              0);

    // Grants name enabled tasks, and a granted task's parent is granted too (checking a
    // node checks its parent).
    EXPECT_EQ(
        demo.Number(
            "SELECT COUNT(*) FROM TA_TAREAS t WHERE t.SISTEMA = 'XB714KD' AND NOT EXISTS ("
            "SELECT 1 FROM TA_MENU m WHERE m.MENU = 'ORBA' AND m.Clave = t.TAREA AND m.HABILITADO = 1)"),
        0);
    // For each granted task with a parent (non-null Titulo), that parent must be granted to the
    // same user in the same system.
    EXPECT_EQ(demo.Number(
                  "SELECT COUNT(*) FROM TA_TAREAS t JOIN TA_MENU m ON m.MENU = 'ORBA' AND m.Clave = t.TAREA "
                  "WHERE m.Titulo IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TA_TAREAS p "
                  "WHERE p.USUARIO = t.USUARIO AND p.SISTEMA = t.SISTEMA AND p.TAREA = m.Titulo)"),
              0);
    // Groups are included here too: every system user or group has at least one grant.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS u WHERE SISTEMA = 'XB714KD' AND NOT EXISTS "
                          "(SELECT 1 FROM TA_TAREAS t WHERE t.USUARIO = u.NOMBRE)"),
              0);

    // Every attribute the task screen shows takes more than one value somewhere.
    for (const char* column : {"sucot",
                               "letot",
                               "IdVendedor",
                               "V_Modificaprecio",
                               "permitebloqueo",
                               "ModificaListaPrecios",
                               "ModificaCostos",
                               "V_CantidadNegativa",
                               "Administrador",
                               "V_Descuentos",
                               "CondicionVenta",
                               "V_Recargos",
                               "V_Cotizacion",
                               "V_ConsultaHistorica",
                               "ADMINCENTRAL",
                               "astanular",
                               "astmodificar",
                               "provblockcondcpra",
                               "provsolocondcpra",
                               "verproforma",
                               "V_AbrirCajon",
                               "ChkSolicitudPnlSinOT",
                               "HelpCenter",
                               "VerChequesEnAgenda",
                               "CierreCiego",
                               "StockOcultaImportes",
                               "AnulaBonos",
                               "MuestraImporteOT",
                               "V_ModificaArtLuegoDeCargado",
                               "email_server",
                               "eMail_ServerOtro",
                               "email_usuario",
                               "email_password",
                               "email_nombre",
                               "email_de",
                               "clasepusa",
                               "UNegocio",
                               "idcaja",
                               "IdDeposito",
                               "GRUPO",
                               "CambiarProximoInicio"}) {
        // Nulls are counted as the value "(null)", so a column that is null for some users and set
        // for others also has two values.
        EXPECT_GE(demo.Number(std::string("SELECT COUNT(DISTINCT COALESCE(") + column +
                              ", '(null)')) FROM TA_USUARIOS WHERE COALESCE(ESGRUPO, 0) = 0"),
                  2)
            << column;
    }
    // The codes users carry exist, and a user's cash box and warehouse are among those
    // the task screen offers for the user's business unit.
    EXPECT_EQ(
        demo.Number(
            "SELECT COUNT(*) FROM TA_USUARIOS u WHERE "
            "(u.UNegocio IS NOT NULL AND u.UNegocio NOT IN (SELECT Codigo FROM V_TA_UNIDADNEGOCIO)) OR "
            "(u.IdVendedor IS NOT NULL AND u.IdVendedor NOT IN (SELECT IDVENDEDOR FROM V_TA_VENDEDORES)) OR "
            "(u.idcaja IS NOT NULL AND u.idcaja NOT IN (SELECT IDCAJAS FROM V_TA_CAJAS c WHERE "
            "TRIM(COALESCE(c.UNIDADNEGOCIO, '')) = '' OR c.UNIDADNEGOCIO = u.UNegocio)) OR "
            "(u.IdDeposito IS NOT NULL AND u.IdDeposito NOT IN (SELECT IdDeposito FROM V_TA_DEPOSITO d "
            "WHERE d.COMPARTIDO = 1 OR d.UNIDADNEGOCIO = u.UNegocio))"),
        0);
    // The parameter string of the demo logs the administrator in.
    QString parameters = DemoParameterString();
    // The search ignores case, so "@password" also matches.
    int key = parameters.indexOf("@Password", 0, Qt::CaseInsensitive);
    ASSERT_GE(key, 0);
    // Skips the nine characters of "@Password", reads up to the next ';', then drops '=' and
    // blanks. For "@Password=demo;" the slice is "=demo", which becomes "demo".
    QString value = parameters.mid(key + 9, parameters.indexOf(';', key) - key - 9).remove('=').trimmed();
    EXPECT_EQ(value.toStdString(),
              Decode(demo.Text("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'")));
    // The main database is the one the parameters select.
    EXPECT_TRUE(parameters.contains("@dbname=DEMO;")) << parameters.toStdString();
}

// Checks accounts, families, business units, cash boxes, warehouses and sellers against what the
// screens read back.
TEST_F(NormalCompany, AccountsFamiliesAndPlacesFitTheScreens) {
    PlainDatabase demo(File("DEMO"));
    // At least 500 accounts in total.
    EXPECT_GE(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS"), 500);
    // The payment-means list of the task screen.
    EXPECT_GE(
        demo.Number("SELECT COUNT(*) FROM MA_CUENTAS WHERE MedioDePago <> '' AND NOT MedioDePago IS NULL "
                    "AND bloqueo = 0"),
        10);
    // Blocked payment means and payment means with an empty optional code both exist, so the
    // screen's filters see both cases.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS WHERE MedioDePago <> '' AND bloqueo = 1"), 0);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS WHERE MedioDePago <> '' AND CodigoOpcional = ''"),
              0);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS WHERE TIPOVISTA = 'CL'"), 0);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS WHERE TIPOVISTA = 'PR'"), 0);
    // Assignment rows exist, and the next check requires each to reference an existing account.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS"), 0);
    EXPECT_EQ(
        demo.Number(
            "SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE Cuenta NOT IN (SELECT CODIGO FROM MA_CUENTAS)"),
        0);
    // The group screen nests accounts and families by code length and reads the code back
    // from the text before the first "-"; the task screen reads the code from the last 15
    // characters of a row.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS WHERE LENGTH(CODIGO) > 15 OR CODIGO LIKE '%-%'"),
              0);
    // A dotted code needs a shorter code that is its prefix followed by a dot, and is at most six
    // characters longer. For example, a code 1.01.003 would need 1.01, which is four characters
    // shorter.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS c WHERE INSTR(CODIGO, '.') > 0 AND NOT EXISTS ("
                          "SELECT 1 FROM MA_CUENTAS p WHERE LENGTH(p.CODIGO) < LENGTH(c.CODIGO) AND "
                          "c.CODIGO LIKE p.CODIGO || '.%' AND LENGTH(c.CODIGO) - LENGTH(p.CODIGO) <= 6)"),
              0);
    // Account codes come in exactly four lengths.
    EXPECT_EQ(demo.Number("SELECT COUNT(DISTINCT LENGTH(CODIGO)) FROM MA_CUENTAS"), 4);
    EXPECT_GE(demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS"), 100);
    // Family ids nest two characters per level: an id 0102 needs a family 01, and ids of two
    // characters or fewer are roots.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS c WHERE LENGTH(IDFAMILIA) > 2 AND NOT EXISTS ("
                          "SELECT 1 FROM V_TA_FAMILIAS p WHERE p.IDFAMILIA = SUBSTR(c.IDFAMILIA, 1, "
                          "LENGTH(c.IDFAMILIA) - 2))"),
              0);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS_USUARIOS"), 0);
    // Family assignments reference existing families.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS_USUARIOS WHERE IDFAMILIA NOT IN "
                          "(SELECT IDFAMILIA FROM V_TA_FAMILIAS)"),
              0);
    // A group with every family assigned: the screen then checks the families' root.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'DEPOSITO'"),
              demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS"));

    // Exactly three business units, each with at least one cash box.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"), 3);
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO u WHERE NOT EXISTS "
                          "(SELECT 1 FROM V_TA_CAJAS c WHERE c.UNIDADNEGOCIO = u.Codigo)"),
              0);
    // Boxes with a null unit and boxes with an empty unit both exist; the user check above treats
    // both as shared.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM V_TA_CAJAS WHERE UNIDADNEGOCIO IS NULL"), 0);
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM V_TA_CAJAS WHERE UNIDADNEGOCIO = ''"), 0);
    // Shared warehouses exist, as well as unshared ones with no unit, covering both branches of
    // the warehouse filter.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM V_TA_DEPOSITO WHERE COMPARTIDO = 1"), 0);
    EXPECT_GT(
        demo.Number("SELECT COUNT(*) FROM V_TA_DEPOSITO WHERE UNIDADNEGOCIO IS NULL AND COMPARTIDO = 0"), 0);
    // Exactly ten sellers.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_VENDEDORES"), 10);
    // Codes occupy exactly the 4 characters the screens' code lists read back.
    for (const char* query :
         {"SELECT Codigo FROM V_TA_UNIDADNEGOCIO", "SELECT IDCAJAS FROM V_TA_CAJAS",
          "SELECT IdDeposito FROM V_TA_DEPOSITO", "SELECT IDVENDEDOR FROM V_TA_VENDEDORES"})
        for (const std::string& code : demo.Column(query))
            EXPECT_EQ(code.size(), 4u) << query << ": " << code;
}

// Checks key settings, the points of sale and group database they point to, and the statistics
// database.
TEST_F(NormalCompany, SettingsAndPointsOfSaleReachTheOtherDatabases) {
    PlainDatabase demo(File("DEMO"));
    // Each key must appear exactly once.
    for (const char* key : {"SS_CONFIDENCIALIDAD", "SS_BloqueoActivo", "UTILIZARFECHADIA", "tituloclientes",
                            "tituloproveedores", "GRP_Tipos", "THEME", "TopConsArt"})
        EXPECT_EQ(
            demo.Number(std::string("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = '") + key + "'"), 1)
            << key;
    EXPECT_EQ(demo.Text("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'SS_BloqueoActivo'"), "SI");
    EXPECT_EQ(demo.Text("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'GRP_Deshabilitado'"), "0");
    // The table list is pipe-delimited, so the search includes the pipes to match the whole name.
    EXPECT_NE(
        demo.Text("SELECT valoraux FROM TA_CONFIGURACION WHERE Clave = 'GRP_Tablas'").find("|TA_TAREAS|"),
        std::string::npos);
    // ESCAPE '!' makes the underscore literal, so only keys beginning "ESMOZO_" count.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'ESMOZO!_%' ESCAPE '!'"),
              0);

    // The replication reaches the active points of sale and the group database: their
    // databases exist on the embedded server.
    auto active = demo.Rows(
        "SELECT Dbname, Server, OL_ExceptoTablas FROM V_TA_TPV WHERE INTERNET = 0 AND BAJA = 0 "
        "ORDER BY CODIGO");
    // Exactly two active, non-internet points of sale, taken in code order.
    ASSERT_EQ(active.size(), 2u);
    int excludingTables = 0;
    for (const auto& row : active) {
        // Each active point of sale uses the embedded server, and its database must exist as a
        // demo file.
        EXPECT_EQ(row[1], "VANDRIA");
        EXPECT_TRUE(QFileInfo::exists(DemoDatabaseFile(folder_->path(), QString::fromStdString(row[0]))));
        // The comparison is a bool and adds 1 when the flag is "1".
        excludingTables += row[2] == "1";
    }
    // Exactly one active point of sale excludes tables, so both replication paths are covered.
    EXPECT_EQ(excludingTables, 1);
    // At least one point of sale is removed or internet-only, so the filter above has something to
    // exclude.
    EXPECT_GT(demo.Number("SELECT COUNT(*) FROM V_TA_TPV WHERE BAJA = 1 OR INTERNET = 1"), 0);
    // The group database lives on the same server and exists as a file.
    EXPECT_EQ(demo.Text("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'GRP_Server'"), "VANDRIA");
    EXPECT_TRUE(QFileInfo::exists(DemoDatabaseFile(
        folder_->path(),
        QString::fromStdString(demo.Text("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'GRP_Base'")))));

    // The statistics database carries its own settings table.
    PlainDatabase statistics(File("KX_ESTADISTICAS"));
    EXPECT_EQ(statistics.Text("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TimeOut'"), "90");
}

// Checks that each satellite has the main database's schema, the key columns replication matches
// on, and most of its data.
TEST_F(NormalCompany, SatellitesHaveTheSchemaAndTheReplicatedKeys) {
    PlainDatabase demo(File("DEMO"));
    // Each replicated table maps to the columns replication uses to find a row.
    const std::map<std::string, std::vector<std::string>> replicated = {
        {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
        {"TA_TAREAS", {"USUARIO", "SISTEMA", "TAREA"}},
        {"V_TA_FAMILIAS_USUARIOS", {"GrupoUser", "IdFamilia"}},
        {"MA_CUENTAS_USUARIOS", {"GrupoUser", "Cuenta"}}};
    for (const char* name : {"DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"}) {
        PlainDatabase satellite(File(name));
        // The same set of tables and views as the main database.
        EXPECT_EQ(satellite.Tables(), demo.Tables()) << name;
        for (const auto& [table, keys] : replicated) {
            std::set<std::string> columns;
            // Column names are upper-cased here, and keys below, so GrupoUser matches a GRUPOUSER
            // column.
            for (const std::string& column :
                 satellite.Column("SELECT UPPER(name) FROM pragma_table_info('" + table + "')"))
                columns.insert(column);
            for (std::string key : keys) {
                for (char& c : key)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                EXPECT_TRUE(columns.count(key)) << name << "." << table << "." << key;
            }
        }
        // The users registered last at head office have not reached the other databases,
        // so that saving them shows the replication inserting.
        long long users = satellite.Number("SELECT COUNT(*) FROM TA_USUARIOS");
        // Exactly three fewer users than the main database, and never none.
        EXPECT_GT(users, 0) << name;
        EXPECT_EQ(users + 3, demo.Number("SELECT COUNT(*) FROM TA_USUARIOS")) << name;
        // The full menu is copied to each satellite.
        EXPECT_GT(satellite.Number("SELECT COUNT(*) FROM TA_MENU"), 800) << name;
        // The group settings live only in the main database.
        EXPECT_EQ(satellite.Number("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave LIKE 'GRP%'"), 0)
            << name;
        // No grant in a satellite refers to a user it lacks.
        EXPECT_EQ(satellite.Number(
                      "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO NOT IN (SELECT NOMBRE FROM TA_USUARIOS)"),
                  0)
            << name;
    }
}

// Each name with the SS_ prefix must be a view and return every row of its table, which must not
// be empty.
TEST_F(NormalCompany, ConfidentialitySynonymsSelectTheirTables) {
    PlainDatabase demo(File("DEMO"));
    const std::pair<const char*, const char*> synonyms[] = {
        {"SS_MA_CUENTAS", "MA_CUENTAS"},
        {"SS_V_TA_DEPOSITO", "V_TA_DEPOSITO"},
        {"SS_MV_ASIENTOS", "MV_ASIENTOS"},
        {"SS_V_TA_FAMILIAS", "V_TA_FAMILIAS"},
        {"SS_V_TA_CAJAS", "V_TA_CAJAS"},
        {"SS_AC_CUENTASDIARIO", "AC_CUENTASDIARIO"},
        {"SS_AC_CUENTAS_DIARIO_CCOSTO", "AC_CUENTASDIARIO_CCOSTO"}};
    // A view defined over its table returns as many rows as the table does.
    for (const auto& [view, table] : synonyms) {
        EXPECT_EQ(demo.Text(std::string("SELECT type FROM sqlite_master WHERE name = '") + view + "'"),
                  "view")
            << view;
        long long rows = demo.Number(std::string("SELECT COUNT(*) FROM ") + table);
        EXPECT_GT(rows, 0) << table;
        EXPECT_EQ(demo.Number(std::string("SELECT COUNT(*) FROM ") + view), rows) << view;
    }
}

// Checks integrity and case-blind text comparison through stock SQLite, which has no collations
// beyond the built-in ones.
TEST_F(NormalCompany, FilesOpenInStockSqliteAndCompareTextCaseBlind) {
    for (const QString& name : DemoNames()) {
        PlainDatabase database(DemoDatabaseFile(folder_->path(), name));
        // A healthy file answers the integrity check with a single "ok".
        EXPECT_EQ(database.Text("PRAGMA integrity_check"), "ok") << name.toStdString();
        // Every text column compares case-blind, as the suite's SQL Server does.
        for (const std::string& table : database.Column("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                        "AND name NOT LIKE 'sqlite%'")) {
            for (const auto& column :
                 database.Rows("SELECT name, type FROM pragma_table_info('" + table + "')")) {
                // The declared type is upper-cased, so varchar(10), NVARCHAR and text all pass the
                // filter below; other columns are skipped.
                std::string type = column[1];
                for (char& c : type)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (type.find("CHAR") == std::string::npos && type.find("TEXT") == std::string::npos)
                    continue;
                // sqlite3_table_column_metadata sets this to the declared collation name, or
                // BINARY when the column declares none.
                const char* collation = nullptr;
                ASSERT_EQ(
                    sqlite3_table_column_metadata(database.Handle(), "main", table.c_str(), column[0].c_str(),
                                                  nullptr, &collation, nullptr, nullptr, nullptr),
                    SQLITE_OK);
                EXPECT_STREQ(collation, "NOCASE") << name.toStdString() << "." << table << "." << column[0];
            }
        }
    }
    // The lower-case literals below match the upper-case stored values only because of NOCASE.
    PlainDatabase demo(File("DEMO"));
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'admin' AND SISTEMA = 'xb714kd'"),
              1);
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'ss_bloqueoactivo'"), 1);
}

// Creating again over a finished company must report it as existing and leave every file and
// folder entry untouched.
TEST(DemoCompany, SecondCreationFindsTheCompanyAndChangesNothing) {
    test::TempProgramFolder folder;
    DemoResult first = CreateDemoCompany(folder.Path(), DemoSize::Normal);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    // Each file's digest is taken before the second call.
    std::map<QString, QByteArray> digests;
    for (const QString& file : first.files)
        digests[file] = Digest(file);
    // Hidden entries are listed too, so a leftover lock or work folder would change the list.
    QStringList entries =
        QDir(first.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    DemoResult second = CreateDemoCompany(folder.Path(), DemoSize::Normal);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    // Created is false when the company was already there, while ok is still true.
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.files, first.files);
    EXPECT_TRUE(second.setAside.isEmpty());
    for (const QString& file : first.files)
        EXPECT_EQ(Digest(file), digests[file]) << file.toStdString();
    EXPECT_EQ(QDir(first.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

// Two independent runs must produce byte-identical files, so nothing random or time-based ends up
// in them.
TEST(DemoCompany, SameCompanyOnEveryRun) {
    test::TempProgramFolder first;
    test::TempProgramFolder second;
    ASSERT_TRUE(CreateDemoCompany(first.Path(), DemoSize::Normal).ok);
    ASSERT_TRUE(CreateDemoCompany(second.Path(), DemoSize::Normal).ok);
    for (const QString& name : DemoNames())
        EXPECT_EQ(Digest(DemoDatabaseFile(first.Path(), name)), Digest(DemoDatabaseFile(second.Path(), name)))
            << name.toStdString();
}

// What an interrupted or foreign run may leave in the databases folder.
struct Leftover {
    // Names the case when gtest prints the parameter.
    const char* name;
    // Plants the leftover in a fresh program folder.
    void (*make)(const QString& programFolder);
    bool keepsForeignFile;  // a file that is not a finished demo database is kept aside
};

// Creates the parent folders first. A failed ASSERT returns only from this helper, but the test is
// still marked as failed.
void WriteFile(const QString& file, const QByteArray& content) {
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
}

// Four leftovers; only the first two leave a file that is not a finished demo database, which must
// be set aside.
const Leftover kLeftovers[] = {
    {"a damaged suite database",
     [](const QString& folder) { WriteFile(DemoDatabaseFile(folder, "DEMO"), "half a database"); }, true},
    {"an empty database of the same name, in other letter case",
     [](const QString& folder) {
         // On a case-insensitive file system this names the same file as DEMO_PV01.db; on other
         // systems it sits beside it.
         QString file = QDir(folder).filePath("databases/demo_pv01.db");
         QDir().mkpath(QFileInfo(file).path());
         sqlite3* database = nullptr;
         // Makes a valid SQLite file with one unrelated table; the return codes are not checked.
         sqlite3_open(file.toUtf8().constData(), &database);
         sqlite3_exec(database, "CREATE TABLE X (A int)", nullptr, nullptr, nullptr);
         sqlite3_close(database);
     },
     true},
    {"a finished company with one database missing",
     [](const QString& folder) {
         // A finished company from which one database is then removed.
         ASSERT_TRUE(CreateDemoCompany(folder, DemoSize::Normal).ok);
         ASSERT_TRUE(QFile::remove(DemoDatabaseFile(folder, "DEMO_PV02")));
         // A journal of the old file must not be applied to the new one.
         WriteFile(DemoDatabaseFile(folder, "DEMO") + "-wal", "stale journal");
     },
     false},
    {"an abandoned work folder",
     [](const QString& folder) {
         // The folder name matches the ".demo-build-*" pattern of the work folders.
         WriteFile(QDir(folder).filePath("databases/.demo-build-ab12cd/DEMO.db"), "partial");
         WriteFile(DemoDatabaseFile(folder, "KX_ESTADISTICAS") + "-journal", "hot journal");
     },
     false},
};

// gtest calls this to print a parameter, so failures show the leftover's description.
void PrintTo(const Leftover& leftover, std::ostream* out) {
    *out << leftover.name;
}

class InterruptedCreation : public ::testing::TestWithParam<Leftover> {};

// Each leftover must make the company count as missing, and creation must then rebuild it fully.
TEST_P(InterruptedCreation, IsDetectedAndBuiltAgain) {
    test::TempProgramFolder folder;
    GetParam().make(folder.Path());
    // A partial or foreign state must not pass as a finished company.
    ASSERT_FALSE(DemoCompanyExists(folder.Path()));

    DemoResult result = CreateDemoCompany(folder.Path(), DemoSize::Normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.created);
    EXPECT_TRUE(DemoCompanyExists(folder.Path()));
    // Something is set aside exactly when the leftover kept a foreign file.
    EXPECT_EQ(result.setAside.isEmpty(), !GetParam().keepsForeignFile)
        << result.setAside.join(", ").toStdString();
    // Each set-aside path is a file.
    for (const QString& kept : result.setAside)
        EXPECT_TRUE(QFileInfo(kept).isFile()) << kept.toStdString();

    QStringList entries =
        QDir(result.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The negative lookahead drops every name containing ".bak-", which are the set-aside copies.
    entries = entries.filter(QRegularExpression("^(?!.*\\.bak-)"));
    // The lock file may remain.
    entries.removeAll(".demo.lock");
    // Sorted ignoring case to match the expected order.
    entries.sort(Qt::CaseInsensitive);
    // After the set-aside copies and the lock file are removed, only the five databases remain: no
    // journals and no work folder.
    EXPECT_EQ(entries, QStringList({"DEMO.db", "DEMO_GRUPO.db", "DEMO_PV01.db", "DEMO_PV02.db",
                                    "KX_ESTADISTICAS.db"}));
    for (const QString& name : DemoNames()) {
        PlainDatabase database(DemoDatabaseFile(folder.Path(), name));
        EXPECT_EQ(database.Text("PRAGMA integrity_check"), "ok") << name.toStdString();
    }
    PlainDatabase demo(DemoDatabaseFile(folder.Path(), "DEMO"));
    EXPECT_GE(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'ORBA' AND HABILITADO = 1"), 800);
}

// Tests are named by index 0 to 3, because the descriptions contain blanks and are not valid test
// names.
INSTANTIATE_TEST_SUITE_P(DemoCompany, InterruptedCreation, ::testing::ValuesIn(kLeftovers),
                         [](const ::testing::TestParamInfo<Leftover>& info) {
                             return std::to_string(info.index);
                         });

// A plain file named "databases" blocks creating the folder, so creation must fail with a message
// and leave no company.
TEST(DemoCompany, ReportsWhyItCannotCreateTheFolder) {
    test::TempProgramFolder folder;
    WriteFile(QDir(folder.Path()).filePath("databases"), "a file where the folder should be");
    DemoResult result = CreateDemoCompany(folder.Path(), DemoSize::Normal);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.created);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(DemoCompanyExists(folder.Path()));
}

// The large size has exact row counts.
TEST(DemoCompany, LargeCompanyHasTheBenchmarkSizes) {
    test::TempProgramFolder folder;
    DemoResult result = CreateDemoCompany(folder.Path(), DemoSize::Large);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    PlainDatabase demo(DemoDatabaseFile(folder.Path(), "DEMO"));
    // Exact counts are checked for the menu, accounts, families and real users.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_MENU WHERE MENU = 'ORBA'"), 20000);
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM MA_CUENTAS"), 50000);
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM V_TA_FAMILIAS"), 5000);
    EXPECT_EQ(demo.Number(
                  "SELECT COUNT(*) FROM TA_USUARIOS WHERE SISTEMA = 'XB714KD' AND COALESCE(ESGRUPO, 0) = 0"),
              500);
    // One user with 3,000 grants, well above everybody else.
    EXPECT_EQ(
        demo.Rows("SELECT USUARIO, COUNT(*) FROM TA_TAREAS GROUP BY USUARIO ORDER BY COUNT(*) DESC LIMIT 1"),
        (std::vector<std::vector<std::string>>{{"SUPERVISOR", "3000"}}));
    // The second-highest grant count is below 3000, so SUPERVISOR stands alone.
    EXPECT_LT(demo.Number(
                  "SELECT COUNT(*) FROM TA_TAREAS GROUP BY USUARIO ORDER BY COUNT(*) DESC LIMIT 1 OFFSET 1"),
              3000);
    // Bulk rows keep the nesting the menu loader needs.
    EXPECT_EQ(demo.Number("SELECT COUNT(*) FROM TA_MENU c WHERE c.Titulo IS NOT NULL AND NOT EXISTS ("
                          "SELECT 1 FROM TA_MENU p WHERE p.MENU = c.MENU AND p.Clave = c.Titulo "
                          "AND COALESCE(p.Orden, p.Clave) < COALESCE(c.Orden, c.Clave))"),
              0);
}

// Creates the empty schema in a new file; a second call on the same path must fail rather than
// overwrite it.
TEST(SuiteSchema, CreatesAnEmptyDatabaseAndRefusesToOverwrite) {
    QTemporaryDir folder;
    QString file = folder.filePath("EMPRESA.db");
    QString error;
    // Creation reports its reason through the error argument.
    ASSERT_TRUE(CreateSuiteDatabase(file, &error)) << error.toStdString();
    PlainDatabase database(file);
    std::set<std::string> tables = database.Tables();
    for (const char* table : {"TA_MENU", "TA_USUARIOS", "TA_TAREAS", "TA_CONFIGURACION", "MA_CUENTAS",
                              "MA_CUENTAS_USUARIOS", "V_TA_FAMILIAS_USUARIOS", "Control_Acceso",
                              "V_MV_CPTEACCIONES", "AUX_ERR", "V_TA_TPV", "SS_MA_CUENTAS"})
        EXPECT_TRUE(tables.count(table)) << table;
    // The tables exist but hold no users.
    EXPECT_EQ(database.Number("SELECT COUNT(*) FROM TA_USUARIOS"), 0);

    // The refusal also fills in the error text.
    EXPECT_FALSE(CreateSuiteDatabase(file, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vandria::demo
