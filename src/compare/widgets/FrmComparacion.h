#pragma once

#include "compare/Comparacion.h"
#include "compare/LeeComparacion.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vandria::compare {

class FrmCopiaSelectiva;

// Told the users a write changed (the target and, for a group, its members),
// so that a screen showing one of them can load it again.
using AlAplicar = std::function<void(const QStringList& usuarios)>;

// The comparison screen: two users, or a user and a group, side by side with
// their tasks by menu branch, attributes, price classes, switches and payment
// means, the differences marked. The administrator checks the differences to
// take and applies them to one side, through the same save as the main screen
// (one transaction, audit trail origin COMPARACION, replication afterwards).
class FrmComparacion : public QWidget {
public:
    explicit FrmComparacion(const QString& sistema, QWidget* parent = nullptr);

    // Opens the screen beside `parent`, or brings the open one to the front;
    // `usuario`, when given, goes to side A and the screen compares once B is
    // named. `alAplicar` hears of every write made from it.
    static FrmComparacion* Mostrar(const QString& sistema, const QString& usuario, QWidget* parent,
                                   AlAplicar alAplicar);

    // Reads both sides and shows them. A side that does not exist, or a
    // failing read, is told to the operator and leaves the grid empty; false then.
    bool Comparar();
    // Writes the checked differences onto the side the direction names, once
    // the operator confirms; the screen then compares again. A failure is told
    // and leaves the database as it was. True when something was written.
    bool Aplicar();
    // Opens the selective copy in the direction chosen (from A to B, or from B to A).
    FrmCopiaSelectiva* AbrirCopiaSelectiva();

    // The line of an item in the grid; nullptr when it is not shown.
    QTreeWidgetItem* Fila(Clase clase, const QString& clave) const;
    // How many differences the last comparison found.
    int Diferencias() const;

    // The users' list of the system, for a name box: the picked name, empty
    // when the operator cancelled.
    static QString BuscaUsuario(const QString& sistema);

    QLineEdit* txtUsuarioA = nullptr;
    QPushButton* cmdBuscarA = nullptr;
    QLabel* lblLadoA = nullptr;
    QLineEdit* txtUsuarioB = nullptr;
    QPushButton* cmdBuscarB = nullptr;
    QLabel* lblLadoB = nullptr;
    QPushButton* cmdComparar = nullptr;
    QCheckBox* chkSoloDiferencias = nullptr;
    QTreeWidget* tvComparacion = nullptr;
    QLabel* lblNota = nullptr;
    QRadioButton* optHaciaB = nullptr;  // B takes A's values
    QRadioButton* optHaciaA = nullptr;  // A takes B's values
    QLabel* lblResumen = nullptr;
    QPushButton* cmdAplicar = nullptr;
    QPushButton* cmdCopiaSelectiva = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    void Muestra();
    void Limpia();
    void ActualizaResumen();
    void Buscar(QLineEdit* caja);
    void Avisa(const QString& texto, int botones) const;

    QString sistema_;
    AlAplicar alAplicar_;
    RamasDelMenu ramas_;
    Participante a_;
    Participante b_;
    bool comparados_ = false;
    QHash<QString, QString> cuentas_;  // the payment means' descriptions, by code
    QList<Elemento> elementos_;
    std::vector<bool> elegidos_;  // by element
    bool llenando_ = false;       // the grid is being filled: its checks are not the operator's
};

}  // namespace vandria::compare
