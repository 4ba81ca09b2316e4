/*
 * Checks how ActualizaGEmpresas copies a change made in the source database to the demo points of
 * sale and the company-group database. Each test creates the same user in the four databases,
 * changes the source, runs the copy directly or inside a LoteReplicacion batch that holds changes
 * until Aplicar, then queries every target and the messages the scripted operator saw.
 * ReplicaHabilitada is exercised over a table of group settings, and spy backends count statements
 * and connections. The fixture's operator_ is given queued answers before each run that expects a
 * prompt.
 */
#include "replication/ModGruposEmp.h"
#include "replication/ReplicationFixture.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/TestBackends.h"
#include "platform/ui/Operator.h"
#include "startup/Sentencias.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace vandria::replication {
namespace {

// One user for every test, created anew in each database by the fixture.
const QString kUser = QStringLiteral("REPLICA");
// As the tests show, the first point of sale accepts copies while the second keeps its own tables.
const QString kPos1 = QStringLiteral("DEMO_PV01");
const QString kPos2 = QStringLiteral("DEMO_PV02");
const QString kGroup = QStringLiteral("DEMO_GRUPO");
const QString kSource = QStringLiteral("DEMO");

QString Quoted(const QString& text) {
    // Users reach ActualizaGEmpresas already as SQL literals, so a quote in a name arrives
    // doubled, as O'Brien's does.
    return data::SqlLiteral(text);
}

class ActualizaGEmpresasTest : public test::ReplicationFixture {
protected:
    // The grants the user had everywhere before the save, and the ones the save leaves in the source.
    void GiveOldGrantsEverywhere(int grants) {
        // The same grant count and the description "Antes" in the source and every target, so that
        // what changes is the copy's doing.
        for (const QString& db : {kSource, kPos1, kPos2, kGroup})
            CreateUser(db, kUser, grants, QStringLiteral("Antes"));
    }

    // A save of the user's grants as the main screen hands it over: delete, then insert.
    void ReplicateGrantsSave(const QString& user) {
        // The delete clears the target's grants before the insert copies the source's, so old
        // grants do not survive next to the new ones.
        ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, Quoted(user));
        ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionInsertar, Quoted(user));
    }

    std::vector<test::ShownPrompt> Messages() const { return operator_.Messages(); }
};

TEST_F(ActualizaGEmpresasTest, GrantsSaveReachesAcceptingPointOfSaleAndGroupOnly) {
    GiveOldGrantsEverywhere(5);
    // The save leaves 1,234 grants in the source: every one must arrive, not just one.
    CreateUser(kSource, kUser, 1234, QStringLiteral("Antes"));
    // Read from the source before the copy, so equality afterwards proves that every target row
    // came from it.
    const QStringList expected = Grants(kSource, kUser);
    ASSERT_EQ(expected.size(), 1234);
    // Counts other users' grants, to prove that the copy touches only REPLICA's rows.
    const QString others = "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO <> 'REPLICA'";
    const qint64 othersOnPos1 = QueryInt(kPos1, others);

    ReplicateGrantsSave(kUser);

    EXPECT_EQ(Grants(kPos1, kUser), expected);
    EXPECT_EQ(Grants(kGroup, kUser), expected);
    // This point of sale keeps its own tables.
    EXPECT_EQ(Grants(kPos2, kUser).size(), 5);
    EXPECT_TRUE(Messages().empty());
    // Other users' grants on the targets are untouched.
    EXPECT_EQ(QueryInt(kPos1, others), othersOnPos1);
}

TEST_F(ActualizaGEmpresasTest, RowsGoInMultiRowInsertsOfAtMostFiveHundred) {
    GiveOldGrantsEverywhere(0);
    // With 1,234 grants and 500 rows per INSERT, each target takes chunks of 500, 500 and 234; the
    // two accepting targets make 6 statements. Only the insert is run, so no DELETE is counted.
    CreateUser(kSource, kUser, 1234);
    auto spy = std::make_shared<adodb::FaultInjectingBackend>();
    // Held in a local so the spy records the statements for the whole test.
    auto registration = adodb::BackendRegistry::RegisterServer(QStringLiteral("VANDRIA"), spy);

    ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionInsertar, Quoted(kUser));

    int inserts = 0;
    for (const QString& statement : spy->Statements()) {
        if (statement.startsWith(QLatin1String("INSERT INTO TA_TAREAS")))
            ++inserts;
    }
    // 1,234 rows to each of two targets: 500 + 500 + 234 per target.
    EXPECT_EQ(inserts, 6);
    EXPECT_EQ(Grants(kPos1, kUser).size(), 1234);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 1234);
}

