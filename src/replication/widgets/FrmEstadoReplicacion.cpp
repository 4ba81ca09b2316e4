// The screen of the replication's state per target.

#include "replication/widgets/FrmEstadoReplicacion.h"

#include "data/Session.h"
#include "platform/ui/Operator.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vandria::replication {

namespace {

// The window title; kAviso is the caption of every message box the screen shows.
const QString kTitulo = QStringLiteral("Estado de la replicación");
const QString kAviso = QStringLiteral("Aviso al operador");

// Indexes the grid columns. kColumnas, which is 7, sizes the grid to match the seven header labels
// and the seven cells of each row.
enum Columna { kDestino, kBase, kUltimoExito, kCopiado, kPendientes, kUltimoFallo, kMotivo, kColumnas };

// The reason column shows this much; the whole text is its tooltip.
constexpr int kAnchoMotivo = 380;

// Sets the object name and hands the widget back, so each widget is created and named in one
// expression.
template <typename W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Tracks the single open window. The pointer becomes null when that window is deleted on close, so
// Mostrar builds a new one afterwards.
QPointer<FrmEstadoReplicacion> abierta;

// The label for a target. A point of sale with code "07" and description "Centro" shows "07 -
// Centro"; without a description it shows "Punto de venta 07".
QString Nombre(const DestinoReplicacion& destino) {
    // Notes of a save that ended before it shared them out: the next retry does.
    if (destino.tipo == QLatin1String(kTipoTodos))
        return QStringLiteral("Todos los destinos (sin repartir)");
    if (destino.EsGrupo())
        return destino.descripcion.isEmpty() ? QStringLiteral("Base del grupo de empresas")
                                             : destino.descripcion;
    return destino.descripcion.isEmpty() ? "Punto de venta " + destino.codigo
                                         : destino.codigo + " - " + destino.descripcion;
}

// An invalid date, meaning the event has not happened, leaves the cell empty.
QString Momento(const QDateTime& fecha) {
    return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// The reason as one line: the messages the operator saw may hold line breaks.
QString UnaLinea(const QString& texto) {
    return texto.simplified();
}

}  // namespace

// The constructor builds a read-only grid with single-row selection and wires the buttons. It does
// not load any data; Mostrar calls Carga.
FrmEstadoReplicacion::FrmEstadoReplicacion(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmEstadoReplicacion"));
    setWindowTitle(kTitulo);
    grdDestinos = Named(new QTableWidget(0, kColumnas, this), QStringLiteral("grdDestinos"));
    grdDestinos->setHorizontalHeaderLabels({QStringLiteral("Destino"), QStringLiteral("Base"),
                                            QStringLiteral("Último copiado"), QStringLiteral("Copiado"),
                                            QStringLiteral("Pendientes"), QStringLiteral("Último fallo"),
                                            QStringLiteral("Motivo")});
    grdDestinos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDestinos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDestinos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDestinos->verticalHeader()->setVisible(false);
    grdDestinos->horizontalHeader()->setStretchLastSection(true);
    lblResumen = Named(new QLabel(this), QStringLiteral("lblResumen"));
    cmdReintentar =
        Named(new QPushButton(QStringLiteral("&Reintentar"), this), QStringLiteral("cmdReintentar"));
    cmdReintentarTodos = Named(new QPushButton(QStringLiteral("Reintentar &todos"), this),
                               QStringLiteral("cmdReintentarTodos"));
    cmdActualizar =
        Named(new QPushButton(QStringLiteral("&Actualizar"), this), QStringLiteral("cmdActualizar"));

    auto* botones = new QHBoxLayout;
    botones->addWidget(lblResumen, 1);
    botones->addWidget(cmdActualizar);
    botones->addWidget(cmdReintentar);
    botones->addWidget(cmdReintentarTodos);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grdDestinos, 1);
    principal->addLayout(botones);
    resize(1100, 320);

    connect(cmdActualizar, &QPushButton::clicked, this, [this] { Carga(); });
    connect(cmdReintentar, &QPushButton::clicked, this, [this] { Reintentar(); });
    connect(cmdReintentarTodos, &QPushButton::clicked, this, [this] { ReintentarTodos(); });
}

// Only a new window is loaded. Calling again while the window is open just brings it to the front,
// without reading the data again.
FrmEstadoReplicacion* FrmEstadoReplicacion::Mostrar(QWidget* parent) {
    if (!abierta) {
        abierta = new FrmEstadoReplicacion(parent);
        abierta->setAttribute(Qt::WA_DeleteOnClose, true);
        abierta->Carga();
    }
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
    return abierta;
}

