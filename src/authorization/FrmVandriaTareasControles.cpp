// The controls of the main window and their places.

#include "authorization/FrmVandriaTareas.h"
#include "authorization/ImageList.h"
#include "authorization/TaskTree.h"
#include "authorization/TaskTreeSearch.h"
#include "platform/ui/qt/CommandBar.h"
#include "suite/CamposFormulario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vandria::authorization {

namespace {

// Applied as the maximum length of the five e-mail boxes, txtfields[1] to txtfields[5], in
// CreaTabOtros; the user-name box, txtfields[0], keeps Qt's default limit.
constexpr int kEmailLength = 150;
// Shared by two combos: both cboUNegocio and CmbCaja show this same tip in CreaTabMenu.
const QString kCajaToolTip =
    QStringLiteral("Todos los movimientos de este usuario se asignaran a la caja indicada");
const QString kPuntoDeVentaToolTip = QStringLiteral("Para Terminal Punto de Venta");

// Sets the object name and hands back the same pointer, so a control can be built, named and
// stored in its member in a single expression; the type is kept, so no cast is needed at the call
// sites.
template <typename T>
T* Named(T* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// The check box is owned by `parent` from the start, so it is destroyed with it even before any
// layout takes it.
QCheckBox* Check(const QString& name, const QString& caption, QWidget* parent) {
    return Named(new QCheckBox(caption, parent), name);
}

// Wrapping is on so a long note grows downwards inside its column rather than widening it; the
// grey italic style sets it apart from captions.
QLabel* Note(const QString& name, const QString& text, QWidget* parent) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: #5a6470; font-style: italic; }"));
    return label;
}

// The layout is installed on `frame` itself, so every widget added through it ends up as a child
// of that frame.
QVBoxLayout* Column(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(4);
    return layout;
}

}  // namespace

