#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/ContentDescription.h"

// Tight sprite meshes: a Sprite's `outline = <detail>` (0 to 1) replaces its
// vertices and indices by the triangles of the outlines traced around the
// opaque pixels of its rect, in the texture the sprite names (a Texture2D of
// the descriptions, after its recipe ran), and sets the mapping from
// positions to texture pixels. The mesh never leaves the rect.
bool ExpandSpriteOutlines(ContentDescription& description, std::string& error);

// Atlases: a Texture2D's `atlas = [@texture, ...]` (textures made from
// recipes) becomes one RGBA32 page holding them, two texels apart, with its
// mip chain; every Sprite drawn from one of them then draws from the page:
// its texture, texture rect and position-to-texel mapping move there and it
// is marked rect-packed. The packed textures stay as they are. Runs after
// the outlines, which read the sprites' own textures.
bool ExpandSpriteAtlases(ContentDescription& description, std::string& error);

// The Texture2D of the descriptions named `name`, or null.
const ContentObject* FindSpriteTexture(const ContentDescription& description, const std::string& name);

// Level 0 of a texture a recipe made (RGBA32, bottom row first); false when
// the object is no such texture.
bool GeneratedTextureLevel0(const ContentObject& texture, int& width, int& height, std::vector<uint8_t>& rgba);
