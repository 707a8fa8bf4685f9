/*
 * Builds the shadows of one forward loop and serves them light by light while objects are drawn.
 * AddShadowReceiver gathers the receivers' boxes, with the first usable directional main light in
 * mainShadow and further lights in extraShadows. RenderShadowMaps then fills each entry from the
 * cache or draws it, SetupShadowedLight looks the entry up and binds it, and ReleaseShadows
 * returns the textures. An entry's light pointer tells whether it is in use, its shadowMap whether
 * there is something to sample.
 */
#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/RenderLoop/Shadows.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// The returned pointer stays owned by the results, so an entry that keeps it must not be rendered
// after they are gone.
ShadowedLightCull* FindShadowedLightCull(const CullResults& results, const Light* light)
{
    for (const std::unique_ptr<ShadowedLightCull>& entry : results.shadowedLights)
        if (entry->light == light)
            return entry.get();
    return nullptr;
}

// Doubles as the null check: callers read active->light straight after a true answer.
bool CastsShadows(const ActiveLight* active)
{
    return active != nullptr && active->light != nullptr && active->light->GetShadows() != kShadowsNone;
}

// Each corner is merged axis by axis: a span from 0 to 2 joined with one from -1 to 1 becomes -1
// to 2.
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
    // The entry is written only after the search succeeds, so on failure its light stays as it was
    // and a fresh entry still counts as unused.
    ShadowedLightCull* cull = FindShadowedLightCull(results, active->light);
    if (cull == nullptr)
        return false;
    entry.light = active;
    entry.cull = cull;
    return true;
}

void AddExtraShadowReceiver(std::vector<ForwardShadowEntry>& extra, const CullResults& results, const ActiveLight* active,
                            const AABB& bounds)
{
    // The comparison uses the Light itself, not the ActiveLight. Reading through e.light needs no
    // test because StartShadowEntry set it before the entry went into the list.
    auto found = std::find_if(extra.begin(), extra.end(), [&](const ForwardShadowEntry& e) { return e.light->light == active->light; });
    if (found == extra.end())
    {
        ForwardShadowEntry entry;
        if (!StartShadowEntry(entry, results, active))
            return;
        found = extra.insert(extra.end(), entry);
    }
    GrowShadowEntryBounds(*found, bounds);
}

// The light's map from the camera's cache, else drawn now over the
// receivers; a directional light's receivers then sample its screen-space
// collection, which the list hands back when it ends.
void RenderShadowEntry(ForwardShadowEntry& shadow, Camera& camera, ShadowCullData& cullData, ShadowMapCache* cache)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    const Light& light = *shadow.light->light;
    const int lightID = light.GetInstanceID();
    // The copied record refers to the cache's map; marking it cached stops ReleaseShadowEntry from
    // releasing it.
    if (const ShadowRecord* stored = cache != nullptr ? cache->Find(lightID) : nullptr)
    {
        shadow.record = *stored;
        shadow.cached = true;
    }
    else
    {
        // A little room round the receivers, so a flat one has depth.
        const Vector3f margin(0.01f, 0.01f, 0.01f);
        MinMaxAABB receivers;
        // A flat floor at height 0 gets a box from -0.01 to 0.01 here, while the entry's own
        // bounds stay unwidened.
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
        record.shadowMap = RenderShadowMap(cullData, info, receivers, keywords, record.worldToShadow);
        DisableShadowKeywords(keywords);
        record.cascadeCount = cullData.cascadeCount;
        std::copy(cullData.splitDistances, cullData.splitDistances + 5, record.splitDistances);
        std::copy(cullData.splitSpheres, cullData.splitSpheres + kMaxShadowCascades, record.splitSpheres);
        if (record.shadowMap != nullptr && cache != nullptr)
        {
            cache->Insert(record, lightID);
            shadow.cached = true;
        }
    }
    if (shadow.record.shadowMap == nullptr)
        return;
    if (light.GetType() != kLightDirectional)
    {
        shadow.shadowMap = shadow.record.shadowMap;
        return;
    }
    // The shared cull data may hold another light's splits, and after a cache hit nothing has
    // written this light's, so the record's are copied back before the collection reads them.
    cullData.cascadeCount = shadow.record.cascadeCount;
    std::copy(shadow.record.splitDistances, shadow.record.splitDistances + 5, cullData.splitDistances);
    std::copy(shadow.record.splitSpheres, shadow.record.splitSpheres + kMaxShadowCascades, cullData.splitSpheres);
    camera.SetupRender(0);
    if (GfxDevice* device = GetGfxDevicePtr())
        SetShadowReceiverValues(*device, camera, shadow.record, shadow.record.shadowMap);
    SetupShadowReceiverConstants(shadow.record.worldToShadow, cullData, keywords);
    shadow.shadowMap = CollectShadows(camera, light, shadow.record.shadowMap, light.GetShadows(), keywords, true);
    // Set only for a collected texture that is not the light's own map. The map itself is given up
    // through the record, and must not be returned a second time as a temporary texture.
    shadow.releaseAtEnd = shadow.shadowMap != nullptr && shadow.shadowMap != shadow.record.shadowMap ? 1 : 0;
}

