/*
 * Finds the lights that shadow a list of forward-drawn objects, gets a shadow map for each of them
 * and binds it for the draws. AddShadowReceiver collects the lights and grows the bounds of what
 * they shadow, RenderShadowMaps turns these entries into textures, SetupShadowedLight binds one
 * light's texture, and ReleaseShadows gives the textures back. The receivers must all be added
 * before the maps are drawn, because a map is drawn over the bounds gathered so far. The steps
 * share the entries: one main directional light and a vector of extra ones.
 */
#include <algorithm>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/ForwardLights.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
ShadowedLightCull* FindShadowedLightCull(const CullResults& results, const Light* light)
{
    for (const std::unique_ptr<ShadowedLightCull>& entry : results.shadowedLights)
        if (entry->light == light)
            return entry.get();
    return nullptr;
}

int BuiltinVectorIndexOf(const char* name)
{
    int index = -1;
    return IsBuiltinVectorName(name, &index) ? index : -1;
}

bool CastsShadows(const ActiveLight* active)
{
    return active != nullptr && active->light != nullptr && active->light->GetShadows() != kShadowsNone;
}

void GrowShadowEntryBounds(ForwardShadowEntry& entry, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin(), high = bounds.GetMax();
    entry.receiverBoundsMin = Vector3f(std::min(entry.receiverBoundsMin.x, low.x), std::min(entry.receiverBoundsMin.y, low.y),
                                       std::min(entry.receiverBoundsMin.z, low.z));
    entry.receiverBoundsMax = Vector3f(std::max(entry.receiverBoundsMax.x, high.x), std::max(entry.receiverBoundsMax.y, high.y),
                                       std::max(entry.receiverBoundsMax.z, high.z));
}

// A new entry needs the light's casters from the cull; a light without them
// has no map to draw.
bool StartShadowEntry(ForwardShadowEntry& entry, const CullResults& results, const ActiveLight* active)
{
    ShadowedLightCull* cull = FindShadowedLightCull(results, active->light);
    if (cull == nullptr)
        return false;
    entry.light = active;
    entry.cull = cull;
    return true;
}

// A spot or point light entirely beyond the quality level's shadow distance
// gets no entry of its own.
bool LightBeyondShadowDistance(const ActiveLight& active, const Matrix4x4f& worldToCamera)
{
    if (active.light->GetType() == kLightDirectional)
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the distance is 0, so a light whose sphere lies wholly in front of
    // the camera counts as beyond it.
    const float shadowDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    // The camera looks down negative z, so the negated z is the depth, and taking off the range
    // gives the nearest depth the light reaches. A light 60 deep with range 10 comes as near as
    // 50: beyond a shadow distance of 40, but not beyond one of 55.
    const float nearestDepth = -worldToCamera.MultiplyPoint3(active.position).z - active.range;
    return nearestDepth > shadowDistance;
}

void AddExtraShadowReceiver(std::vector<ForwardShadowEntry>& extra, const CullResults& results, const ActiveLight* active,
                            const AABB& bounds, const Matrix4x4f& worldToCamera)
{
    auto found = std::find_if(extra.begin(), extra.end(), [&](const ForwardShadowEntry& e) { return e.light->light == active->light; });
    if (found == extra.end())
    {
        ForwardShadowEntry entry;
        if (LightBeyondShadowDistance(*active, worldToCamera) || !StartShadowEntry(entry, results, active))
            return;
        // The insert may move the vector's storage, so the iterator is taken afresh from its
        // result.
        found = extra.insert(extra.end(), entry);
    }
    GrowShadowEntryBounds(*found, bounds);
}

