#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Jobs/JobQueue.h"

class Camera;
class Light;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct OcclusionKitShadowCasterMap;

constexpr int kMaxShadowCasterPlanes = 10;

// The current quality level's shadows (0 off, 1 hard, 2 all), distance and
// projection (0 close fit, 1 stable fit); 0 without quality settings.
int CurrentQualityShadows();
float CurrentQualityShadowDistance();
int CurrentQualityShadowProjection();
// Shadows the device and the quality level allow; bit 0 of flags: also
// needs a positive shadow distance.
bool ShadowsSupported(int flags);

// A point through a projective matrix with the division by w; false (and
// the origin) when w is within 0.0000001 of 0.
inline bool ShadowProjectPoint(const Matrix4x4f& m, const Vector3f& p, Vector3f& out)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (w > -0.0000001f && w < 0.0000001f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    out = m.MultiplyPoint3(p) / w;
    return true;
}

// One shadowed light's caster cull: its planes, its copy of the scene
// culling parameters and the visible casters of each node list, ready once
// its fence is synced.
struct ShadowedLightCull
{
    int activeLightIndex = -1;
    const Light* light = nullptr;
    int lightType = 0;
    SceneCullingParameters cullParameters;
    CullingPlane casterPlanes[kMaxShadowCasterPlanes];
    int casterPlaneCount = 0;
    Vector3f lightDirection;
    ShadowCasterCullParameters casterParameters;
    CullingOutput casters;
    // A directional light's casters under occlusion: what the light can
    // reach of the cells the camera sees (null without occlusion).
    OcclusionKitShadowCasterMap* casterMap = nullptr;
    JobFence fence;

    ShadowedLightCull() = default;
    ShadowedLightCull(const ShadowedLightCull&) = delete;
    ShadowedLightCull& operator=(const ShadowedLightCull&) = delete;
    // Waits for the jobs, then gives the map back to the occlusion kit.
    ~ShadowedLightCull();
};

void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, int32_t replacementShaderID, int32_t replacementTag,
                         const SceneCullingParameters& sceneParameters, ShadowCullData& out);
// Stable fit: moves the centre forward and shrinks the radius; false (and
// nothing written) in close fit.
bool CalculateShadowSphere(const Camera& camera, float shadowDistance, const Vector3f& cameraPosition, const Vector3f& viewDir,
                           Vector3f& center, float& radius);
float GetShadowSphereOffset(const Camera& camera);
void CalculateShadowFadeParams(const Camera& camera, Vector4f& out, float strength, float distance, float radius);
// (centre, 1 stable fit / 0 close fit) as velko_ShadowFadeCenterAndType takes it.
float GetShadowSphereCenterAndType(const Camera& camera, const Vector3f& cameraPosition, const Vector3f& viewDir, float shadowDistance,
                                   Vector4f& centerAndFlag, float& distance, float& radius);
// Up to 10 planes that bound the casters of a light whose shadows fall into
// the camera's planes; `skip` leaves camera planes out (silhouette edges of
// a skipped side plane too).
int CalculateShadowCasterCullingPlanes(bool orthographic, const CullingPlane cameraPlanes[kPlaneCount], const Matrix4x4f& clipToWorld,
                                       const Vector3f& cameraPosition, int lightType, const Vector3f& lightDirectionOrPosition,
                                       CullingPlane outPlanes[kMaxShadowCasterPlanes], const bool skip[kPlaneCount], float nearFraction,
                                       float farFraction);
void SetupLightShadowCulling(ShadowedLightCull& entry, const ShadowCullData& cullData, const ActiveLight& light);
// Schedule the culling jobs of the shadowed lights of `lights`: directional
// lights, then spot and point lights (only when the quality level has
// shadows). Each entry's fence completes its lists.
void CullShadowCastersForDirectionalLights(std::vector<ShadowedLightCull*>& entries, const ShadowCullData& cullData);
void CullShadowCastersForLocalLights(std::vector<ShadowedLightCull*>& entries, const ShadowCullData& cullData);
// A light's caster test of one batch of one node list, as its jobs run it.
void CullShadowCasterRange(const ShadowedLightCull& entry, const ShadowCullData& cullData, int list, int begin, int end,
                           std::vector<int32_t>& out);
// The camera's ShadowCullData for this cull, before its lights are culled;
// null when shadows are not supported or the quality level has none.
const ShadowCullData* SetupCameraShadowCullData(const Camera& camera, CullResults& results);
// An entry with culling jobs for each light of the cull that casts shadows,
// against the data SetupCameraShadowCullData made (none without it).
void CullShadowCasters(const Camera& camera, CullResults& results);
