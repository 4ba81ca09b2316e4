#include "startup/MascarasConsultas.h"

#include "startup/LookupSettings.h"
#include "suite/Ansi.h"


namespace vandria::startup {

namespace {

QByteArray Field(const QString& text, int length) {
    QByteArray bytes = suite::EncodeAnsi(text).left(length);
    bytes.append(length - bytes.size(), ' ');
    return bytes;
}

struct Mascara {
    const char* titulo;
    const char* tabla;
    const char* columnas;
};

// The tables the suite's lookups search, with the columns they show.
constexpr Mascara kMascaras[] = {
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
};

}  // namespace

QByteArray MascaraRecord(const QString& titulo, const QString& tabla, const QString& columnas,
                         const QString& filtro) {
    return Field(titulo, 100) + Field(tabla, 100) + Field(columnas, 500) + Field(filtro, 500) + "\r\n";
}

bool CreaMascarasConsultas() {
    const QString path = SharedLookupSettings().gRutaMascaraConsultas;
    // Record number (length / 1202) + 1: a partial record at the end is overwritten.
    QByteArray content;
    if (!suite::ReadFileIfAny(path, content))
        return false;
    content.truncate((content.size() / kMascaraRecordLength) * kMascaraRecordLength);
    for (const Mascara& mascara : kMascaras)
        content += MascaraRecord(QLatin1String(mascara.titulo), QLatin1String(mascara.tabla),
                                 QLatin1String(mascara.columnas));
    // The file is only written when missing, so a part of it would stay for
    // good: it takes its place whole or not at all.
    return suite::ReplaceFileAtomically(path, content);
}

}  // namespace vandria::startup