// estados_ is cleared first, so a failed read leaves both the list and the grid empty rather than
// stale.
void FrmEstadoReplicacion::Carga() {
    estados_.clear();
    try {
        estados_ = LeeEstadoReplicacion(data::SharedDB());
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudo leer el estado de la replicación.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
    }
    // Setting the row count to zero first discards the previous rows' items before the grid is
    // sized for the new list.
    grdDestinos->setRowCount(0);
    grdDestinos->setRowCount(static_cast<int>(estados_.size()));
    qint64 pendientes = 0;
    int conPendientes = 0;
    for (int i = 0; i < static_cast<int>(estados_.size()); ++i) {
        const EstadoDestino& e = estados_[i];
        // The copied column stays empty for a target that has never had a successful copy.
        const QString copiado = e.ultimoExito.isValid()
                                    ? QString::number(e.filasExito) + " filas, " +
                                          QString::number(e.sentenciasExito) + " sentencias"
                                    : QString();
        const QStringList celdas = {
            Nombre(e.destino),
            e.destino.base + (e.destino.servidor.isEmpty() ? QString() : " (" + e.destino.servidor + ")"),
            Momento(e.ultimoExito),
            copiado,
            QString::number(e.pendientes),
            Momento(e.ultimoFallo),
            UnaLinea(e.motivoFallo)};
        for (int j = 0; j < celdas.size(); ++j) {
            auto* celda = new QTableWidgetItem(celdas[j]);
            // The cell shows the reason flattened to one line, while the tooltip keeps the full
            // text with its line breaks.
            if (j == kMotivo)
                celda->setToolTip(e.motivoFallo);
            // A target that owes changes stands out.
            if (e.pendientes > 0)
                celda->setForeground(QBrush(QColor(0xB0, 0x20, 0x20)));
            grdDestinos->setItem(i, j, celda);
        }
        grdDestinos->item(i, kPendientes)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pendientes += e.pendientes;
        if (e.pendientes > 0)
            ++conPendientes;
    }
    grdDestinos->resizeColumnsToContents();
    // Columns are fitted to their contents first, then the reason column is capped at kAnchoMotivo
    // pixels.
    grdDestinos->setColumnWidth(kMotivo, std::min(grdDestinos->columnWidth(kMotivo), kAnchoMotivo));
    // For example, two targets owing 3 and 2 changes give "5 cambios pendientes en 2 destinos".
    lblResumen->setText(pendientes == 0 ? QStringLiteral("Sin cambios pendientes")
                                        : QString::number(pendientes) + " cambios pendientes en " +
                                              QString::number(conPendientes) +
                                              (conPendientes == 1 ? " destino" : " destinos"));
}

void FrmEstadoReplicacion::Reintentar() {
    const int fila = grdDestinos->currentRow();
    // The current row can exist with nothing selected, so an actual selection is also required.
    if (fila < 0 || fila >= static_cast<int>(estados_.size()) || grdDestinos->selectedItems().isEmpty()) {
        ui::MsgBox(QStringLiteral("Elija en la lista el destino a reintentar."),
                   ui::vbInformation + ui::vbOKOnly, kAviso);
        return;
    }
    // Copied, because Reintenta reloads the grid and replaces estados_, which a reference into the
    // list would not survive.
    const DestinoReplicacion destino = estados_[fila].destino;
    Reintenta(destino.tipo, destino.codigo, Nombre(destino));
}

void FrmEstadoReplicacion::ReintentarTodos() {
    // An empty type and code ask for every target. The empty name selects the generic wording of
    // the outcome messages.
    Reintenta(QString(), QString(), QString());
}

void FrmEstadoReplicacion::Reintenta(const QString& tipo, const QString& codigo, const QString& nombre) {
    ResultadoReintento resultado;
    bool leido = true;
    try {
        resultado = ReintentaReplicacion(tipo, codigo);
    } catch (const std::exception& error) {
        leido = false;
        ui::MsgBox("No se pudieron leer los cambios pendientes.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
    }
    // The grid is reloaded even after a failed retry, so it shows the current state. A failure
    // skips the outcome message, since the operator has already been told.
    Carga();
    if (!leido)
        return;
    QString mensaje;
    // No target retried means nothing was pending, and no failures means everything was copied.
    // Otherwise the failed count is reported, and any failure switches the icon to a warning.
    if (resultado.destinos == 0)
        mensaje = nombre.isEmpty() ? QStringLiteral("No hay cambios pendientes.")
                                   : "No hay cambios pendientes para " + nombre + ".";
    else if (resultado.fallidos == 0)
        mensaje = resultado.destinos == 1 ? QStringLiteral("Se copiaron los cambios pendientes.")
                                          : "Se copiaron los cambios pendientes de " +
                                                QString::number(resultado.destinos) + " destinos.";
    else
        mensaje = "No se pudieron copiar los cambios pendientes de " + QString::number(resultado.fallidos) +
                  (resultado.fallidos == 1 ? " destino" : " destinos") + "; quedan para un nuevo intento.";
    ui::MsgBox(mensaje, (resultado.fallidos == 0 ? ui::vbInformation : ui::vbExclamation) + ui::vbOKOnly,
               kAviso);
}

}  // namespace vandria::replication