// Builds the window top to bottom: the command bar, a separator, the user row, the tabs and the
// footer. Each line edit in txtfields must exist before the tabs are built, because CreaTabOtros
// takes txtfields[1] onwards and reparents them into its e-mail frame; built in the other order,
// it would reach pointers not yet set.
void FrmVandriaTareas::CreaControles() {
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 4, 8, 8);
    principal->setSpacing(6);

    Tulvex1 = Named(new ui::CommandBar(this), QStringLiteral("Tulvex1"));
    principal->addWidget(Tulvex1);
    auto* separador = new QFrame(this);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    principal->addWidget(separador);

    // The user name: typed and confirmed with Enter, or looked up with CONSULTAR.
    for (int i = 0; i < static_cast<int>(txtfields.size()); ++i)
        txtfields[i] = Named(new QLineEdit(this), QStringLiteral("txtfields_%1").arg(i));
    // Index 0 is the only box the user row shows; the loading reads the user name from it and uses
    // it in every query.
    txtfields[0]->setPlaceholderText(tr("Nombre de usuario"));
    txtfields[0]->setMinimumWidth(260);
    QFont nombre = txtfields[0]->font();
    nombre.setBold(true);
    txtfields[0]->setFont(nombre);
    // A narrow button beside the name box; HabilitaPorGrupo lists it among the controls a group
    // can switch off.
    CmdAplicarDatos = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("CmdAplicarDatos"));
    CmdAplicarDatos->setFixedWidth(36);
    auto* filaUsuario = new QHBoxLayout;
    filaUsuario->setSpacing(4);
    filaUsuario->addWidget(txtfields[0]);
    filaUsuario->addWidget(CmdAplicarDatos);
    filaUsuario->addStretch(1);
    principal->addLayout(filaUsuario);

    // The four tabs are built parentless; addTab reparents each page to the tab widget. The
    // stretch factor of 1 gives the tabs all the spare height, so the user row and the footer keep
    // their natural size.
    SSTab1 = Named(new QTabWidget(this), QStringLiteral("SSTab1"));
    SSTab1->addTab(CreaTabMenu(), QStringLiteral("Opciones del Menu"));
    SSTab1->addTab(CreaTabAtributos(), QStringLiteral("Atributos Operativos"));
    SSTab1->addTab(CreaTabOtros(), QStringLiteral("Otros Atributos"));
    SSTab1->addTab(CreaTabCobranzas(), QStringLiteral("Cobranzas"));
    principal->addWidget(SSTab1, 1);

    // The footer stays visible whichever tab is shown, so the group label is always on screen.
    Frame3 = Named(new QFrame(this), QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::StyledPanel);
    cmdGrupos = Named(new QPushButton(QStringLiteral("&Grupos"), Frame3), QStringLiteral("cmdGrupos"));
    cmdAuditoria =
        Named(new QPushButton(QStringLiteral("&Auditoría"), Frame3), QStringLiteral("cmdAuditoria"));
    cmdQuienTiene =
        Named(new QPushButton(QStringLiteral("&Quién tiene"), Frame3), QStringLiteral("cmdQuienTiene"));
    cmdComparar = Named(new QPushButton(QStringLiteral("&Comparar"), Frame3), QStringLiteral("cmdComparar"));
    cmdReplicacion =
        Named(new QPushButton(QStringLiteral("&Replicación"), Frame3), QStringLiteral("cmdReplicacion"));
    Label6 = Named(new QLabel(QStringLiteral("Grupo:"), Frame3), QStringLiteral("Label6"));
    // "..." stays until a user is loaded; the loading then puts the group's name here, or "Sin
    // Grupo Asociado", and HabilitaPorGrupo later reads this text back to look the group up.
    lblGrupo = Named(new QLabel(QStringLiteral("..."), Frame3), QStringLiteral("lblGrupo"));
    QFont grupo = lblGrupo->font();
    grupo.setBold(true);
    lblGrupo->setFont(grupo);
    auto* pie = new QHBoxLayout(Frame3);
    pie->setContentsMargins(6, 4, 6, 4);
    pie->addWidget(cmdGrupos);
    pie->addWidget(cmdAuditoria);
    pie->addWidget(cmdQuienTiene);
    pie->addWidget(cmdComparar);
    pie->addWidget(cmdReplicacion);
    pie->addSpacing(12);
    pie->addWidget(Label6);
    pie->addWidget(lblGrupo);
    pie->addStretch(1);
    principal->addWidget(Frame3);

    // Maintenance buttons, outside the visible area: reachable by keyboard only.
    Command1 = Named(new QPushButton(QStringLiteral("ejecutar"), this), QStringLiteral("Command1"));
    Command2 = Named(new QPushButton(QStringLiteral("conectar"), this), QStringLiteral("Command2"));
    Command3 = Named(new QPushButton(QStringLiteral("desconectar"), this), QStringLiteral("Command3"));
    // The three buttons get x = -1000, -900 and -800, all at y = -1000, each 90×24. They are in no
    // layout, so nothing moves them back into view.
    int x = -1000;
    for (QPushButton* boton : {Command1, Command2, Command3}) {
        boton->setGeometry(x, -1000, 90, 24);
        x += 100;
    }

    // Moves focus from the name box straight to its button, whatever the creation order would
    // give.
    setTabOrder(txtfields[0], CmdAplicarDatos);
    // The minimum of 820×560 keeps the two-column attribute grid from being squeezed below what
    // its group boxes need.
    resize(980, 700);
    setMinimumSize(820, 560);
}

