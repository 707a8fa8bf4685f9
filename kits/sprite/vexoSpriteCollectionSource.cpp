/*
 * Gives a sprite collection's editable source records their copy, compare, naming and upgrade
 * behaviour. Copies are made of whole records, with chosen fields put back afterwards, and the
 * compare methods leave those same fields out. A definition's copy and compare work down through
 * its collider islands and attach points. Display names come from the engine object behind an
 * asset reference. Upgrade is separate from the rest: it brings an older collection's settings
 * forward in place, driven by its stored version number.
 */
#include "kits/sprite/vexoSpriteCollectionSource.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/sprite/vexoKitLog.h"

namespace VexoKit
{
// A non-null reference can still have no native object behind it, so both are checked; either case
// gives an empty string.
std::string VexoAssetName(vexoAssetRef asset)
{
    auto* native = asset != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(asset)) : nullptr;
    return native != nullptr ? std::string(native->GetName()) : std::string();
}

void vexoSpriteColliderIsland::CopyFrom(const vexoSpriteColliderIsland& other)
{
    connected = other.connected;
    points = other.points;
}

bool vexoSpriteColliderIsland::CompareTo(const vexoSpriteColliderIsland& other) const
{
    return connected == other.connected && points == other.points;
}

namespace
{
// Order matters, since islands are compared index by index. An absent array equals only another
// absent one: absent against present but empty is false.
bool SameIslands(const vexoIslandArray& a, const vexoIslandArray& b)
{
    if (!a.has_value() || !b.has_value())
        return a.has_value() == b.has_value();
    if (a->size() != b->size())
        return false;
    for (size_t i = 0; i < a->size(); ++i)
        if (!(*a)[i].CompareTo((*b)[i]))
            return false;
    return true;
}

// New islands copied one by one; an absent source gives an empty array.
std::vector<vexoSpriteColliderIsland> CopiedIslands(const vexoIslandArray& source)
{
    std::vector<vexoSpriteColliderIsland> copy;
    if (source.has_value())
        for (const vexoSpriteColliderIsland& island : *source)
            copy.emplace_back().CopyFrom(island);
    return copy;
}
} // namespace

void vexoSpriteCollectionDefinition::CopyFrom(const vexoSpriteCollectionDefinition& other)
{
    // Without this exit, a self-copy would empty its own attach points at the clear below and then
    // have none to read back.
    if (&other == this)
        return;
    // The whole-record assignment overwrites the thumbnail, so the target's own is held here and
    // put back after it.
    const vexoAssetRef thumbnail = thumbnailTexture;
    *this = other;
    thumbnailTexture = thumbnail;
    // The assignment already copied the islands; rebuilding them turns an absent array into a
    // present, empty one.
    geometryIslands = CopiedIslands(other.geometryIslands);
    polyColliderIslands = CopiedIslands(other.polyColliderIslands);
    // The assignment filled this list too, so without the clear each point would appear twice.
    attachPoints.clear();
    for (const vexoSpriteDefinition::AttachPoint& point : other.attachPoints)
        attachPoints.emplace_back().CopyFrom(point);
}

// The thumbnail is left out, as CopyFrom doesn't carry it over. Attach points must match in number
// and order.
bool vexoSpriteCollectionDefinition::CompareTo(const vexoSpriteCollectionDefinition& o) const
{
    if (attachPoints.size() != o.attachPoints.size())
        return false;
    for (size_t i = 0; i < attachPoints.size(); ++i)
        if (!attachPoints[i].CompareTo(o.attachPoints[i]))
            return false;
    return name == o.name && additive == o.additive && scale == o.scale && texture == o.texture && materialId == o.materialId &&
           anchor == o.anchor && anchorX == o.anchorX && anchorY == o.anchorY && overrideMesh == o.overrideMesh && dice == o.dice &&
           diceUnitX == o.diceUnitX && diceUnitY == o.diceUnitY && diceFilter == o.diceFilter && pad == o.pad &&
           extraPadding == o.extraPadding && doubleSidedSprite == o.doubleSidedSprite && customSpriteGeometry == o.customSpriteGeometry &&
           SameIslands(geometryIslands, o.geometryIslands) && source == o.source && fromSpriteSheet == o.fromSpriteSheet &&
           hasSpriteSheetId == o.hasSpriteSheetId && spriteSheetId == o.spriteSheetId && spriteSheetX == o.spriteSheetX &&
           spriteSheetY == o.spriteSheetY && extractRegion == o.extractRegion && regionX == o.regionX && regionY == o.regionY &&
           regionW == o.regionW && regionH == o.regionH && regionId == o.regionId && colliderType == o.colliderType &&
           boxColliderMin == o.boxColliderMin && boxColliderMax == o.boxColliderMax &&
           SameIslands(polyColliderIslands, o.polyColliderIslands) && polyColliderCap == o.polyColliderCap &&
           colliderColor == o.colliderColor && colliderSmoothSphereCollisions == o.colliderSmoothSphereCollisions &&
           colliderConvex == o.colliderConvex;
}

// The target keeps its own additive flag, and CompareTo ignores that flag.
void vexoSpriteSheetSource::CopyFrom(const vexoSpriteSheetSource& other)
{
    const bool keepAdditive = additive;
    *this = other;
    additive = keepAdditive;
}

bool vexoSpriteSheetSource::CompareTo(const vexoSpriteSheetSource& o) const
{
    return texture == o.texture && tilesX == o.tilesX && tilesY == o.tilesY && numTiles == o.numTiles && anchor == o.anchor &&
           pad == o.pad && scale == o.scale && active == o.active && tileWidth == o.tileWidth && tileHeight == o.tileHeight &&
           tileMarginX == o.tileMarginX && tileMarginY == o.tileMarginY && tileSpacingX == o.tileSpacingX &&
           tileSpacingY == o.tileSpacingY && splitMethod == o.splitMethod && version == o.version && colliderType == o.colliderType;
}

std::string vexoSpriteSheetSource::Name() const
{
    return texture != nullptr ? VexoAssetName(texture) : std::string("New Sprite Sheet");
}

// Needs both the font asset and its texture to give a real name; missing data only adds the
// suffix.
std::string vexoSpriteCollectionFont::Name() const
{
    if (bmFont == nullptr || texture == nullptr)
        return "Empty";
    return VexoAssetName(bmFont) + (data == nullptr ? " (Inactive)" : "");
}

// Steps are cumulative: version 0 runs the filter, texture and size steps, while version 2 skips
// the filter step.
void vexoSpriteCollection::Upgrade()
{
    if (version == CURRENT_VERSION)
        return;
    VexoLogInfo("SpriteCollection '" + objectName + "' - Upgraded from version " + std::to_string(version));
    if (version == 0)
    {
        filterMode = pixelPerfectPointSampled ? VelkoEngine::FilterMode::Point : VelkoEngine::FilterMode::Bilinear;
        userDefinedTextureSettings = true;
    }
    // Entries are paired by index, so both arrays must be present and equally long; otherwise
    // neither is touched.
    if (version <= 2 && textureRefs.has_value() && textureParams.has_value() && textureRefs->size() == textureParams->size())
    {
        for (size_t i = 0; i < textureParams->size(); ++i)
            (*textureParams)[i].texture = (*textureRefs)[i];
        textureRefs.reset();
    }
    if (version <= 3)
        sizeDef.CopyFromLegacy(useVexoCamera, targetOrthoSize, static_cast<float>(targetHeight));
    // Set last, because the log line and each step above test or print the old number.
    version = CURRENT_VERSION;
}
} // namespace VexoKit
