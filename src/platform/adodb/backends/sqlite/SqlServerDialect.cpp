/*
 * Translates a SQL Server batch into SQLite commands in three stages. Tokenize cuts the text into
 * typed tokens that keep their offsets into the text; Split groups them into statement spans at
 * ';', GO and statement keywords at the outer level; StatementTranslator then works on one span's
 * significant tokens. Rather than rewriting the string, each rewrite records an Edit on a token
 * (replacement, text before, text after), and Emit rebuilds the text from tokens and edits with
 * the blanks kept. Transaction control, USE and statements with no SQLite effect become typed
 * Commands, the rest become SQL, and a batch's commands all go into one TranslatedBatch along with
 * the other databases its names refer to.
 */
#include "platform/adodb/backends/sqlite/SqlServerDialect.h"

#include "platform/adodb/ColumnTypes.h"

#include <QSet>

#include <algorithm>

namespace vandria::adodb::sqlite {

namespace {

// Space and Comment tokens are insignificant to the later stages; Bracket is a [name], Quoted a
// "name" or `name`.
enum class TokenType { Space, Comment, String, Bracket, Quoted, Number, Word, Variable, Punct };

// A token holds only a position and length in the batch text; upper is filled only for words,
// variables and punctuation, so it is empty for strings, numbers and names in brackets or quotes.
struct Token {
    TokenType type = TokenType::Space;
    qsizetype start = 0;
    qsizetype length = 0;
    bool national = false;  // N'...'
    QString upper;          // words, variables and punctuation, upper-cased
};

bool IsWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// After the first character a word may also hold digits, '$' and '#'; the first character must be
// a letter or '_'.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

std::vector<Token> Tokenize(const QString& s) {
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](TokenType type, qsizetype start, qsizetype end) {
        Token token;
        token.type = type;
        token.start = start;
        token.length = end - start;
        if (type == TokenType::Word || type == TokenType::Variable || type == TokenType::Punct) {
            token.upper = s.mid(start, end - start).toUpper();
        }
        tokens.push_back(std::move(token));
    };
    auto quoted = [&](qsizetype start, QChar close) {
        // From the opening character at `start` to the closing one; a doubled
        // closing character stands for itself. An unclosed literal runs to the end.
        qsizetype j = start + 1;
        while (j < n) {
            if (s[j] == close) {
                // Example: for 'it''s' the quote after "it" is followed by another, so both are
                // skipped and scanning stops at the last quote, giving one String token of 7
                // characters.
                if (j + 1 < n && s[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        QChar c = s[i];
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s[j].isSpace()) {
                ++j;
            }
            push(TokenType::Space, i, j);
            i = j;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            qsizetype j = s.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            push(TokenType::Comment, i, j);
            i = j;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            push(TokenType::Comment, i, j);
            i = j;
        } else if (c == u'\'') {
            qsizetype j = quoted(i, u'\'');
            push(TokenType::String, i, j);
            i = j;
        } else if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            // The string starts at the N itself and is scanned from the quote after it, so the
            // token covers N'...' whole and is marked national.
            qsizetype j = quoted(i + 1, u'\'');
            push(TokenType::String, i, j);
            tokens.back().national = true;
            i = j;
        } else if (c == u'[') {
            qsizetype j = quoted(i, u']');
            push(TokenType::Bracket, i, j);
            i = j;
        } else if (c == u'"' || c == u'`') {
            qsizetype j = quoted(i, c);
            push(TokenType::Quoted, i, j);
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            // A hex literal takes every letter and digit after 0x, as in 0x1F.
            if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
                j = i + 2;
                while (j < n && s[j].isLetterOrNumber()) {
                    ++j;
                }
            } else {
                while (j < n && (s[j].isDigit() || s[j] == u'.')) {
                    ++j;
                }
                // An exponent is taken only when digits follow the e and optional sign: 1.5E-3 is
                // one number, while in "1e" the number stops at 1 and e starts a word.
                if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                    qsizetype k = j + 1;
                    if (k < n && (s[k] == u'+' || s[k] == u'-')) {
                        ++k;
                    }
                    if (k < n && s[k].isDigit()) {
                        j = k;
                        while (j < n && s[j].isDigit()) {
                            ++j;
                        }
                    }
                }
            }
            push(TokenType::Number, i, j);
            i = j;
        } else if (IsWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsWordChar(s[j])) {
                ++j;
            }
            push(TokenType::Word, i, j);
            i = j;
        } else if (c == u'@') {
            qsizetype j = i + 1;
            // '@' and '@@' runs join the name, so @@ROWCOUNT and @x are each one Variable token.
            while (j < n && (s[j] == u'@' || IsWordChar(s[j]))) {
                ++j;
            }
            push(TokenType::Variable, i, j);
            i = j;
        } else {
            // A two-character operator is one token; any other character is a Punct token of its
            // own.
            static const char* const twoChar[] = {"<>", "!=", "<=", ">=", "||", "!<", "!>", "==", "<<", ">>"};
            qsizetype j = i + 1;
            if (i + 1 < n) {
                for (const char* op : twoChar) {
                    if (s[i] == QLatin1Char(op[0]) && s[i + 1] == QLatin1Char(op[1])) {
                        j = i + 2;
                        break;
                    }
                }
            }
            push(TokenType::Punct, i, j);
            i = j;
        }
    }
    return tokens;
}

bool Significant(const Token& t) {
    return t.type != TokenType::Space && t.type != TokenType::Comment;
}

bool IsName(const Token& t) {
    return t.type == TokenType::Word || t.type == TokenType::Bracket || t.type == TokenType::Quoted;
}