// The tree and the three assignment combos sit together inside FrmDetalle; the search box and the
// select buttons stay outside it.
QWidget* FrmVandriaTareas::CreaTabMenu() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    // FrmDetalle is the detail area the loading fills: the task tree and the unit, cash box and
    // depot combos.
    FrmDetalle = Named(new QFrame(tab), QStringLiteral("FrmDetalle"));
    auto* detalle = new QHBoxLayout(FrmDetalle);
    detalle->setContentsMargins(0, 0, 0, 0);
    detalle->setSpacing(10);

    TreeView1 = Named(new TaskTree(FrmDetalle), QStringLiteral("TreeView1"));
    // Owned by the window rather than the tab, unlike the controls around it.
    ImgLstTree = Named(new ImageList(this), QStringLiteral("ImgLstTree"));
    detalle->addWidget(TreeView1, 1);
    // Outside the detail frame: the tree can be searched with no user loaded.
    BuscadorTareas = new TaskTreeSearch(TreeView1, tab);
    layout->addWidget(BuscadorTareas);

    // The column to the right of the tree; the tree takes the stretch, so extra width goes to it.
    auto* asignaciones = new QVBoxLayout;
    asignaciones->setSpacing(4);
    // Takes the combo and label members by reference so the lambda stores into the window's own
    // pointers. The buddy lets a mnemonic in the caption move focus to the combo.
    const auto lista = [&](QComboBox*& combo, const QString& name, QLabel*& label, const QString& labelName,
                           const QString& caption) {
        label = Named(new QLabel(caption, FrmDetalle), labelName);
        combo = Named(new QComboBox(FrmDetalle), name);
        combo->setMinimumWidth(250);
        combo->setMaxVisibleItems(20);
        label->setBuddy(combo);
        asignaciones->addWidget(label);
        asignaciones->addWidget(combo);
        asignaciones->addSpacing(6);
    };
    // The unit comes first here, as in the loading, where choosing it reloads the cash boxes and
    // depots on offer.
    lista(cboUNegocio, QStringLiteral("cboUNegocio"), Label4, QStringLiteral("Label4"),
          QStringLiteral("Unidad de Negocio"));
    lista(CmbCaja, QStringLiteral("CmbCaja"), Label3, QStringLiteral("Label3"),
          QStringLiteral("Caja Asignada"));
    lista(cboDeposito, QStringLiteral("cboDeposito"), Label7, QStringLiteral("Label7"),
          QStringLiteral("Depósito Asignado"));
    cboUNegocio->setToolTip(kCajaToolTip);
    CmbCaja->setToolTip(kCajaToolTip);
    Label14 =
        Note(QStringLiteral("Label14"),
             QStringLiteral("Recuerde: Cada unidad de negocio debe tener sus propias cajas, no se permite "
                            "repetir el codigo"),
             FrmDetalle);
    // Capped so the wrapped reminder does not push the assignment column wider than the combos.
    Label14->setMaximumWidth(280);
    asignaciones->addWidget(Label14);
    asignaciones->addStretch(1);
    detalle->addLayout(asignaciones);
    layout->addWidget(FrmDetalle, 1);

    CmdMarcarTodos =
        Named(new QPushButton(QStringLiteral("&Seleccionar Todo"), tab), QStringLiteral("CmdMarcarTodos"));
    CmdDesmarcarTodo = Named(new QPushButton(QStringLiteral("&Deseleccionar Todo"), tab),
                             QStringLiteral("CmdDesmarcarTodo"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdMarcarTodos);
    botones->addWidget(CmdDesmarcarTodo);
    botones->addStretch(1);
    layout->addLayout(botones);
    return tab;
}

