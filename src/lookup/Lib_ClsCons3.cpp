/*
 * Runs one lookup request from start to finish. ConsultaSearch makes the caller's SELECT or bare
 * table name into a statement, copies the request's settings into a fresh Lib_FrmCons3, shows it
 * modally and copies the pick back. Class_Initialize reads the stock levels, the stock flag and
 * the LIKE flag once, and every dialog receives them. The connection text and the definitions-file
 * fields are references, bound either to the request's own LookupSettings or to the settings it
 * was given. SharedLookup keeps one request in a function-local slot, creates it on first use, and
 * ReleaseSharedLookup discards it.
 */
#include "lookup/Lib_ClsCons3.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "lookup/SearchStatement.h"
#include "platform/ui/Operator.h"
#include "startup/Configuracion.h"
#include "startup/MascarasConsultas.h"
#include "suite/Ansi.h"

#include <QApplication>
#include <QFile>

namespace vandria::lookup {

namespace {

constexpr auto kAnyCase = Qt::CaseInsensitive;

// Rows a lookup built from a table name shows when "TopConsArt" says nothing.
constexpr long kLimitePorDefecto = 1000;

// A stock level as the dialogs compare it: 0 when the setting is blank.
adodb::Variant NivelDeStock(const QString& clave) {
    // A blank test uses the trimmed text, but a non-blank value is returned untrimmed, as text
    // inside the Variant.
    const QString valor = startup::Cfg(clave);
    if (valor.trimmed().isEmpty())
        return 0;
    return valor;
}

// The column list and filter of the definition for a table in the lookup
// definitions file (fixed records: title, table, "|COL|COL|", filter).
struct Mascara {
    QStringList columnas;
    QString filtro;
};

// Reads the file as consecutive records of kMascaraRecordLength bytes and returns the first one
// whose table field matches. An empty path or a file that will not open gives nullopt. A match
// whose column field holds no names still returns a Mascara with an empty column list.
std::optional<Mascara> MascaraDeTabla(const QString& archivo, const QString& tabla) {
    QFile file(archivo);
    if (archivo.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const qsizetype largo = startup::kMascaraRecordLength;
    // A trailing piece shorter than a whole record is never read.
    for (qsizetype inicio = 0; inicio + largo <= bytes.size(); inicio += largo) {
        const QByteArrayView registro = QByteArrayView(bytes).sliced(inicio, largo);
        // The table field is bytes 100 to 199. It is decoded from ANSI, trimmed and compared
        // ignoring case.
        if (suite::DecodeAnsi(registro.sliced(100, 100)).trimmed().compare(tabla, kAnyCase) != 0)
            continue;
        Mascara mascara;
        // The column field is bytes 200 to 699. "|COD|DESC|" splits into "", "COD", "DESC", "",
        // and the loop below keeps only COD and DESC.
        const QStringList partes =
            suite::DecodeAnsi(registro.sliced(200, 500)).trimmed().split(QLatin1Char('|'));
        for (const QString& parte : partes) {
            if (!parte.trimmed().isEmpty())
                mascara.columnas.append(parte.trimmed());
        }
        // The filter is bytes 700 to 1199, so these slices need a record length of at least 1200
        // bytes.
        mascara.filtro = suite::DecodeAnsi(registro.sliced(700, 500)).trimmed();
        return mascara;
    }
    return std::nullopt;
}

}  // namespace

// The reference members bind to fields of the request's own settings object, which lives exactly
// as long as the request.
Lib_ClsCons3::Lib_ClsCons3()
    : ajustesPropios_(std::make_unique<startup::LookupSettings>()),
      gConnString(ajustesPropios_->gConnString),
      gRutaMascaraConsultas(ajustesPropios_->gRutaMascaraConsultas),
      gUsarMascarasConsultas(ajustesPropios_->gUsarMascarasConsultas) {
    Class_Initialize();
}

// ajustesPropios_ stays null here, so the given settings must outlive the request.
Lib_ClsCons3::Lib_ClsCons3(startup::LookupSettings& ajustes)
    : gConnString(ajustes.gConnString),
      gRutaMascaraConsultas(ajustes.gRutaMascaraConsultas),
      gUsarMascarasConsultas(ajustes.gUsarMascarasConsultas) {
    Class_Initialize();
}

Lib_ClsCons3::~Lib_ClsCons3() {
    Class_Terminate();
}

void Lib_ClsCons3::Class_Initialize() {
    Valores.clear();
    Cantidades.clear();
    // Cfg puts its own failures to the operator and answers "" when it gives up.
    MuestraStock = startup::Cfg(QStringLiteral("MostrarStockenConsultas"));
    StkNivel1 = NivelDeStock(QStringLiteral("Stk_Nivel1"));
    StkNivel2 = NivelDeStock(QStringLiteral("Stk_Nivel2"));
    StkNivel3 = NivelDeStock(QStringLiteral("Stk_Nivel3"));
    StkNivel4 = NivelDeStock(QStringLiteral("Stk_Nivel4"));
    // Only "SI", in any case and after trimming, turns LIKE matching on; blank or any other text
    // leaves it off.
    UsaConsultaLike_ =
        startup::Cfg(QStringLiteral("UsaConsultaLike")).trimmed().compare(QLatin1String("SI"), kAnyCase) == 0;
}

void Lib_ClsCons3::Class_Terminate() {
    Valores.clear();
    Cantidades.clear();
}

std::optional<QString> Lib_ClsCons3::ConsultaDeTabla(const QString& Tabla, long limite,
                                                     const QString& Where) const {
    QStringList columnas;
    QString filtro;
    // The definitions file is consulted only when the flag is set. A definition without columns
    // counts as none, but its filter is kept.
    if (gUsarMascarasConsultas) {
        if (const std::optional<Mascara> mascara = MascaraDeTabla(gRutaMascaraConsultas, Tabla)) {
            columnas = mascara->columnas;
            filtro = mascara->filtro;
        }
    }
    // Without a definition every column of the table is shown.
    if (columnas.isEmpty() && data::SharedDB().gOpenFlag && data::SharedDB().ExisteTablaDB(Tabla)) {
        columnas.append(QStringLiteral("*"));
    }
    if (columnas.isEmpty())
        return std::nullopt;

    // Tabla CLIENTES, limite 1000, columns COD and NOMBRE, filter ACTIVO=1 and Where "WHERE
    // ZONA=2" give "SELECT TOP 1000 COD,NOMBRE FROM CLIENTES WHERE (ACTIVO=1) AND ZONA=2".
    QString sql = QStringLiteral("SELECT TOP ") + QString::number(limite) + QLatin1Char(' ') +
                  columnas.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + Tabla;
    QString condicion = filtro;
    const QString where = Where.trimmed();
    if (!where.isEmpty()) {
        QString propia = where;
        if (propia.startsWith(QLatin1String("WHERE "), kAnyCase))
            propia = propia.mid(6).trimmed();
        condicion = condicion.isEmpty() ? propia
                                        : QStringLiteral("(") + condicion + QStringLiteral(") AND ") + propia;
    }
    if (!condicion.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicion;
    return sql;
}

void Lib_ClsCons3::ConsultaSearch(QString Sql, QStringList* CmpsDevueltosLlamada, const QString& Clave,
                                  const QString& CampoBusqueda, QString* Where,
                                  const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault) {
    Q_UNUSED(SentenciaOpcional);
    QString sinCondicion;
    // With no Where pointer, a local empty string takes its place, so the caller sees the wrapped
    // text only when it passed one.
    QString& where = Where ? *Where : sinCondicion;

    where = EnvuelveCondicion(where);

    // A zero from the setting becomes 1000. The limit is used only for a bare table name; a
    // caller's SELECT keeps its own TOP.
    long limite = static_cast<long>(Utilidades_.TextToNumber(startup::Cfg(QStringLiteral("TopConsArt"))));
    if (limite == 0)
        limite = kLimitePorDefecto;

    // Every exit path runs this, the early returns included, so CampoDevuelto, Checks and the
    // caller's list are reset even when nothing is shown.
    auto terminar = [&] {
        CampoDevuelto.clear();
        Checks = false;
        if (CmpsDevueltosLlamada)
            CmpsDevueltosLlamada->clear();
    };

    // Any text containing SELECT anywhere counts as a statement; anything else is taken as a table
    // name.
    if (Sql.contains(QLatin1String("SELECT"), kAnyCase)) {
        // The article view of the lookups is the one with stock.
        if (Sql.contains(QLatin1String("V_MA_ARTICULOS"), kAnyCase)) {
            Sql =
                Utilidades_.Replace(Sql, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
        }
        Sql = AgregaCondicion(Sql, where);
    } else {
        const std::optional<QString> armada = ConsultaDeTabla(Sql.trimmed(), limite, where);
        if (!armada) {
            ui::MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), ui::vbInformation,
                       QStringLiteral("Aviso al operador"));
            terminar();
            return;
        }
        Sql = *armada;
    }

    // The statement is still built for a TreeView call, but only the reset runs.
    if (TreeView) {
        terminar();
        return;
    }

    auto dialogo = std::make_unique<Lib_FrmCons3>(QApplication::activeWindow());
    dialogo->StkNivel1 = StkNivel1;
    dialogo->StkNivel2 = StkNivel2;
    dialogo->StkNivel3 = StkNivel3;
    dialogo->StkNivel4 = StkNivel4;
    dialogo->MuestraStock = MuestraStock;
    dialogo->CfgUsaConsultaLIKE = UsaConsultaLike_;
    // A statement with its own order is shown in that order.
    dialogo->OrdenarPorLwv = !Sql.contains(QLatin1String("ORDER BY"), kAnyCase);
    dialogo->FiltroInicial = Clave;
    dialogo->CampoBusqueda = CampoBusqueda;
    // gConnString is a reference, so filling it here writes into the settings it is bound to; for
    // the shared request these are the start-up's.
    if (gConnString.isEmpty())
        gConnString = data::SharedDB().gConnString;
    dialogo->Sql = Sql;
    dialogo->gConnString = gConnString;
    dialogo->CampoDevuelto = CampoDevuelto;
    dialogo->CheckBoxes = Checks;
    dialogo->UsaCantidades = UsaCantidades;
    dialogo->ValoresDefault = ValoresDefault;

    // Emptied before the dialog shows, so a cancel leaves both collections empty.
    Valores.clear();
    Cantidades.clear();
    dialogo->CmpsDevueltos = CmpsDevueltosLlamada ? *CmpsDevueltosLlamada : CmpsDevueltos;
    dialogo->Valores.clear();
    dialogo->Cantidades.clear();

    // Form_Load runs the statement and fills the list, and it must do so before ShowModal. It
    // reads every field set above.
    dialogo->Form_Load();
    ui::CurrentOperator().ShowModal(*dialogo);

    Checks = false;
    Valores = dialogo->Valores;
    Cantidades = dialogo->Cantidades;
    ValorDevuelto = dialogo->ValorDevuelto;
    dialogo->CampoDevuelto.clear();

    terminar();
    dialogo->Valores.clear();
    dialogo->Cantidades.clear();
    // Form_Unload saves the column widths when the dialog's GrabarCfg allows it. The unique_ptr
    // then deletes the dialog.
    dialogo->Form_Unload();
}

namespace {

std::unique_ptr<Lib_ClsCons3>& SharedSlot() {
    // Lives until ReleaseSharedLookup or program exit. Resetting it runs the destructor and so
    // Class_Terminate.
    static std::unique_ptr<Lib_ClsCons3> slot;
    return slot;
}

}  // namespace

Lib_ClsCons3& SharedLookup() {
    auto& slot = SharedSlot();
    if (!slot)
        slot = std::make_unique<Lib_ClsCons3>(startup::SharedLookupSettings());
    return *slot;
}

void ReleaseSharedLookup() {
    SharedSlot().reset();
}

}  // namespace vandria::lookup
