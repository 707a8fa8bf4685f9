#pragma once

#include <string>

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
