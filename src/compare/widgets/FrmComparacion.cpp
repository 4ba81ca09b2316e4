// The comparison screen.

#include "compare/widgets/FrmComparacion.h"

#include "compare/widgets/FrmCopiaSelectiva.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ui/Operator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vandria::compare {

namespace {

const QString kTitulo = QStringLiteral("Comparación de permisos");
const QString kAviso = QStringLiteral("Aviso al operador");
const QString kOrigen = QStringLiteral("COMPARACION");
const QString kCambiosAplicados =
    QStringLiteral("Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");
// The suite's own internal user, never offered in the user lookup.
const QString kUsuarioInterno = QStringLiteral("ATOQJJWBTT QVEEZU RB");
// The background painted on every column of a line whose two sides differ.
const QColor kFondoDiferencia(255, 236, 179);
// A line of the grid that cannot be chosen (a tree item can be checked unless told otherwise).
constexpr Qt::ItemFlags kSinMarca = Qt::ItemIsEnabled | Qt::ItemIsSelectable;

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The one comparison window; QPointer turns null once the window is deleted on close, which is how
// Mostrar knows to build a new one.
QPointer<FrmComparacion> abierta;

// For example, a group of three members reads "Grupo, 3 miembros" and a user of group VENTAS reads
// "Usuario del grupo VENTAS".
QString Descripcion(const Participante& p) {
    if (p.esGrupo)
        return p.miembros.size() == 1 ? QStringLiteral("Grupo, 1 miembro")
                                      : QStringLiteral("Grupo, %1 miembros").arg(p.miembros.size());
    return p.grupo.isEmpty() ? QStringLiteral("Usuario sin grupo")
                             : QStringLiteral("Usuario del grupo ") + p.grupo;
}

QString TituloDeClase(Clase clase) {
    switch (clase) {
        case Clase::Tarea:
            return QStringLiteral("Tareas");
        case Clase::Atributo:
            return QStringLiteral("Atributos");
        case Clase::ClaseDePrecio:
            return QStringLiteral("Clases de precio");
        case Clase::Interruptor:
            return QStringLiteral("Interruptores");
        case Clase::MedioDePago:
            return QStringLiteral("Medios de pago");
    }
    return {};
}

QString TextoDiferencias(int cantidad) {
    return cantidad == 1 ? QStringLiteral("1 diferencia") : QStringLiteral("%1 diferencias").arg(cantidad);
}

// Every line under `item` that can be checked.
void Hojas(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& hojas) {
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* hijo = item->child(i);
        if (hijo->childCount() > 0)
            Hojas(hijo, hojas);
        else if (hijo->flags() & Qt::ItemIsUserCheckable)
            hojas << hijo;
    }
}

// A group line shows checked when all its lines are, partly when some are.
Qt::CheckState EstadoDe(QTreeWidgetItem* item) {
    QList<QTreeWidgetItem*> hojas;
    Hojas(item, hojas);
    int marcadas = 0;
    for (QTreeWidgetItem* hoja : hojas)
        marcadas += hoja->checkState(0) == Qt::Checked ? 1 : 0;
    if (marcadas == 0)
        return Qt::Unchecked;
    return marcadas == hojas.size() ? Qt::Checked : Qt::PartiallyChecked;
}

// Recurses before setting a group's own state; only groups made checkable, those with at least one
// difference beneath, get a state.
void ActualizaGrupos(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* hijo = item->child(i);
        if (hijo->childCount() == 0)
            continue;
        ActualizaGrupos(hijo);
        if (hijo->flags() & Qt::ItemIsUserCheckable)
            hijo->setCheckState(0, EstadoDe(hijo));
    }
}

}  // namespace