// Statement keywords that, at the outer level, may start a new statement in a batch written
// without separators.
const QSet<QString>& StarterWords() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),  QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),  QStringLiteral("CREATE"),    QStringLiteral("DROP"),
        QStringLiteral("ALTER"),   QStringLiteral("USE"),       QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"),  QStringLiteral("TRUNCATE"),
        QStringLiteral("SET"),     QStringLiteral("DECLARE"),   QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"), QStringLiteral("PRINT"),     QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),  QStringLiteral("DENY"),      QStringLiteral("WITH"),
        QStringLiteral("PRAGMA"),  QStringLiteral("ATTACH"),    QStringLiteral("DETACH"),
        QStringLiteral("VACUUM"),  QStringLiteral("ANALYZE"),   QStringLiteral("REINDEX"),
        QStringLiteral("EXPLAIN"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
        QStringLiteral("END"),     QStringLiteral("REPLACE"),   QStringLiteral("SAVE"),
    };
    return words;
}

// Words after which a statement keyword continues the statement instead of
// starting the next one: ON DELETE, INSTEAD OF INSERT, UNION SELECT, AS SELECT,
// INSERT OR REPLACE, GRANT SELECT, ...
const QSet<QString>& ContinuingWords() {
    static const QSet<QString> words = {
        QStringLiteral("ON"),       QStringLiteral("DO"),       QStringLiteral("OF"),
        QStringLiteral("FOR"),      QStringLiteral("AFTER"),    QStringLiteral("BEFORE"),
        QStringLiteral("INSTEAD"),  QStringLiteral("OR"),       QStringLiteral("UNION"),
        QStringLiteral("ALL"),      QStringLiteral("EXCEPT"),   QStringLiteral("INTERSECT"),
        QStringLiteral("AS"),       QStringLiteral("EXPLAIN"),  QStringLiteral("PLAN"),
        QStringLiteral("CONFLICT"), QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),
        QStringLiteral("DENY"),     QStringLiteral("NOT"),      QStringLiteral("THEN"),
        QStringLiteral("ELSE"),     QStringLiteral(","),        QStringLiteral("("),
        QStringLiteral("."),        QStringLiteral("INTO"),     QStringLiteral("FROM"),
        QStringLiteral("TABLE"),    QStringLiteral("DISTINCT"), QStringLiteral("="),
    };
    return words;
}

// The only words IsHintGroup accepts inside a hint group, besides INDEX.
const QSet<QString>& HintWords() {
    static const QSet<QString> words = {
        QStringLiteral("NOLOCK"),
        QStringLiteral("READUNCOMMITTED"),
        QStringLiteral("READCOMMITTED"),
        QStringLiteral("REPEATABLEREAD"),
        QStringLiteral("SERIALIZABLE"),
        QStringLiteral("HOLDLOCK"),
        QStringLiteral("UPDLOCK"),
        QStringLiteral("ROWLOCK"),
        QStringLiteral("PAGLOCK"),
        QStringLiteral("TABLOCK"),
        QStringLiteral("TABLOCKX"),
        QStringLiteral("XLOCK"),
        QStringLiteral("READPAST"),
        QStringLiteral("NOWAIT"),
        QStringLiteral("FASTFIRSTROW"),
        QStringLiteral("NOEXPAND"),
        QStringLiteral("FORCESEEK"),
        QStringLiteral("FORCESCAN"),
        QStringLiteral("READCOMMITTEDLOCK"),
        QStringLiteral("KEEPIDENTITY"),
        QStringLiteral("KEEPDEFAULTS"),
    };
    return words;
}

// Before a literal that may take part in a comparison; such literals get
// COLLATE NOCASE so that the comparison is case-blind and ignores trailing
// blanks even when the other side is an expression (LTRIM(RTRIM(NOMBRE)) = 'x'),
// which SQLite would otherwise compare byte by byte.
const QSet<QString>& ComparisonContext() {
    static const QSet<QString> words = {
        QStringLiteral("="),      QStringLiteral("<>"),      QStringLiteral("!="),
        QStringLiteral("<"),      QStringLiteral(">"),       QStringLiteral("<="),
        QStringLiteral(">="),     QStringLiteral("!<"),      QStringLiteral("!>"),
        QStringLiteral("=="),     QStringLiteral("("),       QStringLiteral(","),
        QStringLiteral("THEN"),   QStringLiteral("ELSE"),    QStringLiteral("WHEN"),
        QStringLiteral("IN"),     QStringLiteral("BETWEEN"), QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),     QStringLiteral("IS"),
        QStringLiteral("CASE"),   QStringLiteral("WHERE"),   QStringLiteral("ON"),
        QStringLiteral("HAVING"), QStringLiteral("SELECT"),  QStringLiteral("DISTINCT"),
    };
    return words;
}

// Columns of these types get COLLATE NOCASE in CREATE TABLE and ALTER TABLE ADD.
bool IsTextTypeWord(const QString& upper) {
    return upper == QLatin1String("CHAR") || upper == QLatin1String("VARCHAR") ||
           upper == QLatin1String("NCHAR") || upper == QLatin1String("NVARCHAR") ||
           upper == QLatin1String("TEXT") || upper == QLatin1String("NTEXT") ||
           upper == QLatin1String("CHARACTER");
}

// Gives a name without its delimiters, doubled closers undone: [My]]T] gives My]T, "a""b" gives
// a"b"; a word comes back as written.
QString NameText(const QString& source, const Token& t) {
    QString text = source.mid(t.start, t.length);
    if (t.type != TokenType::Bracket && t.type != TokenType::Quoted) {
        return text;
    }
    // A name left unclosed runs to the end of the batch: it has no closing
    // character to drop, and all of its text is the name.
    const QString close = t.type == TokenType::Bracket ? QStringLiteral("]") : text.left(1);
    const bool closed = text.size() >= 2 && text.endsWith(close);
    return text.mid(1, closed ? text.size() - 2 : -1).replace(close + close, close);
}

// A statement as a half-open range of token indices, blanks and comments inside included.
struct Span {
    int first = 0;  // token indices, [first, last)
    int last = 0;
};

