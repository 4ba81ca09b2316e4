// The controls of the group screen and their places, in twips.

#include "groups/CodeTree.h"
#include "groups/FrmGrupos.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace vandria::groups {

namespace {

// Shown in the users' info panel. The label word-wraps this text inside the 2380-twip width that
// InfoPanel gives it.
const QString kInfoUs = QStringLiteral(
    " Los Usuarios Seleccionados        formarán parte del grupo              actual, como así también      "
    "        heredarán sus propiedades.        (Esto implica, las familias de         artículos, cuentas "
    "contables,       caja, unidad de negocio y las       tareas habilitadas del Menú).");
const QString kInfoFlia = QStringLiteral(
    " Las Familias de Artículos              Seleccionadas estarán                 autorizadass para los "
    "usuarios    del grupo actual, esta                   autorización se realizará              unicamente "
    "para la carga de        ordenes de compra.");
const QString kInfoCta = QStringLiteral(
    " Las Cuentas Contables                Seleccionadas quedarán              autorizadas para el grupo     "
    "        actual, esta autorización se         realizará en todos los procesos   que requieran la "
    "utilización de      cuentas contables.");

// Returns the same pointer it was given, so a new control can be named and then placed by At in
// one expression.
template <typename T>
T* Named(T* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// Places a control by its twips.
template <typename T>
T* At(T* control, int left, int top, int width, int height) {
    // The "twips" property has to be kept in step with the geometry, because Twips, MuestraInfo
    // and ImgAmpliar_Click read a control's current place back from it rather than from its
    // pixels.
    control->setProperty("twips", QRect(left, top, width, height));
    control->setGeometry(FrmGrupos::Pixels(left), FrmGrupos::Pixels(top), FrmGrupos::Pixels(width),
                         FrmGrupos::Pixels(height));
    return control;
}

// An empty caption gives an icon-only button, as cmdAgregarGrupo and cmdQuitarGrupo use.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    return Named(new QPushButton(caption, parent), name);
}

// A 14×14 standard icon from the parent's style, shown in a ClickLabel so that a click on it
// raises clicked().
ClickLabel* Picture(const QString& name, QStyle::StandardPixmap icon, const QString& toolTip,
                    QWidget* parent) {
    auto* image = Named(new ClickLabel(parent), name);
    image->setPixmap(parent->style()->standardIcon(icon).pixmap(14, 14));
    image->setAlignment(Qt::AlignCenter);
    image->setToolTip(toolTip);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

// An info panel: a title row with its image, and the text below it that shows
// while the panel is open.
QFrame* InfoPanel(const QString& suffix, const QString& title, const QString& text, QWidget* parent,
                  QLabel*& titleLabel, ClickLabel*& image, ClickLabel*& textLabel) {
    // The names are built from the suffix. "Us" gives FrmInfoUs, ImgInfoUs, lblTituloUs and
    // lblInfoUs, and the reference parameters fill the form's members of the same names.
    auto* panel = Named(new QFrame(parent), "FrmInfo" + suffix);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    image = Picture("ImgInfo" + suffix, QStyle::SP_MessageBoxInformation, QStringLiteral("Info"), panel);
    At(image, 0, 0, 240, 240);
    // The 5000-twip width is wider than any panel, so the title is only clipped by the panel's own
    // edge.
    titleLabel = At(Named(new QLabel(title, panel), "lblTitulo" + suffix), 260, 0, 5000, 240);
    // This starts at 300 twips, below a closed panel's 240-twip height, so the text stays hidden
    // until MuestraInfo makes the panel taller.
    textLabel = At(Named(new ClickLabel(text, panel), "lblInfo" + suffix), 60, 300, 2380, 1700);
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return panel;
}

}  // namespace

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    // The base handling runs first. clicked() is then raised on every press, for any mouse button,
    // and not on release.
    QLabel::mousePressEvent(event);
    emit clicked();
}

int FrmGrupos::Pixels(int twips) {
    // Adding 7 before the integer division by 15 rounds to the nearest pixel. For example, 240
    // twips gives 247/15 = 16, 6000 gives 400, 7 gives 0 and 8 gives 1.
    return (twips + 7) / 15;
}

QRect FrmGrupos::Twips(const QWidget* control) {
    // A control never placed through At has no "twips" property, and then this returns a null
    // QRect.
    return control->property("twips").toRect();
}

