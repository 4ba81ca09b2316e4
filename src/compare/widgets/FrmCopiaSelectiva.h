#pragma once

#include "compare/Comparacion.h"
#include "compare/LeeComparacion.h"
#include "compare/widgets/FrmComparacion.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace vandria::compare {

// The selective copy from another user: branch by branch of the menu, the
// target keeps its tasks, adds the source's or takes exactly the source's;
// attributes, e-mail account, switches and payment means only when asked.
// The preview lists the tasks given, the tasks taken away and the attributes
// changing before anything is written; the write goes through the same save as
// the main screen (one transaction, audit trail origin COPIA SELECTIVA,
// replication afterwards).
class FrmCopiaSelectiva : public QWidget {
public:
    explicit FrmCopiaSelectiva(const QString& sistema, QWidget* parent = nullptr);

    // Opens the screen beside `parent`, or brings the open one to the front,
    // and loads `origen` and `destino` when both are given.
    static FrmCopiaSelectiva* Mostrar(const QString& sistema, const QString& origen, const QString& destino,
                                      QWidget* parent, AlAplicar alAplicar);

    // Reads both users and lists the branches; the choices of branches kept
    // by key. A missing user or a failing read is told and empties the screen;
    // false then.
    bool Cargar();
    // Writes the preview onto the target once the operator confirms. When
    // either user changed since the preview was shown, the preview is made
    // again and nothing is written until the operator grabs again. A failure
    // is told and leaves the database as it was. True when something was written.
    bool Grabar();

    // What the screen asks for now.
    OpcionesDeCopia Opciones() const;
    // The choice list of a branch (kFueraDelMenu for the tasks outside the
    // menu); nullptr when the branch is not listed.
    QComboBox* Modo(const QString& rama) const;
    const VistaPrevia& Previa() const { return previa_; }

    QLineEdit* txtOrigen = nullptr;
    QPushButton* cmdBuscarOrigen = nullptr;
    QLabel* lblOrigen = nullptr;
    QLineEdit* txtDestino = nullptr;
    QPushButton* cmdBuscarDestino = nullptr;
    QLabel* lblDestino = nullptr;
    QPushButton* cmdCargar = nullptr;
    QTableWidget* grdRamas = nullptr;
    QPushButton* cmdTodasAgregar = nullptr;
    QPushButton* cmdTodasReemplazar = nullptr;
    QPushButton* cmdNinguna = nullptr;
    QCheckBox* chkAtributos = nullptr;
    QCheckBox* chkCorreo = nullptr;
    QCheckBox* chkInterruptores = nullptr;
    QCheckBox* chkMediosDePago = nullptr;
    QTreeWidget* tvVistaPrevia = nullptr;
    QLabel* lblResumen = nullptr;
    QPushButton* cmdGrabar = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    void ActualizaVistaPrevia();
    void MuestraVistaPrevia();
    void Limpia();
    void TodasLasRamas(ModoDeRama modo);
    void Buscar(QLineEdit* caja);

    QString sistema_;
    AlAplicar alAplicar_;
    RamasDelMenu ramas_;
    Participante origen_;
    Participante destino_;
    bool cargados_ = false;
    VistaPrevia previa_;
    QStringList ramasListadas_;  // the branch of each row of grdRamas
};

}  // namespace vandria::compare
