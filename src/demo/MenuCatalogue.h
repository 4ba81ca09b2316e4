#pragma once

#include "demo/DemoCompany.h"

#include <string>
#include <vector>

namespace vandria::demo {

// One row of TA_MENU. Keys nest by prefix (D60, D6010, D601010, ...), so a parent always
// sorts before its children and the ten module codes select their branches by prefix.
struct MenuRow {
    std::string clave;
    std::string titulo;  // the parent's key; empty for a top-level entry
    std::string nombre;
    std::string imagen;
    std::string proceso;
    bool enabled = true;
    bool ordenMissing = false;  // left for the menu loader to fill from the key
    bool filler = false;        // bulk rows of the benchmark company
};

// The suite's menu (system "ORBA"): a realistic catalogue of about a thousand tasks over
// the modules, and for the large company bulk rows up to 20,000 in all.
std::vector<MenuRow> BuildMenuCatalogue(DemoSize size);

// The short menu of another program of the suite (system "TELMOR").
std::vector<MenuRow> BuildTelemarketingMenu();

}  // namespace vandria::demo
