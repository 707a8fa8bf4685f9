#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"

class Camera;
class GfxDevice;
class Light;
class RenderTexture;

constexpr int kMaxShadowCascades = 4;

// A rendered shadow map and what the receivers need to sample it again.
struct ShadowRecord
{
    const Light* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    int cascadeCount = 1;
    float splitDistances[5] = {};
    Vector4f splitSpheres[kMaxShadowCascades];
    MinMaxAABB receiverBounds;
    // `shadowMap` is a directional light's screen-space collection, which
    // receivers of the same camera sample without collecting again.
    bool screenSpace = false;
};

// The camera's shadow distance (its far plane at most) and the fade's centre,
// projection flag and distance (shorter in stable fit).
void GetCameraShadowFade(const Camera& camera, Vector4f& centerAndType, float& distance, float& fadeDistance);
// The fade of a camera's shadows: velko_ShadowFadeCenterAndType set, and the
// vector velko_LightmapFade and a light's _LightShadowData take.
Vector4f SetupShadowFade(GfxDevice& device, const Camera& camera, float strength);
// A receiver's values of a shadowed light: the map (or the screen-space
// texture), its matrix, a point light's position and range, the strength.
void SetShadowReceiverValues(GfxDevice& device, const Camera& camera, const ShadowRecord& record, RenderTexture* sampled);
void ReleaseShadowRecord(ShadowRecord& record);

// A camera's shadow maps of one render, by light instance ID: each light's
// map is drawn once and every list after that reuses it. The camera empties
// it when its render ends (after both eyes of a stereo render).
class ShadowMapCache
{
public:
    ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;
    // Frees the entries only: the camera has handed the maps back by then.
    ~ShadowMapCache() = default;

    // The stored record of that light, or null.
    const ShadowRecord* Find(int lightInstanceID) const;
    // Stores a copy unless the light has one already (the first stays).
    void Insert(const ShadowRecord& record, int lightInstanceID);
    // Every map back to the temporary pool, then no entries.
    void Clear();
    size_t GetSize() const { return m_Entries.size(); }

private:
    using Entries = std::map<int, ShadowRecord, std::less<int>, stl_allocator<std::pair<const int, ShadowRecord>, kMemShadow, 16>>;
    Entries m_Entries;
};
ShadowMapCache* CreateShadowMapCache();
void DestroyShadowMapCache(ShadowMapCache* cache);
