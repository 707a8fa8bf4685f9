#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// The sprite kit's data: a TextAsset's `vexoCollection = "<recipe>"`,
// `vexoFont = "<recipe>"` or `vexoAnimation = "<recipe>"` (a file under
// content/, kits/sprite/ recipes) is replaced by m_Script holding the kit's
// stored form of the collection, font or animation library the recipe makes
// (an animation's frames index the one collection its recipe names).
bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error);
