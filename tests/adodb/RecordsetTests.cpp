/*
 * Checks, once for each backend route, how Recordset maps declared column types to ADO field
 * types, moves its cursor, reads rows with GetRows, and writes changes back through Update,
 * AddNew, Delete and CancelUpdate. Each test starts from table N, which the fixture constructor
 * fills with three rows. Results are checked on the open recordset and again through fresh queries
 * (Column, Scalar, Count) after it is closed. Expected failures are caught with Failure and
 * compared by their ADO or provider error number.
 */
#include "AdodbFixture.h"

namespace vandria::adodb::test {
namespace {

// The Route parameter is read in the constructor, so the base fixture is built for the embedded or
// the ODBC backend before any table is created.
class RecordsetTest : public AdodbTest, public ::testing::WithParamInterface<Route> {
protected:
    RecordsetTest() : AdodbTest(GetParam()) {
        // Nombre is declared COLLATE NOCASE, so a filter such as Nombre = 'DOS' still finds the
        // row stored as 'dos'.
        Run(QStringLiteral(
            "CREATE TABLE N (Id int PRIMARY KEY, Nombre varchar(20) COLLATE NOCASE, Orden int)"));
        // These rows (1/uno/10, 2/dos/20, 3/tres/30) are the ids, names and orders that every test
        // below counts, moves over and edits.
        Run(
            QStringLiteral("INSERT INTO N VALUES (1, 'uno', 10) INSERT INTO N VALUES (2, 'dos', 20) "
                           "INSERT INTO N VALUES (3, 'tres', 30)"));
    }
    // Narrows the 64-bit scalar from a COUNT query to long so it compares directly with integer
    // literals.
    long Count(const QString& query) { return static_cast<long>(Scalar(query).toInt64()); }
};

TEST_P(RecordsetTest, FieldTypesFollowTheDeclaredTypes) {
    Run(QStringLiteral(
        "CREATE TABLE TIPOS (V varchar(30), C char(4), NV nvarchar(12), NC nchar(3), TX text, NT ntext, I "
        "int, "
        "SI smallint, TI tinyint, BI bigint, B bit, F float, R real, M money, D decimal(10,2), DT datetime, "
        "SD smalldatetime, DA date)"));
    Run(QStringLiteral(
        "INSERT INTO TIPOS VALUES ('texto', 'AB  ', 'ñ', 'x', 'largo', 'n', 7, 2, 255, 5000000000, 1, "
        "1.5, 2.5, 12.3456, 10.25, '2024-03-05 08:09:10', '2024-03-05 08:09:00', '2024-03-05')"));
    // Pairs a column with the ADO type, defined size and value its field must report; the value's
    // kind is compared separately so that the exact variant kind is also checked.
    struct Case {
        const char* field;
        int type;
        long size;
        Variant value;
    };
    // Reused below, because MAX(DT) must return the same timestamp that was stored in DT.
    const QDateTime when(QDate(2024, 3, 5), QTime(8, 9, 10));
    // Money comes back as a scaled currency: 12.3456 becomes 123456, which is four implied
    // decimals. Decimal(10,2) reports size 19 and a double value, and a date-only column gets
    // midnight as its time.
    const Case cases[] = {
        {"V", adVarChar, 30, Variant("texto")},
        {"C", adChar, 4, Variant("AB  ")},
        {"NV", adVarWChar, 12, Variant("ñ")},
        {"NC", adWChar, 3, Variant("x")},
        {"TX", adLongVarChar, 2147483647, Variant("largo")},
        {"NT", adLongVarWChar, 1073741823, Variant("n")},
        {"I", adInteger, 4, Variant(7)},
        {"SI", adSmallInt, 2, Variant(2)},
        {"TI", adUnsignedTinyInt, 1, Variant(255)},
        {"BI", adBigInt, 8, Variant(5000000000LL)},
        {"B", adBoolean, 2, Variant(true)},
        {"F", adDouble, 8, Variant(1.5)},
        {"R", adSingle, 4, Variant(2.5)},
        {"M", adCurrency, 8, Variant::FromCurrency(static_cast<int64_t>(123456))},
        {"D", adNumeric, 19, Variant(10.25)},
        {"DT", adDBTimeStamp, 16, Variant(when)},
        {"SD", adDBTimeStamp, 16, Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 9)))},
        {"DA", adDBDate, 6, Variant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))},
    };
    // Opened with default arguments, which is enough to read each field's metadata and value on
    // the first row.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TIPOS"), cn_);
    // SCOPED_TRACE adds the column name to any failure inside this loop iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Field field = rs[c.field];
        EXPECT_EQ(field.Type(), c.type);
        EXPECT_EQ(field.DefinedSize(), c.size);
        EXPECT_EQ(field.Value(), c.value);
        EXPECT_EQ(field.Value().kind(), c.value.kind());
    }
    // Precision and scale come from the declared decimal(10,2).
    EXPECT_EQ(rs["D"].Precision(), 10);
    EXPECT_EQ(rs["D"].NumericScale(), 2);
    rs.Close();

    // Expressions take their type from their values.
    rs.Open(QStringLiteral("SELECT 1 AS A, 3000000000 AS B, 1.5 AS C, 'abc' AS D, NULL AS E, MAX(DT) AS F, "
                           "COUNT(*) AS G FROM TIPOS"),
            cn_);
    // Expression columns have no declared type. 3000000000 does not fit in 32 bits, so it becomes
    // adBigInt; a bare NULL is typed adVarChar; MAX keeps its column's timestamp type; COUNT(*)
    // becomes adInteger.
    const int expressionTypes[] = {adInteger, adBigInt,      adDouble, adVarChar,
                                   adVarChar, adDBTimeStamp, adInteger};
    for (long i = 0; i < 7; ++i) {
        EXPECT_EQ(rs[i].Type(), expressionTypes[i]) << rs[i].Name().toStdString();
    }
    // The defined size of a literal string follows its length: 'abc' gives 3.
    EXPECT_EQ(rs["D"].DefinedSize(), 3);
    EXPECT_EQ(rs["F"].Value(), Variant(when));
    EXPECT_TRUE(rs["E"].Value().IsNull());
}