void FrmGrupos::CreaControles() {
    setWindowTitle(QStringLiteral("Asignación de Tareas por Grupos"));

    frmGrupo = At(Named(new QGroupBox(QStringLiteral(" Grupos "), this), QStringLiteral("frmGrupo")), 120, 60,
                  2850, 6700);
    lstGrupos = At(Named(new QListWidget(frmGrupo), QStringLiteral("lstGrupos")), 90, 300, 2670, 5800);
    chkConClyPr = At(Named(new QCheckBox(QStringLiteral("Incluir Clientes y Proveedores"), frmGrupo),
                           QStringLiteral("chkConClyPr")),
                     90, 6220, 2670, 330);
    // The check box is created disabled.
    chkConClyPr->setEnabled(false);
    // This is parented to the form, not to frmGrupo. The frame ends at 60 + 6700 = 6760 twips, so
    // the two buttons sit just below it.
    cmdAgregarGrupo = At(Button(QStringLiteral("cmdAgregarGrupo"), QString(), this), 2010, 6840, 450, 420);
    cmdAgregarGrupo->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdAgregarGrupo->setToolTip(QStringLiteral("Seleccionar Grupo"));
    cmdQuitarGrupo = At(Button(QStringLiteral("cmdQuitarGrupo"), QString(), this), 2520, 6840, 450, 420);
    cmdQuitarGrupo->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdQuitarGrupo->setToolTip(QStringLiteral("Quitar Grupo Seleccionado"));

    frmGrupoSel = At(Named(new QFrame(this), QStringLiteral("frmGrupoSel")), 3090, 60, 2820, 1560);
    frmGrupoSel->setFrameShape(QFrame::StyledPanel);
    Label3 =
        At(Named(new QLabel(QStringLiteral("Grupo Seleccionado"), frmGrupoSel), QStringLiteral("Label3")), 90,
           60, 2640, 240);
    lblGrupoSel = At(Named(new QLabel(frmGrupoSel), QStringLiteral("lblGrupoSel")), 90, 300, 2640, 300);
    // This copies the label's current font so that only the weight changes.
    QFont negrita = lblGrupoSel->font();
    negrita.setBold(true);
    lblGrupoSel->setFont(negrita);
    chkUnegInd = At(Named(new QCheckBox(QStringLiteral("Unidad de Negocio Independiente"), frmGrupoSel),
                          QStringLiteral("chkUnegInd")),
                    90, 630, 2640, 280);
    chkCajasInd = At(Named(new QCheckBox(QStringLiteral("Cajas Independientes"), frmGrupoSel),
                           QStringLiteral("chkCajasInd")),
                     90, 930, 2640, 280);
    chkMenuInd = At(
        Named(new QCheckBox(QStringLiteral("Menú Independiente"), frmGrupoSel), QStringLiteral("chkMenuInd")),
        90, 1230, 2640, 280);

    frmUsuariosSel = At(Named(new QFrame(this), QStringLiteral("frmUsuariosSel")), 3090, 1680, 2820, 5580);
    frmUsuariosSel->setFrameShape(QFrame::StyledPanel);
    txtBuscarUser =
        At(Named(new QLineEdit(frmUsuariosSel), QStringLiteral("txtBuscarUser")), 45, 60, 2730, 300);
    lstUsuariosSel =
        At(Named(new QListWidget(frmUsuariosSel), QStringLiteral("lstUsuariosSel")), 45, 690, 2730, 3780);
    cmdMarcarUser = At(Button(QStringLiteral("cmdMarcarUser"), QStringLiteral("Marcar"), frmUsuariosSel), 45,
                       4530, 1350, 380);
    cmdDesmarcarUser =
        At(Button(QStringLiteral("cmdDesmarcarUser"), QStringLiteral("Desmarcar"), frmUsuariosSel), 1425,
           4530, 1350, 380);
    CmdGrabarGrupo = At(Button(QStringLiteral("CmdGrabarGrupo"),
                               QStringLiteral("Grabar Asignacion de Grupos"), frmUsuariosSel),
                        45, 4980, 2730, 450);
    // Closed, the panel is only its 240-twip title row, lying between the search box (60 to 360)
    // and the list (from 690).
    FrmInfoUs = At(InfoPanel(QStringLiteral("Us"), QStringLiteral(" Usuarios Seleccionados"), kInfoUs,
                             frmUsuariosSel, lblTituloUs, ImgInfoUs, lblInfoUs),
                   45, 390, 2730, 240);

    SSTab1 = At(Named(new QTabWidget(this), QStringLiteral("SSTab1")), 6000, 60, 5880, 7200);
    SSTab1->addTab(CreaTabFamilias(), QStringLiteral("Familias"));
    SSTab1->addTab(CreaTabCuentas(), QStringLiteral("Cuentas"));
    // The enlarge images sit on the tab control's edge, beside the tab captions.
    ImgAmpliar1 = At(Picture(QStringLiteral("ImgAmpliar1"), QStyle::SP_TitleBarMaxButton,
                             QStringLiteral("Ampliar"), SSTab1),
                     3075, 15, 300, 300);
    ImgAmpliar2 = At(Picture(QStringLiteral("ImgAmpliar2"), QStyle::SP_TitleBarMaxButton,
                             QStringLiteral("Ampliar"), SSTab1),
                     3075, 15, 300, 300);
    // Both enlarge images share one place, and only ImgAmpliar1 starts visible.
    ImgAmpliar2->setVisible(false);

    cmdCancelar = At(Button(QStringLiteral("cmdCancelar"), QStringLiteral("[F1] Cancelar"), this), 6000, 7440,
                     1800, 480);
    cmdGuardar =
        At(Button(QStringLiteral("cmdGuardar"), QStringLiteral("[F2] Guardar"), this), 7860, 7440, 1800, 480);
    Frame1 = At(Named(new QFrame(this), QStringLiteral("Frame1")), 9840, 7380, 2040, 600);
    cmdSalir =
        At(Button(QStringLiteral("cmdSalir"), QStringLiteral("  [ESC]   Salir "), Frame1), 60, 60, 1920, 480);

    // The open info panels lie over the list and the trees.
    for (QWidget* panel : {static_cast<QWidget*>(FrmInfoUs), static_cast<QWidget*>(FrmInfoFlia),
                           static_cast<QWidget*>(FrmInfoCta), static_cast<QWidget*>(ImgAmpliar1),
                           static_cast<QWidget*>(ImgAmpliar2)})
        panel->raise();

    // This comes to 804×540 pixels and the window cannot be resized. The widened tab in
    // ImgAmpliar_Click still fits, since it reaches 3090 + 8790 = 11880 twips.
    setFixedSize(Pixels(12060), Pixels(8100));
}

