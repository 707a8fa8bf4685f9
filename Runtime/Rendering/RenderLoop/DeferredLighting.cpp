/*
 * Draws the lights of a deferred stage one at a time. DrawDeferredLight creates the pre-pass light
 * buffer when it is first needed, publishes the light's keyword, matrix, cookie and values, has
 * SetupDeferredLightShadow fetch or draw the shadow map, and then draws the light's shape under
 * stencil and depth tests. That shape is a mesh volume or a screen rectangle carrying frustum
 * rays. State shared between the lights of a stage travels in the DeferredLightContext, while the
 * counters, the volume meshes and the default spot cookie are kept at file level. The volume
 * meshes must be loaded or set before point and spot volumes can draw.
 */
#include <cmath>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/RenderLoop/DeferredRendering.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightCulling.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Textures/Texture2D.h"

using Velko::Material;

namespace
{
DeferredStageCounters s_DeferredCounters;

// The three light shapes, by built-in resource name; 0 until looked up.
const char* const kLightVolumeNames[3] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
int32_t s_LightVolumeMeshes[3] = {};

// Built-in keywords hold fixed indices in the keyword registry.
constexpr int kDeferredKeywordSpot = 0, kDeferredKeywordDirectional = 1, kDeferredKeywordDirectionalCookie = 2, kDeferredKeywordPoint = 3,
              kDeferredKeywordPointCookie = 4;

// Walks all five light keywords, switching on the light's own and switching off the others, so
// that nothing stays enabled from the light drawn before.
void SetDeferredLightKeyword(const Light& light)
{
    ShaderKeywordSet& keywords = GetGlobalShaderState().m_GlobalKeywords;
    const int ownKeyword = light.GetLightKeyword();
    for (int k : {kDeferredKeywordSpot, kDeferredKeywordDirectional, kDeferredKeywordDirectionalCookie, kDeferredKeywordPoint,
                  kDeferredKeywordPointCookie})
    {
        if (k == ownKeyword)
            keywords.Enable(k);
        else
            keywords.Disable(k);
    }
}

// A name that is not a built-in matrix is ignored without a message.
void SetBuiltinMatrixNamed(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (IsBuiltinMatrixName(name, &index))
        device.GetBuiltinMatrix(index) = value;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// The camera target's depth with the light buffer (or another target) as
// the only colour.
void ActivateWithCameraDepth(RenderTexture* colour, RenderTexture* cameraTarget, int flags)
{
    // With no colour texture the targets bound before stay bound, which is what happens when the
    // light buffer could not be allocated.
    if (colour == nullptr)
        return;
    RenderSurfaceHandle colours[1] = {colour->GetColorSurface()};
    // The light passes test the depth and stencil the scene left in the camera's target, so that
    // surface is bound beside the new colour.
    RenderSurfaceHandle depth = cameraTarget != nullptr ? cameraTarget->GetDepthSurface() : nullptr;
    SetRenderTargetSurfaces(1, colours, depth, colour, 0, -1, flags);
}

Texture* s_DefaultSpotCookie = nullptr;
bool s_DefaultSpotCookieLooked = false;

const ShaderPropertyID& LightCookiePropertyID()
{
    static const ShaderPropertyID s_LightTexture0("_LightTexture0");
    return s_LightTexture0;
}

// What a light's shadow left for its passes and for the end of the light.
struct DeferredLightShadow
{
    ShadowRecord record;
    // The screen-space texture a directional light's passes sample.
    RenderTexture* collected = nullptr;
    // Set when the cache did not take the map, so that DrawDeferredLight gives it back, but only
    // after the passes that sample it.
    bool releaseMap = false;
};

// Looks the light up by pointer in the cull results of the current loop. Null means there is no
// loop, no results or no shadow cull for this light, and the light is then drawn unshadowed.
const ShadowedLightCull* FindDeferredShadowCull(const DeferredLightContext& context, const Light& light)
{
    const CullResults* results = context.renderLoop != nullptr ? context.renderLoop->GetCullResults() : nullptr;
    if (results == nullptr)
        return nullptr;
    for (const std::unique_ptr<ShadowedLightCull>& entry : results->shadowedLights)
        if (entry->light == &light)
            return entry.get();
    return nullptr;
}

// The light's shadow keywords and receiver values, with its map from the
// camera's cache or drawn now; the keywords off when it has none.
void SetupDeferredLightShadow(DeferredLightContext& context, const ActiveLight& visibleLight, DeferredLightShadow& out)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    const Light& light = *visibleLight.light;
    const ShadowedLightCull* cull = FindDeferredShadowCull(context, light);
    // The receiver box is empty if its minimum lies above its maximum on any axis, for instance
    // min.x 1 with max.x -1. Nothing would receive the shadow then, so no map is drawn.
    const bool receivers = context.receiverMin.x <= context.receiverMax.x && context.receiverMin.y <= context.receiverMax.y &&
                           context.receiverMin.z <= context.receiverMax.z;
    if (cull == nullptr || !receivers || context.qualityShadows == 0 || context.shadowCullData == nullptr)
    {
        // This exit comes before the view matrix and the stencil state are touched, so it has
        // nothing to put back.
        DisableShadowKeywords(keywords);
        return;
    }
    GfxDevice& device = *context.device;
    Camera& camera = *context.camera;
    const int type = light.GetType();
    // a. Hard shadows only at that quality.
    int shadowType = light.GetShadows();
    if (shadowType != kShadowsNone && context.qualityShadows == 1)
        shadowType = kShadowsHard;
    // b.
    device.SetViewMatrix(context.renderLoop->GetWorldToCamera());
    if (context.stencilOff != nullptr)
        device.SetStencilState(context.stencilOff, 0);
    // c. The cache, else the map drawn now for the stage's receivers.
    ShadowMapCache* cache = context.renderLoop->GetShadowMapCache();
    ShadowCullData& cullData = *context.shadowCullData;
    ShadowRecord& record = out.record;
    bool cached = false;
    // A cached map brings along the matrices and cascade splits it was drawn with, so a light
    // already drawn for another loop of the frame skips the costly map rendering.
    if (const ShadowRecord* stored = cache != nullptr ? cache->Find(light.GetInstanceID()) : nullptr)
    {
        record = *stored;
        cached = true;
    }
    else
    {
        MinMaxAABB receiverBounds;
        receiverBounds.m_Min = context.receiverMin;
        receiverBounds.m_Max = context.receiverMax;
        LightShadowInfo info;
        info.light = &light;
        info.casters = const_cast<ShadowedLightCull*>(cull);
        info.screenWidthFraction = visibleLight.screenRect[2];
        info.screenHeightFraction = visibleLight.screenRect[3];
        record.light = &light;
        record.receiverBounds = receiverBounds;
        // The casters' passes draw the map the light's kind needs.
        SetShadowKeywords(keywords, type, shadowType, false, false);
        record.shadowMap = RenderShadowMap(cullData, info, receiverBounds, keywords, record.worldToShadow);
        record.cascadeCount = cullData.cascadeCount;
        // The cascade values are copied out because cullData is shared by the stage's lights and
        // the next map drawn overwrites it, while this record may live on in the cache.
        std::copy(cullData.splitDistances, cullData.splitDistances + 5, record.splitDistances);
        std::copy(cullData.splitSpheres, cullData.splitSpheres + kMaxShadowCascades, record.splitSpheres);
    }
    const bool stereo = camera.GetStereoEnabled();
    if (record.shadowMap != nullptr)
    {
        // e. A directional light's cascades are collected into a screen-space
        // texture; a spot light samples its map, a point light its cube.
        ++s_DeferredCounters.shadowedLights;
        RenderTexture* sampled = record.shadowMap;
        if (type == kLightDirectional)
        {
            // The copy in the other direction: for a cached record, cullData may still hold the
            // splits of another light's map, and the receiver constants below are built from
            // cullData.
            cullData.cascadeCount = record.cascadeCount;
            std::copy(record.splitDistances, record.splitDistances + 5, cullData.splitDistances);
            std::copy(record.splitSpheres, record.splitSpheres + kMaxShadowCascades, cullData.splitSpheres);
            camera.SetupRender(0);
            SetShadowReceiverValues(device, camera, record, record.shadowMap);
            SetupShadowReceiverConstants(record.worldToShadow, cullData, keywords);
            // The cascaded map stays only where the cache keeps it.
            const bool keepMap = cached || stereo;
            out.collected = CollectShadows(camera, light, record.shadowMap, shadowType, keywords, keepMap);
            // CollectShadows was told not to keep the map, so the record drops its pointer. The
            // null also skips the choice between caching and releasing further down, which would
            // otherwise handle the same map a second time.
            if (!keepMap)
                record.shadowMap = nullptr;
            sampled = out.collected;
        }
        // d., f. The receiver values, the strength and the sampling offsets.
        SetShadowReceiverValues(device, camera, record, sampled);
        // The first component is one minus the strength: a strength of 0.8 gives 0.2.
        // DrawDeferredLight writes the vector again, with the fade values, before each pass.
        SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(1.0f - light.GetShadowSettings().m_Strength, 0, 0, 0));
        static const ShaderPropertyID s_ShadowMapTexture("_ShadowMapTexture");
        if (context.lightMaterial != nullptr)
            context.lightMaterial->SetTexture(s_ShadowMapTexture, sampled);
        SetShadowKeywords(keywords, type, shadowType, type == kLightDirectional, true);
        // g. Kept for the frame's other loops, or given back after the light.
        if (!cached && record.shadowMap != nullptr)
        {
            // The other loops of the frame find a kept map under the light's instance ID. If there
            // is no cache to hold it, even a map worth keeping is marked for release.
            const bool keep = stereo || (context.leftoverReceivesShadows && !(type == kLightDirectional && !gGraphicsCaps.isDesktopCore));
            if (keep && cache != nullptr)
                cache->Insert(record, light.GetInstanceID());
            else
                out.releaseMap = true;
        }
        // The pre-pass draws on into its light buffer (a collected
        // directional shadow left another target bound too).
        if (context.pathKind == kDeferredPathPrePass && (!cached || stereo || out.collected != nullptr))
            ActivateWithCameraDepth(context.lightTarget, context.cameraTarget, 0);
    }
    else
        DisableShadowKeywords(keywords);
    // h. The stage's matrices and clip planes again, the winding unflipped.
    device.SetProjectionMatrix(context.savedProjection);
    // Restored whether or not a map came out, since the view matrix was replaced above in either
    // case. The light's volume is placed with these matrices, so leaving the wrong ones would draw
    // it in the wrong spot.
    device.SetViewMatrix(context.savedView);
    SetCameraWorldClipPlanes(device);
    device.SetInvertWinding(false);
}
} // namespace