TEST_F(ActualizaGEmpresasTest, UserRowIsUpdatedOrInsertedWhereMissing) {
    GiveOldGrantsEverywhere(0);
    CreateUser(kSource, kUser, 0, QStringLiteral("Después"));
    Exec(kSource,
         "UPDATE TA_USUARIOS SET Administrador = 1, ESGRUPO = 0, UNegocio = 'UN1' WHERE NOMBRE = 'REPLICA'");
    // With the row gone from the group, the group takes an insert, the first point of sale an
    // update, and the second keeps "Antes|0||".
    Exec(kGroup, "DELETE FROM TA_USUARIOS WHERE NOMBRE = 'REPLICA'");

    // Passed by reference: the call strips the "@ADMIN_" prefix and hands the plain table name
    // back, which the next check confirms.
    QString tabla = QStringLiteral("@ADMIN_TA_USUARIOS");
    ActualizaGEmpresas(tabla, kAccionActualizar, Quoted(kUser));

    EXPECT_EQ(tabla, "TA_USUARIOS");
    const QString row =
        "SELECT DESCRIPCION || '|' || Administrador || '|' || ifnull(UNegocio, '') || '|' || SISTEMA "
        "FROM TA_USUARIOS WHERE NOMBRE = 'REPLICA'";
    EXPECT_EQ(QueryText(kPos1, row), "Después|1|UN1|XB714KD");
    EXPECT_EQ(QueryText(kGroup, row), "Después|1|UN1|XB714KD");
    EXPECT_EQ(QueryText(kPos2, row), "Antes|0||XB714KD");
}

TEST_F(ActualizaGEmpresasTest, NamesWithQuotesArriveIntact) {
    const QString user = QStringLiteral("O'Brien");
    for (const QString& db : {kSource, kPos1, kPos2, kGroup})
        CreateUser(db, user, 0, QStringLiteral("x"));
    CreateUser(kSource, user, 3, QStringLiteral("D'Artagnan's"));
    // Removing the row on the point of sale forces the insert path there while the group takes the
    // update, so both paths carry the quoted text.
    Exec(kPos1, "DELETE FROM TA_USUARIOS WHERE NOMBRE = 'O''Brien'");

    ReplicateGrantsSave(user);
    ActualizaGEmpresas(QStringLiteral("TA_USUARIOS"), kAccionActualizar, Quoted(user));

    EXPECT_TRUE(Messages().empty());
    for (const QString& db : {kPos1, kGroup}) {
        EXPECT_EQ(Grants(db, user), Grants(kSource, user)) << db.toStdString();
        // Inserted on the point of sale, updated on the group: the same text either way.
        EXPECT_EQ(QueryText(db, "SELECT DESCRIPCION FROM TA_USUARIOS WHERE NOMBRE = 'O''Brien'"),
                  "D'Artagnan's")
            << db.toStdString();
    }
}

TEST_F(ActualizaGEmpresasTest, GroupPermissionsDecideWhatTheGroupReceives) {
    GiveOldGrantsEverywhere(4);
    // With "110" the group does not receive the delete, keeping its 4 grants, while the point of
    // sale does.
    SetSetting("GRP_TIPOS", "110");

    ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, Quoted(kUser));

    EXPECT_EQ(Grants(kGroup, kUser).size(), 4);
    // Points of sale always take all three kinds of change.
    EXPECT_TRUE(Grants(kPos1, kUser).isEmpty());
}

TEST_F(ActualizaGEmpresasTest, GroupCopyOffWhenTheSwitchIsEmpty) {
    GiveOldGrantsEverywhere(4);
    // An empty switch turns the group copy off, the same as "1" in the settings table below.
    SetSetting("GRP_DESHABILITADO", "");

    ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, Quoted(kUser));

    EXPECT_EQ(Grants(kGroup, kUser).size(), 4);
    EXPECT_TRUE(Grants(kPos1, kUser).isEmpty());
}

// One row of settings and the table asked about, with the answer ReplicaHabilitada must give.
struct SwitchCase {
    const char* deshabilitado;
    const char* tablas;
    const char* checks;
    const char* parametro;
    const char* tabla;
    bool enabled;
};

