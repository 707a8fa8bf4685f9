/*
 * Declares the records that describe a sprite collection before it is built, with
 * `vexoSpriteCollection` as the component at the root. It reaches sprite definitions, sheets,
 * fonts, platforms and test sprites through script arrays and lists, and a definition in turn
 * reaches its islands and attach points. Choices are stored as plain `int32_t` values, some of
 * them taking their default from the enums of the `VexoKit` model. Pointers with an initialiser
 * start null, so code that walks the tree has to expect a missing array as well as an empty one.
 */
#pragma once

#include <cstdint>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/vexoSpriteCollectionSource.h"

// The stored source description of a sprite collection, next to its built
// data: the component, its per-sprite settings and its other sources. The
// build step that reads them runs outside the game; at run time they load,
// and the component brings its old versions up to date.
namespace VexoScripts
{
// One outline, used for both the geometry islands and the polygon collider islands of a
// definition, so a change here affects both.
struct vexoSpriteColliderIsland : Trellis::ScriptObject
{
    bool connected = true;
    Trellis::ScriptArrayOf<VelkoEngine::Vector2>* points = nullptr;

    // The record's operations answer as the model's do.
    bool IsValid();
    void CopyFrom(vexoSpriteColliderIsland* other);
    bool CompareTo(vexoSpriteColliderIsland* other);
};

struct vexoSpriteCollectionDefinition : Trellis::ScriptObject
{
    // This null is set before the constructor's body runs, as are those of geometryIslands and
    // attachPoints.
    Trellis::ScriptString* name = nullptr;
    bool disableTrimming = false;
    bool additive = false;
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 1, 1);
    VelkoEngine::Texture2D* texture = nullptr;
    VelkoEngine::Texture2D* thumbnailTexture = nullptr;
    int32_t materialId = 0;
    // The enum needs its full `VexoKit` name, because inside this namespace the short name finds
    // this struct, which has no Anchor. Using the enumerator instead of a number keeps the default
    // in step with the model.
    int32_t anchor = int32_t(VexoKit::vexoSpriteCollectionDefinition::Anchor::MiddleCenter);
    float anchorX = 0.0f, anchorY = 0.0f;
    VelkoEngine::Object* overrideMesh = nullptr;
    bool doubleSidedSprite = false;
    bool customSpriteGeometry = false;
    Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>* geometryIslands = nullptr;
    bool dice = false;
    int32_t diceUnitX = 64, diceUnitY = 64;
    int32_t diceFilter = 0;
    int32_t pad = 0;
    int32_t extraPadding = 0;
    int32_t source = 0;
    bool fromSpriteSheet = false;
    bool hasSpriteSheetId = false;
    // An id of 0 looks the same as an id never set, so hasSpriteSheetId has to be read with it.
    int32_t spriteSheetId = 0, spriteSheetX = 0, spriteSheetY = 0;
    bool extractRegion = false;
    int32_t regionX = 0, regionY = 0, regionW = 0, regionH = 0, regionId = 0;
    int32_t colliderType = 0;
    // No initialiser is given, so the starting values are those Vector2 gives itself.
    VelkoEngine::Vector2 boxColliderMin, boxColliderMax;
    Trellis::ScriptArrayOf<vexoSpriteColliderIsland*>* polyColliderIslands = nullptr;
    int32_t polyColliderCap = int32_t(VexoKit::vexoSpriteCollectionDefinition::PolygonColliderCap::FrontAndBack);
    bool colliderConvex = false;
    bool colliderSmoothSphereCollisions = false;
    int32_t colliderColor = 0;
    Trellis::ScriptListOf<vexoSpriteDefinitionAttachPoint*>* attachPoints = nullptr;

    // The defaults: an empty name, no geometry islands, no attach points.
    vexoSpriteCollectionDefinition();
    void CopyFrom(vexoSpriteCollectionDefinition* other);
    void Clear();
    bool CompareTo(vexoSpriteCollectionDefinition* other);
};

