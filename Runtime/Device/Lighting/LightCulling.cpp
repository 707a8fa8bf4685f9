/*
 * Turns the light manager's list into one camera's ordered list of active lights. CullLights first
 * drops lights that cannot take part, writes directional lights directly, and sends spot and point
 * lights as bounding spheres through a job that marks each as visible, fading or dropped. The
 * job's ranges share one heap block and write to separate slices of the output, and the combine
 * step packs the slices together and frees the block. CullLights must sync the fence before it
 * reads that output, because the job works on pointers to its local arrays. Records are then
 * appended group by group, so the counts in ActiveLights also locate each group in the list.
 */
#include "Runtime/Device/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Jobs/BlockRange.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Lighting/Light.h"

namespace
{
const int kMaxLightVolumeCorners = 5;

// The apex and the four far corners of a spot light's cone pyramid.
void GetSpotLightCorners(const Light& light, Vector3f corners[kMaxLightVolumeCorners])
{
    Matrix4x4f localToWorld;
    // The corners are built in the light's local space, with the apex at the origin and the axis
    // along +z, so the cached world-to-local matrix has to be inverted first.
    InvertMatrix3x4(light.GetWorldToLocalMatrix(), localToWorld);
    const float range = light.GetRange();
    // Dividing by the cotangent of the half angle multiplies by its tangent. A 30 degree spot with
    // range 10 gives 10 / 3.732 = 2.68, so the far square spans -2.68 to 2.68 and encloses the
    // cone's round base.
    const float half = range / light.GetSpotCotangent();
    corners[0] = light.GetWorldPosition();
    // Corners 1 to 4 run around the square in order. ComputeLightScreenRect relies on this when it
    // joins neighbouring corners into side faces.
    corners[1] = localToWorld.MultiplyPoint3(Vector3f(-half, -half, range));
    corners[2] = localToWorld.MultiplyPoint3(Vector3f(half, -half, range));
    corners[3] = localToWorld.MultiplyPoint3(Vector3f(half, half, range));
    corners[4] = localToWorld.MultiplyPoint3(Vector3f(-half, half, range));
}

// Keeps the part of a convex polygon in front of the plane.
void ClipPolygon(const std::vector<Vector3f>& in, const CullingPlane& plane, std::vector<Vector3f>& out)
{
    // The output is cleared before the input is read, so the two must be different vectors. An
    // empty input gives an empty output, and the modulo below is never reached with n = 0.
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % n];
        const float da = plane.GetDistanceToPoint(a);
        const float db = plane.GetDistanceToPoint(b);
        // A point exactly on the plane counts as in front and is kept.
        if (da >= 0.0f)
            out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            // The two ends lie on different sides here, so da - db cannot be zero. With da = 3 and
            // db = -1, t is 0.75 and the new point lies three quarters of the way from a to b.
            const float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
}

// Fills the fields that directional, spot and point records share. The record keeps a plain
// pointer to the light and does not own it, so it must not be used after the light is destroyed.
// For lights from CullLights the lightmapping state comes out as 0 or 1, since IsLightCullable has
// already dropped the lights that would get 2.
void FillCommonRecord(ActiveLight& record, Light& light)
{
    record.light = &light;
    if (light.GetType() == kLightArea)
        record.lightmappingState = 2;
    else if (light.IsActuallyLightmapped())
        record.lightmappingState = light.GetLightmapping() == 1 ? 1 : 2;
    else
        record.lightmappingState = 0;
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.HasCookie();
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    record.importance = light.GetImportance();
}

// The last three vectors run in parallel: entry i of each belongs to the same spot or point light.
// That index is also what the culling job returns and what ends up in ActiveLight::index.
struct GatheredLights
{
    std::vector<Light*> directional;
    std::vector<Light*> spotPoint;
    std::vector<Vector3f> sphereCenters;
    std::vector<float> sphereRadii;
};