// A grid of two equal columns: row 0 holds the title, row 1 the seller; Frame2 fills rows 2–4 of
// the left column, and the right column stacks frmAst, frmProv and Frame4 in those rows. Row 5
// holds Frame6 on the left and Frame7 on the right; row 6 is empty and stretches, pushing
// everything to the top.
QWidget* FrmVandriaTareas::CreaTabAtributos() {
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);

    Label5 = Named(new QLabel(QStringLiteral(" Atributos Operativos"), tab), QStringLiteral("Label5"));
    QFont titulo = Label5->font();
    titulo.setBold(true);
    // Enlarged by 15% over the tab's base size, so a 9-point font becomes about 10.35 points.
    titulo.setPointSizeF(titulo.pointSizeF() * 1.15);
    Label5->setFont(titulo);
    layout->addWidget(Label5, 0, 0, 1, 2);

    Label15 = Named(new QLabel(QStringLiteral("Vendedor relacionado"), tab), QStringLiteral("Label15"));
    TxtVendedor = Named(new QLineEdit(tab), QStringLiteral("TxtVendedor"));
    // At most four characters; the loading fills it from the IdVendedor column.
    TxtVendedor->setMaxLength(4);
    TxtVendedor->setFixedWidth(70);
    Label15->setBuddy(TxtVendedor);
    auto* vendedor = new QHBoxLayout;
    vendedor->setSpacing(8);
    vendedor->addWidget(Label15);
    vendedor->addWidget(TxtVendedor);
    vendedor->addStretch(1);
    layout->addLayout(vendedor, 1, 0, 1, 2);

    // Frame2 is one of the group boxes HabilitaPorGrupo switches on and off as a whole, so every
    // check box inside follows it.
    Frame2 = Named(new QGroupBox(QStringLiteral("Ventas - Comprobantes"), tab), QStringLiteral("Frame2"));
    auto* ventas = Column(Frame2);
    ChkModificaProductosCargados =
        Check(QStringLiteral("ChkModificaProductosCargados"),
              QStringLiteral("Modifica productos cargados en comprobante"), Frame2);
    ChkCondicionVenta =
        Check(QStringLiteral("ChkCondicionVenta"), QStringLiteral("Modifica Condicion de Venta"), Frame2);
    ChkAbrirCajon =
        Check(QStringLiteral("ChkAbrirCajon"), QStringLiteral("Habilita Abrir Cajon de Dinero"), Frame2);
    // Only these three carry the point-of-sale tip; the other check boxes in the frame have none.
    for (QCheckBox* punto : {ChkModificaProductosCargados, ChkCondicionVenta, ChkAbrirCajon})
        punto->setToolTip(kPuntoDeVentaToolTip);
    ChkDatosHistoricos =
        Check(QStringLiteral("ChkDatosHistoricos"), QStringLiteral("Consulta Datos Historicos"), Frame2);
    ChkModificaPrecios =
        Check(QStringLiteral("ChkModificaPrecios"), QStringLiteral("Modifica Precios"), Frame2);
    ChkCotizacion =
        Check(QStringLiteral("ChkCotizacion"), QStringLiteral("Modifica Cotización Moneda"), Frame2);
    chkModificaCostos = Check(QStringLiteral("chkModificaCostos"), QStringLiteral("Modifica Costos"), Frame2);
    chkModificaListaPrecios =
        Check(QStringLiteral("chkModificaListaPrecios"), QStringLiteral("Modifica Lista de Precios"), Frame2);
    ChkRecargos = Check(QStringLiteral("ChkRecargos"), QStringLiteral("Modifica Recargos"), Frame2);
    ChkDescuentos = Check(QStringLiteral("ChkDescuentos"), QStringLiteral("Modifica descuentos"), Frame2);
    ChkCantNegativo =
        Check(QStringLiteral("ChkCantNegativo"), QStringLiteral("Cantidades en Negativo "), Frame2);
    // This list sets the order shown on screen, which is not the order the loading fills them in.
    for (QCheckBox* check : {ChkModificaProductosCargados, ChkCondicionVenta, ChkAbrirCajon,
                             ChkDatosHistoricos, ChkModificaPrecios, ChkCotizacion, chkModificaCostos,
                             chkModificaListaPrecios, ChkRecargos, ChkDescuentos, ChkCantNegativo})
        ventas->addWidget(check);
    ventas->addStretch(1);
    layout->addWidget(Frame2, 2, 0, 3, 1);

    // frmAst and frmProv are switched only when HabilitaPorGrupo decides by the group's menu
    // option, together with the tree and its buttons.
    frmAst = Named(new QGroupBox(QStringLiteral(" Asientos "), tab), QStringLiteral("frmAst"));
    auto* asientos = Column(frmAst);
    chkAstAnulaciones =
        Check(QStringLiteral("chkAstAnulaciones"), QStringLiteral("Permite Anular Asientos"), frmAst);
    chkAstModificaciones =
        Check(QStringLiteral("chkAstModificaciones"), QStringLiteral("Permite Modificar Asientos"), frmAst);
    asientos->addWidget(chkAstAnulaciones);
    asientos->addWidget(chkAstModificaciones);
    layout->addWidget(frmAst, 2, 1);

    frmProv = Named(new QGroupBox(QStringLiteral(" Proveedores "), tab), QStringLiteral("frmProv"));
    auto* proveedores = Column(frmProv);
    // The loading checks these two in this order, and the second one checked unchecks the first,
    // so the order here matches the one kept there.
    chkProvBlockCondCpra = Check(QStringLiteral("chkProvBlockCondCpra"),
                                 QStringLiteral("Bloquear Condicion de Compra"), frmProv);
    chkProvSoloCondCpra = Check(QStringLiteral("chkProvSoloCondCpra"),
                                QStringLiteral("Solo modifica Condicion de Compra"), frmProv);
    proveedores->addWidget(chkProvBlockCondCpra);
    proveedores->addWidget(chkProvSoloCondCpra);
    layout->addWidget(frmProv, 3, 1);

    Frame4 = Named(new QGroupBox(QStringLiteral("Orden de Trabajo"), tab), QStringLiteral("Frame4"));
    auto* ordenes = Column(Frame4);
    ChkAdministradorOT = Check(QStringLiteral("ChkAdministradorOT"),
                               QStringLiteral("Administrador de Ordenes de Trabajo"), Frame4);
    ChkAdministradorOT->setToolTip(QStringLiteral("Permite ver costos e importes en las OT"));
    ChkSolicitudPnlSinOT = Check(QStringLiteral("ChkSolicitudPnlSinOT"),
                                 QStringLiteral("Permite Solicitud Pañol sin Orden de Trabajo"), Frame4);
    ordenes->addWidget(ChkAdministradorOT);
    ordenes->addWidget(ChkSolicitudPnlSinOT);
    layout->addWidget(Frame4, 4, 1);

    // Each check box's index is the class number itself: the loading checks ChkCLPrecio[i] when
    // the stored list holds the number i.
    Frame6 = Named(new QGroupBox(QStringLiteral("Ventas / Clases de precio a utilizar"), tab),
                   QStringLiteral("Frame6"));
    auto* clases = new QGridLayout(Frame6);
    clases->setHorizontalSpacing(16);
    for (int i = 0; i < static_cast<int>(ChkCLPrecio.size()); ++i) {
        ChkCLPrecio[i] = Check(QStringLiteral("ChkCLPrecio_%1").arg(i),
                               QStringLiteral("Clase de Precio %1").arg(i), Frame6);
        // Fills column by column, three rows each: index 4 goes to row 1 of column 1, and index 6
        // starts column 2.
        clases->addWidget(ChkCLPrecio[i], i % 3, i / 3);
    }
    layout->addWidget(Frame6, 5, 0);

    Frame7 = Named(new QGroupBox(QStringLiteral("Para los comprobantes FC - NC - ND y OT"), tab),
                   QStringLiteral("Frame7"));
    auto* comprobantes = new QGridLayout(Frame7);
    Label8 = Named(new QLabel(QStringLiteral("Punto de Venta"), Frame7), QStringLiteral("Label8"));
    TxtSucursal = Named(new QLineEdit(Frame7), QStringLiteral("TxtSucursal"));
    TxtSucursal->setMaxLength(4);
    TxtSucursal->setFixedWidth(70);
    Label8->setBuddy(TxtSucursal);
    Label9 = Named(new QLabel(QStringLiteral("Letra"), Frame7), QStringLiteral("Label9"));
    TxtLetra = Named(new QLineEdit(Frame7), QStringLiteral("TxtLetra"));
    // One character only, and the punto de venta box four; the loading fills them from the letot
    // and sucot columns.
    TxtLetra->setMaxLength(1);
    TxtLetra->setFixedWidth(40);
    Label9->setBuddy(TxtLetra);
    comprobantes->addWidget(Label8, 0, 0);
    comprobantes->addWidget(TxtSucursal, 0, 1);
    Label9->setContentsMargins(12, 0, 0, 0);
    comprobantes->addWidget(Label9, 0, 2);
    comprobantes->addWidget(TxtLetra, 0, 3);
    comprobantes->setHorizontalSpacing(8);
    // The empty fifth column takes all spare width, so the four fields stay packed at the left.
    comprobantes->setColumnStretch(4, 1);
    Label10 =
        Note(QStringLiteral("Label10"),
             QStringLiteral("Si configura el punto de venta y letra, limita al usuario a lo configurado."),
             Frame4);
    ordenes->addWidget(Label10);
    layout->addWidget(Frame7, 5, 1);

    // Row 6 holds nothing; giving it the stretch keeps the filled rows at their natural height.
    layout->setRowStretch(6, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return tab;
}