// Repeats five fields of `vexoSpriteCollectionDefinition` with the same starting values. Nothing
// ties the two together, so a default changed in one must be changed in the other to keep them
// equal.
struct vexoSpriteCollectionDefault : Trellis::ScriptObject
{
    bool additive = false;
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 1, 1);
    int32_t anchor = int32_t(VexoKit::vexoSpriteCollectionDefinition::Anchor::MiddleCenter);
    int32_t pad = 0;
    int32_t colliderType = 0;
};

struct vexoSpriteSheetSource : Trellis::ScriptObject
{
    VelkoEngine::Texture2D* texture = nullptr;
    // Three separate numbers: the type does not itself hold numTiles to tilesX times tilesY.
    int32_t tilesX = 0, tilesY = 0, numTiles = 0;
    // This comes from the sheet's own Anchor enum, not the definition's. Check that the numbers
    // agree before copying an anchor from one record to the other.
    int32_t anchor = int32_t(VexoKit::vexoSpriteSheetSource::Anchor::MiddleCenter);
    int32_t pad = 0;
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 1, 1);
    bool additive = false;
    bool active = false;
    int32_t tileWidth = 0, tileHeight = 0, tileMarginX = 0, tileMarginY = 0, tileSpacingX = 0, tileSpacingY = 0;
    int32_t splitMethod = 0;
    int32_t version = 0;
    int32_t colliderType = 0;

    void CopyFrom(vexoSpriteSheetSource* other);
    bool CompareTo(vexoSpriteSheetSource* other);
    // The record stores no name, so the result has to be worked out from its other state.
    Trellis::ScriptString* Name();
};

struct vexoSpriteCollectionFont : Trellis::ScriptObject
{
    bool active = false;
    VelkoEngine::TextAsset* bmFont = nullptr;
    VelkoEngine::Texture2D* texture = nullptr;
    bool dupeCaps = false;
    bool flipTextureY = false;
    int32_t charPadX = 0;
    vexoFontData* data = nullptr;
    vexoFont* editorData = nullptr;
    int32_t materialId = 0;
    bool useGradient = false;
    VelkoEngine::Texture2D* gradientTexture = nullptr;
    int32_t gradientCount = 1;

    void CopyFrom(vexoSpriteCollectionFont* other);
    Trellis::ScriptString* Name();
    bool InUse();
};

// The platform record and the collection refer to each other. A pointer needs only this
// declaration, while a member held by value would not compile here.
struct vexoSpriteCollection;
struct vexoSpriteCollectionPlatform : Trellis::ScriptObject
{
    Trellis::ScriptString* name = nullptr;
    vexoSpriteCollection* spriteCollection = nullptr;

    bool Valid();
    void CopyFrom(vexoSpriteCollectionPlatform* other);
};

struct vexoSpriteCollectionAttachPointTestSprite : Trellis::ScriptObject
{
    Trellis::ScriptString* attachPointName = nullptr;
    vexoSpriteCollectionData* spriteCollection = nullptr;
    // -1 lies outside a zero-based index, so a new record does not appear to choose sprite 0.
    int32_t spriteId = -1;

    void CopyFrom(vexoSpriteCollectionAttachPointTestSprite* other);
    bool CompareTo(vexoSpriteCollectionAttachPointTestSprite* other);
};

struct vexoSpriteCollection : VelkoEngine::TrellisBehaviour
{
    // Taken from the model so that both share one number. It belongs to the type, while the
    // version field below belongs to each component.
    static constexpr int32_t CURRENT_VERSION = VexoKit::vexoSpriteCollection::CURRENT_VERSION;

