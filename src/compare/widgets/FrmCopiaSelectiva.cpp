// The selective copy screen.

#include "compare/widgets/FrmCopiaSelectiva.h"

#include "data/Session.h"
#include "platform/ui/Operator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vandria::compare {

namespace {

const QString kTitulo = QStringLiteral("Copia selectiva de permisos");
const QString kAviso = QStringLiteral("Aviso al operador");
// Passed to admin::GuardaUsuario in Grabar as the origin of the write.
const QString kOrigen = QStringLiteral("COPIA SELECTIVA");
const QString kCambiosAplicados =
    QStringLiteral("Los cambios Realizados se aplicarán la proxima vez que se ingrese al sistema");

// The choices of a branch, in the order of ModoDeRama.
const QStringList kModos = {QStringLiteral("No cambiar"), QStringLiteral("Agregar"),
                            QStringLiteral("Reemplazar")};

// Returns the same pointer, so each widget is created, named and stored in one expression.
template <typename W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The one open copy screen. Mostrar sets WA_DeleteOnClose, and closing deletes the window and
// nulls this pointer, so the next Mostrar builds a fresh one.
QPointer<FrmCopiaSelectiva> abierta;

// Object name of a branch's choice list: branch key 03 gives cboModo_03, and the empty key gives
// cboModo_FUERA.
QString NombreDeModo(const QString& rama) {
    return QStringLiteral("cboModo_") + (rama.isEmpty() ? QStringLiteral("FUERA") : rama);
}

QString Cantidad(qsizetype n, const QString& uno, const QString& varios) {
    // Singular only for exactly one: Cantidad(1, ...) gives "1 tarea dada", while 0 and 3 give "0
    // tareas dadas" and "3 tareas dadas".
    return n == 1 ? "1 " + uno : QString::number(n) + " " + varios;
}

// The label beside each name box: a group, a user with no group, or the group the user belongs to.
QString Descripcion(const Participante& p) {
    if (p.esGrupo)
        return QStringLiteral("Grupo");
    return p.grupo.isEmpty() ? QStringLiteral("Usuario sin grupo")
                             : QStringLiteral("Usuario del grupo ") + p.grupo;
}

}  // namespace