class ReplicaHabilitadaTest : public test::ReplicationFixture,
                              public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ReplicaHabilitadaTest, FollowsTheGroupSettings) {
    const SwitchCase& c = GetParam();
    SetSetting("GRP_DESHABILITADO", c.deshabilitado);
    SetSetting("GRP_TABLAS", "SI", c.tablas);
    SetSetting("GRP_CHECKS", c.checks);
    // A global the account switches read, so each case sets it explicitly.
    data::gParametroAdicional = QString::fromLatin1(c.parametro);
    EXPECT_EQ(ReplicaHabilitada(QString::fromLatin1(c.tabla)), c.enabled);
}

// Read down: an empty or "1" switch disables, " 0 " enables once trimmed, and table names match
// regardless of case. A list without outer bars still finds its first name but not its last, and
// names are matched whole, so TA_TAREAS_EXTRA does not stand for TA_TAREAS. An "@admin_" prefix is
// ignored. The two views are enabled whatever the list says, and the account switch is read from
// the first character for clients and from the third otherwise, with empty switches blocking
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReplicaHabilitadaTest,
    ::testing::Values(SwitchCase{"", "|TA_TAREAS|", "", "", "TA_TAREAS", false},
                      SwitchCase{"1", "|TA_TAREAS|", "", "", "TA_TAREAS", false},
                      SwitchCase{" 0 ", "|TA_TAREAS|", "", "", "ta_tareas", true},
                      // A list without its outer bars gets the leading one only: the last name is not found.
                      SwitchCase{"0", "TA_TAREAS|TA_USUARIOS", "", "", "TA_TAREAS", true},
                      SwitchCase{"0", "TA_TAREAS|TA_USUARIOS", "", "", "TA_USUARIOS", false},
                      SwitchCase{"0", "|TA_TAREAS|", "", "", "@admin_TA_TAREAS", true},
                      SwitchCase{"0", "|TA_TAREAS_EXTRA|", "", "", "TA_TAREAS", false},
                      SwitchCase{"0", "", "", "", "TA_TAREAS", false},
                      SwitchCase{"0", "|X|", "", "", "V_MV_CPTE_OBSERV", true},
                      SwitchCase{"0", "", "", "", "ma_contactos_cuentas", true},
                      // The account switches: first for clients (additional parameter "1"), third otherwise.
                      SwitchCase{"0", "|MA_CUENTAS|", "011", "1", "MA_CUENTAS", false},
                      SwitchCase{"0", "|MA_CUENTAS|", "011", "", "MA_CUENTAS", true},
                      SwitchCase{"0", "|MA_CUENTAS|", "110", "", "MA_CUENTAS", false},
                      SwitchCase{"0", "|MA_CUENTAS|", "", "1", "MA_CUENTAS", true}));

TEST_F(ActualizaGEmpresasTest, UnreachablePointOfSaleIsToldAndMarkedWhileOthersAreServed) {
    GiveOldGrantsEverywhere(2);
    CreateUser(kSource, kUser, 7);
    // One point of sale names a database that does not exist and one names none; both are marked
    // as connected, so both are tried.
    Exec(kSource,
         "INSERT INTO V_TA_TPV (Codigo, Descripcion, Server, Dbname, Usuario, Password, CONECTADO) VALUES "
         "('0000', 'Sucursal Perdida', 'VANDRIA', 'DEMO_PV09', 'DEMO_PV09', 'DEMO_PV09', 1),"
         "('0005', 'Sucursal Sin Base', 'VANDRIA', '', '', '', 1)");
    // One OK queued for each expected notice, in the order they come.
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);

    // Opened before the save, so the changes are collected and sent only by Aplicar.
    LoteReplicacion lote;
    ReplicateGrantsSave(kUser);
    lote.Aplicar();

    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].prompt, "No se pudo conectar al Punto de ventas Sucursal Perdida");
    EXPECT_EQ(Messages()[0].title, "Aviso al operador");
    EXPECT_EQ(Messages()[0].icon(), ui::vbInformation);
    EXPECT_EQ(Messages()[1].prompt, "No se pudo conectar al Punto de ventas Sucursal Sin Base");
    // Only the unreachable point of sale is marked disconnected and given a detection time; the
    // point of sale that was reached stays connected.
    EXPECT_EQ(QueryText(kSource,
                        "SELECT CONECTADO || '|' || (ULTIMA_DETECCION IS NOT NULL) FROM V_TA_TPV "
                        "WHERE Codigo = '0000'"),
              "0|1");
    EXPECT_EQ(QueryText(kSource, "SELECT CONECTADO FROM V_TA_TPV WHERE Codigo = '0001'"), "1");
    // Opening a database that is not there never makes an empty one.
    EXPECT_FALSE(QFileInfo::exists(DatabaseFile("DEMO_PV09")));
    EXPECT_EQ(Grants(kPos1, kUser).size(), 7);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 7);
}

