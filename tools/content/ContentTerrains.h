#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// Generated terrains: a TerrainData's `recipe = "<path>"` names a small text
// of steps, one a line ("# " starts a comment):
//
//   size 513                  # samples a side: 16 * 2^levels + 1
//   scale 1 60 1              # metres a sample step, the full height
//   hills 6 0.5 0.004 11      # octaves, gain, frequency a sample, seed
//   base 0.25                 # the lowest ground, a share of the full height
//   slope 120 256 400 256 90 0.6 0.2   # a straight ramp from (x0, z0) high to
//                             # (x1, z1) low, this wide, from height a to b
//   alphamap 256              # the splat weights' resolution
//   basemap 256
//   layers grass rock dirt snow   # the layers weighted by height and slope
//   grass 64 8 3              # detail layer 0 where grass grows: patches a
//                             # side, cells a patch side, most objects a cell
//
// The heights, the patch tables and the alpha textures ("<name>Alpha0",
// added to the terrain's file) replace the recipe.
bool ExpandTerrainRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error);
