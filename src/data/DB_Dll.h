#pragma once

#include "platform/adodb/Connection.h"
#include "platform/adodb/Recordset.h"
#include "platform/adodb/Variant.h"
#include "suite/DialogoArchivo.h"
#include "suite/Failure.h"
#include "suite/Utilidades.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vandria::data {

// The connection was lost while a transaction was open on it: the transaction
// went with it, so whatever the caller wrote inside it is gone. The connection
// has been restored; the caller's change must start over, never go on with its
// next statement on the new connection.
class TransactionLost : public std::runtime_error {
public:
    TransactionLost();
};

// The data-access object: owns one connection, builds its connection text,
// opens it (asking the operator when told to), runs statements and lookups on
// it, renders values into SQL, probes the schema, recovers a lost connection and
// rewrites statements for the confidentiality synonyms and for Oracle.
//
// The program keeps one shared instance for the suite database (SharedDB());
// further instances serve the statistics database, a point-of-sale probe and
// the replication targets. Operations trap their own failures: they report
// through gOpenFlag, their result, the connection's error list or an operator
// dialog, never by throwing. The only thing that leaves them is the end of the
// program (the lost-connection prompt answered No) and the test seams.
class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    suite::DialogoArchivo CmdDlg;    // chooser of OpenLocalADODB
    bool gOpenFlag = false;          // the connection is considered open
    adodb::Variant gIgnoraPassWord;  // kept for the suite's callers; unused here
    adodb::Connection gCnn;          // the connection
    adodb::Recordset glrcs;          // kept for the suite's callers; unused here
    adodb::Variant gCursorLocation;  // kept for the suite's callers; unused here
    QString gProveedor;              // OLE DB provider; empty means "SQLOLEDB"
    QString gDsn;                    // kept for the suite's callers; unused here
    QString gServidor;               // server; a "#" anywhere marks Oracle
    QString gDBName;                 // database, Oracle data source or Access file
    QString gUsuario;                // database login
    bool gEsAdmin = false;           // administrator: no synonym rewriting
    QString gUserPassWord;           // database password
    QString gConnString;             // the connection text in use
    QString gExtended;               // appended to SQL Server and Access connection texts
    QString gLogErr;                 // error-log file; empty means KXERR.LOG in the program folder
    bool ParametrosSQL = false;      // kept for the suite's callers; unused here
    int16_t gKXTimeOut = 0;          // kept for the suite's callers; unused here

    // The largest value of a column: text when Tipo is missing, the value itself
    // when Tipo is 7 (date), its number otherwise; Empty when the query fails.
    // On V_MA_ARTICULOS codes that begin with "0" are skipped, which extends the
    // caller's condition.
    adodb::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const adodb::Variant& Tipo,
                               QString& Condicion);
    adodb::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                               const adodb::Variant& Tipo = {},
                               const std::optional<QString>& Condicion = std::nullopt);
    // The smallest value, read like BuscaMaximo.
    adodb::Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                               const adodb::Variant& Tipo = {},
                               const std::optional<QString>& Condicion = std::nullopt);

    // Opens gCnn on a SQL Server or Oracle database from gServidor, gDBName,
    // gUsuario, gUserPassWord (or ConnString), optionally asking the operator
    // first, and decides gEsAdmin. Failure leaves gOpenFlag false (after the
    // operator declined to retry when MuestraError).
    void OpenServerADODB(bool PideParametrosSQL = false, int32_t lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    // gEsAdmin for the logged-in user (gUsuarioLogeado): true exactly when the
    // user's "Administrador" reads 1. Run again when the login admits another user.
    void DecideAdministrator();
    // Re-opens gCnn with its own connection text; gOpenFlag tells the outcome.
    void ReintentaConectar();
    // How many times ReintentaConectar has re-opened gCnn. A re-open closes every
    // recordset open on the old connection, so a routine that reads through
    // several of them can tell that it must start its reading over.
    int Reconexiones() const { return reconexiones_; }
    // For a routine that runs its own recordsets on gCnn: when its failure was a
    // lost connection (native error 11 first in the shared connection's error
    // list), runs the recovery of the execution operations: reconnection
    // attempts, then the reconnect prompt, whose No ends the program. True when
    // the connection is back; false, doing nothing, for any other failure.
    bool RecuperaConexionPerdida();
    // Opens gCnn on an Access file (asking for it when gDBName is blank). A
    // failure leaves the connection closed with the provider's errors in its list.
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));

    // Whether a row matches (a text value is compared as one literal, quotes
    // doubled, so no value can change the statement); the recordset (when given) is left open on it. Failures
    // are offered to the operator; after Abort the answer is false.
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado,
                         const QString& Campo = QStringLiteral("Codigo"), adodb::Recordset* LRCS = nullptr,
                         const adodb::Variant& Tipodato = 8, const QString& Condicion = {},
                         bool SoloLectura = false);
    // As ExisteEnTablaST, with the column compared trimmed and the statement
    // pointed at the confidentiality synonyms.
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado,
                       const QString& Campo = QStringLiteral("Codigo"), adodb::Recordset* LRCS = nullptr,
                       const adodb::Variant& Tipodato = 8, const QString& Condicion = {},
                       bool SoloLectura = false);
    // One column of the first matching row as text: "" when no row, nullopt when
    // the connection is not open or the operator aborted after a failure. A type
    // "'" means text and is changed to 8 in the caller's variable.
    std::optional<QString> DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                                      const QString& CampoDevuelto, const QString& Campo,
                                      adodb::Variant& Tipodato, const QString& Condicion = {},
                                      bool UsaTrim = true, bool IgnoraError = false);
    std::optional<QString> DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                                      const QString& CampoDevuelto,
                                      const QString& Campo = QStringLiteral("Codigo"),
                                      const adodb::Variant& Tipodato = 8, const QString& Condicion = {},
                                      bool UsaTrim = true, bool IgnoraError = false);

    // Classifiers of ADO field-type numbers (given as numbers or as their text).
    static bool adodate(const adodb::Variant& Qtype);
    static QString ADOComilla(const adodb::Variant& Qtype);  // "'" for dates and texts, else ""
    static bool ADOText(const adodb::Variant& Qtype);
    static bool ADONumeric(const adodb::Variant& Qtype);
    static bool ADOCurrency(const adodb::Variant& Qtype);
    static bool ADOBoolean(const adodb::Variant& Qtype);

    // Closes the recordset when it is open, abandoning a pending edit.
    void CierraRecordset(adodb::Recordset& LrcsTemp);

    // Part of the suite's interface; they do nothing.
    void QConsulta(const adodb::Variant& TB, const adodb::Variant& Rsp, const adodb::Variant& Cl1,
                   const adodb::Variant& Cl2, const adodb::Variant& CmpDisplay = QStringLiteral("Codigo"),
                   const adodb::Variant& SQLWHERE = {});
    void QGridConsulta(const adodb::Variant& Sentencia, const adodb::Variant& CampoDevuelto1,
                       const adodb::Variant& gCnnString, const adodb::Variant& CampoDevuelto2 = {},
                       const adodb::Variant& CampoDevuelto3 = {});

    // Name helpers. stSTF and StripOwner change the caller's variable where the
    // owner is stripped.
    static QString stSTF(QString& rsName, int16_t rnPart);
    static QString stSTF(const QString& rsName, int16_t rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(QString& rsTblName);
    static QString StripOwner(const QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);

    // Runs an action statement or script; the caller's variable receives the
    // text as sent (markers removed). Failures end it silently and stay in the
    // connection's error list, where callers look for them; a lost connection is
    // recovered first.
    void EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                            adodb::Recordset* LRCS = nullptr);
    void EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr,
                            adodb::Recordset* LRCS = nullptr);
    // As EjecutaConsultaSQL without recovery; failures other than the usual
    // provider ones are shown to the operator.
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             adodb::Recordset* LRCS = nullptr);
    void EjecutaConsultaRSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             adodb::Recordset* LRCS = nullptr);
    // Opens a query into LRCS (closed first), on Conexionactiva or gCnn. The
    // caller's variable receives the synonym rewriting. Failures go to the error
    // dialog; LRCS stays closed when the operator gives up.
    void AbrirRecordset(QString& SentenciaSQL, adodb::Recordset& LRCS,
                        const adodb::Connection* Conexionactiva = nullptr, int32_t CursorType = 0,
                        int32_t LockType = 1, int32_t Options = -1, bool ConvOracle = true);
    void AbrirRecordset(const QString& SentenciaSQL, adodb::Recordset& LRCS,
                        const adodb::Connection* Conexionactiva = nullptr, int32_t CursorType = 0,
                        int32_t LockType = 1, int32_t Options = -1, bool ConvOracle = true);

    // The statement in Oracle's dialect when gConnString names Oracle, else unchanged.
    QString ORACLE_Dicc(const QString& Valor) const;

    // The largest value of a column as a number; nullopt when the query fails.
    std::optional<double> BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                                            const adodb::Variant& Tipo = 8, const QString& Condicion = {});

    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // A value as SQL text: Tipo "'" makes it a literal (inner quotes doubled),
    // "@" writes its number with "." (0 for null); null is NULL otherwise.
    static QString SQLValue2(const adodb::Variant& Valor, const QString& Tipo = QStringLiteral("'"));
    static QString SQLValue(const adodb::Variant& Valor, const QString& Tipo = QStringLiteral("'"));

    // Adds a column (ALTER TABLE dbo.<Tabla> ADD ...), with a named default when
    // ValorDefault is not Empty.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const adodb::Variant& ValorDefault = {});
    // Whether the database has a table (or view) of that name. Failures are
    // offered to the operator; giving up answers false.
    bool ExisteTablaDB(const QString& Tabla);
    // Whether the table has the column; always true on Oracle.
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    // Adds the column when the table exists without it and Agregar is true.
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = {},
                    bool PermiteNulos = false, const adodb::Variant& ValorDefault = {});

    // The statement pointed at the confidentiality synonyms for a user who is not
    // an administrator, administrator markers removed.
    QString SS_TSinonimos(const QString& Sql) const;

    // The error-log file (gLogErr).
    QString ArchivoErrores() const { return gLogErr; }
    void SetArchivoErrores(const QString& path) { gLogErr = path; }

    // Shows a failure with the given buttons (default 18: Abort/Retry/Ignore,
    // critical), appends a line to the error log and returns the answer; a
    // failure number 0 shows and writes nothing and returns 0.
    int16_t TratamientoErrores(const suite::Failure& CodErr, std::optional<int> Botones = std::nullopt,
                               const std::optional<QString>& Rutina = std::nullopt);

private:
    int reconexiones_ = 0;
    enum class Recovery { RepeatStatement, OrdinaryTreatment };

    QString BuildServerConnectionText() const;
    bool AskConnectionParameters();
    QString ConnectionErrorMessage() const;
    bool SharedConnectionLost() const;
    Recovery RecoverLostConnection(int& counter, int attemptsBeforeFirstPrompt);
    bool LookUpRow(const QString& statement, adodb::Recordset* LRCS, bool SoloLectura);
    void Execute(QString& SentenciaSQL, long* RecordsAffected, adodb::Recordset* LRCS, bool withRecovery);
    void RunOracleScript(const QString& script, long* RecordsAffected);
    adodb::Variant ExtremeValue(const std::optional<adodb::Variant>& value, const adodb::Variant& Tipo) const;

    suite::Utilidades utilidades_;
};

}  // namespace vandria::data
