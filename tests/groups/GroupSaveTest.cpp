// Saving a group from the group screen: members with what the group imposes,
// options, families and accounts, in the company database and in the
// replication's targets, and a failing statement at any point of the save.

#include "groups/CodeTree.h"
#include "groups/GroupsFixture.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/TestBackends.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <tuple>

namespace vandria::test {
namespace {

using groups::CodeTree;
using groups::FrmGrupos;

const QStringList kAllDatabases = {"DEMO", "DEMO_PV01", "DEMO_PV02", "DEMO_GRUPO"};

// Fixture helpers return query results as std::set, so comparisons ignore row order and repeated
// rows collapse; Exec, Column and Value come from GroupsFixture.
class GroupSaveTest : public GroupsFixture {
protected:
    // A group GRUPOT with a member VIEJO, a user NUEVO without a group, and
    // their tasks, families and accounts, in every database of the company.
    void AddTestGroup(const QString& options = "0, 0, 0") {
        // The options text fills CAJASIND, UNEGOCIOIND and MENUIND, in that order, so it must hold
        // exactly three comma-separated values. The group then gets V_Modificaprecio NULL,
        // permitebloqueo 1, CierreCiego 1, sucot 0005, UNegocio 0001 and idcaja 0006. These differ
        // from the members' 0, 0, 0, 0009, 0002 and 0003, so each saved field shows whose value it
        // took. The same rows go into all four databases, so a database the save skips still holds
        // the seeded values.
        for (const QString& database : kAllDatabases)
            Exec(database, QStringLiteral(R"(
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, CAJASIND, UNEGOCIOIND, MENUIND, V_Modificaprecio,
                permitebloqueo, CierreCiego, sucot, UNegocio, idcaja)
                VALUES ('GRUPOT', 'XB714KD', 1, %1, NULL, 1, 1, '0005', '0001', '0006');
            INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, GRUPO, V_Modificaprecio, permitebloqueo, CierreCiego, sucot,
                UNegocio, idcaja) VALUES
                ('VIEJO', 'XB714KD', 'GRUPOT', 0, 0, 0, '0009', '0002', '0003'),
                ('NUEVO', 'XB714KD', NULL, 0, 0, 0, '0009', '0002', '0003');
            INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('GRUPOT', 'XB714KD', 'D1010'),
                ('GRUPOT', 'TELMOR', 'D1020'), ('NUEVO', 'XB714KD', 'D60'), ('NUEVO', 'TELMOR', 'D1030'),
                ('NUEVO', 'TELMOR', 'D1020'), ('VIEJO', 'XB714KD', 'D1010');
            INSERT INTO V_TA_FAMILIAS_USUARIOS (IDFAMILIA, GRUPOUSER) VALUES ('01', 'GRUPOT'), ('0101', 'GRUPOT');
            INSERT INTO MA_CUENTAS_USUARIOS (Cuenta, GrupoUser) VALUES ('1.1.03', 'GRUPOT'),
                ('1.1.03.00002', 'GRUPOT'), ('4.1.01', 'GRUPOT'), ('4.1.01', 'NUEVO');
            )")
                               .arg(options));
    }

    // The user is pasted into the SQL as it stands, so callers pass names with quotes already
    // doubled, as in "D''ANGELO". XB714KD is the default system.
    std::set<std::string> Tasks(const QString& database, const QString& user,
                                const char* system = "XB714KD") {
        return Column(database, "SELECT TAREA FROM TA_TAREAS WHERE USUARIO = '" + user + "' AND SISTEMA = '" +
                                    system + "'");
    }
    std::set<std::string> Accounts(const QString& database, const QString& user = "GRUPOT") {
        return Column(database, "SELECT Cuenta FROM MA_CUENTAS_USUARIOS WHERE GrupoUser = '" + user + "'");
    }
    std::set<std::string> Families(const QString& database) {
        return Column(database, "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'GRUPOT'");
    }
    // This is the expected set for a checked account node: every code in DEMO's chart of accounts
    // that starts with the prefix.
    std::set<std::string> Under(const QString& prefix) {
        return Column("DEMO", "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '" + prefix + "%'");
    }
    // The codes are converted to std::string so they compare directly with the sets that Column
    // returns.
    static std::set<std::string> CheckedCodes(const CodeTree& tree) {
        std::set<std::string> codes;
        for (const QString& code : tree.CheckedCodes())
            codes.insert(code.toStdString());
        return codes;
    }
    static const char* kMemberRow;
};

