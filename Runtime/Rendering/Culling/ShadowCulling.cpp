/*
 * Finds, for each active light that casts shadows, the renderers that can throw a shadow into the
 * camera's view. SetupCameraShadowCullData first fills the camera-wide data kept in the cull
 * results. CullShadowCasters needs that data, builds an entry per directional, spot or point light
 * and then schedules batches of caster tests on the entry's fence. The batches read the entry and
 * the shared camera data, and a combine step joins the kept indices per list. The lists may be
 * read once the fence is synced, which the entry's destructor also does.
 */
#include "Runtime/Rendering/Culling/ShadowCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Core/Jobs/BlockRange.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightCulling.h"
#include "Runtime/Device/Settings/QualitySettings.h"

namespace
{
// Clip-space direction of each frustum plane, in plane order.
const Vector3f kShadowPlaneDirections[kPlaneCount] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                                      Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// The side planes in their cyclic order around the frustum.
const int kShadowSidePlaneOrder[4] = {0, 2, 1, 3};
constexpr int kShadowCullMinNodesPerBatch = 4096;

Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    Vector3f out;
    ShadowProjectPoint(clipToWorld, clip, out);
    return out;
}

// The plane through the common edge of planes a and b; false when the
// light runs along the edge.
bool ShadowEdgePlane(int a, int b, int c, bool orthographic, const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, int lightType,
                     const Vector3f& light, const CullingPlane* planes, float nearFraction, float farFraction, CullingPlane& out)
{
    Vector3f points[2];
    // The two ends of the edge in clip space: a and b fix two coordinates and c picks the end
    // along the third. Directions (-1,0,0), (0,-1,0) and (0,0,-1) give the corners (-1,-1,1) and
    // (-1,-1,-1).
    const Vector3f clip[2] = {kShadowPlaneDirections[a] + kShadowPlaneDirections[b] - kShadowPlaneDirections[c],
                              kShadowPlaneDirections[a] + kShadowPlaneDirections[b] + kShadowPlaneDirections[c]};
    for (int i = 0; i < 2; ++i)
    {
        points[i] = ClipToWorldPoint(clipToWorld, clip[i]);
        if (!orthographic)
        {
            // Slides the corner along its ray from the camera, so the edges match a far plane
            // moved in to the shadow distance. With a far fraction of 0.05, a far corner 1000
            // units away ends up 50 units away.
            const float fraction = clip[i].z < 0.0f ? nearFraction : farFraction;
            points[i] = cameraPosition + (points[i] - cameraPosition) * fraction;
        }
    }
    const Vector3f edge = points[1] - points[0];
    Vector3f normal;
    if (lightType == kLightDirectional)
    {
        const float edgeLength = Magnitude(edge);
        if (edgeLength <= 0.0f)
            return false;
        // With a unit light direction the length of this product is the sine of the angle between
        // edge and light. Below 0.001 they are nearly parallel and the normal would be mostly
        // rounding error.
        normal = Cross(edge / edgeLength, light);
        const float length = Magnitude(normal);
        if (length < 0.001f)
            return false;
        normal /= length;
    }
    else
    {
        normal = Cross(edge, light - points[0]);
        const float length = Magnitude(normal);
        if (length <= 0.0f)
            return false;
        normal /= length;
    }
    // The cross product's sign depends on the edge's direction. The normal has to point the same
    // way as those of the two planes, into the kept volume, or the casters wanted would be
    // rejected.
    if (Dot(normal, planes[a].normal + planes[b].normal) < 0.0f)
        normal = -normal;
    out = CullingPlane(normal, -Dot(normal, points[0]));
    return true;
}

// The shadow filter of the scene culling: what the light's culling keeps.
bool IsShadowCasterKept(const ShadowedLightCull& entry, const RendererNode& node, const AABB& bounds)
{
    return IsSceneNodeVisible(node, entry.cullParameters) && IntersectAABBPlanes(bounds, entry.casterPlanes, entry.casterPlaneCount) &&
           IsShadowCasterCandidate(entry.casterParameters, node, bounds);
}

