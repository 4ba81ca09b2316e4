// The screen of who holds a task.

#include "quien/widgets/FrmQuienTiene.h"

#include "data/Session.h"
#include "platform/ui/Operator.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace vandria::quien {

namespace {

// Window title, reused by nothing else; kAviso titles every message box of the screen.
const QString kTitulo = QStringLiteral("Quién tiene una tarea");
const QString kAviso = QStringLiteral("Aviso al operador");

// Sets the object name and returns the same pointer, so a widget is created and named in one
// expression and can later be found with findChild.
template <typename W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The one open screen; QPointer turns null when the window is deleted on close, so Mostrar then
// builds a new one.
QPointer<FrmQuienTiene> abierta;

}  // namespace

// The entries as the grid shows them; a whole branch of a large menu gives
// tens of thousands of rows, which a model serves without an item per cell.
class TenenciasModel final : public QAbstractTableModel {
public:
    // The model holds a pointer to the form's list, not a copy; a null pointer shows an empty
    // grid.
    explicit TenenciasModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The reset around the swap makes the views drop their rows before the pointed list may
    // change.
    void Muestra(const QList<Tenencia>* tenencias) {
        beginResetModel();
        tenencias_ = tenencias;
        endResetModel();
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !tenencias_ ? 0 : static_cast<int>(tenencias_->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }

    // Only the display role is served; column 4 falls to the default and shows Como.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !tenencias_ || role != Qt::DisplayRole)
            return {};
        const Tenencia& t = (*tenencias_)[index.row()];
        switch (index.column()) {
            case 0:
                return t.titular;
            case 1:
                return t.esGrupo ? QStringLiteral("Grupo") : QStringLiteral("Usuario");
            case 2:
                return t.tarea;
            case 3:
                return t.nombreTarea;
            default:
                return t.Como();
        }
    }

    // Vertical headers and other roles go to the base class; a section outside 0..4 gives an empty
    // value through value().
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const QStringList titulos = {QStringLiteral("Usuario o grupo"), QStringLiteral("Tipo"),
                                            QStringLiteral("Tarea"), QStringLiteral("Descripción"),
                                            QStringLiteral("Cómo")};
        return titulos.value(section);
    }

private:
    const QList<Tenencia>* tenencias_ = nullptr;
};

// Qt::Window makes the screen a window of its own even with a parent.
FrmQuienTiene::FrmQuienTiene(const QString& sistema, QWidget* parent)
    : QWidget(parent, Qt::Window), sistema_(sistema) {
    setObjectName(QStringLiteral("FrmQuienTiene"));
    setWindowTitle(kTitulo);
    txtTarea = Named(new QLineEdit(this), QStringLiteral("txtTarea"));
    txtTarea->setPlaceholderText(QStringLiteral("Clave de la tarea"));
    chkRama = Named(new QCheckBox(QStringLiteral("Incluir las tareas de la rama"), this),
                    QStringLiteral("chkRama"));
    cmdBuscar = Named(new QPushButton(QStringLiteral("&Buscar"), this), QStringLiteral("cmdBuscar"));
    grdQuienTiene = Named(new QTableView(this), QStringLiteral("grdQuienTiene"));
    // Parented to the grid, so it is freed with it.
    modelo_ = new TenenciasModel(grdQuienTiene);
    grdQuienTiene->setModel(modelo_);
    grdQuienTiene->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdQuienTiene->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdQuienTiene->verticalHeader()->setVisible(false);
    // A fixed row height from the font plus 6 pixels, so no row is measured on its own.
    grdQuienTiene->verticalHeader()->setDefaultSectionSize(grdQuienTiene->fontMetrics().height() + 6);
    grdQuienTiene->horizontalHeader()->setStretchLastSection(true);
    grdQuienTiene->setAlternatingRowColors(true);
    lblCantidad = Named(new QLabel(this), QStringLiteral("lblCantidad"));
    cmdExportarCsv =
        Named(new QPushButton(QStringLiteral("Exportar &CSV..."), this), QStringLiteral("cmdExportarCsv"));
    cmdExportarPdf =
        Named(new QPushButton(QStringLiteral("Exportar &PDF..."), this), QStringLiteral("cmdExportarPdf"));

    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Tarea:"), this));
    filtro->addWidget(txtTarea, 1);
    filtro->addWidget(chkRama);
    filtro->addWidget(cmdBuscar);
    auto* botones = new QHBoxLayout;
    botones->addWidget(lblCantidad, 1);
    botones->addWidget(cmdExportarCsv);
    botones->addWidget(cmdExportarPdf);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(filtro);
    principal->addWidget(grdQuienTiene, 1);
    principal->addLayout(botones);
    resize(820, 480);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
    connect(txtTarea, &QLineEdit::returnPressed, this, [this] { Buscar(); });
    connect(cmdExportarCsv, &QPushButton::clicked, this, [this] {
        Exporta(QStringLiteral("CSV"), QStringLiteral("Archivos CSV (*.csv)"), QStringLiteral("csv"));
    });
    connect(cmdExportarPdf, &QPushButton::clicked, this, [this] {
        Exporta(QStringLiteral("PDF"), QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral("pdf"));
    });
    // With the box still empty this only sets the prompt in lblCantidad and disables both exports.
    Buscar();
}

