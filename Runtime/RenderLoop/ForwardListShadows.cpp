/*
 * Gives the lights that shade a list of objects their shadow maps, and hands the textures back
 * afterwards. AddReceiver collects one entry per shadowed light and grows the box of the objects
 * that receive its shadow. Render then takes each entry's map from the camera's cache or draws it,
 * and SetupLight binds it while the objects are drawn. Release ends the cycle, so the order is
 * AddReceiver, Render, SetupLight, Release. The entries in the shadows vector carry the state
 * between these steps.
 */
#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/RenderLoop/Shadows.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
ShadowedLightCull* FindShadowedLightCull(const CullResults& results, const Light* light)
{
    for (const std::unique_ptr<ShadowedLightCull>& entry : results.shadowedLights)
        if (entry->light == light)
            return entry.get();
    return nullptr;
}

// A light without a cull entry gets no shadow entry, so SetupLight later finds nothing for it and
// draws it unshadowed. A second object lit by the same light joins the existing entry and just
// widens its box.
void AddShadowReceiver(std::vector<ForwardListShadow>& shadows, const CullResults& results, const ActiveLight* active, const AABB& bounds)
{
    if (active == nullptr || active->light == nullptr || active->light->GetShadows() == kShadowsNone)
        return;
    auto found = std::find_if(shadows.begin(), shadows.end(), [&](const ForwardListShadow& s) { return s.active->light == active->light; });
    if (found == shadows.end())
    {
        ShadowedLightCull* cull = FindShadowedLightCull(results, active->light);
        if (cull == nullptr)
            return;
        found = shadows.insert(shadows.end(), ForwardListShadow());
        found->active = active;
        found->cull = cull;
    }
    found->receivers.Encapsulate(bounds.GetMin());
    found->receivers.Encapsulate(bounds.GetMax());
}
} // namespace

void ForwardListShadows::AddReceiver(const CullResults& results, const ForwardLightBlock& block, const AABB& bounds)
{
    // The main light counts here only when it is directional, the pixel lights only when they are
    // spot or point; other mixes in the block add no entry.
    if (block.mainLight != nullptr && block.mainLight->light != nullptr && block.mainLight->light->GetType() == kLightDirectional)
        AddShadowReceiver(shadows, results, block.mainLight, bounds);
    for (int l = 0; l < block.pixelLightCount; ++l)
    {
        const ActiveLight* light = block.GetPixelLight(l);
        if (light != nullptr && light->light != nullptr &&
            (light->light->GetType() == kLightSpot || light->light->GetType() == kLightPoint))
            AddShadowReceiver(shadows, results, light, bounds);
    }
}

void ForwardListShadows::Render(Camera& camera, CullResults& results, ShadowMapCache* cache)
{
    ShadowCullData& cullData = *results.shadowCullData;
    GlobalShaderState& keywords = GetGlobalShaderState();
    for (ForwardListShadow& shadow : shadows)
    {
        const Light& light = *shadow.active->light;
        const int lightID = light.GetInstanceID();
        // A cache hit skips the drawing. The record is copied, and the cached mark keeps Release
        // from releasing a map that the cache still refers to.
        if (const ShadowRecord* stored = cache != nullptr ? cache->Find(lightID) : nullptr)
        {
            shadow.record = *stored;
            shadow.cached = true;
        }
        else
        {
            // A little room round the receivers, so a flat one has depth.
            const Vector3f margin(0.01f, 0.01f, 0.01f);
            shadow.receivers.m_Min = shadow.receivers.m_Min - margin;
            shadow.receivers.m_Max = shadow.receivers.m_Max + margin;
            LightShadowInfo info;
            info.light = &light;
            info.casters = shadow.cull;
            info.screenWidthFraction = shadow.active->screenRect[2];
            info.screenHeightFraction = shadow.active->screenRect[3];
            ShadowRecord& record = shadow.record;
            record.light = &light;
            record.receiverBounds = shadow.receivers;
            // The casters' passes draw the map the light's kind needs (a
            // point light's distances, the others' depths).
            SetShadowKeywords(keywords, light.GetType(), light.GetShadows(), false, false);
            record.shadowMap = RenderShadowMap(cullData, info, shadow.receivers, keywords, record.worldToShadow);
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
            continue;
        if (light.GetType() != kLightDirectional)
        {
            shadow.sampled = shadow.record.shadowMap;
            continue;
        }
        // cullData is shared by the lights and holds the splits of whichever map was drawn last,
        // so this light's own are put back from its record. A map from the cache has no other
        // source for them.
        cullData.cascadeCount = shadow.record.cascadeCount;
        std::copy(shadow.record.splitDistances, shadow.record.splitDistances + 5, cullData.splitDistances);
        std::copy(shadow.record.splitSpheres, shadow.record.splitSpheres + kMaxShadowCascades, cullData.splitSpheres);
        // Flags of 0 put the camera's matrices back on the device without binding a render target.
        camera.SetupRender(0);
        if (GfxDevice* device = GetGfxDevicePtr())
            SetShadowReceiverValues(*device, camera, shadow.record, shadow.record.shadowMap);
        SetupShadowReceiverConstants(shadow.record.worldToShadow, cullData, keywords);
        shadow.sampled = CollectShadows(camera, light, shadow.record.shadowMap, light.GetShadows(), keywords, true);
    }
}

void ForwardListShadows::SetupLight(GfxDevice& device, const Camera& camera, const Light* light, bool receives)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    auto found = std::find_if(shadows.begin(), shadows.end(), [&](const ForwardListShadow& s) { return s.active->light == light; });
    // An entry whose map could not be made has a null sampled texture and is treated like a light
    // without shadows. The keywords are switched off so that the previous light's do not linger.
    if (!receives || light == nullptr || found == shadows.end() || found->sampled == nullptr)
    {
        DisableShadowKeywords(keywords);
        return;
    }
    SetShadowReceiverValues(device, camera, found->record, found->sampled);
    SetShadowKeywords(keywords, light->GetType(), light->GetShadows(), light->GetType() == kLightDirectional, true);
}

void ForwardListShadows::Release(bool releaseMaps)
{
    for (ForwardListShadow& shadow : shadows)
    {
        // Only a collected directional shadow differs from the record's map. A spot or point light
        // samples the map itself, which is given up through the record below.
        if (shadow.sampled != nullptr && shadow.sampled != shadow.record.shadowMap)
            ReleaseTemporaryRenderTexture(GetRenderBufferManager(), shadow.sampled);
        shadow.sampled = nullptr;
        if (releaseMaps && !shadow.cached)
            ReleaseShadowRecord(shadow.record);
    }
    // The global property would otherwise go on naming a texture that was just handed back.
    static const ShaderPropertyID s_ShadowMapID("_ShadowMapTexture");
    GetGlobalProperties().SetTexture(s_ShadowMapID, nullptr);
}