TEST_P(RecordsetTest, MovesAndReportsTheCursorAsAdoDoes) {
    // With default arguments the count is unknown (-1), and a non-empty result does not start at
    // BOF.
    Recordset forward;
    forward.Open(QStringLiteral("SELECT Id FROM N ORDER BY Id"), cn_);
    EXPECT_EQ(forward.RecordCount(), -1);
    EXPECT_FALSE(forward.BOF());
    // Backward moves are refused on this cursor with an illegal-operation error rather than
    // silently ignored.
    EXPECT_EQ(Failure([&] { forward.MovePrevious(); }).Number(), adErrIllegalOperation);
    EXPECT_EQ(Failure([&] { forward.MoveLast(); }).Number(), adErrIllegalOperation);
    std::vector<int64_t> seen;
    while (!forward.EOF_()) {
        // The field name "id" still finds column Id, because lookup ignores case.
        seen.push_back(forward["id"].Value().toInt64());
        forward.MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
    // Past the last row, both a further MoveNext and reading a value fail with no-current-record.
    EXPECT_EQ(Failure([&] { forward.MoveNext(); }).Number(), adErrNoCurrentRecord);
    EXPECT_EQ(Failure([&] { (void)forward["Id"].Value(); }).Number(), adErrNoCurrentRecord);
    // MoveFirst is still accepted on this cursor after it has reached the end, and it returns to
    // Id 1.
    forward.MoveFirst();
    EXPECT_EQ(forward["Id"].Value().toInt64(), 1);

    Recordset rs;
    // A static cursor knows its count (3) and numbers its positions from 1.
    rs.Open(QStringLiteral("SELECT Id, Nombre FROM N ORDER BY Id"), cn_, adOpenStatic);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs["NOMBRE"].Value().toString(), QStringLiteral("tres"));
    // Starting from row 3, the first two calls reach rows 2 and 1 and the third lands on BOF,
    // where AbsolutePosition reports -2 instead of a row number.
    rs.MovePrevious();
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_EQ(rs.AbsolutePosition(), -2);
    EXPECT_EQ(Failure([&] { rs.MovePrevious(); }).Number(), adErrNoCurrentRecord);
    // BOF counts as the position before row 1, so moving 2 from there reaches Id 2.
    rs.Move(2);
    EXPECT_EQ(rs[0L].Value().toInt64(), 2);
    // A move past the end stops at EOF (position -3) instead of failing.
    rs.Move(5);
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rs.AbsolutePosition(), -3);
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(rs[0L].Value().toInt64(), 3);
    // With two fields selected, index 2 is out of range, just as an unknown name is.
    EXPECT_EQ(Failure([&] { (void)rs["NoExiste"]; }).Number(), adErrItemNotFound);
    EXPECT_EQ(Failure([&] { (void)rs[2L]; }).Number(), adErrItemNotFound);
    // IndexOf trims the spaces and ignores case, so " nombre " resolves to index 1.
    EXPECT_EQ(rs.GetFields().IndexOf(QStringLiteral(" nombre ")), 1);
    // An open recordset must be closed before it can be opened again.
    EXPECT_EQ(Failure([&] { rs.Open(QStringLiteral("SELECT 1"), cn_); }).Number(), adErrObjectOpen);
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    // Once the recordset is closed, calling Close again or any cursor query fails with
    // object-closed.
    EXPECT_EQ(Failure([&] { rs.Close(); }).Number(), adErrObjectClosed);
    EXPECT_EQ(Failure([&] { (void)rs.EOF_(); }).Number(), adErrObjectClosed);
    EXPECT_EQ(Failure([&] { (void)rs.RecordCount(); }).Number(), adErrObjectClosed);

    Recordset empty;
    // An empty static result is at BOF and EOF together, with a count of 0, and it refuses
    // MoveFirst and GetRows.
    empty.Open(QStringLiteral("SELECT * FROM N WHERE Id > 10"), cn_, adOpenStatic);
    EXPECT_TRUE(empty.EOF_());
    EXPECT_TRUE(empty.BOF());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(Failure([&] { empty.MoveFirst(); }).Number(), adErrNoCurrentRecord);
    EXPECT_EQ(Failure([&] { (void)empty.GetRows(); }).Number(), adErrNoCurrentRecord);

    // An action statement leaves the recordset closed, without rows to read.
    Recordset action;
    // The update runs, but no rows come back, so State stays closed rather than open.
    action.Open(QStringLiteral("UPDATE N SET Nombre = Nombre"), cn_);
    EXPECT_EQ(action.State(), adStateClosed);
}

