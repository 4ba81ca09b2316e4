#include "replication/EstadoReplicacion.h"
#include "replication/ModGruposEmp.h"
#include "replication/ReplicationFixture.h"
#include "replication/widgets/FrmEstadoReplicacion.h"

#include "admin/PermisosDeUsuario.h"
#include "data/DB_Dll.h"
#include "data/RowSets.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/ui/Operator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace vandria::replication {
namespace {

const QString kUser = QStringLiteral("REPLICA");
const QString kSistema = QStringLiteral("XB714KD");
const QString kPos1 = QStringLiteral("DEMO_PV01");
const QString kPos2 = QStringLiteral("DEMO_PV02");
const QString kGroup = QStringLiteral("DEMO_GRUPO");
const QString kSource = QStringLiteral("DEMO");
const QString kPos1Code = QStringLiteral("0001");
const QString kPuntoVenta = QString::fromLatin1(kTipoPuntoVenta);

class EstadoReplicacionTest : public test::ReplicationFixture {
protected:
    EstadoReplicacionTest() {
        for (const QString& db : {kSource, kPos1, kPos2, kGroup})
            CreateUser(db, kUser, 2, QStringLiteral("Antes"));
        pos1Description_ = QueryText(kSource, "SELECT Descripcion FROM V_TA_TPV WHERE Codigo = '0001'");
    }

    // The user's grants saved as the main screen saves them: tasks T00001 to T<grants>.
    void Save(int grants) {
        data::DB_Dll& db = data::SharedDB();
        admin::DatosDeUsuario datos = admin::LeeUsuario(db, kSistema, kUser);
        datos.tareas.clear();
        for (int i = 1; i <= grants; ++i)
            datos.tareas << QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
        admin::GuardaUsuario(db, kSistema, kUser, datos, QStringLiteral("PANTALLA"));
    }

    // The first point of sale's database moves out of reach, or comes back.
    void Pos1Reachable(bool reachable) {
        Exec(kSource, "UPDATE V_TA_TPV SET Dbname = " +
                          data::SqlLiteral(reachable ? kPos1 : QStringLiteral("DEMO_PV01_FUERA")) +
                          " WHERE Codigo = '0001'");
    }

    QString UnreachableMessage() const {
        return "No se pudo conectar al Punto de ventas " + pos1Description_;
    }

    // The notes owed to a target, oldest first, as table:action:key value.
    QStringList Notes(const QString& tipo, const QString& codigo) {
        return QueryColumn(kSource,
                           "SELECT TABLA || ':' || ACCION || ':' || VALOR1 FROM "
                           "VANDRIA_REPLICACION_PENDIENTE WHERE TIPO = " +
                               data::SqlLiteral(tipo) + " AND CODIGO = " + data::SqlLiteral(codigo) +
                               " ORDER BY ID");
    }

    // A column of a target's record ("<no row>" when it has none, "" for null).
    QString Status(const QString& tipo, const QString& codigo, const QString& column) {
        return QueryText(kSource, "SELECT ifnull(" + column + ", '') FROM VANDRIA_REPLICACION WHERE TIPO = " +
                                      data::SqlLiteral(tipo) + " AND CODIGO = " + data::SqlLiteral(codigo));
    }

    QString Description(const QString& db) {
        return QueryText(db, "SELECT DESCRIPCION FROM TA_USUARIOS WHERE NOMBRE = 'REPLICA'");
    }

