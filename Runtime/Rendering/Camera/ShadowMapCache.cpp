/*
 * Sets the shader values needed to receive shadows and keeps shadow records by light instance ID
 * so that they can be found again. SetShadowReceiverValues publishes a record's matrix, texture,
 * fade and sample offsets. Shadow maps are temporary render textures; ReleaseShadowRecord gives
 * them back, and the cache calls it for each entry when cleared.
 */
#include <algorithm>
#include <limits>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/ShadowCulling.h"
#include "Runtime/Rendering/Camera/ShadowMapCache.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
const ShaderPropertyID& CachedShadowMapTextureID()
{
    // The ID is made on the first call and then reused.
    static const ShaderPropertyID s_ID("_ShadowMapTexture");
    return s_ID;
}
// The built-in matrix slot of the world-to-shadow matrix.
constexpr int kWorldToShadowMatrixSlot = 5;
} // namespace

void GetCameraShadowFade(const Camera& camera, Vector4f& centerAndType, float& distance, float& fadeDistance)
{
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks down its negative z axis, so the view direction is the negated third
    // column. A matrix scaled to almost nothing yields a zero vector instead of a division by a
    // tiny length.
    Vector3f view(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
    const float length = Magnitude(view);
    view = length > 0.00001f ? view / length : Vector3f::zero;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Shadows end at the far plane at the latest: a quality distance of 150 with a far plane at
    // 100 gives 100. Without quality settings the distance is 0.
    const float shadowDistance = std::min(quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f, camera.GetFar());
    GetShadowSphereCenterAndType(camera, camera.GetWorldPosition(), view, shadowDistance, centerAndType, distance, fadeDistance);
}

Vector4f SetupShadowFade(GfxDevice& device, const Camera& camera, float strength)
{
    Vector4f centerAndType;
    float distance = 0.0f, radius = 0.0f;
    GetCameraShadowFade(camera, centerAndType, distance, radius);
    SetBuiltinVectorByName(device, "velko_ShadowFadeCenterAndType", centerAndType);
    Vector4f fade;
    CalculateShadowFadeParams(camera, fade, strength, distance, radius);
    // The centre is already stored on the device, but the fade vector is only returned; the caller
    // has to store it.
    return fade;
}

void SetShadowReceiverValues(GfxDevice& device, const Camera& camera, const ShadowRecord& record, RenderTexture* sampled)
{
    device.GetBuiltinMatrix(kWorldToShadowMatrixSlot) = record.worldToShadow[0];
    GetGlobalProperties().SetTexture(CachedShadowMapTextureID(), sampled);
    const Light* light = record.light;
    if (light != nullptr && light->GetType() == kLightPoint)
    {
        const Vector3f position = light->GetWorldPosition();
        const float range = light->GetRange();
        // The last component is the inverse range, 0.05 for a range of 20, and 0 for a range of 0.
        SetBuiltinVectorByName(device, "_LightPositionRange",
                               Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
    }
    const float strength = light != nullptr ? light->GetShadowSettings().m_Strength : 1.0f;
    const Vector4f fade = SetupShadowFade(device, camera, strength);
    SetBuiltinVectorByName(device, "_LightShadowData", fade);
    Vector4f lightmapFade = fade;
    // The lightmap fade differs from the shadow data only in its first component.
    lightmapFade.x = 0.0f;
    SetBuiltinVectorByName(device, "velko_LightmapFade", lightmapFade);
    const int width = sampled != nullptr ? std::max(1, sampled->GetWidth()) : 1;
    const int height = sampled != nullptr ? std::max(1, sampled->GetHeight()) : 1;
    // Half a texel in texture coordinates, about 0.00049 for a width of 1024. The four offsets are
    // the diagonal corners around a sample; without a map the size counts as 1 by 1.
    const float h = 0.5f / float(width), v = 0.5f / float(height);
    SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-h, -v, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(h, -v, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-h, v, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(h, v, 0, 0));
}

void ReleaseShadowRecord(ShadowRecord& record)
{
    if (record.shadowMap != nullptr)
    {
        // The global property is cleared before the map is given back, so that it does not go on
        // naming a texture that may be reused.
        GetGlobalProperties().SetTexture(CachedShadowMapTextureID(), nullptr);
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), record.shadowMap);
    }
    // With the pointer null, releasing the same record again does nothing.
    record.shadowMap = nullptr;
}

const ShadowRecord* ShadowMapCache::Find(int lightInstanceID) const
{
    // The result points into the map, so it must not be used after Clear.
    auto found = m_Entries.find(lightInstanceID);
    return found != m_Entries.end() ? &found->second : nullptr;
}

void ShadowMapCache::Insert(const ShadowRecord& record, int lightInstanceID)
{
    // A light already present keeps its first record and the new one is not stored. A stored copy
    // shares the caller's shadow map pointer, and Clear releases that map, so the caller must not
    // release it too.
    m_Entries.emplace(lightInstanceID, record);
}

void ShadowMapCache::Clear()
{
    // Maps are released before the entries go, since the entries hold the pointers needed for it.
    for (auto& [id, record] : m_Entries)
        ReleaseShadowRecord(record);
    m_Entries.clear();
}

ShadowMapCache* CreateShadowMapCache()
{
    return new ShadowMapCache();
}

void DestroyShadowMapCache(ShadowMapCache* cache)
{
    delete cache;
}
