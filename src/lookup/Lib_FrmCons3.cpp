/*
 * A modal list dialog for one lookup. The caller sets the public fields (Sql, CampoDevuelto,
 * CheckBoxes and the rest) and calls Form_Load, which opens a recordset through Datos(), builds
 * the headings and one search combo box per column, reads the rows into LookupListModel, sorts
 * them, applies saved widths and sizes the window. Typing in a box selects a matching row; F5
 * narrows the statement and reloads, and a click on a date heading reloads in database order. The
 * layout is placed by hand: resizeEvent, AcomodaLista and UbicaCajas keep the boxes over their
 * columns, while HScroll1 mirrors the list's horizontal bar.
 */
#include "lookup/Lib_FrmCons3.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "lookup/ColumnWidthsFile.h"
#include "lookup/LookupListModel.h"
#include "lookup/SearchStatement.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/Configuracion.h"
#include "startup/Escritorio.h"
#include "startup/Steps.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <exception>

namespace vandria::lookup {

namespace {

constexpr auto kAnyCase = Qt::CaseInsensitive;

// Widths in the width file, and the layout figures below, are in twips.
constexpr double kTwipsPerPixel = 15.0;

// 1440 twips give 96 px. A width saved as 1450 comes back as 97 px, which is saved again as 1455,
// so widths that go round trip settle on multiples of 15.
int Pixels(double twips) {
    return qRound(twips / kTwipsPerPixel);
}

int TwipsOf(int pixels) {
    return qRound(pixels * kTwipsPerPixel);
}

// A column is never shown wider than this many letters.
constexpr long kMaxLetters = 60;
// Money and decimal columns are shown this many letters wide.
constexpr long kNumberLetters = 12;
// A column whose size the database does not tell (an expression) gets this width.
constexpr long kUnknownLetters = 20;

// The search box with the focus is cyan, the others white.
const QColor kColorFoco(0x00, 0xFF, 0xFF);
const QColor kColorCaja(0xFF, 0xFF, 0xFF);

// The routine name under which AttemptReporting reports each failing load step.
const QString kRutinaCarga = QStringLiteral("FORM_LOAD");

// Layout, in pixels.
constexpr int kMargen = 4;      // 60 twips each side of the search panel
constexpr int kCabecera = 36;   // title line above the search panel
constexpr int kAltoMarco = 48;  // button frame
constexpr int kAltoBoton = 30;
constexpr int kAnchoBoton = 120;
constexpr int kAlto = 460;  // first height of the window
// Three bottom buttons plus 60 px, which is 420 px.
constexpr int kAnchoMinimo = 3 * kAnchoBoton + 60;

}  // namespace

// Box 0 is created here, so CmbSearch(0) exists even before any column. The other boxes are made
// per column by EncolumnarDesde.
Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setSizeGripEnabled(true);

