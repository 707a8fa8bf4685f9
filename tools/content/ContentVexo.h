#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// The sprite kit's data: a TextAsset's `vexoCollection = "<recipe>"` or
// `vexoFont = "<recipe>"` (a file under content/, kits/sprite/ recipes) is
// replaced by m_Script holding the kit's stored form of the collection or
// font the recipe makes.
bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error);
