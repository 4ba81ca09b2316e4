#pragma once

#include "platform/adodb/Variant.h"
#include "suite/Failure.h"
#include "suite/ProgramWide.h"

#include <QString>

#include <optional>

class QObject;

namespace vandria::suite {

// The suite's utility object: text and number formatting, password encoding,
// the error dialog. Holds no state; the data-access object and the lookups keep
// private instances, everything else uses Utilidades::Instance().
class Utilidades : public ProgramWide<Utilidades> {
public:
    // Answers of the error dialog the routines act on.
    enum ErrorAnswer : int {
        kGiveUp = 3,      // Anular: leave the routine
        kRepeatStep = 4,  // Reintentar: run the failing step again
        kGoOn = 5,        // Omitir: continue with the next step
    };

    // A field's or value's text: Empty and Null give "", other kinds the text
    // of the value (numbers with "." as decimal separator).
    QString FieldToText(const adodb::Variant& value) const;

    // The text padded with blanks on the right, or cut, to exactly `width`
    // characters; a width of 0 or less gives "".
    QString FitToWidth(const QString& text, int width) const;

    // The stored form of a code: its fit-to-width form, trimmed (no width: the
    // code trimmed). Blanks are not kept because the embedded databases, unlike
    // SQL Server, do not ignore trailing blanks when comparing; letter case is
    // kept as typed. So trimmed and case-blind it equals the fit-to-width form.
    QString SaveFormat(const QString& code, std::optional<int> width = std::nullopt) const;

    // Every occurrence of `find` replaced by `replacement`, ignoring letter case,
    // scanning left to right without rescanning replaced text. An empty `find`
    // leaves the text unchanged.
    QString Replace(const QString& text, const QString& find, const QString& replacement = {}) const;
    // Every occurrence of `find` removed, ignoring letter case.
    QString Remove(const QString& text, const QString& find) const;
    // Replace on the caller's own text; returns how many occurrences were replaced.
    int ReplaceInPlace(QString& text, const QString& find, const QString& replacement = {}) const;

    // The leading-number rule: after leading blanks, an optional sign, digits
    // with an optional "." fraction and an optional exponent ("1e3"); reading
    // stops at the first character that does not fit. "12abc" is 12, " 12.5x"
    // is 12.5, "-3" is -3, "abc", "" and "." are 0. Blanks inside a number end it
    // ("1 2" is 1) and "&H" prefixes are not read: unlike VB's Val, so that a
    // typed value never turns into a different number. Out of range gives 0.
    double TextToNumber(const QString& text) const;
    // The number of a value: numbers as they are, booleans -1/0, Empty and
    // Null 0, texts by the leading-number rule.
    double NumericValue(const adodb::Variant& value) const;

    // Words of a text: runs of characters between blanks, tabs and line ends.
    int WordCount(const QString& text) const;

    // A folder with its trailing separator ("/"; a trailing "\" is turned into
    // "/"). An empty folder stays empty, so that it still means the current one.
    QString WithBackslash(const QString& folder) const;
    // A path the routines write with "\" (as "Styles\Vista.cjstyles"), with "/".
    QString LocalPath(const QString& path) const;

    // The stored form of a password. Deterministic; decodes back to exactly the
    // same text for every text; "" stays "". The result is printable ASCII
    // without blank, comma, semicolon, quotes, backquote or backslash, so it fits
    // the connections file, a SQL literal and the Windows-1252 files. Letters,
    // digits and most signs keep the length (one character each, so the stored
    // form fits the column the password fits); any other character takes 7.
    QString Encode(const QString& text) const;
    // The password of an encoded text. A text that is not a well-formed encoded
    // form is given back unchanged (a password typed into the table by hand
    // still works).
    QString Decode(const QString& encoded) const;

    // Shows a failure to the operator and returns the answer: kRepeatStep,
    // kGoOn, or anything else to leave. `buttons` is a message-box style (default
    // Anular/Reintentar/Omitir with the critical icon); `routine` names where the
    // failure happened and goes into the title and text. A failure number 0 shows
    // nothing and returns 0.
    int ErrorDialog(const Failure& error, std::optional<int> buttons = std::nullopt,
                    const QString& routine = {}) const;

    // Prepares a form of the suite. The suite uses it to load per-form captions
    // and layouts from its own tables; this program keeps those in code, so the
    // call changes nothing on the form.
    void FormSetup(QObject* form, int options = 0) const;
};

}  // namespace vandria::suite
