#pragma once

#include "platform/adodb/Connection.h"
#include "suite/ProgramWide.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vandria::suite {

// The suite's report object: a printable sheet of a query's rows under a
// title, written as a PDF and opened with the desktop's default handler.
class Reporte : public ProgramWide<Reporte> {
public:
    // Runs `statement` on a connection opened with `connectionText` (closed
    // again afterwards), writes the sheet and opens it. Returns the PDF's path;
    // "" when the query or the file failed, after telling the operator why.
    // A sheet that was written but could not be opened is still returned; the
    // operator is told where it lies.
    QString Print(const QString& statement, const QString& connectionText, const QString& title);
    // The same on a connection that is already open (left open).
    QString Print(const QString& statement, const adodb::Connection& connection, const QString& title);

    // Where sheets are written: the folder set here, else the user's cache folder
    // ($XDG_CACHE_HOME/vandria/reports). A sheet replaces the previous one of the
    // same title.
    void SetOutputFolder(const QString& folder) { outputFolder_ = folder; }
    QString OutputFolder() const;

    // The sheet as rich text: the title, the date and time it was made, and a
    // table with one column per header and one line per row (texts escaped).
    static QString SheetHtml(const QString& title, const QStringList& headers,
                             const std::vector<QStringList>& rows);
    // Writes the sheet to `path` as an A4 PDF with page numbers; false when the
    // file cannot be written.
    static bool WriteSheet(const QString& path, const QString& title, const QStringList& headers,
                           const std::vector<QStringList>& rows);

private:
    QString outputFolder_;
};

}  // namespace vandria::suite