    Label1_ = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont titulo = Label1_->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.25);
    Label1_->setFont(titulo);

    lblFieldName_ = new QLabel(this);
    lblFieldName_->setObjectName(QStringLiteral("lblFieldName"));
    lblFieldName_->setForegroundRole(QPalette::PlaceholderText);

    picFields_ = new QWidget(this);
    picFields_->setObjectName(QStringLiteral("picFields"));

    ListView1_ = new QTreeView(picFields_);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    model_ = new LookupListModel(this);
    ListView1_->setModel(model_);
    ListView1_->setRootIsDecorated(false);
    ListView1_->setItemsExpandable(false);
    ListView1_->setUniformRowHeights(true);
    ListView1_->setAllColumnsShowFocus(true);
    ListView1_->setAlternatingRowColors(true);
    ListView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = ListView1_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Key presses on the list go to ListaKeyPress through eventFilter.
    ListView1_->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1_ColumnClick(column); });
    connect(header, &QHeaderView::sectionResized, this, [this] { UbicaCajas(); });
    // The list's own horizontal bar is kept hidden. HScroll1 under the panel shows instead, and
    // rangeChanged keeps it in step.
    ListView1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ListView1_, &QTreeView::doubleClicked, this, [this] { CmdAceptar_Click(); });

    CreaCajaBusqueda(0);

    HScroll1_ = new QScrollBar(Qt::Horizontal, this);
    HScroll1_->setObjectName(QStringLiteral("HScroll1"));
    HScroll1_->setVisible(false);
    // HScroll1 and the list scroll together; the search boxes follow the columns.
    QScrollBar* horizontal = ListView1_->horizontalScrollBar();
    // QScrollBar emits valueChanged only on a real change, so this two-way link stops after one
    // round.
    connect(HScroll1_, &QScrollBar::valueChanged, horizontal, &QScrollBar::setValue);
    connect(horizontal, &QScrollBar::valueChanged, this, [this](int value) {
        HScroll1_->setValue(value);
        UbicaCajas();
    });
    connect(horizontal, &QScrollBar::rangeChanged, this, [this] { AplicaScroll(); });

    Frame1_ = new QFrame(this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setFrameShape(QFrame::NoFrame);
    auto boton = [this](QWidget* owner, const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, owner);
        button->setObjectName(QLatin1String(name));
        // No button becomes default on focus. Only Aceptar is the default, and Enter in a box or
        // the list is handled by the key filters anyway.
        button->setAutoDefault(false);
        return button;
    };
    CmdAceptar_ = boton(Frame1_, "CmdAceptar", QStringLiteral("&Aceptar"));
    cmdCancelar_ = boton(Frame1_, "cmdCancelar", QStringLiteral("&Cancelar"));
    CmdNueva_ = boton(Frame1_, "CmdNueva", QStringLiteral("&Nueva Busqueda"));
    CmdTodos_ = boton(this, "CmdTodos", QStringLiteral("&Marcar"));
    CmdNuevo_ = boton(this, "CmdNuevo", QStringLiteral("N&uevo"));
    CmdAceptar_->setDefault(true);
    CmdTodos_->setVisible(false);
    CmdNuevo_->setVisible(false);
    connect(CmdAceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNueva_, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(CmdTodos_, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    connect(CmdNuevo_, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });

    resize(kAnchoMinimo, kAlto);
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// An index outside the boxes gives null, and every caller checks for it.
QComboBox* Lib_FrmCons3::CmbSearch(int index) const {
    if (index < 0 || index >= CmbSearchCount())
        return nullptr;
    return CmbSearch_[static_cast<size_t>(index)];
}

// The index must be the next free one: the box is pushed at the back and placed after the last box
// in tab order. editTextChanged calls Busqueda, so typing and every setEditText (FiltroInicial,
// the clearing after F5) run a search.
QComboBox* Lib_FrmCons3::CreaCajaBusqueda(int index) {
    auto* box = new QComboBox(picFields_);
    box->setObjectName(QStringLiteral("CmbSearch(%1)").arg(index));
    box->setProperty("Index", index);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    connect(box, &QComboBox::editTextChanged, this,
            [this, index](const QString& text) { Busqueda(index, text); });
    // Tab order follows the columns, after the first box.
    if (index > 0)
        setTabOrder(CmbSearch_.back(), box);
    CmbSearch_.push_back(box);
    ColorCaja(index, false);
    return box;
}

// Matches the combo or its line edit, since both carry this filter; -1 for any other object.
int Lib_FrmCons3::IndexOfBox(const QObject* object) const {
    for (size_t i = 0; i < CmbSearch_.size(); ++i) {
        if (CmbSearch_[i] == object || CmbSearch_[i]->lineEdit() == object)
            return static_cast<int>(i);
    }
    return -1;
}

void Lib_FrmCons3::ColorCaja(int index, bool focused) {
    QComboBox* box = CmbSearch(index);
    if (!box)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, focused ? kColorFoco : kColorCaja);
    box->setPalette(palette);
}

// With UsarUDBC the dialog opens its own connection once and keeps it in udbc_ for its lifetime.
// Server, database, user, password and provider are copied from the shared object, and the
// dialog's connection text is used unless it is blank.
data::DB_Dll& Lib_FrmCons3::Datos() {
    if (!UsarUDBC)
        return data::SharedDB();
    if (!udbc_) {
        // A connection of its own, to the database the shared object is on.
        const data::DB_Dll& shared = data::SharedDB();
        udbc_ = std::make_unique<data::DB_Dll>();
        udbc_->gServidor = shared.gServidor;
        udbc_->gDBName = shared.gDBName;
        udbc_->gUsuario = shared.gUsuario;
        udbc_->gUserPassWord = shared.gUserPassWord;
        udbc_->gProveedor = shared.gProveedor;
        udbc_->OpenServerADODB(false, 3, gConnString.trimmed().isEmpty() ? shared.gConnString : gConnString,
                               false, false);
    }
    return *udbc_;
}

