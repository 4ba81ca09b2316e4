#include "startup/Configuracion.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Recordset.h"
#include "startup/Steps.h"
#include "suite/Utilidades.h"

namespace vandria::startup {

namespace {

const QString kTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");

bool IsGrupoDatos(const QString& grupo) {
    return grupo.compare(QLatin1String(kGrupoDatos), Qt::CaseInsensitive) == 0;
}

// The read both databases share: open, take Valor and valoraux, close. A missing
// key reads as one blank, so that callers can tell it from a closed database.
QString ReadKey(data::DB_Dll& db, const QString& statement, const QString& clave, QString& ValorAux,
                const QString& rutina, bool retryRepeats) {
    auto& util = suite::Utilidades::Instance();
    adodb::Recordset rs;
    QString result;
    auto giveUp = [&] {
        db.CierraRecordset(rs);
        return QString();
    };
    if (!AttemptReporting(
            [&] {
                db.AbrirRecordset(statement, rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
            },
            rutina, retryRepeats))
        return giveUp();
    const bool read = AttemptReporting(
        [&] {
            if (rs.EOF_()) {
                result = QStringLiteral(" ");
                ValorAux.clear();
            } else {
                result = util.FieldToText(rs["Valor"].Value());
                ValorAux = util.FieldToText(rs["valoraux"].Value());
            }
        },
        rutina, retryRepeats);
    if (!read)
        return giveUp();
    if (!AttemptReporting([&] { db.CierraRecordset(rs); }, rutina, retryRepeats))
        return giveUp();
    if (clave == QLatin1String("THEME") && result.trimmed().isEmpty())
        result = QStringLiteral("1");
    return result;
}

// The write both databases share: find the row by the statement, add one when
// there is none, set the columns, update. Every step is attempted.
void WriteKey(data::DB_Dll& db, const QString& statement, const QString& Clave, const adodb::Variant& Valor,
              const QString& ValorAux, bool trimValorAux, bool PoliticaNegocio, const QString& Grupo,
              bool UsaTrim) {
    // A write to a database that is not connected changes nothing and tells
    // nobody: the start-up goes on without the statistics database.
    if (!db.gOpenFlag || db.gCnn.State() != adodb::adStateOpen)
        return;
    auto& util = suite::Utilidades::Instance();
    adodb::Recordset rs;
    Attempt(
        [&] { db.AbrirRecordset(statement, rs, &db.gCnn, adodb::adOpenDynamic, adodb::adLockOptimistic); });
    Attempt([&] {
        if (rs.EOF_())
            rs.AddNew();
    });
    Attempt([&] { rs["Grupo"] = util.FieldToText(Grupo); });
    Attempt([&] { rs["Clave"] = Clave.trimmed().toUpper(); });
    Attempt([&] {
        const QString valor = util.FieldToText(Valor);
        rs["Valor"] = UsaTrim ? valor.trimmed() : valor;
    });
    // The column is a flag; the text the library would make of it reads back as the same flag.
    Attempt([&] { rs["PoliticaNegocio"] = PoliticaNegocio; });
    Attempt([&] {
        if (!ValorAux.isEmpty())
            rs["valoraux"] = trimValorAux ? ValorAux.trimmed() : ValorAux;
    });
    Attempt([&] { rs.Update(); });
    Attempt([&] { db.CierraRecordset(rs); });
}

QString TablaConfiguracion() {
    if (data::gTablaConfiguracion.trimmed().isEmpty())
        data::gTablaConfiguracion = kTablaConfiguracion;
    return data::gTablaConfiguracion;
}

// The date-range keys are stored in upper case and compared that way.
QString DateKeysInUpperCase(const QString& clave, const QString& statement) {
    if (clave == QLatin1String("[FECHA HASTA]") || clave == QLatin1String("[FECHA DESDE]"))
        return statement.toUpper();
    return statement;
}

}  // namespace

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo) {
    data::DB_Dll& db = data::SharedDB();
    if (!db.gOpenFlag)
        return {};
    const QString clave = Clave.trimmed();
    const QString statement = DateKeysInUpperCase(
        clave, "SELECT VALOR, valoraux FROM " + TablaConfiguracion() + " with(nolock)  WHERE CLAVE = '" +
                   data::SqlText(clave) +
                   (IsGrupoDatos(Grupo) ? "'" : "' AND GRUPO ='" + data::SqlText(Grupo) + "'"));
    return ReadKey(db, statement, Clave, ValorAux, QStringLiteral("Cfg"), /*retryRepeats=*/false);
}

QString Cfg(const QString& Clave) {
    QString valorAux;
    return Cfg(Clave, valorAux);
}

void GrabaDfg(const QString& Clave, const adodb::Variant& Valor, const QString& ValorAux,
              bool PoliticaNegocio, const QString& Grupo, bool UsaTrim) {
    data::DB_Dll& db = data::SharedDB();
    // The key is looked up as passed; the row stores it trimmed and upper-cased,
    // which the database's case-blind comparison finds again.
    const QString statement = "SELECT * FROM " + TablaConfiguracion() + " with(nolock)  WHERE CLAVE = '" +
                              data::SqlText(Clave) +
                              (IsGrupoDatos(Grupo) ? "'" : "' AND GRUPO = '" + data::SqlText(Grupo) + "'");
    WriteKey(db, statement, Clave, Valor, ValorAux, UsaTrim, PoliticaNegocio, Grupo, UsaTrim);
}

QString CfgKX(const QString& Clave, QString& ValorAux) {
    const QString clave = Clave.trimmed();
    const QString statement =
        DateKeysInUpperCase(clave, "SELECT VALOR, valoraux FROM " + kTablaConfiguracion +
                                       " with(nolock)  WHERE CLAVE = '" + data::SqlText(clave) + "'");
    return ReadKey(data::DBEstadisticas(), statement, Clave, ValorAux, QStringLiteral("CfgKX"),
                   /*retryRepeats=*/true);
}

void GrabaCfgKX(const QString& Clave, const adodb::Variant& Valor, const QString& ValorAux,
                bool PoliticaNegocio, const QString& Grupo, bool UsaTrim) {
    const QString statement = "SELECT * FROM " + kTablaConfiguracion + " with(nolock)  WHERE CLAVE = '" +
                              data::SqlText(Clave) + "'";
    WriteKey(data::DBEstadisticas(), statement, Clave, Valor, ValorAux, /*trimValorAux=*/true,
             PoliticaNegocio, Grupo, UsaTrim);
}

void CargaConfiguracion() {
    data::gTablaConfiguracion = QStringLiteral("ta_configuracion");
    // A setting is on only when its value is "SI" (any letter case); a missing
    // key (one blank) or a read that gave nothing turns it off.
    auto load = [](const QString& clave, bool& global) {
        global = Cfg(clave).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    };
    load(QStringLiteral("SS_CONFIDENCIALIDAD"), data::gConfidencialidad);
    load(QStringLiteral("SS_BloqueoActivo"), data::gBloqueoActivo);
    load(QStringLiteral("UTILIZARFECHADIA"), data::gUtilizarFechaDia);
}

}  // namespace vandria::startup