// A light that passed the sphere test or fades at the edge of the view.
struct CulledLight
{
    // Index into the spot and point arrays of GatheredLights, not into the final list.
    int index;
    float fade;
    // False when clipping left nothing of the volume to project; CullLights then moves the light
    // to the off-screen group.
    bool hasRect;
    float rect[4];
};

// Builds and appends the record of one spot or point light. It pushes exactly one record whatever
// the tests below decide, because the caller counts one per call to keep the group sizes in step
// with the list.
void AddSpotOrPoint(const LightCullingCamera& camera, const GatheredLights& gathered, const CulledLight& culled, bool onScreen,
                    ActiveLights& out)
{
    Light& light = *gathered.spotPoint[size_t(culled.index)];
    const Vector3f c = gathered.sphereCenters[size_t(culled.index)];
    const float r = gathered.sphereRadii[size_t(culled.index)];
    ActiveLight record;
    FillCommonRecord(record, light);
    record.index = culled.index;
    record.position = light.GetWorldPosition();
    record.range = light.GetRange();
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    record.fade = culled.fade;
    if (onScreen)
        std::copy(culled.rect, culled.rect + 4, record.screenRect);

    // Adding this to Dot(forward, p) gives the depth of p along the view direction, measured from
    // the camera.
    const float viewPlaneDistance = -Dot(camera.forward, camera.position);
    const float z = Dot(camera.forward, c) + viewPlaneDistance;
    // Depth of the sphere's nearest point, negative when the sphere reaches behind the camera. It
    // feeds the shadow distance test below.
    float w = z - r;
    const float nearLimit = camera.nearClip * 1.001f;
    const float farLimit = camera.farClip * 0.999f;
    if (light.GetType() == kLightPoint)
    {
        record.bounds = AABB(c, Vector3f(r, r, r));
        // The radius is widened for both plane tests. With z = 12 and r = 10 the tested near depth
        // is 12 - 12.7 = -0.7, so the light counts as touching the near plane although the sphere
        // itself starts at depth 2. A light wholly nearer than the near plane also sets this flag.
        record.intersectsNear = z - 1.27f * r <= nearLimit;
        record.intersectsFar = z + 1.27f * r >= farLimit;
    }
    else
    {
        Vector3f corners[kMaxLightVolumeCorners];
        GetSpotLightCorners(light, corners);
        float nearest = std::numeric_limits<float>::infinity();
        float farthest = -std::numeric_limits<float>::infinity();
        Vector3f lo = corners[0], hi = corners[0];
        for (const Vector3f& p : corners)
        {
            const float d = Dot(camera.forward, p) + viewPlaneDistance;
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        record.intersectsNear = nearest <= nearLimit;
        record.intersectsFar = farthest >= farLimit;
        // Both values are lower bounds on the depth of the spot's volume, so the larger one is the
        // tighter. For a spot that points away from the camera the corners start much deeper than
        // the sphere around its apex.
        w = std::max(w, nearest);
        if (w > camera.farClip)
        {
            // The spot starts beyond the far plane. Only the flag and the rectangle are reset: the
            // record stays in its group and is still counted there, and offScreen keeps the value
            // set above. Readers should test onScreen and not rely on the group alone.
            record.onScreen = false;
            std::fill(record.screenRect, record.screenRect + 4, 0.0f);
        }
        record.bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    // Shadow casting within the camera's shadow distance, and only for a
    // light that reaches the shadow culling sphere and passes the caster test.
    record.mayCastShadows = w < camera.shadowDistance && camera.shadowDistance > camera.nearClip;
    // Two spheres touch when the distance between their centres is at most the sum of their radii;
    // comparing squares avoids a square root. The caster callback runs only for lights that pass
    // this test, and a null callback rejects nothing.
    if (record.mayCastShadows && camera.hasShadowCullSphere)
    {
        const float reach = r + camera.shadowCullSphereRadius;
        if (SqrMagnitude(c - camera.shadowCullSphereCenter) > reach * reach ||
            (camera.shadowCasterBoundsTest != nullptr && !camera.shadowCasterBoundsTest(camera.shadowCasterUserData, record.bounds)))
            record.mayCastShadows = false;
    }
    // A baked light of mode 1 stays on screen only while it may cast shadows. As above, its record
    // is kept so that the group counts hold.
    if (record.lightmappingState == 1 && !record.mayCastShadows)
    {
        record.onScreen = false;
        std::fill(record.screenRect, record.screenRect + 4, 0.0f);
    }
    out.lights.push_back(record);
}
} // namespace

bool IsLightCullable(const Light& light, uint32_t cullingMask)
{
    if (light.GetType() == kLightArea)
        return false;
    if (light.IsActuallyLightmapped() && light.GetLightmapping() != 1)
        return false;
    // The light and the camera must share at least one layer bit. A light whose mask is 0 fails
    // even when the caller passes all bits.
    if ((cullingMask & light.GetCullingMask()) == 0)
        return false;
    if (light.GetIntensity() < 0.001f)
        return false;
    return light.HasValidShape();
}

int FindBrightestLight(Light* const* lights, int count)
{
    int best = -1;
    // Starts below zero so that a light of importance 0 can still win. The result stays -1 when
    // the list is empty or holds only lights marked not important.
    float bestValue = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const Light& light = *lights[i];
        if (light.GetRenderMode() == kLightRenderNotImportant)
            continue;
        float value = light.GetImportance();
        // Shadows outweigh a good deal of brightness: importance 0.5 with shadows scores 8 and
        // beats an unshadowed light of importance 5.
        if (light.GetShadows() != kShadowsNone)
            value *= 16.0f;
        if (value > bestValue)
        {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

Light* FindBrightestDirectionalLight(const LightManager& manager, bool cullableOnly)
{
    std::vector<Light*> lights;
    for (Light* light = manager.First(); light != nullptr; light = manager.Next(light))
        if (light->GetType() == kLightDirectional && (!cullableOnly || IsLightCullable(*light, 0xFFFFFFFFu)))
            lights.push_back(light);
    const int index = FindBrightestLight(lights.data(), int(lights.size()));
    return index >= 0 ? lights[size_t(index)] : nullptr;
}

float SphereDistanceOutsidePlanes(const Vector3f& center, const CullingPlane* planes, int count)
{
    float result = 0.0f;
    // Needed because result starts at 0: without the flag no positive distance could ever replace
    // it. For plane distances of 2, -3 and -5 the function returns 3.
    bool outside = false;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(center);
        if (d < 0.0f && (!outside || -d < result))
        {
            result = -d;
            outside = true;
        }
    }
    return result;
}

bool ComputeLightScreenRect(const LightCullingCamera& camera, const Light& light, float rect[4])
{
    std::vector<std::vector<Vector3f>> faces;
    const float range = light.GetRange();
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        // The point light's sphere is replaced by its enclosing cube, one square per axis and
        // side. The du and dv tables walk around each square in order, as ClipPolygon needs a
        // proper polygon outline.
        for (int axis = 0; axis < 3; ++axis)
            for (int side = -1; side <= 1; side += 2)
            {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                std::vector<Vector3f> face(4, p);
                const float du[4] = {-1, 1, 1, -1};
                const float dv[4] = {-1, -1, 1, 1};
                for (int k = 0; k < 4; ++k)
                {
                    face[size_t(k)][axis] += side * range;
                    face[size_t(k)][u] += du[k] * range;
                    face[size_t(k)][v] += dv[k] * range;
                }
                faces.push_back(face);
            }
    }
    else
    {
        Vector3f c[kMaxLightVolumeCorners];
        GetSpotLightCorners(light, c);
        // The pyramid's far square, followed by four triangles from the apex to each pair of
        // neighbouring corners.
        faces.push_back({c[1], c[2], c[3], c[4]});
        for (int k = 0; k < 4; ++k)
            faces.push_back({c[0], c[1 + k], c[1 + (k + 1) % 4]});
    }

    const float o = Dot(camera.forward, camera.position + camera.forward * camera.nearClip);
    // Pushes the clip plane slightly past the near plane, in proportion to the sizes involved.
    // With the camera at the origin, a near clip of 0.3 and range 10, the offset is 10.3 * 0.0001
    // = 0.00103. Whole faces are clipped rather than corners tested, since a face can cross the
    // plane, and points at or behind the camera would break the division by w below.
    const float offset = (range + std::fabs(o)) * 0.0001f;
    const CullingPlane clip(camera.forward, -(o + offset));

    Vector3f lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0f);
    Vector3f hi(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f);
    std::vector<Vector3f> clipped;
    for (const std::vector<Vector3f>& face : faces)
    {
        ClipPolygon(face, clip, clipped);
        for (const Vector3f& p : clipped)
        {
            const Matrix4x4f& m = camera.worldToClip;
            const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
            const Vector3f clipPoint = m.MultiplyPoint3(p);
            const float x = clipPoint.x / w, y = clipPoint.y / w;
            lo.x = std::min(lo.x, x);
            lo.y = std::min(lo.y, y);
            hi.x = std::max(hi.x, x);
            hi.y = std::max(hi.y, y);
        }
    }
    // Maps clip coordinates from -1..1 to 0..1. An x extent of -0.5 to 0.5 gives x = 0.25 and
    // width 0.5. The rectangle is not clamped, so it can reach past the viewport.
    rect[0] = (lo.x + 1.0f) * 0.5f;
    rect[1] = (lo.y + 1.0f) * 0.5f;
    rect[2] = (hi.x - lo.x) * 0.5f;
    rect[3] = (hi.y - lo.y) * 0.5f;
    // When every face was clipped away, lo and hi still hold their infinities, so this returns
    // false and rect holds no usable values.
    return lo.x < hi.x || lo.y < hi.y;
}

