#pragma once

#include <memory>
#include <vector>

#include "Runtime/Math/Rect.h"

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
// each entry its normalized rectangle there ((0, 0, 0, 0) for null). Sources
// are copied pixel by pixel into an uncompressed atlas; the page grows from
// an estimate and, at the maximum size, the sources shrink until they fit.
bool PackIntoAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding, bool finish);

// Sizes only: where each of the packing sizes goes on a page no larger than
// maximumSize (a power of two). Sizes may be reduced; false after 100 shrinks.
bool PackAtlasRects(int maximumSize, std::vector<std::pair<int, int>>& sizes, int padding, int& atlasWidth, int& atlasHeight,
                    std::vector<std::pair<int, int>>& positions);
