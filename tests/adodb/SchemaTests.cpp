/*
 * Checks Connection::OpenSchema for tables and columns on both backend routes. Restrictions are
 * given as a positional list of Variants (catalog, schema, table, then type or column), and empty
 * positions do not narrow the result. The fixture creates two tables and a view, and the Rows
 * helper flattens each schema recordset into "a|b|c" strings for comparison.
 */
#include "AdodbFixture.h"

namespace vandria::adodb::test {
namespace {

class SchemaTest : public AdodbTest, public ::testing::WithParamInterface<Route> {
protected:
    SchemaTest() : AdodbTest(GetParam()) {
        // NOMBRE is NOT NULL and the primary key, and ESGRUPO has DEFAULT 0; the column tests
        // check both of these facts.
        Run(QStringLiteral(
            "CREATE TABLE TA_USUARIOS (NOMBRE varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
            "GRUPO varchar(20) COLLATE NOCASE, ESGRUPO bit DEFAULT 0, ALTA datetime, "
            "SALDO decimal(12,2))"));
        Run(QStringLiteral(
            "CREATE TABLE TA_TAREAS (USUARIO varchar(20), SISTEMA varchar(10), TAREA varchar(10))"));
        Run(QStringLiteral("CREATE VIEW V_TA_GRUPOS AS SELECT NOMBRE FROM TA_USUARIOS WHERE ESGRUPO = 1"));
    }

    // Walks the recordset, which is taken by value, from its current row to EOF. Each row gives
    // one string of the named fields joined by '|', and empty values produce empty segments.
    QStringList Rows(Recordset rs, const QStringList& fields) {
        QStringList rows;
        while (!rs.EOF_()) {
            QStringList values;
            for (const QString& field : fields) {
                values << rs[field].Value().toString();
            }
            rows << values.join(u'|');
            rs.MoveNext();
        }
        return rows;
    }
};

TEST_P(SchemaTest, TablesListsTablesAndViewsWithRestrictions) {
    const QStringList fields{QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"),
                             QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE")};
    // Without restrictions, tables and views come back together with catalog EMPRESA and schema
    // dbo, ordered by name.
    EXPECT_EQ(Rows(cn_.OpenSchema(adSchemaTables), fields),
              (QStringList{QStringLiteral("EMPRESA|dbo|TA_TAREAS|TABLE"),
                           QStringLiteral("EMPRESA|dbo|TA_USUARIOS|TABLE"),
                           QStringLiteral("EMPRESA|dbo|V_TA_GRUPOS|VIEW")}));
    // The table restriction ignores case, and both Variant() and Variant::Null() leave a position
    // unrestricted.
    EXPECT_EQ(Rows(cn_.OpenSchema(adSchemaTables, {Variant(), Variant(), Variant("ta_usuarios")}), fields),
              QStringList{QStringLiteral("EMPRESA|dbo|TA_USUARIOS|TABLE")});
    EXPECT_EQ(Rows(cn_.OpenSchema(adSchemaTables,
                                  {Variant::Null(), Variant::Null(), Variant::Null(), Variant("VIEW")}),
                   fields),
              QStringList{QStringLiteral("EMPRESA|dbo|V_TA_GRUPOS|VIEW")});
    // An unmatched schema restriction gives an empty recordset that starts at BOF.
    Recordset none = cn_.OpenSchema(adSchemaTables, {Variant("EMPRESA"), Variant("otro")});
    EXPECT_TRUE(none.BOF());
}

TEST_P(SchemaTest, ColumnsComeInOrdinalOrderWithAdoTypes) {
    const QStringList fields{QStringLiteral("TABLE_NAME"),
                             QStringLiteral("COLUMN_NAME"),
                             QStringLiteral("ORDINAL_POSITION"),
                             QStringLiteral("DATA_TYPE"),
                             QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
                             QStringLiteral("IS_NULLABLE")};
    // Columns come back in ordinal order. CHARACTER_MAXIMUM_LENGTH is empty for columns that are
    // not characters, and IS_NULLABLE follows NOT NULL.
    EXPECT_EQ(Rows(cn_.OpenSchema(adSchemaColumns,
                                  {Variant("EMPRESA"), Variant(), Variant("Ta_Usuarios"), Variant()}),
                   fields),
              (QStringList{QStringLiteral("TA_USUARIOS|NOMBRE|1|200|20|False"),
                           QStringLiteral("TA_USUARIOS|GRUPO|2|200|20|True"),
                           QStringLiteral("TA_USUARIOS|ESGRUPO|3|11||True"),
                           QStringLiteral("TA_USUARIOS|ALTA|4|135||True"),
                           QStringLiteral("TA_USUARIOS|SALDO|5|131||True")}));
    // A column restriction alone matches NOMBRE in both the table and the view, and the view's
    // column is reported as nullable.
    EXPECT_EQ(
        Rows(cn_.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant(), Variant("nombre")}), fields),
        (QStringList{QStringLiteral("TA_USUARIOS|NOMBRE|1|200|20|False"),
                     QStringLiteral("V_TA_GRUPOS|NOMBRE|1|200|20|True")}));
    Recordset defaults =
        cn_.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant("TA_USUARIOS"), Variant("ESGRUPO")});
    // The default is given back as its text "0", not as a typed value.
    EXPECT_EQ(defaults["COLUMN_HASDEFAULT"].Value(), Variant(true));
    EXPECT_EQ(defaults["COLUMN_DEFAULT"].Value(), Variant("0"));
    Recordset missing =
        cn_.OpenSchema(adSchemaColumns, {Variant("EMPRESA"), Variant(), Variant("NO_EXISTE"), Variant()});
    // An unknown table yields an empty recordset at both BOF and EOF.
    EXPECT_TRUE(missing.BOF());
    EXPECT_TRUE(missing.EOF_());
}

TEST_P(SchemaTest, CatalogRestrictionReachesAnotherDatabaseOfTheServer) {
    CreateDatabase(QStringLiteral("PV01"));
    // This connection is closed before OpenSchema runs, so the rows below come through cn_ alone.
    Connection pv = Open(QStringLiteral("PV01"));
    pv.Execute(
        QStringLiteral("CREATE TABLE TA_TAREAS (USUARIO varchar(20), TAREA varchar(10), IMAGEN text)"));
    pv.Close();
    // A catalog restriction naming PV01 lists that database's columns, in ordinal order, even
    // though cn_ is connected to EMPRESA.
    Recordset rs =
        cn_.OpenSchema(adSchemaColumns, {Variant("PV01"), Variant(), Variant("TA_TAREAS"), Variant()});
    EXPECT_EQ(Rows(rs, {QStringLiteral("TABLE_CATALOG"), QStringLiteral("COLUMN_NAME")}),
              (QStringList{QStringLiteral("PV01|USUARIO"), QStringLiteral("PV01|TAREA"),
                           QStringLiteral("PV01|IMAGEN")}));
}

// Each schema test runs once on each route.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, ::testing::Values(Route::Embedded, Route::Odbc), RouteName);

}  // namespace
}  // namespace vandria::adodb::test
