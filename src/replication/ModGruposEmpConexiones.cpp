/*
 * Opens, closes and checks the two program-wide replication connections, and decides which tables
 * are replicated to the company-group database. ConectaPuntoVenta uses the probe connection
 * (Sondeo). It opens a point of sale's server directly, or, when no server is given, the
 * statistics database through two sets of configuration keys. It then records the result in
 * V_TA_TPV on the shared database. ConectaEmpresaGrupo opens the target connection (Destino) to
 * the group database. ReglasDelGrupo reads the group's configuration when it is built and answers
 * per table through Habilitada. LiberaConexiones releases both program-wide objects.
 */
#include "replication/ModGruposEmp.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/EmbeddedServers.h"
#include "platform/shell/ProgramFolder.h"
#include "startup/Configuracion.h"
#include "startup/ControlAcceso.h"
#include "startup/Parametros.h"
#include "startup/Steps.h"
#include "suite/ProgramWide.h"

#include <QDateTime>

namespace vandria::replication {

namespace {

// Distinct types so that each object has its own program-wide slot.
struct TargetObject : data::DB_Dll {};
struct ProbeObject : data::DB_Dll {};

// Case-blind match against a Latin-1 literal, used for executable and table names.
bool SameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// gOpenFlag is cleared whether or not a close was needed, so later checks of the flag see the
// connection as closed.
void CloseConnection(data::DB_Dll& db) {
    if (db.gCnn.State() == adodb::adStateOpen)
        startup::Attempt([&] { db.gCnn.Close(); });
    db.gOpenFlag = false;
}

// A database name is what makes a point of sale reachable: a blank one would
// only reach the server's empty default database, which holds none of the
// replicated tables.
bool OpenProbe(data::DB_Dll& probe, const QString& servidor, const QString& base, const QString& usuario,
               const QString& password) {
    // Returns before any connection field is assigned, so the probe keeps the server and
    // credentials of its previous use.
    if (base.trimmed().isEmpty()) {
        probe.gOpenFlag = false;
        return false;
    }
    probe.gProveedor = data::DB_Dll::pSQLOLEDB();
    probe.gServidor = startup::NombreServidor(servidor.trimmed());
    probe.gDBName = base.trimmed();
    probe.gUsuario = usuario.trimmed();
    probe.gUserPassWord = password.trimmed();
    // Success needs both the flag and an open ADO state; a set flag on a closed connection still
    // counts as a failure.
    probe.OpenServerADODB(false, 3, QString(), true, false);
    return probe.gOpenFlag && probe.gCnn.State() == adodb::adStateOpen;
}

void SettleProbe(data::DB_Dll& probe, const QString& base) {
    startup::Attempt([&] { probe.gCnn.SetDefaultDatabase(base.trimmed()); });
    startup::Attempt([&] { probe.gCnn.SetCommandTimeout(360); });
}

// The statistics configuration's keys of one connection attempt. Without stored
// values the embedded server's statistics database is tried, with no password:
// the program carries no credential of its own.
struct StatisticsConnection {
    const char* serverKey;
    const char* databaseKey;
    const char* userKey;
    const char* passwordKey;
};

// A blank value, including the single blank that a missing key reads as, is replaced by the
// fallback. The fallback is also written into the statistics configuration, so later reads find it
// stored. That write does nothing while the statistics database is closed.
QString KeyOrDefault(const char* key, const QString& fallback) {
    QString aux;
    QString value = startup::CfgKX(QString::fromLatin1(key), aux).trimmed();
    if (value.isEmpty()) {
        value = fallback;
        startup::GrabaCfgKX(QString::fromLatin1(key), value, QString(), false,
                            QString::fromLatin1(startup::kGrupoDatos));
    }
    return value;
}

// Stamps the point of sale as disconnected with the current time. It then flags pending work
// according to the running executable: from V_TA_VENDEDORES, for example, PEND_TABLAS becomes 1.
// Executables not listed set no pending flag.
void MarkUnreachable(const QString& Codigo) {
    data::DB_Dll& shared = data::SharedDB();
    // Quoted once and reused by both updates.
    const QString codigo = data::SqlLiteral(Codigo);
    startup::Attempt([&] {
        shared.EjecutaConsultaSQL("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = " +
                                  data::SqlLiteral(startup::AuditDateText(QDateTime::currentDateTime())) +
                                  " WHERE CODIGO = " + codigo);
    });
    // The programs that keep these catalogues leave the work pending for the
    // point of sale's own synchronisation when it comes back.
    const QString program = shell::ExecutableName();
    QString pending;
    if (SameText(program, "V_MA_CLIENTES")) {
        pending =
            QStringLiteral("UPDATE V_TA_TPV SET PEND_CLIENTES= 1, PEND_PROVEEDORES = 1 WHERE CODIGO = ");
    } else if (SameText(program, "V_TA_TABLAS") || SameText(program, "V_TA_VENDEDORES")) {
        pending = QStringLiteral("UPDATE V_TA_TPV SET PEND_TABLAS = 1 WHERE CODIGO = ");
    } else if (SameText(program, "V_MA_ARTICULOS") || SameText(program, "V_MA_ARTICULOS2") ||
               SameText(program, "EM_PlanillaEditDatos2") || SameText(program, "EM_PlanillaEditDatos")) {
        pending = QStringLiteral("UPDATE V_TA_TPV SET PEND_ARTICULOS = 1,PEND_PRECIOS = 1 WHERE CODIGO = ");
    }
    if (!pending.isEmpty())
        startup::Attempt([&] { shared.EjecutaConsultaSQL(pending + codigo); });
}

}  // namespace

// Each distinct tag type gives its own program-wide DB_Dll, so the target and the probe never
// share a connection.
data::DB_Dll& Destino() {
    return suite::ProgramWide<TargetObject>::Instance();
}

data::DB_Dll& Sondeo() {
    return suite::ProgramWide<ProbeObject>::Instance();
}

void LiberaConexiones() {
    suite::ProgramWide<TargetObject>::ReleaseInstance();
    suite::ProgramWide<ProbeObject>::ReleaseInstance();
}

bool ConectaPuntoVenta(QString& Servidor, QString& Base, QString& Usuario, QString& Password,
                       const QString& Codigo, const QString& Puerto, bool /*Indicador*/) {
    // A port of "3306" is refused at once, and the probe is left as it was, without being closed.
    if (Puerto.trimmed() == QLatin1String("3306"))
        return false;
    data::DB_Dll& probe = Sondeo();
    // Any earlier probe session is closed before a new point of sale is tried.
    CloseConnection(probe);

    bool connected = false;
    if (!Servidor.trimmed().isEmpty()) {
        connected = OpenProbe(probe, Servidor, Base, Usuario, Password);
    } else {
        // The two key sets are tried in order, and the first one that opens wins. Its values are
        // copied back into the caller's references. If both fail, the function returns false
        // without marking the point of sale unreachable.
        const QString embedded = QString::fromLatin1(adodb::kEmbeddedServer);
        const StatisticsConnection sets[] = {{"grServer", "grdbname", "gruser", "grpass"},
                                             {"grServer1", "grdbname1", "gruser1", "grpass1"}};
        bool found = false;
        for (int attempt = 0; attempt < 2 && !found; ++attempt) {
            const StatisticsConnection& set = sets[attempt];
            const QString servidor = KeyOrDefault(set.serverKey, embedded);
            const QString base = KeyOrDefault(set.databaseKey, QStringLiteral("ESTADISTICAS"));
            const QString usuario = KeyOrDefault(set.userKey, QStringLiteral("ESTADISTICAS"));
            QString aux;
            // An empty password is a valid stored value, not a missing one.
            const QString password = startup::CfgKX(QString::fromLatin1(set.passwordKey), aux).trimmed();
            // Only the second attempt sets the probe's command timeout to gTimeOut before opening.
            if (attempt == 1)
                startup::Attempt([&] { probe.gCnn.SetCommandTimeout(data::gTimeOut); });
            if (OpenProbe(probe, servidor, base, usuario, password)) {
                found = true;
                Servidor = servidor;
                Base = base;
                Usuario = usuario;
                Password = password;
            }
        }
        if (!found)
            return false;
        connected = true;
    }

    // The default database and timeout are applied only after a successful open. CONECTADO is set
    // only when a point-of-sale code was given.
    if (connected) {
        SettleProbe(probe, Base);
        if (!Codigo.isEmpty()) {
            startup::Attempt([&] {
                data::SharedDB().EjecutaConsultaSQL("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = " +
                                                    data::SqlLiteral(Codigo));
            });
        }
        return true;
    }
    // Only the direct-server path reaches this point when it fails.
    if (!Codigo.isEmpty())
        MarkUnreachable(Codigo);
    return false;
}

// A new ReglasDelGrupo is built on each call, so the configuration is read again every time.
bool ReplicaHabilitada(const QString& Tabla) {
    return ReglasDelGrupo().Habilitada(Tabla);
}

ReglasDelGrupo::ReglasDelGrupo() {
    // The group counts as disabled unless the value trims to exactly "0". A missing key (one
    // blank) or a closed shared database (empty) therefore disables replication to the group.
    deshabilitado_ = startup::Cfg(QStringLiteral("GRP_Deshabilitado")).trimmed() != QLatin1String("0");
    if (deshabilitado_)
        return;
    startup::Cfg(QStringLiteral("GRP_Tablas"), tablas_);
    // The leading pipe lets the first name match the "|name|" search in Habilitada. For example,
    // "V_MA_A|V_MA_B|" becomes "|V_MA_A|V_MA_B|".
    if (!tablas_.trimmed().isEmpty() && !tablas_.startsWith(QLatin1Char('|')))
        tablas_.prepend(QLatin1Char('|'));
}

bool ReglasDelGrupo::Habilitada(const QString& Tabla) const {
    if (deshabilitado_)
        return false;
    QString tabla = Tabla;
    // The "@ADMIN_" prefix is removed wherever it appears, ignoring letter case, before any
    // comparison is made.
    tabla.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);