// Splits a batch into statements: at ";" and GO, and where a statement keyword
// at the outer level starts the next statement of a batch written without
// separators ("DELETE FROM A WHERE x=1 INSERT INTO A VALUES (2)").
std::vector<Span> Split(const QString& source, const std::vector<Token>& tokens) {
    std::vector<Span> spans;
    const int count = static_cast<int>(tokens.size());
    auto nextSignificant = [&](int i) {
        for (int j = i + 1; j < count; ++j) {
            if (Significant(tokens[j])) {
                return j;
            }
        }
        return -1;
    };
    auto upperAt = [&](int i) { return i < 0 ? QString() : tokens[i].upper; };

    int start = -1;
    int depth = 0;
    int prev = -1;  // previous significant token of the current statement
    QString kind;
    bool insertAwaitingSource = false;
    bool insertSelectSeen = false;
    bool updateSetSeen = false;
    bool cteAwaitingMain = false;
    bool createTrigger = false;
    bool inTriggerBody = false;
    int caseDepth = 0;

    auto begin = [&](int i) {
        start = i;
        depth = 0;
        prev = -1;
        kind = tokens[i].upper;
        insertAwaitingSource = kind == QLatin1String("INSERT") || kind == QLatin1String("REPLACE");
        insertSelectSeen = false;
        updateSetSeen = false;
        cteAwaitingMain = kind == QLatin1String("WITH");
        createTrigger = false;
        inTriggerBody = false;
        caseDepth = 0;
    };
    auto finish = [&](int end) {
        if (start >= 0) {
            spans.push_back({start, end});
        }
        start = -1;
        prev = -1;
    };
    // GO separates only at the outer level and outside a trigger body, not right after an operator
    // or comma, and only when nothing, a statement keyword, or a line break follows it.
    auto isGo = [&](int i) {
        if (tokens[i].upper != QLatin1String("GO") || depth != 0 || inTriggerBody) {
            return false;
        }
        if (prev >= 0 &&
            (tokens[prev].type == TokenType::Punct && tokens[prev].upper != QLatin1String(")"))) {
            return false;
        }
        int next = nextSignificant(i);
        if (next < 0) {
            return true;
        }
        if (tokens[next].type == TokenType::Word && StarterWords().contains(tokens[next].upper)) {
            return true;
        }
        // GO alone at the end of its line.
        return i + 1 < count && tokens[i + 1].type == TokenType::Space &&
               QStringView(source).mid(tokens[i + 1].start, tokens[i + 1].length).contains(u'\n');
    };

    for (int i = 0; i < count; ++i) {
        const Token& t = tokens[i];
        if (!Significant(t)) {
            continue;
        }
        // Inside a trigger body ';' ends the inner statements, so it does not end the CREATE
        // TRIGGER.
        if (t.type == TokenType::Punct && t.upper == QLatin1String(";") && depth == 0 && !inTriggerBody) {
            finish(i);
            continue;
        }
        if (t.type == TokenType::Word && isGo(i)) {
            finish(i);
            continue;
        }
        // A statement may open with '(', as in "(SELECT ...) UNION ...", so that first parenthesis
        // already counts for depth.
        if (start < 0) {
            begin(i);
            prev = i;
            if (t.type == TokenType::Punct && t.upper == QLatin1String("(")) {
                depth = 1;
            }
            continue;
        }
        if (t.type == TokenType::Punct) {
            if (t.upper == QLatin1String("(")) {
                ++depth;
            } else if (t.upper == QLatin1String(")")) {
                // Depth never goes below zero, so a stray ')' can't stop later statements from
                // splitting.
                depth = std::max(0, depth - 1);
            }
            prev = i;
            continue;
        }
        if (t.type != TokenType::Word) {
            prev = i;
            continue;
        }
        const QString& w = t.upper;
        // CASE ... END is counted at any depth, so the END of a CASE neither starts a statement
        // nor closes a trigger body.
        if (w == QLatin1String("CASE")) {
            ++caseDepth;
        } else if (w == QLatin1String("END") && caseDepth > 0) {
            --caseDepth;
            prev = i;
            continue;
        }
        if (depth == 0) {
            if (kind == QLatin1String("CREATE") && w == QLatin1String("TRIGGER")) {
                createTrigger = true;
            }
            // The first outer BEGIN of CREATE TRIGGER opens its body; every word in it is passed
            // over until an END outside any CASE.
            if (createTrigger && !inTriggerBody && w == QLatin1String("BEGIN")) {
                inTriggerBody = true;
                prev = i;
                continue;
            }
            if (inTriggerBody) {
                if (w == QLatin1String("END") && caseDepth == 0) {
                    inTriggerBody = false;
                }
                prev = i;
                continue;
            }
            // After SET NOCOUNT ON the next keyword starts a statement, whatever precedes it.
            bool starts = StarterWords().contains(w) &&
                          (kind == QLatin1String("SET") || !ContinuingWords().contains(upperAt(prev)));
            // Example: in "DELETE FROM A WHERE x=1 INSERT INTO A VALUES (2)" INSERT follows the
            // number 1, not a continuing word, so a new statement starts there. The exceptions
            // below keep a keyword in its statement.
            if (starts) {
                int next = nextSignificant(i);
                QString nextWord = upperAt(next);
                // INSERT ... SELECT stays one statement until VALUES, DEFAULT, EXEC or a SELECT
                // has supplied the rows.
                if (w == QLatin1String("SELECT") && insertAwaitingSource) {
                    starts = false;
                } else if (cteAwaitingMain && (w == QLatin1String("SELECT") || w == QLatin1String("INSERT") ||
                                               w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") ||
                                               w == QLatin1String("REPLACE"))) {
                    // The statement a WITH list belongs to.
                    starts = false;
                    cteAwaitingMain = false;
                    kind = w;
                    insertAwaitingSource = w == QLatin1String("INSERT") || w == QLatin1String("REPLACE");
                } else if (w == QLatin1String("SET") &&
                           ((kind == QLatin1String("UPDATE") && !updateSetSeen) ||
                            upperAt(prev) == QLatin1String("DELETE") ||
                            upperAt(prev) == QLatin1String("UPDATE"))) {
                    starts = false;
                } else if ((w == QLatin1String("DROP") || w == QLatin1String("ALTER")) &&
                           (nextWord == QLatin1String("COLUMN") || nextWord == QLatin1String("CONSTRAINT"))) {
                    starts = false;
                } else if (w == QLatin1String("WITH")) {
                    // A common table expression starts with a name followed by AS or a column list.
                    int after = next >= 0 ? nextSignificant(next) : -1;
                    starts = next >= 0 && IsName(tokens[next]) && tokens[next].upper != QLatin1String("(") &&
                             (upperAt(after) == QLatin1String("AS") || upperAt(after) == QLatin1String("("));
                } else if (w == QLatin1String("REPLACE")) {
                    starts = nextWord == QLatin1String("INTO");
                } else if (w == QLatin1String("END")) {
                    starts = caseDepth == 0;
                }
            }
            if (starts) {
                finish(i);
                begin(i);
                prev = i;
                continue;
            }
            // Once VALUES, DEFAULT, EXEC or SELECT has given an INSERT its rows, a later outer
            // SELECT starts a new statement: "INSERT INTO A VALUES (1) SELECT * FROM A" gives two.
            if (kind == QLatin1String("INSERT") || kind == QLatin1String("REPLACE")) {
                if (w == QLatin1String("VALUES") || w == QLatin1String("DEFAULT") ||
                    w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE")) {
                    insertAwaitingSource = false;
                } else if (w == QLatin1String("SELECT")) {
                    insertAwaitingSource = false;
                    insertSelectSeen = true;
                }
            } else if (kind == QLatin1String("UPDATE") && w == QLatin1String("SET")) {
                updateSetSeen = true;
            }
        }
        prev = i;
    }
    // Ends the last statement at the end of the batch; a batch of only blanks and separators gives
    // no spans.
    finish(count);
    return spans;
}