// Builds and lays out the widgets, connects them, and ends in Limpia, so the screen opens with an
// empty grid, no preview and Grabar disabled.
FrmCopiaSelectiva::FrmCopiaSelectiva(const QString& sistema, QWidget* parent)
    : QWidget(parent, Qt::Window), sistema_(sistema) {
    setObjectName(QStringLiteral("FrmCopiaSelectiva"));
    setWindowTitle(kTitulo);

    txtOrigen = Named(new QLineEdit(this), QStringLiteral("txtOrigen"));
    txtDestino = Named(new QLineEdit(this), QStringLiteral("txtDestino"));
    cmdBuscarOrigen = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdBuscarOrigen"));
    cmdBuscarDestino =
        Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdBuscarDestino"));
    lblOrigen = Named(new QLabel(this), QStringLiteral("lblOrigen"));
    lblDestino = Named(new QLabel(this), QStringLiteral("lblDestino"));
    for (QLineEdit* caja : {txtOrigen, txtDestino}) {
        caja->setPlaceholderText(QStringLiteral("Usuario o grupo"));
        caja->setMinimumWidth(220);
        QFont negrita = caja->font();
        negrita.setBold(true);
        caja->setFont(negrita);
    }
    for (QPushButton* boton : {cmdBuscarOrigen, cmdBuscarDestino})
        boton->setFixedWidth(36);
    cmdCargar = Named(new QPushButton(QStringLiteral("&Cargar"), this), QStringLiteral("cmdCargar"));

    // Column 3 holds a combo box as cell widget, and its fixed width is set in Cargar once the
    // choices are known.
    grdRamas = Named(new QTableWidget(0, 4, this), QStringLiteral("grdRamas"));
    grdRamas->setHorizontalHeaderLabels({QStringLiteral("Rama del menú"), QStringLiteral("Origen"),
                                         QStringLiteral("Destino"), QStringLiteral("Acción")});
    grdRamas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRamas->setSelectionMode(QAbstractItemView::NoSelection);
    grdRamas->verticalHeader()->setVisible(false);
    grdRamas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 1 and 2 hold the task counts of each side and fit their contents; column 0 takes the
    // remaining width.
    for (int columna = 1; columna < 3; ++columna)
        grdRamas->horizontalHeader()->setSectionResizeMode(columna, QHeaderView::ResizeToContents);
    grdRamas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Fixed);
    cmdTodasAgregar =
        Named(new QPushButton(QStringLiteral("Todas &Agregar"), this), QStringLiteral("cmdTodasAgregar"));
    cmdTodasReemplazar = Named(new QPushButton(QStringLiteral("Todas &Reemplazar"), this),
                               QStringLiteral("cmdTodasReemplazar"));
    cmdNinguna = Named(new QPushButton(QStringLiteral("&Ninguna"), this), QStringLiteral("cmdNinguna"));

    auto* ademas = Named(new QGroupBox(QStringLiteral("Copiar además"), this), QStringLiteral("frmAdemas"));
    chkAtributos = Named(new QCheckBox(QStringLiteral("Atributos operativos y clases de precio"), ademas),
                         QStringLiteral("chkAtributos"));
    chkCorreo = Named(new QCheckBox(QStringLiteral("Cuenta de correo"), ademas), QStringLiteral("chkCorreo"));
    chkInterruptores =
        Named(new QCheckBox(QStringLiteral("Interruptores"), ademas), QStringLiteral("chkInterruptores"));
    chkMediosDePago =
        Named(new QCheckBox(QStringLiteral("Medios de pago"), ademas), QStringLiteral("chkMediosDePago"));
    auto* opciones = new QHBoxLayout(ademas);
    for (QCheckBox* check : {chkAtributos, chkCorreo, chkInterruptores, chkMediosDePago})
        opciones->addWidget(check);
    opciones->addStretch(1);

    tvVistaPrevia = Named(new QTreeWidget(this), QStringLiteral("tvVistaPrevia"));
    tvVistaPrevia->setHeaderLabels({QStringLiteral("Vista previa"), QStringLiteral("Rama"),
                                    QStringLiteral("Antes"), QStringLiteral("Después")});
    tvVistaPrevia->setUniformRowHeights(true);
    // With the last section not stretching, the extra width goes to column 0, the element label.
    tvVistaPrevia->header()->setStretchLastSection(false);
    tvVistaPrevia->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int columna = 1; columna < 4; ++columna)
        tvVistaPrevia->header()->setSectionResizeMode(columna, QHeaderView::ResizeToContents);
    lblResumen = Named(new QLabel(this), QStringLiteral("lblResumen"));
    lblResumen->setWordWrap(true);
    cmdGrabar = Named(new QPushButton(QStringLiteral("&Grabar la copia"), this), QStringLiteral("cmdGrabar"));
    cmdCerrar = Named(new QPushButton(QStringLiteral("C&errar"), this), QStringLiteral("cmdCerrar"));

    auto* usuarios = new QGridLayout;
    usuarios->addWidget(new QLabel(QStringLiteral("Copiar de:"), this), 0, 0);
    usuarios->addWidget(txtOrigen, 0, 1);
    usuarios->addWidget(cmdBuscarOrigen, 0, 2);
    usuarios->addWidget(lblOrigen, 0, 3);
    usuarios->addWidget(new QLabel(QStringLiteral("a:"), this), 1, 0);
    usuarios->addWidget(txtDestino, 1, 1);
    usuarios->addWidget(cmdBuscarDestino, 1, 2);
    usuarios->addWidget(lblDestino, 1, 3);
    // Cargar spans both name rows; column 3, the side descriptions, takes the spare width.
    usuarios->addWidget(cmdCargar, 0, 4, 2, 1);
    usuarios->setColumnStretch(3, 1);
    auto* todas = new QHBoxLayout;
    todas->addWidget(cmdTodasAgregar);
    todas->addWidget(cmdTodasReemplazar);
    todas->addWidget(cmdNinguna);
    todas->addStretch(1);
    auto* arriba = new QWidget(this);
    auto* ramas = new QVBoxLayout(arriba);
    ramas->setContentsMargins(0, 0, 0, 0);
    ramas->addWidget(grdRamas, 1);
    ramas->addLayout(todas);
    ramas->addWidget(ademas);
    auto* partes = Named(new QSplitter(Qt::Vertical, this), QStringLiteral("splPartes"));
    partes->addWidget(arriba);
    partes->addWidget(tvVistaPrevia);
    partes->setStretchFactor(0, 1);
    // Equal stretch: the branch table with its options and the preview share the height evenly.
    partes->setStretchFactor(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(lblResumen, 1);
    botones->addWidget(cmdGrabar);
    botones->addWidget(cmdCerrar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(usuarios);
    principal->addWidget(partes, 1);
    principal->addLayout(botones);
    resize(860, 720);

    connect(cmdCargar, &QPushButton::clicked, this, [this] { Cargar(); });
    connect(cmdBuscarOrigen, &QPushButton::clicked, this, [this] { Buscar(txtOrigen); });
    connect(cmdBuscarDestino, &QPushButton::clicked, this, [this] { Buscar(txtDestino); });
    connect(txtOrigen, &QLineEdit::returnPressed, this, [this] {
        // Enter in the source box moves on to an empty destination, or loads when a destination is
        // already typed.
        if (txtDestino->text().trimmed().isEmpty())
            txtDestino->setFocus();
        else
            Cargar();
    });
    connect(txtDestino, &QLineEdit::returnPressed, this, [this] { Cargar(); });
    // A name typed anew leaves no preview of the other pair to write.
    for (QLineEdit* caja : {txtOrigen, txtDestino})
        connect(caja, &QLineEdit::textEdited, this, [this] {
            // Limpia also drops the branch choices: the grid rows and their combos go away, so a
            // later Cargar starts every branch at No cambiar.
            if (cargados_)
                Limpia();
        });
    // The three buttons set every listed branch to one mode at once.
    connect(cmdTodasAgregar, &QPushButton::clicked, this, [this] { TodasLasRamas(ModoDeRama::Agregar); });
    connect(cmdTodasReemplazar, &QPushButton::clicked, this,
            [this] { TodasLasRamas(ModoDeRama::Reemplazar); });
    connect(cmdNinguna, &QPushButton::clicked, this, [this] { TodasLasRamas(ModoDeRama::SinCambio); });
    // Any extra option toggled recomputes the preview from the data in memory, without reading the
    // database.
    for (QCheckBox* check : {chkAtributos, chkCorreo, chkInterruptores, chkMediosDePago})
        connect(check, &QCheckBox::toggled, this, [this] { ActualizaVistaPrevia(); });
    connect(cmdGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { close(); });
    Limpia();
}

FrmCopiaSelectiva* FrmCopiaSelectiva::Mostrar(const QString& sistema, const QString& origen,
                                              const QString& destino, QWidget* parent, AlAplicar alAplicar) {
    // Only one screen exists: a second call reuses it, and the newest callback replaces the old
    // one, so only the latest caller hears of writes.
    if (!abierta) {
        abierta = new FrmCopiaSelectiva(sistema, parent);
        abierta->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    abierta->alAplicar_ = std::move(alAplicar);
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
    // Loads only when both trimmed names are present; otherwise whatever the screen held stays as
    // it was.
    if (!origen.trimmed().isEmpty() && !destino.trimmed().isEmpty()) {
        abierta->txtOrigen->setText(origen.trimmed());
        abierta->txtDestino->setText(destino.trimmed());
        abierta->Cargar();
    }
    return abierta;
}

void FrmCopiaSelectiva::Buscar(QLineEdit* caja) {
    // An empty pick means the operator cancelled, and the box keeps its text.
    const QString elegido = FrmComparacion::BuscaUsuario(sistema_);
    if (elegido.isEmpty())
        return;
    caja->setText(elegido);
    // Loads as soon as both boxes hold a name, whichever one was just picked.
    if (!txtOrigen->text().trimmed().isEmpty() && !txtDestino->text().trimmed().isEmpty())
        Cargar();
}

void FrmCopiaSelectiva::Limpia() {
    // Resets to not loaded. setRowCount(0) deletes the rows' combo boxes, and MuestraVistaPrevia
    // then clears the tree and summary and disables Grabar.
    cargados_ = false;
    previa_ = {};
    ramasListadas_.clear();
    grdRamas->setRowCount(0);
    lblOrigen->clear();
    lblDestino->clear();
    MuestraVistaPrevia();
}

QComboBox* FrmCopiaSelectiva::Modo(const QString& rama) const {
    // The row is the key's position in ramasListadas_, because Cargar fills the rows in that
    // order; the key is trimmed before lookup.
    const qsizetype fila = ramasListadas_.indexOf(rama.trimmed());
    if (fila < 0)
        return nullptr;
    return qobject_cast<QComboBox*>(grdRamas->cellWidget(static_cast<int>(fila), 3));
}

OpcionesDeCopia FrmCopiaSelectiva::Opciones() const {
    OpcionesDeCopia opciones;
    // Each combo index is cast straight to ModoDeRama, so kModos must stay in the enum's order: 0
    // No cambiar, 1 Agregar, 2 Reemplazar.
    for (const QString& rama : ramasListadas_)
        if (const QComboBox* modo = Modo(rama))
            opciones.ramas.insert(rama, static_cast<ModoDeRama>(modo->currentIndex()));
    opciones.atributos = chkAtributos->isChecked();
    opciones.correo = chkCorreo->isChecked();
    opciones.interruptores = chkInterruptores->isChecked();
    // A disabled payment-means box counts as unchecked whatever its check shows.
    opciones.mediosDePago = chkMediosDePago->isEnabled() && chkMediosDePago->isChecked();
    return opciones;
}

bool FrmCopiaSelectiva::Cargar() {
    // The choices made stay for the branches listed again.
    const OpcionesDeCopia antes = Opciones();
    // The choices were captured above, because Limpia destroys the combo boxes that hold them.
    Limpia();
    const QString nombreOrigen = txtOrigen->text().trimmed();
    const QString nombreDestino = txtDestino->text().trimmed();
    // With a name missing, the warning leaves the screen cleared and not loaded.
    if (nombreOrigen.isEmpty() || nombreDestino.isEmpty()) {
        ui::MsgBox(QStringLiteral("Indique el usuario del que se copia y el que recibe la copia."),
                   ui::vbExclamation + ui::vbOKOnly, kAviso);
        return false;
    }
    // The menu branches and both sides are read together; an exception leaves cargados_ false, so
    // the screen stays empty and Grabar disabled.
    try {
        data::DB_Dll& db = data::SharedDB();
        ramas_ = LeeRamasDelMenu(db);
        origen_ = LeeParticipante(db, sistema_, nombreOrigen);
        destino_ = LeeParticipante(db, sistema_, nombreDestino);
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudieron leer los permisos.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return false;
    }
    cargados_ = true;
    // The boxes now show the names as stored, in place of what was typed.
    txtOrigen->setText(origen_.datos.nombre);
    txtDestino->setText(destino_.datos.nombre);
    lblOrigen->setText(Descripcion(origen_));
    lblDestino->setText(Descripcion(destino_));

    // Each branch of the menu, with the tasks each side has in it; the tasks
    // outside the menu are a row of their own when either side has any.
    QHash<QString, std::pair<int, int>> cantidades;
    // first counts the source's tasks and second the target's, both keyed by branch. Example:
    // source tasks a, b in branch 01 and target task c in 01 give the row 01 the counts 2 and 1.
    for (const QString& tarea : origen_.datos.tareas)
        ++cantidades[ramas_.RamaDe(tarea)].first;
    for (const QString& tarea : destino_.datos.tareas)
        ++cantidades[ramas_.RamaDe(tarea)].second;
    // Every menu branch gets a row even when both sides have no tasks there; cantidades.value then
    // yields 0 and 0.
    ramasListadas_ = ramas_.Ramas();
    if (cantidades.contains(kFueraDelMenu))
        ramasListadas_ << kFueraDelMenu;
    grdRamas->setRowCount(static_cast<int>(ramasListadas_.size()));
    for (int fila = 0; fila < ramasListadas_.size(); ++fila) {
        const QString& rama = ramasListadas_[fila];
        const QString nombre = ramas_.Nombre(rama);
        // Shown as key, two spaces, then name; a row with an empty key shows only the name.
        grdRamas->setItem(fila, 0, new QTableWidgetItem(rama.isEmpty() ? nombre : rama + "  " + nombre));
        grdRamas->setItem(fila, 1, new QTableWidgetItem(QString::number(cantidades.value(rama).first)));
        grdRamas->setItem(fila, 2, new QTableWidgetItem(QString::number(cantidades.value(rama).second)));
        auto* modo = Named(new QComboBox(grdRamas), NombreDeModo(rama));
        modo->addItems(kModos);
        // A branch listed before keeps its choice, looked up by key; a new branch starts at
        // SinCambio.
        modo->setCurrentIndex(static_cast<int>(antes.ramas.value(rama, ModoDeRama::SinCambio)));
        connect(modo, &QComboBox::currentIndexChanged, this, [this] { ActualizaVistaPrevia(); });
        grdRamas->setCellWidget(fila, 3, modo);
    }
    // The choice lists are cell widgets: the column fits the longest choice and the list's arrow.
    int ancho = 0;
    for (const QString& texto : kModos)
        ancho = std::max(ancho, grdRamas->fontMetrics().horizontalAdvance(texto));
    // Example: a widest choice of 80 pixels gives a column of 136.
    grdRamas->setColumnWidth(3, ancho + 56);
    // A group's accounts are not payment means.
    const bool conMedios = !origen_.esGrupo && !destino_.esGrupo;
    chkMediosDePago->setEnabled(conMedios);
    // Unchecked as well as disabled, so the box does not show a check that Opciones ignores.
    if (!conMedios)
        chkMediosDePago->setChecked(false);
    ActualizaVistaPrevia();
    return true;
}

void FrmCopiaSelectiva::TodasLasRamas(ModoDeRama modo) {
    // Signals are blocked while each combo changes, so the preview is computed once at the end and
    // not once per branch.
    for (const QString& rama : ramasListadas_)
        if (QComboBox* lista = Modo(rama)) {
            const QSignalBlocker bloqueo(lista);
            lista->setCurrentIndex(static_cast<int>(modo));
        }
    ActualizaVistaPrevia();
}

void FrmCopiaSelectiva::ActualizaVistaPrevia() {
    // Works only on the data read at the last Cargar: CopiaSelectiva gives the target's data after
    // the copy, and Previa compares it with the target's current data.
    previa_ = {};
    if (cargados_) {
        const admin::DatosDeUsuario despues =
            CopiaSelectiva(destino_.datos, origen_.datos, ramas_, Opciones());
        previa_ = compare::Previa(destino_.datos, despues, ramas_);
    }
    MuestraVistaPrevia();
}

void FrmCopiaSelectiva::MuestraVistaPrevia() {
    tvVistaPrevia->clear();
    // Each part is a bold top item titled with its count. Its children show the label, the branch
    // name (for tasks only), and the value before and after, as sides A and B of the comparison.
    const auto parte = [&](const QString& titulo, const QList<Elemento>& elementos) {
        auto* item = new QTreeWidgetItem(tvVistaPrevia);
        item->setText(0, titulo + " (" + QString::number(elementos.size()) + ")");
        QFont negrita = item->font(0);
        negrita.setBold(true);
        item->setFont(0, negrita);
        for (const Elemento& e : elementos) {
            const QString rama = e.clase == Clase::Tarea ? ramas_.Nombre(e.rama) : QString();
            new QTreeWidgetItem(item, {Etiqueta(e, ramas_), rama, Texto(e, Lado::A), Texto(e, Lado::B)});
        }
        // Parts of up to 40 rows start expanded; 41 or more start collapsed.
        item->setExpanded(elementos.size() <= 40);
    };
    if (cargados_) {
        parte(QStringLiteral("Tareas que se dan"), previa_.dadas);
        parte(QStringLiteral("Tareas que se quitan"), previa_.quitadas);
        parte(QStringLiteral("Atributos que cambian"), previa_.otros);
    }
    if (!cargados_)
        lblResumen->clear();
    else if (previa_.Vacia())
        lblResumen->setText("La copia no cambia nada de " + destino_.datos.nombre + ".");
    else
        lblResumen->setText(destino_.datos.nombre + ": " +
                            Cantidad(previa_.dadas.size(), "tarea dada", "tareas dadas") + ", " +
                            Cantidad(previa_.quitadas.size(), "tarea quitada", "tareas quitadas") + ", " +
                            Cantidad(previa_.otros.size(), "atributo cambiado", "atributos cambiados") + ".");
    // Grabar is enabled only when loaded and the copy would change something.
    cmdGrabar->setEnabled(cargados_ && !previa_.Vacia());
}

bool FrmCopiaSelectiva::Grabar() {
    if (!cargados_)
        return false;
    // Options are taken before the reads; they come from the screen and stay fixed for this write.
    const OpcionesDeCopia opciones = Opciones();
    RamasDelMenu ramas;
    Participante origen;
    Participante destino;
    try {
        data::DB_Dll& db = data::SharedDB();
        ramas = LeeRamasDelMenu(db);
        origen = LeeParticipante(db, sistema_, origen_.datos.nombre);
        destino = LeeParticipante(db, sistema_, destino_.datos.nombre);
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudieron leer los permisos.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return false;
    }
    // What is written is what the preview shows, or nothing.
    const admin::DatosDeUsuario despues = CopiaSelectiva(destino.datos, origen.datos, ramas, opciones);
    // The fresh reads give a new preview, compared with the one shown. On a mismatch, Cargar
    // reloads and keeps the branch choices, so the operator sees the new preview under the same
    // options before trying again.
    if (compare::Previa(destino.datos, despues, ramas) != previa_) {
        Cargar();
        ui::MsgBox("Los permisos de " + origen_.datos.nombre + " o de " + destino_.datos.nombre +
                       " cambiaron desde la vista previa. Revise la nueva vista previa y grabe otra vez.",
                   ui::vbExclamation + ui::vbOKOnly, kAviso);
        return false;
    }
    // Reached when the fresh preview matched and is empty: there is nothing to write.
    if (previa_.Vacia()) {
        ui::MsgBox("La copia no cambia nada de " + destino.datos.nombre + ".",
                   ui::vbInformation + ui::vbOKOnly, kAviso);
        return false;
    }
    QString pregunta = destino.datos.nombre + " recibirá de " + origen.datos.nombre + ": " +
                       Cantidad(previa_.dadas.size(), "tarea dada", "tareas dadas") + ", " +
                       Cantidad(previa_.quitadas.size(), "tarea quitada", "tareas quitadas") + ", " +
                       Cantidad(previa_.otros.size(), "atributo cambiado", "atributos cambiados") + ".";
    // A group target adds a note to the question.
    if (destino.esGrupo)
        pregunta += "\n\n" + destino.datos.nombre +
                    " es un grupo: sus miembros reciben sus tareas y atributos según las opciones del grupo.";
    pregunta += QStringLiteral("\n\n¿Desea continuar?");
    // Any answer other than Yes writes nothing and returns false.
    if (ui::MsgBox(pregunta, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Confirmación")) != ui::vbYes)
        return false;
    try {
        // What is written is computed from the fresh reads, not from the data held since Cargar,
        // and it is saved under the target's name as read.
        admin::GuardaUsuario(data::SharedDB(), sistema_, destino.datos.nombre, despues, kOrigen);
    } catch (const std::exception& error) {
        ui::MsgBox("No se pudo grabar la copia en " + destino.datos.nombre +
                       "; la base de datos quedó como estaba.\n\n" + QString::fromStdString(error.what()),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return false;
    }
    if (alAplicar_)
        alAplicar_(Alcanzados(destino));
    // Reloads after the write, so the screen shows the stored state, and the preview is built
    // again from it.
    Cargar();
    ui::MsgBox(kCambiosAplicados, ui::vbInformation + ui::vbOKOnly, kAviso);
    return true;
}

}  // namespace vandria::compare
