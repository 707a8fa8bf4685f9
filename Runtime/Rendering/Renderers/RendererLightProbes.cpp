/*
 * Decides whether a renderer is lit by light probes and produces its 27 coefficients. The scene's
 * two flags feed the usage test; the coefficients come from the lightmap settings, or from the
 * caller's default set when probes are not wanted or give nothing.
 */
#include "Runtime/Rendering/Renderers/RendererLightProbes.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"

bool RendererUsesLightProbes(const BaseRenderer& renderer, bool lightProbesPresent, bool secondProbeSourcePresent)
{
    const int usage = renderer.GetLightProbeUsage();
    const uint32_t indices = renderer.GetLightmapIndices();
    // Halves of 0xFFFE and 0xFFFF name no lightmap. With indices 0xFFFF0003 the low half is 3, so
    // the renderer is lightmapped and takes no probes.
    const bool lightmapped = (indices & 0xFFFFu) < 0xFFFEu || (indices >> 16) < 0xFFFEu;
    return ((usage == 1 && lightProbesPresent) || (usage == 2 && secondProbeSourcePresent)) && !lightmapped;
}

bool InterpolateRendererLightProbes(BaseRenderer& renderer, const AABB& worldBounds, float* sh)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return false;
    const int usage = renderer.GetLightProbeUsage();
    if (usage == 2)
        return settings->GetLightProbeCoefficients(renderer.GetLightProbeHint(), sh);
    if (usage != 1)
        return false;
    Vector3f position = worldBounds.m_Center;
    if (const int32_t anchor = renderer.GetProbeAnchorInstanceID())
    {
        // An anchor that finds no object, or one that is no transform, leaves the bounds centre in
        // place.
        Object* object = InstanceIDToObject(anchor);
        if (object != nullptr && object->IsDerivedFrom<Transform>())
            position = static_cast<Transform*>(object)->GetPosition();
    }
    int hint = renderer.GetLightProbeHint();
    settings->GetInterpolatedLightProbe(position, hint, sh);
    // Stored back so that the next call starts from the cell found here; this is why the renderer
    // is not const.
    renderer.SetLightProbeHint(hint);
    return true;
}

void GetRendererLightProbeSH(BaseRenderer& renderer, const AABB& worldBounds, const float* defaultSH, bool useProbes, float* out)
{
    if (useProbes && InterpolateRendererLightProbes(renderer, worldBounds, out))
        return;
    std::copy(defaultSH, defaultSH + 27, out);
}

void GetSceneLightProbeFlags(bool& lightProbesPresent, bool& secondProbeSourcePresent)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    lightProbesPresent = settings != nullptr && settings->HasLightProbeTetrahedra();
    secondProbeSourcePresent = settings != nullptr && settings->HasLightProbes();
}