// This reads one user row as
// GRUPO|V_Modificaprecio|permitebloqueo|CierreCiego|sucot|idcaja|UNegocio. COALESCE writes a NULL
// group or price flag as the text "null". Callers append the quoted user name.
const char* GroupSaveTest::kMemberRow =
    "SELECT COALESCE(GRUPO, 'null') || '|' || COALESCE(V_Modificaprecio, 'null') || '|' || permitebloqueo || "
    "'|' "
    "|| CierreCiego || '|' || sucot || '|' || idcaja || '|' || UNegocio FROM TA_USUARIOS WHERE NOMBRE = ";

TEST_F(GroupSaveTest, MembersTakeWhatTheGroupImposesAsItsOptionsSay) {
    // The three flags decide what a member keeps of its own. menuInd covers V_Modificaprecio,
    // permitebloqueo and XB714KD tasks, cajasInd covers idcaja, and unegInd covers UNegocio. Take
    // the all-false row: NUEVO takes the group's null|1, 0006 and 0001, but keeps its own
    // CierreCiego 0 and sucot 0009 in every case.
    const struct {
        bool menuInd, cajasInd, unegInd;
        const char* nuevo;  // GRUPO|V_Modificaprecio|permitebloqueo|CierreCiego|sucot|idcaja|UNegocio
    } cases[] = {
        {false, false, false, "GRUPOT|null|1|0|0009|0006|0001"},
        {false, true, true, "GRUPOT|null|1|0|0009|0003|0002"},
        {true, false, true, "GRUPOT|0|0|0|0009|0006|0002"},
        {true, true, false, "GRUPOT|0|0|0|0009|0003|0001"},
        {true, true, true, "GRUPOT|0|0|0|0009|0003|0002"},
    };
    for (const auto& c : cases) {
        // The label holds the flags in struct order, e.g. "101" for menu on, boxes off, units on.
        // It tags every failure of the case.
        const std::string label =
            std::to_string(c.menuInd) + std::to_string(c.cajasInd) + std::to_string(c.unegInd);
        // The previous case's save rewrote these rows, so they are deleted and seeded again. Every
        // case then starts from the same data.
        for (const QString& database : kAllDatabases)
            Exec(database,
                 "DELETE FROM TA_USUARIOS WHERE NOMBRE IN ('GRUPOT', 'VIEJO', 'NUEVO');"
                 "DELETE FROM TA_TAREAS WHERE USUARIO IN ('GRUPOT', 'VIEJO', 'NUEVO');"
                 "DELETE FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'GRUPOT';"
                 "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser IN ('GRUPOT', 'NUEVO')");
        AddTestGroup();
        auto window = Open(false);
        LoadGroup(*window, "GRUPOT");
        // In the seeded data VIEJO is the only member of GRUPOT, so the save both removes a member
        // and adds one.
        ASSERT_EQ(CheckedUsers(*window), QStringList{"VIEJO"}) << label;
        SetUserChecked(*window, "VIEJO", false);
        SetUserChecked(*window, "NUEVO", true);
        window->chkMenuInd->setChecked(c.menuInd);
        window->chkCajasInd->setChecked(c.cajasInd);
        window->chkUnegInd->setChecked(c.unegInd);
        // This drops earlier messages, so the check below sees only what the save showed.
        operator_.Clear();
        window->cmdGuardar->click();
        EXPECT_TRUE(operator_.Shown().empty()) << label;
        // The screen went back to no group.
        EXPECT_TRUE(window->lblGrupoSel->text().isEmpty()) << label;
        EXPECT_FALSE(window->cmdGuardar->isEnabled()) << label;

        // The company database and the targets that take tables; the second point of sale keeps its own.
        for (const QString& database : {QString("DEMO"), QString("DEMO_PV01"), QString("DEMO_GRUPO")}) {
            const std::string where = label + " " + database.toStdString();
            EXPECT_EQ(Value(database, QString(kMemberRow) + "'NUEVO'"), c.nuevo) << where;
            // A removed member loses its group but keeps the values it had. It does not get the
            // group's values back.
            EXPECT_EQ(Value(database, QString(kMemberRow) + "'VIEJO'"), "null|0|0|0|0009|0003|0002") << where;
            // The group row concatenates CAJASIND, UNEGOCIOIND, MENUIND, while the case lists
            // menu, boxes, units. So the expected text is built in column order: the case {true,
            // false, true} expects "011".
            EXPECT_EQ(Value(database,
                            "SELECT CAJASIND || UNEGOCIOIND || MENUIND FROM TA_USUARIOS WHERE NOMBRE = "
                            "'GRUPOT'"),
                      std::to_string(c.cajasInd) + std::to_string(c.unegInd) + std::to_string(c.menuInd))
                << where;
            // The edited system's grants become the group's; other systems keep theirs and get the group's.
            EXPECT_EQ(Tasks(database, "NUEVO"),
                      c.menuInd ? std::set<std::string>{"D60"} : std::set<std::string>{"D1010"})
                << where;
            // On TELMOR, NUEVO keeps D1030 and has D1020, which it already held and the group also
            // grants. The expected set is therefore the same whichever way menuInd is set.
            EXPECT_EQ(Tasks(database, "NUEVO", "TELMOR"), c.menuInd
                                                              ? (std::set<std::string>{"D1020", "D1030"})
                                                              : (std::set<std::string>{"D1020", "D1030"}))
                << where;
            // VIEJO keeps its task after leaving the group.
            EXPECT_EQ(Tasks(database, "VIEJO"), std::set<std::string>{"D1010"}) << where;
        }
        // DEMO_PV02 still holds the seeded rows: NUEVO has no group and VIEJO is still in GRUPOT.
        EXPECT_EQ(Value("DEMO_PV02", QString(kMemberRow) + "'NUEVO'"), "null|0|0|0|0009|0003|0002") << label;
        EXPECT_EQ(Value("DEMO_PV02", QString(kMemberRow) + "'VIEJO'"), "GRUPOT|0|0|0|0009|0003|0002")
            << label;
    }
}

