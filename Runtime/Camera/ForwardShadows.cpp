/*
 * Draws a light's shadow map and publishes what receivers need to sample it.
 * RenderForwardShadowMap fills the entry's map and matrix, SetupForwardShadowFade works out the
 * distances, and SetForwardShadowParameters sends both to the device and the global properties.
 * The map is borrowed from the temporary pool and goes back through ReleaseForwardShadowMap.
 * Copying an entry, as ShadowMapCache does, copies only the map pointer, so one copy alone may
 * release it.
 */
#include "Runtime/Camera/ForwardShadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DeviceViewUtilities.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Images/TextureFormat.h"
#include "Runtime/Lighting/BuiltinVectorByName.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
constexpr int kForwardShadowMapSize = 1024;
// The built-in matrix slot of the world-to-shadow matrix.
constexpr int kForwardShadowWorldToShadowMatrix = 5;
} // namespace

bool AreForwardShadowsEnabled()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrent().shadows == 0 || quality->GetCurrent().shadowDistance <= 0.0f)
        return false;
    // The buffer manager is part of the test because the map is taken from its pool.
    return GetGfxDevicePtr() != nullptr && gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth] &&
           GetRenderBufferManager() != nullptr;
}

// The caller fills in the light and the receiver bounds first. Every failure returns before
// anything is drawn, and the active target changes only once a map has been obtained.
bool RenderForwardShadowMap(const CullResults& results, ForwardShadowEntry& entry)
{
    GfxDevice* device = GetGfxDevicePtr();
    const Transform* transform = entry.light != nullptr ? entry.light->QueryComponent<Transform>() : nullptr;
    // Inverted receiver bounds (min above max on x) mean that nothing receives the shadow, so no
    // map is taken.
    if (device == nullptr || transform == nullptr || entry.receiverBounds.m_Min.x > entry.receiverBounds.m_Max.x)
        return false;
    // Casters between the light and the receivers must fit in: the box
    // holds every visible object as well.
    MinMaxAABB bounds = entry.receiverBounds;
    for (const VisibleItem& item : results.visibleNodes)
    {
        bounds.Encapsulate(item.worldAABB.GetMin());
        bounds.Encapsulate(item.worldAABB.GetMax());
    }
    const AABB box = bounds.ToAABB();
    // The radius is that of a sphere around the box, so the square projection covers the box
    // whichever way the light is turned. An extent of (3, 4, 0) gives 5, or 5.05 with the margin.
    // The 0.01 floor keeps a box of no size from giving a projection of no width.
    const float radius = std::max(Magnitude(box.m_Extent), 0.01f) * 1.01f;

    // The light looks down its forward axis from the far side of the box.
    const Matrix4x4f lightToWorld = transform->GetLocalToWorldMatrixNoScale();
    const Vector3f forward = Normalize(lightToWorld.MultiplyVector3(Vector3f(0, 0, 1)));
    Matrix4x4f placed = lightToWorld;
    // One radius behind the centre puts the sphere exactly between the near plane at 0 and the far
    // plane at 2 * radius. Only the light's rotation matters; its own position is replaced.
    const Vector3f eye = box.m_Center - forward * radius;
    placed.Get(0, 3) = eye.x;
    placed.Get(1, 3) = eye.y;
    placed.Get(2, 3) = eye.z;
    Matrix4x4f worldToLight, flip, view, projection;
    InvertMatrix4x4Full(placed, worldToLight);
    // The light faces its +z while view space looks down -z, so z is negated after the inverse has
    // been applied.
    flip.SetScale(Vector3f(1, 1, -1));
    MultiplyMatrices4x4(flip, worldToLight, view);
    projection.SetOrtho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius);

    entry.shadowMap = GetTemporaryRenderTexture(GetRenderBufferManager(), kForwardShadowMapSize, kForwardShadowMapSize, 2, kRTFormatDepth,
                                                0, kRTReadWriteLinear, 1);
    // The entry's map is null on this path, so a later release of the entry does nothing.
    if (entry.shadowMap == nullptr)
        return false;
    entry.shadowMap->SetName("Shadow Map");
    entry.shadowMap->SetFilterMode(0);
    // The map has to be the active target before the viewport and the clear, or both would act on
    // the previous target.
    RenderTextureSetActiveHelper(entry.shadowMap, 0, -1, 0);
    SetViewportFromRect(*device, Rectf(0, 0, float(kForwardShadowMapSize), float(kForwardShadowMapSize)));
    // Depth 1 is the far end, so a texel that no caster covers puts nothing in shadow.
    device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    ExecuteLightCommandBuffers(*entry.light, kLightEventBeforeShadowMap);
    GetRenderLoopServices().DrawShadowCasters(results);
    // Casters may still sit in a batch; they must reach the map before the light's after-map
    // commands run and before the caller switches targets.
    GetRenderLoopServices().FlushDraws();
    device->SetInvertWinding(false);
    ExecuteLightCommandBuffers(*entry.light, kLightEventAfterShadowMap);

    // Clip space to texture space: x, y and depth from [-1, 1] to [0, 1].
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    // The offset completes the mapping: a clip x of -1 becomes -0.5 + 0.5 = 0, and 1 becomes 1.
    for (int r = 0; r < 3; ++r)
        bias.Get(r, 3) = 0.5f;
    Matrix4x4f viewProjection;
    // The products apply right to left: world to light view, then to clip space, then to texture
    // space.
    MultiplyMatrices4x4(projection, view, viewProjection);
    MultiplyMatrices4x4(bias, viewProjection, entry.worldToShadow);
    return true;
}

