#pragma once

#include <memory>
#include <vector>

#include "Core/Math/Rect.h"

class Texture2D;

// A binary tree of free and used rectangles of an atlas page.
struct AtlasNode
{
    std::unique_ptr<AtlasNode> left, right;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool used = false;

    // The leaf taken for a w x h rectangle, or null when it does not fit.
    AtlasNode* Insert(bool alignTo4, float w, float h, float padding);
};

// Packs the textures (entries may be null or repeated) into `atlas` and gives
// each entry its normalized rectangle there ((0, 0, 0, 0) for null). The page
// grows from an estimate and, at the maximum size, the sources shrink until
// they fit. DXT1 and DXT5 sources of one mip setting are copied block by
// block into a compressed atlas; others level by level into an uncompressed
// one (16-bit when all sources are and the device has the format).
bool PackIntoAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding, bool finish);
// The same for distinct, non-null textures, without finishing.
bool BuildTextureAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding);
// Rebuilds an uncompressed atlas's mip levels and uploads it.
void FinishTextureAtlas(Texture2D& atlas);

// Sizes only: where each of the packing sizes goes on a page no larger than
// maximumSize (a power of two). Sizes may be reduced; false after 100
// shrinks. `alignTo4` puts rectangles on 4-pixel blocks until the first
// shrink; `outShrinks` gets the number of shrinks.
bool PackAtlasRects(int maximumSize, std::vector<std::pair<int, int>>& sizes, int padding, int& atlasWidth, int& atlasHeight,
                    std::vector<std::pair<int, int>>& positions, bool alignTo4 = false, int* outShrinks = nullptr);