TEST_P(RecordsetTest, GetRowsReadsFromTheCurrentRowOn) {
    Recordset rs;
    // GetRows returns one vector per field, each holding that field's values for the rows read,
    // starting at the current row.
    rs.Open(QStringLiteral("SELECT Id, Nombre FROM N ORDER BY Id"), cn_, adOpenStatic);
    rs.MoveNext();
    // From row 2, reading a single row gives two field vectors of one value each; the Nombre
    // vector holds "dos".
    auto rows = rs.GetRows(1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], std::vector<Variant>{Variant("dos")});
    // With no limit, it reads the rows that remain (only Id 3) and leaves the cursor at EOF.
    rows = rs.GetRows();
    EXPECT_EQ(rows[0], std::vector<Variant>{Variant(3)});
    EXPECT_TRUE(rs.EOF_());
}

TEST_P(RecordsetTest, UpdateWritesOnlyTheChangedFieldsOfTheRowFoundByItsKey) {
    Recordset rs;
    // NOCASE lets 'DOS' match the stored 'dos', and the trailing space in the text does no harm.
    rs.Open(QStringLiteral("SELECT * FROM N WHERE Nombre ='DOS' "), cn_, adOpenDynamic, adLockOptimistic);
    ASSERT_FALSE(rs.EOF_());
    // Another column changed by someone else meanwhile survives: only Nombre is written.
    Connection other = Open();
    // Orden is changed through a second connection after the row was read, so the final check
    // shows whether Update rewrote the whole row.
    other.Execute(QStringLiteral("UPDATE N SET Orden = 99 WHERE Id = 2"));
    // Assigning a value starts the edit, and OriginalValue keeps the value as it was read until
    // Update.
    rs["Nombre"] = Variant("DOS");
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    EXPECT_EQ(rs["Nombre"].OriginalValue(), Variant("dos"));
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs["Nombre"].Value(), Variant("DOS"));
    rs.Close();
    // The final "DOS99" shows that the row was found by its key Id and that only Nombre was
    // written, so Orden 99 survived.
    EXPECT_EQ(Column(QStringLiteral("SELECT Nombre || Orden FROM N ORDER BY Id")),
              (QStringList{QStringLiteral("uno10"), QStringLiteral("DOS99"), QStringLiteral("tres30")}));

    // Values take the field's type; a value that cannot fails as ADO does.
    Run(QStringLiteral(
        "CREATE TABLE V (Id int PRIMARY KEY, Activo bit, Cant int, Alta datetime, Importe money)"));
    Run(QStringLiteral("INSERT INTO V VALUES (1, 0, 0, NULL, 0)"));
    // Each assignment converts text to the field's type: "True" to bit 1, " 12 " trimmed to 12,
    // and "05/03/2024 10:30" read day first as 2024-03-05 10:30:00.
    rs.Open(QStringLiteral("SELECT * FROM V"), cn_, adOpenKeyset, adLockOptimistic);
    rs["Activo"] = Variant("True");
    rs["Cant"] = Variant(" 12 ");
    rs["Alta"] = Variant("05/03/2024 10:30");
    rs["Importe"] = Variant(12.5);
    // Text that is not a number fails on assignment, and the 12 assigned earlier stays pending, as
    // the stored row below shows.
    EXPECT_EQ(Failure([&] { rs["Cant"] = Variant("doce"); }).Number(), DB_E_ERRORSOCCURRED);
    rs.Update();
    rs.Close();
    EXPECT_EQ(Column(QStringLiteral("SELECT Activo || '|' || Cant || '|' || Alta || '|' || Importe FROM V")),
              QStringList{QStringLiteral("1|12|2024-03-05 10:30:00|12.5")});
}

