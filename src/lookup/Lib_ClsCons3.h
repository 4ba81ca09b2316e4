#pragma once

#include "lookup/Lib_FrmCons3.h"
#include "platform/adodb/Variant.h"
#include "startup/LookupSettings.h"
#include "suite/Utilidades.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vandria::lookup {

// The lookup request: the caller names the column it wants (CampoDevuelto),
// calls ConsultaSearch with a SELECT, and reads the picked value from
// ValorDevuelto. Each lookup shows a fresh list dialog modally through the
// operator and discards it afterwards.
//
// The program keeps one shared request (SharedLookup()). Its connection text
// and lookup definitions are the start-up's lookup settings, which the start
// routine fills once the company database is open; a request made on its own
// keeps settings of its own.
class Lib_ClsCons3 {
private:
    std::unique_ptr<startup::LookupSettings> ajustesPropios_;  // first: the references below may bind to it

public:
    // A request with settings of its own. Runs Class_Initialize.
    Lib_ClsCons3();
    // A request on the given settings (the shared request uses the start-up's).
    explicit Lib_ClsCons3(startup::LookupSettings& ajustes);
    // Runs Class_Terminate.
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3&) = delete;
    Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

    QString CampoDevuelto;         // column to return; emptied at the end of every lookup
    adodb::Variant ValorDevuelto;  // the last lookup's value ("" after a cancel)
    QString& gConnString;          // filled from the data-access object when empty at a lookup
    bool Checks = false;           // multi-pick with check boxes; back to false after each lookup
    bool UsaCantidades = false;    // a quantity per picked row
    QStringList CmpsDevueltos;     // columns for multi-value returns, when the call passes none
    Coleccion Valores;             // values picked in multi-pick mode
    Coleccion Cantidades;          // quantities picked
    QString MuestraStock;          // setting "MostrarStockenConsultas"
    adodb::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // settings "Stk_Nivel1" to "Stk_Nivel4"
    QString& gRutaMascaraConsultas;                             // the lookup definitions file
    bool& gUsarMascarasConsultas;  // a bare table name is completed from the definitions file

    // Reads the settings the dialogs need (group "DATOS"). A failing step is skipped.
    void Class_Initialize();
    void Class_Terminate();

    // Shows the lookup for `Sql` and leaves the pick in ValorDevuelto (and Valores,
    // Cantidades). A condition in `Where` is wrapped in parentheses (the caller's
    // variable receives the wrapped text, with " WHERE " when it had none) and
    // appended. A bare table name is made into "SELECT TOP n" from the definitions
    // file or the table's columns; when no column can be found the operator is
    // told and nothing is shown. The names in `CmpsDevueltos` are handed to the
    // dialog and the caller's list is emptied afterwards. CampoDevuelto and
    // Checks are reset at the end. Reports nothing: a failing query shows an
    // empty list. The tree of product families (`TreeView`) is not part of this
    // program: such a call shows nothing.
    void ConsultaSearch(QString Sql, QStringList* CmpsDevueltos = nullptr, const QString& Clave = {},
                        const QString& CampoBusqueda = {}, QString* Where = nullptr,
                        const QString& SentenciaOpcional = {}, bool TreeView = false,
                        const QString& ValoresDefault = {});

    // Kept for the suite's callers; saves nothing.
    void GrabaConsultaDefault() {}

    // Whether F5 matches anywhere in a column (setting "UsaConsultaLike").
    bool UsaConsultaLike() const { return UsaConsultaLike_; }

    // The statement for a bare table name, with at most `limite` rows and the
    // caller's condition; nullopt when no column to show can be found.
    std::optional<QString> ConsultaDeTabla(const QString& Tabla, long limite, const QString& Where) const;

private:
    bool UsaConsultaLike_ = false;
    suite::Utilidades Utilidades_;
};

// The program-wide request, created on first use on the start-up's lookup settings.
Lib_ClsCons3& SharedLookup();
// Discards it (the end of a session); the next use creates a fresh one.
void ReleaseSharedLookup();

}  // namespace vandria::lookup
