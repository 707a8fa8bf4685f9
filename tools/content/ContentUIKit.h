#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// The UI kit's data: a TextAsset's `uiAtlas = "<recipe>"` (an atlas's
// sprite list), `uiBitmapFont = "<recipe>"` (a bitmap font's glyph table)
// or `uiLocalization = "<table>"` (a localization CSV: "KEY", then a column
// a language) names a file under content/; the file is checked as the kit
// reads it and becomes the asset's text.
bool ExpandUIKitRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error);