QWidget* FrmGrupos::CreaTabFamilias() {
    // The page has no parent here; addTab in CreaControles puts it inside SSTab1.
    auto* tab = new QWidget;
    frmFamiliasSel = At(Named(new QFrame(tab), QStringLiteral("frmFamiliasSel")), 45, 60, 5685, 6600);
    txtBuscarFlia =
        At(Named(new QLineEdit(frmFamiliasSel), QStringLiteral("txtBuscarFlia")), 45, 60, 5550, 300);
    TvFlias = At(Named(new CodeTree(frmFamiliasSel), QStringLiteral("TvFlias")), 45, 690, 5565, 5340);
    // Marcar ends at 3045 + 1275 = 4320, where Desmarcar begins. ImgAmpliar_Click's restore branch
    // repeats these same figures.
    cmdMarcarFlias = At(Button(QStringLiteral("cmdMarcarFlias"), QStringLiteral("Marcar"), frmFamiliasSel),
                        3045, 6120, 1275, 380);
    cmdDesmarcarFlias =
        At(Button(QStringLiteral("cmdDesmarcarFlias"), QStringLiteral("Desmarcar"), frmFamiliasSel), 4320,
           6120, 1275, 380);
    FrmInfoFlia = At(InfoPanel(QStringLiteral("Flia"), QStringLiteral(" Familias Seleccionadas"), kInfoFlia,
                               frmFamiliasSel, lblTituloFlia, ImgInfoFlia, lblInfoFlia),
                     45, 390, 5550, 240);
    return tab;
}

QWidget* FrmGrupos::CreaTabCuentas() {
    auto* tab = new QWidget;
    // The layout matches the families tab twip for twip, so ImgAmpliar_Click can size both tabs
    // with the same values.
    frmCuentasSel = At(Named(new QFrame(tab), QStringLiteral("frmCuentasSel")), 45, 60, 5685, 6600);
    txtBuscarCta = At(Named(new QLineEdit(frmCuentasSel), QStringLiteral("txtBuscarCta")), 45, 60, 5550, 300);
    Tv_Ctas = At(Named(new CodeTree(frmCuentasSel), QStringLiteral("Tv_Ctas")), 45, 690, 5565, 5340);
    cmdMarcarCtas = At(Button(QStringLiteral("cmdMarcarCtas"), QStringLiteral("Marcar"), frmCuentasSel), 3045,
                       6120, 1275, 380);
    cmdDesmarcarCtas =
        At(Button(QStringLiteral("cmdDesmarcarCtas"), QStringLiteral("Desmarcar"), frmCuentasSel), 4320, 6120,
           1275, 380);
    FrmInfoCta = At(InfoPanel(QStringLiteral("Cta"), QStringLiteral(" Cuentas Seleccionadas"), kInfoCta,
                              frmCuentasSel, lblTituloCta, ImgInfoCta, lblInfoCta),
                    45, 390, 5550, 240);
    return tab;
}