TEST_F(ActualizaGEmpresasTest, UnreachableGroupDatabaseIsSkippedAfterItsPrompt) {
    GiveOldGrantsEverywhere(2);
    CreateUser(kSource, kUser, 5);
    SetSetting("GRP_BASE", "DEMO_GRUPO_VIEJO");
    // The connection prompt, once for the whole save, offers to try other parameters; the operator declines.
    operator_.Answer(ui::vbNo);

    LoteReplicacion lote;
    ReplicateGrantsSave(kUser);
    lote.Aplicar();

    EXPECT_EQ(Grants(kPos1, kUser).size(), 5);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].buttonSet(), ui::vbYesNo);
    EXPECT_FALSE(QFileInfo::exists(DatabaseFile("DEMO_GRUPO_VIEJO")));
}

TEST_F(ActualizaGEmpresasTest, ProbeRefusesThePortOfAnotherEngine) {
    QString servidor = QStringLiteral("VANDRIA");
    QString base = kPos1;
    QString usuario = kPos1;
    QString password = kPos1;
    // The port, spaces included, is refused before any connection is tried.
    EXPECT_FALSE(ConectaPuntoVenta(servidor, base, usuario, password, QStringLiteral("0001"), " 3306 "));
    // Refused before anything was tried: the point of sale is not marked.
    EXPECT_EQ(QueryText(kSource, "SELECT CONECTADO FROM V_TA_TPV WHERE Codigo = '0001'"), "1");
    // An empty port lets the probe connect, and Sondeo records the open state.
    EXPECT_TRUE(ConectaPuntoVenta(servidor, base, usuario, password, QStringLiteral("0001"), ""));
    EXPECT_TRUE(Sondeo().gOpenFlag);
}

TEST_F(ActualizaGEmpresasTest, FailedInsertRollsBackThatTargetOnly) {
    GiveOldGrantsEverywhere(3);
    // With 1,200 grants in chunks of 500, the third chunk holds grants 1,001 to 1,200, so T01100
    // fails only after two chunks and the delete have already run on the group.
    CreateUser(kSource, kUser, 1200);
    // The group database rejects one grant of the third chunk.
    Exec(kGroup,
         "CREATE TRIGGER rechaza BEFORE INSERT ON TA_TAREAS WHEN NEW.TAREA = 'T01100' "
         "BEGIN SELECT RAISE(ABORT, 'tarea rechazada'); END");
    operator_.Answer(ui::vbOK);

    LoteReplicacion lote;
    ReplicateGrantsSave(kUser);
    lote.Aplicar();

    // The group keeps its old grants: the delete and the first chunks were undone with it.
    EXPECT_EQ(Grants(kGroup, kUser), QStringList({"XB714KD/T00001", "XB714KD/T00002", "XB714KD/T00003"}));
    EXPECT_EQ(Grants(kPos1, kUser).size(), 1200);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].prompt.startsWith("Error en base de datos "))
        << Messages()[0].prompt.toStdString();
    EXPECT_TRUE(Messages()[0].prompt.contains("tarea rechazada")) << Messages()[0].prompt.toStdString();
    // This notice's title carries no accent, unlike the failed-delete notice below, which is why
    // the two are checked separately.
    EXPECT_EQ(Messages()[0].title, "Atencion");
    EXPECT_EQ(Messages()[0].icon(), ui::vbInformation);
}

