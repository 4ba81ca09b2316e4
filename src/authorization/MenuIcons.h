#pragma once

#include <QString>

namespace vandria::authorization {

class ImageList;

// The pictures of the menu tree, tagged with the image names the suite's menu
// catalogue uses ("ARCHIVOS", "VENTAS", "CLIENTES", ...). They are drawn here,
// each a small coloured tile with a white symbol, so that the tree needs no
// picture files.
void LoadMenuIcons(ImageList& images);

}  // namespace vandria::authorization
