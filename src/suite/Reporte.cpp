/*
 * Builds a PDF sheet from a query: ReadSheet pulls the field names and every row as trimmed text,
 * SheetHtml lays them out as an HTML table, WriteSheet prints that into an A4 PDF under the output
 * folder, and the file is then handed to the desktop's default handler through the workstation
 * object. The text-connection Print opens a connection, delegates to the open-connection Print and
 * closes it again. Each failing step tells the operator through a message box titled kTitle and
 * ends with an empty path.
 */
#include "suite/Reporte.h"

#include "platform/adodb/Recordset.h"
#include "platform/ui/Operator.h"
#include "suite/Equipo.h"
#include "suite/Utilidades.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTextDocument>

#include <exception>

namespace vandria::suite {

namespace {

// Caption of every message box this file shows.
const QString kTitle = QStringLiteral("Aviso al Operador");

// A query's result held as text: one header per field and one list of cell texts per row, in field
// order.
struct Sheet {
    QStringList headers;
    std::vector<QStringList> rows;
};

Sheet ReadSheet(const QString& statement, const adodb::Connection& connection) {
    const Utilidades& util = Utilidades::Instance();
    adodb::Recordset rs;
    // Forward-only and read-only, since the rows are read once, front to back.
    rs.Open(statement, connection, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    Sheet sheet;
    adodb::Fields fields = rs.GetFields();
    // Headers are taken once before the loop and every row reads the same fields, so each row
    // lines up with the headers.
    for (long i = 0; i < fields.Count(); ++i)
        sheet.headers << fields.Item(i).Name();
    while (!rs.EOF_()) {
        QStringList row;
        for (long i = 0; i < fields.Count(); ++i)
            row << util.FieldToText(fields.Item(i).Value()).trimmed();
        sheet.rows.push_back(row);
        rs.MoveNext();
    }
    // Reached only after the last row; an exception from the reads leaves the function before it.
    rs.Close();
    return sheet;
}

// A file name made of the title's letters and digits; blanks and anything a
// file name should not hold become "_".
QString FileNameFor(const QString& title) {
    // Each character is kept or replaced one for one, so "Stock por zona" gives
    // "Stock_por_zona.pdf".
    QString name;
    for (QChar c : title.trimmed())
        name += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    // A title that is empty or only blanks gives "Planilla.pdf".
    if (name.isEmpty())
        name = QStringLiteral("Planilla");
    return name + QStringLiteral(".pdf");
}

}  // namespace

QString Reporte::OutputFolder() const {
    // A folder of only blanks counts as not set; a set folder is returned as given, untrimmed.
    if (!outputFolder_.trimmed().isEmpty())
        return outputFolder_;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vandria/reports");
}

QString Reporte::SheetHtml(const QString& title, const QStringList& headers,
                           const std::vector<QStringList>& rows) {
    // %1 takes the trimmed, escaped title and %2 the current local time as day/month/year
    // hours:minutes.
    QString html = QStringLiteral(
                       "<html><body style=\"font-family: sans-serif; font-size: 9pt;\">"
                       "<h2 style=\"margin-bottom: 2pt;\">%1</h2>"
                       "<p style=\"color: #555555; margin-top: 0;\">%2</p>"
                       "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" "
                       "style=\"border-collapse: collapse; border-color: #999999;\">")
                       .arg(title.trimmed().toHtmlEscaped(),
                            QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    html += QStringLiteral("<thead><tr style=\"background-color: #dde6ec;\">");
    for (const QString& header : headers)
        html += QStringLiteral("<th align=\"left\">") + header.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString& value : row)
            html += QStringLiteral("<td>") + value.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    // The closing line counts the rows, e.g. "3 filas" for three rows.
    html += QStringLiteral("</tbody></table><p>%1 filas</p></body></html>").arg(rows.size());
    return html;
}

bool Reporte::WriteSheet(const QString& path, const QString& title, const QStringList& headers,
                         const std::vector<QStringList>& rows) {
    QFileInfo target(path);
    // Creates any missing folders of the path first; fails when they cannot be made.
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    {
        // QPdfWriter only warns when it cannot open its file; find out first.
        QFile probe(path);
        // Opening with Truncate also empties a previous sheet of the same name; the probe closes
        // when its block ends, before the writer opens the file.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }
    {
        // The writer lives in its own block so it is destroyed, and its file finished, before the
        // size check below.
        QPdfWriter writer(path);
        writer.setTitle(title.trimmed());
        writer.setCreator(QStringLiteral("Vandria"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QTextDocument document;
        document.setHtml(SheetHtml(title, headers, rows));
        document.print(&writer);
    }
    // An empty file after printing counts as a failed write.
    return QFileInfo(path).size() > 0;
}

QString Reporte::Print(const QString& statement, const QString& connectionText, const QString& title) {
    adodb::Connection connection;
    try {
        // Any std::exception from opening is reported with its description through Failure::From
        // and ends the call with "".
        connection.Open(connectionText);
    } catch (const std::exception& error) {
        ui::MsgBox(QStringLiteral("No se pudo conectar para preparar la planilla \"") + title.trimmed() +
                       QStringLiteral("\".\r\n") + Failure::From(error).Description,
                   ui::vbOKOnly + ui::vbCritical, kTitle);
        return {};
    }
    // The open-connection overload does the reading, writing and opening, and shows its own
    // messages.
    QString path = Print(statement, connection, title);
    try {
        // Only ComError is swallowed here; another exception from Close reaches the caller.
        connection.Close();
    } catch (const adodb::ComError&) {
        // The sheet is made by now; a connection that will not close changes nothing for it.
    }
    return path;
}

QString Reporte::Print(const QString& statement, const adodb::Connection& connection, const QString& title) {
    Sheet sheet;
    try {
        // Any std::exception from the query or the reading is caught here; the message carries the
        // ADO description when the exception is an ADO error.
        sheet = ReadSheet(statement, connection);
    } catch (const std::exception& error) {
        ui::MsgBox(QStringLiteral("No se pudo leer los datos de la planilla \"") + title.trimmed() +
                       QStringLiteral("\".\r\n") + Failure::From(error).Description,
                   ui::vbOKOnly + ui::vbCritical, kTitle);
        return {};
    }
    // The file name comes from the title alone, so two sheets of the same title in the same folder
    // overwrite each other.
    const QString path = QDir(OutputFolder()).filePath(FileNameFor(title));
    if (!WriteSheet(path, title, sheet.headers, sheet.rows)) {
        ui::MsgBox(QStringLiteral("No se pudo escribir la planilla en ") + QDir::toNativeSeparators(path),
                   ui::vbOKOnly + ui::vbCritical, kTitle);
        return {};
    }
    // A handler failure only informs the operator; the path is still returned because the sheet
    // exists.
    if (!Equipo::Instance().OpenWithDefaultHandler(path))
        ui::MsgBox(QStringLiteral("La planilla quedó en ") + QDir::toNativeSeparators(path) +
                       QStringLiteral(", pero no hay un programa para abrirla."),
                   ui::vbOKOnly + ui::vbInformation, kTitle);
    return path;
}

}  // namespace vandria::suite