    // The elements are definition records, despite the name; the Texture2D pointers are in
    // textureRefs.
    Trellis::ScriptArrayOf<vexoSpriteCollectionDefinition*>* textures = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Texture2D*>* textureRefs = nullptr;
    Trellis::ScriptArrayOf<vexoSpriteSheetSource*>* spriteSheets = nullptr;
    Trellis::ScriptArrayOf<vexoSpriteCollectionFont*>* fonts = nullptr;
    vexoSpriteCollectionDefault* defaults = nullptr;
    // One entry does not count as platform data: HasPlatformData is false for a list of 1 and true
    // for a list of 2.
    Trellis::ScriptListOf<vexoSpriteCollectionPlatform*>* platforms = nullptr;
    bool managedSpriteCollection = false;
    bool loadable = false;
    int32_t atlasFormat = 0;
    int32_t maxTextureSize = 2048;
    bool forceTextureSize = false;
    int32_t forcedTextureWidth = 2048, forcedTextureHeight = 2048;
    int32_t textureCompression = 0;
    int32_t atlasWidth = 0, atlasHeight = 0;
    bool forceSquareAtlas = false;
    float atlasWastage = 0.0f;
    bool allowMultipleAtlases = false;
    bool removeDuplicates = true;
    Trellis::ScriptArrayOf<vexoSpriteCollectionDefinition*>* textureParams = nullptr;
    // Points to `vexoSpriteCollectionData`, unlike the platform record's field of the same name,
    // which points to another source component.
    vexoSpriteCollectionData* spriteCollection = nullptr;
    bool premultipliedAlpha = false;
    Trellis::ScriptArrayOf<VelkoEngine::Material*>* altMaterials = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Material*>* atlasMaterials = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Texture2D*>* atlasTextures = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::TextAsset*>* atlasTextureFiles = nullptr;
    bool useVexoCamera = false;
    int32_t targetHeight = 640;
    float targetOrthoSize = 10.0f;
    vexoSpriteCollectionSize* sizeDef = nullptr;
    float globalScale = 1.0f;
    float globalTextureRescale = 1.0f;
    Trellis::ScriptListOf<vexoSpriteCollectionAttachPointTestSprite*>* attachPointTestSprites = nullptr;
    bool pixelPerfectPointSampled = false;
    int32_t filterMode = int32_t(VelkoEngine::FilterMode::Bilinear);
    int32_t wrapMode = int32_t(VelkoEngine::TextureWrapMode::Clamp);
    bool userDefinedTextureSettings = false;
    bool mipmapEnabled = false;
    int32_t anisoLevel = 1;
    int32_t physicsEngine = 0;
    float physicsDepth = 0.1f;
    bool disableTrimming = false;
    bool disableRotation = false;
    int32_t normalGenerationMode = 0;
    // Starts at -1, which keeps an untouched setting distinct from a chosen padding of 0.
    int32_t padAmount = -1;
    bool autoUpdate = true;
    float editorDisplayScale = 1.0f;
    // Starts at 0 rather than CURRENT_VERSION, since data without a version could otherwise pass
    // for current and miss its upgrade.
    int32_t version = 0;
    Trellis::ScriptString* assetName = nullptr;

    vexoSpriteCollection();
    // Returns the array itself, not a copy, so a caller that writes an element changes this
    // collection. The result can be null.
    Trellis::ScriptArrayOf<VelkoEngine::Texture2D*>* DoNotUse__TextureRefs() { return textureRefs; }
    // Keeps the caller's array by pointer and accepts null; the previous array is just let go.
    void set_DoNotUse__TextureRefs(Trellis::ScriptArrayOf<VelkoEngine::Texture2D*>* value) { textureRefs = value; }
    // More than one platform entry.
    bool HasPlatformData();
    // Brings older stored data to the current version, reporting it once.
    void Upgrade();
};

// A linker takes a unit from a static library only when something refers to it, so the call from
// here to the function below must stay.
void RegisterSpriteCollectionSourceKitScripts();
// Keeps the collection component's unit in every program; the source
// records' registration calls it.
void RegisterSpriteCollectionKitScript();
} // namespace VexoScripts