void ReleaseShadowEntry(ForwardShadowEntry& shadow, bool releaseMaps)
{
    if (shadow.releaseAtEnd != 0 && shadow.shadowMap != nullptr)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), shadow.shadowMap);
    shadow.shadowMap = nullptr;
    shadow.releaseAtEnd = 0;
    if (releaseMaps && !shadow.cached)
        ReleaseShadowRecord(shadow.record);
}
} // namespace

void ForwardLoop::AddShadowReceiver(const CullResults& results, const ObjectLightBlock& block, const AABB& bounds)
{
    const ActiveLight* main = block.mainLight;
    if (CastsShadows(main) && main->light->GetType() == kLightDirectional)
    {
        // The first directional main light that has casters claims mainShadow. A later object with
        // a different main light goes to extraShadows. If the light has no casters, mainShadow
        // stays empty and the extra path drops the light as well.
        if (mainShadow.light == nullptr)
            StartShadowEntry(mainShadow, results, main);
        if (mainShadow.light != nullptr && mainShadow.light->light == main->light)
            GrowShadowEntryBounds(mainShadow, bounds);
        else
            AddExtraShadowReceiver(extraShadows, results, main, bounds);
    }
    for (int l = 0; l < block.addLightCount; ++l)
    {
        const ActiveLight* light = block.GetAddLight(l);
        if (CastsShadows(light) && (light->light->GetType() == kLightSpot || light->light->GetType() == kLightPoint))
            AddExtraShadowReceiver(extraShadows, results, light, bounds);
    }
}

void ForwardLoop::RenderShadowMaps(Camera& camera, CullResults& results, ShadowMapCache* cache)
{
    ShadowCullData& cullData = *results.shadowCullData;
    Vector4f fadeCenterAndType;
    // The two distances are members and are refreshed here before a map is drawn.
    GetCameraShadowFade(camera, fadeCenterAndType, shadowDistance, shadowFadeDistance);
    if (mainShadow.light != nullptr)
        RenderShadowEntry(mainShadow, camera, cullData, cache);
    for (ForwardShadowEntry& shadow : extraShadows)
        RenderShadowEntry(shadow, camera, cullData, cache);
}

// The result can point into extraShadows, so it is good only until that vector grows.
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

void ForwardLoop::SetupShadowedLight(GfxDevice& device, const Camera& camera, const Light* light, bool receives)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    // A null light needs no test of its own: FindShadow answers null for it, and the branch below
    // returns before the light is read.
    const ForwardShadowEntry* found = receives ? FindShadow(light) : nullptr;
    if (found == nullptr || found->shadowMap == nullptr)
    {
        DisableShadowKeywords(keywords);
        return;
    }
    SetShadowReceiverValues(device, camera, found->record, found->shadowMap);
    SetShadowKeywords(keywords, light->GetType(), light->GetShadows(), light->GetType() == kLightDirectional, true);
}

void ForwardLoop::ReleaseShadows(bool releaseMaps)
{
    // The entries keep their place and light; just the textures are given up. With releaseMaps
    // false the maps drawn for them are kept as well.
    if (mainShadow.light != nullptr)
        ReleaseShadowEntry(mainShadow, releaseMaps);
    for (ForwardShadowEntry& shadow : extraShadows)
        ReleaseShadowEntry(shadow, releaseMaps);
    static const ShaderPropertyID s_ShadowMapID("_ShadowMapTexture");
    GetGlobalProperties().SetTexture(s_ShadowMapID, nullptr);
}
