/*
 * Implements the utility object's text helpers, the leading-number parser, the reversible password
 * encoding and the error dialog. Encode first turns the text into symbols, each an alphabet letter
 * or an escape marker followed by six hexadecimal digit letters, then shifts each letter by Shift,
 * which mixes a key entry, the position, the total symbol count and the previous plain letter.
 * Decode runs the same shifts backwards, so both must see the same length and the same sequence of
 * previous letters. The error dialog builds its text and title and hands the box to the operator
 * seam.
 */
#include "suite/Utilidades.h"

#include "platform/ui/Operator.h"

#include <QObject>

#include <array>
#include <cmath>

namespace vandria::suite {

namespace {

// ---- password encoding ----------------------------------------------------
//
// Characters of the alphabet below are written as another character of the
// same alphabet, shifted by an amount that depends on the position, the length
// of the encoded text and the previous character, so that neither the password
// nor repeated letters show. Every other character (blank, comma, semicolon,
// quotes, backslash, '~', controls, accented letters, anything beyond ASCII) is
// written as '~' and its code point in six hexadecimal digits, each digit
// shifted like any other character.

constexpr char kEscape = '~';
// Six hex digits cover every code point up to 0x10FFFF, the highest Decode accepts.
constexpr int kEscapeDigits = 6;

// Printable ASCII without blank and without the characters that a file, a SQL
// literal, a connection text or a command line could trip over, nor the escape.
constexpr bool InAlphabet(char16_t c) {
    // Keeps '!' through '}', so the blank, controls, '~' and everything above are out; removing
    // the six characters below leaves 87 letters.
    if (c < '!' || c > '}')
        return false;
    for (char excluded : {'"', '\'', ',', ';', '\\', '`'})
        if (c == static_cast<char16_t>(excluded))
            return false;
    return true;
}

// Counted at compile time from InAlphabet, so the alphabet, its size and the index table stay in
// step when InAlphabet changes.
constexpr int kAlphabetSize = [] {
    int n = 0;
    for (char16_t c = 0; c < 128; ++c)
        n += InAlphabet(c) ? 1 : 0;
    return n;
}();

constexpr auto kAlphabet = [] {
    std::array<char, kAlphabetSize> letters{};
    size_t n = 0;
    for (char16_t c = 0; c < 128; ++c)
        if (InAlphabet(c))
            letters[n++] = static_cast<char>(c);
    return letters;
}();

// Maps each ASCII code to its position in kAlphabet, or -1 when the character is outside the
// alphabet.
constexpr auto kIndexOf = [] {
    std::array<int, 128> index{};
    int n = 0;
    for (char16_t c = 0; c < 128; ++c)
        index[c] = InAlphabet(c) ? n++ : -1;
    return index;
}();

constexpr std::array<int, 16> kKey = {53, 11, 78, 29, 64, 7, 41, 86, 22, 70, 3, 58, 35, 17, 81, 46};

int IndexInAlphabet(char16_t c) {
    // Characters from 128 up are never letters.
    return c < 128 ? kIndexOf[c] : -1;
}

int Shift(qsizetype position, qsizetype length, int previous) {
    // All terms are non-negative, so the result is always in 0..kAlphabetSize-1; the length term
    // makes the same prefix encode differently in texts of different lengths.
    return static_cast<int>((kKey[position % kKey.size()] + 31 * position + 17 * length + 7 * previous) %
                            kAlphabetSize);
}

// The marker has no letter of the alphabet; the digits after it are shifted
// as if this letter had come before them.
constexpr int kAfterEscape = kAlphabetSize - 1;

// One unit of the encoded form: either the escape marker or a letter index.
struct Symbol {
    bool escape;
    int letter;  // index in kAlphabet when !escape
};

std::vector<Symbol> PlainSymbols(const QString& text) {
    std::vector<Symbol> symbols;
    for (char32_t codePoint : text.toUcs4()) {
        // Characters above 0xFFFF are always escaped.
        int letter = codePoint <= 0xFFFF ? IndexInAlphabet(static_cast<char16_t>(codePoint)) : -1;
        if (letter >= 0) {
            symbols.push_back({false, letter});
            continue;
        }
        symbols.push_back({true, 0});
        // Zero-padded to six digits and uppercased, e.g. "é" (U+00E9) gives the digits "0000E9",
        // each of them an alphabet letter.
        QString digits =
            QStringLiteral("%1").arg(static_cast<uint>(codePoint), kEscapeDigits, 16, QLatin1Char('0'));
        for (QChar digit : digits.toUpper())
            symbols.push_back({false, IndexInAlphabet(digit.unicode())});
    }
    return symbols;
}

// ---- leading-number rule --------------------------------------------------

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

QString Utilidades::FitToWidth(const QString& text, int width) const {
    if (width <= 0)
        return {};
    if (text.size() <= width)
        return text + QString(width - text.size(), QLatin1Char(' '));
    // Width 3 on "ab" plus a character written as a surrogate pair finds the high half at index 2,
    // keeps 2 and pads to "ab ".
    qsizetype keep = width;
    // Never split a character outside the 16-bit range in two.
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + QString(width - keep, QLatin1Char(' '));
}

QString Utilidades::SaveFormat(const QString& code, std::optional<int> width) const {
    if (!width)
        return code.trimmed();
    // Leading blanks count toward the width before trimming: "  AB" at width 3 keeps "  A" and
    // stores "A".
    return FitToWidth(code, *width).trimmed();
}

QString Utilidades::Replace(const QString& text, const QString& find, const QString& replacement) const {
    QString result = text;
    ReplaceInPlace(result, find, replacement);
    return result;
}

QString Utilidades::Remove(const QString& text, const QString& find) const {
    return Replace(text, find, {});
}

int Utilidades::ReplaceInPlace(QString& text, const QString& find, const QString& replacement) const {
    // An empty find returns at once, before the scan could match empty text forever.
    if (find.isEmpty())
        return 0;
    QString result;
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        // Matching ignores case, so "aXbx" with find "x" and replacement "-" gives "a-b-" and
        // returns 2.
        qsizetype at = text.indexOf(find, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        // The scan resumes after the match, never inside the inserted replacement.
        from = at + find.size();
        ++count;
    }
    // With no match the caller's text is left as it was.
    if (count == 0)
        return 0;
    result += QStringView(text).mid(from);
    text = result;
    return count;
}

double Utilidades::TextToNumber(const QString& text) const {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    // The exponent is taken only when at least one digit follows it, so "1e" and "1e+" read as 1.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        qsizetype exponentStart = j;
        while (j < n && IsDigit(text[j]))
            ++j;
        if (j > exponentStart)
            end = j;
    }
    bool ok = false;
    double value = QStringView(text).mid(start, end - start).toDouble(&ok);
    // Parse failure, infinity and zero all return a plain 0, so "-0" gives 0 rather than a
    // negative zero.
    if (!ok || !std::isfinite(value) || value == 0)
        return 0;
    return value;
}

int Utilidades::WordCount(const QString& text) const {
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        // Blank here is anything QChar counts as whitespace.
        bool blank = c.isSpace();
        // A word is counted at its first character after whitespace or at the start, so " a  b "
        // gives 2.
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

QString Utilidades::WithBackslash(const QString& folder) const {
    // Text already ending in "/" and the empty text come back unchanged.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    if (folder.endsWith(QLatin1Char('\\')))
        return folder.left(folder.size() - 1) + QLatin1Char('/');
    return folder + QLatin1Char('/');
}

QString Utilidades::LocalPath(const QString& path) const {
    // Every backslash in the path becomes "/".
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString Utilidades::Encode(const QString& text) const {
    std::vector<Symbol> symbols = PlainSymbols(text);
    // Shift's length is the symbol count, which equals the encoded length because each symbol
    // writes one character; Decode relies on this.
    const auto length = static_cast<qsizetype>(symbols.size());
    QString encoded;
    encoded.reserve(length);
    int previous = 0;
    for (qsizetype position = 0; position < length; ++position) {
        const Symbol& symbol = symbols[position];
        if (symbol.escape) {
            encoded += QLatin1Char(kEscape);
            // The marker itself is not shifted; the first digit after it is shifted as if
            // kAfterEscape had come before it, and Decode sets the same value.
            previous = kAfterEscape;
            continue;
        }
        encoded +=
            QLatin1Char(kAlphabet[(symbol.letter + Shift(position, length, previous)) % kAlphabetSize]);
        // The plain letter, not the shifted one, feeds the next shift.
        previous = symbol.letter;
    }
    return encoded;
}

QString Utilidades::Decode(const QString& encoded) const {
    const qsizetype length = encoded.size();
    QString text;
    int previous = 0;
    // Letters decoded at `position`, or -1 when the text is not an encoded form.
    auto letterAt = [&](qsizetype position) {
        int index = IndexInAlphabet(encoded[position].unicode());
        if (index < 0)
            return -1;
        // The double modulo keeps the result in 0..kAlphabetSize-1 even when the shift exceeds the
        // index.
        return ((index - Shift(position, length, previous)) % kAlphabetSize + kAlphabetSize) % kAlphabetSize;
    };
    for (qsizetype position = 0; position < length; ++position) {
        if (encoded[position] != QLatin1Char(kEscape)) {
            int letter = letterAt(position);
            // A character outside the alphabet other than the marker means the text was not
            // encoded; it is returned whole.
            if (letter < 0)
                return encoded;
            text += QLatin1Char(kAlphabet[letter]);
            previous = letter;
            continue;
        }
        // The marker needs six more characters after it; a shorter tail means the text is not an
        // encoded form.
        if (position + kEscapeDigits >= length)
            return encoded;
        previous = kAfterEscape;
        QString digits;
        for (int d = 0; d < kEscapeDigits; ++d) {
            int letter = letterAt(++position);
            if (letter < 0)
                return encoded;
            digits += QLatin1Char(kAlphabet[letter]);
            previous = letter;
        }
        bool ok = false;
        // toUInt with base 16 would also accept lowercase digits; the uppercase test below rejects
        // those forms, which Encode never writes.
        uint codePoint = digits.toUInt(&ok, 16);
        // An escaped letter of the alphabet is not what Encode writes either.
        if (!ok || digits != digits.toUpper() || codePoint > 0x10FFFF || QChar::isSurrogate(codePoint) ||
            (codePoint <= 0xFFFF && IndexInAlphabet(static_cast<char16_t>(codePoint)) >= 0))
            return encoded;
        char32_t character = codePoint;
        // Accepted code points are valid scalar values, so fromUcs4 adds one character.
        text += QString::fromUcs4(&character, 1);
    }
    return text;
}

int Utilidades::ErrorDialog(const Failure& error, std::optional<int> buttons, const QString& routine) const {
    // Number 0 means no failure: no box, and the 0 returned is none of the ErrorAnswer values.
    if (error.Number == 0)
        return 0;
    const int style = buttons.value_or(ui::vbAbortRetryIgnore + ui::vbCritical);
    const QString place = routine.trimmed();

    QString message = QStringLiteral("Se produjo el error %1: %2")
                          .arg(QString::number(error.Number), error.Description.trimmed());
    if (!error.Source.trimmed().isEmpty())
        message += QStringLiteral("\r\nOrigen: ") + error.Source.trimmed();
    if (!place.isEmpty())
        message += QStringLiteral("\r\nRutina: ") + place;
    // The hint about the three answers is added only when the style's button set is
    // Anular/Reintentar/Omitir.
    if ((style & ui::kButtonSetMask) == ui::vbAbortRetryIgnore)
        message += QStringLiteral(
            "\r\n\r\nReintentar repite el paso que falló, Omitir sigue con el paso siguiente "
            "y Anular abandona la tarea.");

    QString title = QStringLiteral("Aviso al Operador");
    if (!place.isEmpty())
        title += QStringLiteral(" - ") + place;
    // The message box's answer is returned as is.
    return ui::MsgBox(message, style, title);
}

void Utilidades::FormSetup(QObject*, int) const {}

}  // namespace vandria::suite
