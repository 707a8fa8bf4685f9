#pragma once

#include <string>

// The file of the installed font with this name: a font whose PostScript name,
// full name or family is the name (ignoring case; for a family, its regular
// face as the font configuration picks it). Empty when no installed font has
// the name.
std::string GetSystemFontPath(const std::string& fontName);
