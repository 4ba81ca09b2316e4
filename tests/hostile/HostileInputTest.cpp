// Every text box of every screen, and the arguments of vandria-admin, given
// the values that break hand-built statements and files: each action the
// screen offers runs, no statement is broken or altered, the tables that
// should not change do not, a value stored reads back as typed, and a value
// its column cannot hold is refused with a message naming the field.

#include "hostile/HostileFixture.h"

#include "admin/Consola.h"
#include "audit/widgets/FrmAuditoria.h"
#include "authorization/FrmCambiaPassword.h"
#include "authorization/FrmVandriaTareas.h"
#include "connections/ArchivoBases.h"
#include "connections/frmAcceso.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "groups/FrmGrupos.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/LookupListModel.h"
#include "platform/adodb/ConnectionText.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/shell/RecordingProcessStarter.h"
#include "platform/ui/ProgramExit.h"
#include "platform/ui/qt/CommandBar.h"
#include "startup/IniciaSistema.h"
#include "startup/Parametros.h"
#include "suite/Ansi.h"
#include "suite/CamposFormulario.h"
#include "suite/Utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>

#include <memory>

namespace vandria::test {
namespace {

using authorization::FrmVandriaTareas;

std::string Text(const std::optional<QByteArray>& value) {
    return value ? value->toStdString() : std::string("<sin fila>");
}

void PressEnter(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(widget, &release);
}

// What the operator can type into: the line edits of a screen, those inside
// editable combo boxes included, enabled or not (a box enabled later must hold
// up too). Each with a name for the failure messages.
std::vector<std::pair<QString, QLineEdit*>> TextBoxes(QWidget& screen) {
    std::vector<std::pair<QString, QLineEdit*>> boxes;
    for (QLineEdit* box : screen.findChildren<QLineEdit*>()) {
        if (box->isReadOnly())
            continue;
        QString name = box->objectName();
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget()); combo && combo->lineEdit() == box)
            name = combo->objectName();
        boxes.emplace_back(name, box);
    }
    return boxes;
}

// The TA_USUARIOS column a box of the main screen writes, or "" for a box the
// save does not write.
QString ColumnOf(const FrmVandriaTareas& window, const QLineEdit* box) {
    if (box == window.TxtLetra)
        return QStringLiteral("letot");
    if (box == window.TxtVendedor)
        return QStringLiteral("IdVendedor");
    if (box == window.TxtSucursal)
        return QStringLiteral("sucot");
    if (box == window.CmbServidor->lineEdit())
        return suite::CamposFormulario::FieldOf(window.CmbServidor);
    for (int i = 1; i < static_cast<int>(window.txtfields.size()); ++i)
        if (box == window.txtfields[i])
            return suite::CamposFormulario::FieldOf(box);
    return {};
}

// ------------------------------------------------------------ main screen

class MainScreen : public HostileFixture {
protected:
    MainScreen() {
        Exec("DEMO",
             "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, sucot, letot) "
             "VALUES ('PRUEBA', 'XB714KD', '0007', 'B')");
    }

    std::unique_ptr<FrmVandriaTareas> Load() {
        startup::SetProcessCommandLine(demo::DemoParameterString());
        auto window = std::make_unique<FrmVandriaTareas>();
        window->Form_Load();
        return window;
    }

    static void Confirm(FrmVandriaTareas& window, const QString& name) {
        window.txtfields[0]->setText(name);
        PressEnter(window.txtfields[0]);
    }