// Room for every list split into the largest number of batches, so the ranges of all lists fit
// into one array.
constexpr int kShadowCullMaxJobs = int(kCullingNodeListCount) * int(kMaxJobBatchCount);

// One light's culling, allocated per schedule and deleted by the combine step. The entry and the
// camera data are borrowed and must live until the entry's fence completes.
struct ShadowCullJobData
{
    ShadowedLightCull* entry = nullptr;
    const ShadowCullData* cullData = nullptr;
    // Job i covers ranges[i] of list lists[i].
    int lists[kShadowCullMaxJobs] = {};
    BlockRange ranges[kShadowCullMaxJobs] = {};
    // One list per job, so the batches run without locks and the result does not depend on which
    // finishes first.
    std::vector<int32_t> outputs[kShadowCullMaxJobs];
    int jobCount = 0;
};

void ShadowCullJob(void* userData, unsigned index)
{
    ShadowCullJobData& data = *static_cast<ShadowCullJobData*>(userData);
    const BlockRange& range = data.ranges[index];
    CullShadowCasterRange(*data.entry, *data.cullData, data.lists[index], int(range.startIndex), int(range.startIndex + range.rangeSize),
                          data.outputs[index]);
}

// Each list's batches one after the other, in batch order.
void ShadowCullCombine(void* userData)
{
    ShadowCullJobData* data = static_cast<ShadowCullJobData*>(userData);
    for (int i = 0; i < data->jobCount; ++i)
    {
        std::vector<int32_t>& list = data->entry->casters.visible[data->lists[i]];
        list.insert(list.end(), data->outputs[i].begin(), data->outputs[i].end());
    }
    delete data;
}

void ScheduleShadowCasterCulling(ShadowedLightCull& entry, const ShadowCullData& cullData)
{
    ShadowCullJobData* data = new ShadowCullJobData();
    data->entry = &entry;
    data->cullData = &cullData;
    for (int l = 0; l < kCullingNodeListCount; ++l)
    {
        // Cleared even for a list without nodes, as the combine step appends and an older result
        // must not survive.
        entry.casters.visible[l].clear();
        const int count = entry.cullParameters.lists[l].count;
        if (count <= 0)
            continue;
        // Each list's ranges go behind those of the lists before it. Two ranges for list 0 and one
        // for list 1 give lists = {0, 0, 1} and a job count of 3.
        const int ranges = ConfigureBlockRangesWithMinIndices(data->ranges + data->jobCount, count, kShadowCullMinNodesPerBatch);
        for (int r = 0; r < ranges; ++r)
            data->lists[data->jobCount + r] = l;
        data->jobCount += ranges;
    }
    // No job means no combine step to delete the data, so it is freed here and the fence stays as
    // it was.
    if (data->jobCount == 0)
    {
        delete data;
        return;
    }
    ScheduleJobForEach(entry.fence, &ShadowCullJob, data, data->jobCount, &ShadowCullCombine);
}
} // namespace

ShadowedLightCull::~ShadowedLightCull()
{
    // The jobs read the caster map and write into this entry, so they have to finish before the
    // map is destroyed and the members go.
    SyncFence(fence);
    if (casterMap != nullptr)
        if (OcclusionKitModule* kit = GetOcclusionKitModulePtr())
            kit->DestroyShadowCasterMap(casterMap);
}

float GetShadowSphereOffset(const Camera& camera)
{
    if (camera.GetOrthographic())
        return 0.4f;
    // The wider the view, the closer the sphere's center stays to the camera. A field of view of
    // 60 gives 1 - 60/180 = 0.667 and an offset of about 0.267; the checks below keep the result
    // within 0 to 0.4.
    const float b = 1.0f - camera.GetFieldOfView() / 180.0f;
    if (b < 0.0f)
        return 0.0f;
    if (b > 1.0f)
        return 0.4f;
    return 0.4f * b;
}

