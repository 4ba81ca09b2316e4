#pragma once

#include <QString>

#include <cstdint>

namespace vandria::authorization {

class ImageList;
class TaskTree;

// The menu catalogue TA_MENU of one system as a tree: adds (without clearing
// the tree first) a node per enabled row, keyed by the task's Clave, under the
// node of its Titulo, with the picture its Imagen names, its Proceso as tag and
// expanded as `Expandir` says. Rows of the modules the installation switched off
// (settings "Modulo..." = "NO") are left out, and so are rows whose parent is
// not in the tree. Writes the ten module codes with their defaults when the
// settings hold none. A database failure is put to the operator (retry, skip
// the row, or stop building, keeping what was built); a database without any
// menu row for the system nor for "ORBA" ends the program after a message.
void CargaArbolMenu(TaskTree& Arbol, ImageList& Imagenes, const QString& Sistema, bool Expandir);

// The 1-based number of the first image whose tag equals `Nombre`, both trimmed
// and without regard to letter case; 0 when none does.
int16_t IndiceImagen(const ImageList& Imagenes, const QString& Nombre);

}  // namespace vandria::authorization
