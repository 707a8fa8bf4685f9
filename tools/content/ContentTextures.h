#pragma once

#include <string>
#include <vector>

#include "tools/content/ContentDescription.h"

// Generated art: a texture recipe is a small text of drawing steps, one a
// line, over an RGBA image of a given size (origin at the top left):
//
//   size 64 64
//   fill #87ceebff
//   gradient vertical #87ceebff #e0f6ffff
//   rect 0 48 64 16 #5a8f3cff
//   ellipse 32 30 14 8 #8b5a2bff
//   circle 50 12 5 #fff3b0ff
//   line 20 36 18 50 3 #6b4423ff
//   noise 0.12 7          # brightness jitter of +-12%, seed 7
//   speckle 40 2 #c0392bff 3   # 40 dots of radius 2, seed 3
//
// Colours are #rrggbb or #rrggbbaa and blend over what is there; "# "
// starts a comment. Named offsets let one layer move the shapes of another:
//
//   anchor head 4 30      # "head" is 4 right and 30 down
//   at body head          # shapes move by "body"; a line's far end by "head"
//   at none               # an anchor never set moves nothing
//
// A Texture2D's recipe may name several files separated by spaces; they draw
// in turn on one canvas (the later ones without a size line).

struct TextureRecipeImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first
};

// Runs a recipe; false with "<source>:<line>: <what>" in `error`.
bool RunTextureRecipe(const std::string& text, const std::string& source, TextureRecipeImage& image, std::string& error);

// Replaces each Texture2D's `recipe = "<paths>"` field (paths under the
// content folder) by the fields of the generated texture: RGBA32 with its
// full mip chain, bottom row first as textures store it.
bool ExpandTextureRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error);

// The fields of an RGBA32 texture with its full mip chain made from level 0
// (bottom row first), appended to `object`.
void SetGeneratedTextureFields(ContentObject& object, int width, int height, const std::vector<uint8_t>& rgbaBottomFirst, int line);
