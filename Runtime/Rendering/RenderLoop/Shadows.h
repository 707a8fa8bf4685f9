#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Rendering/Culling/ShadowCulling.h"
#include "Runtime/Rendering/Camera/ShadowMapCache.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"

class Camera;
class GfxDevice;
class Light;
class RenderTexture;
class Shader;
struct ActiveLight;
struct CullResults;
struct ObjectLightBlock;
struct GlobalShaderState;
namespace Velko
{
class Material;
}

// One material of a caster as its shadow map draws it.
struct ShadowCasterPart
{
    int subsetIndex = 0;
    Shader* shader = nullptr;
    int passIndex = 0;
    // The subshader the pass is in (the replacement's when there is one).
    int subShaderIndex = 0;
    Velko::Material* material = nullptr;
};

// A renderer gathered for a shadow map: its parts are [partsBegin, partsEnd)
// of the part list; bit k of the mask draws it into cascade k.
struct ShadowCaster
{
    const RendererNode* node = nullptr;
    AABB worldAABB;
    uint32_t partsBegin = 0;
    uint32_t partsEnd = 0;
    uint32_t cascadeMask = 0;
    float lodFade = 0.0f;
};

// A light's shadow for one camera: the light, its visible casters and, for
// spot and point lights, its size on screen as fractions of the camera.
struct LightShadowInfo
{
    const Light* light = nullptr;
    ShadowedLightCull* casters = nullptr;
    float screenWidthFraction = 1.0f;
    float screenHeightFraction = 1.0f;
};

// --- Shadow map rendering ---

// distances[0] = near, distances[count] = far, interior splits from the
// quality level's cascade fractions; fractions in the same layout (0 .. 1).
void CalculateCascadeSplitDistances(int count, float distances[5], float fractions[5], float nearPlane, float farPlane);

// The side of a light's square shadow map before the memory budget: by light
// type, the camera's pixel size, the light's screen fractions (spot and
// point), the resolution shift and the device's limits.
int CalculateShadowMapSize(int lightType, float cameraWidth, float cameraHeight, float screenWidthFraction, float screenHeightFraction,
                           int resolutionShift, float videoMemoryMB, int maxTextureSize, int maxCubeMapSize);
// Close fit: the points of a view slice (eight corners in the box layout,
// bit 0 x, bit 1 y, bit 2 near/far) that lie inside the bounds: the corners
// and edge crossings of their intersection. 0 when they do not meet.
constexpr int kMaxShadowSliceClipPoints = 160;
int ClipShadowSliceToBounds(const Vector3f slice[8], const MinMaxAABB& bounds, Vector3f out[kMaxShadowSliceClipPoints]);
// Bilinear (1) for a comparison map when the device forces it, or allows it
// and the light is soft or the device has cascades; else point (0).
int ShadowMapFilterMode(int format, int lightShadows);
// Halves width and height until the map's kilobytes fit 30% of the video
// memory left; false when it ends at 4 texels or less on a side.
bool FitShadowMapToMemoryBudget(int& width, int& height, int colorFormat, int dimension, float videoMemoryMB, int64_t bytesInUse);

// Draws the light's shadow map; null when nothing was rendered. For a
// directional light the four matrices are the cascades' world-to-shadow
// matrices, for a spot light matrix 0.
RenderTexture* RenderShadowMap(ShadowCullData& cullData, const LightShadowInfo& info, const MinMaxAABB& receiverBounds,
                               GlobalShaderState& keywords, Matrix4x4f outMatrices[kMaxShadowCascades]);

// --- Screen-space collection ---

// The main directional light's shadow as a screen-sized texture, drawn from
// the camera's depth and the cascaded map; the map goes back to the pool
// unless `keepShadowMap`.
RenderTexture* CollectShadows(Camera& camera, const Light& light, RenderTexture* shadowMap, int shadowType, GlobalShaderState& keywords,
                              bool keepShadowMap);