// The light's map from the camera's cache, else drawn now over the
// receivers (and cached). A directional light's receivers sample its
// screen-space collection: a map drawn now for a camera with one view is
// replaced by it, in the cache too, so later lists of the render sample it
// as it is; a stereo camera keeps the map and each list collects its own,
// which goes back to the pool when the list ends.
void RenderShadowEntry(ForwardShadowEntry& shadow, Camera& camera, const CullResults& results, ShadowCullData& cullData, ShadowMapCache* cache)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    const Light& light = *shadow.light->light;
    const int lightID = light.GetInstanceID();
    bool drawnNow = false;
    if (const ShadowRecord* stored = cache != nullptr ? cache->Find(lightID) : nullptr)
    {
        shadow.record = *stored;
        // Marks the cache as the owner, so ReleaseShadowEntry leaves the record alone. The bounds
        // gathered for this list play no part in a cached map.
        shadow.cached = true;
    }
    else
    {
        // A little room round the receivers, so a flat one has depth.
        const Vector3f margin(0.01f, 0.01f, 0.01f);
        MinMaxAABB receivers;
        receivers.m_Min = shadow.receiverBoundsMin - margin;
        receivers.m_Max = shadow.receiverBoundsMax + margin;
        LightShadowInfo info;
        info.light = &light;
        info.casters = shadow.cull;
        info.screenWidthFraction = shadow.light->screenRect[2];
        info.screenHeightFraction = shadow.light->screenRect[3];
        ShadowRecord& record = shadow.record;
        record.light = &light;
        record.receiverBounds = receivers;
        // The casters' passes draw the map the light's kind needs (a
        // point light's distances, the others' depths).
        SetShadowKeywords(keywords, light.GetType(), light.GetShadows(), false, false);
        // Both eyes sample one map: it covers what the stereo cull saw.
        const bool stereoView = results.hasStereoCulling && camera.GetStereoEnabled();
        const Matrix4x4f eyeView = camera.GetWorldToCameraMatrix(), eyeProjection = camera.GetProjectionMatrix();
        if (stereoView)
        {
            camera.SetWorldToCameraMatrix(results.stereoCullingView);
            camera.SetProjectionMatrix(results.stereoCullingProjection);
        }
        record.shadowMap = RenderShadowMap(cullData, info, receivers, keywords, record.worldToShadow);
        if (stereoView)
        {
            camera.SetWorldToCameraMatrix(eyeView);
            camera.SetProjectionMatrix(eyeProjection);
        }
        DisableShadowKeywords(keywords);
        // One cullData serves all the lights of the list and the next map may overwrite these
        // cascades, so the record keeps its own copy.
        record.cascadeCount = cullData.cascadeCount;
        std::copy(cullData.splitDistances, cullData.splitDistances + 5, record.splitDistances);
        std::copy(cullData.splitSpheres, cullData.splitSpheres + kMaxShadowCascades, record.splitSpheres);
        drawnNow = true;
    }
    // Run once the record is final, since the cache gets whatever it holds at that moment. A
    // record that came from the cache is not inserted again, and one without a map is not inserted
    // at all.
    auto keep = [&]
    {
        if (drawnNow && cache != nullptr && shadow.record.shadowMap != nullptr)
        {
            cache->Insert(shadow.record, lightID);
            shadow.cached = true;
        }
    };
    if (shadow.record.shadowMap == nullptr)
        return;
    // Spot and point lights are sampled from the map itself, and a cached directional record
    // marked screenSpace already holds the collection, so neither is collected.
    if (light.GetType() != kLightDirectional || shadow.record.screenSpace)
    {
        keep();
        shadow.shadowMap = shadow.record.shadowMap;
        return;
    }
    // Put back from the record because the receiver constants are set from cullData, which after a
    // cache hit may still hold another light's cascades.
    cullData.cascadeCount = shadow.record.cascadeCount;
    std::copy(shadow.record.splitDistances, shadow.record.splitDistances + 5, cullData.splitDistances);
    std::copy(shadow.record.splitSpheres, shadow.record.splitSpheres + kMaxShadowCascades, cullData.splitSpheres);
    camera.SetupRender(0);
    if (GfxDevice* device = GetGfxDevicePtr())
        SetShadowReceiverValues(*device, camera, shadow.record, shadow.record.shadowMap);
    SetupShadowReceiverConstants(shadow.record.worldToShadow, cullData, keywords);
    // A map from the cache must outlive this collection, and so must one that a stereo camera
    // collects from again; the last argument of CollectShadows tells the two cases apart.
    const bool replaceMap = drawnNow && !camera.GetStereoEnabled();
    RenderTexture* collected = CollectShadows(camera, light, shadow.record.shadowMap, light.GetShadows(), keywords, !replaceMap);
    if (replaceMap)
    {
        // The map went back to the pool with the collection.
        shadow.record.shadowMap = collected;
        // A failed collection leaves the record without a map, which keep then does not cache.
        shadow.record.screenSpace = collected != nullptr;
        shadow.shadowMap = collected;
        keep();
        return;
    }
    keep();
    shadow.shadowMap = collected;
    // Set only when the collection is a texture of its own. If it were the map itself, the record
    // or the cache would still own it, and releasing it at the end of the list would give it back
    // twice.
    shadow.releaseAtEnd = collected != nullptr && collected != shadow.record.shadowMap ? 1 : 0;
}

void ReleaseShadowEntry(ForwardShadowEntry& shadow, bool releaseMaps)
{
    // An entry may hold two textures: the list's own collection goes back in any case, the
    // record's map only when releaseMaps asks for it and the cache does not own it.
    if (shadow.releaseAtEnd != 0 && shadow.shadowMap != nullptr)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), shadow.shadowMap);
    // SetupShadowedLight takes an entry with a null map as unshadowed, so no later draw binds the
    // released texture.
    shadow.shadowMap = nullptr;
    shadow.releaseAtEnd = 0;
    if (releaseMaps && !shadow.cached)
        ReleaseShadowRecord(shadow.record);
}
} // namespace

