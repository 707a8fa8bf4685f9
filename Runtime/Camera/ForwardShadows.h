#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/AABB.h"

class GfxDevice;
class Light;
class RenderTexture;
struct CullResults;

// The shadow of the main shadowed directional light of an opaque forward
// list: the receivers' bounds, then one shadow map drawn from the light with
// the visible opaque objects' shadow-caster passes.
struct ForwardShadowEntry
{
    const Light* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
};

// The quality level asks for shadows at a positive distance and the device
// renders depth textures.
bool AreForwardShadowsEnabled();

// Draws the entry's shadow map into a pooled depth texture that covers the
// receivers and the visible objects; false (no map) when none can be taken.
// Leaves the map as the active target: the caller puts the camera's back.
bool RenderForwardShadowMap(const CullResults& results, ForwardShadowEntry& entry);

// Where a camera's shadows fade out: the shadow distance (the quality
// level's, at most the far plane), the fade centre and the fade distance.
struct ForwardShadowFade
{
    Vector3f center = Vector3f(0, 0, 0);
    float distance = 0.0f;
    float fadeDistance = 0.0f;
    float farClip = 0.0f;
    // 1 when the quality level projects shadows close-fit (the centre moves
    // forward along the view).
    float type = 0.0f;
};
class Camera;
// Computes the fade of a camera's shadows and writes its centre and type to
// the device's velko_ShadowFadeCenterAndType.
ForwardShadowFade SetupForwardShadowFade(GfxDevice& device, const Camera& camera);

// The light's shadow values for the receiving passes: the world-to-shadow
// matrix, "_ShadowMapTexture", a point light's position and inverse range,
// the strength and fade in velko_LightmapFade and _LightShadowData, and the
// four half-texel sample offsets of the map.
void SetForwardShadowParameters(GfxDevice& device, const ForwardShadowEntry& entry, const ForwardShadowFade& fade);
// The shadow keywords: the screen-space form on, or all off.
void SetForwardShadowKeywords(bool on);

// Returns the map to the pool.
void ReleaseForwardShadowMap(ForwardShadowEntry& entry);

// A camera's shadow maps of one render, by light instance ID: each light's
// map is drawn once and every list after that reuses it. The camera empties
// it when its render ends.
class ShadowMapCache
{
public:
    ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;
    // Frees the entries only: the camera has handed the maps back by then.
    ~ShadowMapCache() = default;

    // The stored record of that light, or null.
    const ForwardShadowEntry* Find(int lightInstanceID) const;
    // Stores a copy unless the light has one already (the first stays).
    void Insert(const ForwardShadowEntry& entry, int lightInstanceID);
    // Every map back to the temporary pool, then no entries.
    void Clear();
    size_t GetSize() const { return m_Entries.size(); }

private:
    using Entries = std::map<int, ForwardShadowEntry, std::less<int>, stl_allocator<std::pair<const int, ForwardShadowEntry>, kMemShadow, 16>>;
    Entries m_Entries;
};