const DeferredStageCounters& GetDeferredStageCounters()
{
    return s_DeferredCounters;
}

DeferredStageCounters& DeferredCountersForStage()
{
    return s_DeferredCounters;
}

// Gives the first four excluded layers, counted from layer 0 up, the stencil bits 3, 2, 1 and 0.
// With layers 5, 8 and 9 excluded, layer 5 gets bit 3, layer 8 bit 2 and layer 9 bit 1. From the
// fifth on a layer keeps -1 but is still counted, so excludedCount can exceed the number of bits
// given.
LayerStencilBits BuildLayerStencilBits(uint32_t excludedLayers)
{
    LayerStencilBits table;
    table.excludedLayers = excludedLayers;
    for (int32_t& bit : table.bitOfLayer)
        bit = -1;
    int given = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        if (given < 4)
            table.bitOfLayer[layer] = 3 - given++;
        ++table.excludedCount;
    }
    return table;
}

// Intersects the culling masks of the lights and returns the complement, so a layer is reported as
// soon as one light leaves it out. Masks of 0xFFFFFFFF and 0xFFFFFEFF give 0x100, layer 8. A light
// with mask 0 is passed over, as it would otherwise make every layer count as excluded.
uint32_t GetLayersExcludedByAnyLight()
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr || manager->First() == nullptr)
        return 0;
    uint32_t lit = 0xFFFFFFFFu;
    for (Light* light = manager->First(); light != nullptr; light = manager->Next(light))
        if (light->GetCullingMask() != 0)
            lit &= light->GetCullingMask();
    return ~lit;
}

