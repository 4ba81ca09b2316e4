#include "authorization/CargaArbolMenu.h"

#include "authorization/ImageList.h"
#include "authorization/TaskTree.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "data/StepRunner.h"
#include "platform/adodb/Recordset.h"
#include "platform/ui/Operator.h"
#include "platform/ui/ProgramExit.h"
#include "startup/Configuracion.h"
#include "startup/ReportaError.h"
#include "startup/Steps.h"
#include "suite/Utilidades.h"

#include <QCoreApplication>
#include <QHash>

#include <array>

namespace vandria::authorization {

namespace {

// The suite's modules as they are recognised by the leading characters of a
// task key. The order matters: a later match overrides an earlier one, so that
// D4020 (production orders) wins over D40 (work orders), and D5080 and D5090
// over D50 (purchases).
struct Modulo {
    const char* claveCodigo;
    const char* codigoPorDefecto;
    const char* claveInterruptor;
};

constexpr std::array<Modulo, 10> kModulos = {{
    {"TitPresupuesto", "D30", "ModuloPresupuesto"},
    {"TitOrdenDeTrabajo", "D40", "ModuloOrdenDeTrabajo"},
    {"TitOrdenDeProduccion", "D4020", "ModuloOrdenDeProduccion"},
    {"TitCompras", "D50", "ModuloCompra"},
    {"TitOrdenDeCompra", "D5080", "ModuloOrdenDeCompra"},
    {"TitOrdenDePago", "D5090", "ModuloOrdenDePago"},
    {"TitVentas", "D60", "ModuloVenta"},
    {"TitCajayBancos", "D75", "ModuloCajayBanco"},
    {"TitStock", "D80", "ModuloStock"},
    {"TitContable", "D95", "ModuloContable"},
}};

struct EstadoModulo {
    QString codigo;
    bool visible = true;
};

// Failure of the tree control when a key is already in use.
constexpr long kKeyNotUnique = 35602;

// How often, in rows, the build lets pending window events run.
constexpr int kRowsBetweenEvents = 500;

bool TieneFilas(const adodb::Recordset& rs) {
    return rs.State() == adodb::adStateOpen && !rs.EOF_();
}

std::array<EstadoModulo, kModulos.size()> LeeModulos() {
    if (startup::Cfg(QStringLiteral("TitOrdenDeTrabajo")).trimmed().isEmpty()) {
        for (const Modulo& modulo : kModulos) {
            startup::GrabaDfg(QString::fromLatin1(modulo.claveCodigo),
                              QString::fromLatin1(modulo.codigoPorDefecto), QString(), false,
                              QString::fromLatin1(startup::kGrupoDatos), true);
        }
    }
    std::array<EstadoModulo, kModulos.size()> estados;
    for (size_t i = 0; i < kModulos.size(); ++i) {
        estados[i].codigo = startup::Cfg(QString::fromLatin1(kModulos[i].claveCodigo)).trimmed();
        // Only the exact word "NO" switches a module off.
        estados[i].visible =
            startup::Cfg(QString::fromLatin1(kModulos[i].claveInterruptor)).trimmed() != "NO";
    }
    return estados;
}

// Whether a child row is shown: the switch of the last module whose code starts
// its key. An empty code starts every key.
bool FilaVisible(const QString& clave, const std::array<EstadoModulo, kModulos.size()>& estados) {
    const QString recortada = clave.trimmed();
    bool visible = true;
    for (const EstadoModulo& estado : estados)
        if (recortada.left(estado.codigo.size()) == estado.codigo)
            visible = estado.visible;
    return visible;
}

[[noreturn]] void SinTablaMenu() {
    ui::MsgBox(
        QStringLiteral("No se ha encontrado la Tabla Menú del Sistma, verifique si se ha conectado a la base "
                       "de datos correcta, o si tiene permiso para leer esta base..."),
        ui::vbCritical + ui::vbOKOnly, QStringLiteral("ATENCIóN!!!"));
    ui::EndProgram(0);
}

// Opens the enabled menu of the system into `rs`. With no enabled row, a menu
// for "ORBA" proves that the table is there: the order is repaired and the menu
// read once more, and a second empty reading gives an empty tree. Without any
// "ORBA" row the program cannot work and ends.
bool AbreMenu(adodb::Recordset& rs, const QString& sistema) {
    data::DB_Dll& db = data::SharedDB();
    const QString consulta = "SELECT * FROM TA_MENU WHERE MENU = '" + data::SqlText(sistema) +
                             "' AND (HABILITADO = 1) ORDER BY Orden ";
    for (int lectura = 1;; ++lectura) {
        // Rows of old installations carry no order: they sort by their key. A
        // failure here stays in the connection's error list and changes nothing.
        db.EjecutaConsultaSQL(QStringLiteral("UPDATE TA_MENU SET ORDEN = CLAVE where ORDEN IS NULL"));
        db.AbrirRecordset(consulta, rs);
        if (TieneFilas(rs))
            return true;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MENU WHERE MENU = 'ORBA'"), rs);
        const bool hayMenu = TieneFilas(rs);
        db.CierraRecordset(rs);
        if (!hayMenu)
            SinTablaMenu();
        if (lectura == 2)
            return false;
    }
}

}  // namespace

int16_t IndiceImagen(const ImageList& Imagenes, const QString& Nombre) {
    const QString buscado = Nombre.trimmed().toUpper();
    for (int i = 1; i <= Imagenes.Count(); ++i)
        if (Imagenes.Tag(i).trimmed().toUpper() == buscado)
            return static_cast<int16_t>(i);
    return 0;
}

void CargaArbolMenu(TaskTree& Arbol, ImageList& Imagenes, const QString& Sistema, bool Expandir) {
    const auto estados = LeeModulos();

    adodb::Recordset rs;
    if (!AbreMenu(rs, Sistema))
        return;

    auto& util = suite::Utilidades::Instance();
    const bool updates = Arbol.updatesEnabled();
    Arbol.setUpdatesEnabled(false);
    const bool arbolVacio = Arbol.NodeCount() == 0;
    std::vector<QTreeWidgetItem*> nuevos;
    Arbol.BeginBuild();

    // Each picture's number by its name, looked up once per name instead of
    // once per row.
    QHash<QString, int> imagenes;
    const auto indiceImagen = [&](const QString& nombre) {
        const QString buscado = nombre.trimmed().toUpper();
        const auto encontrada = imagenes.constFind(buscado);
        if (encontrada != imagenes.cend())
            return encontrada.value();
        const int indice = IndiceImagen(Imagenes, buscado);
        imagenes.insert(buscado, indice);
        return indice;
    };

    // A database failure is put to the operator: Reintentar reads the row again,
    // Ignorar skips it, anything else stops building with what is there.
    const auto reporta = [](const adodb::ComError& error) {
        return data::FromAnswer(startup::ReportaError(suite::Failure::From(error)));
    };
    bool seguir = true;
    bool abandona = false;  // the operator stopped the build over a repeated key
    for (int fila = 1; seguir; ++fila) {
        bool fin = false;
        seguir = data::RunStep([&] { fin = rs.EOF_(); }, reporta);
        if (!seguir || fin)
            break;

        seguir = data::RunStep(
            [&] {
                const QString clave = util.FieldToText(rs["Clave"].Value());
                const QString titulo = util.FieldToText(rs["Titulo"].Value());
                const QString nombre = util.FieldToText(rs["nombre"].Value());
                const int imagen = indiceImagen(util.FieldToText(rs["Imagen"].Value()));
                const QString proceso = util.FieldToText(rs["Proceso"].Value());

                for (;;) {
                    auto resultado = TaskTree::AddResult::Added;
                    QTreeWidgetItem* nodo = nullptr;
                    if (titulo.trimmed().isEmpty())
                        nodo = Arbol.AddTopLevel(clave, nombre, imagen, &resultado);
                    else if (FilaVisible(clave, estados))
                        nodo = Arbol.AddChild(titulo, clave, nombre, imagen, &resultado);
                    if (nodo) {
                        TaskTree::SetTag(nodo, proceso);
                        nuevos.push_back(nodo);
                    }
                    // A row whose parent is not in the tree (a switched-off
                    // module's branch, or a child listed before its parent) is
                    // skipped without a word; a repeated key is a catalogue fault
                    // worth telling.
                    if (resultado != TaskTree::AddResult::DuplicateKey)
                        return;
                    const int respuesta = startup::ReportaError(suite::Failure{
                        kKeyNotUnique, QStringLiteral("La clave no es única en la colección: ") + clave,
                        QStringLiteral("TreeView")});
                    if (respuesta == 4)
                        continue;
                    if (respuesta == 5)
                        return;
                    abandona = true;
                    return;
                }
            },
            reporta);
        if (!seguir || abandona)
            break;

        // The rows are in memory: moving past one only fails on a broken
        // recordset, where going on would read the same row for ever.
        seguir = data::RunStep([&] { rs.MoveNext(); },
                               [](const adodb::ComError&) { return data::OnError::GiveUp; });
        if (fila % kRowsBetweenEvents == 0)
            QCoreApplication::processEvents();
    }
    data::SharedDB().CierraRecordset(rs);
    Arbol.EndBuild();
    // Nodes can only be opened once they are in the view. A first build opens
    // the whole tree at once, which the view does far faster than node by node.
    if (Expandir && arbolVacio) {
        Arbol.expandAll();
    } else {
        for (QTreeWidgetItem* nodo : nuevos)
            nodo->setExpanded(Expandir);
    }
    Arbol.setUpdatesEnabled(updates);
}

}  // namespace vandria::authorization