// Per span, the constructor collects the significant tokens' indices in sig_, gives each a
// parenthesis depth (a '(' carries the depth outside it, and so does its ')') and pairs
// parentheses in match_, leaving -1 for unmatched ones. Example: "f ( a ( b ) )" gives depths 0 0
// 1 1 2 1 0 and pairs 1 with 6 and 3 with 5. edits_ has one entry per token of the span, blanks
// included.
class StatementTranslator {
public:
    StatementTranslator(const QString& source, const std::vector<Token>& tokens, Span span,
                        const QString& currentDatabase, TranslatedBatch& batch)
        : s_(source), tokens_(tokens), span_(span), currentDatabase_(currentDatabase), batch_(batch) {
        for (int i = span.first; i < span.last; ++i) {
            if (Significant(tokens[i])) {
                sig_.push_back(i);
            }
        }
        edits_.resize(span.last - span.first);
        depth_.resize(sig_.size());
        match_.assign(sig_.size(), -1);
        std::vector<int> open;
        int depth = 0;
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (Up(k) == QLatin1String("(") && tok(k).type == TokenType::Punct) {
                depth_[k] = depth;
                open.push_back(static_cast<int>(k));
                ++depth;
            } else if (Up(k) == QLatin1String(")") && tok(k).type == TokenType::Punct) {
                depth = std::max(0, depth - 1);
                depth_[k] = depth;
                if (!open.empty()) {
                    match_[open.back()] = static_cast<int>(k);
                    match_[k] = open.back();
                    open.pop_back();
                }
            } else {
                depth_[k] = depth;
            }
        }
    }

    // Statements of no significant tokens add no command. BEGIN alone or with TRAN, DEFERRED and
    // the like begins a transaction, COMMIT or END alone or with TRAN commits, ROLLBACK except
    // ROLLBACK TO rolls back, USE with a name switches database, and SET, PRINT, GRANT, REVOKE,
    // DENY and GO add a command that does nothing; anything else is translated as SQL.
    void Translate() {
        if (sig_.empty()) {
            return;
        }
        Command command;
        // The statement as written, from its first token to its last, comments included;
        // TranslateBatch falls back to it when the translation comes out blank.
        command.original = s_.mid(
            tokens_[span_.first].start,
            tokens_[span_.last - 1].start + tokens_[span_.last - 1].length - tokens_[span_.first].start);
        const QString first = Up(0);
        const QString second = Up(1);

        auto isTranWord = [](const QString& w) {
            return w == QLatin1String("TRAN") || w == QLatin1String("TRANS") ||
                   w == QLatin1String("TRANSACTION") || w == QLatin1String("WORK");
        };
        if (first == QLatin1String("BEGIN") &&
            (second.isEmpty() || isTranWord(second) || second == QLatin1String("DEFERRED") ||
             second == QLatin1String("IMMEDIATE") || second == QLatin1String("EXCLUSIVE"))) {
            command.kind = CommandKind::Begin;
        } else if ((first == QLatin1String("COMMIT") || first == QLatin1String("END")) &&
                   (second.isEmpty() || isTranWord(second))) {
            command.kind = CommandKind::Commit;
        } else if (first == QLatin1String("ROLLBACK") && second != QLatin1String("TO")) {
            command.kind = CommandKind::Rollback;
        } else if (first == QLatin1String("USE") && sig_.size() >= 2) {
            command.kind = CommandKind::Use;
            command.database = NameText(s_, tok(1));
        } else if (first == QLatin1String("SET") || first == QLatin1String("PRINT") ||
                   first == QLatin1String("GRANT") || first == QLatin1String("REVOKE") ||
                   first == QLatin1String("DENY") || first == QLatin1String("GO")) {
            command.kind = CommandKind::Nothing;
        }
        if (command.kind != CommandKind::Sql) {
            batch_.commands.push_back(std::move(command));
            return;
        }

        main_ = MainKeyword();
        const bool dml = main_ == QLatin1String("SELECT") || main_ == QLatin1String("UPDATE") ||
                         main_ == QLatin1String("DELETE") || main_ == QLatin1String("INSERT") ||
                         main_ == QLatin1String("REPLACE");
        command.changesRows = main_ == QLatin1String("INSERT") || main_ == QLatin1String("UPDATE") ||
                              main_ == QLatin1String("DELETE") || main_ == QLatin1String("REPLACE");
        command.writes = main_ != QLatin1String("SELECT") && main_ != QLatin1String("PRAGMA") &&
                         main_ != QLatin1String("EXPLAIN");

        // TRUNCATE TABLE T becomes DELETE FROM T, which also counts as changing rows.
        if (first == QLatin1String("TRUNCATE") && second == QLatin1String("TABLE")) {
            Replace(0, QStringLiteral("DELETE"));
            Replace(1, QStringLiteral("FROM"));
            command.changesRows = true;
        }

        // Every pass reads the untouched tokens, not earlier edits, so each sees the statement as
        // written; where two passes replace the same token, the later replacement wins, while
        // before and after texts add up.
        NationalLiterals();
        TableHints();
        NamePrefixes();
        Functions();
        Top();
        DeleteWithoutFrom();
        if (dml) {
            CaseBlindLiterals();
        }
        if (first == QLatin1String("CREATE") && second == QLatin1String("TABLE")) {
            CreateTableColumns();
        }

        // ALTER TABLE adds its own commands, one per column added.
        if (first == QLatin1String("ALTER") && second == QLatin1String("TABLE")) {
            AlterTableAdd(command);
            return;
        }
        command.sql = Emit(0, static_cast<int>(sig_.size()));
        batch_.commands.push_back(std::move(command));
    }

