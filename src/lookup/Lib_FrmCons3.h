#pragma once

#include "platform/adodb/Recordset.h"
#include "platform/adodb/Variant.h"
#include "suite/Utilidades.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeView;
class QWidget;

namespace vandria::data {
class DB_Dll;
}

namespace vandria::lookup {

class LookupListModel;

// A collection of values handed between the lookup request and its dialog.
using Coleccion = QList<adodb::Variant>;

// The lookup dialog "Consulta...": runs a SELECT, shows one list column per
// result column with a search box above each, narrows the statement with F5,
// jumps to the first row starting with what is typed, sorts by a heading click,
// and returns the picked row's value. The lookup request sets the public members,
// runs Form_Load, shows it modally and reads the results back; a fresh dialog is
// used for every lookup.
//
// Controls keep their names as objectName: Label1, lblFieldName, picFields,
// "CmbSearch(0)" ... "CmbSearch(n)" (the search-box array; Tag and Index as
// properties), HScroll1, ListView1, Frame1, CmdAceptar, cmdCancelar, CmdNueva,
// CmdTodos, CmdNuevo.
class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    QString Sql;                      // the statement shown; narrowed by F5
    QString CampoDevuelto;            // column whose value CmdAceptar returns
    adodb::Variant ValorDevuelto;     // the value returned
    QString FiltroInicial;            // put into the first search box after the load
    QString CampoBusqueda;            // the caller's search column; kept, not used
    bool OrdenarPorLwv = false;       // the list sorts itself (else the statement's order)
    bool CheckBoxes = false;          // a check box per row: several rows can be picked
    bool UsaCantidades = false;       // a quantity can be entered per row (Insert / Delete)
    QStringList CmpsDevueltos;        // columns whose values CmdAceptar adds to Valores
    Coleccion Valores;                // values picked
    Coleccion Cantidades;             // quantities picked
    QString ValoresDefault;           // multi-pick: rows whose returned value occurs here start checked;
                                      // "@10" widens every column
    bool CfgUsaConsultaLIKE = false;  // F5 matches anywhere (else at the start of the column)
    QString MuestraStock;             // stock colouring of article lists ("SI")
    adodb::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString gConnString;     // connection text of the second data-access object (UsarUDBC)
    bool GrabarCfg = false;  // column widths are saved when the dialog closes
    bool UsarUDBC = false;   // run the statement on a data-access object of its own

    // Runs the statement and fills the list (also run again by F5, CmdNueva and
    // date sorting). Failures go to the error dialog (routine "FORM_LOAD"):
    // "Reintentar" repeats the step, "Ignorar" goes on, anything else leaves the
    // dialog as far as it got. A statement that fails leaves the list empty.
    void Form_Load();
    // What closing the dialog does: UsarUDBC off, the widths saved when GrabarCfg,
    // the rows cleared.
    void Form_Unload();

    // One list column and search box per result column, with its width.
    void Encolumnar();
    // One list row per row of the open recordset (Cuantas is not used).
    void Leer(int32_t Cdesde, int32_t Cuantas = 0);
    // The width of a column `letras` letters "X" wide, as the list shows it.
    int AnchoColumna(int letras, const QString& titulo) const;
    // Places the search boxes over their columns and sizes the window to the list.
    void CalcularAncho();
    // Shows the statement ordered by a date column (the database orders it).
    void OrdenarPorFecha(const QString& Cual);
    // Selects and shows the first row whose text in column Clave (0 the first)
    // starts with QueValor, trimmed, ignoring case; returns its row, -1 when none.
    int Busqueda(int Clave, const QString& QueValor);
    // The 1-based index of the first column whose heading is Columna (trimmed,
    // ignoring case); 0 when none.
    int16_t IndiceColumna(const QString& Columna) const;

    // F5 in search box Index: narrows the statement by its text and loads again.
    void CmbSearch_F5(int Index);
    // Sorting by a heading click (column 0 the first).
    void ListView1_ColumnClick(int column);

    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdNueva_Click();
    void CmdTodos_Click();
    void CmdNuevo_Click();

    // The program entry and additional value that maintain a table; empty entry
    // when no program does.
    static std::pair<QString, QString> ProgramaDeTabla(const QString& TablaConsulta);

    // Controls.
    QComboBox* CmbSearch(int index) const;
    int CmbSearchCount() const { return static_cast<int>(CmbSearch_.size()); }
    QTreeView* ListView1() const { return ListView1_; }
    LookupListModel& Lista() const { return *model_; }

    // Private state, for reading.
    const QString& SqlInicial() const { return SqlInicial_; }
    const QString& SqlBase() const { return SqlBase_; }
    const QString& TablaConsulta() const { return TablaConsulta_; }
    int ColumnaBusqueda() const { return ColumnaBusqueda_; }
    bool EsArticulos() const { return EsArticulos_; }

    // The selected row (screen order), -1 when none.
    int FilaSeleccionada() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape and the window's close box cancel.
    void reject() override;

private:
    QComboBox* CreaCajaBusqueda(int index);
    int IndexOfBox(const QObject* object) const;
    bool CajaKeyPress(int index, class QKeyEvent* event);
    bool ListaKeyPress(QKeyEvent* event);
    void LeerAnchos();
    void GrabarAnchos();
    void UbicaCajas();
    void AcomodaLista();
    void AplicaScroll();
    void SeleccionaFila(int row);
    void ColorCaja(int index, bool focused);
    void EncolumnarDesde(const adodb::Recordset& rs);
    QString ValorCelda(int row, int16_t columna) const;
    data::DB_Dll& Datos();

    QString SqlInicial_;
    QString SqlBase_;
    QString TablaConsulta_;
    int ColumnaBusqueda_ = 0;
    bool EsArticulos_ = false;
    adodb::Recordset rs_;
    suite::Utilidades Utilidades_;
    std::unique_ptr<data::DB_Dll> udbc_;
    std::optional<int> ultimaColumnaOrdenada_;
    int anchoTotal_ = 0;  // pixels of all columns, from CalcularAncho
    bool acomodando_ = false;

    QLabel* Label1_ = nullptr;
    QLabel* lblFieldName_ = nullptr;
    QWidget* picFields_ = nullptr;
    std::vector<QComboBox*> CmbSearch_;
    QScrollBar* HScroll1_ = nullptr;
    QTreeView* ListView1_ = nullptr;
    LookupListModel* model_ = nullptr;
    QFrame* Frame1_ = nullptr;
    QPushButton* CmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QPushButton* CmdNueva_ = nullptr;
    QPushButton* CmdTodos_ = nullptr;
    QPushButton* CmdNuevo_ = nullptr;
};

}  // namespace vandria::lookup