bool CalculateShadowSphere(const Camera& camera, float shadowDistance, const Vector3f& cameraPosition, const Vector3f& viewDir,
                           Vector3f& center, float& radius)
{
    // Leaves center and radius untouched, so callers set their fallback values before the call.
    if (CurrentQualityShadowProjection() == 0)
        return false;
    const float b = GetShadowSphereOffset(camera);
    // Center offset and radius add up to the shadow distance, so the sphere ends exactly there
    // along the view. At 60 degrees and a distance of 150 the center lies 40 ahead and the radius
    // is 110.
    center = cameraPosition + viewDir * (b * shadowDistance);
    radius = (1.0f - b) * shadowDistance;
    return true;
}

float GetShadowSphereCenterAndType(const Camera& camera, const Vector3f& cameraPosition, const Vector3f& viewDir, float shadowDistance,
                                   Vector4f& centerAndFlag, float& distance, float& radius)
{
    // Fallback for when no sphere is used: a radius of the full shadow distance around the camera.
    // The distance keeps this value in both cases.
    distance = radius = shadowDistance;
    Vector3f center = cameraPosition;
    const bool stable = CalculateShadowSphere(camera, shadowDistance, cameraPosition, viewDir, center, radius);
    // The fourth component is 1 when the sphere was computed and 0 for the fallback around the
    // camera.
    centerAndFlag = Vector4f(center.x, center.y, center.z, stable ? 1.0f : 0.0f);
    return centerAndFlag.w;
}

void CalculateShadowFadeParams(const Camera& camera, Vector4f& out, float strength, float distance, float radius)
{
    out.x = 1.0f - strength;
    // Only the radius is checked, so a caller passing a positive radius must pass a non-zero
    // distance too.
    if (radius > 0.0f)
    {
        out.y = camera.GetFar() / distance;
        // z and w form a ramp: d * z + w is 0 at radius - 0.2 * distance and 1 at the radius. For
        // a distance and radius of 100, z is 0.05 and w is -4, so the ramp runs from 80 to 100.
        out.z = 1.0f / (0.2f * distance);
        out.w = -(radius - 0.2f * distance) * out.z;
    }
    else
    {
        // Without a radius the ramp is constant: a zero slope and an offset of 1 give 1 at every
        // distance.
        out.y = std::numeric_limits<float>::infinity();
        out.z = 0.0f;
        out.w = 1.0f;
    }
}