// Turns the layers this light leaves out into the stencil bits the table gave them. If layer 8
// holds bit 2 and is the only one left out, the result is 4. Layers without a bit add nothing, so
// the stencil cannot keep the light off them.
int ComputeLightExcludedStencilBits(const Light& light, const LayerStencilBits& table)
{
    const uint32_t mask = light.GetCullingMask();
    if (mask == 0xFFFFFFFFu)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((mask & (1u << layer)) == 0 && table.bitOfLayer[layer] >= 0)
            bits |= 1 << table.bitOfLayer[layer];
    return bits;
}

void LoadLightVolumeMeshes()
{
    for (int i = 0; i < 3; ++i)
    {
        // An ID that still leads to a Mesh is kept, including one given through
        // SetLightVolumeMesh; only an empty or stale entry is looked up by name again.
        Object* object = s_LightVolumeMeshes[i] != 0 ? Object::IDToPointer(s_LightVolumeMeshes[i]) : nullptr;
        if (object != nullptr && object->IsDerivedFrom<Mesh>())
            continue;
        s_LightVolumeMeshes[i] = GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Mesh, kLightVolumeNames[i]);
    }
}

// Kind 0 is the icosahedron, 1 the icosphere and 2 the pyramid. The result is null for another
// kind, before the lookup, or when the ID no longer gives a Mesh, so callers have to test it.
Mesh* GetLightVolumeMesh(int kind)
{
    if (kind < 0 || kind > 2 || s_LightVolumeMeshes[kind] == 0)
        return nullptr;
    Object* object = InstanceIDToObject(s_LightVolumeMeshes[kind]);
    return object != nullptr && object->IsDerivedFrom<Mesh>() ? static_cast<Mesh*>(object) : nullptr;
}

