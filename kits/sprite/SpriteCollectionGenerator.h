#pragma once

#include <string>
#include <vector>

#include "kits/sprite/vexoSpriteCollectionData.h"

namespace VexoKit
{
// Collections made at run time (or by the content builder) from regions of
// one texture, each region's anchor point on the sprite's local origin.
namespace vexoRuntime
{
class SpriteCollectionGenerator
{
public:
    // Regions and trims are in pixels from the texture's upper-left corner,
    // y downward; an anchor is in pixels from the frame's upper-left corner.
    static vexoSpriteDefinition CreateDefinitionForRegionInTexture(const std::string& name, const Vector2& textureDimensions, float scale,
                                                                   const Rect& uvRegion, const Rect& trimRect, const Vector2& anchor,
                                                                   bool rotated);
    // Fills `collection` (its definitions and size fields); `material` goes
    // to every definition. Trims and rotated flags may be empty.
    static void CreateFromTexture(vexoSpriteCollectionData& collection, VelkoEngine::Material* material,
                                  const vexoSpriteCollectionSize& size, const Vector2& textureDimensions,
                                  const std::vector<std::string>& names, const std::vector<Rect>& regions,
                                  const std::vector<Rect>& trimRects, const std::vector<Vector2>& anchors,
                                  const std::vector<bool>& rotated);
    // The TexturePacker text export.
    static void CreateFromTexturePacker(vexoSpriteCollectionData& collection, VelkoEngine::Material* material,
                                        const vexoSpriteCollectionSize& size, const std::string& texturePackerData);
};
} // namespace vexoRuntime
} // namespace VexoKit