void SetupShadowCullData(const Camera& camera, const Vector3f& cameraPosition, int32_t replacementShaderID, int32_t replacementTag,
                         const SceneCullingParameters& sceneParameters, ShadowCullData& out)
{
    out.camera = &camera;
    const Rectf rect = camera.GetPixelRect();
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;
    out.cameraPosition = cameraPosition;
    // Shadows never reach past the camera's far plane, however large the quality setting is.
    out.shadowDistance = std::min(CurrentQualityShadowDistance(), camera.GetFar());
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks down its negative z axis, hence the negated third column. The length check
    // below yields a zero vector for a degenerate matrix instead of dividing by almost nothing.
    Vector3f view(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
    const float viewLength = Magnitude(view);
    out.viewDir = viewLength > 0.00001f ? view / viewLength : Vector3f::zero;
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    // The part of the way to the projection's far plane that shadows cover; ShadowEdgePlane moves
    // the far corners by it. A shadow distance of 50 and a far plane at 1000 give 0.05.
    out.farPlaneScale = out.projectionFar != 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;

    // A projection that is not a plain perspective (oblique, shifted) is
    // culled through one rebuilt from the clip planes.
    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.cullingWorldToClip = out.cameraWorldToClip;
    InvertMatrix4x4Full(out.cullingWorldToClip, out.cullingClipToWorld);
    if (!camera.GetOrthographic() && out.projectionNear > 0.0f)
    {
        const float ratio = out.projectionFar / out.projectionNear;
        bool plain = true;
        for (int corner = 0; corner < 4 && plain; ++corner)
        {
            const float x = (corner & 1) ? 1.0f : -1.0f, y = (corner & 2) ? 1.0f : -1.0f;
            const Vector3f nearCorner = ClipToWorldPoint(out.cullingClipToWorld, Vector3f(x, y, -1));
            const Vector3f farCorner = ClipToWorldPoint(out.cullingClipToWorld, Vector3f(x, y, 1));
            // In a plain perspective, a near corner pushed away from the camera by far / near
            // lands on the far corner. With near 0.5 and far 100 the ratio is 200.
            const Vector3f predicted = cameraPosition + (nearCorner - cameraPosition) * ratio;
            // The lengths are squared, so 0.01 allows a miss of a tenth of the distance between
            // the near and far corner.
            plain = SqrMagnitude(predicted - farCorner) <= 0.01f * SqrMagnitude(farCorner - nearCorner);
        }
        if (!plain)
        {
            Matrix4x4f projection;
            camera.CalculateProjectionMatrix(projection, camera.GetNear(), camera.GetFar());
            // Only the culling matrices are replaced; cameraWorldToClip keeps the camera's real
            // projection.
            MultiplyMatrices4x4(projection, camera.GetWorldToCameraMatrix(), out.cullingWorldToClip);
            InvertMatrix4x4Full(out.cullingWorldToClip, out.cullingClipToWorld);
        }
    }
    ExtractProjectionPlanes(out.cullingWorldToClip, out.shadowCullPlanes);
    out.farPlaneOffset = Dot(out.viewDir, cameraPosition);
    // Replaces the projection's far plane with one at the shadow distance, facing back to the
    // camera. A point 60 ahead with a shadow distance of 50 gets 50 - 60 = -10 and is outside.
    out.shadowCullPlanes[kPlaneFar] = CullingPlane(-out.viewDir, out.farPlaneOffset + out.shadowDistance);
    out.shadowCullPlane = out.shadowCullPlanes[kPlaneFar];
    out.shadowCullPlaneNormal = -out.viewDir;
    // This offset leaves out the shadow distance, unlike the distance stored in shadowCullPlane.
    out.shadowCullPlaneOffset = out.farPlaneOffset;

    Vector3f center = Vector3f::zero;
    // Stands for no limit when the sphere is not used. Its square, 1e30, still fits into a float.
    float radius = 1e15f;
    out.useShadowCullSphere = CalculateShadowSphere(camera, out.shadowDistance, cameraPosition, out.viewDir, center, radius);
    out.shadowCullSphereCenter = center;
    out.shadowCullSphereRadius = radius;
    out.shadowCullSquareRadius = radius * radius;
    out.shadowCullSphereInnerRadiusSqr = 0.0f;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerShadowCullDistances);
    out.useSphericalLayerCulling = camera.GetLayerCullSpherical();
    out.replacementShaderID = replacementShaderID;
    out.replacementTag = replacementTag;
    out.sceneCullParameters = sceneParameters;
}

