#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kits/sprite/animation/vexoSpriteAnimation.h"
#include "kits/sprite/text/vexoFontData.h"
#include "kits/sprite/vexoSpriteCollectionData.h"

namespace VexoKit
{
// Collections, animation libraries and fonts are stored as the fields of
// their components; the model made from those fields is checked before it
// is used.
//
// What a collection's stored fields must hold before its sprites are drawn:
// known flip, physics and collider kinds, a texture coordinate for each
// position, triangles (of a sprite that has a mesh) and collider triangles
// inside their vertices, and material ids inside the material list. False
// with an error naming the collection.
bool CheckStoredCollection(const vexoSpriteCollectionData& collection, const std::string& name, std::string& error);

// What a font's stored fields must hold before it is drawn: every glyph in
// one of the four colour channels and the map's codes paired with its
// glyphs. False with an error naming the font.
bool CheckStoredFont(const vexoFontData& font, const std::string& name, std::string& error);

// What a library's stored clips must hold before they are played: a known
// wrap mode and a rate that is a positive number. False with an error
// naming the library.
bool CheckStoredAnimation(const vexoSpriteAnimation& library, const std::string& name, std::string& error);
// The error of a library refused for `problem`.
std::string RefusedAnimation(const std::string& name, const std::string& problem);
} // namespace VexoKit