TEST_F(GroupSaveTest, WithClientsHiddenTheRowsUnderTheTitlesSurviveTheSave) {
    AddTestGroup();
    auto window = Open(false);
    LoadGroup(*window, "GRUPOT");
    CodeTree& accounts = *window->Tv_Ctas;
    // With clients hidden only the titles show as checked. DEMO also holds 1.1.03.00002 for the
    // group, but it has no node on the screen.
    EXPECT_EQ(CheckedCodes(accounts), (std::set<std::string>{"1.1.03", "4.1.01"}));
    Click(accounts.Node("A1.1.03"), false);
    Click(accounts.Node("A4.1.01"), false);
    Click(accounts.Node("A5.1"), true);
    CodeTree& families = *window->TvFlias;
    // Unchecking family 01 takes out both 01 and 0101. Checking 0203 adds every family whose code
    // starts with 0203.
    Click(families.Node("A01"), false);
    Click(families.Node("A0203"), true);
    window->cmdGuardar->click();

    // The group should end with all of 5.1 plus the hidden 1.1.03.00002. That row survives even
    // though its title was unchecked, while 4.1.01 is removed.
    std::set<std::string> expected = Under("5.1");
    expected.insert("1.1.03.00002");
    std::set<std::string> expectedFamilies =
        Column("DEMO", "SELECT IDFAMILIA FROM V_TA_FAMILIAS WHERE IDFAMILIA LIKE '0203%'");
    for (const QString& database : {QString("DEMO"), QString("DEMO_GRUPO")}) {
        EXPECT_EQ(Accounts(database), expected) << database.toStdString();
        EXPECT_EQ(Families(database), expectedFamilies) << database.toStdString();
        // The group's changes leave NUEVO's own 4.1.01 grant alone.
        EXPECT_EQ(Accounts(database, "NUEVO"), std::set<std::string>{"4.1.01"}) << database.toStdString();
    }
    // The points of sale do not take these tables.
    EXPECT_EQ(Accounts("DEMO_PV01"), (std::set<std::string>{"1.1.03", "1.1.03.00002", "4.1.01"}));

    // Checking the title again writes it again.
    LoadGroup(*window, "GRUPOT");
    // After the reload the title is unchecked, because the group no longer holds 1.1.03 itself.
    Click(window->Tv_Ctas->Node("A1.1.03"), true);
    window->cmdGuardar->click();
    expected.insert("1.1.03");
    EXPECT_EQ(Accounts("DEMO"), expected);
    EXPECT_EQ(Accounts("DEMO_GRUPO"), expected);
}