private:
    // A token replaced with empty text is dropped; before and after are emitted even around a
    // replaced token.
    struct Edit {
        bool replaced = false;
        QString replacement;
        QString before;
        QString after;
    };

    const Token& tok(size_t k) const { return tokens_[sig_[k]]; }
    QString Up(size_t k) const { return k < sig_.size() ? tok(k).upper : QString(); }
    bool IsPunct(size_t k, const char* text) const {
        return k < sig_.size() && tok(k).type == TokenType::Punct && tok(k).upper == QLatin1String(text);
    }
    bool IsWord(size_t k) const { return k < sig_.size() && tok(k).type == TokenType::Word; }
    bool IsNameAt(size_t k) const { return k < sig_.size() && IsName(tok(k)); }
    // Maps a significant-token index to the token's place within the span.
    Edit& EditAt(size_t k) { return edits_[sig_[k] - span_.first]; }
    void Replace(size_t k, const QString& text) {
        EditAt(k).replaced = true;
        EditAt(k).replacement = text;
    }
    void Remove(size_t k) { Replace(k, QString()); }
    // Replacing every token from the first to the last, not only significant ones, also drops the
    // blanks and comments between them.
    void RemoveRange(size_t from, size_t to) {  // significant tokens [from, to], and the blanks between
        for (int i = sig_[from]; i <= sig_[to]; ++i) {
            edits_[i - span_.first].replaced = true;
            edits_[i - span_.first].replacement.clear();
        }
    }
    QString SourceText(size_t from, size_t to) const {  // original text of significant tokens [from, to]
        const Token& a = tok(from);
        const Token& b = tok(to);
        return s_.mid(a.start, b.start + b.length - a.start);
    }

    // Text of significant tokens [from, to) with their edits, the blanks between them kept.
    QString Emit(int from, int to) const {
        QString out;
        if (from >= to) {
            return out;
        }
        int firstToken = sig_[from];
        int lastToken = sig_[to - 1];
        for (int i = firstToken; i <= lastToken; ++i) {
            const Edit& edit = edits_[i - span_.first];
            const Token& t = tokens_[i];
            out += edit.before;
            if (edit.replaced) {
                out += edit.replacement;
            } else if (t.type == TokenType::Comment) {
                out += QLatin1Char(' ');
            } else {
                out += QStringView(s_).mid(t.start, t.length);
            }
            out += edit.after;
        }
        if (to == static_cast<int>(sig_.size())) {
            out += tail_;
        }
        return out;
    }

    // Example: in "WITH c AS (SELECT 1) DELETE FROM T" the inner SELECT is at depth 1, so DELETE
    // is returned; a WITH with no outer DML keyword returns WITH.
    QString MainKeyword() const {
        QString first = Up(0);
        if (first != QLatin1String("WITH")) {
            return first;
        }
        for (size_t k = 1; k < sig_.size(); ++k) {
            if (depth_[k] == 0 && IsWord(k)) {
                QString w = Up(k);
                if (w == QLatin1String("SELECT") || w == QLatin1String("INSERT") ||
                    w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") ||
                    w == QLatin1String("REPLACE")) {
                    return w;
                }
            }
        }
        return first;
    }

    // Drops only the N, so N'abc' becomes 'abc'.
    void NationalLiterals() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (tok(k).national) {
                Replace(k, s_.mid(tok(k).start + 1, tok(k).length - 1));
            }
        }
    }

    // Contents of "( ... )" at `open` are table hints only: NOLOCK, ROWLOCK, INDEX(x), ...
    bool IsHintGroup(size_t open) const {
        int close = match_[open];
        if (close < 0) {
            return false;
        }
        bool any = false;
        for (size_t k = open + 1; k < static_cast<size_t>(close); ++k) {
            if (IsPunct(k, ",")) {
                continue;
            }
            if (IsWord(k) && HintWords().contains(Up(k))) {
                any = true;
                continue;
            }
            if (IsWord(k) && Up(k) == QLatin1String("INDEX")) {
                if (IsPunct(k + 1, "(") && match_[k + 1] > 0) {
                    k = match_[k + 1];
                    any = true;
                    continue;
                }
                if (IsPunct(k + 1, "=")) {
                    k += 2;
                    any = true;
                    continue;
                }
            }
            return false;
        }
        return any;
    }

    // WITH (NOLOCK) is removed with its WITH; a CTE's "WITH c AS" never matches because '(' does
    // not follow WITH directly.
    void TableHints() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (IsWord(k) && Up(k) == QLatin1String("WITH") && IsPunct(k + 1, "(") && IsHintGroup(k + 1)) {
                RemoveRange(k, match_[k + 1]);
                k = match_[k + 1];
            } else if (IsPunct(k, "(") && k > 0 && IsNameAt(k - 1) && IsHintGroup(k) &&
                       !(IsWord(k - 1) && Up(k - 1) == QLatin1String("WITH"))) {
                // The old form without WITH: FROM T (NOLOCK)
                RemoveRange(k, match_[k]);
                k = match_[k];
            }
        }
    }

    bool IsDbo(size_t k) const {
        return IsNameAt(k) && NameText(s_, tok(k)).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
    }

    // [db].dbo.T, db..T and dbo.T. The current database loses its prefix; another
    // database of the same server keeps its name as the schema it is attached under.
    void NamePrefixes() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            // A name right after '.' is the last part of a dotted name, not a prefix, so it is
            // skipped.
            if (!IsNameAt(k) || (k > 0 && IsPunct(k - 1, "."))) {
                continue;
            }
            if (!IsPunct(k + 1, ".")) {
                continue;
            }
            size_t tableAt = 0;
            bool withDatabase = false;
            if (IsDbo(k + 2) && IsPunct(k + 3, ".") && IsNameAt(k + 4)) {
                withDatabase = true;
                tableAt = k + 4;
            } else if (IsPunct(k + 2, ".") && IsNameAt(k + 3)) {
                withDatabase = true;
                tableAt = k + 3;
            } else if (IsDbo(k) && IsNameAt(k + 2)) {
                Remove(k);
                Remove(k + 1);
                k += 1;
                continue;
            } else {
                continue;
            }
            if (withDatabase) {
                QString database = NameText(s_, tok(k));
                if (database.compare(currentDatabase_, Qt::CaseInsensitive) == 0) {
                    for (size_t j = k; j < tableAt; ++j) {
                        Remove(j);
                    }
                } else {
                    if (!batch_.otherDatabases.contains(database, Qt::CaseInsensitive)) {
                        batch_.otherDatabases.append(database);
                    }
                    Replace(k, QLatin1Char('"') + QString(database).replace(u'"', QLatin1String("\"\"")) +
                                   QLatin1Char('"'));
                    for (size_t j = k + 2; j < tableAt; ++j) {
                        Remove(j);
                    }
                }
                k = tableAt;
            }
        }
    }

    // @@IDENTITY and @@ROWCOUNT become SQLite's functions, and CURRENT_TIMESTAMP becomes getdate()
    // except in CREATE and ALTER statements, where it stays as written. The other rewrites apply
    // only to a word followed by '(', so LEFT JOIN is untouched.
    void Functions() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            const Token& t = tok(k);
            if (t.type == TokenType::Variable) {
                if (t.upper == QLatin1String("@@IDENTITY")) {
                    Replace(k, QStringLiteral("last_insert_rowid()"));
                } else if (t.upper == QLatin1String("@@ROWCOUNT")) {
                    Replace(k, QStringLiteral("changes()"));
                }
                continue;
            }
            if (t.type != TokenType::Word) {
                continue;
            }
            const QString& w = t.upper;
            if (w == QLatin1String("CURRENT_TIMESTAMP") && Up(0) != QLatin1String("CREATE") &&
                Up(0) != QLatin1String("ALTER")) {
                Replace(k, QStringLiteral("getdate()"));
                continue;
            }
            if (!IsPunct(k + 1, "(")) {
                continue;
            }
            int close = match_[k + 1];
            if (w == QLatin1String("ISNULL")) {
                Replace(k, QStringLiteral("ifnull"));
            } else if (w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) {
                // Join keywords to SQLite; quoted, they name the registered functions.
                Replace(k, QLatin1Char('"') + w.toLower() + QLatin1Char('"'));
            } else if (w == QLatin1String("CONVERT") || w == QLatin1String("TRY_CONVERT") ||
                       w == QLatin1String("DATEADD") || w == QLatin1String("DATEDIFF") ||
                       w == QLatin1String("DATEPART") || w == QLatin1String("DATENAME")) {
                // The type or date part is a bare word in SQL Server; SQLite gets it as text.
                if (close < 0) {
                    continue;
                }
                size_t comma = 0;
                for (size_t j = k + 2; j < static_cast<size_t>(close); ++j) {
                    if (IsPunct(j, ",") && depth_[j] == depth_[k] + 1) {
                        comma = j;
                        break;
                    }
                }
                // A comma at k + 2 or no comma at all (comma still 0) means an empty or missing
                // first argument; a quoted first argument is already text, so both are left alone.
                if (comma <= k + 2) {
                    continue;
                }
                if (tok(k + 2).type == TokenType::String) {
                    continue;
                }
                // Example: CONVERT(varchar(10), d, 103) becomes CONVERT('varchar(10)', d, 103),
                // and DATEADD(day, 1, d) becomes DATEADD('day', 1, d); simplified collapses blanks
                // inside the argument.
                QString argument = SourceText(k + 2, comma - 1).simplified();
                RemoveRange(k + 2, comma - 1);
                Replace(k + 2, QLatin1Char('\'') + argument + QLatin1Char('\''));
                if (w == QLatin1String("TRY_CONVERT")) {
                    Replace(k, QStringLiteral("convert"));
                }
            } else if (w == QLatin1String("CAST") && close > 0) {
                // CAST(x AS datetime) would give SQLite's numeric affinity; convert() reads dates.
                size_t as = 0;
                for (size_t j = k + 2; j < static_cast<size_t>(close); ++j) {
                    if (IsWord(j) && Up(j) == QLatin1String("AS") && depth_[j] == depth_[k] + 1) {
                        as = j;
                    }
                }
                // Takes the last AS at the function's own level; with none, or nothing after it,
                // the CAST is left alone, as it is for any type ParseDeclaredType does not class
                // as a date.
                if (as == 0 || as + 1 >= static_cast<size_t>(close)) {
                    continue;
                }
                QString type = SourceText(as + 1, close - 1).simplified();
                if (ParseDeclaredType(type).valueClass != ValueClass::Date) {
                    continue;
                }
                // Example: CAST(x AS datetime) becomes convert('datetime', x ), the type moved in
                // front after the parenthesis and AS with the type removed.
                Replace(k, QStringLiteral("convert"));
                EditAt(k + 1).after = QLatin1Char('\'') + type + QLatin1String("', ");
                RemoveRange(as, close - 1);
            }
        }
    }

    // SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n, the
    // limit placed where that SELECT ends: before the parenthesis that closes it,
    // or at the end of the statement.
    void Top() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (!IsWord(k) || Up(k) != QLatin1String("SELECT")) {
                continue;
            }
            size_t j = k + 1;
            if (Up(j) == QLatin1String("DISTINCT") || Up(j) == QLatin1String("ALL")) {
                ++j;
            }
            if (!IsWord(j) || Up(j) != QLatin1String("TOP")) {
                continue;
            }
            QString count;
            size_t last = 0;
            if (j + 1 < sig_.size() && tok(j + 1).type == TokenType::Number) {
                count = SourceText(j + 1, j + 1);
                last = j + 1;
            } else if (IsPunct(j + 1, "(") && match_[j + 1] > 0) {
                count = SourceText(j + 2, match_[j + 1] - 1);
                last = match_[j + 1];
            } else {
                continue;
            }
            bool percent = IsWord(last + 1) && Up(last + 1) == QLatin1String("PERCENT");
            if (percent && count.trimmed() != QLatin1String("100")) {
                continue;  // left for SQLite to refuse
            }
            RemoveRange(j, percent ? last + 1 : last);
            if (percent) {
                continue;  // TOP 100 PERCENT: every row
            }
            QString limit = QStringLiteral(" LIMIT ") + count.trimmed();
            size_t end = sig_.size();
            for (size_t m = last + 1; m < sig_.size(); ++m) {
                // The first later ')' shallower than this SELECT closes its subquery, so the limit
                // goes there.
                if (IsPunct(m, ")") && depth_[m] < depth_[k]) {
                    end = m;
                    break;
                }
            }
            if (end < sig_.size()) {
                EditAt(end).before += limit + QLatin1Char(' ');
            } else {
                tail_ += limit;
            }
        }
    }

    // Only the first outer DELETE of a DELETE statement, or of a WITH whose main keyword is
    // DELETE, is touched: "DELETE T WHERE ..." becomes "DELETE FROM T WHERE ...".
    void DeleteWithoutFrom() {
        if (main_ != QLatin1String("DELETE")) {
            return;
        }
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (IsWord(k) && Up(k) == QLatin1String("DELETE") && depth_[k] == 0) {
                if (k + 1 < sig_.size() && Up(k + 1) != QLatin1String("FROM")) {
                    EditAt(k + 1).before += QStringLiteral("FROM ");
                }
                return;
            }
        }
    }

    // Example: "WHERE NAME = 'x'" becomes "WHERE NAME = 'x' COLLATE NOCASE". In INSERT and REPLACE
    // the literals before a SELECT are values to store and are skipped; those of the SELECT that
    // supplies the rows are handled. A literal already followed by COLLATE, or preceded by a word
    // not in ComparisonContext, is left as written.
    void CaseBlindLiterals() {
        bool insertValues = main_ == QLatin1String("INSERT") || main_ == QLatin1String("REPLACE");
        for (size_t k = 1; k < sig_.size(); ++k) {
            if (insertValues) {
                if (IsWord(k) && Up(k) == QLatin1String("SELECT")) {
                    insertValues = false;
                }
                continue;
            }
            if (tok(k).type != TokenType::String) {
                continue;
            }
            if (Up(k + 1) == QLatin1String("COLLATE")) {
                continue;
            }
            if (ComparisonContext().contains(Up(k - 1))) {
                EditAt(k).after += QStringLiteral(" COLLATE NOCASE");
            }
        }
    }

    // One column definition from `from` (the name) to `to` (exclusive): text
    // types compare case-blind, IDENTITY becomes SQLite's autoincrement key.
    void ColumnDefinition(size_t from, size_t to) {
        if (from + 1 >= to || !IsNameAt(from) || !IsWord(from + 1)) {
            return;
        }
        static const QSet<QString> tableConstraints = {QStringLiteral("CONSTRAINT"),
                                                       QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                                       QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
        if (IsWord(from) && tableConstraints.contains(Up(from))) {
            return;
        }
        size_t typeAt = from + 1;
        size_t typeEnd = typeAt;
        if (IsPunct(typeAt + 1, "(") && match_[typeAt + 1] > 0 &&
            static_cast<size_t>(match_[typeAt + 1]) < to) {
            typeEnd = match_[typeAt + 1];
        }
        bool collate = false;
        bool primaryKey = false;
        size_t keyAt = 0;
        for (size_t k = typeEnd + 1; k < to; ++k) {
            QString w = Up(k);
            if (w == QLatin1String("COLLATE")) {
                collate = true;
            } else if (w == QLatin1String("PRIMARY") && Up(k + 1) == QLatin1String("KEY")) {
                primaryKey = true;
                keyAt = k + 1;
            } else if (w == QLatin1String("CLUSTERED") || w == QLatin1String("NONCLUSTERED")) {
                Remove(k);
            }
        }
        if (IsTextTypeWord(Up(typeAt)) && !collate) {
            EditAt(typeEnd).after += QStringLiteral(" COLLATE NOCASE");
        }
        // IDENTITY with its seed and step is removed; with PRIMARY KEY and an integer type, "ID
        // int IDENTITY(1,1) PRIMARY KEY" becomes "ID INTEGER PRIMARY KEY AUTOINCREMENT". Without
        // PRIMARY KEY, only the IDENTITY goes.
        for (size_t k = typeEnd + 1; k < to; ++k) {
            if (IsWord(k) && Up(k) == QLatin1String("IDENTITY")) {
                size_t last = k;
                if (IsPunct(k + 1, "(") && match_[k + 1] > 0) {
                    last = match_[k + 1];
                }
                RemoveRange(k, last);
                if (primaryKey &&
                    (Up(typeAt) == QLatin1String("INT") || Up(typeAt) == QLatin1String("BIGINT") ||
                     Up(typeAt) == QLatin1String("INTEGER") || Up(typeAt) == QLatin1String("SMALLINT"))) {
                    Replace(typeAt, QStringLiteral("INTEGER"));
                    EditAt(keyAt).after += QStringLiteral(" AUTOINCREMENT");
                }
                break;
            }
        }
    }

    // The first outer '(' after the table name opens the column list; an AS found first means
    // CREATE TABLE ... AS SELECT, which has no column list. Columns are split at the commas
    // directly inside that list.
    void CreateTableColumns() {
        size_t open = 0;
        for (size_t k = 2; k < sig_.size(); ++k) {
            if (IsPunct(k, "(") && depth_[k] == 0) {
                open = k;
                break;
            }
            if (IsWord(k) && Up(k) == QLatin1String("AS")) {
                return;
            }
        }
        if (open == 0 || match_[open] < 0) {
            return;
        }
        size_t close = match_[open];
        size_t start = open + 1;
        for (size_t k = open + 1; k <= close; ++k) {
            if (k == close || (IsPunct(k, ",") && depth_[k] == 1)) {
                ColumnDefinition(start, k);
                start = k + 1;
            } else if (IsWord(k) &&
                       (Up(k) == QLatin1String("CLUSTERED") || Up(k) == QLatin1String("NONCLUSTERED"))) {
                Remove(k);
            }
        }
        // ON [PRIMARY] and TEXTIMAGE_ON [PRIMARY]: file groups mean nothing here.
        for (size_t k = close + 1; k + 1 < sig_.size(); ++k) {
            if (IsWord(k) && (Up(k) == QLatin1String("ON") || Up(k) == QLatin1String("TEXTIMAGE_ON")) &&
                IsNameAt(k + 1)) {
                Remove(k);
                Remove(k + 1);
                ++k;
            }
        }
    }

    // ALTER TABLE T ADD c1 type ..., c2 type ...: SQLite adds one column per
    // statement, so each column becomes its own ALTER TABLE.
    void AlterTableAdd(Command& command) {
        size_t add = 0;
        for (size_t k = 2; k < sig_.size(); ++k) {
            if (IsWord(k) && Up(k) == QLatin1String("ADD") && depth_[k] == 0) {
                add = k;
                break;
            }
        }
        if (add == 0 || (IsWord(add + 1) && (Up(add + 1) == QLatin1String("CONSTRAINT") ||
                                             Up(add + 1) == QLatin1String("PRIMARY") ||
                                             Up(add + 1) == QLatin1String("FOREIGN")))) {
            command.sql = Emit(0, static_cast<int>(sig_.size()));
            batch_.commands.push_back(std::move(command));
            return;
        }
        size_t first = add + 1;
        if (IsWord(first) && Up(first) == QLatin1String("COLUMN")) {
            ++first;
        }
        std::vector<std::pair<size_t, size_t>> columns;
        size_t start = first;
        for (size_t k = first; k <= sig_.size(); ++k) {
            if (k == sig_.size() || (IsPunct(k, ",") && depth_[k] == 0)) {
                columns.emplace_back(start, k);
                start = k + 1;
            }
        }
        for (auto [from, to] : columns) {
            ColumnDefinition(from, to);
        }
        QString prefix = Emit(0, static_cast<int>(add) + 1) + QLatin1Char(' ');
        for (auto [from, to] : columns) {
            if (from >= to) {
                continue;
            }
            // Each part copies the whole command, so the statement as written and the change flags
            // are the same on every part; empty pieces, as from a trailing comma, add nothing.
            Command part = command;
            part.sql = prefix + Emit(static_cast<int>(from), static_cast<int>(to));
            batch_.commands.push_back(std::move(part));
        }
    }

    const QString& s_;
    const std::vector<Token>& tokens_;
    Span span_;
    const QString& currentDatabase_;
    TranslatedBatch& batch_;
    std::vector<int> sig_;
    std::vector<int> depth_;
    std::vector<int> match_;
    std::vector<Edit> edits_;
    QString tail_;  // added after the statement's last token
    QString main_;
};

}  // namespace

// The tokens of the whole batch are shared by all its statements; currentDatabase decides which
// database prefixes are dropped and which become attached-database names.
TranslatedBatch TranslateBatch(const QString& text, const QString& currentDatabase) {
    TranslatedBatch batch;
    std::vector<Token> tokens = Tokenize(text);
    for (const Span& span : Split(text, tokens)) {
        StatementTranslator(text, tokens, span, currentDatabase, batch).Translate();
    }
    // A statement made only of what SQLite lacks (a lone table hint) would run
    // as nothing at all; SQL Server rejects it, so SQLite gets it as written and
    // rejects it too.
    for (Command& command : batch.commands) {
        if (command.kind == CommandKind::Sql && command.sql.trimmed().isEmpty()) {
            command.sql = command.original;
        }
    }
    return batch;
}

}  // namespace vandria::adodb::sqlite