    // The declared length of a column of TA_USUARIOS ("varchar(50)" is 50); 0 when none.
    int DeclaredLength(const QString& column) {
        const auto type = Value("DEMO", "SELECT type FROM pragma_table_info('TA_USUARIOS') WHERE name = '" +
                                            column + "' COLLATE NOCASE");
        static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
        const auto match = length.match(QString::fromUtf8(type.value_or(QByteArray())));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
};

TEST_F(MainScreen, TheUserBoxFindsNoOneForAnyHostileNameAndChangesNothing) {
    auto window = Load();
    for (const HostileValue& value : HostileValues()) {
        SCOPED_TRACE(value.name);
        const auto before = Digest();
        Mark();
        operator_.Clear();
        Confirm(*window, value.text);
        EXPECT_EQ(BrokenStatements(value).toStdString(), "");
        ASSERT_EQ(operator_.Messages().size(), 1u) << operator_.AllText().toStdString();
        EXPECT_EQ(operator_.Messages()[0].prompt, "El Usuario especificado no Existe!!!");
        EXPECT_FALSE(window->Tulvex1->CanPress("GRABAR"));
        EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
    }
    EXPECT_FALSE(exit_.Ended());
}

// Every box of a loaded user given the value, then GRABAR: when each column can
// hold what its box shows (the save trims), everything is stored and reads back
// as shown; otherwise (longer than the column, or characters outside
// Windows-1252 in a varchar column) the save is refused with a message naming
// each such field, and nothing is written.
TEST_F(MainScreen, GrabarStoresWhatEachBoxHoldsOrRefusesItNamingTheField) {
    auto window = Load();
    Confirm(*window, "PRUEBA");
    ASSERT_TRUE(window->Tulvex1->CanPress("GRABAR")) << operator_.AllText().toStdString();
    const auto boxes = TextBoxes(*window);
    QStringList written;
    for (const auto& [name, box] : boxes)
        if (!ColumnOf(*window, box).isEmpty())
            written << ColumnOf(*window, box);
    // The e-mail account (server, other server, user, password, sender, name),
    // the seller, the point of sale and the letter.
    ASSERT_EQ(written.size(), 9) << written.join(',').toStdString();

    for (const HostileValue& value : HostileValues()) {
        SCOPED_TRACE(value.name);
        operator_.Clear();
        Confirm(*window, "PRUEBA");
        ASSERT_TRUE(window->Tulvex1->CanPress("GRABAR")) << operator_.AllText().toStdString();
        std::map<QString, QString> expected;  // column, what it should hold
        for (const auto& [name, box] : boxes) {
            if (box == window->txtfields[0])
                continue;
            if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget());
                combo && combo->lineEdit() == box)
                combo->setEditText(value.text);
            else
                box->setText(value.text);
            // Enter in a box of the txtfields array loads the named user again,
            // dropping what was typed; in the others it moves on.
            if (std::find(window->txtfields.begin(), window->txtfields.end(), box) == window->txtfields.end())
                PressEnter(box);
            const QString column = ColumnOf(*window, box);
            // The point of sale is stored as its number, the seller in its code's width.
            if (column == "IdVendedor")
                expected[column] = suite::Utilidades::Instance().SaveFormat(box->text().trimmed(), 4);
            else if (!column.isEmpty() && column != "sucot")
                expected[column] = box->text().trimmed();
        }
        ASSERT_EQ(window->txtfields[0]->text(), "PRUEBA");

        QStringList refused;
        for (const auto& [column, text] : expected) {
            const int length = DeclaredLength(column);
            if ((length > 0 && text.size() > length) || !suite::FitsAnsi(text) || text.contains(QChar(0)))
                refused << column;
        }
        const auto before = Digest();
        Mark();
        operator_.Clear();
        window->Tulvex1->Press("GRABAR");
        EXPECT_EQ(BrokenStatements(value).toStdString(), "");
        const QString told = operator_.AllText();
        if (refused.isEmpty()) {
            EXPECT_TRUE(told.contains("Los cambios Realizados se aplicarán")) << told.toStdString();
            for (const auto& [column, text] : expected)
                EXPECT_EQ(
                    Text(Value("DEMO", "SELECT " + column + " FROM TA_USUARIOS WHERE NOMBRE = 'PRUEBA'")),
                    text.toStdString())
                    << column.toStdString();
        } else {
            EXPECT_TRUE(told.contains("No se pudieron grabar los cambios de PRUEBA")) << told.toStdString();
            for (const auto& [column, text] : expected)
                EXPECT_EQ(told.contains("(" + column + ")", Qt::CaseInsensitive), refused.contains(column))
                    << column.toStdString() << "\n"
                    << told.toStdString();
            EXPECT_FALSE(told.contains("Los cambios Realizados")) << told.toStdString();
            EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
        }
    }
    EXPECT_FALSE(exit_.Ended());
}

// ------------------------------------------------------------ lookup

class Lookup : public HostileFixture {};