// Builds the volume whose contents can shadow the camera's view. It starts from the camera planes
// that casters cannot shadow across and, for a directional light, closes the gaps with planes
// through the edges where a kept plane meets a dropped one. Returns the number of planes written.
int CalculateShadowCasterCullingPlanes(bool orthographic, const CullingPlane cameraPlanes[kPlaneCount], const Matrix4x4f& clipToWorld,
                                       const Vector3f& cameraPosition, int lightType, const Vector3f& light,
                                       CullingPlane outPlanes[kMaxShadowCasterPlanes], const bool skip[kPlaneCount], float nearFraction,
                                       float farFraction)
{
    CullingPlane planes[kPlaneCount];
    bool facing[kPlaneCount] = {}, usable[kPlaneCount] = {};
    int count = 0;
    for (int i = 0; i < kPlaneCount; ++i)
    {
        planes[i] = cameraPlanes[i];
        bool takesPart = false;
        if (lightType == kLightDirectional)
        {
            // The normals point inward, so a negative product means the light leaves the view
            // through this plane and casters beyond it cannot shadow the view. For light going
            // down (0,-1,0), a bottom plane (0,1,0) gives -1 and stays; the top plane gives 1 and
            // is dropped, as casters above matter.
            facing[i] = Dot(planes[i].normal, light) < 0.0f;
            usable[i] = true;
            takesPart = facing[i];
        }
        else
        {
            // Signed distance of the light from the plane, positive inside. With the light on the
            // inner side, nothing beyond the plane can come between it and the view.
            const float e = planes[i].distance + Dot(planes[i].normal, light);
            if (e > -0.01f)
            {
                facing[i] = true;
                usable[i] = e >= 0.01f;
                // A light slightly outside would itself be cut off, so the plane moves out until
                // it touches the light: at e = -0.004 its distance grows by 0.004.
                if (e < 0.0f)
                    planes[i].distance -= e;
                takesPart = true;
            }
        }
        // The limit protects the output array. Leaving out a plane only widens the volume, which
        // keeps more casters but loses none.
        if (takesPart && !skip[i] && count < kMaxShadowCasterPlanes)
            outPlanes[count++] = planes[i];
    }
    auto addEdge = [&](int a, int b, int c)
    {
        // Only an edge between a facing and a non-facing plane lies on the outline seen along the
        // light; the others add no boundary.
        if (count >= kMaxShadowCasterPlanes || skip[a] || facing[a] == facing[b] || !usable[a] || !usable[b])
            return;
        CullingPlane plane;
        if (ShadowEdgePlane(a, b, c, orthographic, clipToWorld, cameraPosition, lightType, light, planes, nearFraction, farFraction, plane))
            outPlanes[count++] = plane;
    };
    // The four edges running from near to far, between neighbouring side planes. The cyclic order
    // matters, as opposite planes share no edge.
    for (int i = 0; i < 4; ++i)
        addEdge(kShadowSidePlaneOrder[i], kShadowSidePlaneOrder[(i + 1) % 4], kPlaneNear);
    // The four edges around each of the near and far planes. The next side plane in the order is
    // perpendicular to the current one, so it marks the two ends of the edge.
    for (int capPlane : {int(kPlaneNear), int(kPlaneFar)})
        for (int i = 0; i < 4; ++i)
            addEdge(capPlane, kShadowSidePlaneOrder[i], kShadowSidePlaneOrder[(i + 1) % 4]);
    return count;
}

void SetupLightShadowCulling(ShadowedLightCull& entry, const ShadowCullData& cullData, const ActiveLight& active)
{
    const Light& light = *active.light;
    entry.light = &light;
    entry.lightType = light.GetType();
    const bool skip[kPlaneCount] = {};
    const Vector3f forward = light.GetForward();
    // Holds a direction for directional lights and a position for the others; the plane builder
    // reads it according to the light type.
    const Vector3f where = entry.lightType == kLightDirectional ? forward : light.GetWorldPosition();
    const bool orthographic = cullData.camera != nullptr && cullData.camera->GetOrthographic();
    entry.casterPlaneCount =
        CalculateShadowCasterCullingPlanes(orthographic, cullData.shadowCullPlanes, cullData.cullingClipToWorld, cullData.cameraPosition,
                                           entry.lightType, where, entry.casterPlanes, skip, 1.0f, cullData.farPlaneScale);
    // Narrows the mask the caller must have copied in beforehand. This has to come before the
    // caster parameters take the mask over below.
    entry.cullParameters.cullingMask &= light.GetCullingMask();
    // Points from the scene toward the light, against the direction the light travels.
    if (entry.lightType == kLightDirectional)
        entry.lightDirection = -forward;
    ShadowCasterCullParameters& caster = entry.casterParameters;
    caster.cullData = &cullData;
    caster.layerMask = entry.cullParameters.cullingMask;
    caster.onlyNonLightmapped = entry.lightType != kLightArea && light.IsActuallyLightmapped() && light.GetLightmapping() == 1 &&
                                cullData.sceneCullParameters.excludeLightmappedShadowCasters;
    if (entry.lightType == kLightPoint)
    {
        caster.lightSphereCenter = light.GetWorldPosition();
        caster.lightSphereRadius = light.GetRange();
    }
    else if (entry.lightType == kLightSpot)
    {
        // The near distance must not be 0: the term 2 * n * f would vanish and every depth would
        // project to the same value.
        const float n = 0.0001f, f = light.GetRange();
        Matrix4x4f& projection = caster.lightProjection;
        projection.SetZero();
        projection.Get(0, 0) = projection.Get(1, 1) = light.GetSpotCotangent();
        // For a range of 10 these two terms are about -1.00002 and -0.0002.
        projection.Get(2, 2) = (n + f) / (n - f);
        projection.Get(2, 3) = 2.0f * n * f / (n - f);
        projection.Get(3, 2) = -1.0f;
        Matrix4x4f flip;
        // The projection sets w to -z, so points in front need a negative z. The flip turns a
        // local z of 5 into -5, which gives w = 5.
        flip.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(flip, light.GetWorldToLocalMatrix(), caster.worldToLight);
        Matrix4x4f lightClip;
        MultiplyMatrices4x4(projection, caster.worldToLight, lightClip);
        ExtractProjectionPlanes(lightClip, caster.casterPlanes);
    }
}

