/*
 * Tests the DB_Dll lookup helpers against the shared company: ExisteEnTabla and ExisteEnTablaST,
 * DatosTabla, BuscaMaximo, BuscaMinimo and BuscaUltimoCodigo, and the schema probes ExisteTablaDB,
 * ExisteCampoDB and VerCampoDB. For a non-administrator, ExisteEnTabla reads through the synonym
 * views and compares trimmed text. ExisteEnTablaST reads the real table and compares the value as
 * given. A failed lookup asks the operator under "Aviso al Operador". Failed max/min searches give
 * an empty Variant or std::nullopt without a dialog.
 */
#include "DataFixture.h"

#include "data/Session.h"

using namespace vandria;
using namespace vandria::data;
using adodb::Variant;

namespace {

class Lookups : public test::DataTest {
protected:
    Lookups() { OpenCompany(SharedDB()); }
    DB_Dll& db_ = SharedDB();
};

}  // namespace

TEST_F(Lookups, ExisteEnTablaAnswersForTheUsersOfASystem) {
    // As the main screen checks a typed user name.
    adodb::Recordset rsUsuarios;
    // The extra clause is passed with its own leading " WHERE" and limits the match to one system.
    const QString system = QStringLiteral(" WHERE LTRIM(RTRIM(SISTEMA))='ORBA'");
    // The recordset pointer receives the matched row, left open; the stored value keeps its
    // surrounding spaces.
    EXPECT_TRUE(db_.ExisteEnTabla("TA_USUARIOS", " pedro", "NOMBRE", &rsUsuarios, 8, system, true));
    ASSERT_EQ(rsUsuarios.State(), adodb::adStateOpen);
    EXPECT_EQ(rsUsuarios["NOMBRE"].Value().toString(), QStringLiteral(" PEDRO "));
    EXPECT_FALSE(db_.ExisteEnTabla("TA_USUARIOS", "ANA", "NOMBRE", &rsUsuarios, 8,
                                   " WHERE LTRIM(RTRIM(SISTEMA))='TELMOR'", true));
    // The column test compares trimmed text.
    EXPECT_TRUE(db_.ExisteEnTabla("TA_USUARIOS", "  PEDRO", "NOMBRE", &rsUsuarios, 8, QString(), true));
    EXPECT_FALSE(db_.ExisteEnTabla("TA_USUARIOS", "PEPE", "NOMBRE", &rsUsuarios, 8, QString(), true));
    // A null recordset pointer is accepted, and the call then only reports whether a match exists.
    EXPECT_TRUE(db_.ExisteEnTabla("MA_CUENTAS", "10.5", "SALDO", nullptr, 5));
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(Lookups, ExisteEnTablaSeesWhatTheSynonymsShowAndTheStVariantDoesNot) {
    // As a non-administrator, ExisteEnTabla cannot see the hidden account, while the ST variant
    // reads it from the real table.
    db_.gEsAdmin = false;
    adodb::Recordset rs;
    EXPECT_FALSE(db_.ExisteEnTabla("MA_CUENTAS", "SECRETO", "CODIGO", &rs, 8, QString(), true));
    EXPECT_TRUE(db_.ExisteEnTablaST("MA_CUENTAS", "SECRETO", "CODIGO", &rs, 8, QString(), true));
    // The plain variant compares the value as given.
    EXPECT_FALSE(db_.ExisteEnTablaST("TA_USUARIOS", "PEDRO", "NOMBRE", &rs, 8, QString(), true));
    // Only the exact stored text, spaces included, matches in the ST variant.
    EXPECT_TRUE(db_.ExisteEnTablaST("TA_USUARIOS", " PEDRO ", "NOMBRE", &rs, 8, QString(), true));
    db_.gEsAdmin = true;
    EXPECT_TRUE(db_.ExisteEnTabla("MA_CUENTAS", "SECRETO", "CODIGO", &rs, 8, QString(), true));
}

// With the last argument false, the static cursor set on rs is kept, so RecordCount works. With
// true it becomes forward-only. With an empty value the WHERE clause alone decides; two accounts
// have SALDO > 0.
TEST_F(Lookups, ExisteEnTablaKeepsTheRecordsetsOwnCursorUnlessReadOnly) {
    adodb::Recordset rs;
    rs.SetCursorType(adodb::adOpenStatic);
    EXPECT_TRUE(db_.ExisteEnTablaST("MA_CUENTAS", "", "CODIGO", &rs, 8, " WHERE SALDO > 0", false));
    EXPECT_EQ(rs.CursorType(), adodb::adOpenStatic);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_TRUE(db_.ExisteEnTablaST("MA_CUENTAS", "", "CODIGO", &rs, 8, " WHERE SALDO > 0", true));
    EXPECT_EQ(rs.CursorType(), adodb::adOpenForwardOnly);
}

TEST_F(Lookups, ExisteEnTablaAsksTheOperatorAboutAFailure) {
    adodb::Recordset rs;
    operator_.Answer(ui::vbAbort);
    // A missing table gives false after the operator answers Abort.
    EXPECT_FALSE(db_.ExisteEnTabla("NO_EXISTE", "X", "CODIGO", &rs));
    ASSERT_EQ(operator_.Messages().size(), 1u);
    // This title differs from the one TratamientoErrores builds.
    EXPECT_EQ(operator_.Messages()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(operator_.Messages()[0].buttons, ui::vbAbortRetryIgnore + ui::vbCritical);
    EXPECT_FALSE(operator_.Messages()[0].prompt.isEmpty());
}

TEST_F(Lookups, DatosTablaReadsOneColumnAsText) {
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", " ANA ", "Administrador", "NOMBRE"), QStringLiteral("1"));
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "PEDRO", "Administrador", "NOMBRE"), QString());  // null
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "NADIE", "SISTEMA", "NOMBRE"), QString());
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "ANA", "SISTEMA", "NOMBRE", 8, "Administrador = 0"), QString());
    EXPECT_EQ(db_.DatosTabla("MA_CUENTAS", "-3", "CODIGO", "SALDO", 5), QStringLiteral("B02"));
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", " PEDRO ", "SISTEMA", "NOMBRE", 8, "", false),
              QStringLiteral("ORBA"));

    // The type Variant is taken by reference; a quote character passed in is rewritten to 8 by the
    // call.
    Variant type = QStringLiteral("'");
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "LUIS", "SISTEMA", "NOMBRE", type), QStringLiteral("XB714KD"));
    EXPECT_EQ(type, Variant(8));
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(Lookups, DatosTablaGivesNoValueOnAClosedConnectionOrAfterAbort) {
    // A column that does not exist: quiet empty text when errors are ignored...
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "ANA", "NO_HAY", "NOMBRE", 8, "", true, true), QString());
    EXPECT_TRUE(operator_.Shown().empty());
    // ...otherwise the operator decides.
    operator_.Answer(ui::vbAbort);
    // Abort gives std::nullopt rather than empty text, so callers can tell a failure from an empty
    // value.
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "ANA", "NO_HAY", "NOMBRE"), std::nullopt);
    EXPECT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].title, QStringLiteral("Aviso al Operador"));

    db_.gOpenFlag = false;
    // With gOpenFlag cleared, even a column that exists gives std::nullopt.
    EXPECT_EQ(db_.DatosTabla("TA_USUARIOS", "ANA", "NOMBRE", "NOMBRE"), std::nullopt);
}

