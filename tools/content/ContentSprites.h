#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// Tight sprite meshes: a Sprite's `outline = <detail>` (0 to 1) replaces its
// vertices and indices by the triangles of the outlines traced around the
// opaque pixels of its rect, in the texture the sprite names (a Texture2D of
// the descriptions, after its recipe ran), and sets the mapping from
// positions to texture pixels. The mesh never leaves the rect.
bool ExpandSpriteOutlines(ContentDescription& description, std::string& error);