// Runs on several jobs at once for the same entry, so it changes nothing but its own output list.
// A custom cull callback is likewise called per batch and must cope with parallel calls.
void CullShadowCasterRange(const ShadowedLightCull& entry, const ShadowCullData& cullData, int list, int begin, int end,
                           std::vector<int32_t>& out)
{
    (void)cullData;
    const CullingNodeList& nodes = entry.cullParameters.lists[list];
    const ShadowCasterCullParameters& caster = entry.casterParameters;
    for (int i = begin; i < end && i < nodes.count; ++i)
    {
        const AABB& bounds = nodes.bounds[i];
        if (!IsShadowCasterKept(entry, nodes.nodes[i], bounds))
            continue;
        // The caster planes cover only the camera's side of the question; these tests also require
        // the bounds to reach the spot's pyramid or the point light's sphere.
        if (entry.lightType == kLightSpot && !IntersectAABBPlanes(bounds, caster.casterPlanes, kPlaneCount))
            continue;
        if (entry.lightType == kLightPoint && !IntersectSphereAABB(caster.lightSphereCenter, caster.lightSphereRadius, bounds))
            continue;
        out.push_back(i);
    }
    // The occlusion test packs the kept indices at the front and returns their number. A negative
    // result counts as 0, since it would otherwise turn into a huge size.
    if (entry.casterMap != nullptr && !out.empty())
        if (OcclusionKitModule* kit = GetOcclusionKitModulePtr())
            out.resize(size_t(std::max(kit->CullShadowCastersInRange(entry.casterMap, nodes.bounds, out.data(), int32_t(out.size())), 0)));
    // The scene's own filter has the last word on its list.
    if (entry.cullParameters.customCullCallback != nullptr && !out.empty())
        entry.cullParameters.customCullCallback(entry.cullParameters.customCullUserData, nodes, out);
}

void CullShadowCastersForDirectionalLights(std::vector<ShadowedLightCull*>& entries, const ShadowCullData& cullData)
{
    // Under occlusion each light first finds the cells it reaches of those
    // the camera sees; its casters are then kept only there.
    OcclusionKitModule* kit = GetOcclusionKitModulePtr();
    // Stays null without a module, which is why the loop may use the module after checking the
    // visibility alone.
    const OcclusionKitVisibility* visibility = kit != nullptr ? cullData.sceneCullParameters.kitVisibility : nullptr;
    for (ShadowedLightCull* entry : entries)
    {
        if (entry->lightType != kLightDirectional)
            continue;
        if (visibility != nullptr && entry->casterMap == nullptr)
        {
            entry->casterMap = kit->CreateShadowCasterMap();
            const float direction[3] = {entry->lightDirection.x, entry->lightDirection.y, entry->lightDirection.z};
            // Built here, before the light's jobs are scheduled, because every batch reads the
            // finished map. No receiver segments are passed.
            kit->BuildShadowCasterMap(entry->casterMap, visibility, entry->cullParameters, direction, nullptr, 0);
        }
        ScheduleShadowCasterCulling(*entry, cullData);
    }
}