// Runs again on every reload (F5, Nueva Busqueda, date order), so it clears the rows and rebuilds
// everything from Sql.
void Lib_FrmCons3::Form_Load() {
    auto paso = [](auto&& step) { return startup::AttemptReporting(step, kRutinaCarga); };

    EsArticulos_ = Sql.contains(QLatin1String("articulos"), kAnyCase);
    Valores.clear();
    Cantidades.clear();
    model_->Clear();
    QFont lista = ListView1_->font();
    lista.setBold(true);
    lista.setPointSize(10);
    ListView1_->setFont(lista);

    // With no statement, only the form setup runs; the list stays empty and has no columns.
    if (Sql.trimmed().isEmpty()) {
        Utilidades_.FormSetup(this, 0);
        return;
    }

    Sql += QLatin1Char(' ');
    TablaConsulta_ = TablaDeConsulta(Sql);
    // Set only on the first load, so Nueva Busqueda returns to the statement the caller gave.
    if (SqlInicial_.isEmpty())
        SqlInicial_ = Sql;
    // F5 narrows SqlBase_, so each F5 refines the result of the last one.
    SqlBase_ = Sql;
    const auto [programa, adicional] = ProgramaDeTabla(TablaConsulta_);
    CmdNuevo_->setVisible(!programa.isEmpty());

    // When the statement fails the data layer tells the operator; the load then
    // shows no columns, and the reading of the closed recordset goes to the
    // load's own dialog like every other failure of the load.
    QString sentencia = Sql;
    Datos().AbrirRecordset(sentencia, rs_);

    model_->SetCheckable(CheckBoxes);
    CmdTodos_->setVisible(CheckBoxes);

    // A failing step returns false after it has been reported, and the load stops there. Sort,
    // widths and window size are then left as they were.
    if (!paso([this] { Encolumnar(); }))
        return;
    if (!paso([this] { Leer(1); }))
        return;

    QHeaderView* header = ListView1_->header();
    // The last clicked column and its direction survive reloads. The first load sorts column 0
    // ascending.
    if (OrdenarPorLwv) {
        const int column = ultimaColumnaOrdenada_.value_or(0);
        const Qt::SortOrder order =
            ultimaColumnaOrdenada_ ? header->sortIndicatorOrder() : Qt::AscendingOrder;
        model_->SortByColumn(column, order);
        header->setSortIndicator(column, order);
        header->setSortIndicatorShown(true);
    } else {
        header->setSortIndicatorShown(false);
    }
    // As the list control does, the first row starts selected.
    if (model_->rowCount() > 0)
        SeleccionaFila(0);

    // Setting the text fires editTextChanged, so the first row matching FiltroInicial is selected.
    if (!FiltroInicial.trimmed().isEmpty() && CmbSearch(0))
        CmbSearch(0)->setEditText(FiltroInicial);

    paso([this] {
        Datos().CierraRecordset(rs_);
        rs_ = adodb::Recordset();
    });

    // Saved widths override the computed ones before the window width is worked out from their
    // total.
    LeerAnchos();
    CalcularAncho();
    Utilidades_.FormSetup(this, 0);
    // The dialog opens with the first search box ready for typing.
    if (!isVisible() && CmbSearch(0))
        CmbSearch(0)->setFocus();
}

