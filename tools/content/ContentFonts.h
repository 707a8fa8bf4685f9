#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// Fonts come from the system's font packages: a Font's `fontFile =
// "<name>"` field names a TrueType file under /usr/share/fonts/truetype
// (e.g. "liberation/LiberationSans-Regular.ttf") and is replaced by the
// file's bytes as m_FontData of a dynamic font. Unless the font names them,
// an empty "Font Texture" for its glyphs and a "Font Material" drawing with
// the built-in text shader are added beside it.
bool ExpandFontFiles(ContentDescription& description, std::string& error);