FrmComparacion::FrmComparacion(const QString& sistema, QWidget* parent)
    : QWidget(parent, Qt::Window), sistema_(sistema) {
    setObjectName(QStringLiteral("FrmComparacion"));
    setWindowTitle(kTitulo);

    txtUsuarioA = Named(new QLineEdit(this), QStringLiteral("txtUsuarioA"));
    txtUsuarioB = Named(new QLineEdit(this), QStringLiteral("txtUsuarioB"));
    cmdBuscarA = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdBuscarA"));
    cmdBuscarB = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdBuscarB"));
    lblLadoA = Named(new QLabel(this), QStringLiteral("lblLadoA"));
    lblLadoB = Named(new QLabel(this), QStringLiteral("lblLadoB"));
    for (QLineEdit* caja : {txtUsuarioA, txtUsuarioB}) {
        caja->setPlaceholderText(QStringLiteral("Usuario o grupo"));
        caja->setMinimumWidth(220);
        QFont negrita = caja->font();
        negrita.setBold(true);
        caja->setFont(negrita);
    }
    for (QPushButton* boton : {cmdBuscarA, cmdBuscarB})
        boton->setFixedWidth(36);
    cmdComparar = Named(new QPushButton(QStringLiteral("&Comparar"), this), QStringLiteral("cmdComparar"));
    chkSoloDiferencias = Named(new QCheckBox(QStringLiteral("Mostrar sólo las diferencias"), this),
                               QStringLiteral("chkSoloDiferencias"));
    // The grid starts showing only the differing lines.
    chkSoloDiferencias->setChecked(true);

    tvComparacion = Named(new QTreeWidget(this), QStringLiteral("tvComparacion"));
    tvComparacion->setColumnCount(3);
    tvComparacion->setHeaderLabels({QStringLiteral("Elemento"), QStringLiteral("A"), QStringLiteral("B")});
    tvComparacion->setUniformRowHeights(true);
    tvComparacion->header()->setStretchLastSection(false);
    tvComparacion->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvComparacion->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tvComparacion->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    lblNota =
        Named(new QLabel(QStringLiteral("Con un grupo no se comparan los medios de pago: las cuentas de un "
                                        "grupo se asignan en la pantalla de grupos."),
                         this),
              QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    // The note stays hidden until a comparison involves a group.
    lblNota->hide();
    optHaciaB = Named(new QRadioButton(this), QStringLiteral("optHaciaB"));
    optHaciaA = Named(new QRadioButton(this), QStringLiteral("optHaciaA"));
    // By default the values of A are applied to B.
    optHaciaB->setChecked(true);
    lblResumen = Named(new QLabel(this), QStringLiteral("lblResumen"));
    cmdAplicar =
        Named(new QPushButton(QStringLiteral("&Aplicar lo elegido"), this), QStringLiteral("cmdAplicar"));
    cmdCopiaSelectiva = Named(new QPushButton(QStringLiteral("Copia &selectiva..."), this),
                              QStringLiteral("cmdCopiaSelectiva"));
    cmdCerrar = Named(new QPushButton(QStringLiteral("C&errar"), this), QStringLiteral("cmdCerrar"));

    auto* lados = new QGridLayout;
    lados->addWidget(new QLabel(QStringLiteral("A:"), this), 0, 0);
    lados->addWidget(txtUsuarioA, 0, 1);
    lados->addWidget(cmdBuscarA, 0, 2);
    lados->addWidget(lblLadoA, 0, 3);
    lados->addWidget(new QLabel(QStringLiteral("B:"), this), 1, 0);
    lados->addWidget(txtUsuarioB, 1, 1);
    lados->addWidget(cmdBuscarB, 1, 2);
    lados->addWidget(lblLadoB, 1, 3);
    lados->addWidget(cmdComparar, 0, 4, 2, 1);
    lados->setColumnStretch(3, 1);
    auto* sentido = new QHBoxLayout;
    sentido->addWidget(optHaciaB);
    sentido->addWidget(optHaciaA);
    sentido->addStretch(1);
    sentido->addWidget(lblResumen);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdCopiaSelectiva);
    botones->addStretch(1);
    botones->addWidget(cmdAplicar);
    botones->addWidget(cmdCerrar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(lados);
    principal->addWidget(chkSoloDiferencias);
    principal->addWidget(tvComparacion, 1);
    principal->addWidget(lblNota);
    principal->addLayout(sentido);
    principal->addLayout(botones);
    resize(900, 600);

    connect(cmdComparar, &QPushButton::clicked, this, [this] { Comparar(); });
    connect(cmdBuscarA, &QPushButton::clicked, this, [this] { Buscar(txtUsuarioA); });
    connect(cmdBuscarB, &QPushButton::clicked, this, [this] { Buscar(txtUsuarioB); });
    // Enter in the first box moves on to the second while it is empty, otherwise compares at once.
    connect(txtUsuarioA, &QLineEdit::returnPressed, this, [this] {
        if (txtUsuarioB->text().trimmed().isEmpty())
            txtUsuarioB->setFocus();
        else
            Comparar();
    });
    connect(txtUsuarioB, &QLineEdit::returnPressed, this, [this] { Comparar(); });
    // A name typed anew leaves nothing of the other pair on the screen to apply.
    for (QLineEdit* caja : {txtUsuarioA, txtUsuarioB})
        connect(caja, &QLineEdit::textEdited, this, [this] {
            if (comparados_)
                Limpia();
        });
    connect(chkSoloDiferencias, &QCheckBox::toggled, this, [this] { Muestra(); });
    connect(cmdAplicar, &QPushButton::clicked, this, [this] { Aplicar(); });
    connect(cmdCopiaSelectiva, &QPushButton::clicked, this, [this] { AbrirCopiaSelectiva(); });
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { close(); });
    // Setting check states from code fires itemChanged again, so llenando_ blocks re-entry here
    // and while Muestra builds the tree. Leaf lines carry their index into elementos_ in UserRole,
    // while group lines carry none.
    connect(tvComparacion, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int columna) {
        if (llenando_ || columna != 0)
            return;
        llenando_ = true;
        const QVariant indice = item->data(0, Qt::UserRole);
        if (indice.isValid()) {
            elegidos_[indice.toInt()] = item->checkState(0) == Qt::Checked;
        } else {
            // A branch or a kind: all its lines follow it.
            QList<QTreeWidgetItem*> hojas;
            Hojas(item, hojas);
            // Any state but Checked, including a partial one, clears every line beneath the group.
            const Qt::CheckState estado = item->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked;
            for (QTreeWidgetItem* hoja : hojas) {
                hoja->setCheckState(0, estado);
                elegidos_[hoja->data(0, Qt::UserRole).toInt()] = estado == Qt::Checked;
            }
        }
        // Recomputes every group from its leaves, so branches and kinds above the change show the
        // new state.
        ActualizaGrupos(tvComparacion->invisibleRootItem());
        llenando_ = false;
        ActualizaResumen();
    });
    // Clearing at the end sets the header labels, the direction texts and the disabled buttons for
    // the empty screen.
    Limpia();
}

