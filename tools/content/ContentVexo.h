#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "tools/content/ContentDescription.h"

// The sprite kit's data. A script component's `vexoCollection =
// "<recipe>"`, `vexoAnimation = "<recipe>"` or `vexoFont = "<recipe>"` (a
// file under content/, kits/sprite/ recipes) becomes the stored fields of
// the collection, animation library or font the recipe makes: its sprite
// definitions, clips, glyphs and sizes. Each definition names the material
// its id picks from the component's own `materials`; each frame the named
// component whose `vexoCollection` is the collection recipe the animation
// names. What the description sets itself stays.
bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error);

// A kit's recipe file under the content folder (no "..", not absolute), or
// false with `error` naming `location`, where it was asked for.
bool ReadKitRecipe(const std::string& contentFolder, const std::string& name, const std::string& location, std::string& text,
                   std::string& error);

// Every TextAsset with one of `fields` naming a recipe file under content/:
// the file's text goes to `expand` (the field, the file's name, its text),
// whose `script` becomes the asset's m_Script; false with `error` at the
// first refusal.
using KitRecipeExpander = std::function<bool(const std::string& field, const std::string& name, const std::string& text,
                                             std::string& script, std::string& error)>;
bool ExpandKitRecipeFields(ContentDescription& description, const std::string& contentFolder, std::initializer_list<const char*> fields,
                           const KitRecipeExpander& expand, std::string& error);
