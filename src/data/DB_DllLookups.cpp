// Lookups, schema probes and SQL text helpers of the data-access object.
#include "data/DB_Dll.h"

#include "data/LookupStatements.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "data/StepRunner.h"
#include "platform/ui/Operator.h"

#include <algorithm>
#include <initializer_list>

namespace vandria::data {

namespace {

constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;

// Article codes that begin with "0" are internal ones; the last code of the
// article view is looked for among the others.
const QString kArticleView = QStringLiteral("V_MA_ARTICULOS");
// A SQL condition that keeps only rows whose idarticulo, after leading blanks are trimmed, does
// not begin with "0". BuscaMaximo joins it to the caller's condition.
const QString kSkipZeroCodes = QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'");

// Compares the trimmed text of the code with each candidate's decimal text, so the number 8 and
// the text " 8" both match 8. An empty code matches none of the candidates.
bool TypeCodeIn(const adodb::Variant& code, std::initializer_list<int> codes) {
    const QString text = code.toString().trimmed();
    return std::any_of(codes.begin(), codes.end(),
                       [&](int candidate) { return text == QString::number(candidate); });
}

// The lookups' own error message: the failure's description with Abort, Retry
// and Ignore.
OnError AskOperator(const adodb::ComError& error) {
    // The operator's button becomes the failing step's next action through FromAnswer. The dialog
    // shows only the provider's description, under a fixed title.
    return FromAnswer(ui::MsgBox(error.Description(), ui::vbAbortRetryIgnore + ui::vbCritical,
                                 QStringLiteral("Aviso al Operador")));
}

// Cleanup paths must not throw again while they are already handling a failure, so any close error
// is swallowed. A recordset that is already closed is left alone.
void CloseIgnoringErrors(adodb::Recordset& recordset) {
    try {
        if (recordset.State() != adodb::adStateClosed)
            recordset.Close();
    } catch (const adodb::ComError&) {
        // A recordset that cannot be closed is released with its last reference.
    }
}

// The first row's value of `column`, or nullopt when the query fails or gives no row.
std::optional<adodb::Variant> ReadFirstValue(const adodb::Connection& connection, const QString& statement,
                                             const char* column) {
    // A read here is never shown to the operator and never triggers reconnection. Any provider
    // error becomes nullopt, and so does an empty result. A row whose column is NULL gives a null
    // Variant, not nullopt.
    adodb::Recordset recordset;
    try {
        recordset.Open(statement, connection, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        std::optional<adodb::Variant> value;
        // The value is copied out before Close, because the field belongs to the open recordset.
        if (!recordset.EOF_())
            value = recordset[column].Value();
        recordset.Close();
        return value;
    } catch (const adodb::ComError&) {
        CloseIgnoringErrors(recordset);
        return std::nullopt;
    }
}

}  // namespace

// ---- Lookups ------------------------------------------------------------------

bool DB_Dll::LookUpRow(const QString& statement, adodb::Recordset* LRCS, bool SoloLectura) {
    // When the caller passes no recordset, the lookup uses this local one and finish closes it. A
    // caller's recordset is left open on the matching row.
    adodb::Recordset own;
    adodb::Recordset& recordset = LRCS ? *LRCS : own;
    // The counter is shared by all three steps, so the limit on reconnection attempts spans the
    // whole lookup rather than each step.
    int counter = 0;
    auto onError = [&](const adodb::ComError& error) {
        // After a lost connection has been restored, only the failing step is repeated. Any other
        // failure, or a recovery that leads to ordinary treatment, goes to the operator dialog.
        if (SharedConnectionLost() && RecoverLostConnection(counter, 1) == Recovery::RepeatStatement) {
            return OnError::Retry;
        }
        return AskOperator(error);
    };
    const auto finish = [&](bool result) {
        if (!LRCS)
            CloseIgnoringErrors(own);
        return result;
    };

    const bool closed = RunStep(
        [&] {
            // Closing first lets a caller reuse the same recordset for successive lookups.
            if (recordset.State() != adodb::adStateClosed)
                recordset.Close();
        },
        onError);
    if (!closed)
        return finish(false);
    const bool opened = RunStep(
        [&] {
            if (SoloLectura) {
                recordset.Open(statement, gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
            } else {
                // An editable open takes the cursor and lock types already set on the caller's
                // recordset, so the caller must set them before calling.
                recordset.Open(statement, gCnn, recordset.CursorType(), recordset.LockType());
            }
        },
        onError);
    if (!opened)
        return finish(false);
    bool found = false;
    // On an empty result BOF and EOF are both true, so a false BOF right after opening means at
    // least one row matched.
    if (!RunStep([&] { found = !recordset.BOF(); }, onError))
        return finish(false);
    return finish(found);
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             adodb::Recordset* LRCS, const adodb::Variant& Tipodato, const QString& Condicion,
                             bool SoloLectura) {
    // The statement goes out as built, with no synonym rewriting.
    return LookUpRow(ExisteEnTablaSTStatement(Tabla, ValorBuscado, Campo, Tipodato, Condicion), LRCS,
                     SoloLectura);
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           adodb::Recordset* LRCS, const adodb::Variant& Tipodato, const QString& Condicion,
                           bool SoloLectura) {
    // The synonym rewriting is applied to the finished statement, condition included.
    const QString statement =
        SS_TSinonimos(ExisteEnTablaStatement(Tabla, ValorBuscado, Campo, Tipodato, Condicion));
    return LookUpRow(statement, LRCS, SoloLectura);
}

std::optional<QString> DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                                          const QString& CampoDevuelto, const QString& Campo,
                                          adodb::Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                                          bool IgnoraError) {
    // The caller's variable itself is changed, so later calls that pass the same variable already
    // see 8.
    if (Tipodato.toString() == QLatin1String("'"))
        Tipodato = 8;
    QString statement = DatosTablaStatement(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim);

    adodb::Recordset recordset;
    int counter = 0;
    // With IgnoraError set, a failure gives up at once, with no reconnection and no dialog.
    // Otherwise up to 3 reconnection attempts come before the first prompt.
    auto onError = [&](const adodb::ComError& error) {
        if (IgnoraError)
            return OnError::GiveUp;
        if (SharedConnectionLost() && RecoverLostConnection(counter, 3) == Recovery::RepeatStatement) {
            return OnError::Retry;
        }
        return AskOperator(error);
    };
    // With IgnoraError a failed read answers "" rather than nullopt, so the caller cannot tell a
    // failure from a missing row.
    const auto failed = [&]() -> std::optional<QString> {
        CloseIgnoringErrors(recordset);
        if (IgnoraError)
            return QString();
        return std::nullopt;
    };

    // Open failures are handled inside AbrirRecordset through its own error dialog.
    AbrirRecordset(statement, recordset, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly,
                   adodb::adOptionUnspecified, true);
    // A connection that is not considered open answers nullopt even when IgnoraError is set.
    if (!gOpenFlag) {
        CloseIgnoringErrors(recordset);
        return std::nullopt;
    }
    QString result;
    const bool read = RunStep(
        [&] {
            // No matching row gives "". Otherwise the value of CampoDevuelto is rendered as text
            // by FieldToText.
            result = recordset.EOF_() ? QString() : utilidades_.FieldToText(recordset[CampoDevuelto].Value());
        },
        onError);
    if (!read)
        return failed();
    // A failed close also counts as a failure, and the value already read is discarded.
    if (!RunStep([&] { recordset.Close(); }, onError))
        return failed();
    return result;
}

std::optional<QString> DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                                          const QString& CampoDevuelto, const QString& Campo,
                                          const adodb::Variant& Tipodato, const QString& Condicion,
                                          bool UsaTrim, bool IgnoraError) {
    // The local copy receives the "'" to 8 change, so the caller's constant is never touched.
    adodb::Variant type = Tipodato;
    return DatosTabla(Tabla, ValorBuscado, CampoDevuelto, Campo, type, Condicion, UsaTrim, IgnoraError);
}

adodb::Variant DB_Dll::ExtremeValue(const std::optional<adodb::Variant>& value,
                                    const adodb::Variant& Tipo) const {
    // A failed query or no row gives an Empty Variant.
    if (!value)
        return {};
    // Tipo decides the form of the result. Empty gives the text, "7" gives the raw value, and
    // anything else gives the text converted by TextToNumber.
    if (Tipo.IsEmpty())
        return utilidades_.FieldToText(*value);
    if (Tipo.toString().trimmed() == QLatin1String("7"))
        return *value;
    return utilidades_.TextToNumber(utilidades_.FieldToText(*value));
}

adodb::Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                                   const adodb::Variant& Tipo, QString& Condicion) {
    auto largest = ReadFirstValue(gCnn, BuscaMaximoStatement(QueTabla, QueCampo, Condicion), "MAYOR");
    // The second query runs only on the article view (name trimmed, any case) and only when the
    // first largest value, trimmed, begins with "0". For example, Condicion "" becomes "
    // substring(...)<>'0'", and "activo=1" becomes "activo=1 and substring(...)<>'0'". The
    // extended text stays in the caller's variable.
    if (largest && QueTabla.trimmed().compare(kArticleView, kAnyCase) == 0 &&
        utilidades_.FieldToText(*largest).trimmed().startsWith(QLatin1Char('0'))) {
        Condicion =
            Condicion.trimmed().isEmpty() ? " " + kSkipZeroCodes : Condicion + " and " + kSkipZeroCodes;
        largest = ReadFirstValue(gCnn, BuscaMaximoStatement(QueTabla, QueCampo, Condicion), "MAYOR");
    }
    return ExtremeValue(largest, Tipo);
}