TEST_F(GroupSaveTest, WithClientsShownTheWholeSetIsReplaced) {
    AddTestGroup();
    auto window = Open(true);
    LoadGroup(*window, "GRUPOT");
    CodeTree& accounts = *window->Tv_Ctas;
    // With clients shown, the child account appears and is checked alongside its title.
    EXPECT_EQ(CheckedCodes(accounts), (std::set<std::string>{"1.1.03", "1.1.03.00002", "4.1.01"}));
    // Unchecking the title also drops its child. The expected sets hold neither 1.1.03 nor
    // 1.1.03.00002.
    Click(accounts.Node("A1.1.03"), false);
    Click(accounts.Node("A2.1.01.00001"), true);
    window->cmdGuardar->click();
    EXPECT_EQ(Accounts("DEMO"), (std::set<std::string>{"2.1.01.00001", "4.1.01"}));
    EXPECT_EQ(Accounts("DEMO_GRUPO"), (std::set<std::string>{"2.1.01.00001", "4.1.01"}));
}

TEST_F(GroupSaveTest, SavingTheMembersAloneKeepsTheGroupLoadedAndItsTreesUnwritten) {
    AddTestGroup();
    auto window = Open(false);
    LoadGroup(*window, "GRUPOT");
    SetUserChecked(*window, "NUEVO", true);
    // The tree changes are made so the test can show they are not written. Every account is
    // checked and every family unchecked.
    Click(window->Tv_Ctas->Root(), true);
    Click(window->TvFlias->Root(), false);
    window->chkMenuInd->setChecked(true);
    // A vbOK answer is queued for the save's prompts. Two messages are recorded, and the last is
    // the completion notice.
    operator_.Answer(ui::vbOK);
    window->CmdGrabarGrupo->click();
    ASSERT_EQ(operator_.Messages().size(), 2u);
    EXPECT_EQ(operator_.Last().prompt, "Finalizado!");
    EXPECT_EQ(operator_.Last().title, "Atencion!");
    EXPECT_EQ(operator_.Last().buttons, ui::vbInformation);
    EXPECT_EQ(window->lblGrupoSel->text(), "GRUPOT");
    EXPECT_TRUE(window->cmdGuardar->isEnabled());
    // The tree still shows all accounts checked, because the group stays loaded and its on-screen
    // edits remain.
    EXPECT_EQ(window->Tv_Ctas->CheckedCount(), window->Tv_Ctas->NodeCount());

    EXPECT_EQ(Column("DEMO", "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = 'GRUPOT'"),
              (std::set<std::string>{"NUEVO", "VIEJO"}));
    EXPECT_EQ(Value("DEMO", "SELECT MENUIND FROM TA_USUARIOS WHERE NOMBRE = 'GRUPOT'"), "1");
    // With MENUIND set to 1 the new member keeps its own XB714KD task, D60.
    EXPECT_EQ(Tasks("DEMO", "NUEVO"), std::set<std::string>{"D60"});
    // The accounts and families are exactly as seeded, because this button does not write the
    // trees.
    EXPECT_EQ(Accounts("DEMO"), (std::set<std::string>{"1.1.03", "1.1.03.00002", "4.1.01"}));
    EXPECT_EQ(Families("DEMO"), (std::set<std::string>{"01", "0101"}));
    EXPECT_EQ(Column("DEMO_GRUPO", "SELECT NOMBRE FROM TA_USUARIOS WHERE GRUPO = 'GRUPOT'"),
              (std::set<std::string>{"NUEVO", "VIEJO"}));
}

