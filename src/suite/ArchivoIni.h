#pragma once

#include "suite/ProgramWide.h"

#include <QString>

namespace vandria::suite {

// The suite's INI object: Windows-style INI files ("XB714kd.INI") in
// Windows-1252 with CR LF or LF line ends, read as Windows reads them.
//
// A relative file name is looked up in the configuration folder
// (shell::ConfigFolder()); the name is matched without regard to letter case,
// because the suite's programs spell the same file "XB714kd.INI" and
// "xb714kd.ini". Section and key names match without regard to letter case too.
// A file saved as UTF-8 with a byte-order mark is read, and rewritten, as UTF-8.
class ArchivoIni : public ProgramWide<ArchivoIni> {
public:
    // The value of `key` in `section`, trimmed, with one pair of enclosing quotes
    // removed; the first occurrence wins. A key present with nothing after "="
    // gives "". A missing file, section or key gives `defaultValue`. Lines
    // starting with ';' are comments.
    QString Read(const QString& file, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;

    // Sets `key` to `value` in `section`, creating the file, the section (at the
    // end) or the key (after the section's last entry) as needed; other lines are
    // kept as they were, line ends are written CR LF. Characters the code page
    // lacks are stored as '?', as Windows stores them. False, and the file left
    // as it was, when a name is empty or holds a character that would break the
    // file's layout, when the value holds a line end, or when writing fails.
    bool Write(const QString& file, const QString& section, const QString& key, const QString& value) const;

    // The path a file name stands for: absolute names as given; relative ones in
    // the configuration folder, taking an existing file whose name differs only
    // in letter case when there is one.
    static QString Resolve(const QString& file);
};

}  // namespace vandria::suite