// Sets the twips of a control and places it.
void FrmGrupos::MuestraInfo(QFrame* panel, int ancho, int alto, QLabel* titulo, const QString& texto) {
    // The panel keeps its left and top and takes the new size. A width that ImgAmpliar_Click gave
    // the panel is replaced by `ancho`.
    QRect twips = Twips(panel);
    twips.setWidth(ancho);
    twips.setHeight(alto);
    At(panel, twips.left(), twips.top(), twips.width(), twips.height());
    titulo->setText(texto);
    // Raising the panel lets the opened panel cover the list or tree beneath it.
    panel->raise();
}

void FrmGrupos::ImgAmpliar_Click() {
    // This changes only the width and keeps left, top and height. Like `left`, it goes through At,
    // so the stored twips that the next click tests stay current.
    const auto width = [](QWidget* control, int twips) {
        const QRect r = Twips(control);
        At(control, r.left(), r.top(), twips, r.height());
    };
    const auto left = [](QWidget* control, int twips) {
        const QRect r = Twips(control);
        At(control, twips, r.top(), r.width(), r.height());
    };
    // The narrow state is recognised by the left of 6000 that CreaControles sets. Any other left
    // counts as widened, and the else branch restores the layout.
    if (Twips(SSTab1).left() == 6000) {
        left(SSTab1, 3090);
        width(SSTab1, 8790);
        // With the 8790 width this gives 8690 for both frames. The trees, info panels and search
        // boxes then get 8690 − 100 = 8590.
        const int marco = Twips(SSTab1).width() - 100;
        width(frmCuentasSel, marco);
        width(frmFamiliasSel, marco);
        width(TvFlias, Twips(frmFamiliasSel).width() - 100);
        // The accounts tree copies the families tree's new width rather than working out its own.
        width(Tv_Ctas, Twips(TvFlias).width());
        width(FrmInfoFlia, Twips(frmFamiliasSel).width() - 100);
        width(txtBuscarFlia, Twips(frmFamiliasSel).width() - 100);
        width(FrmInfoCta, Twips(frmCuentasSel).width() - 100);
        width(txtBuscarCta, Twips(frmCuentasSel).width() - 100);
        // Only ImgAmpliar2 moves; ImgAmpliar1 stays at 3075.
        left(ImgAmpliar2, 4500);
        // The buttons are kept against the frame's right edge. Desmarcar goes to 8690 − 1275 − 20
        // = 7395, and Marcar to 7395 − 1275 = 6120, touching it.
        left(cmdDesmarcarFlias, Twips(frmFamiliasSel).width() - Twips(cmdDesmarcarFlias).width() - 20);
        left(cmdMarcarFlias, Twips(cmdDesmarcarFlias).left() - Twips(cmdMarcarFlias).width());
        left(cmdDesmarcarCtas, Twips(cmdDesmarcarFlias).left());
        left(cmdMarcarCtas, Twips(cmdMarcarFlias).left());
    } else {
        // These are the twips that CreaControles, CreaTabFamilias and CreaTabCuentas gave at
        // creation.
        left(SSTab1, 6000);
        width(SSTab1, 5880);
        width(frmCuentasSel, 5685);
        width(frmFamiliasSel, 5685);
        for (QWidget* control : {static_cast<QWidget*>(FrmInfoFlia), static_cast<QWidget*>(FrmInfoCta),
                                 static_cast<QWidget*>(txtBuscarFlia), static_cast<QWidget*>(txtBuscarCta)})
            width(control, 5550);
        width(TvFlias, 5565);
        width(Tv_Ctas, 5565);
        left(ImgAmpliar2, 3075);
        left(cmdMarcarFlias, 3045);
        left(cmdMarcarCtas, 3045);
        left(cmdDesmarcarFlias, 4320);
        left(cmdDesmarcarCtas, 4320);
    }
    // Widened, the tab starts at 3090, the same left as frmGrupoSel and frmUsuariosSel. Raising it
    // makes it cover them instead of lying beneath.
    SSTab1->raise();
}

}  // namespace vandria::groups