FrmQuienTiene::~FrmQuienTiene() = default;

// sistema and parent count only when the screen is created; an open screen keeps its system and,
// with a blank key, its current search.
FrmQuienTiene* FrmQuienTiene::Mostrar(const QString& sistema, const QString& tarea, QWidget* parent) {
    if (!abierta) {
        abierta = new FrmQuienTiene(sistema, parent);
        abierta->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    if (!tarea.trimmed().isEmpty()) {
        abierta->txtTarea->setText(tarea.trimmed());
        // Setting the text starts no search by itself, so Buscar is called here.
        abierta->Buscar();
    }
    abierta->show();
    abierta->raise();
    abierta->activateWindow();
    return abierta;
}

// buscada_ and conRama_ keep what was searched, so Titulo and the exports follow the last search,
// not later edits of the box.
void FrmQuienTiene::Buscar() {
    buscada_ = txtTarea->text().trimmed();
    conRama_ = chkRama->isChecked();
    // The model lets go of the list before it is cleared, and gets it back only after the new
    // read.
    modelo_->Muestra(nullptr);
    tenencias_.clear();
    if (!buscada_.isEmpty()) {
        try {
            // On an exception tenencias_ stays as cleared, so the grid is empty and the label says
            // nobody holds the task.
            tenencias_ = QuienTiene(data::SharedDB(), sistema_, buscada_, conRama_);
        } catch (const std::exception& error) {
            ui::MsgBox("No se pudo leer quién tiene la tarea.\n\n" + QString::fromStdString(error.what()),
                       ui::vbCritical + ui::vbOKOnly, kAviso);
        }
    }
    modelo_->Muestra(&tenencias_);
    // Widths from the first rows: measuring every row of a large branch costs seconds.
    grdQuienTiene->horizontalHeader()->setResizeContentsPrecision(200);
    grdQuienTiene->resizeColumnsToContents();
    if (buscada_.isEmpty())
        lblCantidad->setText(QStringLiteral("Escriba la clave de una tarea"));
    else if (tenencias_.isEmpty())
        lblCantidad->setText(QStringLiteral("Nadie tiene la tarea ") + buscada_);
    else
        lblCantidad->setText(tenencias_.size() == 1
                                 ? QStringLiteral("1 fila")
                                 : QString::number(tenencias_.size()) + QStringLiteral(" filas"));
    // Both exports need at least one row.
    cmdExportarCsv->setEnabled(!tenencias_.isEmpty());
    cmdExportarPdf->setEnabled(!tenencias_.isEmpty());
}

QString FrmQuienTiene::Titulo() const {
    return (conRama_ ? QStringLiteral("Quién tiene la rama de la tarea ")
                     : QStringLiteral("Quién tiene la tarea ")) +
           buscada_;
}

// Fails when the file cannot be opened, when write returns a negative count, or when flush fails;
// the operator gets one message with the file's error text and the result is false.
bool FrmQuienTiene::Escribe(const QString& archivo, const QByteArray& contenido) {
    QFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) || salida.write(contenido) < 0 ||
        !salida.flush()) {
        ui::MsgBox("No se pudo escribir el archivo " + archivo + ".\n\n" + salida.errorString(),
                   ui::vbCritical + ui::vbOKOnly, kAviso);
        return false;
    }
    return true;
}

bool FrmQuienTiene::ExportaCsv(const QString& archivo) {
    // The CSV text is written as UTF-8.
    return Escribe(archivo, QuienTieneCsv(tenencias_).toUtf8());
}

bool FrmQuienTiene::ExportaPdf(const QString& archivo) {
    return Escribe(archivo, QuienTienePdf(tenencias_, Titulo()));
}

void FrmQuienTiene::Exporta(const QString& tipo, const QString& filtro, const QString& extension) {
    // The key goes into the proposed name with nothing a file name cannot hold.
    QString clave = buscada_;
    // Example: key "A.1 B" becomes "A_1_B", proposing quien-tiene-A_1_B.csv.
    for (QChar& c : clave)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    const QString propuesto = QStringLiteral("quien-tiene-") + clave + QLatin1Char('.') + extension;
    const QString archivo =
        QFileDialog::getSaveFileName(this, QStringLiteral("Exportar a ") + tipo, propuesto, filtro);
    // A cancelled dialog returns an empty name.
    if (archivo.isEmpty())
        return;
    // Any tipo other than "PDF" writes CSV.
    const bool escrito = tipo == QLatin1String("PDF") ? ExportaPdf(archivo) : ExportaCsv(archivo);
    if (escrito)
        ui::MsgBox(QString::number(tenencias_.size()) + " filas exportadas a " + archivo,
                   ui::vbInformation + ui::vbOKOnly, kAviso);
}

}  // namespace vandria::quien