adodb::Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                                   const adodb::Variant& Tipo, const std::optional<QString>& Condicion) {
    // A missing condition becomes empty. Any extension written into this local copy is discarded.
    QString condition = Condicion.value_or(QString());
    return BuscaMaximo(QueTabla, QueCampo, Tipo, condition);
}

adodb::Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                                   const adodb::Variant& Tipo, const std::optional<QString>& Condicion) {
    // Unlike BuscaMaximo, there is no second query that skips codes beginning with "0".
    return ExtremeValue(ReadFirstValue(gCnn, BuscaMinimoStatement(QueTabla, QueCampo, Condicion), "MENOR"),
                        Tipo);
}

std::optional<double> DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                                                const adodb::Variant& Tipo, const QString& Condicion) {
    // Tipo does not take part in the result, which is always converted from text to a number.
    const auto value =
        ReadFirstValue(gCnn, BuscaUltimoCodigoStatement(QueTabla, QueCampo, Condicion), "MAYOR");
    if (!value)
        return std::nullopt;
    return utilidades_.TextToNumber(utilidades_.FieldToText(*value));
}

// ---- Schema probes ---------------------------------------------------------------

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    adodb::Recordset tables;
    // Errors are reported through the shared instance's dialog and log under the routine name
    // "VerificaCampos", even when this instance is another one.
    auto onError = [](const adodb::ComError& error) {
        return FromAnswer(SharedDB().TratamientoErrores(suite::Failure::From(error), std::nullopt,
                                                        QStringLiteral("VerificaCampos")));
    };
    if (!RunStep([&] { tables = gCnn.OpenSchema(adodb::adSchemaTables); }, onError))
        return false;
    bool found = false;
    const bool walked = RunStep(
        [&] {
            // The walk stops at the first case-insensitive match of the trimmed names. An operator
            // who gives up mid-walk makes the answer false even if a match was seen.
            while (!found && !tables.EOF_()) {
                if (tables["TABLE_NAME"].Value().toString().trimmed().compare(Tabla.trimmed(), kAnyCase) ==
                    0) {
                    found = true;
                } else {
                    tables.MoveNext();
                }
            }
        },
        onError);
    CloseIgnoringErrors(tables);
    return walked && found;
}