TEST_F(Lookup, SearchBoxesNarrowOnTheTextAsTypedAndBreakNothing) {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    ASSERT_TRUE(data::SharedDB().gOpenFlag);
    Exec("DEMO", "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('O''BRIEN', 'XB714KD')");

    lookup::Lib_FrmCons3 dialog;
    dialog.Sql = QStringLiteral("SELECT NOMBRE, SISTEMA FROM TA_USUARIOS");
    dialog.CampoDevuelto = QStringLiteral("NOMBRE");
    dialog.Form_Load();
    dialog.show();
    ASSERT_GE(dialog.CmbSearchCount(), 2);
    const auto before = Digest();
    for (const HostileValue& value : HostileValues()) {
        for (int i = 0; i < dialog.CmbSearchCount(); ++i) {
            SCOPED_TRACE(std::string(value.name) + " in CmbSearch_" + std::to_string(i));
            dialog.CmdNueva_Click();
            Mark();
            operator_.Clear();
            QComboBox* box = dialog.CmbSearch(i);
            box->setEditText(value.text);
            QTest::keyClick(box, Qt::Key_F5);
            EXPECT_EQ(BrokenStatements(value).toStdString(), "");
            EXPECT_EQ(operator_.AllText().toStdString(), "");
            // Without wildcards or blanks, every row left starts with the text.
            if (!value.text.contains(QRegularExpression(QStringLiteral("[*%_ \\[\\x00-\\x1f]")))) {
                for (int row = 0; row < dialog.Lista().rowCount(); ++row)
                    EXPECT_TRUE(dialog.Lista().Text(row, i).startsWith(value.text, Qt::CaseInsensitive))
                        << dialog.Lista().Text(row, i).toStdString();
            }
            if (value.text == "O'BRIEN" && i == 0) {
                ASSERT_EQ(dialog.Lista().rowCount(), 1);
                EXPECT_EQ(dialog.Lista().Text(0, 0), "O'BRIEN");
            }
        }
    }
    const auto after = Digest();
    EXPECT_EQ(Changed(before, after).join(",").toStdString(), "");
}

// ------------------------------------------------------------ group screen

class GroupScreen : public HostileFixture {};

TEST_F(GroupScreen, SearchBoxesAndTheSaveOfAGroupTakeEveryValueAndChangeNothing) {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    groups::FrmGrupos window(QString::fromLatin1(demo::kDemoSystem));
    window.Form_Load();
    ASSERT_GT(window.lstGrupos->count(), 0);
    window.lstGrupos->setCurrentRow(0);
    window.cmdAgregarGrupo->click();
    // A first save of the group as loaded: what a save without changes leaves.
    window.CmdGrabarGrupo->click();
    const auto before = Digest();
    const auto boxes = TextBoxes(window);
    ASSERT_GE(boxes.size(), 3u);
    for (const HostileValue& value : HostileValues()) {
        for (const auto& [name, box] : boxes) {
            SCOPED_TRACE(std::string(value.name) + " in " + name.toStdString());
            Mark();
            operator_.Clear();
            box->setText(value.text);
            PressEnter(box);
            window.CmdGrabarGrupo->click();
            EXPECT_EQ(BrokenStatements(value).toStdString(), "");
            EXPECT_FALSE(operator_.AllText().contains("No se pud")) << operator_.AllText().toStdString();
            box->clear();
        }
    }
    EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
    EXPECT_FALSE(exit_.Ended());
}

// ------------------------------------------------------------ audit browse screen

class AuditScreen : public HostileFixture {};

TEST_F(AuditScreen, FiltersFindTheTextAsTypedAndBreakNothing) {
    startup::SetProcessCommandLine(demo::DemoParameterString());
    QString connection;
    startup::IniciaSistema(QString(), connection, adodb::adUseClient);
    // A first search on the demo's trail, which holds none of the values.
    audit::FrmAuditoria window;
    window.cmdBuscar->click();
    const auto before = Digest();
    const auto boxes = TextBoxes(window);
    ASSERT_GE(boxes.size(), 3u);
    for (const HostileValue& value : HostileValues()) {
        for (const auto& [name, box] : boxes) {
            SCOPED_TRACE(std::string(value.name) + " in " + name.toStdString());
            Mark();
            operator_.Clear();
            box->setText(value.text);
            PressEnter(box);
            window.cmdBuscar->click();
            EXPECT_EQ(BrokenStatements(value).toStdString(), "");
            EXPECT_EQ(operator_.AllText().toStdString(), "");
            // No row of the demo's trail holds any of these texts.
            if (value.text.trimmed().size() > 0) {
                EXPECT_EQ(window.grdAuditoria->rowCount(), 0);
            }
            box->clear();
        }
    }
    EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
}