    QString pos1Description_;
};

const QStringList kSaveNotes = {"TA_TAREAS:3:'REPLICA'", "TA_TAREAS:1:'REPLICA'", "TA_USUARIOS:2:'REPLICA'"};

TEST_F(EstadoReplicacionTest, GoodSaveRecordsEachTargetsCopyAndOwesNothing) {
    Save(6);

    EXPECT_EQ(Grants(kPos1, kUser).size(), 6);
    EXPECT_EQ(QueryInt(kSource, "SELECT COUNT(*) FROM VANDRIA_REPLICACION_PENDIENTE"), 0);
    const QString grupo = QString::fromLatin1(kTipoGrupo);
    for (const auto& [tipo, codigo] : {std::pair{kPuntoVenta, kPos1Code}, std::pair{grupo, QString()}}) {
        SCOPED_TRACE(tipo.toStdString());
        EXPECT_FALSE(Status(tipo, codigo, "ULTIMO_EXITO").isEmpty());
        // The two old grants deleted, the six new ones inserted, the user's row updated.
        EXPECT_EQ(Status(tipo, codigo, "FILAS_EXITO"), "9");
        EXPECT_EQ(Status(tipo, codigo, "SENTENCIAS_EXITO"), "3");
        EXPECT_EQ(Status(tipo, codigo, "ULTIMO_FALLO"), "");
    }
    // The point of sale that keeps its own tables was not a target of this save.
    EXPECT_EQ(Status(kPuntoVenta, "0002", "ULTIMO_EXITO"), "<no row>");
    EXPECT_TRUE(operator_.Messages().empty());
}

TEST_F(EstadoReplicacionTest, SaveWithUnreachablePointOfSaleKeepsWhatItOwesAndWhy) {
    Pos1Reachable(false);
    operator_.Answer(ui::vbOK);

    Save(7);

    ASSERT_EQ(operator_.Messages().size(), 1u);
    EXPECT_EQ(operator_.Messages()[0].prompt, UnreachableMessage());
    EXPECT_EQ(Notes(kPuntoVenta, kPos1Code), kSaveNotes);
    EXPECT_FALSE(Status(kPuntoVenta, kPos1Code, "ULTIMO_FALLO").isEmpty());
    EXPECT_EQ(Status(kPuntoVenta, kPos1Code, "MOTIVO_FALLO"), UnreachableMessage());
    EXPECT_EQ(Status(kPuntoVenta, kPos1Code, "ULTIMO_EXITO"), "");
    // The group got the save and owes nothing.
    EXPECT_EQ(Grants(kGroup, kUser).size(), 7);
    EXPECT_TRUE(Notes(QString::fromLatin1(kTipoGrupo), QString()).isEmpty());
    EXPECT_EQ(Grants(kPos1, kUser).size(), 2);
}

TEST_F(EstadoReplicacionTest, RetryCopiesTheCurrentRowsOnceTheTargetIsBack) {
    Pos1Reachable(false);
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    Save(7);
    // A second save while the point of sale is still away, then a change made
    // straight in the source: the retry must copy what the source holds now.
    Save(4);
    Exec(kSource, "UPDATE TA_USUARIOS SET DESCRIPCION = 'Cambiada después' WHERE NOMBRE = 'REPLICA'");
    EXPECT_EQ(Notes(kPuntoVenta, kPos1Code), kSaveNotes + kSaveNotes);

    Pos1Reachable(true);
    const ResultadoReintento resultado = ReintentaReplicacion(kPuntoVenta, kPos1Code);

    EXPECT_EQ(resultado.destinos, 1);
    EXPECT_EQ(resultado.fallidos, 0);
    EXPECT_EQ(Grants(kPos1, kUser), Grants(kSource, kUser));
    EXPECT_EQ(Grants(kPos1, kUser).size(), 4);
    EXPECT_EQ(Description(kPos1), "Cambiada después");
    EXPECT_TRUE(Notes(kPuntoVenta, kPos1Code).isEmpty());
    EXPECT_FALSE(Status(kPuntoVenta, kPos1Code, "ULTIMO_EXITO").isEmpty());
    // The last failure stays on record beside the success that followed it.
    EXPECT_EQ(Status(kPuntoVenta, kPos1Code, "MOTIVO_FALLO"), UnreachableMessage());
    EXPECT_EQ(operator_.Messages().size(), 2u);
    // Nothing else is owed: retrying everything tries nothing.
    EXPECT_EQ(ReintentaReplicacion().destinos, 0);
}

class RetryFailingAgainTest;

// How a target fails, and how it is mended before the last retry.
struct Falla {
    const char* nombre;
    void (*rompe)(RetryFailingAgainTest&);
    void (*arregla)(RetryFailingAgainTest&);
    const char* mensaje;  // the start of what the operator is told
};

class RetryFailingAgainTest : public EstadoReplicacionTest, public ::testing::WithParamInterface<Falla> {
public:
    void Pos1(bool reachable) { Pos1Reachable(reachable); }
    void Pos1Exec(const QString& sql) { Exec(kPos1, sql); }
};

TEST_P(RetryFailingAgainTest, KeepsTheNotesUntilARetryLands) {
    const Falla& falla = GetParam();
    falla.rompe(*this);
    operator_.Answer(ui::vbOK).Answer(ui::vbOK);
    Save(5);
    ASSERT_EQ(Notes(kPuntoVenta, kPos1Code), kSaveNotes);
    const QString firstFailure = Status(kPuntoVenta, kPos1Code, "ULTIMO_FALLO");

    const ResultadoReintento again = ReintentaReplicacion(kPuntoVenta, kPos1Code);

    EXPECT_EQ(again.destinos, 1);
    EXPECT_EQ(again.fallidos, 1);
    EXPECT_EQ(Notes(kPuntoVenta, kPos1Code), kSaveNotes);
    ASSERT_EQ(operator_.Messages().size(), 2u);
    const QString told = operator_.Messages()[1].prompt;
    EXPECT_TRUE(told.startsWith(QString::fromUtf8(falla.mensaje))) << told.toStdString();
    EXPECT_EQ(Status(kPuntoVenta, kPos1Code, "MOTIVO_FALLO"), told);
    EXPECT_GE(Status(kPuntoVenta, kPos1Code, "ULTIMO_FALLO"), firstFailure);
    EXPECT_EQ(Status(kPuntoVenta, kPos1Code, "ULTIMO_EXITO"), "");
    EXPECT_EQ(Grants(kPos1, kUser).size(), 2);

    falla.arregla(*this);
    const ResultadoReintento mended = ReintentaReplicacion();
    EXPECT_EQ(mended.destinos, 1);
    EXPECT_EQ(mended.fallidos, 0);
    EXPECT_EQ(Grants(kPos1, kUser).size(), 5);
    EXPECT_TRUE(Notes(kPuntoVenta, kPos1Code).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RetryFailingAgainTest,
    ::testing::Values(Falla{"Unreachable", [](RetryFailingAgainTest& t) { t.Pos1(false); },
                            [](RetryFailingAgainTest& t) { t.Pos1(true); },
                            "No se pudo conectar al Punto de ventas "},
                      Falla{"RejectedInsert",
                            [](RetryFailingAgainTest& t) {
                                t.Pos1Exec(
                                    "CREATE TRIGGER rechaza BEFORE INSERT ON TA_TAREAS "
                                    "BEGIN SELECT RAISE(ABORT, 'tarea rechazada'); END");
                            },
                            [](RetryFailingAgainTest& t) { t.Pos1Exec("DROP TRIGGER rechaza"); },
                            "Error en base de datos "}),
    [](const ::testing::TestParamInfo<Falla>& info) { return std::string(info.param.nombre); });

TEST_F(EstadoReplicacionTest, NotesAreWrittenInsideTheSaveAndGoWithItsRollback) {
    Pos1Reachable(false);
    data::DB_Dll& db = data::SharedDB();
    // As any earlier save would have left them.
    CreaTablasReplicacion(db);
    const QString notes = QStringLiteral("SELECT COUNT(*) FROM VANDRIA_REPLICACION_PENDIENTE");
    {
        LoteReplicacion lote;
        data::SaveTransaction transaccion(db.gCnn);
        db.gCnn.Execute("DELETE FROM TA_TAREAS WHERE USUARIO = 'REPLICA'");
        ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, data::SqlLiteral(kUser));
        // No commit: the save failed.
    }
    EXPECT_EQ(QueryInt(kSource, notes), 0);
    EXPECT_EQ(Grants(kSource, kUser).size(), 2);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 2);
    EXPECT_EQ(Status(kPuntoVenta, kPos1Code, "ULTIMO_FALLO"), "<no row>");
    EXPECT_TRUE(operator_.Messages().empty());