TEST_F(GroupSaveTest, NamesAndCodesWithQuotesAreSavedAsValues) {
    Demo(R"(
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, MENUIND, V_Modificaprecio) VALUES ('O''GRUPO', 'XB714KD', 1, 0, 1);
        INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, V_Modificaprecio) VALUES ('D''ANGELO', 'XB714KD', 0);
        INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('O''GRUPO', 'XB714KD', 'x'' OR ''1''=''1');
        INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('99''9', 'Familia con comilla');
    )");
    // This counts the tasks of every user except D'ANGELO. An equal count after the save shows the
    // quoted task text touched no other rows.
    const std::string others = "SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO NOT IN ('D''ANGELO')";
    const std::string before = Value("DEMO", QString::fromStdString(others));
    auto window = Open(false);
    // The screen takes the raw name. Only the test's own SQL doubles the quote.
    LoadGroup(*window, "O'GRUPO");
    SetUserChecked(*window, "D'ANGELO", true);
    ASSERT_NE(window->TvFlias->Node("A99'9"), nullptr);
    Click(window->TvFlias->Node("A99'9"), true);
    window->cmdGuardar->click();
    EXPECT_TRUE(operator_.AllAnswered());
    // D'ANGELO takes the group's name and its V_Modificaprecio of 1, because the group's MENUIND
    // is 0.
    EXPECT_EQ(Value("DEMO", "SELECT GRUPO || V_Modificaprecio FROM TA_USUARIOS WHERE NOMBRE = 'D''ANGELO'"),
              "O'GRUPO1");
    // The task text is copied as a literal value, quote characters included.
    EXPECT_EQ(Tasks("DEMO", "D''ANGELO"), std::set<std::string>{"x' OR '1'='1"});
    EXPECT_EQ(Column("DEMO", "SELECT IDFAMILIA FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'O''GRUPO'"),
              std::set<std::string>{"99'9"});
    EXPECT_EQ(Value("DEMO", QString::fromStdString(others)), before);
    EXPECT_EQ(Tasks("DEMO_GRUPO", "D''ANGELO"), std::set<std::string>{"x' OR '1'='1"});
}

