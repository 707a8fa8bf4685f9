#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "kits/sprite/animation/vexoSpriteAnimation.h"
#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/components/vexoBaseSprite.h"
#include "kits/sprite/vexoSprite.h"
#include "kits/sprite/vexoSpriteCollectionData.h"
#include "kits/sprite/vexoSpriteDefinition.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// The kit's script components: what scenes hold. Each keeps its stored
// fields under their own names and drives a model of the kit (a plain class
// under VexoKit) made from them when the engine wakes it. Script classes may
// not be polymorphic, so the model is a member, never a base. The
// collection, the sprite, the animation library and the animator stand in
// the headers of their names beside their models, the base sprite in its
// own; this header gathers them for its includers.
namespace VexoScripts
{
// The assembly the kit's script classes belong to, as stored scripts name it.
inline constexpr const char* kVexoAssemblyName = "KitScripts.dll";

struct vexoCamera;

namespace vexoRuntime
{
// What every user of a collection offers, so that all of them can be built
// again after the collection was: `UsesSpriteCollection` (collection) and
// `ForceBuild` (). The sprites, the text mesh, the static batcher and the
// tile map implement it.
struct ISpriteCollectionForceBuild : Trellis::ScriptObject
{
};
} // namespace vexoRuntime

// The size a run-time collection is built for, as components store it.
struct vexoSpriteCollectionSize : Trellis::ScriptObject
{
    int32_t type = static_cast<int32_t>(VexoKit::vexoSpriteCollectionSize::Type::PixelsPerMeter);
    float orthoSize = 10.0f;
    float pixelsPerMeter = 100.0f;
    float width = 960.0f;
    float height = 640.0f;

    VexoKit::vexoSpriteCollectionSize Model() const;
    // The size a kit camera's settings root draws at.
    static vexoSpriteCollectionSize* ForVexoCamera(vexoCamera* camera);
};

namespace vexoRuntime
{
// Collections made at run time on a game object: one material on the shader
// "vexo/BlendVertexColor" over the texture, one four-vertex sprite per
// region with the region's anchor on the sprite's origin. Regions, trims
// and anchors are in pixels from the upper-left corner, y downward; absent
// trims are the whole region, absent rotated flags false.
struct SpriteCollectionGenerator : Trellis::ScriptObject
{
    using Names = Trellis::ScriptArrayOf<Trellis::ScriptString*>;
    using Rects = Trellis::ScriptArrayOf<VelkoEngine::Rect>;
    using Points = Trellis::ScriptArrayOf<VelkoEngine::Vector2>;
    using Flags = Trellis::ScriptArrayOf<bool>;

    // One sprite, "Unnamed".
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                       const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor);
    // Over the texture's own width and height.
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size, Names* names,
                                                       Rects* regions, Points* anchors);
    // On a new game object "SpriteCollection".
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                       const VelkoEngine::Vector2& textureDimensions, Names* names, Rects* regions,
                                                       Rects* trimRects, Points* anchors, Flags* rotated);
    // On `parentObject`, or a new game object when it is null; null when
    // the collection cannot be added.
    static vexoSpriteCollectionData* CreateFromTexture(VelkoEngine::GameObject* parentObject, VelkoEngine::Texture* texture,
                                                       vexoSpriteCollectionSize* size, const VelkoEngine::Vector2& textureDimensions,
                                                       Names* names, Rects* regions, Rects* trimRects, Points* anchors, Flags* rotated);
    // From the TexturePacker text export.
    static vexoSpriteCollectionData* CreateFromTexturePacker(vexoSpriteCollectionSize* size, Trellis::ScriptString* texturePackerData,
                                                             VelkoEngine::Texture* texture);
};
} // namespace vexoRuntime

// The scripts register from static objects in their own units; the module
// calls this so the linker keeps those units in every program.
void RegisterSpriteKitScripts();
// The same for each script's own unit; RegisterSpriteKitScripts calls them.
void RegisterSpriteCollectionDataKitScript();
void RegisterSpriteAttachPointKitScript();
void RegisterBaseSpriteKitScript();
void RegisterSpriteKitScript();
void RegisterSlicedSpriteKitScript();
void RegisterClippedSpriteKitScript();
void RegisterTiledSpriteKitScript();
void RegisterSpriteAnimationKitScript();
void RegisterSpriteAnimatorKitScript();
void RegisterAnimatedSpriteKitScript();
void RegisterSpriteFromTextureKitScript();
// The same for the collection's source description.
void RegisterSpriteCollectionSourceKitScripts();
// The same for the text and camera components' unit.
void RegisterTextKitScripts();
// The same for the tile map components.
void RegisterTileMapKitScripts();
// The same for the static batcher's and the sprite UI's units.
void RegisterBatcherKitScripts();
void RegisterUIKitScripts();
} // namespace VexoScripts
