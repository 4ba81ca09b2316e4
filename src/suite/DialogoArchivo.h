#pragma once

#include "suite/ProgramWide.h"

#include <QString>

namespace vandria::suite {

// The suite's file-dialog object: set a title and a filter, Show, then read the
// chosen file and the status. The question goes through the operator seam.
class DialogoArchivo : public ProgramWide<DialogoArchivo> {
public:
    static constexpr int kChosen = 0;
    // Status after a cancelled dialog: the common dialog's "cancel was
    // selected" error number, which the suite's callers know.
    static constexpr int kCancelled = 32755;

    void SetTitle(const QString& title) { title_ = title; }
    QString Title() const { return title_; }
    // The filter in the suite's form, pairs of description and patterns joined
    // by "|" ("Access (*.mdb)|*.mdb|Todos|*.*"); a Qt filter is accepted as is.
    void SetFilter(const QString& filter) { filter_ = filter; }
    QString Filter() const { return filter_; }

    // Asks for a file to open. Chosen: FileName() is the path and Status()
    // kChosen; cancelled: FileName() is "" and Status() kCancelled.
    void Show();
    QString FileName() const { return fileName_; }
    int Status() const { return status_; }

    // The suite's "description|patterns|..." filter as a Qt file-dialog filter
    // ("Access (*.mdb);;Todos (*)"); a text without "|" is returned unchanged.
    static QString QtFilter(const QString& filter);

private:
    QString title_;
    QString filter_;
    QString fileName_;
    int status_ = kCancelled;
};

}  // namespace vandria::suite