// Reuses the open window if there is one; the initial user is set only when the window is created,
// while the callback is replaced on every call. Focus goes to A when it is empty, otherwise to B.
FrmComparacion* FrmComparacion::Mostrar(const QString& sistema, const QString& usuario, QWidget* parent,
                                        AlAplicar alAplicar) {
    if (!abierta) {
        abierta = new FrmComparacion(sistema, parent);
        abierta->setAttribute(Qt::WA_DeleteOnClose, true);
        // Only a fresh window gets the initial user, so reopening never overwrites what is already
        // typed.
        abierta->txtUsuarioA->setText(usuario.trimmed());
    }
    // The callback is replaced on every call, so the latest caller is the one notified of saves.
    abierta->alAplicar_ = std::move(alAplicar);
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
    (abierta->txtUsuarioA->text().isEmpty() ? abierta->txtUsuarioA : abierta->txtUsuarioB)->setFocus();
    return abierta;
}

// Opens the shared lookup over the users of the system, leaving out the suite's internal user;
// returns an empty string when nothing is chosen.
QString FrmComparacion::BuscaUsuario(const QString& sistema) {
    auto& consulta = lookup::SharedLookup();
    consulta.CampoDevuelto = QStringLiteral("NOMBRE");
    consulta.ConsultaSearch("SELECT NOMBRE FROM TA_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) <> " +
                            data::SqlLiteral(kUsuarioInterno) +
                            " AND SISTEMA = " + data::SqlLiteral(sistema));
    return consulta.ValorDevuelto.IsMissing() ? QString() : consulta.ValorDevuelto.toString().trimmed();
}

void FrmComparacion::Buscar(QLineEdit* caja) {
    const QString elegido = BuscaUsuario(sistema_);
    if (elegido.isEmpty())
        return;
    caja->setText(elegido);
    // Once both boxes hold a name, a pick from the lookup compares straight away.
    if (!txtUsuarioA->text().trimmed().isEmpty() && !txtUsuarioB->text().trimmed().isEmpty())
        Comparar();
}

void FrmComparacion::Avisa(const QString& texto, int botones) const {
    ui::MsgBox(texto, botones, kAviso);
}

// Drops the comparison and its choices and repaints; ActualizaResumen then disables applying and
// copying.
void FrmComparacion::Limpia() {
    comparados_ = false;
    elementos_.clear();
    elegidos_.clear();
    lblLadoA->clear();
    lblLadoB->clear();
    lblNota->hide();
    Muestra();
}

