#pragma once

#include "replication/EstadoReplicacion.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vandria::replication {

// "Estado de la replicación": every target (the points of sale and the
// company-group database) with its last copy that landed, its last failure and
// the changes still owed to it, and the retry of one target or of all.
class FrmEstadoReplicacion : public QWidget {
public:
    explicit FrmEstadoReplicacion(QWidget* parent = nullptr);

    // Opens the screen beside `parent`, or brings the open one to the front.
    static FrmEstadoReplicacion* Mostrar(QWidget* parent);

    // Reads the targets into the grid; a failure is told to the operator and
    // leaves the grid empty.
    void Carga();
    // Retries the selected target (told when none is selected), or all of
    // them, then reads the grid again and tells the outcome.
    void Reintentar();
    void ReintentarTodos();

    QTableWidget* grdDestinos = nullptr;
    QLabel* lblResumen = nullptr;
    QPushButton* cmdReintentar = nullptr;
    QPushButton* cmdReintentarTodos = nullptr;
    QPushButton* cmdActualizar = nullptr;

private:
    void Reintenta(const QString& tipo, const QString& codigo, const QString& nombre);

    QList<EstadoDestino> estados_;
};

}  // namespace vandria::replication