TEST_P(RecordsetTest, AddNewInsertsAndHoldsTheRowAsStored) {
    // The AUTOINCREMENT key and DEFAULT 5 are values that Update must read back from the table,
    // since the test never sets them.
    Run(QStringLiteral(
        "CREATE TABLE Control_Acceso (Id INTEGER PRIMARY KEY AUTOINCREMENT, Maquina varchar(20), "
        "Estado int DEFAULT 5, Ingreso datetime)"));
    Recordset rs;
    // The TOP and with(nolock) syntax is accepted, and the empty table opens at EOF.
    rs.Open(QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) "), cn_, adOpenDynamic,
            adLockOptimistic);
    EXPECT_TRUE(rs.EOF_());
    // AddNew makes a pending new row current, so EOF turns false before anything is stored.
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    EXPECT_FALSE(rs.EOF_());
    rs["Maquina"] = Variant("PC1");
    rs["Ingreso"] = Variant(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    // After the insert, the row holds what the table stored: the generated Id 1 and the default
    // Estado 5, which were never assigned here.
    rs.Update();
    EXPECT_EQ(rs["Id"].Value(), Variant(1));
    EXPECT_EQ(rs["Estado"].Value(), Variant(5));
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.AddNew();
    rs["Maquina"] = Variant("PC2");
    // The second new row is never passed to Update, yet it is stored as 2/PC2/5 because the move
    // writes it first.
    rs.MoveFirst();  // moving away writes the new row, as ADO does
    rs.Close();
    EXPECT_EQ(Column(QStringLiteral("SELECT Id || Maquina || Estado FROM Control_Acceso ORDER BY Id")),
              (QStringList{QStringLiteral("1PC15"), QStringLiteral("2PC25")}));

    // CancelUpdate drops a new row.
    rs.Open(QStringLiteral("SELECT * FROM Control_Acceso ORDER BY Id"), cn_, adOpenStatic, adLockOptimistic);
    rs.AddNew();
    rs["Maquina"] = Variant("PC3");
    rs.CancelUpdate();
    EXPECT_EQ(rs["Id"].Value(), Variant(1));
    rs.Close();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")), 2);
}