// ------------------------------------------------------------ password dialog

class PasswordDialog : public HostileFixture {
protected:
    void OpenCompany() {
        ResetSession();
        data::DB_Dll& db = data::SharedDB();
        db.gServidor = QString::fromLatin1(adodb::kEmbeddedServer);
        db.gDBName = db.gUsuario = db.gUserPassWord = QStringLiteral("DEMO");
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
        data::gUsuarioLogeado = QStringLiteral("CLAVE");
    }
};

TEST_F(PasswordDialog, ANewPasswordIsStoredEncodedAndDecodesAsTypedOrIsRefused) {
    Exec("DEMO",
         "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, CambiarProximoInicio) VALUES ('CLAVE', '" +
             shell::ExecutableName() + "', 'vieja', 1)");
    shell::RecordingProcessStarter starter;
    for (const HostileValue& value : HostileValues()) {
        SCOPED_TRACE(value.name);
        OpenCompany();
        authorization::FrmCambiaPassword dialog;
        dialog.Form_Load();
        dialog.txtfields[0]->setText(value.text);
        dialog.txtfields[1]->setText(value.text);
        const QString typed = dialog.txtfields[0]->text().trimmed();
        const auto before = Digest();
        Mark();
        operator_.Clear();
        const bool endedBefore = exit_.Ended();
        // The button's routine, called as the click calls it; the program's end
        // comes back as ProgramEnded. A failure thrown would reach the operator
        // as the database's bare reason: not a clear refusal.
        try {
            dialog.CmdAceptar_Click();
        } catch (const ui::ProgramEnded&) {
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the dialog failed instead of refusing: " << error.what();
        }
        EXPECT_EQ(BrokenStatements(value).toStdString(), "");
        const QString told = operator_.AllText();
        const auto stored = Value("DEMO", "SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CLAVE'");
        ASSERT_TRUE(stored.has_value());
        const QString encoded = QString::fromUtf8(*stored);
        // The column keeps the encoded form: stored when that fits its 100
        // characters and gives back what was typed.
        const auto& util = suite::Utilidades::Instance();
        const QString form = util.Encode(typed);
        if (form.size() <= 100 && suite::FitsAnsi(form) && util.Decode(form) == typed) {
            EXPECT_TRUE(told.contains("El sistema se cerrara")) << told.toStdString();
            EXPECT_EQ(util.Decode(encoded).toStdString(), typed.toStdString());
            EXPECT_TRUE(exit_.Ended());
            Exec("DEMO", "UPDATE TA_USUARIOS SET Password = 'vieja' WHERE NOMBRE = 'CLAVE'");
        } else {
            // Refused: told, naming the password, and nothing written.
            EXPECT_TRUE(told.contains("contraseña", Qt::CaseInsensitive)) << told.toStdString();
            EXPECT_FALSE(told.contains("El sistema se cerrara")) << told.toStdString();
            EXPECT_EQ(encoded, "vieja");
            EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
            EXPECT_EQ(exit_.Ended(), endedBefore);
        }
    }
}

// ------------------------------------------------------------ access dialog

class AccessDialog : public HostileFixture {};