    // Notes that cannot be written take the save down with them: no change
    // commits without the record of what the targets are owed.
    Exec(kSource,
         "CREATE TRIGGER sin_notas BEFORE INSERT ON VANDRIA_REPLICACION_PENDIENTE "
         "BEGIN SELECT RAISE(ABORT, 'sin lugar para notas'); END");
    EXPECT_THROW(Save(5), std::exception);
    EXPECT_EQ(Grants(kSource, kUser).size(), 2);
    EXPECT_EQ(Grants(kGroup, kUser).size(), 2);
    EXPECT_TRUE(operator_.Messages().empty());

    // Once they can, the same save commits with its note for every target, and
    // shares it out to the point of sale it missed.
    Exec(kSource, "DROP TRIGGER sin_notas");
    operator_.Answer(ui::vbOK);
    Save(5);
    EXPECT_EQ(Grants(kSource, kUser).size(), 5);
    EXPECT_EQ(Notes(kPuntoVenta, kPos1Code), kSaveNotes);
    EXPECT_EQ(QueryInt(kSource, notes), 3);
}

TEST_F(EstadoReplicacionTest, NotesASaveLeftForEveryTargetAreSharedOutAndCopiedOnRetry) {
    // A save committed its grants and its notes, and its process ended before the copies.
    CreateUser(kSource, kUser, 6, QStringLiteral("Antes"));
    CreaTablasReplicacion(data::SharedDB());
    Exec(
        kSource,
        "INSERT INTO VANDRIA_REPLICACION_PENDIENTE (TIPO, CODIGO, LOTE, FECHA, TABLA, ACCION, VALOR1) VALUES "
        "('TODOS', '', 'perdido', '2026-01-01T10:00:00', 'TA_TAREAS', 3, '''REPLICA'''),"
        "('TODOS', '', 'perdido', '2026-01-01T10:00:00', 'TA_TAREAS', 1, '''REPLICA''')");

    const ResultadoReintento resultado = ReintentaReplicacion();

    // The point of sale that takes users and grants, and the group; not the one that keeps its own.
    EXPECT_EQ(resultado.destinos, 2);
    EXPECT_EQ(resultado.fallidos, 0);
    EXPECT_EQ(Grants(kPos1, kUser), Grants(kSource, kUser));
    EXPECT_EQ(Grants(kGroup, kUser), Grants(kSource, kUser));
    EXPECT_EQ(Grants(kPos2, kUser).size(), 2);
    EXPECT_EQ(QueryInt(kSource, "SELECT COUNT(*) FROM VANDRIA_REPLICACION_PENDIENTE"), 0);
}