TEST_P(RecordsetTest, WithoutPrimaryKeyTheRowIsFoundByAllItsValuesAndMustBeUnique) {
    Run(QStringLiteral(
        "CREATE TABLE MA_CUENTAS_USUARIOS (Cuenta varchar(15) COLLATE NOCASE, GrupoUser varchar(20), "
        "Alta datetime)"));
    // The second and third rows are exact duplicates, and the table has no key, so only the full
    // set of values can tell a row apart.
    Run(
        QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS VALUES ('1.1', 'ANA', NULL) "
                       "INSERT INTO MA_CUENTAS_USUARIOS VALUES ('1.2', 'ANA', '2024-01-01 00:00:00') "
                       "INSERT INTO MA_CUENTAS_USUARIOS VALUES ('1.2', 'ANA', '2024-01-01 00:00:00')"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS_USUARIOS ORDER BY Cuenta"), cn_, adOpenDynamic,
            adLockOptimistic);
    // The first row by Cuenta is 1.1, whose Alta is NULL; it is still located, so NULL values are
    // matched as NULL.
    rs["GrupoUser"] = Variant("BETO");  // a NULL among the original values still finds the row
    rs.Update();
    rs.MoveNext();
    rs["GrupoUser"] = Variant("CARLA");
    // Row 1.2 matches two stored rows by all its values, so Update fails with "Too many rows" and
    // changes neither of them.
    ComError tooMany = Failure([&] { rs.Update(); });
    EXPECT_EQ(tooMany.Number(), E_FAIL_);
    EXPECT_TRUE(tooMany.Description().contains(QStringLiteral("Too many rows")));
    // CancelUpdate is required first, because Close fails while an edit is pending.
    rs.CancelUpdate();
    rs.Close();
    // Ordered by Cuenta and then GrupoUser, only the 1.1 row became BETO; both 1.2 rows are still
    // ANA.
    EXPECT_EQ(Column(QStringLiteral("SELECT GrupoUser FROM MA_CUENTAS_USUARIOS ORDER BY Cuenta, GrupoUser")),
              (QStringList{QStringLiteral("BETO"), QStringLiteral("ANA"), QStringLiteral("ANA")}));

    // A row changed by someone else since it was read cannot be located.
    rs.Open(QStringLiteral("SELECT * FROM MA_CUENTAS_USUARIOS WHERE Cuenta = '1.1'"), cn_, adOpenDynamic,
            adLockOptimistic);
    Connection other = Open();
    // GrupoUser changes after the read, so the original values no longer match any row, and Update
    // reports row-not-found instead of writing.
    other.Execute(QStringLiteral("UPDATE MA_CUENTAS_USUARIOS SET GrupoUser = 'OTRO' WHERE Cuenta = '1.1'"));
    rs["Cuenta"] = Variant("1.9");
    EXPECT_EQ(Failure([&] { rs.Update(); }).Number(), DB_E_ROWNOTFOUND);
    EXPECT_EQ(Failure([&] { rs.Close(); }).Number(), adErrIllegalOperation);  // a row is still being edited
    rs.CancelUpdate();
    rs.Close();
    // No row was renamed to 1.9 by the failed Update.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE Cuenta = '1.9'")), 0);
}