namespace
{
constexpr int kMinLightsPerCullingJob = 16;

// The job's one block: the inputs, the split and each range's counts.
struct LightCullingJobData
{
    LightCullingCamera camera;
    const Vector3f* centers = nullptr;
    const float* radii = nullptr;
    Light* const* lights = nullptr;
    LightCullingJobOutput* out = nullptr;
    BlockRange ranges[kMaxJobBatchCount] = {};
    int visibleCount[kMaxJobBatchCount] = {};
    int fadingCount[kMaxJobBatchCount] = {};
    // Four floats per sphere, filled only when the camera has an occlusion filter.
    std::vector<float> spheres;
};

// One range writes only its own slice of the lists and its lights' rects.
void LightCullingJob(void* userData, unsigned rangeIndex)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    LightCullingJobOutput& out = *data.out;
    const BlockRange& range = data.ranges[rangeIndex];
    const size_t begin = range.startIndex;
    int visible = 0, fading = 0;
    for (size_t i = begin; i < begin + range.rangeSize; ++i)
    {
        const float d = SphereDistanceOutsidePlanes(data.centers[i], data.camera.planes, kPlaneCount);
        const float r = data.radii[i];
        // A sphere whose centre is inside all planes has d = 0 and passes with any positive
        // radius. One of radius 0 fails both tests and is dropped.
        if (r > d)
        {
            out.visible[begin + size_t(visible++)] = int32_t(i);
            float rect[4] = {0, 0, 0, 0};
            LightScreenRect& result = out.rects[i];
            result.made = ComputeLightScreenRect(data.camera, *data.lights[i], rect);
            result.x = rect[0];
            result.y = rect[1];
            result.width = rect[2];
            result.height = rect[3];
        }
        else if (d < 2.0f * r)
        {
            out.fading[begin + size_t(fading)] = int32_t(i);
            // Falls from 1 where the sphere just touches to 0 at twice the radius. With r = 10 and
            // d = 15 the fade is 0.5.
            out.fades[begin + size_t(fading++)] = 1.0f - (d - r) / r;
        }
    }
    // Occlusion sees only the visible lights; fading ones stay as they are.
    if (data.camera.occlusionFilter != nullptr && visible > 0)
    {
        // The filter edits this range's slice of indices in place. It gets the whole sphere array
        // because those indices count from the first sphere, not from the start of the range. Its
        // result is clamped so that a bad count cannot reach outside the slice.
        const int32_t kept = data.camera.occlusionFilter(data.camera.occlusionUserData, data.spheres.data(), out.visible.data() + begin, visible);
        visible = std::clamp(int(kept), 0, visible);
    }
    data.visibleCount[rangeIndex] = visible;
    data.fadingCount[rangeIndex] = fading;
}