// Clears first, so a failed read leaves nothing on screen that could be applied. Returns false
// when a name is missing or the menu or either side cannot be read.
bool FrmComparacion::Comparar() {
    Limpia();
    const QString nombreA = txtUsuarioA->text().trimmed();
    const QString nombreB = txtUsuarioB->text().trimmed();
    if (nombreA.isEmpty() || nombreB.isEmpty()) {
        Avisa(QStringLiteral("Indique los dos usuarios (o el usuario y el grupo) a comparar."),
              ui::vbExclamation + ui::vbOKOnly);
        return false;
    }
    try {
        data::DB_Dll& db = data::SharedDB();
        ramas_ = LeeRamasDelMenu(db);
        a_ = LeeParticipante(db, sistema_, nombreA);
        b_ = LeeParticipante(db, sistema_, nombreB);
    } catch (const std::exception& error) {
        Avisa("No se pudo hacer la comparación.\n\n" + QString::fromStdString(error.what()),
              ui::vbCritical + ui::vbOKOnly);
        return false;
    }
    // A group's accounts are not payment means: they are compared nowhere here.
    const bool conMedios = !a_.esGrupo && !b_.esGrupo;
    elementos_ = Compara(a_.datos, b_.datos, ramas_, conMedios);
    QStringList medios;
    for (const Elemento& e : elementos_)
        if (e.clase == Clase::MedioDePago)
            medios << e.clave;
    // Account names are read apart from the comparison, so a failure here costs only the
    // descriptions.
    try {
        cuentas_ = LeeNombresDeCuentas(data::SharedDB(), medios);
    } catch (const std::exception&) {
        // Without descriptions the codes still tell the accounts apart.
        cuentas_.clear();
    }
    // One choice flag per item, matched by index with elementos_ and with the UserRole value of
    // each line.
    elegidos_.assign(static_cast<std::size_t>(elementos_.size()), false);
    comparados_ = true;
    // The boxes take the names as stored, replacing what was typed.
    txtUsuarioA->setText(a_.datos.nombre);
    txtUsuarioB->setText(b_.datos.nombre);
    lblLadoA->setText(Descripcion(a_));
    lblLadoB->setText(Descripcion(b_));
    lblNota->setVisible(!conMedios);
    Muestra();
    return true;
}