TEST_F(AccessDialog, RegistrarWritesAnEntryThatReadsBackOrTellsWhyNot) {
    // A server name is reachable when it is made an embedded one (below, each
    // hostile server name, on the demo's folder); any other is unreachable at once.
    auto unreachable = std::make_shared<adodb::FaultInjectingBackend>();
    unreachable->FailOpens(1000000);
    auto elsewhere = adodb::BackendRegistry::Register(
        [](const adodb::ConnectionText& text) {
            return !adodb::EmbeddedServers::FolderOf(text.Server()).has_value();
        },
        unreachable);
    const QString bases = folder_.File(QStringLiteral("BASES.TXT"));
    const QByteArray registered = "OTRA / VANDRIA,OTRA,OTRA," +
                                  suite::Utilidades::Instance().Encode("OTRA").toLatin1() + ",VANDRIA\r\n";
    std::map<QString, int> written;  // entries written, by box
    const auto before = Digest();
    for (const HostileValue& value : HostileValues()) {
        connections::frmAcceso probe;
        for (const auto& [name, box] : TextBoxes(probe)) {
            SCOPED_TRACE(std::string(value.name) + " in " + name.toStdString());
            QFile file(bases);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(registered);
            file.close();
            const QByteArray bytes = registered;
            const QStringList listed = connections::LeerNombresBases(bases).nombres;
            if (!value.text.trimmed().isEmpty())
                adodb::EmbeddedServers::SetFolder(value.text.trimmed(),
                                                  folder_.File(QStringLiteral("databases")));

            connections::frmAcceso dialog;
            dialog.TxtDbName()->setText("DEMO");
            dialog.TxtServidor()->setText("VANDRIA");
            dialog.TxtUserId()->setText("ADMIN");
            dialog.TxtUserPassword()->setText("demo");
            QLineEdit* typed = dialog.findChild<QLineEdit*>(box->objectName());
            ASSERT_NE(typed, nullptr);
            typed->setText(value.text);
            const QString base = dialog.TxtDbName()->text().trimmed();
            const QString server = dialog.TxtServidor()->text().trimmed();
            Mark();
            operator_.Clear();
            dialog.CmdRegistrar()->click();
            EXPECT_EQ(BrokenStatements(value).toStdString(), "");

            // Every entry listed before still is; a new one is the typed connection.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray now = file.readAll();
            file.close();
            const QStringList after = connections::LeerNombresBases(bases).nombres;
            for (const QString& entry : listed)
                EXPECT_TRUE(after.contains(entry)) << entry.toStdString();
            if (now != bytes) {
                ++written[name];
                EXPECT_TRUE(now.startsWith(bytes));
                ASSERT_EQ(after.size(), listed.size() + 1) << QString::fromLatin1(now).toStdString();
                connections::BaseRegistrada entry;
                connections::DatosBase(bases, after.last(), entry);
                EXPECT_EQ(entry.Base.toStdString(), base.toStdString());
                // Registered after a test connection: the database is there.
                EXPECT_TRUE(adodb::EmbeddedServers::DatabaseFile(server, base).has_value())
                    << base.toStdString();
                EXPECT_EQ(entry.Servidor.toStdString(), server.toStdString());
                EXPECT_TRUE(suite::FitsAnsi(after.last()));
            } else {
                EXPECT_FALSE(operator_.Messages().empty()) << "nothing registered and nothing told";
            }
        }
    }
    EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
    EXPECT_FALSE(exit_.Ended());
    // The user, password and port are not part of the entry: the demo's database
    // registers under its own account whatever they hold. A hostile database name
    // names no database; a hostile server name reaches the demo's folder and is
    // written unless the file cannot hold it.
    const int values = static_cast<int>(HostileValues().size());
    EXPECT_EQ(written["TxtUserId"], values);
    EXPECT_EQ(written["TxtUserPassword"], values);
    EXPECT_EQ(written["TxtPuerto"], values);
    EXPECT_EQ(written["TxtDbName"], 0);
    int storable = 0;  // what a line of the Windows-1252 file can hold as a field
    for (const HostileValue& value : HostileValues())
        if (suite::FitsAnsi(value.text) &&
            !value.text.contains(QRegularExpression(QStringLiteral("[\"\r\n]"))))
            ++storable;
    EXPECT_EQ(written["TxtServidor"], storable);
}

// The connection texts the access dialog and the data layer build carry each
// typed value whole: a ";" neither ends a password nor adds a keyword.
TEST(ConnectionTexts, EveryTypedValueReadsBackWhole) {
    for (const HostileValue& value : HostileValues()) {
        for (const QString& typed :
             QStringList{value.text, "DEMO;Server=OTRO;Database=" + value.text, " a;b ",
                         QStringLiteral("{x}"), QStringLiteral("'a'"), QStringLiteral("\"a;}\"")}) {
            SCOPED_TRACE(std::string(value.name) + ": " + typed.left(60).toStdString());
            const QString text = "PROVIDER=SQLOLEDB;Server=" + adodb::ConnectionValue(typed) +
                                 ";Database =" + adodb::ConnectionValue(typed) +
                                 ";UId=" + adodb::ConnectionValue(typed) +
                                 ";Pwd=" + adodb::ConnectionValue(typed) + ";";
            const adodb::ConnectionText parsed(text);
            EXPECT_EQ(parsed.Server().toStdString(), typed.toStdString());
            EXPECT_EQ(parsed.Database().toStdString(), typed.toStdString());
            EXPECT_EQ(parsed.UserId().toStdString(), typed.toStdString());
            EXPECT_EQ(parsed.Password().toStdString(), typed.toStdString());
        }
    }
}