// Two columns of equal stretch: the e-mail account on the left, the remaining check boxes in
// Frame1 on the right.
QWidget* FrmVandriaTareas::CreaTabOtros() {
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    layout->setSpacing(12);

    Frame5 =
        Named(new QGroupBox(QStringLiteral("Configuración Cuenta E-Mail"), tab), QStringLiteral("Frame5"));
    auto* correo = new QFormLayout(Frame5);
    correo->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    correo->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    correo->setVerticalSpacing(8);
    // Editable, so a server absent from the list can still be typed; the loading sets its text
    // from email_server with setEditText for the same reason.
    CmbServidor = Named(new QComboBox(Frame5), QStringLiteral("CmbServidor"));
    CmbServidor->setEditable(true);
    suite::CamposFormulario::BindField(CmbServidor, QStringLiteral("eMail_Server"));
    lblServer = Named(new QLabel(QStringLiteral("Servidor SMTP"), Frame5), QStringLiteral("lblServer"));
    Label13 = Named(new QLabel(QStringLiteral("Otro Servidor"), Frame5), QStringLiteral("Label13"));
    Label1[0] = Named(new QLabel(QStringLiteral("Usuario"), Frame5), QStringLiteral("Label1_0"));
    Label11 = Named(new QLabel(QStringLiteral("Password:"), Frame5), QStringLiteral("Label11"));
    Check1 = Check(QStringLiteral("Check1"), QStringLiteral("Mostrar Contraseña"), Frame5);
    Label1[2] =
        Named(new QLabel(QStringLiteral("Cuenta Remitente (De:)"), Frame5), QStringLiteral("Label1_2"));
    Label12 = Named(new QLabel(QStringLiteral("Nombre a Mostrar:"), Frame5), QStringLiteral("Label12"));

    // Each e-mail box carries the name of the column it edits; the loading and
    // the saving find the boxes by it.
    const std::array<const char*, 6> campos = {
        "", "eMail_Usuario", "eMail_Password", "eMail_ServerOtro", "eMail_De", "eMail_Nombre"};
    // Starts at 1: index 0 is the user-name box, which stays in the user row, which is why the
    // first entry of `campos` is empty. Box i edits column campos[i]: 1 the user, 2 the password,
    // 3 the other server, 4 the sender, 5 the display name.
    for (int i = 1; i < static_cast<int>(txtfields.size()); ++i) {
        txtfields[i]->setParent(Frame5);
        txtfields[i]->setMaxLength(kEmailLength);
        suite::CamposFormulario::BindField(txtfields[i], QString::fromLatin1(campos[i]));
    }
    // Index 2 is bound to eMail_Password, so only that box hides its text.
    txtfields[2]->setEchoMode(QLineEdit::Password);
    // The suite masks passwords with "*", whatever the style's own character.
    txtfields[2]->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    // The rows run in screen order, not index order: "Otro Servidor" shows txtfields[3] before the
    // user in txtfields[1].
    correo->addRow(lblServer, CmbServidor);
    correo->addRow(Label13, txtfields[3]);
    correo->addRow(Label1[0], txtfields[1]);
    correo->addRow(Label11, txtfields[2]);
    // An empty label keeps the show-password check box lined up with the field column, directly
    // under the password box.
    correo->addRow(QString(), Check1);
    correo->addRow(Label1[2], txtfields[4]);
    correo->addRow(Label12, txtfields[5]);
    for (QLabel* etiqueta : {lblServer, Label13, Label1[0], Label11, Label1[2], Label12})
        etiqueta->setParent(Frame5);
    lblServer->setBuddy(CmbServidor);
    Label13->setBuddy(txtfields[3]);
    Label1[0]->setBuddy(txtfields[1]);
    Label11->setBuddy(txtfields[2]);
    Label1[2]->setBuddy(txtfields[4]);
    Label12->setBuddy(txtfields[5]);

    // The trailing stretch keeps the e-mail frame at its natural height at the top instead of
    // filling the tab.
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Frame5);
    izquierda->addStretch(1);
    layout->addLayout(izquierda, 1);

    // Frame1 is switched on and off as a whole by HabilitaPorGrupo, like Frame2.
    Frame1 = Named(new QGroupBox(QStringLiteral("Otros"), tab), QStringLiteral("Frame1"));
    auto* otros = Column(Frame1);
    ChkCierreCiego = Check(QStringLiteral("ChkCierreCiego"),
                           QStringLiteral("Cierre de caja CIEGO - Ocultar efectivo"), Frame1);
    chkEliminaEquipos =
        Check(QStringLiteral("chkEliminaEquipos"), QStringLiteral("Permite Eliminar Equipos"), Frame1);
    chkAdminTareas =
        Check(QStringLiteral("chkAdminTareas"), QStringLiteral("Administrador de Tareas"), Frame1);
    chkClasifica =
        Check(QStringLiteral("chkClasifica"), QStringLiteral("Permite Clasificar Equipos"), Frame1);
    ChkVerCajas =
        Check(QStringLiteral("ChkVerCajas"), QStringLiteral("Ver todas las cajas en el cierre"), Frame1);
    ChkEsMozo =
        Check(QStringLiteral("ChkEsMozo"),
              QStringLiteral("Es Cajero o Mozo  (Solo puede ver sus movimientos desde caja)"), Frame1);
    ChkBloqueo =
        Check(QStringLiteral("ChkBloqueo"), QStringLiteral("Permite Bloquear/Desbloquear Cuentas"), Frame1);
    chkAdministradorCentral =
        Check(QStringLiteral("chkAdministradorCentral"), QStringLiteral("Administracion Central"), Frame1);
    ChkAdministrador =
        Check(QStringLiteral("ChkAdministrador"), QStringLiteral("Administrador de Sistema"), Frame1);
    chkVerProforma = Check(QStringLiteral("chkVerProforma"), QStringLiteral("Ver Proforma"), Frame1);
    ChkVerChequesEnAgenda = Check(QStringLiteral("ChkVerChequesEnAgenda"),
                                  QStringLiteral("Ver Cheques Firmados desde la Agenda"), Frame1);
    ChkAnulaBonos =
        Check(QStringLiteral("ChkAnulaBonos"), QStringLiteral("Permite Anular Bonos (chequeras)"), Frame1);
    ChkHelpCenter = Check(QStringLiteral("ChkHelpCenter"), QStringLiteral("Acceso al Help Center"), Frame1);
    ChkStockOcultaImportes = Check(QStringLiteral("ChkStockOcultaImportes"),
                                   QStringLiteral("Ocultar importes en Reporte de Stock"), Frame1);
    // Five of these, chkClasifica, chkEliminaEquipos, ChkEsMozo, ChkVerCajas and chkAdminTareas,
    // are loaded from the per-user settings rather than from user columns; the rest come from
    // TA_usuarios.
    for (QCheckBox* check : {ChkCierreCiego, chkEliminaEquipos, chkAdminTareas, chkClasifica, ChkVerCajas,
                             ChkEsMozo, ChkBloqueo, chkAdministradorCentral, ChkAdministrador, chkVerProforma,
                             ChkVerChequesEnAgenda, ChkAnulaBonos, ChkHelpCenter, ChkStockOcultaImportes})
        otros->addWidget(check);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Frame1);
    derecha->addStretch(1);
    layout->addLayout(derecha, 1);
    return tab;
}

