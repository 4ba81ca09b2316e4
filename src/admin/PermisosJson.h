#pragma once

#include "admin/PermisosDeUsuario.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A user's or group's grants and attributes as a JSON document (schema
// "vandria.permisos", version 1), for copies between companies and scripts.
namespace vandria::admin {

inline const QString kEsquema = QStringLiteral("vandria.permisos");
inline constexpr int kVersionEsquema = 1;

// What a group adds to a user's document: its members, options, families and accounts.
struct DatosDeGrupo {
    QStringList miembros;
    bool menuInd = false;
    bool cajasInd = false;
    bool unegocioInd = false;
    QStringList familias;
};

struct Documento {
    QString sistema;
    DatosDeUsuario usuario;
    std::optional<DatosDeGrupo> grupo;
};

// The document of `usuario` as the database holds it (a group's part when the
// row is a group). Throws when the user does not exist.
Documento LeeDocumento(data::DB_Dll& db, const QString& sistema, const QString& usuario);

// The document as indented JSON text.
QByteArray DocumentoJson(const Documento& documento);

// Reads and checks a document: schema and version, no unknown keys, values of
// the right kind. On failure returns nothing and `error` says why, in Spanish.
std::optional<Documento> LeeJson(const QByteArray& texto, QString& error);

// The tasks of the document without a row in the menu the tree shows, the
// payment means that are no account and, of a group, the members that are no
// user and the families that do not exist: one message per kind; empty when
// all are known.
QStringList Desconocidos(data::DB_Dll& db, const Documento& documento);

// Writes the document onto user `usuario` in one transaction, with the audit
// trail (origin IMPORTACION) and the replication after the commit; a group's
// members, options, families and accounts go through the group's own save.
// Throws, with the database as it was, when a statement fails.
void GuardaDocumento(data::DB_Dll& db, const QString& usuario, const Documento& documento);

}  // namespace vandria::admin
