/*
 * Plain records with default values that together describe what goes into a sprite collection.
 * vexoSpriteCollection is the root: it holds the per-sprite settings, sheets, fonts, platform
 * variants and build options, and the other records are reached through its lists. Object handles
 * are raw pointers that nothing here frees, so copying a record shares the object instead of
 * duplicating it. Optional lists keep "absent" apart from "empty", and the version numbers tell
 * older stored records from current ones.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "kits/sprite/vexoSpriteDefinition.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// The description a sprite collection is built from, as stored next to the
// built data: loaded with the assets, copied, compared and upgraded in place.
// Engine objects (textures, fonts, meshes) are held as their script objects.
namespace VexoKit
{
using vexoAssetRef = Trellis::ScriptObject*;

// The name of an engine object ("" for none).
std::string VexoAssetName(vexoAssetRef asset);

// One outline of points, closed (`connected`) or open.
struct vexoSpriteColliderIsland
{
    bool connected = true;
    std::vector<Vector2> points;

    // A closed outline needs three points to enclose an area, an open one two for a segment. Two
    // points are therefore valid with `connected` false and invalid with it true; an empty list is
    // invalid either way.
    bool IsValid() const { return points.size() >= (connected ? 3u : 2u); }
    void CopyFrom(const vexoSpriteColliderIsland& other);
    bool CompareTo(const vexoSpriteColliderIsland& other) const;
};

// An island array that may be absent (differs from an empty one).
using vexoIslandArray = std::optional<std::vector<vexoSpriteColliderIsland>>;

// The settings of one source sprite.
struct vexoSpriteCollectionDefinition
{
    // Upper row first, unlike the sprite's anchor.
    enum class Anchor : int32_t
    {
        // The first nine values are row * 3 + column with row 0 at the top, so LowerLeft is 2 * 3
        // + 0 = 6. A plain cast to or from the sprite's own anchor would swap top and bottom.
        // Custom lies outside the grid and has neither row nor column.
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
        Custom = 9,
    };
    enum class Pad : int32_t
    {
        Default = 0,
        BlackZeroAlpha = 1,
        Extend = 2,
        TileXY = 3,
    };
    enum class ColliderType : int32_t
    {
        // These numbers don't match vexoSpriteDefinition::ColliderType: 3 is BoxCustom here and
        // Mesh there. Going from one to the other takes a mapping, not a cast.
        UserDefined = 0,
        ForceNone = 1,
        BoxTrimmed = 2,
        BoxCustom = 3,
        Polygon = 4,
    };
    enum class PolygonColliderCap : int32_t
    {
        None = 0,
        FrontAndBack = 1,
        Front = 2,
        Back = 3,
    };
    enum class ColliderColor : int32_t
    {
        Default = 0,
        Red = 1,
        White = 2,
        Black = 3,
    };
    enum class Source : int32_t
    {
        Sprite = 0,
        SpriteSheet = 1,
        Font = 2,
    };
    enum class DiceFilter : int32_t
    {
        Complete = 0,
        SolidOnly = 1,
        TransparentOnly = 2,
    };

    std::string name;
    bool disableTrimming = false;
    bool additive = false;
    Vector3 scale = Vector3(1, 1, 1);
    vexoAssetRef texture = nullptr;
    // Not stored, not copied.
    vexoAssetRef thumbnailTexture = nullptr;
    int32_t materialId = 0;
    Anchor anchor = Anchor::MiddleCenter;
    // Separate from `anchor`: the nine grid positions are fully named by the enum, while Custom
    // needs coordinates of its own.
    float anchorX = 0.0f, anchorY = 0.0f;
    vexoAssetRef overrideMesh = nullptr;
    bool doubleSidedSprite = false;
    bool customSpriteGeometry = false;
    // Starts present but empty, whereas `polyColliderIslands` below starts absent. The type keeps
    // the two states apart, so code that reads either one must test for presence before it looks
    // at the size.
    vexoIslandArray geometryIslands = std::vector<vexoSpriteColliderIsland>();
    bool dice = false;
    int32_t diceUnitX = 64, diceUnitY = 64;
    DiceFilter diceFilter = DiceFilter::Complete;
    Pad pad = Pad::Default;
    int32_t extraPadding = 0;
    Source source = Source::Sprite;
    bool fromSpriteSheet = false;
    bool hasSpriteSheetId = false;
    // Zero is also a possible id, so `hasSpriteSheetId` has to be read along with the number to
    // know whether one was set.
    int32_t spriteSheetId = 0, spriteSheetX = 0, spriteSheetY = 0;
    bool extractRegion = false;
    int32_t regionX = 0, regionY = 0, regionW = 0, regionH = 0, regionId = 0;
    ColliderType colliderType = ColliderType::UserDefined;
    Vector2 boxColliderMin, boxColliderMax;
    vexoIslandArray polyColliderIslands;
    PolygonColliderCap polyColliderCap = PolygonColliderCap::FrontAndBack;
    bool colliderConvex = false;
    bool colliderSmoothSphereCollisions = false;
    ColliderColor colliderColor = ColliderColor::Default;
    std::vector<vexoSpriteDefinition::AttachPoint> attachPoints;

    void CopyFrom(const vexoSpriteCollectionDefinition& other);
    // Resets by copying from a freshly built record, which keeps the member defaults above as the
    // one place where reset values are written. A field that CopyFrom skips keeps its old value
    // here too.
    void Clear() { CopyFrom(vexoSpriteCollectionDefinition()); }
    // Equal in what builds the sprite (trimming and the thumbnail aside).
    bool CompareTo(const vexoSpriteCollectionDefinition& other) const;
};

// Settings new sprites start from.
struct vexoSpriteCollectionDefault
{
    bool additive = false;
    Vector3 scale = Vector3(1, 1, 1);
    vexoSpriteCollectionDefinition::Anchor anchor = vexoSpriteCollectionDefinition::Anchor::MiddleCenter;
    vexoSpriteCollectionDefinition::Pad pad = vexoSpriteCollectionDefinition::Pad::Default;
    // Sprite defaults are written twice, here and in vexoSpriteCollectionDefinition. A change to
    // one doesn't reach the other.
    vexoSpriteCollectionDefinition::ColliderType colliderType = vexoSpriteCollectionDefinition::ColliderType::UserDefined;
};

// A texture cut into equal tiles.
struct vexoSpriteSheetSource
{
    static constexpr int32_t CURRENT_VERSION = 1;
    // The definition's anchors (a sheet has no custom one).
    using Anchor = vexoSpriteCollectionDefinition::Anchor;
    enum class SplitMethod : int32_t
    {
        UniformDivision = 0,
    };

    vexoAssetRef texture = nullptr;
    int32_t tilesX = 0, tilesY = 0, numTiles = 0;
    Anchor anchor = Anchor::MiddleCenter;
    vexoSpriteCollectionDefinition::Pad pad = vexoSpriteCollectionDefinition::Pad::Default;
    Vector3 scale = Vector3(1, 1, 1);
    bool additive = false;
    bool active = false;
    int32_t tileWidth = 0, tileHeight = 0, tileMarginX = 0, tileMarginY = 0, tileSpacingX = 0, tileSpacingY = 0;
    SplitMethod splitMethod = SplitMethod::UniformDivision;
    // Starts below CURRENT_VERSION, so a sheet whose version was never written can be told from
    // one in the current layout. Code that makes a new sheet in the current layout has to set it.
    int32_t version = 0;
    vexoSpriteCollectionDefinition::ColliderType colliderType = vexoSpriteCollectionDefinition::ColliderType::UserDefined;

    // Every field but `additive`.
    void CopyFrom(const vexoSpriteSheetSource& other);
    bool CompareTo(const vexoSpriteSheetSource& other) const;
    std::string Name() const;
};

// A bitmap font built into the collection.
struct vexoSpriteCollectionFont
{
    bool active = false;
    vexoAssetRef bmFont = nullptr;
    vexoAssetRef texture = nullptr;
    bool dupeCaps = false;
    bool flipTextureY = false;
    int32_t charPadX = 0;
    vexoAssetRef data = nullptr;
    vexoAssetRef editorData = nullptr;
    int32_t materialId = 0;
    bool useGradient = false;
    vexoAssetRef gradientTexture = nullptr;
    int32_t gradientCount = 1;

    // Plain member-wise assignment: a field added later is copied without a change here, and
    // copying a record onto itself is harmless. Both records then point at the same font, texture
    // and data objects.
    void CopyFrom(const vexoSpriteCollectionFont& other) { *this = other; }
    std::string Name() const;
    // `active` alone isn't enough; the four objects must be set as well. The gradient isn't
    // tested, so a font with `useGradient` on and no `gradientTexture` still counts as in use.
    bool InUse() const { return active && bmFont != nullptr && texture != nullptr && data != nullptr && editorData != nullptr; }
};

// A variant of the collection for one platform.
struct vexoSpriteCollectionPlatform
{
    std::string name;
    vexoAssetRef spriteCollection = nullptr;

    // A platform entry needs both a name and a collection; half-filled entries may sit in the list
    // and are told apart by this test.
    bool Valid() const { return !name.empty() && spriteCollection != nullptr; }
    void CopyFrom(const vexoSpriteCollectionPlatform& other) { *this = other; }
};

// The collection's source description.
struct vexoSpriteCollection
{
    static constexpr int32_t CURRENT_VERSION = 4;
    enum class NormalGenerationMode : int32_t
    {
        None = 0,
        NormalsOnly = 1,
        NormalsAndTangents = 2,
    };
    enum class TextureCompression : int32_t
    {
        Uncompressed = 0,
        Reduced16Bit = 1,
        Compressed = 2,
        Dithered16Bit_Alpha = 3,
        Dithered16Bit_NoAlpha = 4,
    };
    enum class AtlasFormat : int32_t
    {
        VelkoTexture = 0,
        Png = 1,
    };
    // A sprite shown at an attach point while editing.
    struct AttachPointTestSprite
    {
        std::string attachPointName;
        vexoAssetRef spriteCollection = nullptr;
        // Sprite ids are list indices counted from 0, so -1 can't name a sprite and stands for
        // none chosen.
        int32_t spriteId = -1;

        void CopyFrom(const AttachPointTestSprite& other) { *this = other; }
        bool CompareTo(const AttachPointTestSprite& other) const
        {
            // Collections are compared by address: two separate collections with equal contents
            // still count as different.
            return attachPointName == other.attachPointName && spriteCollection == other.spriteCollection && spriteId == other.spriteId;
        }
    };

    std::string objectName;
    // The old layout: the sprites' settings and their textures apart.
    std::optional<std::vector<vexoSpriteCollectionDefinition>> textures;
    // Parallel to `textures` in the old layout, which is why the two lists must be kept in the
    // same order and changed together.
    std::optional<std::vector<vexoAssetRef>> textureRefs;
    std::vector<vexoSpriteSheetSource> spriteSheets;
    std::vector<vexoSpriteCollectionFont> fonts;
    vexoSpriteCollectionDefault defaults;
    std::vector<vexoSpriteCollectionPlatform> platforms;
    bool managedSpriteCollection = false;
    bool loadable = false;
    AtlasFormat atlasFormat = AtlasFormat::VelkoTexture;
    int32_t maxTextureSize = 2048;
    bool forceTextureSize = false;
    // These hold 2048 even while `forceTextureSize` is off, so the flag decides whether a size is
    // forced, never the numbers.
    int32_t forcedTextureWidth = 2048, forcedTextureHeight = 2048;
    TextureCompression textureCompression = TextureCompression::Uncompressed;
    int32_t atlasWidth = 0, atlasHeight = 0;
    bool forceSquareAtlas = false;
    float atlasWastage = 0.0f;
    bool allowMultipleAtlases = false;
    bool removeDuplicates = true;
    std::optional<std::vector<vexoSpriteCollectionDefinition>> textureParams;
    vexoAssetRef spriteCollection = nullptr;
    bool premultipliedAlpha = false;
    std::vector<vexoAssetRef> altMaterials, atlasMaterials, atlasTextures, atlasTextureFiles;
    bool useVexoCamera = false;
    // `useVexoCamera`, `targetOrthoSize` and `targetHeight` have the form of the arguments that
    // vexoSpriteCollectionSize::CopyFromLegacy takes. With the defaults here it would give an
    // explicit size of height 640 and orthographic size 10, while `sizeDef` itself starts at 100
    // pixels per metre.
    int32_t targetHeight = 640;
    float targetOrthoSize = 10.0f;
    vexoSpriteCollectionSize sizeDef = vexoSpriteCollectionSize::Default();
    float globalScale = 1.0f;
    float globalTextureRescale = 1.0f;
    std::vector<AttachPointTestSprite> attachPointTestSprites;
    bool pixelPerfectPointSampled = false;
    VelkoEngine::FilterMode filterMode = VelkoEngine::FilterMode::Bilinear;
    VelkoEngine::TextureWrapMode wrapMode = VelkoEngine::TextureWrapMode::Clamp;
    bool userDefinedTextureSettings = false;
    bool mipmapEnabled = false;
    int32_t anisoLevel = 1;
    vexoSpriteDefinition::PhysicsEngine physicsEngine = vexoSpriteDefinition::PhysicsEngine::Physics3D;
    float physicsDepth = 0.1f;
    bool disableTrimming = false;
    bool disableRotation = false;
    NormalGenerationMode normalGenerationMode = NormalGenerationMode::None;
    int32_t padAmount = -1;
    bool autoUpdate = true;
    float editorDisplayScale = 1.0f;
    // Starts at 0, below CURRENT_VERSION, so a newly constructed description looks like old data
    // until its version is set.
    int32_t version = 0;
    std::string assetName;

    // The old layout's textures, for the build step that moves them.
    const std::optional<std::vector<vexoAssetRef>>& DoNotUse__TextureRefs() const { return textureRefs; }
    // Taken by value and moved, so a temporary list is handed over without a copy. Passing an
    // empty optional removes the list altogether, which differs from storing a list of no entries.
    void set_DoNotUse__TextureRefs(std::optional<std::vector<vexoAssetRef>> value) { textureRefs = std::move(value); }
    // One entry isn't enough: the answer turns true from the second on. The entries are counted
    // without asking Valid(), so half-filled ones count too.
    bool HasPlatformData() const { return platforms.size() > 1; }
    // Brings older stored data to the current version (reported once).
    void Upgrade();
};
} // namespace VexoKit