// --- Caster drawing and shadow shader state ---

void RenderShadowCasters(int cascade, const std::vector<ShadowCaster>& casters, const std::vector<ShadowCasterPart>& parts,
                         const ShadowCullData& cullData, GlobalShaderState& keywords);
// The 64-bit sort key of one part (two-sided, material state, mesh, depth).
uint64_t ShadowCasterSortKey(bool twoSided, uint32_t materialStateKey, uint32_t meshKey, float depth);
void SetupShadowReceiverConstants(const Matrix4x4f matrices[kMaxShadowCascades], const ShadowCullData& cullData,
                                  GlobalShaderState& keywords);
void SetShadowKeywords(GlobalShaderState& keywords, int lightType, int shadowType, bool screenSpace, bool soft);
void DisableShadowKeywords(GlobalShaderState& keywords);
bool SoftShadowsAllowed();

// --- The forward loop's use ---

// One shadowed light of a forward list: its visible record, the texture its
// receivers sample (the screen-space collection of a directional light's
// map, the map itself for spot and point lights; null until rendered), the
// union of its receivers' world bounds, and whether that texture is the
// list's own to hand back to the pool when the list ends. The rendered
// record (map, world-to-shadow matrices, cascades) and the light's casters
// come with it.
struct ForwardShadowEntry
{
    const ActiveLight* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Vector3f receiverBoundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::infinity()};
    Vector3f receiverBoundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    uint8_t releaseAtEnd = 0;
    ShadowedLightCull* cull = nullptr;
    ShadowRecord record;
    // The camera's cache holds the record's map.
    bool cached = false;
};

// One call of the forward loop over one list, on the stack: the objects'
// light blocks back to back with each record's offset (also for skipped
// records), the sorted passes, the main directional light's shadows and the
// other shadowed lights', and the camera's shadow distance and fade.
struct ForwardLoop
{
    ForwardLoop(CameraRenderLoop& loopContext, std::vector<QueuedObject>& list) : context(loopContext), objects(list) {}

    // Renders one list: `isOpaque` for the opaque list and a deferred path's
    // leftovers, `forwardLeftovers` for those leftovers only, `clearFirst`
    // for the first opaque list of the forward path.
    static void Run(CameraRenderLoop& context, std::vector<QueuedObject>& objects, bool isOpaque, bool forwardLeftovers,
                    const ActiveLights& visibleLights, bool clearFirst);

    bool HasShadows() const { return mainShadow.light != nullptr || !extraShadows.empty(); }
    // The receiver's main light (the main shadowed light when it casts
    // shadows) and, when its forward-add pass draws shadows
    // (`addPassShadows`), its other shadowed lights that reach the shadow
    // distance; a spot or point light wholly beyond it starts no entry.
    void AddShadowReceiver(const CullResults& results, const ObjectLightBlock& block, const AABB& bounds, bool addPassShadows);
    // Draws or finds each light's map, the main light's first; leaves the
    // camera's target unbound.
    void RenderShadowMaps(Camera& camera, CullResults& results, ShadowMapCache* cache);
    // The keywords and values of a pass lit by `light`; true when they
    // turned shadows on.
    bool SetupShadowedLight(GfxDevice& device, const Camera& camera, const Light* light, bool receives);
    // The list's own textures back to the pool, the maps too unless a cache
    // holds them.
    void ReleaseShadows(bool releaseMaps);

    CameraRenderLoop& context;
    std::vector<QueuedObject>& objects;
    std::vector<uint32_t> lightBlockOffsets;
    std::vector<uint8_t> lightBlocks;
    std::vector<ForwardPassEntry> passes;
    ForwardShadowEntry mainShadow;
    std::vector<ForwardShadowEntry> extraShadows;
    float shadowDistance = 0.0f, shadowFadeDistance = 0.0f;

private:
    ForwardShadowEntry* FindShadow(const Light* light);
};