// Every statement of a save failing in turn: each database ends with the old
// sets or the new ones.
TEST_F(GroupSaveTest, AFailingStatementLeavesTheOldAssignmentOrTheNewOne) {
    // This gives every failing run the same seeded rows in all four databases.
    const auto reset = [&] {
        for (const QString& database : kAllDatabases)
            Exec(database,
                 "DELETE FROM TA_USUARIOS WHERE NOMBRE IN ('GRUPOT', 'VIEJO', 'NUEVO');"
                 "DELETE FROM TA_TAREAS WHERE USUARIO IN ('GRUPOT', 'VIEJO', 'NUEVO');"
                 "DELETE FROM V_TA_FAMILIAS_USUARIOS WHERE GRUPOUSER = 'GRUPOT';"
                 "DELETE FROM MA_CUENTAS_USUARIOS WHERE GrupoUser IN ('GRUPOT', 'NUEVO')");
        AddTestGroup();
    };
    reset();
    // The backend serves only connections whose database, trimmed, is DEMO in any letter case.
    // Only DEMO's statements are recorded and can be made to fail.
    auto faults = std::make_shared<adodb::FaultInjectingBackend>();
    auto registration = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            return text.Database().trimmed().compare("DEMO", Qt::CaseInsensitive) == 0;
        },
        faults);
    // With clients and suppliers: more accounts than one statement takes.
    auto window = Open(true);
    // save(k) loads the group and makes the same edits on each run. When k > 0, it fails the k-th
    // statement this save sends to DEMO with a primary-key error and queues vbOK for the message.
    // It returns the statements this save sent.
    const auto save = [&](int k) {
        operator_.Clear();
        LoadGroup(*window, "GRUPOT");
        SetUserChecked(*window, "VIEJO", false);
        SetUserChecked(*window, "NUEVO", true);
        window->chkUnegInd->setChecked(false);
        Click(window->Tv_Ctas->Root(), true);
        Click(window->TvFlias->Node("A02"), true);
        const int before = faults->StatementCount();
        if (k > 0) {
            faults->FailStatement(k, 2627, adodb::DB_E_INTEGRITYVIOLATION, "Violation of PRIMARY KEY");
            operator_.Answer(ui::vbOK);
        }
        window->cmdGuardar->click();
        faults->ClearFaults();
        return faults->Statements().mid(before);
    };
    // The tuple holds what a save changes: both member rows, NUEVO's tasks on both systems, the
    // group's UNEGOCIOIND, and the group's families and accounts.
    const auto state = [&](const QString& database) {
        return std::make_tuple(Value(database, QString(kMemberRow) + "'NUEVO'"),
                               Value(database, QString(kMemberRow) + "'VIEJO'"), Tasks(database, "NUEVO"),
                               Tasks(database, "NUEVO", "TELMOR"),
                               Value(database, "SELECT UNEGOCIOIND FROM TA_USUARIOS WHERE NOMBRE = 'GRUPOT'"),
                               Families(database), Accounts(database));
    };
    // The old states are read after seeding and before any save, so they are the baseline for
    // every failing run.
    const auto oldSource = state("DEMO");
    const auto oldGroup = state("DEMO_GRUPO");

    // The clean run records the statement list that the failing runs index into.
    const QStringList statements = save(0);
    ASSERT_TRUE(operator_.Shown().empty());
    const auto newSource = state("DEMO");
    EXPECT_NE(newSource, oldSource);
    // The target ends equal to the company database.
    EXPECT_EQ(state("DEMO_GRUPO"), newSource);
    EXPECT_GT(Accounts("DEMO").size(), 500u);
    // Row sets go in statements of up to 500 rows.
    EXPECT_GE(statements.filter(QRegularExpression("^INSERT INTO MA_CUENTAS_USUARIOS")).size(), 2);
    // Failures start after the first task SELECT and run through the statement after the last
    // account insert. The check below makes sure the range covers more than ten statements.
    const qsizetype first =
        statements.indexOf(QRegularExpression("^SELECT \\* FROM TA_TAREAS WHERE USUARIO.*"));
    const qsizetype last = statements.lastIndexOf(QRegularExpression("^INSERT INTO MA_CUENTAS_USUARIOS.*"));
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first + 10);

    // Each run seeds again and fails one statement. Both DEMO and DEMO_GRUPO must still hold the
    // old state, and exactly one message must name the group and carry the driver's text.
    for (qsizetype k = first + 1; k <= last + 1; ++k) {
        reset();
        save(static_cast<int>(k));
        const std::string where = std::to_string(k) + " " + statements[k - 1].left(70).toStdString();
        EXPECT_EQ(state("DEMO"), oldSource) << where;
        EXPECT_EQ(state("DEMO_GRUPO"), oldGroup) << where;
        ASSERT_EQ(operator_.Messages().size(), 1u) << where;
        EXPECT_TRUE(operator_.Last().prompt.startsWith("No se pudo grabar la asignación del grupo GRUPOT"))
            << where;
        EXPECT_TRUE(operator_.Last().prompt.contains("Violation of PRIMARY KEY")) << where;
        EXPECT_EQ(window->lblGrupoSel->text(), "GRUPOT") << "the operator's changes stay on the screen";
    }
}

}  // namespace
}  // namespace vandria::test