void SetLightVolumeMesh(int kind, int32_t meshInstanceID)
{
    if (kind >= 0 && kind <= 2)
        s_LightVolumeMeshes[kind] = meshInstanceID;
}

// Only a spot light falls back to a default cookie. If no cookie is found at all, the material's
// texture is left as it was.
void SetLightCookieTexture(const Light& light, Material& material)
{
    const ShaderPropertyID& s_LightTexture0 = LightCookiePropertyID();
    Object* cookie = light.GetCookieInstanceID() != 0 ? InstanceIDToObject(light.GetCookieInstanceID()) : nullptr;
    if (cookie == nullptr && light.GetType() == kLightSpot)
    {
        if (!s_DefaultSpotCookieLooked)
        {
            // Set before the search, so a search that finds nothing is not repeated for every
            // later spot light.
            s_DefaultSpotCookieLooked = true;
            RenderSettings* settings = GetRenderSettingsPtr();
            Object* spot = settings != nullptr ? settings->GetSpotCookieObject() : nullptr;
            s_DefaultSpotCookie = spot != nullptr && spot->IsDerivedFrom<Texture>() ? static_cast<Texture*>(spot) : nullptr;
        }
        cookie = s_DefaultSpotCookie;
    }
    if (cookie != nullptr)
        material.SetTexture(s_LightTexture0, cookie);
}

Vector3f ViewportToCameraRayPoint(const Matrix4x4f& projection, float nearClip, float farClip, float x, float y, float distance)
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(projection, inverse);
    // Viewport coordinates run from 0 to 1 and clip coordinates from -1 to 1, so x 0.75 becomes
    // 0.5. A distance just past the near plane gives a depth just above -1: near 0.3, far 1000 and
    // distance 0.3003 give about -0.9999994.
    const float in[4] = {2.0f * x - 1.0f, 2.0f * y - 1.0f, 2.0f * (distance - nearClip) / farClip - 1.0f, 1.0f};
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = inverse.Get(r, 0) * in[0] + inverse.Get(r, 1) * in[1] + inverse.Get(r, 2) * in[2] + inverse.Get(r, 3) * in[3];
    // A w this close to 0 cannot be divided by, so the point straight ahead at that distance is
    // returned.
    if (std::fabs(out[3]) <= 1e-7f)
        return Vector3f(0, 0, distance);
    return Vector3f(out[0] / out[3], out[1] / out[3], distance);
}