// The ranges' lists one after the other, in range order.
void LightCullingCombine(void* userData)
{
    LightCullingJobData* data = static_cast<LightCullingJobData*>(userData);
    LightCullingJobOutput& out = *data->out;
    size_t visible = 0, fading = 0;
    for (size_t r = 0; r < data->ranges[0].rangesTotal; ++r)
    {
        // Packing in place works because a range never yields more entries than its size, so the
        // write position cannot pass the read position. If ranges start at 0 and 16 and keep 5 and
        // 7 lights, entries 16 to 22 move to 5 to 11.
        const size_t begin = data->ranges[r].startIndex;
        for (int k = 0; k < data->visibleCount[r]; ++k)
            out.visible[visible++] = out.visible[begin + size_t(k)];
        for (int k = 0; k < data->fadingCount[r]; ++k)
        {
            out.fading[fading] = out.fading[begin + size_t(k)];
            out.fades[fading++] = out.fades[begin + size_t(k)];
        }
    }
    // The rects are left at full length, as they are looked up by sphere index and not by position
    // in the visible list.
    out.visible.resize(visible);
    out.fading.resize(fading);
    out.fades.resize(fading);
    delete data;
}
} // namespace

void ScheduleLightCullingJob(JobFence& fence, const LightCullingCamera& camera, const Vector3f* centers, const float* radii, int count,
                             Light* const* lights, LightCullingJobOutput& out, const JobFence& dependency)
{
    out.visible.clear();
    out.fading.clear();
    out.fades.clear();
    out.rects.clear();
    // The fence is left untouched here, and no job data is allocated.
    if (count <= 0)
        return;
    // Full size up front: the ranges write by index at the same time, so the vectors must not grow
    // while the job runs.
    out.visible.resize(size_t(count));
    out.fading.resize(size_t(count));
    out.fades.resize(size_t(count));
    out.rects.assign(size_t(count), LightScreenRect());
    // Freed by LightCullingCombine. The camera is copied into the block, but the arrays and the
    // output are only pointed to and must outlive the job.
    LightCullingJobData* data = new LightCullingJobData;
    data->camera = camera;
    data->centers = centers;
    data->radii = radii;
    data->lights = lights;
    data->out = &out;
    if (camera.occlusionFilter != nullptr)
    {
        data->spheres.resize(size_t(count) * 4);
        for (size_t i = 0; i < size_t(count); ++i)
        {
            for (int k = 0; k < 3; ++k)
                data->spheres[i * 4 + size_t(k)] = centers[i][k];
            data->spheres[i * 4 + 3] = radii[i];
        }
    }
    const int ranges = ConfigureBlockRangesWithMinIndices(data->ranges, count, kMinLightsPerCullingJob);
    ScheduleJobForEachDepends(fence, &LightCullingJob, data, ranges, dependency, &LightCullingCombine);
}