ForwardShadowFade SetupForwardShadowFade(GfxDevice& device, const Camera& camera)
{
    ForwardShadowFade fade;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the distance becomes 0, which makes SetForwardShadowParameters keep
    // its no-fade values.
    const float qualityDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    fade.farClip = camera.GetFar();
    fade.distance = std::min(fade.farClip, qualityDistance);
    fade.center = camera.GetWorldPosition();
    // With projection 0 the fade is a sphere around the camera with the full shadow distance as
    // its radius.
    fade.fadeDistance = fade.distance;
    if (projection != 0)
    {
        // The share of the distance by which the centre moves forward; it shrinks as the field of
        // view widens. At 60 degrees it is 0.4 * (1 - 60 / 180) = 0.267, so a distance of 150
        // moves the centre 40 ahead and leaves a radius of 110. The two still add up to 150 along
        // the view.
        const float b = camera.GetOrthographic() ? 0.4f : 0.4f * std::clamp(1.0f - camera.GetFieldOfView() / 180.0f, 0.0f, 1.0f);
        // The camera looks down its -z.
        const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
        Vector3f forward(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
        const float length = Magnitude(forward);
        // A zero axis is left as it is, which avoids a division by zero and keeps the centre at
        // the camera.
        if (length > 0.0f)
            forward = forward / length;
        fade.center = fade.center + forward * (b * fade.distance);
        fade.fadeDistance = (1.0f - b) * fade.distance;
        fade.type = 1.0f;
    }
    SetBuiltinVectorByName(device, "velko_ShadowFadeCenterAndType", Vector4f(fade.center.x, fade.center.y, fade.center.z, fade.type));
    return fade;
}

void SetForwardShadowParameters(GfxDevice& device, const ForwardShadowEntry& entry, const ForwardShadowFade& fade)
{
    device.GetBuiltinMatrix(kForwardShadowWorldToShadowMatrix) = entry.worldToShadow;
    static const ShaderPropertyID s_ShadowMapTextureID("_ShadowMapTexture");
    GetGlobalProperties().SetTexture(s_ShadowMapTextureID, entry.shadowMap);
    const Light* light = entry.light;
    if (light != nullptr && light->GetType() == kLightPoint)
    {
        const Vector3f position = light->GetWorldPosition();
        const float range = light->GetRange();
        // The inverse range is sent as 0 for a range of 0 rather than dividing by it.
        SetBuiltinVectorByName(device, "_LightPositionRange",
                               Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
    }
    const float strength = light != nullptr ? light->GetShadowSettings().m_Strength : 1.0f;
    // These values stand when there is no positive shadow distance to divide by. The x component
    // is the light left in full shadow: a strength of 0.8 leaves 0.2.
    Vector4f shadowData(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    if (fade.fadeDistance > 0.0f && fade.distance > 0.0f)
    {
        // The last fifth of the distance fades out.
        const float scale = 1.0f / (0.2f * fade.distance);
        // The last two components are the scale and offset of a linear ramp over the distance from
        // the fade centre. With both distances at 100 they are 0.05 and -4, so the ramp is 0 at 80
        // and 1 at 100. The second is at least 1 for a positive distance, since the shadow
        // distance is capped at the far plane.
        shadowData = Vector4f(1.0f - strength, fade.farClip / fade.distance, scale, -(fade.fadeDistance - 0.2f * fade.distance) * scale);
    }
    SetBuiltinVectorByName(device, "velko_LightmapFade", shadowData);
    SetBuiltinVectorByName(device, "_LightShadowData", shadowData);
    const int width = entry.shadowMap != nullptr ? std::max(1, entry.shadowMap->GetWidth()) : 1;
    const int height = entry.shadowMap != nullptr ? std::max(1, entry.shadowMap->GetHeight()) : 1;
    // Half a texel in texture coordinates: 0.5 / 1024 for a map 1024 wide. A missing map counts as
    // 1 by 1, so nothing is divided by zero.
    const float h = 0.5f / float(width), v = 0.5f / float(height);
    SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-h, -v, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(h, -v, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-h, v, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(h, v, 0, 0));
}

// Both branches disable one keyword before enabling the other, so this function does not turn the
// two on together.
void SetForwardShadowKeywords(bool on)
{
    GlobalShaderState& state = GetGlobalShaderState();
    if (on)
    {
        state.DisableKeyword("SHADOWS_OFF");
        state.EnableKeyword("SHADOWS_SCREEN");
    }
    else
    {
        state.DisableKeyword("SHADOWS_SCREEN");
        state.EnableKeyword("SHADOWS_OFF");
    }
}

void ReleaseForwardShadowMap(ForwardShadowEntry& entry)
{
    if (entry.shadowMap != nullptr)
    {
        static const ShaderPropertyID s_ShadowMapTextureID("_ShadowMapTexture");
        // The global property is cleared before the map goes back, so it does not keep pointing at
        // a texture the pool may hand out again.
        GetGlobalProperties().SetTexture(s_ShadowMapTextureID, nullptr);
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), entry.shadowMap);
    }
    // Forgetting the pointer makes a second release of the same entry do nothing.
    entry.shadowMap = nullptr;
}

// The pointer leads into the map's own node: later inserts leave it valid, Clear does not.
const ForwardShadowEntry* ShadowMapCache::Find(int lightInstanceID) const
{
    auto found = m_Entries.find(lightInstanceID);
    return found != m_Entries.end() ? &found->second : nullptr;
}

// When the light already has an entry, the refused one is not released here; its map stays with
// the caller.
void ShadowMapCache::Insert(const ForwardShadowEntry& entry, int lightInstanceID)
{
    m_Entries.emplace(lightInstanceID, entry);
}

void ShadowMapCache::Clear()
{
    // The loop takes references, and the maps go back before the entries are erased, because the
    // entries hold the pointers needed for the release.
    for (auto& [id, entry] : m_Entries)
        ReleaseForwardShadowMap(entry);
    m_Entries.clear();
}