TEST_F(Lookups, FindsLargestAndSmallestValues) {
    EXPECT_EQ(db_.BuscaMaximo("MA_CUENTAS", "SALDO"), Variant("99"));
    EXPECT_EQ(db_.BuscaMaximo("MA_CUENTAS", "SALDO", 5, QStringLiteral("CODIGO <> 'SECRETO'")),
              Variant(10.5));
    EXPECT_EQ(db_.BuscaMinimo("MA_CUENTAS", "SALDO", 3), Variant(-3.0));
    EXPECT_EQ(db_.BuscaMinimo("MA_CUENTAS", "CODIGO"), Variant("A01"));
    EXPECT_EQ(db_.BuscaMaximo("MA_CUENTAS", "ALTA", 7).toDateTime().date(), QDate(2024, 1, 31));
    // No matching rows with a type given yields 0.0; a missing table yields an empty Variant.
    EXPECT_EQ(db_.BuscaMaximo("MA_CUENTAS", "SALDO", 5, QStringLiteral("SALDO > 1000")), Variant(0.0));
    EXPECT_TRUE(db_.BuscaMaximo("NO_EXISTE", "X").IsEmpty());
    EXPECT_TRUE(db_.BuscaMinimo("NO_EXISTE", "X", 3).IsEmpty());
    EXPECT_EQ(db_.BuscaUltimoCodigo("MA_CUENTAS", "SALDO", 5, " CODIGO < 'S'"), 10.5);
    // BuscaUltimoCodigo returns std::nullopt for a missing table, again without a dialog.
    EXPECT_EQ(db_.BuscaUltimoCodigo("NO_EXISTE", "X"), std::nullopt);
    EXPECT_TRUE(operator_.Shown().empty());
}