// Rebuilds the tree from elementos_ and elegidos_: kind, then branch for tasks, then one line per
// item. Checked states survive toggling the filter because they live in elegidos_, not in the
// tree.
void FrmComparacion::Muestra() {
    llenando_ = true;
    tvComparacion->clear();
    const QString nombreA = comparados_ ? a_.datos.nombre : QStringLiteral("A");
    const QString nombreB = comparados_ ? b_.datos.nombre : QStringLiteral("B");
    tvComparacion->setHeaderLabels({QStringLiteral("Elemento"), nombreA, nombreB});
    optHaciaB->setText("Aplicar a " + nombreB + " los valores de " + nombreA);
    optHaciaA->setText("Aplicar a " + nombreA + " los valores de " + nombreB);

    const bool solo = chkSoloDiferencias->isChecked();
    QHash<int, QTreeWidgetItem*> clases;
    QHash<QString, QTreeWidgetItem*> ramas;
    QHash<QTreeWidgetItem*, int> diferencias;
    QHash<QTreeWidgetItem*, std::pair<int, int>> cantidades;  // of a branch: the tasks each side has
    const auto grupo = [&](QTreeWidgetItem* padre, const QString& texto) {
        auto* item =
            padre ? new QTreeWidgetItem(padre, {texto}) : new QTreeWidgetItem(tvComparacion, {texto});
        item->setFlags(kSinMarca);
        QFont negrita = item->font(0);
        negrita.setBold(true);
        item->setFont(0, negrita);
        return item;
    };
    for (int i = 0; i < elementos_.size(); ++i) {
        const Elemento& e = elementos_[i];
        if (solo && !e.distinto)
            continue;
        // The reference into the hash creates the kind's heading on its first shown line, so a
        // kind with nothing shown gets no heading.
        QTreeWidgetItem*& clase = clases[static_cast<int>(e.clase)];
        if (!clase)
            clase = grupo(nullptr, TituloDeClase(e.clase));
        QTreeWidgetItem* padre = clase;
        if (e.clase == Clase::Tarea) {
            QTreeWidgetItem*& rama = ramas[e.rama];
            if (!rama) {
                const QString nombre = ramas_.Nombre(e.rama);
                // The branch of tasks outside the menu has an empty key, so its heading is only
                // the name Nombre gives it.
                rama = grupo(clase, e.rama.isEmpty() ? nombre : e.rama + QStringLiteral("  ") + nombre);
            }
            padre = rama;
        }
        QString etiqueta = Etiqueta(e, ramas_);
        // A payment means shows its account description when one was read.
        if (e.clase == Clase::MedioDePago && !cuentas_.value(e.clave).isEmpty())
            etiqueta += QStringLiteral("  ") + cuentas_.value(e.clave);
        auto* linea = new QTreeWidgetItem(padre, {etiqueta, Texto(e, Lado::A), Texto(e, Lado::B)});
        // The item's index lets the check handler and Fila map a line back to its item.
        linea->setData(0, Qt::UserRole, i);
        linea->setFlags(kSinMarca);
        if (e.distinto) {
            linea->setFlags(linea->flags() | Qt::ItemIsUserCheckable);
            linea->setCheckState(0, elegidos_[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
            for (int columna = 0; columna < 3; ++columna)
                linea->setBackground(columna, kFondoDiferencia);
            QFont negrita = linea->font(1);
            negrita.setBold(true);
            linea->setFont(1, negrita);
            linea->setFont(2, negrita);
            // Every ancestor counts the difference, so a differing task adds one to its branch and
            // one to the Tareas heading.
            for (QTreeWidgetItem* p = padre; p; p = p->parent())
                ++diferencias[p];
        }
    }
    // Each branch counts the tasks of both sides, shown or not.
    for (const Elemento& e : elementos_) {
        if (e.clase != Clase::Tarea)
            continue;
        if (QTreeWidgetItem* rama = ramas.value(e.rama)) {
            auto& [deA, deB] = cantidades[rama];
            deA += e.a.toDouble() != 0 ? 1 : 0;
            deB += e.b.toDouble() != 0 ? 1 : 0;
        }
    }
    for (auto it = cantidades.cbegin(); it != cantidades.cend(); ++it) {
        it.key()->setText(1, QString::number(it.value().first));
        it.key()->setText(2, QString::number(it.value().second));
    }
    // Only headings with differences get the count suffix and a checkbox; they start unchecked and
    // ActualizaGrupos then derives the real state from their lines.
    for (auto it = diferencias.cbegin(); it != diferencias.cend(); ++it) {
        QTreeWidgetItem* item = it.key();
        item->setText(0, item->text(0) + " (" + TextoDiferencias(it.value()) + ")");
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    ActualizaGrupos(tvComparacion->invisibleRootItem());
    // Kinds open; a branch opens when it has few lines to show.
    for (int i = 0; i < tvComparacion->topLevelItemCount(); ++i) {
        QTreeWidgetItem* clase = tvComparacion->topLevelItem(i);
        clase->setExpanded(true);
        for (int j = 0; j < clase->childCount(); ++j)
            clase->child(j)->setExpanded(clase->child(j)->childCount() <= 12);
    }
    llenando_ = false;
    ActualizaResumen();
}

// For example, 4 differences with 1 chosen reads "4 diferencias, 1 elegida". Applying needs at
// least one choice, while the selective copy only needs a comparison, even one without
// differences.
void FrmComparacion::ActualizaResumen() {
    const bool hay = comparados_ && Diferencias() > 0;
    const auto elegidas = std::count(elegidos_.begin(), elegidos_.end(), true);
    if (!comparados_)
        lblResumen->clear();
    else if (!hay)
        lblResumen->setText(QStringLiteral("Sin diferencias"));
    else
        lblResumen->setText(
            TextoDiferencias(Diferencias()) + QStringLiteral(", ") +
            (elegidas == 1 ? QStringLiteral("1 elegida") : QStringLiteral("%1 elegidas").arg(elegidas)));
    optHaciaA->setEnabled(hay);
    optHaciaB->setEnabled(hay);
    cmdAplicar->setEnabled(hay && elegidas > 0);
    cmdCopiaSelectiva->setEnabled(comparados_);
}

// Counts over all items, shown or hidden by the filter.
int FrmComparacion::Diferencias() const {
    return static_cast<int>(
        std::count_if(elementos_.begin(), elementos_.end(), [](const Elemento& e) { return e.distinto; }));
}

// Only lines in the tree are searched, so an item hidden by the filter yields nullptr. The key
// given is trimmed and matched without regard to case.
QTreeWidgetItem* FrmComparacion::Fila(Clase clase, const QString& clave) const {
    for (QTreeWidgetItemIterator it(tvComparacion); *it; ++it) {
        const QVariant indice = (*it)->data(0, Qt::UserRole);
        if (!indice.isValid())
            continue;
        const Elemento& e = elementos_[indice.toInt()];
        if (e.clase == clase && e.clave.compare(clave.trimmed(), Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

bool FrmComparacion::Aplicar() {
    if (!comparados_)
        return false;
    QList<Elemento> elegidos;
    // Only items both chosen and differing are applied.
    for (int i = 0; i < elementos_.size(); ++i)
        if (elegidos_[static_cast<std::size_t>(i)] && elementos_[i].distinto)
            elegidos << elementos_[i];
    if (elegidos.isEmpty()) {
        Avisa(QStringLiteral("No hay diferencias elegidas para aplicar."), ui::vbInformation + ui::vbOKOnly);
        return false;
    }
    const bool haciaB = optHaciaB->isChecked();
    // The target is the side that receives the values; the origin side is the other one.
    const Participante& destino = haciaB ? b_ : a_;
    const Participante& origen = haciaB ? a_ : b_;
    QString pregunta = "Se aplicarán a " + destino.datos.nombre + " " +
                       (elegidos.size() == 1 ? QStringLiteral("1 cambio")
                                             : QStringLiteral("%1 cambios").arg(elegidos.size())) +
                       " con los valores de " + origen.datos.nombre + ".";
    // Warns that writing a group reaches its members and that writing a group member can be undone
    // by the group's next save.
    if (destino.esGrupo)
        pregunta += "\n\n" + destino.datos.nombre +
                    " es un grupo: sus miembros reciben sus tareas y atributos según las opciones del grupo.";
    else if (!destino.grupo.isEmpty())
        pregunta += "\n\n" + destino.datos.nombre + " pertenece al grupo " + destino.grupo +
                    ": la próxima grabación del grupo puede volver a cambiar estos permisos.";
    pregunta += QStringLiteral("\n\n¿Desea continuar?");
    // Any answer other than Yes cancels without writing.
    if (ui::MsgBox(pregunta, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Confirmación")) != ui::vbYes)
        return false;

    const QString nombre = destino.datos.nombre;
    QStringList alcanzados;
    try {
        data::DB_Dll& db = data::SharedDB();
        // The target as it is now: what another administrator saved since the
        // comparison stays, but for the items chosen here.
        const Participante actual = LeeParticipante(db, sistema_, nombre);
        // Writing to B takes the values of side A, and writing to A takes those of side B.
        const admin::DatosDeUsuario datos = Aplica(actual.datos, elegidos, haciaB ? Lado::A : Lado::B);
        // The save goes under the name as re-read now, not the name shown in the box.
        admin::GuardaUsuario(db, sistema_, actual.datos.nombre, datos, kOrigen);
        alcanzados = Alcanzados(actual);
    } catch (const std::exception& error) {
        Avisa("No se pudieron aplicar los cambios a " + nombre + "; la base de datos quedó como estaba.\n\n" +
                  QString::fromStdString(error.what()),
              ui::vbCritical + ui::vbOKOnly);
        return false;
    }
    // Reached only after the save succeeded; the callback receives the target and, for a group,
    // its members.
    if (alAplicar_)
        alAplicar_(alcanzados);
    // Comparing again shows the saved state and clears every choice before the final notice.
    Comparar();
    Avisa(kCambiosAplicados, ui::vbInformation + ui::vbOKOnly);
    return true;
}

// The QPointer keeps the callback from touching this window once it has been closed. The names are
// taken from the boxes as they stand, which may differ from the last comparison.
FrmCopiaSelectiva* FrmComparacion::AbrirCopiaSelectiva() {
    QPointer<FrmComparacion> yo(this);
    // The copy goes the way the comparison would apply.
    const bool haciaB = optHaciaB->isChecked();
    return FrmCopiaSelectiva::Mostrar(sistema_, (haciaB ? txtUsuarioA : txtUsuarioB)->text(),
                                      (haciaB ? txtUsuarioB : txtUsuarioA)->text(), this,
                                      [yo](const QStringList& usuarios) {
                                          if (!yo)
                                              return;
                                          if (yo->alAplicar_)
                                              yo->alAplicar_(usuarios);
                                          // Recompares only when a comparison was on screen, so an
                                          // empty screen is not filled by a copy.
                                          if (yo->comparados_)
                                              yo->Comparar();
                                      });
}

}  // namespace vandria::compare
