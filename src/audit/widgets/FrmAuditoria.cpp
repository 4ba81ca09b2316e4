// The browse screen of the audit trail.

#include "audit/widgets/FrmAuditoria.h"

#include "data/Session.h"
#include "platform/ui/Operator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace vandria::audit {

namespace {

const QString kTitulo = QStringLiteral("Auditoría de permisos");
const QString kAviso = QStringLiteral("Aviso al operador");

// Gives a widget its object name and returns the same pointer, so creating, naming and storing a
// control fit in one assignment.
template <typename W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The one open browse screen. The QPointer turns null once the window is deleted on close, and
// Mostrar then builds a fresh screen.
QPointer<FrmAuditoria> abierta;

}  // namespace

// Qt::Window makes the screen a window of its own even with a parent. The date boxes start at a
// month ago and today, but the check boxes start unchecked, so the first search has no date limit.
FrmAuditoria::FrmAuditoria(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmAuditoria"));
    setWindowTitle(kTitulo);
    txtUsuario = Named(new QLineEdit(this), QStringLiteral("txtUsuario"));
    txtAdministrador = Named(new QLineEdit(this), QStringLiteral("txtAdministrador"));
    chkDesde = Named(new QCheckBox(QStringLiteral("Desde:"), this), QStringLiteral("chkDesde"));
    dtDesde = Named(new QDateEdit(QDate::currentDate().addMonths(-1), this), QStringLiteral("dtDesde"));
    chkHasta = Named(new QCheckBox(QStringLiteral("Hasta:"), this), QStringLiteral("chkHasta"));
    dtHasta = Named(new QDateEdit(QDate::currentDate(), this), QStringLiteral("dtHasta"));
    for (QDateEdit* fecha : {dtDesde, dtHasta}) {
        fecha->setCalendarPopup(true);
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    txtTexto = Named(new QLineEdit(this), QStringLiteral("txtTexto"));
    cmdBuscar = Named(new QPushButton(QStringLiteral("&Buscar"), this), QStringLiteral("cmdBuscar"));
    cmdExportar =
        Named(new QPushButton(QStringLiteral("&Exportar CSV..."), this), QStringLiteral("cmdExportar"));
    // The eight columns follow the order of the cells Buscar builds for each row; a change to one
    // needs the same change to the other.
    grdAuditoria = Named(new QTableWidget(0, 8, this), QStringLiteral("grdAuditoria"));
    grdAuditoria->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Administrador"), QStringLiteral("Origen"),
         QStringLiteral("Usuario"), QStringLiteral("Clase"), QStringLiteral("Elemento"),
         QStringLiteral("Valor anterior"), QStringLiteral("Valor nuevo")});
    grdAuditoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAuditoria->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAuditoria->verticalHeader()->setVisible(false);
    grdAuditoria->horizontalHeader()->setStretchLastSection(true);
    lblCantidad = Named(new QLabel(this), QStringLiteral("lblCantidad"));

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 0, 0);
    filtros->addWidget(txtUsuario, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Administrador:"), this), 0, 2);
    filtros->addWidget(txtAdministrador, 0, 3);
    filtros->addWidget(chkDesde, 1, 0);
    filtros->addWidget(dtDesde, 1, 1);
    filtros->addWidget(chkHasta, 1, 2);
    filtros->addWidget(dtHasta, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Texto:"), this), 2, 0);
    filtros->addWidget(txtTexto, 2, 1, 1, 3);
    auto* botones = new QHBoxLayout;
    botones->addWidget(lblCantidad, 1);
    botones->addWidget(cmdBuscar);
    botones->addWidget(cmdExportar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtros);
    principal->addWidget(grdAuditoria, 1);
    principal->addLayout(botones);
    resize(900, 500);

    // Return in any of the three text boxes runs the same search as the button.
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
    connect(cmdExportar, &QPushButton::clicked, this, [this] { cmdExportar_Click(); });
    for (QLineEdit* caja : {txtUsuario, txtAdministrador, txtTexto})
        connect(caja, &QLineEdit::returnPressed, this, [this] { Buscar(); });
}

// Only a newly built screen searches at once. A screen that is already open keeps its filters and
// rows and is just shown, raised and focused.
FrmAuditoria* FrmAuditoria::Mostrar(QWidget* parent) {
    if (!abierta) {
        abierta = new FrmAuditoria(parent);
        abierta->setAttribute(Qt::WA_DeleteOnClose, true);
        abierta->Buscar();
    }
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
    return abierta;
}

// An unchecked date box leaves that date null, which leaves that side of the range open in
// ConsultaAuditoria.
void FrmAuditoria::Buscar() {
    FiltroAuditoria filtro;
    filtro.usuario = txtUsuario->text();
    filtro.administrador = txtAdministrador->text();
    if (chkDesde->isChecked())
        filtro.desde = dtDesde->date();
    if (chkHasta->isChecked())
        filtro.hasta = dtHasta->date();
    filtro.texto = txtTexto->text();
    // Cleared before the query, so a failed read leaves no rows. The grid then empties, the label
    // reads "0 cambios", and an export writes only the header.
    filas_.clear();
    try {
        filas_ = ConsultaAuditoria(data::SharedDB(), filtro);
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudo leer la auditoría.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
    }
    // Dropping to zero rows first discards every item of the previous search before the grid is
    // sized for the new one.
    grdAuditoria->setRowCount(0);
    grdAuditoria->setRowCount(static_cast<int>(filas_.size()));
    for (int i = 0; i < static_cast<int>(filas_.size()); ++i) {
        const FilaAuditoria& f = filas_[i];
        // The cell order must match the header labels set in the constructor.
        const QStringList celdas = {f.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                    f.administrador,
                                    f.origen,
                                    f.cambio.usuario,
                                    f.cambio.clase,
                                    f.cambio.elemento,
                                    f.cambio.anterior,
                                    f.cambio.nuevo};
        for (int j = 0; j < celdas.size(); ++j)
            grdAuditoria->setItem(i, j, new QTableWidgetItem(celdas[j]));
    }
    grdAuditoria->resizeColumnsToContents();
    // The count picks singular or plural: 1 shows "1 cambio", while 0 or 3 show "0 cambios" or "3
    // cambios".
    lblCantidad->setText(filas_.size() == 1 ? QStringLiteral("1 cambio")
                                            : QString::number(filas_.size()) + QStringLiteral(" cambios"));
}

// Exports the rows of the last search, not what the filter boxes hold now if they were edited
// since. The file is replaced and written as UTF-8. A failed open, a negative write or a failed
// flush all end in the same message with QFile's own error text.
bool FrmAuditoria::ExportaCsv(const QString& archivo) {
    QFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        salida.write(AuditoriaCsv(filas_).toUtf8()) < 0 || !salida.flush()) {
        ui::MsgBox("No se pudo escribir el archivo " + archivo + ".\n\n" + salida.errorString(),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return false;
    }
    return true;
}

// An empty name means the dialog was cancelled: nothing is written and nothing is shown. The
// success message counts the rows held from the last search.
void FrmAuditoria::cmdExportar_Click() {
    const QString archivo =
        QFileDialog::getSaveFileName(this, QStringLiteral("Exportar auditoría"),
                                     QStringLiteral("auditoria.csv"), QStringLiteral("Archivos CSV (*.csv)"));
    if (!archivo.isEmpty() && ExportaCsv(archivo))
        ui::MsgBox(QString::number(filas_.size()) + " cambios exportados a " + archivo,
                   ui::vbInformation + ui::vbOKOnly, kAviso);
}

}  // namespace vandria::audit