// The list starts empty; the loading adds one checkable row per payment account.
QWidget* FrmVandriaTareas::CreaTabCobranzas() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    LstMediosdePago = Named(new QTreeWidget(tab), QStringLiteral("LstMediosdePago"));
    LstMediosdePago->setColumnCount(1);
    LstMediosdePago->setHeaderLabels({QStringLiteral("Medios de Pago")});
    // No root decoration, since the rows are flat with no children.
    LstMediosdePago->setRootIsDecorated(false);
    LstMediosdePago->setUniformRowHeights(true);
    // Each row ends, far out of sight, with the account's code: the row is clipped
    // at the column's edge rather than elided.
    LstMediosdePago->setTextElideMode(Qt::ElideNone);
    // With 500 blanks before the code, a horizontal scroll bar would let the operator scroll to
    // the account code; turning it off keeps the code out of reach.
    LstMediosdePago->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The one column always spans the viewport width, so the clip point follows the window size.
    LstMediosdePago->header()->setSectionResizeMode(QHeaderView::Stretch);
    LstMediosdePago->header()->setStretchLastSection(true);
    layout->addWidget(LstMediosdePago, 1);

    CmdTodos = Named(new QPushButton(QStringLiteral("Marcar Todos"), tab), QStringLiteral("CmdTodos"));
    CmdNinguno = Named(new QPushButton(QStringLiteral("Desmarcar Todos"), tab), QStringLiteral("CmdNinguno"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdTodos);
    botones->addWidget(CmdNinguno);
    botones->addStretch(1);
    layout->addLayout(botones);
    return tab;
}

}  // namespace vandria::authorization