void CullLights(const LightCullingCamera& camera, const LightManager& manager, ActiveLights& out)
{
    out.Clear();
    GatheredLights gathered;
    for (Light* light = manager.First(); light != nullptr; light = manager.Next(light))
    {
        if (!IsLightCullable(*light, camera.cullingMask))
            continue;
        switch (light->GetType())
        {
        case kLightDirectional:
            gathered.directional.push_back(light);
            break;
        case kLightSpot:
        case kLightPoint:
            gathered.sphereCenters.push_back(light->GetWorldPosition());
            // A spot's sphere is centred on its apex, with the cone's slant length as radius:
            // range 10 at 30 degrees gives 10 * 1.0353 = 10.35.
            gathered.sphereRadii.push_back(light->GetType() == kLightPoint ? light->GetRange()
                                                                           : light->GetRange() * light->GetInvCosHalfSpotAngle());
            gathered.spotPoint.push_back(light);
            break;
        default:
            // Handles type values outside the enum, which SetType accepts. Area lights do not get
            // here, since IsLightCullable rejects them.
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
            break;
        }
    }
    out.lights.reserve(gathered.directional.size() + gathered.spotPoint.size());

    // Directional lights: the brightest first as the main light.
    const int main = FindBrightestLight(gathered.directional.data(), int(gathered.directional.size()));
    out.hasMainLight = main >= 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < gathered.directional.size(); ++i)
        {
            // The first pass takes only the main light and the second takes the others in list
            // order. With main = -1 the first pass adds nothing and the second adds them all.
            if ((pass == 0) != (int(i) == main))
                continue;
            Light& light = *gathered.directional[i];
            ActiveLight record;
            FillCommonRecord(record, light);
            // Directional lights have no position to cull by, so they get infinite bounds and a
            // rectangle covering the full viewport. Whether shadows are switched on for the light
            // is tracked separately in anyDirectionalShadows.
            record.mayCastShadows = true;
            record.onScreen = true;
            record.bounds = AABB(Vector3f::zero, Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                                          std::numeric_limits<float>::infinity()));
            record.screenRect[2] = record.screenRect[3] = 1.0f;
            out.lights.push_back(record);
            out.anyDirectionalShadows |= light.GetShadows() != kShadowsNone;
        }
    out.directionalCount = uint32_t(out.lights.size());

    // Spot and point lights: spheres against the culling planes on the job queue.
    LightCullingJobOutput culledOut;
    JobFence fence;
    ScheduleLightCullingJob(fence, camera, gathered.sphereCenters.data(), gathered.sphereRadii.data(), int(gathered.spotPoint.size()),
                            gathered.spotPoint.data(), culledOut, JobFence());
    // Nothing in culledOut may be read before this returns, and the gathered arrays must not
    // change until then.
    SyncFence(fence);
    std::vector<CulledLight> visible, fading;
    visible.reserve(gathered.spotPoint.size());
    fading.reserve(gathered.spotPoint.size());
    for (int32_t index : culledOut.visible)
    {
        const LightScreenRect& rect = culledOut.rects[size_t(index)];
        visible.push_back(CulledLight{index, 1.0f, rect.made, {rect.x, rect.y, rect.width, rect.height}});
    }
    for (size_t k = 0; k < culledOut.fading.size(); ++k)
        fading.push_back(CulledLight{culledOut.fading[k], culledOut.fades[k], false, {0, 0, 0, 0}});

    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        uint32_t added = 0;
        for (const CulledLight& culled : visible)
        {
            if (gathered.spotPoint[size_t(culled.index)]->GetType() != type)
                continue;
            if (!culled.hasRect)
            {
                // The light is near enough to matter but has nothing in front of the near plane.
                // It joins the off-screen group with its fade of 1, which is why the fading list
                // is processed only after this loop.
                fading.push_back(culled);
                continue;
            }
            // A light with a rectangle this thin is dropped entirely; it does not move to the
            // off-screen group.
            if (culled.rect[2] > 0.00001f && culled.rect[3] > 0.00001f)
            {
                AddSpotOrPoint(camera, gathered, culled, true, out);
                ++added;
            }
        }
        (type == kLightSpot ? out.onScreenSpotCount : out.onScreenPointCount) = added;
    }
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        uint32_t added = 0;
        for (const CulledLight& culled : fading)
        {
            if (gathered.spotPoint[size_t(culled.index)]->GetType() != type)
                continue;
            AddSpotOrPoint(camera, gathered, culled, false, out);
            ++added;
        }
        (type == kLightSpot ? out.offScreenSpotCount : out.offScreenPointCount) = added;
    }
}
