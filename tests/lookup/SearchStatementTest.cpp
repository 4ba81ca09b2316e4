/*
 * Checks the text functions that build and refine lookup statements. NarrowStatement takes the
 * statement, the base of the previous search, a column tag, the typed text and the anywhere flag.
 * It has to insert a like filter before any ORDER BY or GROUP BY tail, join it with and to an
 * existing where, turn * into %, double quotes and return the text to show in the box.
 * TablaDeConsulta finds the table name. EnvuelveCondicion and AgregaCondicion wrap a caller's
 * condition and attach it to a statement.
 */
#include "lookup/SearchStatement.h"

#include <gtest/gtest.h>

namespace vandria::lookup {
namespace {

// One NarrowStatement case: the statement, which is also passed as the base, the column tag, the
// typed text, whether to match anywhere, the expected statement and the expected text for the box.
struct NarrowCase {
    const char* name;
    const char* sql;
    const char* tag;
    const char* texto;
    bool like;
    const char* expected;
    const char* boxText;
};

TEST(SearchStatement, F5BuildsThePrefixOrAnywhereFilterBeforeTheOrderOrGroupTail) {
    // In anywhere mode each blank becomes % and a % goes at each end, so "juan perez" gives
    // '%juan%perez%'. Prefix mode only adds a trailing %, so "AN" gives 'AN%'. The tag is
    // qualified as in the select list, so DESCRIPCION becomes v_ma_articulos.DESCRIPCION.
    const NarrowCase cases[] = {
        {"prefix, no where", "SELECT NOMBRE FROM TA_USUARIOS ", "NOMBRE", "AN", false,
         "SELECT NOMBRE FROM TA_USUARIOS  where NOMBRE like 'AN%' ", "AN"},
        {"anywhere, two words", "SELECT NOMBRE FROM TA_USUARIOS ", "NOMBRE", "juan perez", true,
         "SELECT NOMBRE FROM TA_USUARIOS  where NOMBRE like '%juan%perez%' ", "juan perez"},
        {"order by kept", "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE ", "NOMBRE", "GA",
         false, "SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  where NOMBRE like 'GA%' ORDER BY NOMBRE ",
         "GA"},
        {"existing where joined with and", "SELECT NOMBRE FROM TA_USUARIOS WHERE SISTEMA = 'X' ", "NOMBRE",
         "B", false, "SELECT NOMBRE FROM TA_USUARIOS WHERE SISTEMA = 'X'  and NOMBRE like 'B%' ", "B"},
        {"group by kept, order after it",
         "SELECT GRUPO, COUNT(*) FROM TA_USUARIOS GROUP BY GRUPO ORDER BY GRUPO ", "GRUPO", "V", false,
         "SELECT GRUPO, COUNT(*) FROM TA_USUARIOS  where GRUPO like 'V%' GROUP BY GRUPO ORDER BY GRUPO ",
         "V"},
        {"star is the wildcard", "SELECT NOMBRE FROM T ", "NOMBRE", "A*Z", false,
         "SELECT NOMBRE FROM T  where NOMBRE like 'A%Z%' ", "A%Z"},
        {"quote doubled (prefix)", "SELECT NOMBRE FROM T ", "NOMBRE", "O'B", false,
         "SELECT NOMBRE FROM T  where NOMBRE like 'O''B%' ", "O'B"},
        {"quote doubled (anywhere)", "SELECT NOMBRE FROM T ", "NOMBRE", "d'a x", true,
         "SELECT NOMBRE FROM T  where NOMBRE like '%d''a%x%' ", "d'a x"},
        {"article view prefix", "SELECT v_ma_articulos.DESCRIPCION FROM v_ma_articulos ", "DESCRIPCION", "T",
         false,
         "SELECT v_ma_articulos.DESCRIPCION FROM v_ma_articulos  where v_ma_articulos.DESCRIPCION like 'T%' ",
         "T"},
    };
    for (const NarrowCase& c : cases) {
        // The same string is passed as statement and as base, so each case acts as a first search.
        const NarrowedSearch result =
            NarrowStatement(QString::fromUtf8(c.sql), QString::fromUtf8(c.sql), QString::fromUtf8(c.tag),
                            QString::fromUtf8(c.texto), c.like);
        EXPECT_EQ(result.Sql.toStdString(), c.expected) << c.name;
        EXPECT_EQ(result.Texto.toStdString(), c.boxText) << c.name;
    }
}

TEST(SearchStatement, WithoutOrderTheBaseOfThePreviousSearchIsRefined) {
    // A base already narrowed once, with no ORDER BY. The new filter is appended to it with and,
    // so the second search refines the first.
    const QString base = QStringLiteral("SELECT NOMBRE FROM T  where NOMBRE like 'A%'  ");
    const NarrowedSearch second =
        NarrowStatement(base, base, QStringLiteral("NOMBRE"), QStringLiteral("AN"), false);
    EXPECT_EQ(second.Sql, base + QStringLiteral(" and NOMBRE like 'AN%' "));
}

TEST(SearchStatement, TableIsTheWordAfterTheFirstFrom) {
    // The table is the word after the first FROM, in either letter case and after any number of
    // blanks. A statement without FROM gives an empty string.
    EXPECT_EQ(
        TablaDeConsulta(QStringLiteral("SELECT NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES ORDER BY NOMBRE ")),
        QStringLiteral("V_TA_VENDEDORES"));
    EXPECT_EQ(TablaDeConsulta(QStringLiteral("select * from   ta_usuarios")), QStringLiteral("ta_usuarios"));
    EXPECT_EQ(TablaDeConsulta(QStringLiteral("SELECT 1")), QString());
}

TEST(SearchStatement, CallersConditionIsWrappedAndJoinedWithWhere) {
    // EnvuelveCondicion puts the condition in parentheses padded with blanks. AgregaCondicion also
    // rewrites its condition argument in place to carry the WHERE it added, as the check on where
    // afterwards shows.
    QString where = EnvuelveCondicion(QStringLiteral("BAJA = 0"));
    EXPECT_EQ(where, QStringLiteral(" (BAJA = 0) "));
    EXPECT_EQ(AgregaCondicion(QStringLiteral("SELECT * FROM T"), where),
              QStringLiteral("SELECT * FROM T WHERE  (BAJA = 0) "));
    EXPECT_EQ(where, QStringLiteral(" WHERE  (BAJA = 0) "));

    // Already parenthesized, a single character, or blank: left alone.
    EXPECT_EQ(EnvuelveCondicion(QStringLiteral("(A=1)")), QStringLiteral("(A=1)"));
    // A single character is returned without parentheses.
    EXPECT_EQ(EnvuelveCondicion(QStringLiteral("x")), QStringLiteral("x"));
    QString blank = QStringLiteral("  ");
    // A condition made only of blanks adds nothing to the statement.
    EXPECT_EQ(AgregaCondicion(QStringLiteral("SELECT * FROM T"), blank), QStringLiteral("SELECT * FROM T"));
    // A condition that names WHERE itself is appended as it is.
    QString own = QStringLiteral(" WHERE A = 1");
    // A condition that already starts with WHERE is not given a second one.
    EXPECT_EQ(AgregaCondicion(QStringLiteral("SELECT * FROM T"), own),
              QStringLiteral("SELECT * FROM T WHERE A = 1"));
}

}  // namespace
}  // namespace vandria::lookup