// UsarUDBC is turned off, but a connection already opened stays in udbc_ until the dialog is
// destroyed.
void Lib_FrmCons3::Form_Unload() {
    try {
        UsarUDBC = false;
        GrabarAnchos();
        model_->Clear();
    } catch (const std::exception& error) {
        ui::MsgBox(QString::fromLocal8Bit(error.what()), ui::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

void Lib_FrmCons3::Encolumnar() {
    EncolumnarDesde(rs_);
}

// Boxes are reused by position and keep the column name in "Tag" for F5. The width in letters is
// DefinedSize, 12 for money and decimal columns, 20 when the size is 0 or less, capped at 60;
// "@10" then adds 10. An 80-character column gives 60, or 70 with "@10".
void Lib_FrmCons3::EncolumnarDesde(const adodb::Recordset& rs) {
    // The old headings and search boxes go first: a statement that did not
    // open leaves an empty list, not the columns of the previous result.
    model_->SetColumns({});
    for (int i = 1; i < CmbSearchCount(); ++i)
        CmbSearch(i)->setVisible(false);
    const adodb::Fields fields = rs.GetFields();
    const long count = fields.Count();
    const bool articulos = Sql.contains(QLatin1String("V_MA_ARTICULOS"), kAnyCase) ||
                           Sql.contains(QLatin1String("STK_MA_ARTICULOS"), kAnyCase);
    static const QRegularExpression precio(QStringLiteral("^PRECIO([1-8])$"),
                                           QRegularExpression::CaseInsensitiveOption);

    QStringList headings;
    QList<int> widths;
    for (long i = 0; i < count; ++i) {
        const adodb::Field field = fields.Item(i);
        const QString name = field.Name();
        const int type = field.Type();
        long letters = field.DefinedSize();
        if (type == adodb::adCurrency || type == adodb::adNumeric)
            letters = kNumberLetters;
        if (letters <= 0)
            letters = kUnknownLetters;

        QComboBox* box =
            i < CmbSearchCount() ? CmbSearch(static_cast<int>(i)) : CreaCajaBusqueda(static_cast<int>(i));
        box->setProperty("Tag", name);
        box->setVisible(true);

        letters = std::min(letters, kMaxLetters);
        QString heading = name;
        // On an article statement, PRECIO3 is headed by the setting NOM_PCLASE3 when that setting
        // is not blank.
        if (const QRegularExpressionMatch match = precio.match(name); articulos && match.hasMatch()) {
            // The suite names its price classes.
            const QString nombreClase =
                startup::Cfg(QStringLiteral("NOM_PCLASE") + match.captured(1)).trimmed();
            if (!nombreClase.isEmpty())
                heading = nombreClase;
        }
        if (ValoresDefault == QLatin1String("@10"))
            letters += 10;
        headings.append(heading);
        widths.append(AnchoColumna(static_cast<int>(letters), heading));
    }
    // Box 0 stays visible even when the result has no columns, so there is always somewhere to
    // type.
    for (int i = static_cast<int>(count); i < CmbSearchCount(); ++i) {
        // Boxes of a wider earlier result.
        if (i > 0)
            CmbSearch(i)->setVisible(false);
    }

    model_->SetColumns(headings);
    QHeaderView* header = ListView1_->header();
    for (int i = 0; i < widths.size(); ++i)
        header->resizeSection(i, widths.at(i));
}

// The wider of two measures wins: the letters times the advance of 'X' plus the cell margin, or
// the heading text plus the header margins and sort-mark size.
int Lib_FrmCons3::AnchoColumna(int letras, const QString& titulo) const {
    // Measured in the list's own font (bold, size 10) and with the cell's
    // margins, so that a code of the declared size is not cut; never narrower
    // than its heading.
    const QStyle* style = ListView1_->style();
    const int margenCelda =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1_) + 1) + 2;
    const int letrasAncho =
        letras * QFontMetrics(ListView1_->font()).horizontalAdvance(QLatin1Char('X')) + margenCelda;
    const QHeaderView* header = ListView1_->header();
    const int margenTitulo = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                             style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margenCelda;
    const int tituloAncho = QFontMetrics(ListView1_->font()).horizontalAdvance(titulo) + margenTitulo;
    return std::max(letrasAncho, tituloAncho);
}

void Lib_FrmCons3::Leer(int32_t Cdesde, int32_t Cuantas) {
    // A recordset left closed by a failed statement fails here (3704), which the
    // load puts to the operator.
    if (rs_.EOF_())
        return;
    const adodb::Fields fields = rs_.GetFields();
    const int columns = static_cast<int>(fields.Count());
    // When the headings were not rebuilt for this recordset, for example after a failed
    // Encolumnar, no rows are added.
    if (columns != model_->columnCount())
        return;
    // A returned column missing from the result leaves every row unchecked.
    const long devuelta = CheckBoxes && !CampoDevuelto.isEmpty() ? fields.IndexOf(CampoDevuelto) : -1;

    // GetRows is column-major, values[column][row], so the row count is taken from the first
    // column.
    const std::vector<std::vector<adodb::Variant>> values = rs_.GetRows();
    const int rows = values.empty() ? 0 : static_cast<int>(values.front().size());
    std::vector<QString> cells;
    cells.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    std::vector<int> marcadas;
    for (int row = 0; row < rows; ++row) {
        // The first column is only trimmed; the others go through SaveFormat.
        cells.push_back(Utilidades_.FieldToText(values[0][static_cast<size_t>(row)]).trimmed());
        for (int column = 1; column < columns; ++column) {
            cells.push_back(Utilidades_.SaveFormat(
                Utilidades_.FieldToText(values[static_cast<size_t>(column)][static_cast<size_t>(row)])));
        }
        if (devuelta >= 0) {
            const QString valor =
                Utilidades_.FieldToText(values[static_cast<size_t>(devuelta)][static_cast<size_t>(row)])
                    .trimmed();
            // This is a substring test on ValoresDefault. With "10|20", the rows with 10 and 20
            // are checked, and so are rows with 1, 0 or 2.
            if (!valor.isEmpty() && ValoresDefault.contains(valor))
                marcadas.push_back(row);
        }
    }
    // Rows are appended after any already in the model, so the checked positions are offset by
    // first.
    const int first = model_->rowCount();
    model_->AppendRows(std::move(cells), rows);
    for (int row : marcadas)
        model_->SetChecked(first + row, true);
}

// Saved widths beyond the column count are ignored. Columns without a saved width keep their
// computed width.
void Lib_FrmCons3::LeerAnchos() {
    const std::optional<QList<int>> anchos = AnchosGuardados(shell::ProgramFolder(), TablaConsulta_);
    if (!anchos)
        return;
    QHeaderView* header = ListView1_->header();
    const int count = std::min(static_cast<int>(anchos->size()), model_->columnCount());
    for (int i = 0; i < count; ++i)
        header->resizeSection(i, Pixels(anchos->at(i)));
    UbicaCajas();
}

void Lib_FrmCons3::GrabarAnchos() {
    // Nothing is written when GrabarCfg is off, the table is unknown or the list has no columns.
    if (!GrabarCfg || TablaConsulta_.isEmpty() || model_->columnCount() == 0)
        return;
    QList<int> twips;
    for (int i = 0; i < model_->columnCount(); ++i)
        twips.append(TwipsOf(ListView1_->header()->sectionSize(i)));
    // A width file that cannot be written keeps the widths it had.
    GuardaAnchos(shell::ProgramFolder(), TablaConsulta_, twips);
}

// A column total of 600 px gives a list of 624 px; on a 1920 px screen, 624 + 24 < 1920, so the
// width is 643. A total of 1900 gives 1924, which reaches the screen, so the width is 1920 - 32 =
// 1888. Without a screen, the narrow branch always applies.
void Lib_FrmCons3::CalcularAncho() {
    int total = 0;
    for (int i = 0; i < model_->columnCount(); ++i)
        total += ListView1_->header()->sectionSize(i);
    anchoTotal_ = total;

    const int anchoLista = total + Pixels(360);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int anchoPantalla = screen ? screen->availableGeometry().width() : anchoLista + Pixels(720);
    int ancho =
        anchoLista + Pixels(360) >= anchoPantalla ? anchoPantalla - Pixels(480) : anchoLista + Pixels(280);
    ancho = std::max(ancho, kAnchoMinimo);
    resize(ancho, height());
    // The window may have kept its width; place everything for it all the same.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int ancho = width();
    const int alto = height();

    Label1_->adjustSize();
    Label1_->move(kMargen * 2, (kCabecera - Label1_->height()) / 2);
    lblFieldName_->setGeometry(Label1_->geometry().right() + 12, 0, ancho / 2, kCabecera);
    const QSize botonChico(96, kAltoBoton - 4);
    CmdNuevo_->setGeometry(ancho - kMargen * 2 - botonChico.width(), (kCabecera - botonChico.height()) / 2,
                           botonChico.width(), botonChico.height());
    // When Nuevo is hidden, Marcar takes its place; otherwise it sits 6 px to its left.
    const int xTodos = CmdNuevo_->isHidden() ? CmdNuevo_->x() : CmdNuevo_->x() - 6 - botonChico.width();
    CmdTodos_->setGeometry(xTodos, CmdNuevo_->y(), botonChico.width(), botonChico.height());

    // The buttons at the bottom: Aceptar at the left, Cancelar centred,
    // Nueva Busqueda at the right.
    Frame1_->setGeometry(0, alto - kAltoMarco, ancho, kAltoMarco);
    const int yBoton = (kAltoMarco - kAltoBoton) / 2;
    // Pixels(100) is 7, so Aceptar starts at x 11. Pixels(150) is 10 on the right.
    CmdAceptar_->setGeometry(Pixels(100) + kMargen, yBoton, kAnchoBoton, kAltoBoton);
    cmdCancelar_->setGeometry((ancho - kAnchoBoton) / 2, yBoton, kAnchoBoton, kAltoBoton);
    CmdNueva_->setGeometry(ancho - kAnchoBoton - Pixels(150) - kMargen, yBoton, kAnchoBoton, kAltoBoton);

    AcomodaLista();
}

void Lib_FrmCons3::AcomodaLista() {
    // A list wider than the window scrolls sideways under HScroll1, its search
    // boxes with it; the list keeps its own vertical scroll bar in sight.
    const int visible = width() - 2 * kMargen;
    // The bar is needed when the list's own range is not empty. The panel height is clamped at 0
    // for a very short window.
    const bool desplaza = ListView1_->horizontalScrollBar()->maximum() > 0;
    const int altoScroll = desplaza ? HScroll1_->sizeHint().height() : 0;
    const int altoPanel = std::max(0, height() - kAltoMarco - altoScroll - kCabecera);
    HScroll1_->setVisible(desplaza);
    HScroll1_->setGeometry(kMargen, kCabecera + altoPanel, visible, altoScroll);
    picFields_->setGeometry(kMargen, kCabecera, visible, altoPanel);
    const int altoCaja = CmbSearch(0) ? CmbSearch(0)->sizeHint().height() : 0;
    // The list starts under the row of search boxes.
    ListView1_->setGeometry(0, altoCaja + 2, visible - 1, std::max(0, altoPanel - altoCaja - 2));
    UbicaCajas();
}

void Lib_FrmCons3::AplicaScroll() {
    const QScrollBar* lista = ListView1_->horizontalScrollBar();
    HScroll1_->setRange(lista->minimum(), lista->maximum());
    HScroll1_->setPageStep(lista->pageStep());
    HScroll1_->setSingleStep(lista->singleStep());
    HScroll1_->setValue(lista->value());
    // Showing or hiding the bar changes the list's height only, so this settles at once.
    if (HScroll1_->isHidden() == (lista->maximum() > 0) && !acomodando_) {
        acomodando_ = true;
        AcomodaLista();
        acomodando_ = false;
    }
}

// Positions follow sectionViewportPosition, so the boxes move with horizontal scrolling. Each box
// is Pixels(50), that is 3 px, narrower than its column. Box 0 with no columns spans the list's
// width. Boxes past the columns are not moved, because they are hidden.
void Lib_FrmCons3::UbicaCajas() {
    // Each search box sits over its column, 50 twips narrower.
    const QHeaderView* header = ListView1_->header();
    const int origen = ListView1_->x() + header->x();
    for (int i = 0; i < CmbSearchCount(); ++i) {
        QComboBox* box = CmbSearch(i);
        const int altoCaja = box->sizeHint().height();
        if (i < model_->columnCount()) {
            const int x = origen + header->sectionViewportPosition(i);
            box->setGeometry(x, 0, std::max(0, header->sectionSize(i) - Pixels(50)), altoCaja);
        } else if (i == 0) {
            box->setGeometry(origen, 0, std::max(0, ListView1_->width() - 2 * header->x()), altoCaja);
        }
    }
}

void Lib_FrmCons3::SeleccionaFila(int row) {
    const QModelIndex index = model_->index(row, 0);
    if (!index.isValid())
        return;
    ListView1_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1_->scrollTo(index, QAbstractItemView::EnsureVisible);
}

int Lib_FrmCons3::FilaSeleccionada() const {
    const QModelIndexList rows = ListView1_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// Returns the row found, or -1, and moves the selection only on a hit.
int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) {
    const int row = model_->FindPrefix(Clave, QueValor.trimmed());
    if (row >= 0)
        SeleccionaFila(row);
    return row;
}

// Returns a 1-based index, or 0 when no heading matches after trimming and ignoring case. Headings
// renamed from price-class settings no longer match their PRECIOn column name.
int16_t Lib_FrmCons3::IndiceColumna(const QString& Columna) const {
    const QStringList headings = model_->Headings();
    const QString buscada = Columna.trimmed();
    for (int i = 0; i < headings.size(); ++i) {
        if (headings.at(i).trimmed().compare(buscada, kAnyCase) == 0)
            return static_cast<int16_t>(i + 1);
    }
    return 0;
}

// The 0 from an unmatched column gives an empty value.
QString Lib_FrmCons3::ValorCelda(int row, int16_t columna) const {
    // Index 1 is the row's text, higher ones its sub-items: list column index - 1.
    if (columna <= 0 || columna > model_->columnCount())
        return {};
    return model_->Text(row, columna - 1);
}

void Lib_FrmCons3::CmbSearch_F5(int Index) {
    QComboBox* box = CmbSearch(Index);
    if (!box)
        return;
    // The column searched is the one stored in the box's Tag by EncolumnarDesde.
    const NarrowedSearch busqueda = NarrowStatement(Sql, SqlBase_, box->property("Tag").toString(),
                                                    box->currentText(), CfgUsaConsultaLIKE);
    if (!CfgUsaConsultaLIKE)
        box->setEditText(busqueda.Texto);
    // Both Sql and SqlBase_ take the narrowed statement, so the next F5 narrows further; Nueva
    // Busqueda returns to SqlInicial_.
    Sql = busqueda.Sql;
    box->setEditText(QString());
    SqlBase_ = Sql;
    Form_Load();
    box->setFocus();
}

// A heading with "fecha" or "VENCIMIENTO" is re-queried in database order, but only when the
// statement has no "order" anywhere. Otherwise a second click on the same sorted column flips
// ascending and descending, and any other column starts ascending.
void Lib_FrmCons3::ListView1_ColumnClick(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    const QString heading = model_->Headings().at(column);
    if ((heading.contains(QLatin1String("fecha"), kAnyCase) ||
         heading.contains(QLatin1String("VENCIMIENTO"), kAnyCase)) &&
        !Sql.contains(QLatin1String("order"), kAnyCase)) {
        // Dates shown as text would sort by day first; the database orders them.
        OrdenarPorFecha(heading);
        return;
    }
    QHeaderView* header = ListView1_->header();
    Qt::SortOrder order = Qt::AscendingOrder;
    if (ultimaColumnaOrdenada_ == column && header->isSortIndicatorShown()) {
        order = header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    ultimaColumnaOrdenada_ = column;
    model_->SortByColumn(column, order);
    header->setSortIndicator(column, order);
    header->setSortIndicatorShown(true);
    const int selected = FilaSeleccionada();
    if (selected >= 0)
        ListView1_->scrollTo(model_->index(selected, 0), QAbstractItemView::EnsureVisible);
}

// List sorting is turned off so the database order stands; fechahorafinromaneo is ordered
// descending.
void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
    OrdenarPorLwv = false;
    ultimaColumnaOrdenada_.reset();
    const QString anterior = Sql;
    Sql = Sql + QStringLiteral(" order by ") + Cual;
    if (Cual.compare(QLatin1String("fechahorafinromaneo"), kAnyCase) == 0)
        Sql += QStringLiteral(" desc");
    Form_Load();
    // The next F5 refines the statement as it was, not the ordered one: a filter
    // after the ORDER BY would not run.
    Sql = anterior;
    SqlBase_ = anterior;
}

// With no row selected, the dialog accepts and leaves every return empty. Each name in
// CmpsDevueltos adds one value, and an unmatched name adds "".
void Lib_FrmCons3::CmdAceptar_Click() {
    if (!CheckBoxes) {
        const int row = FilaSeleccionada();
        if (row < 0) {
            QDialog::accept();
            return;
        }
        for (const QString& campo : CmpsDevueltos)
            Valores.append(ValorCelda(row, IndiceColumna(campo)));
        if (UsaCantidades) {
            if (const std::optional<double> cantidad = model_->Quantity(row))
                Cantidades.append(*cantidad);
        }
        if (!CampoDevuelto.trimmed().isEmpty())
            ValorDevuelto = ValorCelda(row, IndiceColumna(CampoDevuelto));
        QDialog::accept();
        return;
    }

    // In check mode the returned column defaults to the first heading. Each checked row adds its
    // value, and a quantity of 0 when none was entered.
    if (CampoDevuelto.isEmpty() && model_->columnCount() > 0)
        CampoDevuelto = model_->Headings().front();
    const int16_t columna = IndiceColumna(CampoDevuelto);
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (!model_->Checked(row))
            continue;
        Valores.append(ValorCelda(row, columna));
        if (UsaCantidades)
            Cantidades.append(model_->Quantity(row).value_or(0.0));
    }
    QDialog::accept();
}

