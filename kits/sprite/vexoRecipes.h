#pragma once

#include <string>

#include "kits/sprite/animation/vexoSpriteAnimation.h"
#include "kits/sprite/text/vexoFontData.h"
#include "kits/sprite/vexoSpriteCollectionData.h"

namespace VexoKit
{
// Small text recipes the content builder turns into the kit's stored forms.
// One item a line, "#" starts a comment; pixels from the atlas's upper-left
// corner, y downward.
//
// A sprite collection over one atlas texture:
//   name actors
//   texture 64 32               # the atlas's size in pixels
//   pixels-per-meter 16
//   sprite hop0 0 0 16 16 8 16  # name, region x y w h, anchor x y in it
//
// A bitmap font of fixed cells:
//   texture 64 8
//   pixels-per-meter 16
//   line-height 6               # pixels
//   cells 4 8 3 5 1             # cell width and height, glyph width and height, top margin
//   advance 4
//   chars "VELKO SPRITX"        # the characters of the cells, in order from the left
//
// An animation library over one collection:
//   collection kits/sprite/demo.collection  # the collection's recipe, under content/
//   clip hop 8 loop hop0 hop1 hop2 hop3     # name, frames a second, wrap mode
//                                           # (loop, once, pingpong, single), sprite names
// The collection's recipe path comes first (AnimationRecipeCollection); the
// caller reads it and hands the collection to ParseAnimationRecipe.
bool ParseCollectionRecipe(const std::string& text, const std::string& source, vexoSpriteCollectionData& collection, std::string& error);
bool ParseFontRecipe(const std::string& text, const std::string& source, vexoFontData& font, std::string& error);
bool AnimationRecipeCollection(const std::string& text, const std::string& source, std::string& path, std::string& error);
bool ParseAnimationRecipe(const std::string& text, const std::string& source, vexoSpriteCollectionData& collection,
                          vexoSpriteAnimation& library, std::string& error);
} // namespace VexoKit