TEST_P(RecordsetTest, DeleteRemovesTheCurrentRow) {
    Recordset rs;
    // A keyset cursor is used here, which lets the count drop to 2 after the delete.
    rs.Open(QStringLiteral("SELECT * FROM N ORDER BY Id"), cn_, adOpenKeyset, adLockOptimistic);
    rs.MoveNext();
    // This deletes Id 2. The cursor stays on the deleted position, which has no readable values,
    // until the next move reaches Id 3.
    rs.Delete();
    EXPECT_EQ(Failure([&] { (void)rs["Id"].Value(); }).Number(), adErrNoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs["Id"].Value(), Variant(3));
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.Close();
    EXPECT_EQ(Column(QStringLiteral("SELECT Id FROM N ORDER BY Id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_P(RecordsetTest, ReadOnlyAndJoinedRecordsetsRefuseChanges) {
    Recordset rs;
    // A read-only lock refuses changes at once, on assignment and on AddNew, rather than waiting
    // for Update.
    rs.Open(QStringLiteral("SELECT * FROM N"), cn_, adOpenDynamic, adLockReadOnly);
    EXPECT_EQ(Failure([&] { rs["Nombre"] = Variant("x"); }).Number(), adErrFeatureNotAvailable);
    EXPECT_EQ(Failure([&] { rs.AddNew(); }).Number(), adErrFeatureNotAvailable);
    rs.Close();
    // Grande is computed by UPPER and has no base column, so the assignment is accepted but Update
    // cannot build a write and fails.
    rs.Open(QStringLiteral("SELECT Id, UPPER(Nombre) AS Grande FROM N"), cn_, adOpenDynamic,
            adLockOptimistic);
    rs["Grande"] = Variant("X");
    ComError error = Failure([&] { rs.Update(); });
    EXPECT_EQ(error.Number(), E_FAIL_);
    EXPECT_TRUE(error.Description().contains(QStringLiteral("Insufficient base table information")));
    rs.CancelUpdate();
    rs.Close();
}

TEST_P(RecordsetTest, ProviderErrorsOfAnUpdateReachTheConnection) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM N WHERE Id = 1"), cn_, adOpenDynamic, adLockOptimistic);
    // Id 2 already exists, so Update hits the primary key, and the provider's native error is
    // recorded in the connection's Errors.
    rs["Id"] = Variant(2);
    EXPECT_EQ(Failure([&] { rs.Update(); }).Number(), DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(cn_.GetErrors()[0].NativeError, kNativeDuplicateKey);
    // The edit stays pending after the failure, so the key can be put back before the next
    // attempt.
    EXPECT_EQ(rs.EditMode(), adEditInProgress);  // still pending, as ADO leaves it
    rs["Id"] = Variant(1);
    // Only the embedded backend enforces the declared varchar(20): 21 characters overflow it.
    if (GetParam() == Route::Embedded) {  // declared lengths are the embedded backend's own check
        rs["Nombre"] = Variant(QStringLiteral("x").repeated(21));
        EXPECT_EQ(Failure([&] { rs.Update(); }).Number(), DB_E_DATAOVERFLOW);
    }
    rs.CancelUpdate();
    rs.Close();
    // Nothing written by the failed updates remains: Id 1 still reads "uno".
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Nombre FROM N WHERE Id = 1")).toString(), QStringLiteral("uno"));
}

TEST_P(RecordsetTest, OpensFiftyThousandRowsWithTheirLastRowReadable) {
    Run(
        QStringLiteral("CREATE TABLE MA_CUENTAS (Codigo varchar(15) COLLATE NOCASE PRIMARY KEY, "
                       "Descripcion varchar(60) COLLATE NOCASE, Saldo money, Alta datetime, Bloqueo bit)"));
    // The transaction groups the bulk insert of 50000 rows into one commit.
    cn_.BeginTrans();
    // The recursive CTE counts from 1 to 50000, and printf gives codes 1.00001 to 1.50000, so
    // 1.50000 sorts last by Codigo.
    Run(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                       "INSERT INTO MA_CUENTAS SELECT printf('1.%05d', i), 'Cuenta numero ' || i, i * 1.25, "
                       "'2024-03-05 10:00:00', i % 2 FROM n"));
    cn_.CommitTrans();
    Recordset rs;
    rs.Open(
        QStringLiteral(
            "SELECT Codigo, Descripcion, Saldo, Alta, Bloqueo FROM MA_CUENTAS with(nolock) ORDER BY Codigo"),
        cn_, adOpenStatic);
    EXPECT_EQ(rs.RecordCount(), 50000);
    // The last row, code 1.50000, carries description number 50000.
    rs.MoveLast();
    EXPECT_EQ(rs["Descripcion"].Value().toString(), QStringLiteral("Cuenta numero 50000"));
}

// RouteName names each instance, so every test runs once against the embedded backend and once
// over ODBC.
INSTANTIATE_TEST_SUITE_P(Backends, RecordsetTest, ::testing::Values(Route::Embedded, Route::Odbc), RouteName);

}  // namespace
}  // namespace vandria::adodb::test