TEST_F(EstadoReplicacionTest, RetriedDeleteDoesNotUndoALaterCopyOfTheSameRows) {
    // The grants are taken away while the point of sale is away, outside any save.
    Pos1Reachable(false);
    operator_.Answer(ui::vbOK);
    Exec(kSource, "DELETE FROM TA_TAREAS WHERE USUARIO = 'REPLICA'");
    ActualizaGEmpresas(QStringLiteral("TA_TAREAS"), kAccionBorrar, data::SqlLiteral(kUser));
    ASSERT_EQ(Notes(kPuntoVenta, kPos1Code), QStringList{"TA_TAREAS:3:'REPLICA'"});
    // Back again, a save gives three grants and reaches it; the old delete is still owed.
    Pos1Reachable(true);
    Save(3);
    ASSERT_EQ(Grants(kPos1, kUser).size(), 3);

    EXPECT_EQ(ReintentaReplicacion().fallidos, 0);

    EXPECT_EQ(Grants(kPos1, kUser), Grants(kSource, kUser));
    EXPECT_EQ(Grants(kPos1, kUser).size(), 3);
    EXPECT_TRUE(Notes(kPuntoVenta, kPos1Code).isEmpty());
}

TEST_F(EstadoReplicacionTest, ScreenListsTheTargetsAndRetriesTheSelectedOne) {
    Pos1Reachable(false);
    operator_.Answer(ui::vbOK);
    Save(5);

    FrmEstadoReplicacion screen;
    screen.Carga();
    QTableWidget& grid = *screen.grdDestinos;
    // The two active points of sale, then the group.
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.item(0, 0)->text(), "0001 - " + pos1Description_);
    EXPECT_EQ(grid.item(0, 6)->text(), UnreachableMessage());
    EXPECT_EQ(grid.item(0, 4)->text(), "3");
    EXPECT_TRUE(grid.item(0, 2)->text().isEmpty());
    EXPECT_EQ(grid.item(2, 0)->text(), "Base del grupo de empresas");
    EXPECT_EQ(grid.item(2, 3)->text(), "8 filas, 3 sentencias");
    EXPECT_EQ(grid.item(2, 4)->text(), "0");
    EXPECT_EQ(screen.lblResumen->text(), "3 cambios pendientes en 1 destino");

    if (qEnvironmentVariableIsSet("VANDRIA_CAPTURA_REPLICACION")) {
        screen.show();
        screen.grab().save(qEnvironmentVariable("VANDRIA_CAPTURA_REPLICACION"));
    }

    // Nothing selected: the operator is asked to choose.
    grid.clearSelection();
    operator_.Answer(ui::vbOK);
    screen.cmdReintentar->click();
    EXPECT_EQ(operator_.Messages().back().prompt, "Elija en la lista el destino a reintentar.");
    EXPECT_EQ(Notes(kPuntoVenta, kPos1Code).size(), 3);

    Pos1Reachable(true);
    grid.selectRow(0);
    operator_.Answer(ui::vbOK);
    screen.cmdReintentar->click();
    EXPECT_EQ(operator_.Messages().back().prompt, "Se copiaron los cambios pendientes.");
    EXPECT_EQ(grid.item(0, 4)->text(), "0");
    EXPECT_FALSE(grid.item(0, 2)->text().isEmpty());
    EXPECT_EQ(Grants(kPos1, kUser).size(), 5);
    EXPECT_EQ(screen.lblResumen->text(), "Sin cambios pendientes");

    operator_.Answer(ui::vbOK);
    screen.cmdReintentarTodos->click();
    EXPECT_EQ(operator_.Messages().back().prompt, "No hay cambios pendientes.");
    EXPECT_TRUE(operator_.AllAnswered());
}

}  // namespace
}  // namespace vandria::replication
