#pragma once

#include "quien/QuienTiene.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vandria::quien {

class TenenciasModel;

// The screen of who holds a task: the users and groups that have a task of the
// menu (or any task of its branch), directly or through their group, and the
// export of the list as CSV or PDF.
class FrmQuienTiene : public QWidget {
    Q_OBJECT
public:
    // `sistema`: the system whose grants are read (the main screen's PExeName).
    explicit FrmQuienTiene(const QString& sistema, QWidget* parent = nullptr);
    ~FrmQuienTiene() override;

    // Opens the screen beside `parent`, or brings the open one to the front;
    // with a task key, shows who holds that task.
    static FrmQuienTiene* Mostrar(const QString& sistema, const QString& tarea, QWidget* parent);

    // Reads who holds the task in txtTarea (and its branch when chkRama is
    // checked) into the grid; a failure is told to the operator and leaves the
    // grid empty.
    void Buscar();
    // Write the rows on the grid to `archivo`; false (told to the operator)
    // when the file cannot be written.
    bool ExportaCsv(const QString& archivo);
    bool ExportaPdf(const QString& archivo);

    const QList<Tenencia>& Tenencias() const { return tenencias_; }

    QLineEdit* txtTarea = nullptr;
    QCheckBox* chkRama = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QTableView* grdQuienTiene = nullptr;
    QLabel* lblCantidad = nullptr;
    QPushButton* cmdExportarCsv = nullptr;
    QPushButton* cmdExportarPdf = nullptr;

private:
    bool Escribe(const QString& archivo, const QByteArray& contenido);
    void Exporta(const QString& tipo, const QString& filtro, const QString& extension);
    QString Titulo() const;

    QString sistema_;
    QString buscada_;  // the task as last looked up, for the titles of the exports
    bool conRama_ = false;
    QList<Tenencia> tenencias_;
    TenenciasModel* modelo_ = nullptr;
};

}  // namespace vandria::quien