// The first directional main light with casters becomes mainShadow, and later receivers with the
// same main light widen its bounds. If two objects have light A as their main light and a third
// has light B, A's entry covers the first two, and B goes to the extra entries when addPassShadows
// and its mayCastShadows allow it.
void ForwardLoop::AddShadowReceiver(const CullResults& results, const ObjectLightBlock& block, const AABB& bounds, bool addPassShadows)
{
    const Matrix4x4f& worldToCamera = context.GetWorldToCamera();
    const ActiveLight* main = block.mainLight;
    // Another light than the main shadowed one shadows the object only
    // through a forward-add pass that draws shadows, and only when it
    // reaches the shadow distance.
    auto addsShadows = [&](const ActiveLight* light)
    {
        return addPassShadows && CastsShadows(light) && light->mayCastShadows &&
               (mainShadow.light == nullptr || mainShadow.light->light != light->light);
    };
    if (CastsShadows(main) && main->light->GetType() == kLightDirectional)
    {
        // Without casters the entry's light stays null, so the next receiver tries again.
        if (mainShadow.light == nullptr)
            StartShadowEntry(mainShadow, results, main);
        if (mainShadow.light != nullptr && mainShadow.light->light == main->light)
            GrowShadowEntryBounds(mainShadow, bounds);
        else if (addsShadows(main))
            AddExtraShadowReceiver(extraShadows, results, main, bounds, worldToCamera);
    }
    for (int l = 0; l < block.addLightCount; ++l)
    {
        const ActiveLight* light = block.GetAddLight(l);
        if (addsShadows(light))
            AddExtraShadowReceiver(extraShadows, results, light, bounds, worldToCamera);
    }
}

// The results must carry shadowCullData, which is dereferenced unchecked. The camera's fade
// distances are stored in the loop's members, while the fade centre is not kept.
void ForwardLoop::RenderShadowMaps(Camera& camera, CullResults& results, ShadowMapCache* cache)
{
    ShadowCullData& cullData = *results.shadowCullData;
    Vector4f fadeCenterAndType;
    GetCameraShadowFade(camera, fadeCenterAndType, shadowDistance, shadowFadeDistance);
    GfxDevice* device = GetGfxDevicePtr();
    auto render = [&](ForwardShadowEntry& shadow)
    {
        // Each light's map starts from the camera's view.
        if (device != nullptr)
            device->SetViewMatrix(context.GetWorldToCamera());
        RenderShadowEntry(shadow, camera, results, cullData, cache);
    };
    if (mainShadow.light != nullptr)
        render(mainShadow);
    for (ForwardShadowEntry& shadow : extraShadows)
        render(shadow);
}

// The result may point into the extraShadows vector, so it holds only until another receiver is
// added.
ForwardShadowEntry* ForwardLoop::FindShadow(const Light* light)
{
    if (light == nullptr)
        return nullptr;
    if (mainShadow.light != nullptr && mainShadow.light->light == light)
        return &mainShadow;
    auto found =
        std::find_if(extraShadows.begin(), extraShadows.end(), [&](const ForwardShadowEntry& e) { return e.light->light == light; });
    return found != extraShadows.end() ? &*found : nullptr;
}

// Returns false and turns the shadow keywords off when the object does not receive shadows, the
// light has no entry or its map is null; otherwise the previous light's keywords would carry over
// into this draw.
bool ForwardLoop::SetupShadowedLight(GfxDevice& device, const Camera& camera, const Light* light, bool receives)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    const ForwardShadowEntry* found = receives ? FindShadow(light) : nullptr;
    if (found == nullptr || found->shadowMap == nullptr)
    {
        DisableShadowKeywords(keywords);
        return false;
    }
    SetShadowReceiverValues(device, camera, found->record, found->shadowMap);
    // A forward receiver's lightmaps fade with the light's own shadow data,
    // its strength included.
    static const int s_ShadowData = BuiltinVectorIndexOf("_LightShadowData"), s_LightmapFade = BuiltinVectorIndexOf("velko_LightmapFade");
    // Copied after SetShadowReceiverValues so that it takes this light's data. The indices are
    // looked up once, and a -1 for either name skips the copy.
    if (s_ShadowData >= 0 && s_LightmapFade >= 0)
        device.GetBuiltinVector(s_LightmapFade) = device.GetBuiltinVector(s_ShadowData);
    SetShadowKeywords(keywords, light->GetType(), light->GetShadows(), light->GetType() == kLightDirectional, true);
    return true;
}

void ForwardLoop::ReleaseShadows(bool releaseMaps)
{
    if (mainShadow.light != nullptr)
        ReleaseShadowEntry(mainShadow, releaseMaps);
    for (ForwardShadowEntry& shadow : extraShadows)
        ReleaseShadowEntry(shadow, releaseMaps);
    static const ShaderPropertyID s_ShadowMapID("_ShadowMapTexture");
    // The global property would otherwise still point at a texture that may be back in the pool.
    GetGlobalProperties().SetTexture(s_ShadowMapID, nullptr);
}
