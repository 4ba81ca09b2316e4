/*
 * Builds and runs row writes on the shared database connection. AgregaCampo renders column values
 * into the shared gCampos list. ArmaSentencia or ArmaInsert turn such a list into statement text
 * and usually empty it. GActualizarDatoScript wraps a list of statements in BEGIN TRANSACTION and
 * executes it in one call. It then reads the connection's error list to choose between COMMIT and
 * ROLLBACK, and records failures through GrabaErrorAux. AdaptaConsulta and ValorLogico are
 * separate text helpers for Oracle connections and for yes/no words.
 */
#include "startup/Sentencias.h"

#include "data/DB_Dll.h"
#include "data/Session.h"
#include "platform/adodb/Enums.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/ui/Operator.h"
#include "startup/ReportaError.h"
#include "startup/Steps.h"
#include "suite/Utilidades.h"

namespace vandria::startup {

// Filled by AgregaCampo; callers pass it to ArmaSentencia or ArmaInsert, which read it in
// insertion order.
ListaCampos gCampos;

namespace {

// Carriage return, placed before each statement in the batch.
const QChar kCr(13);

// Names and Values walk the list in the same order, so the n-th name lines up with the n-th value.
QStringList Names(const ListaCampos& campos) {
    QStringList names;
    for (const CampoSQL& campo : campos)
        names << campo.Columna;
    return names;
}

QStringList Values(const ListaCampos& campos) {
    QStringList values;
    for (const CampoSQL& campo : campos)
        values << campo.Valor;
    return values;
}

}  // namespace

void AgregaCampo(const QString& Columna, QString& Valor, const QString& Comilla, bool Primero) {
    if (Primero)
        gCampos.clear();
    // Quotes are removed before the NULL test, so "'NULL'" is also written as Null; "O'Brien"
    // becomes "OBrien" before it is rendered.
    Valor.remove(QLatin1Char('\''));
    const QString rendered = Valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("Null")
                                 : data::DB_Dll::SQLValue(adodb::Variant(Valor), Comilla);
    // A column added twice appears twice; nothing checks for repeats.
    gCampos.push_back({Columna, rendered});
}

void AgregaCampo(const QString& Columna, const QString& Valor, const QString& Comilla, bool Primero) {
    // The copy lets the caller's constant text keep its quotes.
    QString valor = Valor;
    AgregaCampo(Columna, valor, Comilla, Primero);
}

void ArmaSentencia(ListaCampos& Campos, QStringList& Script, const QString& Tabla, bool EsUpdate,
                   QString& Condicion, bool ConservaCampos) {
    QString sentencia;
    if (EsUpdate) {
        QStringList assignments;
        for (const CampoSQL& campo : Campos)
            assignments << campo.Columna + " = " + campo.Valor;
        // The test looks for "WHERE" anywhere in the condition, case ignored. Example: columns A
        // and B rendered as 'x' and 2, table T and condition "ID = 5" give "UPDATE T SET A = 'x',B
        // = 2  WHERE ID = 5".
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            Condicion = " WHERE " + Condicion;
        sentencia = "UPDATE " + Tabla + " SET " + assignments.join(QLatin1Char(',')) + " " + Condicion;
    } else {
        // Example with the same pairs: "INSERT INTO T (A,B) VALUES ('x',2)".
        sentencia = "INSERT INTO " + Tabla + " " + "(" + Names(Campos).join(QLatin1Char(',')) + ")" +
                    " VALUES (" + Values(Campos).join(QLatin1Char(',')) + ")";
    }
    // The trailing empty entry is dropped again by GActualizarDatoScript, which skips blank
    // entries.
    Script << sentencia << QString();
    if (!ConservaCampos)
        Campos.clear();
}

void ArmaSentencia(ListaCampos& Campos, QStringList& Script, const QString& Tabla, bool EsUpdate,
                   const QString& Condicion, bool ConservaCampos) {
    QString condicion = Condicion;
    ArmaSentencia(Campos, Script, Tabla, EsUpdate, condicion, ConservaCampos);
}

// Only the column and value lists are appended, so `Sentencia` must already hold the "INSERT INTO
// table " head.
void ArmaInsert(QString& Sentencia, ListaCampos& Campos, bool Vacia) {
    Sentencia += "(" + Names(Campos).join(QLatin1Char(',')) + ")" + " VALUES (" +
                 Values(Campos).join(QLatin1Char(',')) + ")";
    if (Vacia)
        Campos.clear();
}

void GActualizarDatoScript(const QStringList& Script, bool& HuboError, int32_t& CodigoError,
                           bool IgnoraDuplicado, bool IgnoraRestriccion, QString& TextoEjecutado,
                           QString& Mensaje, bool MuestraMensaje) {
    const QString rutina = QStringLiteral("GActualizarDatoScript");
    data::DB_Dll& db = data::SharedDB();

    // Set before any early return. CodigoError is written only on the empty-script path and at the
    // end, so a routine that leaves on the operator's answer keeps the caller's code.
    HuboError = false;
    QString joined;
    for (const QString& sentencia : Script) {
        if (!sentencia.trimmed().isEmpty())
            joined += kCr + sentencia;
    }
    if (joined.isEmpty()) {
        CodigoError = 0;
        return;
    }

    // Two statements A and B give "BEGIN TRANSACTION ", then three carriage returns before A, one
    // before B and a final one.
    const QString batch = "BEGIN TRANSACTION " + QString(kCr) + kCr + joined + kCr;
    int32_t code = 0;
    QString aMostrar;

    if (!AttemptReporting([&] { TextoEjecutado = batch; }, rutina))
        return;
    // An error left in the list by an earlier statement must not be taken for
    // one of this batch and roll a sound batch back.
    if (!AttemptReporting([&] { db.gCnn.GetErrors().Clear(); }, rutina))
        return;
    // The execution reports its failures through the error list, read below.
    Attempt([&] { db.EjecutaConsultaSQL(batch); });

    const bool collected = AttemptReporting(
        [&] {
            const adodb::Errors& errors = db.gCnn.GetErrors();
            if (errors.Count() == 0)
                return;
            HuboError = true;
            // The first error decides the code and the ignore tests below.
            code = static_cast<int32_t>(errors.Item(0).NativeError);
            auto line = [&](long i) {
                return QString::number(errors.Item(i).NativeError) + " : " + errors.Item(i).Description +
                       QStringLiteral("\r\n");
            };
            // With several errors the last one is SQL Server's closing "the
            // statement has been terminated", which tells the operator nothing.
            QString message;
            // Example: three errors give the lines of the first two; a single error gives its own
            // line.
            if (errors.Count() == 1) {
                message = line(0);
            } else {
                for (long i = 0; i < errors.Count() - 1; ++i)
                    message += line(i);
            }
            Mensaje = message;
            aMostrar = message;
            // When ignored, Mensaje keeps only the first description and aMostrar is emptied, so
            // no dialog shows and AUX_ERR gets an empty description; the batch is still rolled
            // back.
            if ((IgnoraDuplicado && code == adodb::kNativeDuplicateKey) ||
                (IgnoraRestriccion && code == adodb::kNativeConstraint)) {
                Mensaje = errors.Item(0).Description;
                aMostrar.clear();
            }
            // Emptied so that the next batch does not read these errors as its own.
            db.gCnn.GetErrors().Clear();
        },
        rutina);
    if (!collected)
        return;

    if (HuboError) {
        // If the operator abandons the rollback, the routine leaves before recording in AUX_ERR
        // and before setting CodigoError.
        if (!AttemptReporting([&] { db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION")); }, rutina))
            return;
        QString proceso = shell::ExecutableName();
        // AUX_ERR receives the whole batch text, the first native code and the message meant for
        // the dialog.
        GrabaErrorAux(batch, proceso, code, aMostrar);
        if (!aMostrar.trimmed().isEmpty() && MuestraMensaje) {
            ui::MsgBox(aMostrar, ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        }
    } else {
        if (!AttemptReporting([&] { db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION")); }, rutina))
            return;
    }
    // This is 0 after a commit, since code is set only when the error list had entries.
    CodigoError = code;
}

QString AdaptaConsulta(const QString& Sentencia) {
    // Oracle is recognised only by the word "oracle" in the shared connection text, in any case.
    if (!data::SharedDB().gConnString.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
        return Sentencia;
    if (suite::Utilidades::Instance().WordCount(Sentencia) < 2) {
        // A single word is taken as a function name; only LEN is translated.
        return Sentencia.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH")
                                                                                 : Sentencia;
    }
    if (!Sentencia.contains(QLatin1String("top "), Qt::CaseInsensitive))
        return Sentencia;
    const qsizetype top = Sentencia.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    // The "*" is searched from just after TOP, so the count is the text between them.
    const qsizetype star = Sentencia.indexOf(QLatin1Char('*'), top + 3);
    // Without a "*" after TOP there is no column list to split at; the statement
    // is left for the server to judge.
    if (star < 0)
        return Sentencia;
    const QString before = Sentencia.left(top);
    const QString count = Sentencia.mid(top + 3, star - top - 3);
    const QString rest = Sentencia.mid(star + 1);
    // Example: "select top 10 * from T" splits into "select ", " 10 " and " from T", giving
    // "select  *  from T WHERE ROWNUM <=  10 ".
    return before + " * " + rest + " WHERE ROWNUM <= " + count;
}

bool ValorLogico(QString& Texto, bool PorDefectoVerdadero) {
    // Written back through the reference, so the caller's empty text becomes "0".
    if (Texto.isEmpty())
        Texto = QStringLiteral("0");
    // The whole text is compared after upper-casing, without trimming: "si" matches SI, while "
    // si" matches no word.
    const QString word = Texto.toUpper();
    if (PorDefectoVerdadero) {
        static const QStringList kFalse = {"FALSE", "FALSO", "0", "NO", "N"};
        // Any unlisted text, such as "x", is true here; an empty text is false in both modes
        // because it became "0".
        return !kFalse.contains(word);
    }
    static const QStringList kTrue = {"TRUE", "VERDADERO", "-1", "1", "SI", "S"};
    return kTrue.contains(word);
}

bool ValorLogico(const QString& Texto, bool PorDefectoVerdadero) {
    // The copy keeps the caller's constant text from being changed to "0".
    QString texto = Texto;
    return ValorLogico(texto, PorDefectoVerdadero);
}

}  // namespace vandria::startup