// ------------------------------------------------------------ vandria-admin

class AdminArguments : public HostileFixture {
protected:
    struct Outcome {
        int code = -1;
        QString out;
        QString err;
    };
    Outcome Admin(QStringList arguments) {
        ResetSession();
        arguments =
            QStringList{"--parametros", demo::DemoParameterString(), "--data", folder_.Path()} + arguments;
        Outcome outcome;
        QTextStream out(&outcome.out);
        QTextStream err(&outcome.err);
        outcome.code = admin::EjecutaConsola(arguments, out, err);
        out.flush();
        err.flush();
        return outcome;
    }
};

TEST_F(AdminArguments, NamesAndTasksOfEveryKindAreRefusedWithoutWritingAnything) {
    for (const HostileValue& value : HostileValues()) {
        const QString v = value.text;
        // A name to read, to grant to, to copy onto; a task to grant.
        const std::vector<QStringList> commands = {
            {"show", v}, {"grant", v, "D1010"}, {"grant", "MAALVAREZ", v}, {"copy", "MAALVAREZ", v}};
        const auto before = Digest();
        for (const QStringList& command : commands) {
            SCOPED_TRACE(std::string(value.name) + ": " + command.join(' ').left(60).toStdString());
            Mark();
            const Outcome run = Admin(command);
            EXPECT_EQ(BrokenStatements(value).toStdString(), "");
            // An operation refused (1), or "--" taken for an option (2).
            EXPECT_TRUE(run.code == 1 || (run.code == 2 && v == "--")) << run.code << run.err.toStdString();
            EXPECT_FALSE(run.err.isEmpty());
        }
        EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
    }
}

// An imported document's texts go through the same save as the screen: what a
// column cannot hold is refused with the column named, the rest reads back.
TEST_F(AdminArguments, ImportStoresTextsAsWrittenOrRefusesThemNamingTheColumn) {
    const QString file = folder_.File(QStringLiteral("maalvarez.json"));
    const Outcome exportRun = Admin({"export", "MAALVAREZ", file});
    ASSERT_EQ(exportRun.code, 0) << exportRun.err.toStdString();
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(exported.readAll()).object();
    exported.close();
    for (const HostileValue& value : HostileValues()) {
        for (const char* column : {"email_server", "email_usuario", "letot"}) {
            SCOPED_TRACE(std::string(value.name) + " in " + column);
            QJsonObject changed = document;
            QJsonObject attributes = changed.value("atributos").toObject();
            ASSERT_TRUE(attributes.contains(column));
            attributes.insert(column, value.text);
            changed.insert("atributos", attributes);
            const QString path = folder_.File(QStringLiteral("cambiado.json"));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(QJsonDocument(changed).toJson());
            out.close();

            const auto before = Digest();
            Mark();
            const Outcome run = Admin({"import", path, "MAALVAREZ"});
            EXPECT_EQ(BrokenStatements(value).toStdString(), "");
            const QString stored = value.text.trimmed();
            const int length = QString::fromLatin1(column) == "letot"    ? 1
                               : column == QLatin1String("email_server") ? 50
                                                                         : 150;
            if (stored.size() <= length && suite::FitsAnsi(stored) && !stored.contains(QChar(0))) {
                EXPECT_EQ(run.code, 0) << run.err.toStdString();
                EXPECT_EQ(
                    Text(Value("DEMO", QStringLiteral("SELECT %1 FROM TA_USUARIOS WHERE NOMBRE = 'MAALVAREZ'")
                                           .arg(QLatin1String(column)))),
                    stored.toStdString());
            } else {
                EXPECT_EQ(run.code, 1);
                EXPECT_TRUE(run.err.contains(QLatin1String(column), Qt::CaseInsensitive))
                    << run.err.toStdString();
                EXPECT_EQ(Changed(before, Digest()).join(",").toStdString(), "");
            }
        }
    }
}

}  // namespace
}  // namespace vandria::test