void Lib_FrmCons3::cmdCancelar_Click() {
    ValorDevuelto = QString();
    Valores.clear();
    Cantidades.clear();
    QDialog::reject();
}

// Esc and the window's close button go through reject, so they clear the returns as Cancelar does.
void Lib_FrmCons3::reject() {
    cmdCancelar_Click();
}

void Lib_FrmCons3::CmdNueva_Click() {
    Sql = SqlInicial_;
    Form_Load();
    if (CmbSearch(0))
        CmbSearch(0)->setFocus();
}

// Inverts each row's check rather than checking all of them.
void Lib_FrmCons3::CmdTodos_Click() {
    for (int row = 0; row < model_->rowCount(); ++row)
        model_->SetChecked(row, !model_->Checked(row));
}

// Compares the trimmed upper-case name. The second value is the argument for the program: "1" for
// customers, "0" for suppliers, both through one program. An empty pair hides Nuevo.
std::pair<QString, QString> Lib_FrmCons3::ProgramaDeTabla(const QString& TablaConsulta) {
    const QString tabla = TablaConsulta.trimmed().toUpper();
    if (tabla == QLatin1String("V_TA_RUBROS") || tabla == QLatin1String("V_TA_UNIDAD")) {
        return {QStringLiteral("SHELL:V_TA_TABLAS"), TablaConsulta.trimmed()};
    }
    if (tabla == QLatin1String("VT_CLIENTES"))
        return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("1")};
    if (tabla == QLatin1String("VT_PROVEEDORES")) {
        return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("0")};
    }
    if (tabla == QLatin1String("V_TA_TECNICOS"))
        return {QStringLiteral("SHELL:V_TA_Tecnicos"), QString()};
    if (tabla == QLatin1String("V_TA_VENDEDORES"))
        return {QStringLiteral("SHELL:V_TA_VENDEDORES"), QString()};
    if (tabla == QLatin1String("V_MA_ARTICULOS") || tabla == QLatin1String("VT_MA_ARTICULOS")) {
        return {QStringLiteral("SHELL:V_MA_ARTICULOS"), QString()};
    }
    return {};
}

