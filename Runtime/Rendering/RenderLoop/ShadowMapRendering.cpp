/*
 * Renders one light's shadow map and hands back a temporary render texture, or null when there is
 * nothing to draw or no room for it. RenderShadowMap picks cascade count, size and format, takes a
 * texture from the pool, gathers the casters and then draws by light type: fitted cascades, six
 * cube faces or one cone. The gathered casters and their parts are flat lists shared by the draws,
 * and each caster's cascade mask is working state that must be right before RenderShadowCasters
 * runs. Cascade counts, splits and spheres are written back into the ShadowCullData, and
 * world-to-texture matrices into outMatrices.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Renderers/LODGroupSet.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture.h"

using Velko::Material;

namespace
{
const ShaderPropertyID& ShadowProjectionParamsID()
{
    // Built on the first call and kept, so the name is turned into an ID once and not during
    // static initialisation.
    static const ShaderPropertyID s_ID("_ShadowProjectionParams");
    return s_ID;
}

int NextPowerOfTwoAtLeast(int value)
{
    // Zero and negative values give 1 before the unsigned conversion can turn them into huge
    // numbers. 1000 becomes 1024, and 1024 stays as it is.
    return value <= 1 ? 1 : int(std::bit_ceil(unsigned(value)));
}

// One cascade's working record.
struct ShadowCascadeInfo
{
    // Stays false when the cascade has no depth range or holds no receivers. Such a cascade is not
    // drawn, and its matrix slot is filled from one that was.
    bool enabled = false;
    Matrix4x4f lightMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldToShadow;
    // Distances along the camera's view direction. In the sphere fit the far one is pushed out
    // after the slice is built, so it can overlap the next cascade.
    float minViewDistance = 0.0f;
    float maxViewDistance = 0.0f;
    // World-space centre in xyz and the squared radius in w. Outside the sphere fit it keeps a
    // zero centre and the huge w of 1e18.
    Vector4f splitSphere;
    // World units covered by one texel of the cascade's tile, used both for snapping the map and
    // for scaling the normal bias.
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// Maps clip space from -1..1 to texture space 0..1 on three axes: -1 gives -0.5 + 0.5 = 0, and 1
// gives 1. It has to be the leftmost factor, applied after projection.
Matrix4x4f ShadowTextureScaleBias()
{
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    for (int r = 0; r < 3; ++r)
        bias.Get(r, 3) = 0.5f;
    return bias;
}

// Projection for a view that looks down negative z, with depth running from -1 to 1. With near 1
// and far 3 the depth entries are -2 and -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w
// = 3. The planes must differ, as their difference is the divisor.
Matrix4x4f ShadowPerspective(float xScale, float yScale, float nearPlane, float farPlane)
{
    Matrix4x4f m;
    m.SetZero();
    m.Get(0, 0) = xScale;
    m.Get(1, 1) = yScale;
    m.Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    m.Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    m.Get(3, 2) = -1.0f;
    return m;
}

// The rows of each cube face's rotation; the face looks along the negated
// third row.
const Vector3f kShadowCubeFaceRows[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)}, {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},   {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},  {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

// The planes at a view distance: the near one keeps what lies beyond it,
// the far one what lies before it.
CullingPlane ShadowNearPlaneAt(const ShadowCullData& cd, float distance)
{
    // A plane keeps points whose dot product with its normal plus its constant is not negative.
    // With an offset of 5 and a distance of 10, this one keeps points whose projection on the view
    // direction is at least 15.
    return CullingPlane(cd.viewDir, -(cd.farPlaneOffset + distance));
}
CullingPlane ShadowFarPlaneAt(const ShadowCullData& cd, float distance)
{
    return CullingPlane(-cd.viewDir, cd.farPlaneOffset + distance);
}

// Bit 0 of the index picks x, bit 1 y and bit 2 z, so corner 5 is max x, min y, max z.
// BuildShadowHexahedron finds faces and edges by these bits, so the order must not change.
void BoxCorners(const MinMaxAABB& box, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f((i & 1) ? box.m_Max.x : box.m_Min.x, (i & 2) ? box.m_Max.y : box.m_Min.y, (i & 4) ? box.m_Max.z : box.m_Min.z);
}

// Recognises bounds that nothing was added to, with infinite corners, as well as bounds inverted
// in x. A flat box whose min equals its max is not empty.
bool IsEmptyBounds(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
           (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf) || box.m_Min.x > box.m_Max.x;
}

Material* ShadowMaterialFromID(int32_t id)
{
    // ID 0 means no object and skips the lookup. The type test guards the static_cast, so an ID
    // that belongs to another kind of object gives null.
    Object* object = id != 0 ? InstanceIDToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Material>() ? static_cast<Material*>(object) : nullptr;
}

Shader* ShadowShaderFromID(int32_t id)
{
    Object* object = id != 0 ? InstanceIDToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Shader>() ? static_cast<Shader*>(object) : nullptr;
}

// The light's casters with a shadow caster pass, and the bounds of those
// inside the camera's shadow planes (directional lights).
void GatherShadowCasters(const ShadowCullData& cd, const LightShadowInfo& info, std::vector<ShadowCaster>& casters,
                         std::vector<ShadowCasterPart>& parts, MinMaxAABB& casterBounds, bool& anyBounds)
{
    ShadowedLightCull& cull = *info.casters;
    // The caster lists are read only after this wait, since the culling work behind the fence may
    // still be filling them.
    SyncFence(cull.fence);
    // What only casts into the view is prepared (and counts as seen) too.
    GetGlobalCallbackLists().afterCulling.Invoke(&cull.cullParameters, &cull.casters);
    Shader* replacement = ShadowShaderFromID(cd.replacementShaderID);
    // Without a replacement shader the tag is -1 and each material's own shader supplies the
    // caster pass.
    const int32_t tag = replacement != nullptr ? cd.replacementTag : -1;
    const bool directional = info.light->GetType() == kLightDirectional;
    const SceneCullingParameters& scene = cull.cullParameters;
    for (int l = 0; l < kCullingNodeListCount; ++l)
        for (int32_t index : cull.casters.visible[l])
        {
            const RendererNode& node = scene.lists[l].nodes[index];
            BaseRenderer* renderer = node.renderer;
            if (renderer == nullptr)
                continue;
            // Parts of all casters share one vector, so a caster remembers an index range.
            // Pointers would go stale as the vector grows.
            const uint32_t first = uint32_t(parts.size());
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            {
                Material* material = ShadowMaterialFromID(renderer->GetMaterialInstanceID(slot));
                if (material == nullptr)
                    continue;
                const int subShader = ChooseReplacementSubShader(*material, replacement, tag);
                Shader* shader = replacement != nullptr ? replacement : material->GetShader();
                if (subShader < 0 || shader == nullptr)
                    continue;
                int passIndex = 0;
                if (shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                    continue;
                ShadowCasterPart& part = parts.emplace_back();
                part.subsetIndex = renderer->GetSubsetIndex(slot);
                part.shader = shader;
                part.passIndex = passIndex;
                part.subShaderIndex = subShader;
                part.material = material;
            }
            // A renderer that added no part gets no caster entry, so an empty caster list reliably
            // means that there is nothing to draw.
            if (parts.size() == first)
                continue;
            ShadowCaster& caster = casters.emplace_back();
            // Points into the culling result's node lists, so those must stay alive and unmoved
            // until the drawing is done.
            caster.node = &node;
            caster.worldAABB = scene.lists[l].bounds[index];
            caster.partsBegin = first;
            caster.partsEnd = uint32_t(parts.size());
            // Bit 0 alone suits a spot light or a single cascade. Several cascades, the sphere fit
            // and cube faces overwrite the mask later.
            caster.cascadeMask = 1;
            if (node.lodMask != 0 && node.lodManagerIndex < scene.lodDataCount)
            {
                const LODDataArray& lod = scene.lodData[node.lodManagerIndex];
                caster.lodFade = ComputeLODFade(node.lodGroupIndex, node.lodMask, lod.activeMasks, lod.fadeValues);
            }
            // This test only decides what grows the bounds. A caster outside the planes stays in
            // the list and can still be drawn.
            if (directional && IntersectAABBPlanes(caster.worldAABB, cd.shadowCullPlanes, kPlaneCount))
            {
                casterBounds.Encapsulate(caster.worldAABB.GetMin());
                casterBounds.Encapsulate(caster.worldAABB.GetMax());
                anyBounds = true;
            }
        }
}

// The camera-space corners of the view slice between two distances.
void ViewSliceCorners(const Matrix4x4f& inverseProjection, bool orthographic, float farPlane, float sliceNear, float sliceFar,
                      Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        Vector3f corner;
        // Unprojects a corner of the far plane (clip z of 1) into camera space. The two bits of i
        // pick its side in x and y.
        ShadowProjectPoint(inverseProjection, Vector3f((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, 1.0f), corner);
        for (int k = 0; k < 2; ++k)
        {
            const float d = k == 0 ? sliceNear : sliceFar;
            // In perspective a corner moves on a line through the eye, so the far corner is
            // scaled: with a far plane of 100, distance 25 gives a quarter of it. In an
            // orthographic view x and y stay and only the depth changes. Near corners fill slots 0
            // to 3 and far ones 4 to 7, the same layout as a box.
            out[i + 4 * k] = orthographic ? Vector3f(corner.x, corner.y, -d) : corner * (farPlane != 0.0f ? d / farPlane : 0.0f);
        }
    }
}

// The world-space corners of the culling frustum's slice between two view
// distances, along its edges from the near to the far corners.
void CullingSliceCorners(const ShadowCullData& cd, float sliceNear, float sliceFar, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
        Vector3f nearCorner, farCorner;
        ShadowProjectPoint(cd.cullingClipToWorld, Vector3f(x, y, -1.0f), nearCorner);
        ShadowProjectPoint(cd.cullingClipToWorld, Vector3f(x, y, 1.0f), farCorner);
        // Depths are measured along the view direction, not along the slanted edge, so they
        // compare directly with the slice distances.
        const float nearDepth = Dot(nearCorner - cd.cameraPosition, cd.viewDir);
        const float farDepth = Dot(farCorner - cd.cameraPosition, cd.viewDir);
        for (int k = 0; k < 2; ++k)
        {
            const float d = k == 0 ? sliceNear : sliceFar;
            // With corner depths of 1 and 101, distance 26 gives t = 0.25. A distance outside that
            // range extends the edge beyond its ends, and equal depths fall back to the near
            // corner.
            const float t = farDepth != nearDepth ? (d - nearDepth) / (farDepth - nearDepth) : 0.0f;
            out[i + 4 * k] = nearCorner + (farCorner - nearCorner) * t;
        }
    }
}

// A convex hexahedron given by its corners in the box layout (bit 0 x, bit
// 1 y, bit 2 z): its six inward face planes (a collapsed face has none).
struct ShadowHexahedron
{
    // Borrowed, not copied: the array given to BuildShadowHexahedron must outlive this record.
    const Vector3f* corners = nullptr;
    CullingPlane planes[6];
    bool hasPlane[6] = {};
};

void BuildShadowHexahedron(const Vector3f corners[8], ShadowHexahedron& out)
{
    out.corners = corners;
    // The centroid lies inside the convex body, so it tells later which way each face normal has
    // to point.
    Vector3f centroid(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        centroid += corners[i];
    centroid /= 8.0f;
    for (int axis = 0; axis < 3; ++axis)
        for (int value = 0; value < 2; ++value)
        {
            // p and q are the two axes lying in the face, and the cycle walks around its rim
            // instead of jumping across the diagonal. For axis 0 and value 1 the ring is corners
            // 1, 3, 7, 5.
            const int p = (axis + 1) % 3, q = (axis + 2) % 3;
            const int cycle[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            Vector3f ring[4];
            Vector3f faceCenter(0, 0, 0);
            for (int c = 0; c < 4; ++c)
            {
                ring[c] = corners[(value << axis) | (cycle[c][0] << p) | (cycle[c][1] << q)];
                faceCenter += ring[c];
            }
            faceCenter /= 4.0f;
            // Newell's normal: right for a slightly warped quad too.
            Vector3f normal(0, 0, 0);
            for (int c = 0; c < 4; ++c)
            {
                const Vector3f& a = ring[c];
                const Vector3f& b = ring[(c + 1) % 4];
                normal.x += (a.y - b.y) * (a.z + b.z);
                normal.y += (a.z - b.z) * (a.x + b.x);
                normal.z += (a.x - b.x) * (a.y + b.y);
            }
            const float length = Magnitude(normal);
            const int face = axis * 2 + value;
            // A face without area has no usable normal, for example the near face of a perspective
            // slice that starts at the eye. Written as a negated test, it also drops a NaN length.
            if (!(length > 1e-12f))
                continue;
            normal /= length;
            // The ring's winding differs from face to face, so the sign is settled against the
            // centroid and not by corner order.
            if (Dot(normal, centroid - faceCenter) < 0.0f)
                normal = -normal;
            out.planes[face] = CullingPlane(normal, -Dot(normal, faceCenter));
            out.hasPlane[face] = true;
        }
}

// Points up to the tolerance outside still count, so corners lying on a shared face are not lost
// to rounding. A face without a plane does not limit the body here.
bool InsideShadowHexahedron(const ShadowHexahedron& hull, const Vector3f& point, float tolerance)
{
    for (int f = 0; f < 6; ++f)
        if (hull.hasPlane[f] && hull.planes[f].GetDistanceToPoint(point) < -tolerance)
            return false;
    return true;
}

// The corners of `a` inside `b`, and where the edges of `a` cross the faces
// of `b` inside `b`.
void AddShadowHullPoints(const ShadowHexahedron& a, const ShadowHexahedron& b, float tolerance, Vector3f* out, int& count)
{
    // Appends at count, so two calls can fill one array. One call adds at most 8 corners plus 12
    // edges times 6 faces, 80 points, and the array must have room for them. The same point may be
    // added more than once, which does no harm to the min and max taken from the result.
    for (int i = 0; i < 8; ++i)
        if (InsideShadowHexahedron(b, a.corners[i], tolerance))
            out[count++] = a.corners[i];
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            // Starts an edge only from its end with the axis bit clear, which visits each of the
            // 12 edges once.
            if (i & (1 << axis))
                continue;
            const Vector3f& from = a.corners[i];
            const Vector3f& to = a.corners[i | (1 << axis)];
            for (int f = 0; f < 6; ++f)
            {
                if (!b.hasPlane[f])
                    continue;
                const float df = b.planes[f].GetDistanceToPoint(from), dt = b.planes[f].GetDistanceToPoint(to);
                // Only an edge whose ends lie on different sides crosses the plane, and an end
                // exactly on it counts as inside. This also keeps the divisor below from being
                // zero.
                if ((df < 0.0f) == (dt < 0.0f) || df == dt)
                    continue;
                // The distances give the crossing directly: 2 at one end and -6 at the other put
                // it at 2 / 8 = 0.25 of the edge.
                const Vector3f crossing = from + (to - from) * (df / (df - dt));
                if (InsideShadowHexahedron(b, crossing, tolerance))
                    out[count++] = crossing;
            }
        }
}

void AssignCastersToCascades(const ShadowCullData& cd, const Light& light, int cascadeCount, bool stableFit,
                             const ShadowCascadeInfo* cascades, const Vector3f& right, const Vector3f& up,
                             std::vector<ShadowCaster>& casters)
{
    // A single cascade without the sphere fit has nothing to sort, so the mask of 1 set while
    // gathering stands.
    if (!stableFit && cascadeCount == 1)
        return;
    const bool orthographic = cd.camera != nullptr && cd.camera->GetOrthographic();
    CullingPlane planes[kMaxShadowCascades][kMaxShadowCasterPlanes];
    int planeCounts[kMaxShadowCascades] = {};
    if (cascadeCount > 1)
        for (int k = 0; k < cascadeCount; ++k)
        {
            // Each cascade starts from the camera's planes and replaces near and far by its own
            // distances, so the caster volume is worked out for its slice only.
            CullingPlane cameraPlanes[kPlaneCount];
            std::copy(cd.shadowCullPlanes, cd.shadowCullPlanes + kPlaneCount, cameraPlanes);
            cameraPlanes[kPlaneNear] = ShadowNearPlaneAt(cd, cascades[k].minViewDistance);
            cameraPlanes[kPlaneFar] = ShadowFarPlaneAt(cd, cascades[k].maxViewDistance);
            // The entries follow the plane indices: four sides, then near, then far. Only a border
            // between two cascades is left unflagged: with four cascades the first has its far
            // plane unflagged, the last its near plane, and the middle ones both.
            bool skip[kPlaneCount] = {true, true, true, true, k == 0, k == cascadeCount - 1};
            planeCounts[k] = CalculateShadowCasterCullingPlanes(
                orthographic, cameraPlanes, cd.cullingClipToWorld, cd.cameraPosition, kLightDirectional, light.GetForward(), planes[k],
                skip, cd.projectionNear != 0.0f ? cascades[k].minViewDistance / cd.projectionNear : 1.0f,
                cd.projectionFar != 0.0f ? cascades[k].maxViewDistance / cd.projectionFar : 1.0f);
        }
    for (ShadowCaster& caster : casters)
    {
        // Begins with a bit for each cascade, 15 for four, and the tests below only clear bits. A
        // disabled cascade keeps its bit, which is harmless because it is not drawn.
        caster.cascadeMask = (1u << cascadeCount) - 1u;
        const float extent = Magnitude(caster.worldAABB.m_Extent);
        for (int k = 0; k < cascadeCount; ++k)
        {
            if (!cascades[k].enabled)
                continue;
            if (stableFit)
            {
                const Vector3f center(cascades[k].splitSphere.x, cascades[k].splitSphere.y, cascades[k].splitSphere.z);
                const Vector3f d = caster.worldAABB.m_Center - center;
                // Distance is measured only across the light's direction, so the test is against
                // an endless cylinder around the sphere. A caster far up towards the light can
                // still throw its shadow in. With a sphere radius of 10 and a caster radius of 2,
                // an offset of 13 clears the bit.
                const float dx = Dot(d, right), dy = Dot(d, up);
                const float radius = std::sqrt(std::max(cascades[k].splitSphere.w, 0.0f));
                if (std::sqrt(dx * dx + dy * dy) > radius + extent)
                    caster.cascadeMask &= ~(1u << k);
            }
            // The planes exist only for more than one cascade, so this repeats the condition they
            // were built under.
            if (cascadeCount > 1 && !IntersectAABBPlanes(caster.worldAABB, planes[k], planeCounts[k]))
                caster.cascadeMask &= ~(1u << k);
        }
    }
}

void SetShadowViewport(GfxDevice& device, int x, int y, int width, int height)
{
    device.SetViewport(RectInt{x, y, width, height});
}

void RenderDirectionalShadowMap(GfxDevice& device, ShadowCullData& cd, const LightShadowInfo& info, RenderTexture& map,
                                const MinMaxAABB& receiverBounds, const MinMaxAABB& casterBounds, std::vector<ShadowCaster>& casters,
                                const std::vector<ShadowCasterPart>& parts, GlobalShaderState& keywords, Matrix4x4f outMatrices[4])
{
    const Light& light = *info.light;
    const Transform* transform = light.QueryComponent<Transform>();
    const Matrix4x4f lightToWorld = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
    const Vector3f right = Normalize(lightToWorld.GetAxisX()), up = Normalize(lightToWorld.GetAxisY()),
                   forward = Normalize(lightToWorld.GetAxisZ());
    // A w of 0 marks a direction. Point and spot lights write their position with a w of 1.
    SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", Vector4f(forward.x, forward.y, forward.z, 0.0f));
    RenderTextureSetActiveHelper(&map, 0, -1, 4 | 8);
    SetShadowViewport(device, 0, 0, map.GetWidth(), map.GetHeight());
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    // Runs after the clear with the map bound, so whatever these buffers draw into it is not
    // wiped.
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap);

    const int count = cd.cascadeCount;
    // One cascade fills the map, two stand side by side and four form a 2 by 2 grid. A 1024 by 512
    // map with two cascades has tiles of 512 by 512.
    const int columns = count == 2 || count == 4 ? 2 : 1;
    const int rows = count == 4 ? 2 : 1;
    const int tileWidth = map.GetWidth() / columns, tileHeight = map.GetHeight() / rows;

    const AABB casterBox = casterBounds.ToAABB();
    const Vector3f c = casterBox.m_Center;
    const float r = Magnitude(casterBox.m_Extent);
    MinMaxAABB combined = receiverBounds;
    combined.Encapsulate(casterBounds.m_Min);
    combined.Encapsulate(casterBounds.m_Max);
    // Only a reference point for measuring. Offsets along the light's axes are taken from it here
    // and added back to it when a cascade is centred.
    const Vector3f origin = c - forward * (r * 1.2f);
    Vector3f combinedCorners[8];
    BoxCorners(combined, combinedCorners);
    // Depth along the light is linear, so its extremes over the joint box lie at corners and eight
    // points are enough. Casters are included as well as receivers, so one standing far in front
    // of the visible area still fits between the planes.
    float minDepth = std::numeric_limits<float>::infinity(), maxDepth = -minDepth;
    for (const Vector3f& p : combinedCorners)
    {
        const float depth = Dot(p - origin, forward);
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
    }
    const float halfDepth = (maxDepth - minDepth) * 0.5f, midDepth = (maxDepth + minDepth) * 0.5f;

    const QualitySettings* quality = GetQualitySettingsPtr();
    // Mode 0 fits the part of the slice that holds receivers, mode 1 fits a bounding sphere, and
    // other values fit the whole slice.
    const int projectionMode = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    const Camera& camera = *cd.camera;
    const float n = cd.projectionNear, f = cd.projectionFar;
    Matrix4x4f projection, inverseProjection;
    camera.CalculateProjectionMatrix(projection, n, f);
    InvertMatrix4x4Full(projection, inverseProjection);
    float coverage = 1.0f;
    if (projectionMode == 1)
    {
        Vector3f farCorner;
        ShadowProjectPoint(inverseProjection, Vector3f(1, 1, 1), farCorner);
        // In a perspective view, finds how deep the frustum corners may reach before leaving a
        // sphere that is centred at b on the view axis and has radius 1 - b, with the shadow
        // distance as 1. It is the positive root of q * c * c - 2 * b * c + b * b = (1 - b) * (1 -
        // b). With b = 0 and q = 2, the coverage is about 0.707.
        const float b = GetShadowSphereOffset(camera);
        const float q = f != 0.0f ? SqrMagnitude(farCorner) / (f * f) : 0.0f;
        if (q > 0.0f)
            coverage = (b + std::sqrt(b * b + q * (1.0f - b) * (1.0f - b) - q * b * b)) / q;
    }
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Matrix4x4f bias = ShadowTextureScaleBias();
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    // The shadow distance as a share of the projection's depth range: near 1, far 101 and distance
    // 51 at full coverage give 0.5. Equal planes give 0, which leaves every cascade disabled.
    const float fraction = f != n ? (cd.shadowDistance * coverage - n) / (f - n) : 0.0f;
    const bool orthographic = camera.GetOrthographic();
    for (int k = 0; k < count; ++k)
    {
        ShadowCascadeInfo& cascade = cascades[k];
        cascade.splitSphere = Vector4f(0, 0, 0, 1e18f);
        if (fraction <= 0.00001f)
            continue;
        // Split fractions divide only the shadowed part of the range. With near 1, far 101, a
        // fraction of 0.5 and a split of 0.2, the border lies at 1 + 100 * 0.5 * 0.2 = 11.
        cascade.minViewDistance = n + (f - n) * fraction * cd.splitFractions[k];
        cascade.maxViewDistance = n + (f - n) * fraction * cd.splitFractions[k + 1];
        Vector3f slice[8];
        ViewSliceCorners(inverseProjection, orthographic, f, cascade.minViewDistance, cascade.maxViewDistance, slice);
        float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
        float xMid = 0.0f, yMid = 0.0f, width = 0.0f, height = 0.0f;
        if (projectionMode == 1)
        {
            // The slice's bounding sphere: its centre on the view axis.
            const float zn = cascade.minViewDistance, zf = cascade.maxViewDistance;
            const float a2 = slice[0].x * slice[0].x + slice[0].y * slice[0].y;
            const float b2 = slice[4].x * slice[4].x + slice[4].y * slice[4].y;
            // The depth at which near and far corners are equally far from the axis point. A wide
            // slice can put it behind the far end: distances 1 and 3 with squared half-diagonals
            // of 1 and 9 give 4, clamped to 3. The radius then takes the larger distance, here 3,
            // so both corner sets still fit.
            float z = zf > zn ? (b2 - a2 + zf * zf - zn * zn) / (2.0f * (zf - zn)) : zn;
            z = std::clamp(z, zn, zf);
            const float radius = std::sqrt(std::max(a2 + (z - zn) * (z - zn), b2 + (zf - z) * (zf - z)));
            // The sphere reaches beyond the slice, so casters must be kept up to its far end,
            // though not past the shadow distance.
            cascade.maxViewDistance = std::min(cd.shadowDistance, z + radius);
            const Vector3f centerWorld = cameraToWorld.MultiplyPoint3(Vector3f(0, 0, -z));
            cascade.splitSphere = Vector4f(centerWorld.x, centerWorld.y, centerWorld.z, radius * radius);
            xMid = Dot(centerWorld - origin, right);
            yMid = Dot(centerWorld - origin, up);
            // The size follows from the projection and the split distances, not from where the
            // camera looks. Turning the camera therefore leaves the texel size unchanged, which
            // the snapping below depends on for a steady map.
            width = height = 2.0f * radius;
        }
        else
        {
            Vector3f worldSlice[8];
            Vector3f clipped[kMaxShadowSliceClipPoints];
            int pointCount = 8;
            const Vector3f* points = worldSlice;
            if (projectionMode == 0)
            {
                // Close fit: only what of the slice holds receivers needs
                // the map.
                CullingSliceCorners(cd, cascade.minViewDistance, cascade.maxViewDistance, worldSlice);
                pointCount = ClipShadowSliceToBounds(worldSlice, receiverBounds, clipped);
                points = clipped;
                // No receiver lies in this slice, so the cascade stays disabled and costs no
                // draws.
                if (pointCount == 0)
                    continue;
            }
            else
                for (int i = 0; i < 8; ++i)
                    worldSlice[i] = cameraToWorld.MultiplyPoint3(slice[i]);
            for (int i = 0; i < pointCount; ++i)
            {
                const float x = Dot(points[i] - origin, right), y = Dot(points[i] - origin, up);
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
            // A fit without width or height would make the projection singular and the texel size
            // zero, which the fmod calls below divide by.
            if (projectionMode == 0 && !(xMax > xMin && yMax > yMin))
                continue;
            xMid = (xMin + xMax) * 0.5f;
            yMid = (yMin + yMax) * 0.5f;
            width = xMax - xMin;
            height = yMax - yMin;
        }
        if (count > 1)
        {
            // Widens the area by ten texels' worth, about five a side, to keep the fitted content
            // away from the neighbouring tile. A width of 100 on 500 texels becomes 102. A single
            // cascade has no neighbour and uses an inset viewport instead.
            width += width / float(tileWidth) * 10.0f;
            height += height / float(tileHeight) * 10.0f;
        }
        // Measured after the widening, so the snapping step matches the texels that are really
        // drawn.
        cascade.texelSizeX = width / float(tileWidth);
        cascade.texelSizeY = height / float(tileHeight);
        Vector3f center = origin + right * xMid + up * yMid + forward * midDepth;
        // Whole texels only, so the map does not shimmer as the camera moves.
        const double alongRight = std::fmod(double(Dot(center, right)), double(cascade.texelSizeX));
        const double alongUp = std::fmod(double(Dot(center, up)), double(cascade.texelSizeY));
        // Removes the remainder on both map axes: with texels of 0.5, a coordinate of 10.3 moves
        // to 10.0. The remainder is taken from world coordinates, because the origin shifts
        // whenever the caster bounds change.
        center = center - right * float(alongRight) - up * float(alongUp);
        // Pulls the viewpoint back so that the whole depth range lies in front of it. For a half
        // depth of 10 it stands 11 before the middle, the content spans 1 to 21 and the planes sit
        // at 1 and 22.
        center = center - forward * (halfDepth * 1.1f);
        cascade.nearPlane = halfDepth * 0.1f;
        cascade.farPlane = halfDepth * 2.2f;
        cascade.projectionMatrix.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearPlane, cascade.farPlane);
        // The third axis is negated because the view looks down negative z, while the light shines
        // along its positive z axis.
        cascade.lightMatrix.SetPositionAndAxes(center, right, up, -forward);
        InvertMatrix4x4Full(cascade.lightMatrix, cascade.viewMatrix);
        Matrix4x4f viewProjection;
        MultiplyMatrices4x4(cascade.projectionMatrix, cascade.viewMatrix, viewProjection);
        MultiplyMatrices4x4(bias, viewProjection, cascade.worldToShadow);
        cascade.enabled = true;
    }
    // Slots past the count keep the value RenderShadowMap gave them.
    for (int k = 0; k < count; ++k)
        cd.splitSpheres[k] = cascades[k].splitSphere;

    // Has to come after the fitting loop, which settles the distances, spheres and enabled flags
    // it reads, and before the draws that use the masks.
    AssignCastersToCascades(cd, light, count, projectionMode == 1, cascades, right, up, casters);

    const ShadowSettings& settings = light.GetShadowSettings();
    float normalBias = settings.m_NormalBias;
    if (light.GetShadows() == kShadowsSoft && gGraphicsCaps.shaderLevel >= 30 && gGraphicsCaps.hasShadowCascades && SoftShadowsAllowed())
        normalBias *= 2.5f;
    int firstRendered = -1;
    for (int k = 0; k < count; ++k)
    {
        const ShadowCascadeInfo& cascade = cascades[k];
        if (!cascade.enabled)
            continue;
        const int column = k % columns, row = k / columns;
        Matrix4x4f drawProjection = cascade.projectionMatrix;
        if (count == 1 && tileWidth > 2 && tileHeight > 2)
        {
            // The inset viewport is two texels narrower than the tile: drawn
            // wider by as much, every texel keeps the depth the receivers'
            // matrix (made for the whole tile) looks it up at.
            for (int c = 0; c < 4; ++c)
            {
                // Scales clip x and y about the centre by, for instance, 1024 / 1022. Only the
                // matrix used for drawing changes, and the size test above keeps the divisor
                // positive.
                drawProjection.Get(0, c) *= float(tileWidth) / float(tileWidth - 2);
                drawProjection.Get(1, c) *= float(tileHeight) / float(tileHeight - 2);
            }
        }
        device.SetProjectionMatrix(drawProjection);
        device.SetViewMatrix(cascade.viewMatrix);
        // The depth bias is scaled by the projection's depth entry, so one setting means the same
        // world distance whatever range a cascade covers. The normal bias grows with the larger
        // side of a texel, as coarser cascades need a bigger push.
        SetBuiltinVectorByName(device, "velko_LightShadowBias",
                               Vector4f(-settings.m_Bias * cascade.projectionMatrix.Get(2, 2), 1.0f,
                                        normalBias * std::max(cascade.texelSizeX, cascade.texelSizeY), 0.0f));
        GetGlobalProperties().SetVector(ShadowProjectionParamsID(), Vector4f(0, cascade.nearPlane, cascade.farPlane, 0));
        Matrix4x4f atlas;
        // Squeezes the 0..1 lookup into the cascade's own tile. The last of four sits in column 1,
        // row 1, so x becomes 0.5 * x + 0.5, and y likewise.
        atlas.SetScale(Vector3f(1.0f / float(columns), 1.0f / float(rows), 1.0f));
        atlas.Get(0, 3) = float(column) / float(columns);
        atlas.Get(1, 3) = float(row) / float(rows);
        MultiplyMatrices4x4(atlas, cascade.worldToShadow, outMatrices[k]);
        // A single cascade leaves a rim of one texel at the cleared depth of 1: a 1024 map is
        // drawn from 1 with a width of 1022.
        if (count == 1)
            SetShadowViewport(device, column * tileWidth + 1, row * tileHeight + 1, tileWidth - 2, tileHeight - 2);
        else
            SetShadowViewport(device, column * tileWidth, row * tileHeight, tileWidth, tileHeight);
        // The index k is the bit position that AssignCastersToCascades used for this cascade.
        RenderShadowCasters(k, casters, parts, cd, keywords);
        if (firstRendered < 0)
            firstRendered = k;
    }
    const int source = firstRendered >= 0 ? firstRendered : 3;
    // Once a cascade has been drawn, disabled and unused slots repeat the first drawn one's
    // matrix, so a lookup through them still reaches a filled tile.
    for (int k = 0; k < kMaxShadowCascades; ++k)
        if (k >= count || !cascades[k].enabled)
            outMatrices[k] = outMatrices[source];
}

void RenderPointShadowMap(GfxDevice& device, ShadowCullData& cd, const Light& light, RenderTexture& map, std::vector<ShadowCaster>& casters,
                          const std::vector<ShadowCasterPart>& parts, GlobalShaderState& keywords)
{
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    SetBuiltinVectorByName(device, "_LightPositionRange",
                           Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
    SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", Vector4f(position.x, position.y, position.z, 1.0f));
    // The near plane shrinks with small lights: a range of 0.5 gives 0.005, while a range of 10
    // stays at 0.01. The far plane lies one percent beyond the range, so geometry right at the
    // limit is not clipped.
    const float nearPlane = std::min(0.01f, range * 0.01f), farPlane = range * 1.01f;
    // Scales of 1 make a 90 degree view in both directions, so the six faces meet at their edges
    // without gaps.
    const Matrix4x4f projection = ShadowPerspective(1.0f, 1.0f, nearPlane, farPlane);
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    for (int face = 0; face < 6; ++face)
    {
        RenderTextureSetActiveHelper(&map, 0, face, 4 | 8);
        SetShadowViewport(device, 0, 0, map.GetWidth(), map.GetHeight());
        device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        // The light's buffers run once for the whole cube, after the first face is bound and
        // cleared.
        if (face == 0)
            ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap);
        Matrix4x4f rotation, view;
        rotation.SetRows(kShadowCubeFaceRows[face][0], kShadowCubeFaceRows[face][1], kShadowCubeFaceRows[face][2]);
        // The translation acts first, moving the light to the origin, and then the face's rotation
        // turns the world around it.
        MultiplyMatrices4x4(rotation, translation, view);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        GetGlobalProperties().SetVector(ShadowProjectionParamsID(), Vector4f(0, nearPlane, farPlane, 0));
        Matrix4x4f faceClip;
        MultiplyMatrices4x4(projection, view, faceClip);
        CullingPlane planes[kPlaneCount];
        ExtractProjectionPlanes(faceClip, planes);
        // The mask is rewritten for every face, so it holds only for the draw that follows. Just
        // the four side planes are tested, and a caster that straddles a cube edge is drawn into
        // both faces.
        for (ShadowCaster& caster : casters)
            caster.cascadeMask = IntersectAABBPlanes(caster.worldAABB, planes, 4) ? 1u : 0u;
        RenderShadowCasters(0, casters, parts, cd, keywords);
    }
}

void RenderSpotShadowMap(GfxDevice& device, ShadowCullData& cd, const Light& light, RenderTexture& map, std::vector<ShadowCaster>& casters,
                         const std::vector<ShadowCasterPart>& parts, GlobalShaderState& keywords, Matrix4x4f outMatrices[4])
{
    const Vector3f position = light.GetWorldPosition();
    SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", Vector4f(position.x, position.y, position.z, 1.0f));
    RenderTextureSetActiveHelper(&map, 0, -1, 4 | 8);
    SetShadowViewport(device, 0, 0, map.GetWidth(), map.GetHeight());
    device.Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    ExecuteLightCommandBuffers(light, kLightEventBeforeShadowMap);
    Matrix4x4f flip, view;
    // A light faces along its positive z axis, while the projection expects negative z in front,
    // so z is mirrored after the change to light space.
    flip.SetScale(Vector3f(1, 1, -1));
    MultiplyMatrices4x4(flip, light.GetWorldToLocalMatrix(), view);
    const float range = light.GetRange();
    // The near plane sits at four percent of the range, so a range of 25 starts at 1. The ratio of
    // the planes, and with it the spread of depth precision, is the same for every spot light.
    const float nearPlane = range * 0.04f, farPlane = range;
    const Matrix4x4f projection = ShadowPerspective(light.GetSpotCotangent(), light.GetSpotCotangent(), nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    // Twice the bias where clip-space depth runs from -1 to 1.
    const float bias = light.GetShadowSettings().m_Bias;
    SetBuiltinVectorByName(device, "velko_LightShadowBias", Vector4f(device.IsGLDevice() ? 2.0f * bias : bias, 0, 0, 0));
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(projection, view, viewProjection);
    // A spot light fills only the first matrix. Its casters still carry the mask of 1 from
    // gathering, which matches the index 0 used for the draw.
    MultiplyMatrices4x4(ShadowTextureScaleBias(), viewProjection, outMatrices[0]);
    GetGlobalProperties().SetVector(ShadowProjectionParamsID(), Vector4f(0, nearPlane, farPlane, 0));
    RenderShadowCasters(0, casters, parts, cd, keywords);
}
} // namespace

// Expects a count of 1, 2 or 4, since only these have their inner fractions set. RenderShadowMap
// turns 3 into 2 before calling.
void CalculateCascadeSplitDistances(int count, float distances[5], float fractions[5], float nearPlane, float farPlane)
{
    distances[0] = nearPlane;
    distances[count] = farPlane;
    fractions[0] = 0.0f;
    fractions[count] = 1.0f;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (count == 2)
        fractions[1] = quality != nullptr ? quality->GetCurrent().shadowCascade2Split : 0.33333334f;
    else if (count == 4)
    {
        const Vector3f split = quality != nullptr ? quality->GetCurrent().shadowCascade4Split : Vector3f(0.06666667f, 0.2f, 0.46666667f);
        fractions[1] = split.x;
        fractions[2] = split.y;
        fractions[3] = split.z;
    }
    // With near 1, far 101 and the fallback splits for four cascades, the second border is 1 + 100
    // * 0.2 = 21.
    for (int i = 1; i < count; ++i)
        distances[i] = nearPlane + (farPlane - nearPlane) * fractions[i];
    // The slots past the count keep growing, so a lookup past the last
    // split finds none.
    for (int i = count + 1; i < 5; ++i)
    {
        // With one cascade and a far distance of 100, the next slots hold 101 and then 102.01.
        distances[i] = distances[i - 1] * 1.01f;
        fractions[i] = fractions[i - 1] * 1.01f;
    }
}

// Collects the points that span the overlap of slice and box, and returns how many there are, 0
// when they do not meet. The points come in no useful order and may repeat, so they suit taking
// extents but not building faces.
int ClipShadowSliceToBounds(const Vector3f slice[8], const MinMaxAABB& bounds, Vector3f out[kMaxShadowSliceClipPoints])
{
    if (IsEmptyBounds(bounds))
        return 0;
    Vector3f boxCorners[8];
    BoxCorners(bounds, boxCorners);
    ShadowHexahedron sliceHull, boxHull;
    BuildShadowHexahedron(slice, sliceHull);
    BuildShadowHexahedron(boxCorners, boxHull);
    // The tolerance follows the size of the shapes, because rounding errors grow with the
    // coordinates: a scale of 1000 allows 0.01. It does not drop below 0.00001.
    float scale = Magnitude(bounds.m_Max - bounds.m_Min);
    for (int i = 1; i < 8; ++i)
        scale = std::max(scale, Magnitude(slice[i] - slice[0]));
    const float tolerance = std::max(scale, 1.0f) * 1e-5f;
    int count = 0;
    // Both directions are needed. If the box lies wholly inside the slice, the first call finds
    // nothing and the second supplies its eight corners.
    AddShadowHullPoints(sliceHull, boxHull, tolerance, out, count);
    AddShadowHullPoints(boxHull, sliceHull, tolerance, out, count);
    return count;
}

int ShadowMapFilterMode(int format, int lightShadows)
{
    if (format != kRTFormatShadowmap)
        return 0;
    // Tested first, so the forcing flag wins even when noShadowMapBilinear is set as well.
    if (gGraphicsCaps.forceShadowMapBilinear)
        return 1;
    return !gGraphicsCaps.noShadowMapBilinear && (gGraphicsCaps.hasShadowCascades || lightShadows == kShadowsSoft) ? 1 : 0;
}

int CalculateShadowMapSize(int lightType, float cameraWidth, float cameraHeight, float screenWidthFraction, float screenHeightFraction,
                           int resolutionShift, float videoMemoryMB, int maxTextureSize, int maxCubeMapSize)
{
    const bool large = videoMemoryMB >= 480.0f;
    // Keeps the shift within what an int allows, as a negative or oversized shift would be
    // undefined.
    const int shift = std::clamp(resolutionShift, 0, 30);
    int size = 128, limit = 128, minimum = 128;
    if (lightType == kLightDirectional)
    {
        // A 1920 by 1080 view gives 7296, rounded up to 8192, and a shift of 1 halves that to
        // 4096. The limit then allows 4096 or 2048, depending on video memory, unless the device's
        // own maximum is lower.
        size = NextPowerOfTwoAtLeast(int(float(int(std::max(cameraWidth, cameraHeight))) * 3.8f)) >> shift;
        limit = std::min(large ? 4096 : 2048, maxTextureSize);
        minimum = 32;
    }
    else if (lightType == kLightSpot || lightType == kLightPoint)
    {
        const float factor = lightType == kLightSpot ? 2.0f : 1.0f;
        // Sized by the part of the screen the light covers, doubled for spot lights. A spot light
        // covering half of a 1920 wide view gives 1920, rounded up to 2048 before the shift.
        size =
            NextPowerOfTwoAtLeast(int(factor * std::max(screenWidthFraction * cameraWidth, screenHeightFraction * cameraHeight))) >> shift;
        limit = lightType == kLightSpot ? std::min(large ? 2048 : 1024, maxTextureSize) : std::min(large ? 1024 : 512, maxCubeMapSize);
        minimum = 16;
    }
    else
        return 128;
    // A small light or a large shift can bring the size down to 0, so anything under the minimum
    // is raised to it.
    return size >= minimum ? std::min(size, limit) : minimum;
}

bool FitShadowMapToMemoryBudget(int& width, int& height, int colorFormat, int dimension, float videoMemoryMB, int64_t bytesInUse)
{
    // In kilobytes, 30 percent of the video memory not yet in use: 1000 MB with 200 MB taken
    // leaves 245760. When more is in use than the device reports, the budget is negative, no size
    // fits and the result is false.
    const int64_t budget = int64_t((double(videoMemoryMB) * 1024.0 - double(bytesInUse) / 1024.0) * 0.3);
    for (;;)
    {
        const int64_t kilobytes = EstimateRenderTextureMemory(width, height, 1, colorFormat, 1, dimension, false) / 1024;
        if (kilobytes < budget)
            break;
        // Too small to go on: a side below 10 is halved once more to at most 4, so the closing
        // test reports failure. Both sides are halved together throughout, which keeps the cascade
        // tiles' proportions.
        if (width < 10 || height < 10)
        {
            width /= 2;
            height /= 2;
            break;
        }
        width /= 2;
        height /= 2;
    }
    return width > 4 && height > 4;
}

// Null means the light gets no map, and callers must expect it at several stages. By then the
// cascade fields of cd may already be rewritten. A returned map has not been given back to the
// pool, so the caller takes over that duty.
RenderTexture* RenderShadowMap(ShadowCullData& cd, const LightShadowInfo& info, const MinMaxAABB& receiverBounds,
                               GlobalShaderState& keywords, Matrix4x4f outMatrices[kMaxShadowCascades])
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || info.light == nullptr || info.casters == nullptr || cd.camera == nullptr || IsEmptyBounds(receiverBounds))
        return nullptr;
    const Light& light = *info.light;
    const int type = light.GetType();
    const Camera& camera = *cd.camera;

    // Cascades.
    const QualitySettings* quality = GetQualitySettingsPtr();
    int count = 1;
    if (type == kLightDirectional && !camera.GetOrthographic() && gGraphicsCaps.hasShadowCascades && quality != nullptr)
        count = std::clamp(quality->GetCurrent().shadowCascades, 1, 4);
    // The map is laid out for one, two or four tiles only.
    if (count == 3)
        count = 2;
    cd.cascadeCount = count;
    CalculateCascadeSplitDistances(count, cd.splitDistances, cd.splitFractions, camera.GetNear(), cd.shadowDistance);
    // A squared radius of minus infinity contains no point, so unused slots are never matched.
    for (Vector4f& sphere : cd.splitSpheres)
        sphere = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
    for (int k = count; k < kMaxShadowCascades; ++k)
        outMatrices[k].SetZero();

    // Size and format.
    cd.resolutionShift = 3 - light.GetShadowResolution();
    int size =
        CalculateShadowMapSize(type, cd.viewWidth, cd.viewHeight, info.screenWidthFraction, info.screenHeightFraction, cd.resolutionShift,
                               gGraphicsCaps.videoMemoryMB, gGraphicsCaps.maxTextureSize, gGraphicsCaps.maxCubeMapSize);
    int format = -1;
    int dimension = kTexDim2D;
    if (type == kLightPoint)
    {
        dimension = kTexDimCube;
        // On GLES a single colour format is considered. Elsewhere the first supported candidate
        // wins, because format is no longer negative after a match.
        if (gGraphicsCaps.isGLES)
            format = gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGB32] ? int(kRTFormatARGB32) : -1;
        else
            for (int candidate : {int(kRTFormatRFloat), int(kRTFormatRGFloat), int(kRTFormatRHalf)})
                if (format < 0 && gGraphicsCaps.supportsRenderTextureFormat[candidate])
                    format = candidate;
        if (!gGraphicsCaps.hasRenderToCubemap || format < 0)
            return nullptr;
    }
    else
        format = gGraphicsCaps.hasNativeShadowMap ? int(kRTFormatShadowmap) : int(kRTFormatDepth);
    // Two cascades stand side by side, so half the height keeps their tiles square.
    int width = size, height = count == 2 ? size / 2 : size;
    // Textures' uploads and the render textures the device's statistics
    // count; the screen's own memory is left to the budget's margin.
    const int64_t bytesInUse = TextureDeviceMemory::GetBytesInUse() + RenderTexture::GetCreatedBytes();
    if (!FitShadowMapToMemoryBudget(width, height, format, dimension, gGraphicsCaps.videoMemoryMB, bytesInUse))
        return nullptr;

    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* map = GetTemporaryRenderTexture(pool, width, height, 1, format, dimension == kTexDimCube ? 1 : 0, kRTReadWriteLinear, 1);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    map->SetFilterMode(ShadowMapFilterMode(format, light.GetShadows()));
    map->ApplySettings();
    // From here on the texture belongs to this function, so each early exit has to give it back to
    // the pool.
    if (EnsureRenderTextureCreated(map) == nullptr)
    {
        ReleaseTemporaryRenderTexture(pool, map);
        return nullptr;
    }

    // Casters.
    std::vector<ShadowCaster> casters;
    std::vector<ShadowCasterPart> parts;
    MinMaxAABB casterBounds;
    bool anyBounds = false;
    GatherShadowCasters(cd, info, casters, parts, casterBounds, anyBounds);
    if (casters.empty())
    {
        ReleaseTemporaryRenderTexture(pool, map);
        return nullptr;
    }

    // Wireframe and face orientation are changed for the draws and put back below. No return may
    // be placed in between, or the settings would leak into later rendering.
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);
    const bool revertBackfacing = device->GetRevertBackfacing();
    device->SetRevertBackfacing(type == kLightPoint);
    // With no caster inside the camera's planes the bounds are still empty, and their infinite
    // corners would ruin the depth fit. The receivers' bounds take their place.
    if (!anyBounds)
        casterBounds = receiverBounds;
    if (type == kLightDirectional)
        RenderDirectionalShadowMap(*device, cd, info, *map, receiverBounds, casterBounds, casters, parts, keywords, outMatrices);
    else if (type == kLightPoint)
        RenderPointShadowMap(*device, cd, light, *map, casters, parts, keywords);
    else
        RenderSpotShadowMap(*device, cd, light, *map, casters, parts, keywords, outMatrices);
    device->SetRevertBackfacing(revertBackfacing);
    device->SetWireframe(wireframe);
    // Runs once the device settings are restored, so these buffers do not inherit the states used
    // for the shadow draws.
    ExecuteLightCommandBuffers(light, kLightEventAfterShadowMap);
    return map;
}
