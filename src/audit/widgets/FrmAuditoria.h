#pragma once

#include "audit/Auditoria.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vandria::audit {

// The browse screen of the audit trail: the changes filtered by user,
// administrator, dates and text, newest first, and their export as CSV.
class FrmAuditoria : public QWidget {
public:
    explicit FrmAuditoria(QWidget* parent = nullptr);

    // Opens the screen beside `parent`, or brings the open one to the front.
    static FrmAuditoria* Mostrar(QWidget* parent);

    // Reads the rows the filters ask for into the grid; a failure is told to
    // the operator and leaves the grid empty.
    void Buscar();
    // Writes the rows on the grid to `archivo` as CSV; false (told to the
    // operator) when the file cannot be written.
    bool ExportaCsv(const QString& archivo);

    QLineEdit* txtUsuario = nullptr;
    QLineEdit* txtAdministrador = nullptr;
    QCheckBox* chkDesde = nullptr;
    QDateEdit* dtDesde = nullptr;
    QCheckBox* chkHasta = nullptr;
    QDateEdit* dtHasta = nullptr;
    QLineEdit* txtTexto = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QPushButton* cmdExportar = nullptr;
    QTableWidget* grdAuditoria = nullptr;
    QLabel* lblCantidad = nullptr;

private:
    void cmdExportar_Click();

    QList<FilaAuditoria> filas_;
};

}  // namespace vandria::audit