// The Oracle shortcut reads the provider of the shared instance, not this instance's gProveedor.
bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // On Oracle the column list is not asked for: the suite's Oracle databases
    // are created complete.
    if (SharedDB().gProveedor.contains(QLatin1String("ORACLE"), kAnyCase))
        return true;
    adodb::Recordset columns;
    auto onError = [](const adodb::ComError& error) {
        return FromAnswer(SharedDB().TratamientoErrores(suite::Failure::From(error), std::nullopt,
                                                        QStringLiteral("VerificaCampos")));
    };
    const bool opened = RunStep(
        [&] {
            // The restrictions are catalog gDBName and table Tabla, with schema and column left
            // open. The loop below then matches the column name itself.
            columns = gCnn.OpenSchema(adodb::adSchemaColumns, {adodb::Variant(gDBName), adodb::Variant(),
                                                               adodb::Variant(Tabla), adodb::Variant()});
        },
        onError);
    if (!opened)
        return false;
    bool found = false;
    const bool walked = RunStep(
        [&] {
            while (!found && !columns.EOF_()) {
                if (columns["COLUMN_NAME"].Value().toString().trimmed().compare(Campo.trimmed(), kAnyCase) ==
                    0) {
                    found = true;
                } else {
                    columns.MoveNext();
                }
            }
        },
        onError);
    CloseIgnoringErrors(columns);
    return walked && found;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const adodb::Variant& ValorDefault) {
    // Runs through EjecutaConsultaSQL, which traps its own failures: a column that
    // cannot be added leaves its error in the connection's error list.
    EjecutaConsultaSQL(AddFieldStatement(Tabla, Campo, Tipo, PermiteNulos, ValorDefault));
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const adodb::Variant& ValorDefault) {
    // The table is probed first, so a missing table causes no column probe. Agregar is tested
    // last, so both probes still run when it is false.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar) {
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    }
    // The answer is true in every case. A column that could not be added shows up only in the
    // connection's error list.
    return true;
}

// ---- Values as SQL text -----------------------------------------------------------