void CullShadowCastersForLocalLights(std::vector<ShadowedLightCull*>& entries, const ShadowCullData& cullData)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // With shadows off nothing is scheduled, so the local lights' entries keep empty caster lists.
    if (quality == nullptr || quality->GetCurrent().shadows == 0)
        return;
    for (ShadowedLightCull* entry : entries)
        if (entry->lightType == kLightSpot || entry->lightType == kLightPoint)
            ScheduleShadowCasterCulling(*entry, cullData);
}

const ShadowCullData* SetupCameraShadowCullData(const Camera& camera, CullResults& results)
{
    if (!ShadowsSupported(1))
        return nullptr;
    // Allocated once and overwritten by later calls. The results own it, so the returned pointer
    // lives no longer than they do.
    if (results.shadowCullData == nullptr)
        results.shadowCullData = std::make_unique<ShadowCullData>();
    SetupShadowCullData(camera, results.sceneCullParameters.position, results.replacementShaderID, results.replacementTag,
                        results.sceneCullParameters, *results.shadowCullData);
    return results.shadowCullData.get();
}

void CullShadowCasters(const Camera&, CullResults& results)
{
    // Destroying the old entries syncs their fences, so jobs of an earlier cull end before new
    // entries are made.
    results.shadowedLights.clear();
    // Light culling set the data up for this cull already.
    if (!ShadowsSupported(1) || results.shadowCullData == nullptr)
        return;
    ShadowCullData& cullData = *results.shadowCullData;
    std::vector<ShadowedLightCull*> entries;
    const std::vector<ActiveLight>& lights = results.activeLights.lights;
    for (size_t i = 0; i < lights.size(); ++i)
    {
        const ActiveLight& active = lights[i];
        if (active.light == nullptr || !active.mayCastShadows || active.light->GetShadows() == kShadowsNone)
            continue;
        const int type = active.light->GetType();
        if (type != kLightDirectional && type != kLightSpot && type != kLightPoint)
            continue;
        auto entry = std::make_unique<ShadowedLightCull>();
        entry->activeLightIndex = int(i);
        // Each light gets its own copy, because the setup below narrows the culling mask to that
        // light.
        entry->cullParameters = results.sceneCullParameters;
        SetupLightShadowCulling(*entry, cullData, active);
        // The raw pointer stays valid when the owning vector grows, since only the owners move and
        // not the entries.
        entries.push_back(entry.get());
        results.shadowedLights.push_back(std::move(entry));
    }
    // Scheduling starts after every entry is set up, and the batches write their results into
    // those entries.
    CullShadowCastersForDirectionalLights(entries, cullData);
    CullShadowCastersForLocalLights(entries, cullData);
}

// Without quality settings this and the two getters below return 0, which turns shadows and the
// shadow sphere off.
int CurrentQualityShadows()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadows : 0;
}

float CurrentQualityShadowDistance()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
}

int CurrentQualityShadowProjection()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
}

bool ShadowsSupported(int flags)
{
    if (!gGraphicsCaps.hasRenderToTexture || !gGraphicsCaps.hasRenderToCubemap || !gGraphicsCaps.hasShadowMaps || gGraphicsCaps.maxMRTs < 1)
        return false;
    if (CurrentQualityShadows() == 0)
        return false;
    // Bit 0 of the flags also asks for a positive shadow distance; without it a distance of 0
    // still counts as supported.
    if ((flags & 1) != 0 && CurrentQualityShadowDistance() <= 0.0f)
        return false;
    return true;
}