    bool enabled = false;
    if (!tablas_.trimmed().isEmpty()) {
        // Status and voucher tables match by substring. Any name containing them is enabled, but
        // only when the table list is not blank.
        enabled = tabla.contains(QLatin1String("V_MV_STATUS"), Qt::CaseInsensitive) ||
                  tabla.contains(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive) ||
                  tablas_.contains("|" + tabla + "|", Qt::CaseInsensitive);
    }
    // Contacts and account services always travel with the group.
    if (SameText(tabla, "ma_contactos_cuentas") || SameText(tabla, "ma_cuentas_servicios"))
        enabled = true;

    // GRP_CHECKS is read on first need and cached in checks_ for the life of this object. Its
    // character can only switch an enabled table off. Example: with "1 0" and an additional
    // parameter other than "1", position 2 holds "0", so the table is not replicated.
    if (SameText(tabla, "MA_CUENTAS") || SameText(tabla, "MA_CUENTASADIC")) {
        if (!checks_)
            checks_ = startup::Cfg(QStringLiteral("GRP_CHECKS")).trimmed();
        if (!checks_->isEmpty()) {
            // Clients (additional parameter "1") and suppliers are switched apart.
            const int position = data::gParametroAdicional == QLatin1String("1") ? 0 : 2;
            if (enabled)
                enabled = checks_->mid(position, 1) != QLatin1String("0");
        }
    }
    return enabled;
}

// An empty S or D is taken from GRP_Server or GRP_Base. Only the text before the first ':' is used
// as the server: "SRV01:1433" becomes "SRV01". The user and the password are both set to the
// database name.
void ConectaEmpresaGrupo(const QString& S, const QString& D) {
    const QString servidor = S.isEmpty() ? startup::Cfg(QStringLiteral("GRP_Server")).trimmed() : S;
    const QString base = D.isEmpty() ? startup::Cfg(QStringLiteral("GRP_Base")).trimmed() : D;
    data::DB_Dll& target = Destino();
    CloseConnection(target);
    target.gServidor = servidor.section(QLatin1Char(':'), 0, 0);
    target.gDBName = base;
    target.gUsuario = base;
    target.gUserPassWord = base;
    // Without a database name only the server's empty default database would
    // open; the target counts as unreachable instead.
    if (base.trimmed().isEmpty())
        return;
    // gOpenFlag is forced false when the state is not open, so callers that check either one
    // agree.
    target.OpenServerADODB(false, 3, QString(), true, true);
    if (target.gCnn.State() != adodb::adStateOpen)
        target.gOpenFlag = false;
}

}  // namespace vandria::replication