QString DB_Dll::SQLValue(const adodb::Variant& Valor, const QString& Tipo) {
    const suite::Utilidades utilidades;
    // The "@" form always yields a bare number. NULL becomes 0, and a decimal comma in the
    // rendered text becomes ".", so "12,5" is sent as 12.5.
    if (Tipo == QLatin1String("@")) {
        const adodb::Variant value = Valor.IsNull() ? adodb::Variant(0) : Valor;
        const double number = utilidades.TextToNumber(utilidades.FieldToText(value));
        return utilidades.Replace(utilidades.FieldToText(adodb::Variant(number)), QStringLiteral(","),
                                  QStringLiteral("."));
    }
    // For every other Tipo, a null value is the unquoted keyword NULL.
    if (Valor.IsNull())
        return QStringLiteral("NULL");
    if (Tipo == QLatin1String("'"))
        return SqlLiteral(utilidades.FieldToText(Valor));
    // Any Tipo other than "'" or "@" writes the text as it is, with no quotes.
    return utilidades.FieldToText(Valor);
}

QString DB_Dll::SQLValue2(const adodb::Variant& Valor, const QString& Tipo) {
    return SQLValue(Valor, Tipo);
}

// ---- Type classifiers ---------------------------------------------------------------

bool DB_Dll::adodate(const adodb::Variant& Qtype) {
    return TypeCodeIn(Qtype, {7, 133, 137, 134, 135, 64});
}

bool DB_Dll::ADOText(const adodb::Variant& Qtype) {
    return TypeCodeIn(Qtype, {8, 201, 203, 200, 202, 130, 129});
}

QString DB_Dll::ADOComilla(const adodb::Variant& Qtype) {
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

bool DB_Dll::ADONumeric(const adodb::Variant& Qtype) {
    return TypeCodeIn(Qtype, {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17});
}

bool DB_Dll::ADOCurrency(const adodb::Variant& Qtype) {
    return TypeCodeIn(Qtype, {6});
}

bool DB_Dll::ADOBoolean(const adodb::Variant& Qtype) {
    return TypeCodeIn(Qtype, {11});
}

// ---- Name helpers -----------------------------------------------------------------------

QString DB_Dll::stSTF(QString& rsName, int16_t rnPart) {
    // With no dot the name comes back unchanged. With two or more dots, StripOwner rewrites the
    // caller's variable, so "srv.dbo.Clientes" becomes "dbo.Clientes". With one dot, a nonzero
    // rnPart gives the part after it ("dbo.Clientes" gives "Clientes") and 0 gives the part before
    // ("dbo").
    const qsizetype dots = rsName.count(QLatin1Char('.'));
    if (dots == 0)
        return rsName;
    if (dots >= 2)
        return StripOwner(rsName);
    const qsizetype dot = rsName.indexOf(QLatin1Char('.'));
    return rnPart != 0 ? rsName.mid(dot + 1) : rsName.left(dot);
}

QString DB_Dll::stSTF(const QString& rsName, int16_t rnPart) {
    // The copy keeps the caller's text unchanged when two or more dots cause the owner to be
    // stripped.
    QString name = rsName;
    return stSTF(name, rnPart);
}

QString DB_Dll::AddBrackets(const QString& rObjName) {
    // A name such as "Mis Datos" becomes "[Mis Datos]". A name without a blank, or one that
    // already starts with "[", is returned unchanged.
    if (!rObjName.startsWith(QLatin1Char('[')) && rObjName.contains(QLatin1Char(' '))) {
        return "[" + rObjName + "]";
    }
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) {
    // "Clientes ->Enlace" gives "Clientes". A marker at the very start gives "" because the cut is
    // held at zero.
    const qsizetype marker = rsTblName.indexOf(QLatin1String("->"));
    if (marker < 0)
        return rsTblName;
    // "name ->link": the blank before the marker goes too.
    return rsTblName.left(std::max<qsizetype>(0, marker - 1));
}

QString DB_Dll::StripBrackets(const QString& rsObjName) {
    if (!rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName;
    // The first and last characters are removed, so "[Mis Datos]" gives "Mis Datos" and a lone "["
    // gives "".
    return rsObjName.size() < 2 ? QString() : rsObjName.mid(1, rsObjName.size() - 2);
}

QString DB_Dll::StripOwner(QString& rsTblName) {
    // Only the text up to the first dot is removed, so "a.b.c" becomes "b.c". The caller's
    // variable is rewritten.
    const qsizetype dot = rsTblName.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rsTblName = rsTblName.mid(dot + 1);
    return rsTblName;
}

QString DB_Dll::StripOwner(const QString& rsTblName) {
    QString name = rsTblName;
    return StripOwner(name);
}

QString DB_Dll::StripFileName(const QString& rsFileName) {
    // Paths of the suite's files use "\"; paths on this system use "/".
    const qsizetype separator =
        std::max(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    // The cut falls at the later of the two separators, so "C:\data\x.mdb" gives "C:\data". A bare
    // file name with no separator gives "".
    return separator < 0 ? QString() : rsFileName.left(separator);
}

}  // namespace vandria::data
