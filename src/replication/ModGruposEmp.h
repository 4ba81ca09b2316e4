#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace vandria::data {
class DB_Dll;
}

// The company-group replication: every change that this program makes to a
// shared catalogue table of the suite database (the source) is repeated at once
// in each active point-of-sale database that accepts that family of tables and
// in the company-group database when the copy is enabled for the table.
namespace vandria::replication {

// ---- Keys and columns of the replicated tables --------------------------------

// The names of the columns that identify a row of `Tabla` (up to eight, the
// unused ones empty), "@ADMIN_" removed first; derived names keep the caller's
// spelling of the table. A table the dictionary does not know gets no keys.
void ClavesTabla(const QString& Tabla, QString& K1, QString& K2, QString& K3, QString& K4, QString& K5,
                 QString& K6, QString& K7, QString& K8);
std::array<QString, 8> ClavesTabla(const QString& Tabla);

// The columns `Tabla` has in the target database of `Destino`, in the target's
// schema order, joined by "," (bracketed when EntreCorchetes), leaving out the
// excluded names (any letter case). TiposDato receives the ADO type numbers the
// same way. A table missing there gives the empty text; a failure goes to the
// operator dialog (retry, ignore, or an empty list).
QString VerificaCampos(const QString& Tabla, data::DB_Dll& Destino, const QString& Excluido1,
                       const QString& Excluido2, const QString& Excluido3, const QString& Excluido4,
                       bool EntreCorchetes, QString& TiposDato, const QString& Excluido5);

// ---- The copy of a change -------------------------------------------------------

// Actions of ActualizaGEmpresas.
inline constexpr int32_t kAccionInsertar = 1;    // rows were inserted
inline constexpr int32_t kAccionActualizar = 2;  // a row was updated
inline constexpr int32_t kAccionBorrar = 3;      // rows were deleted

// Repeats a change of `Tabla` ("@ADMIN_" removed, also in the caller's
// variable) in the point-of-sale and company-group databases: actions 1 and 2
// make the target rows equal to the source rows selected by the key values,
// action 3 deletes them. Valor1..Valor6 are the values of the table's key
// columns already written as SQL literals (data::SqlLiteral); an empty one
// leaves its key out. Condicion, when given, starts the condition. Extra and
// Indicador are part of the suite's interface and unused.
//
// A target that cannot be reached is told to the operator and skipped; a
// failing statement on a target is reported as the suite always did. All the
// statements of one call run inside one transaction per target. Each target's
// outcome is recorded, and what a target did not take stays noted for a retry
// (EstadoReplicacion.h).
//
// While a LoteReplicacion is open the call is only recorded, and its note
// written on the shared connection (inside the save's transaction): a failing
// note throws, so that the save rolls back; see there.
void ActualizaGEmpresas(QString& Tabla, int32_t Accion, const QString& Valor1 = {},
                        const QString& Valor2 = {}, const QString& Valor3 = {}, const QString& Valor4 = {},
                        const QString& Valor5 = {}, const QString& Valor6 = {}, const QString& Condicion = {},
                        const QString& Extra = {}, bool Indicador = false);
void ActualizaGEmpresas(const QString& Tabla, int32_t Accion, const QString& Valor1 = {},
                        const QString& Valor2 = {}, const QString& Valor3 = {}, const QString& Valor4 = {},
                        const QString& Valor5 = {}, const QString& Valor6 = {}, const QString& Condicion = {},
                        const QString& Extra = {}, bool Indicador = false);

// Groups the changes of one save so that each target database ends with all of
// them or none: while the batch is open, ActualizaGEmpresas records its calls;
// Aplicar then visits each target once and runs every recorded change there, in
// the order of the calls, inside one transaction (rolled back when a statement
// fails), and leaves the changes noted for the targets that did not take them.
// A batch destroyed without Aplicar forgets its changes and their notes (the
// save that opened it failed and rolled back its source). Batches do not nest:
// an inner one records into the outer.
class LoteReplicacion {
public:
    LoteReplicacion();
    ~LoteReplicacion();
    LoteReplicacion(const LoteReplicacion&) = delete;
    LoteReplicacion& operator=(const LoteReplicacion&) = delete;

    // Runs the recorded changes on every target (see above) and closes the batch:
    // later calls replicate at once. Does nothing for an inner batch or when
    // nothing was recorded.
    void Aplicar();

private:
    bool outer_ = false;
};

// Opens the probe object on a point of sale: false at once for port "3306";
// with an empty server, the statistics configuration's group server (or the
// embedded server) is tried. Marks V_TA_TPV's CONECTADO (and ULTIMA_DETECCION
// and the pending flags when unreachable) for a non-empty Codigo. Never shows a
// message.
bool ConectaPuntoVenta(QString& Servidor, QString& Base, QString& Usuario, QString& Password,
                       const QString& Codigo, const QString& Puerto, bool Indicador = true);

// Whether the copy to the company-group database is on for the table.
bool ReplicaHabilitada(const QString& Tabla);

// The settings that decide which tables the company-group database receives,
// read once so that every table of one save is judged by the same reading: a
// reading that fails part way cannot send some tables of a change and not the
// others. A setting that cannot be read counts as empty (the copy is off).
class ReglasDelGrupo {
public:
    ReglasDelGrupo();  // reads GRP_Deshabilitado and, when the copy is on, GRP_Tablas
    bool Habilitada(const QString& Tabla) const;

private:
    bool deshabilitado_ = true;
    QString tablas_;
    mutable std::optional<QString> checks_;  // GRP_CHECKS, read when an account table asks
};

// Opens the target object on database D of server S (empty ones from
// GRP_Server / GRP_Base), with the database name as login and password.
void ConectaEmpresaGrupo(const QString& S, const QString& D);

// The target and probe data-access objects (program-wide, created on first use).
data::DB_Dll& Destino();
data::DB_Dll& Sondeo();

// Drops the target and probe objects (their connections close); the next use
// creates fresh ones. For the end of a session.
void LiberaConexiones();

}  // namespace vandria::replication
