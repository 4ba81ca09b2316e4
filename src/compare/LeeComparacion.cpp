// The reading of the menu's branches and of each side of a comparison.

#include "compare/LeeComparacion.h"

#include "admin/PermisosJson.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/Enums.h"
#include "platform/adodb/Recordset.h"
#include "suite/Utilidades.h"

#include <stdexcept>

namespace vandria::compare {

// Reads the enabled rows of the task menu ordered by Orden and then Clave, which is the menu order
// RamasDelMenu expects, and builds the branches from them in one forward-only pass.
RamasDelMenu LeeRamasDelMenu(data::DB_Dll& db) {
    auto& util = suite::Utilidades::Instance();
    QList<RamasDelMenu::Fila> filas;
    adodb::Recordset rs;
    rs.Open("SELECT Clave, Titulo, nombre FROM TA_MENU WHERE MENU = " +
                data::SqlLiteral(admin::kMenuDeTareas) + " AND (HABILITADO = 1) ORDER BY Orden, Clave",
            db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    for (; !rs.EOF_(); rs.MoveNext())
        filas.append({util.FieldToText(rs[0L].Value()), util.FieldToText(rs[1L].Value()),
                      util.FieldToText(rs[2L].Value())});
    rs.Close();
    return RamasDelMenu(filas);
}

// Looks the user up with blanks trimmed on both sides of the SQL comparison, takes its stored name
// and group, and loads the full document by that stored name rather than by the text typed.
Participante LeeParticipante(data::DB_Dll& db, const QString& sistema, const QString& nombre) {
    auto& util = suite::Utilidades::Instance();
    const QString buscado = nombre.trimmed();
    QString guardado;
    QString grupo;
    adodb::Recordset rs;
    rs.Open(
        "SELECT NOMBRE, GRUPO FROM TA_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = " + data::SqlLiteral(buscado) +
            " AND LTRIM(RTRIM(SISTEMA)) = " + data::SqlLiteral(sistema.trimmed()),
        db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    // A name that is empty after trimming counts as not found even when the query returns a row.
    const bool existe = !buscado.isEmpty() && !rs.EOF_();
    if (existe) {
        guardado = util.FieldToText(rs[0L].Value()).trimmed();
        const adodb::Variant valor = rs[1L].Value();
        // A missing group value becomes an empty group, meaning the user belongs to none.
        grupo = valor.IsMissing() ? QString() : util.FieldToText(valor).trimmed();
    }
    rs.Close();
    // The recordset is closed before throwing, so a missing user leaves no cursor open.
    if (!existe)
        throw std::runtime_error(("El usuario " + buscado + " no existe").toStdString());

    // The name as stored: the payment means and a group's members go by it.
    const admin::Documento documento = admin::LeeDocumento(db, sistema, guardado);
    Participante participante;
    participante.datos = documento.usuario;
    participante.esGrupo = documento.grupo.has_value();
    participante.grupo = grupo;
    if (documento.grupo)
        participante.miembros = documento.grupo->miembros;
    return participante;
}

// Runs one query per account; a code with no row in MA_CUENTAS is simply absent from the result.
// The query uses the trimmed code but the key is the code exactly as passed, so callers must look
// names up with the same strings they gave.
QHash<QString, QString> LeeNombresDeCuentas(data::DB_Dll& db, const QStringList& cuentas) {
    auto& util = suite::Utilidades::Instance();
    QHash<QString, QString> nombres;
    for (const QString& cuenta : cuentas) {
        adodb::Recordset rs;
        rs.Open("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = " + data::SqlLiteral(cuenta.trimmed()),
                db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        if (!rs.EOF_())
            nombres.insert(cuenta, util.FieldToText(rs[0L].Value()).trimmed());
        rs.Close();
    }
    return nombres;
}

// The participant's own trimmed name comes first, then each member's; repeated names are kept as
// they are.
QStringList Alcanzados(const Participante& participante) {
    QStringList usuarios{participante.datos.nombre.trimmed()};
    for (const QString& miembro : participante.miembros)
        usuarios << miembro.trimmed();
    return usuarios;
}

}  // namespace vandria::compare