void Lib_FrmCons3::CmdNuevo_Click() {
    auto [programa, adicional] = ProgramaDeTabla(TablaConsulta_);
    if (programa.isEmpty())
        return;
    int32_t idProceso = 0;
    startup::MenuExes(programa, adicional, idProceso);
}

bool Lib_FrmCons3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1_) {
        if (event->type() == QEvent::KeyPress)
            return ListaKeyPress(static_cast<QKeyEvent*>(event));
        return QDialog::eventFilter(watched, event);
    }
    const int index = IndexOfBox(watched);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    // Events are passed on to the base after these cases; only the key handlers can consume one.
    switch (event->type()) {
        case QEvent::KeyPress:
            return CajaKeyPress(index, static_cast<QKeyEvent*>(event));
        // The last box to get the focus receives what is typed on the list, and its heading is
        // shown beside the title.
        case QEvent::FocusIn:
            ColumnaBusqueda_ = index;
            ColorCaja(index, true);
            lblFieldName_->setText(index < model_->columnCount() ? model_->Headings().at(index) : QString());
            break;
        case QEvent::FocusOut:
            ColorCaja(index, false);
            break;
        case QEvent::MouseButtonRelease:
            // A click in the text reruns the search with the current text.
            if (QComboBox* box = CmbSearch(index); box && watched == box->lineEdit()) {
                Busqueda(index, box->currentText());
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

bool Lib_FrmCons3::CajaKeyPress(int index, QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F5:
            CmbSearch_F5(index);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        // A copy of the key is sent to the list, and the focus stays there afterwards.
        case Qt::Key_PageDown: {
            // The list moves its selection; the typing goes on there.
            QKeyEvent copia(event->type(), event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(ListView1_, &copia);
            ListView1_->setFocus();
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CmdAceptar_Click();
            return true;
        // Other keys return false, so the combo box edits as usual.
        default:
            return false;
    }
}

bool Lib_FrmCons3::ListaKeyPress(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CmdAceptar_Click();
        return true;
    }
    const int row = FilaSeleccionada();
    // In check mode Space toggles the selected row; otherwise Space is typed into the search box.
    if (CheckBoxes && key == Qt::Key_Space) {
        if (row >= 0)
            model_->SetChecked(row, !model_->Checked(row));
        return true;
    }
    // With quantities on, Delete clears the row's quantity and Insert asks for one. A cancelled or
    // blank answer leaves the quantity as it was.
    if (UsaCantidades && (key == Qt::Key_Insert || key == Qt::Key_Delete)) {
        if (row < 0)
            return true;
        if (key == Qt::Key_Delete) {
            model_->SetQuantity(row, std::nullopt);
            return true;
        }
        const std::optional<QString> cantidad =
            ui::CurrentOperator().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                           QStringLiteral("Carga de Datos"), QString());
        if (cantidad && !cantidad->trimmed().isEmpty()) {
            model_->SetQuantity(row, Utilidades_.TextToNumber(*cantidad));
        }
        return true;
    }

    const bool borrar = key == Qt::Key_Backspace;
    const QString text = event->text();
    bool escribir = false;
    if (!borrar && text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const char16_t code = text.at(0).unicode();
        // Only these code ranges, letters and (outside check mode) space count as typing; any
        // other key goes to the list.
        escribir = (code >= 47 && code <= 93) || (code >= 97 && code <= 125) || text.at(0).isLetter() ||
                   (code == u' ' && !CheckBoxes);
    }
    if (!borrar && !escribir)
        return false;

    // What is typed on the list goes to the search box last used.
    QComboBox* box = CmbSearch(ColumnaBusqueda_);
    // A hidden last-used box falls back to box 0.
    if (!box || box->isHidden())
        box = CmbSearch(0);
    if (!box)
        return false;
    box->setFocus();
    QLineEdit* edit = box->lineEdit();
    // The cursor moves to the end without selecting, so the key adds to the text rather than
    // replacing it.
    edit->end(false);
    if (borrar) {
        edit->backspace();
    } else {
        edit->insert(text);
    }
    return true;
}

}  // namespace vandria::lookup
