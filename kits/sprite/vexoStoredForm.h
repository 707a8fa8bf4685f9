#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kits/sprite/animation/vexoSpriteAnimation.h"
#include "kits/sprite/text/vexoFontData.h"
#include "kits/sprite/vexoSpriteCollectionData.h"

namespace VexoKit
{
// The kit's stored form of an animation library: bytes kept in a text asset
// by the content builder. Little endian; every count, size and index is
// checked against what the bytes hold before anything is allocated, and a
// bad file is refused whole with an error naming it. Frames are stored by
// index into the collections a library is read with.
std::vector<uint8_t> WriteStoredAnimation(const vexoSpriteAnimation& library,
                                          const std::vector<const vexoSpriteCollectionData*>& collections);
bool ReadStoredAnimation(const uint8_t* data, size_t size, const std::string& fileName,
                         const std::vector<vexoSpriteCollectionData*>& collections, vexoSpriteAnimation& library, std::string& error);

// Collections and fonts are stored as the fields of their components; the
// model made from those fields is checked before it is used.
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
} // namespace VexoKit