// Draws a viewport rectangle whose corners carry camera-space ray points as texture coordinates.
// The device interpolates them, so each pixel receives the ray through itself.
void DrawScreenRectWithFrustumRays(Camera& camera, GfxDevice& device, const ChannelAssigns& channels, float x0, float x1, float y0, float y1,
                                   float viewDistance)
{
    DeviceViewProjMatricesState saved(device);
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    // The corners go around the rectangle, as a quad needs; listing them row by row would make its
    // edges cross.
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = ViewportToCameraRayPoint(projection, camera.GetNear(), camera.GetFar(), corners[i][0], corners[i][1], viewDistance);
    LoadFullScreenOrthoMatrix(true, device, 0.0f, camera.GetFar());
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateTexCoordAll(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
}

void DrawLightShape(DeferredLightContext& context, const ActiveLight& visibleLight, const Vector3f& lightPosition, const Matrix4x4f& lightMatrix,
                    bool asQuad, const ChannelAssigns& channels)
{
    const Light& light = *visibleLight.light;
    // Mesh channel 0 (position) feeds input 0 and channel 1 (normal) input 2.
    ChannelAssigns meshChannels;
    meshChannels.Bind(0, 0);
    meshChannels.Bind(1, 2);
    if (!asQuad && light.GetType() == kLightPoint)
    {
        // A light covering more than a quarter of the screen height gets the icosphere, a smaller
        // one the icosahedron.
        Mesh* mesh = GetLightVolumeMesh(visibleLight.screenRect[3] > 0.25f ? 1 : 0);
        if (mesh == nullptr)
            return;
        Matrix4x4f matrix;
        matrix.SetTranslate(lightPosition);
        const float range = light.GetRange();
        // Writing the range over the diagonal scales the mesh evenly and leaves the translation
        // alone. The light's own scale plays no part.
        matrix.Get(0, 0) = matrix.Get(1, 1) = matrix.Get(2, 2) = range;
        DrawMeshWithMatrix(meshChannels, *mesh, matrix, -1, 1);
    }
    else if (!asQuad && light.GetType() == kLightSpot)
    {
        Mesh* mesh = GetLightVolumeMesh(2);
        if (mesh == nullptr)
            return;
        const float cot = light.GetSpotCotangent();
        const float range = light.GetRange();
        Matrix4x4f matrix = lightMatrix;
        // The cone's half width at its far end is the range divided by the cotangent. A range of
        // 10 with a cotangent of 2 scales the pyramid by 5, 5 and 10.
        matrix.Scale(Vector3f(range / cot, range / cot, range));
        DrawMeshWithMatrix(meshChannels, *mesh, matrix, -1, 1);
    }
    else if (context.camera != nullptr && context.device != nullptr)
    {
        // The rectangle is stored as x, y, width and height, while the draw wants edges: x 0.2
        // with width 0.5 spans 0.2 to 0.7.
        const float* r = visibleLight.screenRect;
        DrawScreenRectWithFrustumRays(*context.camera, *context.device, channels, r[0], r[0] + r[2], r[1], r[1] + r[3],
                                      1.001f * context.camera->GetNear());
    }
}

// Draws one light from its setup to the release of its shadow textures. The order matters: the
// shadow step can bind other targets and change matrices, so target, stencil, raster and depth
// state are set after it. The caller provides the device, the camera and the light material; if
// one of them is missing, nothing is changed or counted.
void DrawDeferredLight(DeferredLightContext& context, const ActiveLight& visibleLight)
{
    if (visibleLight.light == nullptr || context.device == nullptr || context.lightMaterial == nullptr || context.camera == nullptr)
        return;
    static const ShaderPropertyID s_LightPos("_LightPos"), s_LightDir("_LightDir"), s_LightColor("_LightColor"),
        s_LightAsQuad("_LightAsQuad"), s_SrcBlend("_SrcBlend"), s_DstBlend("_DstBlend");
    Light& light = *visibleLight.light;
    GfxDevice& device = *context.device;
    Material& material = *context.lightMaterial;
    Tintwork::PropertySheet& globals = GetGlobalProperties();
    const int type = light.GetType();

    // 1. Lightmap mode.
    const int mode = type == kLightArea ? 2 : light.IsActuallyLightmapped() ? (light.GetLightmapping() == 1 ? 1 : 2) : 0;
    // 2. The light's placement without scale.
    Matrix4x4f lightMatrix;
    InvertMatrix4x4Full(light.GetWorldToLocalMatrix(), lightMatrix);
    const Vector3f position = lightMatrix.GetPosition();
    const Vector3f direction = lightMatrix.GetAxisZ();

    // 3. The pre-pass light buffer on first use.
    if (context.pathKind == kDeferredPathPrePass && context.lightTarget == nullptr)
    {
        // The buffer takes the camera target's size because the two are bound together, colour
        // from one and depth from the other. It is allocated without depth of its own.
        RenderTexture* target = context.cameraTarget;
        const int width = target != nullptr ? target->GetWidth() : 1, height = target != nullptr ? target->GetHeight() : 1;
        const int format = context.usingHDR ? device.GetDefaultHDRRTFormat() : int(kRTFormatARGB32);
        RenderTexture* buffer = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, 0, format, 0, kRTReadWriteLinear, 1);
        if (buffer != nullptr)
        {
            buffer->SetName("Light Buffer");
            buffer->Create();
            buffer->SetFilterMode(0);
            ActivateWithCameraDepth(buffer, context.cameraTarget, 4);
            const float c = context.usingHDR ? 0.0f : 1.0f;
            device.Clear(kGfxClearColor, ColorRGBAf(c, c, c, c), 1.0f, 0);
        }
        // Stored in the context so that the following lights add to the same buffer. If the
        // allocation failed it stays null, and the next light tries again.
        context.lightTarget = buffer;
    }
    // 4. The light-type keyword.
    SetDeferredLightKeyword(light);
    // 5. The light's projection.
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    if (type == kLightPoint)
        SetBuiltinMatrixNamed(device, "_LightMatrix0", worldToLight);
    else if (type == kLightDirectional)
    {
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        // A cookie size of 0 counts as 1 to avoid dividing by zero. With size 10, a light-space x
        // of 5 is scaled to 0.5 and shifted to 1, and -5 ends at 0, so one cookie spans ten units
        // centred on the light.
        const float size = light.GetCookieSize() != 0.0f ? light.GetCookieSize() : 1.0f;
        s.SetScale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        SetBuiltinMatrixNamed(device, "_LightMatrix0", Multiply(t, Multiply(s, worldToLight)));
    }
    else if (type == kLightSpot)
    {
        Matrix4x4f t, s, p;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        p.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0f, light.GetRange());
        // The matrices apply from right to left: into light space, half scale, projection, then
        // the offset. As the offset is multiplied by w, it becomes exactly one half after the
        // perspective divide and centres the cookie.
        SetBuiltinMatrixNamed(device, "_LightMatrix0", Multiply(t, Multiply(p, Multiply(s, worldToLight))));
    }
    // 6. Cookie.
    SetLightCookieTexture(light, material);
    // 7. Quad or volume.
    const bool asQuad = (visibleLight.intersectsNear && visibleLight.intersectsFar) || type == kLightDirectional;
    // A volume cut by both the near and the far plane may show neither its front nor its back
    // faces whole, so the screen rectangle is drawn in its place.
    globals.SetFloat(s_LightAsQuad, asQuad ? 1.0f : 0.0f);
    // 8. The light's values.
    const float range = light.GetRange();
    // The fourth component is the inverse squared range: a range of 10 gives 0.01. A range of 0
    // gives 0 and not a division by zero.
    globals.SetVector(s_LightPos, Vector4f(position.x, position.y, position.z, range > 0.0f ? 1.0f / (range * range) : 0.0f));
    globals.SetVector(s_LightDir, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBAf& colour = light.GetFinalColor();
    globals.SetVector(s_LightColor, Vector4f(colour.r, colour.g, colour.b, colour.a));
    material.SetTexture(ShaderPropertyID("_LightTextureB0"), GetAttenuationTexture());
    // 9. The light's shadow map, from the frame's cache or drawn now.
    DeferredLightShadow shadow;
    // Called before the light target is bound again below, because drawing or collecting a shadow
    // leaves its own target active.
    SetupDeferredLightShadow(context, visibleLight, shadow);
    // 10. The G-buffer's light target.
    if (context.pathKind == kDeferredPathShading && context.lightTarget != nullptr && RenderTexture::GetActive() != context.lightTarget)
        ActivateWithCameraDepth(context.lightTarget, context.cameraTarget, 0);
    // 11. Passes by lightmap mode.
    const int passCount = mode == 2 ? 2 : 1;
    const int bases[2] = {mode == 0 ? 0x00 : 0x40, 0x00};
    // 12. Layers the light leaves out.
    const int excluded = ComputeLightExcludedStencilBits(light, context.layerBits);
    // 13. Marking the pixels inside the light volume.
    const bool marking = mode == 0 && !visibleLight.intersectsNear && !visibleLight.intersectsFar && (type == kLightSpot || type == kLightPoint);
    // Marking relies on seeing all faces of a closed volume, so a volume cut by a clip plane is
    // not marked. It is also limited to mode 0, which draws a single pass; that pass clears the
    // marks it reads.
    if (marking)
    {
        Material* defaultMaterial = GetDefaultMaterial();
        const Tintwork::ChannelBindings* bindings =
            defaultMaterial != nullptr ? defaultMaterial->SetPass(0, GetGlobalShaderState()) : nullptr;
        ChannelAssigns channels;
        if (bindings != nullptr)
            ChannelAssignsFromBindings(*bindings, channels);
        GfxBlendDesc blend;
        // The marking draw is for the stencil alone: colour and depth writes are off, and culling
        // is off so that front and back faces both count.
        blend.renderTargetWriteMask = 0;
        device.SetBlendState(device.CreateBlendState(blend), 0.0f);
        GfxRasterDesc raster;
        raster.cullMode = kCullOff;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthDesc depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(depth));
        GfxStencilDesc stencil;
        stencil.stencilEnable = 1;
        stencil.readMask = 0xFF;
        // Only the volume bit may change; the other stencil bits are still read by this light's
        // pass and by later lights.
        stencil.writeMask = kDeferredStencilLightVolume;
        stencil.stencilFuncFront = stencil.stencilFuncBack = excluded != 0 ? kFuncNotEqual : kFuncAlways;
        // Each face hidden behind the scene flips the bit. A surface inside the volume hides only
        // the back face, so the bit flips once and is set; in front of the volume both faces are
        // hidden and the flips cancel; behind it neither is, and the bit stays clear.
        stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpInvert;
        device.SetStencilState(device.CreateStencilState(stencil), excluded | 0xC0);
        DrawLightShape(context, visibleLight, position, lightMatrix, asQuad, channels);
        // Colour writes were masked off for marking and have to be back on before the light's own
        // pass.
        GfxBlendDesc restore;
        device.SetBlendState(device.CreateBlendState(restore), 0.0f);
        ++s_DeferredCounters.markingPasses;
    }
    // 14. The light's passes.
    const Vector4f& fade = context.shadowFade;
    const float strength = light.GetShadowSettings().m_Strength;
    for (int i = 0; i < passCount; ++i)
    {
        const bool first = mode == 0 || i == 0;
        SetBuiltinVectorByName(device, "velko_LightmapFade", Vector4f(fade.x, fade.y, first ? 0.0f : fade.z, first ? 0.0f : fade.w));
        SetBuiltinVectorByName(device, "_LightShadowData", Vector4f(1.0f - strength, fade.y, first ? fade.z : 0.0f, first ? fade.w : 0.0f));
        if (context.pathKind == kDeferredPathShading)
        {
            material.SetFloat(s_SrcBlend, context.usingHDR ? 1.0f : 2.0f);
            material.SetFloat(s_DstBlend, context.usingHDR ? 1.0f : 0.0f);
        }
        // The cookie is read at its finest mip whatever the screen derivatives say.
        if (Tintwork::PropertySheet* sheet = material.GetPropertySheet())
            if (Tintwork::PropertySheet::TextureProperty* cookie = sheet->GetTextureProperty(LightCookiePropertyID()))
                if (cookie->texEnv != nullptr)
                    cookie->texEnv->SetMipBias(-8.0f);
        const int pass = context.pathKind == kDeferredPathPrePass && context.usingHDR ? 1 : 0;
        // SetPass comes before the stencil, raster and depth states below, so that these win over
        // whatever state the shader pass brings.
        const Tintwork::ChannelBindings* bindings = material.SetPass(pass, GetGlobalShaderState());
        GfxStencilDesc stencil;
        stencil.stencilEnable = 1;
        int readMask = (mode == 1 && i > 0) ? 0xE0 : (mode == 1 && i == 0) ? 0xC0 : 0x80;
        // The reference leaves the excluded layers' bits at 0, so a pixel carrying one of them
        // fails the equality test. With excluded 4 in mode 0 the mask is 0x84 and the reference
        // 0x80: a stencil of 0x84 is rejected and 0x80 is lit.
        readMask |= excluded;
        int reference = bases[i] + 0x80;
        stencil.readMask = uint8_t(readMask);
        stencil.writeMask = 0xFF;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        if (marking)
        {
            // The pass now also demands the mark. Whatever the outcome of the tests, the
            // operations zero the volume bit on the pixels drawn, so the next light starts with
            // clean marks, and the write mask protects the rest.
            stencil.readMask = uint8_t(readMask | kDeferredStencilLightVolume);
            reference |= kDeferredStencilLightVolume;
            stencil.writeMask = kDeferredStencilLightVolume;
            stencil.stencilPassOpFront = stencil.stencilFailOpFront = stencil.stencilZFailOpFront = kStencilOpZero;
            stencil.stencilPassOpBack = stencil.stencilFailOpBack = stencil.stencilZFailOpBack = kStencilOpZero;
        }
        device.SetStencilState(device.CreateStencilState(stencil), reference);
        GfxRasterDesc raster;
        GfxDepthDesc depth;
        depth.depthWrite = 0;
        // With the near plane inside the volume, its front faces may be clipped away. The back
        // faces are drawn instead and light the pixels whose surface lies in front of them.
        if (visibleLight.intersectsNear && !visibleLight.intersectsFar && (type == kLightSpot || type == kLightPoint))
        {
            raster.cullMode = kCullFront;
            depth.depthFunc = kFuncGreater;
        }
        else
        {
            // The usual case draws the front faces and lights surfaces at or behind them; for a
            // marked light the stencil bit also rules out surfaces beyond the volume.
            raster.cullMode = kCullBack;
            depth.depthFunc = kFuncLEqual;
        }
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetDepthState(device.CreateDepthState(depth));
        // A pass that cannot be applied keeps its state and draws nothing.
        if (bindings == nullptr)
            continue;
        ChannelAssigns channels;
        ChannelAssignsFromBindings(*bindings, channels);
        DrawLightShape(context, visibleLight, position, lightMatrix, asQuad, channels);
    }
    // 15. A map no one else will read goes back to the pool.
    if (shadow.releaseMap)
        ReleaseShadowRecord(shadow.record);
    // The passes sampled this screen-space texture, so it goes back to the pool only after the
    // last of them.
    if (shadow.collected != nullptr)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), shadow.collected);
    // Counts every light that got past the first check, even if none of its passes could be
    // applied.
    ++s_DeferredCounters.lightsDrawn;
}