TEST_F(ActualizaGEmpresasTest, FailedDeleteIsRecordedAndReportedWithTheTarget) {
    GiveOldGrantsEverywhere(3);
    Exec(kPos1,
         "CREATE TRIGGER protege BEFORE DELETE ON TA_TAREAS "
         "BEGIN SELECT RAISE(ABORT, 'borrado prohibido'); END");
    operator_.Answer(ui::vbOK);

    // Run without a batch, so each target is changed on its own: the group is emptied while the
    // point of sale refuses.
    ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, Quoted(kUser));

    EXPECT_EQ(Grants(kPos1, kUser).size(), 3);
    EXPECT_TRUE(Grants(kGroup, kUser).isEmpty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(
        Messages()[0].prompt.endsWith("\r\nNo se pudo actualizar la base de datos DEMO_PV01 Server: VANDRIA"))
        << Messages()[0].prompt.toStdString();
    EXPECT_TRUE(Messages()[0].prompt.contains("borrado prohibido"));
    EXPECT_EQ(Messages()[0].title, "Atención");
    EXPECT_EQ(Messages()[0].icon(), ui::vbCritical);
    // The failed statement is logged in the source's AUX_ERR with the server name at the end of
    // its process field.
    EXPECT_EQ(QueryInt(kSource, "SELECT COUNT(*) FROM AUX_ERR"), 1);
    EXPECT_EQ(QueryText(kSource, "SELECT Sql FROM AUX_ERR"), "DELETE TA_TAREAS WHERE USUARIO = 'REPLICA'");
    EXPECT_TRUE(QueryText(kSource, "SELECT Proceso FROM AUX_ERR").endsWith("/VANDRIA"));
}

TEST_F(ActualizaGEmpresasTest, BatchLandsTogetherOrNotAtAllOnEachTarget) {
    GiveOldGrantsEverywhere(3);
    CreateUser(kSource, kUser, 6, QStringLiteral("Nueva descripción"));
    // The group refuses the user row's update, the last change of the save.
    Exec(kGroup,
         "CREATE TRIGGER congela BEFORE UPDATE ON TA_USUARIOS "
         "BEGIN SELECT RAISE(ABORT, 'usuario congelado'); END");
    operator_.Answer(ui::vbOK);

    {
        LoteReplicacion lote;
        ReplicateGrantsSave(kUser);
        ActualizaGEmpresas(QStringLiteral("TA_USUARIOS"), kAccionActualizar, Quoted(kUser));
        // Nothing moves before the batch is applied.
        EXPECT_EQ(Grants(kPos1, kUser).size(), 3);
        lote.Aplicar();
    }

    const QString description = "SELECT DESCRIPCION FROM TA_USUARIOS WHERE NOMBRE = 'REPLICA'";
    EXPECT_EQ(Grants(kPos1, kUser).size(), 6);
    EXPECT_EQ(QueryText(kPos1, description), "Nueva descripción");
    EXPECT_EQ(Grants(kGroup, kUser).size(), 3);
    EXPECT_EQ(QueryText(kGroup, description), "Antes");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].prompt.contains("No se pudo actualizar la base de datos DEMO_GRUPO"));
}

TEST_F(ActualizaGEmpresasTest, BatchConnectsEachTargetOnceInOneTransaction) {
    GiveOldGrantsEverywhere(3);
    CreateUser(kSource, kUser, 6, QStringLiteral("Nueva"));
    auto spy = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::RegisterServer(QStringLiteral("VANDRIA"), spy);

    {
        LoteReplicacion lote;
        ReplicateGrantsSave(kUser);
        {
            // An inner batch records into the outer one.
            LoteReplicacion inner;
            ActualizaGEmpresas(QStringLiteral("TA_USUARIOS"), kAccionActualizar, Quoted(kUser));
            inner.Aplicar();
        }
        EXPECT_EQ(spy->OpenCount(), 0);
        lote.Aplicar();
    }

    // The probe and the target of the accepting point of sale, and the group.
    EXPECT_EQ(spy->OpenCount(), 3);
    EXPECT_EQ(Grants(kPos1, kUser).size(), 6);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 6);
    EXPECT_EQ(QueryText(kGroup, "SELECT DESCRIPCION FROM TA_USUARIOS WHERE NOMBRE = 'REPLICA'"), "Nueva");
}

TEST_F(ActualizaGEmpresasTest, BatchDroppedWithoutApplyingSendsNothing) {
    GiveOldGrantsEverywhere(3);
    CreateUser(kSource, kUser, 6);
    {
        // Destroyed without Aplicar, so its collected changes are discarded.
        LoteReplicacion lote;
        ReplicateGrantsSave(kUser);
    }
    EXPECT_EQ(Grants(kPos1, kUser).size(), 3);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 3);

    // With no batch open the next change goes out at once.
    ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, Quoted(kUser));
    EXPECT_TRUE(Grants(kPos1, kUser).isEmpty());
}

}  // namespace
}  // namespace vandria::replication
