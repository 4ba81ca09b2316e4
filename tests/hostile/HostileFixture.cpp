/*
 * Supports tests that feed hostile text to the program. HostileValues pairs each input with a
 * marker that must not turn up outside a SQL literal. LenientOperator stands in as the screen
 * operator, records every prompt and gives the least committing answer. HostileFixture registers a
 * recording backend as server VANDRIA. A test calls Mark, acts, then asks BrokenStatements for
 * faults in the statements, log and messages since then. Digest taken before and after, compared
 * by Changed, names every table whose content moved.
 */
#include "hostile/HostileFixture.h"

#include "data/Session.h"
#include "demo/DemoCompany.h"
#include "demo/SqliteFile.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/ui/ProgressBanner.h"
#include "startup/LookupSettings.h"
#include "startup/Parametros.h"
#include "suite/Suite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace vandria::test {

// This is a static local, built once per process. An empty marker leaves only the unclosed-literal
// and comment checks. For O'BRIEN placed without doubling its quote, the literal 'O' closes early
// and BRIEN lands outside a literal.
const std::vector<HostileValue>& HostileValues() {
    static const std::vector<HostileValue> values = {
        {"quote", QStringLiteral("O'BRIEN"), QStringLiteral("BRIEN")},
        {"always_true", QStringLiteral("x' OR '1'='1"), QStringLiteral(" OR =")},
        {"drop_table", QStringLiteral("a'; DROP TABLE TA_USUARIOS; --"), QStringLiteral("DROP TABLE")},
        {"block_comment", QStringLiteral("/* c */"), QStringLiteral("/*")},
        {"line_comment", QStringLiteral("--"), QStringLiteral("--")},
        {"semicolon", QStringLiteral(";"), QString()},
        {"brackets", QStringLiteral("[x]"), QStringLiteral("[x]")},
        {"wildcards", QStringLiteral("%_"), QString()},
        // Ten thousand characters, half of them quotes: a literal twice as long.
        {"long_quotes", QStringLiteral("O'").repeated(5000), QStringLiteral("OOO")},
        {"outside_1252", QString::fromUtf8("\xCE\xA9\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80"), QString()},
        {"lone_surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QString()},
        {"nul_and_controls", QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\x1b\t\r\nc"), QString()},
    };
    return values;
}

// ----------------------------------------------------------------- operator

LenientOperator::LenientOperator() : previous_(&ui::CurrentOperator()) {
    ui::SetOperator(this);
}

LenientOperator::~LenientOperator() {
    ui::SetOperator(previous_);
}

int LenientOperator::MsgBox(const QString& prompt, int buttons, const QString& title) {
    shown_.push_back({prompt, title, buttons});
    // The prompt is recorded first. A throw follows once more than 200 are recorded, which ends a
    // run that keeps prompting.
    if (shown_.size() > 200)
        throw TooManyPrompts{};
    // Button sets that include Cancel get Cancel, Abort/Retry/Ignore gets Ignore, Yes/No gets No,
    // and every other set gets OK.
    switch (buttons & ui::kButtonSetMask) {
        case ui::vbOKCancel:
        case ui::vbRetryCancel:
        case ui::vbYesNoCancel:
            return ui::vbCancel;
        case ui::vbAbortRetryIgnore:
            return ui::vbIgnore;
        case ui::vbYesNo:
            return ui::vbNo;
        default:
            return ui::vbOK;
    }
}

std::optional<QString> LenientOperator::InputBox(const QString& prompt, const QString& title,
                                                 const QString&) {
    // A buttons value of -1 marks entries that did not come from MsgBox. nullopt gives no text
    // back.
    shown_.push_back({prompt, title, -1});
    return std::nullopt;
}

int LenientOperator::ShowModal(QObject& dialog) {
    shown_.push_back({dialog.objectName(), QStringLiteral("<modal>"), -1});
    return 0;
}

std::optional<QString> LenientOperator::ChooseFile(const QString& title, const QString&) {
    shown_.push_back({title, QStringLiteral("<file>"), -1});
    return std::nullopt;
}

// One "title: prompt" line per record, for failure output.
QString LenientOperator::AllText() const {
    QStringList lines;
    for (const Shown& shown : shown_)
        lines << shown.title + ": " + shown.prompt;
    return lines.join('\n');
}

// ----------------------------------------------------------------- fixture

HostileFixture::HostileFixture()
    : recorder_(std::make_shared<adodb::FaultInjectingBackend>()),
      registration_(adodb::BackendRegistry::RegisterServer(QStringLiteral("VANDRIA"), recorder_)) {}

// The session goes while the recorder still stands in for the embedded server.
HostileFixture::~HostileFixture() {
    ResetSession();
}

// The first column of the first row is read as a blob, so SQLite's byte form of the value comes
// back. NULL gives an empty array, no row gives nullopt, and a query that does not prepare adds a
// test failure showing the error and the SQL.
std::optional<QByteArray> HostileFixture::Value(const QString& database, const QString& sql) {
    demo::SqliteFile file(DatabaseFile(database).toStdString(), demo::SqliteFile::Mode::ReadOnly);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(file.Handle(), text.constData(), static_cast<int>(text.size()), &statement,
                           nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(file.Handle()) << "\n" << text.constData();
        return std::nullopt;
    }
    std::optional<QByteArray> value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
        value = QByteArray(bytes ? bytes : "", sqlite3_column_bytes(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
}

// Each .db file becomes one entry per table, keyed "file.table". A file that will not open gets a
// single "<unreadable>" entry under its own name.
std::map<std::string, QByteArray> HostileFixture::Digest() const {
    std::map<std::string, QByteArray> digest;
    const QDir folder(folder_.Path() + "/databases");
    for (const QString& name : folder.entryList({QStringLiteral("*.db")}, QDir::Files)) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(folder.filePath(name).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            digest[name.toStdString()] = "<unreadable>";
            sqlite3_close(db);
            continue;
        }
        std::vector<std::string> tables;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        for (const std::string& table : tables) {
            // Every save that reaches the targets records when it did (and numbers
            // the notes it shares out): the replication's own record, not data.
            if (table == "VANDRIA_REPLICACION" || table == "sqlite_sequence")
                continue;
            // Rows sorted, so that a rewrite of the same rows in another order is no change.
            std::vector<QByteArray> rows;
            sqlite3_stmt* select = nullptr;
            const std::string sql = "SELECT * FROM \"" + table + "\"";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
            while (sqlite3_step(select) == SQLITE_ROW) {
                QByteArray row;
                // Each column is written as type:size:bytes|. An integer 5 becomes "1:1:5|", so
                // NULL, empty text and zero stay distinct.
                for (int i = 0; i < sqlite3_column_count(select); ++i) {
                    row += QByteArray::number(sqlite3_column_type(select, i)) + ':';
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, i));
                    const int size = sqlite3_column_bytes(select, i);
                    row += QByteArray::number(size) + ':' + QByteArray(bytes ? bytes : "", size) + '|';
                }
                rows.push_back(row);
            }
            sqlite3_finalize(select);
            std::sort(rows.begin(), rows.end());
            QCryptographicHash hash(QCryptographicHash::Sha256);
            for (const QByteArray& row : rows)
                hash.addData(row);
            // The rows are hashed with SHA-256 after sorting, so two digests match only when both
            // tables hold the same row multiset.
            digest[name.toStdString() + "." + table] = hash.result();
        }
        sqlite3_close(db);
    }
    return digest;
}

// Tables missing afterwards are marked "(desaparecida)", tables added are marked "(nueva)", and
// tables with a different hash are listed by name alone.
QStringList HostileFixture::Changed(const std::map<std::string, QByteArray>& before,
                                    const std::map<std::string, QByteArray>& after) {
    QStringList changed;
    for (const auto& [table, hash] : before) {
        const auto found = after.find(table);
        if (found == after.end())
            changed << QString::fromStdString(table) + " (desaparecida)";
        else if (found->second != hash)
            changed << QString::fromStdString(table);
    }
    for (const auto& [table, hash] : after)
        if (!before.count(table))
            changed << QString::fromStdString(table) + " (nueva)";
    return changed;
}

// A missing log reads as empty, so a mark taken before the log exists starts at 0.
QString HostileFixture::ErrorLog() const {
    QFile file(folder_.File(QStringLiteral("KXERR.LOG")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

// Statement, log-character and message counts are saved, so the checks that follow only look at
// what came after.
void HostileFixture::Mark() {
    markStatements_ = recorder_->StatementCount();
    markLog_ = ErrorLog().size();
    markMessages_ = operator_.Messages().size();
}

QStringList HostileFixture::StatementsSinceMark() const {
    return recorder_->Statements().mid(markStatements_);
}

// Each literal is replaced by " ? ", and a doubled quote stays inside its literal. For example, x
// = 'O''B' AND becomes x =  ?  AND. A literal with no closing quote sets open to true.
QString OutsideLiterals(const QString& statement, bool& open) {
    QString outside;
    open = false;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        if (statement[i] != QLatin1Char('\'')) {
            outside += statement[i];
            continue;
        }
        // A literal: up to the quote that is not doubled.
        bool closed = false;
        for (++i; i < statement.size(); ++i) {
            if (statement[i] == QLatin1Char('\'')) {
                if (i + 1 < statement.size() && statement[i + 1] == QLatin1Char('\'')) {
                    ++i;
                    continue;
                }
                closed = true;
                break;
            }
        }
        if (!closed)
            open = true;
        outside += QLatin1String(" ? ");
    }
    return outside;
}

QString HostileFixture::BrokenStatements(const HostileValue& value) const {
    QStringList faults;
    for (const QString& statement : StatementsSinceMark()) {
        bool open = false;
        // simplified, then removing " ?", drops the placeholders, leaving only the text outside
        // literals to search.
        const QString outside = OutsideLiterals(statement, open).simplified().remove(QLatin1String(" ?"));
        const QString shown = statement.left(300);
        if (open)
            faults << "literal sin cerrar: " + shown;
        for (const QString& marker : {value.marker, QStringLiteral("--"), QStringLiteral("/*")})
            if (!marker.isEmpty() && outside.contains(marker, Qt::CaseInsensitive))
                faults << "\"" + marker + "\" fuera de un literal: " + shown;
    }
    // What a statement the database could not read, or that named what does not
    // exist, leaves in the log or on the screen.
    static const QRegularExpression parseFailure(
        QStringLiteral("syntax|unrecognized token|incomplete input|unterminated|no such (column|table)|"
                       "near \"|Incorrect syntax|Invalid column|Invalid object"),
        QRegularExpression::CaseInsensitiveOption);
    const QString log = ErrorLog().mid(markLog_);
    if (log.contains(parseFailure))
        faults << "KXERR.LOG: " + log.left(500);
    for (std::size_t i = markMessages_; i < operator_.Messages().size(); ++i)
        if (operator_.Messages()[i].prompt.contains(parseFailure))
            faults << "mensaje: " + operator_.Messages()[i].prompt.left(500);
    // An empty string means no fault was found since the mark.
    return faults.join('\n');
}

}  // namespace vandria::test
