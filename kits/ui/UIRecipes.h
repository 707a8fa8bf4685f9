#pragma once

#include <string>
#include <vector>

#include "kits/ui/BMFont.h"
#include "kits/ui/UIAtlas.h"

// The UI kit's data as text: an atlas's sprite list and a bitmap font's
// glyph table. The content builder checks them when it writes them; the
// kit reads them again from the player's text assets, as outside data.
namespace UI
{
// An atlas's sprites, one line each after the texture's size:
//   texture <width> <height>
//   sprite <name> <x> <y> <width> <height> [border <left> <bottom> <right> <top>] [padding <left> <bottom> <right> <top>]
// (pixels, y down from the top); '#' starts a comment. False with a message
// naming `source` and the line for a bad line, a sprite outside the
// texture, a border wider than its sprite or a name used twice.
bool ParseAtlasRecipe(const std::string& text, const std::string& source, std::vector<UISpriteData>& sprites, std::string& error);

// A bitmap font whose glyphs sit in a grid of equal cells:
//   sheet <width> <height> [sprite <atlas sprite name>]
//   size <pixels> base <pixels>
//   cells <x> <y> <cell width> <cell height> <columns> advance <pixels>
//   chars "<the characters, cell by cell>"
// A `cells` line applies to the `chars` lines after it. False with a message
// for a bad line, a cell outside the sheet or a character given twice.
bool ParseBitmapFontRecipe(const std::string& text, const std::string& source, BMFont& font, std::string& error);
} // namespace UI