// For V_MA_ARTICULOS in any letter case, BuscaMaximo can add a filter against codes starting with
// '0' and write it back into the caller's condition. It is added with a leading space to an empty
// condition, or joined with " and " to an existing one. When the largest match does not start with
// zero, the condition comes back unchanged.
TEST_F(Lookups, SkipsArticleCodesThatBeginWithZero) {
    QString condition;
    // An empty Variant as the type gives text, leading space kept.
    EXPECT_EQ(db_.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", Variant(), condition), Variant(" 7"));
    EXPECT_EQ(condition, QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'"));

    condition = QStringLiteral("DESCRIPCION <> 'TUERCA'");
    EXPECT_EQ(db_.BuscaMaximo("v_ma_articulos", "IDARTICULO", 3, condition), Variant(12.0));
    EXPECT_EQ(condition, QStringLiteral("DESCRIPCION <> 'TUERCA' and substring(ltrim(idarticulo),1,1)<>'0'"));

    condition = QStringLiteral("DESCRIPCION = 'TORNILLO'");  // largest code does not begin with zero
    EXPECT_EQ(db_.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 3, condition), Variant(12.0));
    EXPECT_EQ(condition, QStringLiteral("DESCRIPCION = 'TORNILLO'"));
}

TEST_F(Lookups, ProbesTablesAndColumnsAndAddsAMissingColumn) {
    EXPECT_TRUE(db_.ExisteTablaDB(" ta_usuarios "));
    EXPECT_TRUE(db_.ExisteTablaDB("SS_MA_CUENTAS"));  // views count
    EXPECT_FALSE(db_.ExisteTablaDB("TA_USUARIO"));
    EXPECT_TRUE(db_.ExisteCampoDB("TA_USUARIOS", " administrador "));
    EXPECT_FALSE(db_.ExisteCampoDB("TA_USUARIOS", "V_ModificaPrecio"));

    // The new table lacks the column and has one row, so the default value given to VerCampoDB can
    // be read back.
    ExecDirect("EMPRESA",
               "CREATE TABLE TA_GRUPOS (NOMBRE varchar(50) COLLATE NOCASE);"
               "INSERT INTO TA_GRUPOS VALUES ('VENTAS');");
    EXPECT_TRUE(db_.VerCampoDB("TA_grupos", "Administrador", true, "int", true, 0));
    EXPECT_TRUE(db_.ExisteCampoDB("TA_GRUPOS", "Administrador"));
    EXPECT_EQ(QueryDirect("EMPRESA", "SELECT Administrador FROM TA_GRUPOS"), QStringLiteral("0"));
    EXPECT_EQ(db_.gCnn.GetErrors().Count(), 0);

    // Nothing is added without the table, or when told not to.
    EXPECT_TRUE(db_.VerCampoDB("TA_NINGUNA", "X", true, "int"));
    EXPECT_TRUE(db_.VerCampoDB("TA_GRUPOS", "OTRO", false, "int"));
    EXPECT_FALSE(db_.ExisteCampoDB("TA_GRUPOS", "OTRO"));
    EXPECT_TRUE(operator_.Shown().empty());
}

TEST_F(Lookups, NeverAltersAnOracleTable) {
    // With an Oracle provider set, ExisteCampoDB reports any column as present, so VerCampoDB adds
    // nothing.
    db_.gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
    EXPECT_TRUE(db_.ExisteCampoDB("TA_USUARIOS", "NO_HAY"));
    EXPECT_TRUE(db_.VerCampoDB("TA_USUARIOS", "NO_HAY", true, "int"));
    EXPECT_TRUE(QueryDirect("EMPRESA", "SELECT NO_HAY FROM TA_USUARIOS").startsWith("?"));  // no such column
}

TEST_F(Lookups, SchemaProbeFailuresGoToTheErrorDialog) {
    db_.gCnn.Close();
    // Three answers for two calls: ExisteTablaDB uses one Abort, and ExisteCampoDB shows two
    // dialogs (Ignore, then Abort), all under routine VerificaCampos.
    operator_.Answer(ui::vbAbort).Answer(ui::vbIgnore).Answer(ui::vbAbort);
    EXPECT_FALSE(db_.ExisteTablaDB("TA_USUARIOS"));
    // Ignore goes on with the walk over a list that never came.
    EXPECT_FALSE(db_.ExisteCampoDB("TA_USUARIOS", "NOMBRE"));
    ASSERT_EQ(operator_.Messages().size(), 3u);
    for (const auto& shown : operator_.Messages()) {
        EXPECT_TRUE(shown.title.endsWith(QStringLiteral(" - VerificaCampos Aviso al operador!!! - 5 ")))
            << shown.title.toStdString();
    }
}
