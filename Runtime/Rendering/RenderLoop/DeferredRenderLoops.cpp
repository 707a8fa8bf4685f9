/*
 * Renders a camera's opaque objects along one of two deferred paths: the light pre-pass, which
 * draws normals, then lights, then the objects a second time, and deferred shading, which fills a
 * G-buffer and lights it. RunLightPrePassLoop and RunDeferredShadingLoop drive the stages in a
 * fixed order and pass one DeferredLoopState through them, holding the sorted order, the shadow
 * receivers' bounds, the fade and the layer bits. The object stage gathers those bounds, so it has
 * to run before the lighting stage copies them into the light context. Objects whose shader has no
 * subshader for the path go back to the caller as leftovers. AddToDeferredDepthTextures draws
 * further records into the depth textures the loops return.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/RenderLoop/DeferredRendering.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/RenderLoop/ForwardObjectValues.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Renderers/RendererLightProbes.h"
#include "Runtime/Rendering/Renderers/RendererLighting.h"
#include "Runtime/Rendering/Camera/GraphicsSettings.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Rendering/RenderLoop/ReplacementRendering.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightCulling.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Textures/Texture2D.h"

using Velko::Material;

// Counters shared by both loops. Each loop resets them by assignment when it starts, and
// AddToDeferredDepthTextures goes on adding to the same set, so a reader sees the figures of the
// latest loop.
DeferredStageCounters& DeferredCountersForStage();

namespace
{
// The stages' hidden materials, made on first use and kept by instance ID
// (one destroyed meanwhile is made again, never used); start-up's clean-up
// lets go of them.
PPtr<Material> s_PrePassLightMaterial, s_DeferredLightMaterial, s_CombineDepthNormalsMaterial;

// Sets the kept instance IDs to 0, the value this code stores for "no material"; it does not
// destroy the materials themselves.
void CleanupDeferredMaterials(void*)
{
    for (PPtr<Material>* kept : {&s_PrePassLightMaterial, &s_DeferredLightMaterial, &s_CombineDepthNormalsMaterial})
        kept->SetInstanceID(0);
}
// The constant exists for the sake of its initialiser, which registers the clean-up during static
// initialisation; nothing reads its value.
[[maybe_unused]] const int s_DeferredMaterialsRegistered = RegisterStaticInitCallback(0, nullptr, &CleanupDeferredMaterials, 0, nullptr);

// The light material of a path's built-in shader, made or updated as the
// graphics settings ask; null without a usable shader.
Material* DeferredLightMaterial(PPtr<Material>& kept, const BuiltinShaderSettings& settings)
{
    Material* material = kept.Get();
    Material* result = GetBuiltinShaderMaterial(settings, material, 2);
    // The ID is written back after the call so that the next frame finds the same material again;
    // a null pointer is stored as 0.
    kept.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    return result;
}

// Three-way comparison built on < alone: -1, 0 or 1. Values of which neither is less, a NaN
// against any number for instance, count as equal and let the next key decide.
template <class T> int DeferredOrder(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The keys both deferred orders share; 0 when every one is equal.
int CompareDeferredKeys(const QueuedObject& a, const QueuedObject& b)
{
    if (int c = DeferredOrder(a.globalLayeringData, b.globalLayeringData))
        return c;
    if (int c = DeferredOrder(a.queueIndex, b.queueIndex))
        return c;
    // Keeps the top 8 bits of the float, the sign and the upper 7 exponent bits, which gives
    // coarse distance bands that each span a factor of four. 2.0 (0x40000000) and 7.9 both give
    // 0x40, while 8.0 (0x41000000) gives 0x41. Inside a band the lightmap, batch and material keys
    // win over exact distance, so objects with equal state stay next to each other.
    if (int c = DeferredOrder(std::bit_cast<uint32_t>(a.distance) >> 24, std::bit_cast<uint32_t>(b.distance) >> 24))
        return c;
    if (int c = DeferredOrder(a.lightmapIndices, b.lightmapIndices))
        return c;
    // The operands are swapped, so higher batch indices come first and objects with index 0 follow
    // the statically batched ones.
    if (int c = DeferredOrder(b.staticBatchIndex, a.staticBatchIndex))
        return c;
    if (a.materialID != b.materialID)
        return DeferredOrder(a.materialID, b.materialID);
    // Swapped as well: among records equal in every other key the larger distance value comes
    // first, 5 before 3.
    return DeferredOrder(b.distance, a.distance);
}

// The stage's walk of the opaque list: the order, the receivers of
// shadows and the stencil bits of layers.
struct DeferredLoopState
{
    // The loop, the camera, the services and the object list are held by reference, so the state
    // must not outlive the call that built it.
    CameraRenderLoop& loop;
    Camera& camera;
    GfxDevice* device;
    RenderLoopServices& services;
    std::vector<QueuedObject>& objects;
    // Indices into objects. Sorting these leaves the records in place, and every object pass of
    // the loop walks the same order.
    std::vector<uint32_t> order;
    // The bounds start inside out, with minimum at +infinity and maximum at -infinity, so the
    // first merged box replaces them entirely. Bounds still in that state mean that no receiver
    // was found.
    Vector3f receiverMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::infinity()};
    Vector3f receiverMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    bool leftoverReceivesShadows = false;
    LayerStencilBits layerBits;
    // A placeholder until BeginDeferredStage stores the result of SetupShadowFade here.
    Vector4f shadowFade{0.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f};
    bool usingHDR = false;
    RenderTexture* cameraTarget = nullptr;
    // The scene's lightmaps and probes, as prepared for drawing.
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    // Members are initialised in the order of their declaration, so lightmaps has to stay declared
    // above these two flags, which read it.
    bool lightProbesLoaded = lightmaps != nullptr && lightmaps->HasLightProbeTetrahedra();
    bool realtimeGILoaded = lightmaps != nullptr && !lightmaps->m_DynamicLightmapTextureIDs.empty();

    DeferredLoopState(CameraRenderLoop& l, std::vector<QueuedObject>& o)
        : loop(l), camera(l.GetCamera()), device(GetGfxDevicePtr()), services(GetRenderLoopServices()), objects(o)
    {
    }

    void MergeReceiver(const VisibleItem& item)
    {
        receiverMin = Vector3f(std::min(receiverMin.x, item.worldAABB.GetMin().x), std::min(receiverMin.y, item.worldAABB.GetMin().y),
                               std::min(receiverMin.z, item.worldAABB.GetMin().z));
        receiverMax = Vector3f(std::max(receiverMax.x, item.worldAABB.GetMax().x), std::max(receiverMax.y, item.worldAABB.GetMax().y),
                               std::max(receiverMax.z, item.worldAABB.GetMax().z));
    }
    // Tells whether any part of the object's box lies nearer than the shadow distance along the
    // view axis. Without quality settings that distance is 0.
    bool WithinShadowRange(const QueuedObject& record) const
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
        const Matrix4x4f& view = loop.GetWorldToCamera();
        const Vector3f& e = record.visibleNode->worldAABB.m_Extent;
        // Half the size of the world box measured along the view's z axis: the absolute values of
        // the matrix's third row times the extents. With the view along world z and extents (1, 2,
        // 3) the reach is 3, so an object at 42 with a shadow distance of 40 still counts, since
        // 42 - 3 = 39.
        const float reach = std::fabs(view.Get(2, 0)) * e.x + std::fabs(view.Get(2, 1)) * e.y + std::fabs(view.Get(2, 2)) * e.z;
        return record.distanceAlongView <= shadowDistance || record.distanceAlongView - reach <= shadowDistance;
    }
};

// The passes of the subshader the path draws the record with; false (and
// the record handed back) when its shader has none.
bool DescribeDeferredRecord(DeferredLoopState& state, QueuedObject& record, bool prePass, RenderMaterialInfo& info, int& passCount,
                            const uint8_t*& passTypes)
{
    // A material that can't be described falls back to the description of ID 0, so info is filled
    // in before the subshader is chosen.
    if (!state.services.DescribeMaterial(record.materialID, info))
        state.services.DescribeMaterial(0, info);
    // The low 15 bits hold the subshader index and the top bit is a separate flag. 0x8002 reads as
    // subshader 2 and is stored back below as 0x8002, with its flag intact.
    int sub = record.subShaderIndex & 0x7FFF;
    if (sub == kSubShaderNotChosen)
        sub = prePass ? info.prePassSubShader : info.deferredSubShader;
    const int own = prePass ? info.prePassSubShader : info.deferredSubShader;
    // A record that already carries another subshader is refused too, not just one whose shader
    // has none for this path. It then goes to the leftovers and is not drawn with a subshader
    // chosen elsewhere.
    if (sub < 0 || sub != own)
        return false;
    // The choice is stored in the record itself, because the batch key reads it from there and so
    // can SetPass and DrawObject, which get only the record.
    record.subShaderIndex = uint16_t((record.subShaderIndex & 0x8000) | uint16_t(sub));
    // The clamp keeps the pass loop within kMaxRenderPasses. The pass types come from info, so the
    // caller has to keep info alive while it reads them.
    passCount = std::min(prePass ? info.prePassPassCount : info.deferredPassCount, kMaxRenderPasses);
    passTypes = prePass ? info.prePassPassTypes : info.deferredPassTypes;
    return true;
}

// Two records with matching keys can share a set-up. The pass fields stay 0 because
// DrawDeferredObjects tracks the pass on its own in lastPass.
ForwardBatchKey DeferredBatchKey(const QueuedObject& record)
{
    ForwardBatchKey key;
    key.materialID = record.materialID;
    key.shaderID = record.shaderID;
    key.customPropertiesHash = record.visibleNode->renderer != nullptr ? record.visibleNode->renderer->GetCustomPropertiesHash() : 0;
    key.subShaderIndex = record.subShaderIndex;
    key.lodFade = record.visibleNode->lodFade;
    key.lightmapIndices = record.lightmapIndices;
    key.passType = 0;
    key.passIndex = 0;
    return key;
}

// A shader's "DisableBatching" tag keeps the object out of the one before's batch.
bool ForbidsBatchingAtFade(const QueuedObject& record)
{
    // A record without a shader, or whose shader ID no longer leads to a Shader, does not forbid
    // batching.
    const Shader* shader = record.shaderID != 0 ? dynamic_cast<Shader*>(Object::IDToPointer(record.shaderID)) : nullptr;
    return shader != nullptr && shader->IsBatchingDisabled(record.visibleNode->lodFade);
}

// The low 16 bits of the indices name the baked lightmap, and 0xFFFE and 0xFFFF mean none.
// 0xFFFF0003 has baked lightmap 3 and, by the same rule applied to the high half, no realtime one.
bool HasBakedLightmap(const QueuedObject& record)
{
    return (record.lightmapIndices & 0xFFFF) < 0xFFFE;
}

// The per-object stamp of the base pass and the G-buffer pass.
int StencilStamp(const DeferredLoopState& state, const QueuedObject& record, bool withinRange)
{
    int reference = kDeferredStencilObject;
    const BaseRenderer* renderer = record.visibleNode->renderer;
    // The "not baked" bit is set only where neither a lightmap, nor light probes, nor realtime GI
    // light the object. A record without a renderer and without a baked lightmap gets the bit as
    // well.
    if (!HasBakedLightmap(record) &&
        (renderer == nullptr || !IsLitByProbesOrRealtimeGI(*renderer, state.lightProbesLoaded, state.realtimeGILoaded)))
        reference |= kDeferredStencilNotBaked;
    if (!withinRange)
        reference |= kDeferredStencilBeyondShadows;
    // The mask keeps the layer within 0 to 31, the range used to index bitOfLayer; without a
    // renderer, layer 0 is taken.
    const int layer = record.visibleNode->renderer != nullptr ? record.visibleNode->renderer->GetLayer() & 31 : 0;
    // A negative entry means that the layer has no stencil bit of its own. BuildLayerStencilBits
    // builds the table from the layers that some light excludes.
    if (state.layerBits.bitOfLayer[layer] >= 0)
        reference |= 1 << state.layerBits.bitOfLayer[layer];
    return reference;
}

// The state under which each drawn pixel writes its object's stamp: the stencil test passes
// whatever was there before, and the reference replaces the stored value.
const DeviceStencilState* BasePassStencil(GfxDevice& device)
{
    GfxStencilDesc desc;
    desc.stencilEnable = 1;
    desc.readMask = 0xFF;
    // 0xEF leaves out bit 0x10, so stamping never changes that bit, whatever the reference holds.
    desc.writeMask = 0xEF;
    desc.stencilFuncFront = desc.stencilFuncBack = kFuncAlways;
    desc.stencilPassOpFront = desc.stencilPassOpBack = kStencilOpReplace;
    return device.CreateStencilState(desc);
}

// A default description, with nothing enabled here. The light stage ends by setting it, so that a
// light's stencil state does not carry over into later drawing.
const DeviceStencilState* StencilOff(GfxDevice& device)
{
    GfxStencilDesc desc;
    return device.CreateStencilState(desc);
}

// Draws the objects with a subshader of the path with its passes of one
// type, stamping the stencil when asked; the others go to `leftovers`.
void DrawDeferredObjects(DeferredLoopState& state, bool prePass, uint8_t passType, const DeviceStencilState* stamp,
                         std::vector<QueuedObject>* leftovers)
{
    GfxDevice* device = state.device;
    ForwardBatchKey lastKey;
    // -1 matches no real pass and no reference made here, so the first object drawn forces a pass
    // set-up. Setting lastPass back to -1 further down uses the same trick.
    int lastPass = -1, lastReference = -1;
    bool setUp = false;
    // The per-object values each stage sends, only when they change: the
    // G-buffer all three, the base pass the reflection probes, the final
    // pass the lightmap scale-offsets and the probe harmonics.
    ForwardObjectValues objectValues(device, state.services);
    const bool sendsLightmapValues = passType == kPassDeferred || passType == kPassPrePassFinal;
    const bool sendsProbes = passType == kPassDeferred || passType == kPassPrePassBase;
    const ReflectionProbeManager* probeManager = GetReflectionProbeManagerPtr();
    const ReflectionProbeBlendData defaultProbes = probeManager != nullptr ? probeManager->GetDefaultBlendData() : ReflectionProbeBlendData();
    ReflectionProbeBlendData rendererProbes;
    // State changes follow one rule in this loop: flush the queued draws first, then change the
    // state. Queued draws belong to the old state and would otherwise be drawn with the new one.
    for (uint32_t index : state.order)
    {
        QueuedObject& record = state.objects[index];
        if (record.visibleNode == nullptr)
            continue;
        const bool withinRange = state.WithinShadowRange(record);
        const bool receives = withinRange && record.visibleNode->renderer != nullptr && record.visibleNode->renderer->GetReceiveShadows();
        RenderMaterialInfo info;
        int passCount = 0;
        const uint8_t* passTypes = nullptr;
        if (!DescribeDeferredRecord(state, record, prePass, info, passCount, passTypes))
        {
            // Later passes of a loop give no list, since the stage's first pass has already
            // collected these records; here they are just skipped.
            if (leftovers != nullptr)
            {
                leftovers->push_back(record);
                ++DeferredCountersForStage().leftovers;
                if (receives)
                {
                    // Leftovers can receive the main light's shadows too, so their boxes widen the
                    // bounds and the flag tells the light context about it.
                    state.MergeReceiver(*record.visibleNode);
                    state.leftoverReceivesShadows = true;
                }
            }
            continue;
        }
        // Built only after DescribeDeferredRecord has stored the chosen subshader in the record,
        // because the key contains it.
        const ForwardBatchKey key = DeferredBatchKey(record);
        if (!SameForwardSetup(key, lastKey))
        {
            state.services.FlushDraws();
            lastKey = key;
            lastPass = -1;
            SetupLODFade(device, record.visibleNode->lodFade);
        }
        else if (ForbidsBatchingAtFade(record))
            state.services.FlushDraws();
        bool valuesChanged = false;
        // The setters report whether a value changed. They are joined with |=, which evaluates
        // every call, so an earlier true never skips a later upload.
        if (sendsLightmapValues && record.visibleNode->renderer != nullptr)
        {
            const BaseRenderer& renderer = *record.visibleNode->renderer;
            // True when both halves of the indices, baked and realtime, are 0xFFFE or 0xFFFF. The
            // probes light the object only in that case.
            const bool noLightmap = !HasBakedLightmap(record) && (record.lightmapIndices >> 16) >= 0xFFFE;
            valuesChanged |= objectValues.SetLightmapScaleOffset(noLightmap || record.staticBatchIndex != 0, renderer.GetLightmapST(0),
                                                                 renderer.GetLightmapST(1));
            // The probes' lighting where they light the renderer (27 values).
            if (state.lightProbesLoaded && renderer.GetLightProbeUsage() == 1 && noLightmap)
            {
                // The probes are sampled at the anchor's position when the renderer names one that
                // still exists, otherwise at the centre of its world box. Renderers sharing an
                // anchor therefore get the same lighting, without seams between them.
                const int32_t anchorID = renderer.GetProbeAnchorInstanceID();
                const Transform* anchor = anchorID != 0 ? dynamic_cast<Transform*>(Object::IDToPointer(anchorID)) : nullptr;
                const Vector3f where = anchor != nullptr ? anchor->GetPosition() : record.visibleNode->worldAABB.m_Center;
                SphericalHarmonicsL2 sh;
                // The hint starts at -1 for each object, so nothing carries over from the search
                // for the one before.
                int cellHint = -1;
                state.lightmaps->GetInterpolatedLightProbe(where, cellHint, sh.sh);
                valuesChanged |= objectValues.SetLightProbeHarmonics(&sh);
            }
            else
                valuesChanged |= objectValues.SetLightProbeHarmonics(nullptr);
        }
        // Blended probes where the renderer uses them, else the scene's default.
        if (sendsProbes && record.visibleNode->renderer != nullptr)
        {
            GetRendererReflectionProbes(*record.visibleNode->renderer, record.visibleNode->worldAABB, defaultProbes, rendererProbes);
            valuesChanged |= objectValues.SetReflectionProbes(rendererProbes);
        }
        // Without a batcher to carry them the values reach the program only
        // with a pass set-up.
        if (valuesChanged && !objectValues.BuffersValues())
            lastPass = -1;
        bool drawn = false;
        for (int p = 0; p < passCount; ++p)
        {
            // A subshader may hold passes of several types; the stage draws those of its own type,
            // and one object can be drawn by more than one of them.
            if (passTypes[p] != passType)
                continue;
            const int reference = stamp != nullptr ? StencilStamp(state, record, withinRange) : 0;
            // A new stamp needs a new set-up as much as a new pass does, because the stencil
            // reference is device state shared by a whole batch. Two objects with the same
            // material, one within shadow range and one beyond, therefore end up in separate
            // batches.
            if (p != lastPass || reference != lastReference)
            {
                state.services.FlushDraws();
                lastPass = p;
                lastReference = reference;
                // The object's lightmaps where its passes read them.
                if (sendsLightmapValues)
                    SetupLightmapKeywordsAndTextures(state.lightmaps, record.lightmapIndices);
                // The result is kept across objects: while key, pass and reference stay the same,
                // a failed set-up goes on skipping the objects that follow.
                setUp = state.services.SetPass(record, p);
                // Set after SetPass so that the stamp is the stencil state in force when the
                // object is drawn.
                if (stamp != nullptr && device != nullptr)
                    device->SetStencilState(stamp, reference);
            }
            // Merged before the set-up is checked, so a receiver widens the bounds even when its
            // pass could not be set. A box too large costs some shadow resolution, while one too
            // small would cut shadows off.
            if (stamp != nullptr && receives)
                state.MergeReceiver(*record.visibleNode);
            if (!setUp)
                continue;
            if (device != nullptr)
                device->SetWorldMatrixAndType(record.visibleNode->worldMatrix, int(record.visibleNode->transformType));
            state.services.DrawObject(record);
            drawn = true;
        }
        // Only the stamping pass counts objects; the repeated draws for depth and for the final
        // pass would otherwise count them twice.
        if (drawn && stamp != nullptr)
            ++DeferredCountersForStage().objectsDrawn;
    }
    // Draws still queued from the last batch have to go out before the caller changes targets or
    // matrices.
    state.services.FlushDraws();
}

// Sorted indices of the opaque list.
void SortDeferredOrder(DeferredLoopState& state, bool prePass)
{
    // Starts from the identity, 0, 1, 2 and so on, then sorts the indices by the path's
    // comparison. std::sort is not stable, so records that compare equal may come out in either
    // order.
    state.order.resize(state.objects.size());
    for (uint32_t i = 0; i < state.order.size(); ++i)
        state.order[i] = i;
    const std::vector<QueuedObject>& objects = state.objects;
    if (prePass)
        std::sort(state.order.begin(), state.order.end(), [&](uint32_t a, uint32_t b) { return PrePassOrderLess(objects, a, b); });
    else
        std::sort(state.order.begin(), state.order.end(), [&](uint32_t a, uint32_t b) { return DeferredShadingOrderLess(objects, a, b); });
}

// Sends the scene's ambient colour to the shaders. Without render settings the previous value
// stays in place.
void SetDeferredAmbient(GfxDevice& device)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return;
    ColorRGBAf ambient = settings->GetAmbientSkyColor();
    const float intensity = settings->GetAmbientIntensity();
    // The intensity is applied before the conversion to linear, and the order matters. 0.25 at
    // intensity 2 becomes 0.5 and then about 0.214; converting first would give about 0.051 * 2 =
    // 0.102. Alpha is neither scaled nor converted.
    ambient = ColorRGBAf(ambient.r * intensity, ambient.g * intensity, ambient.b * intensity, ambient.a);
    if (GetShaderActiveColorSpace() == kLinearColorSpace)
    {
        // The sRGB curve up to 1, and a plain power of 2.2 above it, where an intensity over 1 can
        // push a channel. Both give 1 at 1, so there is no jump; 2.0 becomes about 4.59.
        auto toLinear = [](float c) {
            if (c <= 0.04045f)
                return c / 12.92f;
            return c < 1.0f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : std::pow(c, 2.2f);
        };
        ambient = ColorRGBAf(toLinear(ambient.r), toLinear(ambient.g), toLinear(ambient.b), ambient.a);
    }
    SetBuiltinVectorByName(device, "velko_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}

// "Deferred Depth": the camera target's depth resolved into a texture of
// its own, on the devices that can resolve depth.
RenderTexture* ResolveDeferredDepthTexture(GfxDevice& device, CameraRenderLoop& loop, RenderTexture* cameraTarget)
{
    const int renderer = device.GetRenderer();
    // Null tells the caller to keep the depth source it already has. That is the normal outcome on
    // other renderers and for a camera without a target texture.
    if ((renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore) || cameraTarget == nullptr)
        return nullptr;
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), cameraTarget->GetWidth(), cameraTarget->GetHeight(),
                                                       cameraTarget->GetDepthFormat() != 0 ? cameraTarget->GetDepthFormat() : 2,
                                                       kRTFormatDepth, 4, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred Depth");
    texture->SetFilterMode(0);
    texture->Create();
    loop.SetBuiltinTexture(5, texture);
    // Copies the depth as it stands now, so whatever should be part of it, the leftovers included,
    // has to be drawn before this call.
    device.ResolveDepthIntoTexture(texture->GetColorSurface(), texture->GetDepthSurface());
    return texture;
}

// Makes the stage's depth readable as _CameraDepthTexture, together with its texel size, 1/1920
// and 1/1080 for a 1920 by 1080 target. When a condition fails the global property keeps its
// previous value.
void PublishDepthTexture(TextureID handle, RenderTexture* size)
{
    // A function-local static, so the name is turned into its ID once, on the first call.
    static const ShaderPropertyID s_CameraDepthTexture("_CameraDepthTexture");
    if (!gGraphicsCaps.hasStencilInDepthTexture || handle == 0 || size == nullptr)
        return;
    const float w = float(size->GetWidth()), h = float(size->GetHeight());
    GetGlobalProperties().SetTextureByID(s_CameraDepthTexture, handle, size->GetWidth(), size->GetHeight(), 1.0f / w, 1.0f / h, 1.0f, 1.0f);
}

void ActivateCameraTarget(RenderTexture* target)
{
    RenderTextureSetActiveHelper(target, 0, -1, 0);
}

// Every light the camera sees per pixel, the main directional one last.
void DrawVisibleLights(DeferredLightContext& context, const ActiveLights& lights)
{
    LoadLightVolumeMeshes();
    // Index of the main light, which stands first in the list; the list's size serves as "none",
    // an index the loop never reaches.
    const size_t main = lights.hasMainLight ? 0 : lights.lights.size();
    for (size_t i = 0; i < lights.lights.size(); ++i)
        if (i != main && !lights.lights[i].offScreen)
            DrawDeferredLight(context, lights.lights[i]);
    // The main light is drawn without the offScreen test used for the others. The bounds check
    // also covers a list that claims a main light but is empty.
    if (main < lights.lights.size())
        DrawDeferredLight(context, lights.lights[main]);
}

// Copies the state by value, matrices and receiver bounds included, so it must run after the
// object pass and after GrowReceiverBounds; later changes to the state don't reach the lights. The
// state's device must not be null.
void FillLightContext(DeferredLightContext& context, DeferredLoopState& state, Material* material, DeferredPathKind kind)
{
    context.camera = &state.camera;
    context.renderLoop = &state.loop;
    context.device = state.device;
    context.lightMaterial = material;
    context.pathKind = kind;
    context.cameraTarget = state.cameraTarget;
    context.usingHDR = state.usingHDR;
    context.shadowFade = state.shadowFade;
    context.layerBits = state.layerBits;
    context.savedView = state.device->GetViewMatrix();
    context.savedProjection = state.device->GetProjectionMatrix();
    context.stencilOff = StencilOff(*state.device);
    context.receiverMin = state.receiverMin;
    context.receiverMax = state.receiverMax;
    context.leftoverReceivesShadows = state.leftoverReceivesShadows;
    context.qualityShadows = CurrentQualityShadows();
}

// "Camera DepthNormals" from the depth and normals textures of the stage.
RenderTexture* RenderCombinedDepthNormals(CameraRenderLoop& loop, RenderTexture* cameraTarget)
{
    Material* combine = s_CombineDepthNormalsMaterial.Get();
    if (combine == nullptr)
    {
        Shader* shader = Shader::Find("Hidden/Internal-CombineDepthNormals");
        if (shader == nullptr)
            return nullptr;
        // Created on first use and kept through its instance ID. When the shader or the material
        // can't be had the function returns null before it touches a target, and the camera goes
        // without this texture.
        combine = Material::CreateMaterial(shader, 61);
        s_CombineDepthNormalsMaterial.SetInstanceID(combine != nullptr ? combine->GetInstanceID() : 0);
        if (combine == nullptr)
            return nullptr;
    }
    if (cameraTarget == nullptr)
        return nullptr;
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), cameraTarget->GetWidth(), cameraTarget->GetHeight(), 0,
                                                       kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Camera DepthNormals");
    texture->SetFilterMode(0);
    // Leaves this texture bound as the render target; both loops activate the camera target again
    // after the call.
    RenderTextureSetActiveHelper(texture, 0, -1, 0);
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    BlitMaterial(nullptr, texture, *combine, 0, false);
    loop.SetBuiltinTexture(4, texture);
    DeferredCountersForStage().madeDepthNormals = true;
    static const ShaderPropertyID s_DepthNormals("_CameraDepthNormalsTexture");
    GetGlobalProperties().SetTexture(s_DepthNormals, texture);
    return texture;
}

// The leftovers' depth into the camera target's depth surface: their
// shadow-caster passes, all of them when the camera asks for depth.
void RenderLeftoversIntoDepth(RenderTexture* cameraTarget, const std::vector<QueuedObject>& leftovers, RenderSurfaceHandle colour,
                              RenderSurfaceHandle depth, bool cameraWantsDepth)
{
    std::vector<QueuedObject> kept;
    // Without a depth request from the camera the leftovers matter only as receivers of the main
    // light's shadows, so those that receive none are dropped.
    for (const QueuedObject& record : leftovers)
        if (cameraWantsDepth || (record.visibleNode != nullptr && record.visibleNode->renderer != nullptr &&
                                 record.visibleNode->renderer->GetReceiveShadows()))
            kept.push_back(record);
    // Returns before any target is set, so the current render target stays bound when there is
    // nothing to draw.
    if (kept.empty())
        return;
    RenderSurfaceHandle colours[1] = {colour};
    SetRenderTargetSurfaces(1, colours, depth, cameraTarget, 0, -1, 0);
    ReplacementShaderInfo none;
    RenderObjectsDepthPasses(kept, none, true, GetGlobalShaderState());
}

// Leftover depth is needed for two reasons: the camera asked for a depth texture (bit 1 of its
// mode), or the main light casts shadows that leftovers may receive. When hasMainLight is set, the
// main light is entry 0.
bool WantsLeftoverDepth(const Camera& camera, const ActiveLights& lights)
{
    if (!gGraphicsCaps.hasStencilInDepthTexture)
        return false;
    if (camera.GetDepthTextureMode() & 1)
        return true;
    return lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr && lights.lights[0].light->GetShadows() != 0;
}

// A handle of 0 stands for "no readable depth"; PublishDepthTexture then leaves the global texture
// alone.
TextureID CameraDepthHandle(RenderTexture* cameraTarget)
{
    return cameraTarget != nullptr && cameraTarget->IsDepthBufferTexture() ? cameraTarget->GetSecondaryTextureID() : TextureID(0);
}
} // namespace

// Strict ordering for the pre-pass. After the shared keys, the record with the larger
// distanceSortingOrder comes first.
bool PrePassOrderLess(const std::vector<QueuedObject>& objects, uint32_t a, uint32_t b)
{
    const QueuedObject& ra = objects[a];
    const QueuedObject& rb = objects[b];
    if (int c = CompareDeferredKeys(ra, rb))
        return c < 0;
    return rb.distanceSortingOrder < ra.distanceSortingOrder;
}

// Orders by the shared keys alone. The result has to stay strict, false for equal records, or
// std::sort has undefined behaviour.
bool DeferredShadingOrderLess(const std::vector<QueuedObject>& objects, uint32_t a, uint32_t b)
{
    return CompareDeferredKeys(objects[a], objects[b]) < 0;
}

namespace
{
// Grows the receiver bounds a little, when there are any.
void GrowReceiverBounds(DeferredLoopState& state)
{
    // Bounds no receiver has touched stay inside out, so later code can still tell that there are
    // none.
    if (state.receiverMin.x == std::numeric_limits<float>::infinity() && state.receiverMax.x == -std::numeric_limits<float>::infinity())
        return;
    // Gives flat receivers some thickness: a ground plane at y = 0 becomes a box from -0.01 to
    // 0.01.
    const Vector3f margin(0.01f, 0.01f, 0.01f);
    state.receiverMin = state.receiverMin - margin;
    state.receiverMax = state.receiverMax + margin;
}

// The lights of a stage into its light target, with the stage's state
// around them: wireframe off, winding flip off, the matrices kept.
RenderTexture* DrawStageLights(DeferredLoopState& state, Material& material, DeferredPathKind kind, RenderTexture* lightTarget,
                               const ActiveLights& visibleLights)
{
    GfxDevice& device = *state.device;
    // The wireframe setting is read first and put back at the end, so light volumes and
    // full-screen draws are filled even when the camera shows wireframe.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetInvertWinding(false);
    DeferredLightContext context;
    FillLightContext(context, state, &material, kind);
    context.lightTarget = lightTarget;
    // The shadow-map renderer works on a copy of the camera's shadow data.
    const CullResults* results = state.loop.GetCullResults();
    // Owns the copy until the function returns. The context keeps a bare pointer to it, so the
    // owner must outlive the block that draws the lights.
    std::unique_ptr<ShadowCullData> cullData;
    if (results != nullptr && results->shadowCullData != nullptr && !results->shadowedLights.empty())
    {
        cullData = std::make_unique<ShadowCullData>(*results->shadowCullData);
        context.shadowCullData = cullData.get();
    }
    {
        // Saves the device's matrices and puts them back when the block ends, because lights and
        // shadow maps set their own. The code after the block relies on the restored ones.
        DeviceMVPMatricesState savedMatrices(device);
        device.SetWorldMatrix(Matrix4x4f());
        state.camera.ExecuteCommandBuffers(kCameraEventBeforeLighting);
        DrawVisibleLights(context, visibleLights);
        // Shadow keywords are global, so those of the last light would otherwise stay on for the
        // objects drawn next.
        DisableShadowKeywords(GetGlobalShaderState());
        // The pre-pass lit its objects with the full fade vector in place; its final pass, which
        // reads lightmaps, gets the x and y of the fade with 1 in the last two. Deferred shading
        // sets the same two values the other way round, since its G-buffer pass reads the
        // lightmaps before the lights run.
        if (kind == kDeferredPathPrePass)
            SetBuiltinVectorByName(device, "velko_LightmapFade", Vector4f(state.shadowFade.x, state.shadowFade.y, 1.0f, 1.0f));
        device.SetStencilState(context.stencilOff, 0);
    }
    device.SetWireframe(wireframe);
    // The pre-pass hands in no target, so a null result means that no light set one up and the
    // caller has to supply a substitute.
    return context.lightTarget;
}

// The common start of both stages: order, ambient, the camera target and
// the layer bits; the passes' own stencil switched off.
void BeginDeferredStage(DeferredLoopState& state, bool prePass)
{
    SortDeferredOrder(state, prePass);
    // The fade of the camera's shadows (its centre and type set on the way),
    // at strength 1: lights put their own strength in.
    state.shadowFade = SetupShadowFade(*state.device, state.camera, 1.0f);
    if (prePass)
        SetBuiltinVectorByName(*state.device, "velko_LightmapFade", state.shadowFade);
    SetDeferredAmbient(*state.device);
    state.cameraTarget = state.camera.GetCurrentTargetTexture();
    // Makes sure that the target's surfaces exist before the stages ask for its colour and depth.
    if (state.cameraTarget != nullptr)
        state.cameraTarget->Create();
    state.usingHDR = state.camera.IsHDR();
    state.layerBits = BuildLayerStencilBits(GetLayersExcludedByAnyLight());
    // Holds until the loop switches it on again after lighting; meanwhile a material's own stencil
    // can't overwrite the stamps the lights depend on. A return added in between would leave it
    // off for everything drawn later.
    Tintwork::SetPassStencilEnabled(false);
}
} // namespace

// Draws the opaque objects' base pass into a temporary colour target while using the camera
// target's own depth surface, so depth and stencil stamps land where the light stage looks for
// them. The returned texture is null when no temporary could be had.
RenderTexture* LightPrePassBaseStage(DeferredLoopState& state, RenderTexture* cameraTarget, std::vector<QueuedObject>& leftovers)
{
    GfxDevice& device = *state.device;
    Camera& camera = state.camera;
    device.SetInvertWinding(false);
    const DeviceStencilState* stamp = BasePassStencil(device);
    const int width = cameraTarget != nullptr ? cameraTarget->GetWidth() : 1, height = cameraTarget != nullptr ? cameraTarget->GetHeight() : 1;
    RenderTexture* normals = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (normals != nullptr)
    {
        normals->SetName("Deferred NormalsSpec");
        normals->SetFilterMode(0);
        normals->Create();
        state.loop.SetBuiltinTexture(7, normals);
        // A camera that clears nothing draws over what is already there, so its depth is loaded
        // and only the colour is cleared. Otherwise depth and stencil are cleared with it, and old
        // stamps disappear.
        const bool keepDepth = camera.GetClearFlags() == kClearNothing;
        RenderSurfaceHandle colours[1] = {normals->GetColorSurface()};
        SetRenderTargetSurfaces(1, colours, cameraTarget != nullptr ? cameraTarget->GetDepthSurface() : nullptr, normals, 0, -1,
                                keepDepth ? 4 : 4 | 8);
        ClearRenderTarget(keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    }
    device.SetViewMatrix(state.loop.GetWorldToCamera());
    camera.ExecuteCommandBuffers(kCameraEventBeforeGBuffer);
    // A guess that about one object in sixteen is left over, 100 of 1600. The list still grows
    // when there are more.
    leftovers.reserve(state.objects.size() / 16);
    DrawDeferredObjects(state, true, kPassPrePassBase, stamp, &leftovers);
    camera.ExecuteCommandBuffers(kCameraEventAfterGBuffer);
    return normals;
}

// Draws the base pass a second time into a depth texture of its own, for the renderer where
// RunLightPrePassLoop asks for it. It passes no stamp and no leftover list, so the counters, the
// receiver bounds and the leftovers stay as the first pass left them.
RenderTexture* RenderBasePassDepthTexture(DeferredLoopState& state)
{
    RenderTexture* target = state.cameraTarget;
    const int width = target != nullptr ? target->GetWidth() : 1, height = target != nullptr ? target->GetHeight() : 1;
    RenderTexture* depth = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, 24, kRTFormatDepth, 0, kRTReadWriteLinear, 1);
    if (depth == nullptr)
        return nullptr;
    depth->SetName("Deferred BasePassDepth");
    depth->SetFilterMode(0);
    depth->Create();
    RenderTextureSetActiveHelper(depth, 0, -1, 0);
    state.loop.SetBuiltinTexture(6, depth);
    ClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    state.device->SetViewMatrix(state.loop.GetWorldToCamera());
    DrawDeferredObjects(state, true, kPassPrePassBase, nullptr, nullptr);
    return depth;
}

RenderTexture* LightPrePassLightingStage(DeferredLoopState& state, const ActiveLights& visibleLights, RenderTexture* cameraTarget,
                                         TextureID depthHandle, RenderTexture* normalsSpec)
{
    // Done here, after the object pass has merged its receivers and before DrawStageLights copies
    // the bounds into the context.
    GrowReceiverBounds(state);
    Material* material =
        GetGraphicsSettingsPtr() != nullptr ? DeferredLightMaterial(s_PrePassLightMaterial, GetGraphicsSettings().GetLegacyDeferred()) : nullptr;
    // Without a material no light is drawn and null is returned; the final stage then binds a
    // plain texture in place of the light buffer.
    if (material == nullptr)
        return nullptr;
    PublishDepthTexture(depthHandle, cameraTarget);
    static const ShaderPropertyID s_CameraNormals("_CameraNormalsTexture");
    GetGlobalProperties().SetTexture(s_CameraNormals, normalsSpec);
    RenderTexture* lightBuffer = DrawStageLights(state, *material, kDeferredPathPrePass, nullptr, visibleLights);
    if (lightBuffer == nullptr)
    {
        // No light made a buffer, so a small one in a uniform colour stands in and the final pass
        // can sample it as usual. Being uniform, it needs no more than 16 by 16 pixels for a
        // target of any size.
        lightBuffer = GetTemporaryRenderTexture(GetRenderBufferManager(), 16, 16, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        if (lightBuffer != nullptr)
        {
            lightBuffer->SetName("Fake Light Buffer");
            lightBuffer->SetFilterMode(0);
            lightBuffer->Create();
            RenderTextureSetActiveHelper(lightBuffer, 0, -1, 0);
            // The value for "no light" depends on the encoding, 0 in HDR and 1 otherwise. The
            // final stage picks its black or white fallback texture by the same rule, so the two
            // must change together.
            const float c = state.usingHDR ? 0.0f : 1.0f;
            state.device->Clear(kGfxClearColor, ColorRGBAf(c, c, c, c), 1.0f, 0);
            if (cameraTarget != nullptr)
                DiscardRenderTargetContents(cameraTarget, false, true);
        }
    }
    state.loop.SetBuiltinTexture(8, lightBuffer);
    state.camera.ExecuteCommandBuffers(kCameraEventAfterLighting);
    return lightBuffer;
}

// Draws the objects again into the camera target, this time with the passes that read the light
// buffer. The buffer has to be bound before the command buffers and the draws that sample it.
void LightPrePassFinalStage(DeferredLoopState& state, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool usingHDR)
{
    GfxDevice& device = *state.device;
    device.SetInvertWinding(false);
    ActivateCameraTarget(cameraTarget);
    state.camera.Clear(true);
    static const ShaderPropertyID s_LightBuffer("_LightBuffer");
    if (lightBuffer != nullptr)
        GetGlobalProperties().SetTexture(s_LightBuffer, lightBuffer);
    else
        GetGlobalProperties().SetTextureWithScaleOffset(s_LightBuffer, usingHDR ? GetBlackTexture() : GetWhiteTexture(), 1, 1, 0, 0);
    state.camera.ExecuteCommandBuffers(kCameraEventBeforeFinalPass);
    // Set after the command buffers have run, so the objects use the loop's view even if a command
    // buffer changed it.
    device.SetViewMatrix(state.loop.GetWorldToCamera());
    DrawDeferredObjects(state, true, kPassPrePassFinal, nullptr, nullptr);
    state.camera.ExecuteCommandBuffers(kCameraEventAfterFinalPass);
}

void RunLightPrePassLoop(CameraRenderLoop& loop, std::vector<QueuedObject>& objects, std::vector<QueuedObject>& leftovers,
                         RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& visibleLights,
                         bool& outMadeDepthTexture)
{
    // 1.-6.
    outDepthTexture = outDepthNormalsTexture = nullptr;
    // The outputs and counters are reset before the first possible return, so the caller never
    // sees values of an earlier run.
    outMadeDepthTexture = false;
    DeferredCountersForStage() = DeferredStageCounters();
    DeferredLoopState state(loop, objects);
    if (state.device == nullptr)
        return;
    GfxDevice& device = *state.device;
    Camera& camera = state.camera;
    BeginDeferredStage(state, true);
    RenderTexture* target = state.cameraTarget;
    // 7.
    RenderTexture* normals = LightPrePassBaseStage(state, target, leftovers);
    // 8.-10. The depth the lights read.
    TextureID depthHandle = CameraDepthHandle(target);
    // Until a real depth texture is made, the normals target is returned in its place, with
    // outMadeDepthTexture left false. AddToDeferredDepthTextures, told that the depth is not
    // native, binds such a texture as colour next to the camera's own depth surface.
    outDepthTexture = normals;
    RenderTexture* basePassDepth = nullptr;
    // On OpenGL ES 2.0 the lights read the depth of a separate base pass. If that texture can't be
    // made, the camera target's own depth handle stays in use.
    if (device.GetRenderer() == kGfxRendererOpenGLES20 && (basePassDepth = RenderBasePassDepthTexture(state)) != nullptr)
    {
        outDepthTexture = basePassDepth;
        depthHandle = basePassDepth->GetTextureID();
        outMadeDepthTexture = true;
    }
    // Comes before the resolve below, so that the copied depth contains the leftovers too.
    if (WantsLeftoverDepth(camera, visibleLights) && normals != nullptr && target != nullptr)
    {
        RenderTexture* surfaces = basePassDepth != nullptr ? basePassDepth : nullptr;
        RenderLeftoversIntoDepth(target, leftovers, surfaces != nullptr ? surfaces->GetColorSurface() : normals->GetColorSurface(),
                                 surfaces != nullptr ? surfaces->GetDepthSurface() : target->GetDepthSurface(), (camera.GetDepthTextureMode() & 1) != 0);
    }
    // Skipped when the base pass already produced a depth texture, which then also holds the
    // leftovers' depth.
    if (basePassDepth == nullptr)
        if (RenderTexture* resolved = ResolveDeferredDepthTexture(device, loop, target))
        {
            outDepthTexture = resolved;
            depthHandle = resolved->GetTextureID();
            outMadeDepthTexture = true;
        }
    // 11.
    RenderTexture* lightBuffer = LightPrePassLightingStage(state, visibleLights, target, depthHandle, normals);
    // 12.-13.
    Tintwork::SetPassStencilEnabled(true);
    // Waits until the lights are done, because the stamps in the stencil are made for them.
    if (camera.GetClearStencilAfterLightingPass())
        ClearRenderTarget(kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    // 14.
    LightPrePassFinalStage(state, target, lightBuffer, state.usingHDR);
    // 15.
    if (lightBuffer != nullptr)
    {
        device.SetSurfaceFlags(lightBuffer->GetColorSurface(), 0, ~3u);
        if (lightBuffer->GetDepthSurface() != nullptr)
            device.SetSurfaceFlags(lightBuffer->GetDepthSurface(), 0, ~3u);
    }
    // 16.-17.
    if (camera.GetDepthTextureMode() & 2)
    {
        // The combine step leaves its own texture bound, so the camera target is activated again
        // right after it.
        outDepthNormalsTexture = RenderCombinedDepthNormals(loop, target);
        ActivateCameraTarget(target);
    }
    device.SetViewMatrix(loop.GetWorldToCamera());
    device.SetInvertWinding(false);
}

// Fills the four G-buffer targets while using the camera target's depth surface. In HDR the fourth
// is the camera target itself, so emission and lights go straight into the final image; otherwise
// it is a temporary that DeferredCombineStage copies later.
int DeferredGBufferStage(DeferredLoopState& state, RenderTexture* cameraTarget, std::vector<QueuedObject>& leftovers, RenderTexture* outTargets[4],
                         bool usingHDR)
{
    GfxDevice& device = *state.device;
    Camera& camera = state.camera;
    device.SetInvertWinding(false);
    const DeviceStencilState* stamp = BasePassStencil(device);
    const int width = cameraTarget != nullptr ? cameraTarget->GetWidth() : 1, height = cameraTarget != nullptr ? cameraTarget->GetHeight() : 1;
    // The third and fourth targets take the 10-bit format where the device has it, else 8 bits per
    // channel.
    const int wideFormat = gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGB2101010] ? int(kRTFormatARGB2101010) : int(kRTFormatARGB32);
    for (int i = 0; i < 4; ++i)
    {
        outTargets[i] = nullptr;
        if (i == 3 && usingHDR)
        {
            // The break skips the registration below, so the camera target is not entered among
            // the loop's builtin textures as if it were a temporary.
            outTargets[3] = cameraTarget;
            break;
        }
        const int format = i < 2 ? int(kRTFormatARGB32) : wideFormat;
        const int readWrite = i < 2 ? kRTReadWriteDefault : kRTReadWriteLinear;
        outTargets[i] = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, 0, format, 0, readWrite, 1);
        // The slot stays null and the remaining targets are still tried; a null surface then takes
        // its place in the binding.
        if (outTargets[i] == nullptr)
            continue;
        outTargets[i]->SetName("Deferred GBuffer");
        outTargets[i]->SetFilterMode(0);
        outTargets[i]->Create();
        state.loop.SetBuiltinTexture(10 + i, outTargets[i]);
    }
    if (usingHDR)
    {
        // The camera clears its own target first, with its own background, because this target is
        // bound as the fourth one without a further clear.
        RenderTextureSetActiveHelper(cameraTarget, 0, -1, 1);
        camera.Clear(true);
    }
    const bool keepDepth = camera.GetClearFlags() == kClearNothing;
    const int flags = (keepDepth ? 4 : 4 | 8) | (usingHDR ? 1 : 0);
    RenderSurfaceHandle colours[4] = {};
    // In HDR the clear to zero covers just the three temporaries and depth. The camera target
    // joins them in a second binding after the clear, which keeps the background the camera has
    // just drawn.
    const int temporaries = usingHDR ? 3 : 4;
    for (int i = 0; i < temporaries; ++i)
        colours[i] = outTargets[i] != nullptr ? outTargets[i]->GetColorSurface() : nullptr;
    RenderSurfaceHandle depthSurface = cameraTarget != nullptr ? cameraTarget->GetDepthSurface() : nullptr;
    SetRenderTargetSurfaces(temporaries, colours, depthSurface, outTargets[0], 0, -1, flags);
    ClearRenderTarget(keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    if (usingHDR)
    {
        colours[3] = cameraTarget != nullptr ? cameraTarget->GetColorSurface() : nullptr;
        SetRenderTargetSurfaces(4, colours, depthSurface, outTargets[0], 0, -1, flags);
    }
    device.SetViewMatrix(state.loop.GetWorldToCamera());
    camera.ExecuteCommandBuffers(kCameraEventBeforeGBuffer);
    leftovers.reserve(state.objects.size() / 16);
    DrawDeferredObjects(state, false, kPassDeferred, stamp, &leftovers);
    camera.ExecuteCommandBuffers(kCameraEventAfterGBuffer);
    return 4;
}

// Adds the lights to gbuffer[3], the camera target in HDR and a temporary otherwise. The third
// G-buffer target is also published under the normals name that the pre-pass uses, so shaders find
// normals in the same place on both paths.
void DeferredLightingStage(DeferredLoopState& state, const ActiveLights& visibleLights, RenderTexture* const gbuffer[4], Material& material)
{
    GrowReceiverBounds(state);
    if (gbuffer[2] != nullptr)
    {
        static const ShaderPropertyID s_CameraNormals("_CameraNormalsTexture");
        GetGlobalProperties().SetTexture(s_CameraNormals, gbuffer[2]);
    }
    DrawStageLights(state, material, kDeferredPathShading, gbuffer[3], visibleLights);
    state.camera.ExecuteCommandBuffers(kCameraEventAfterLighting);
}

// Brings the light target into the camera target when the camera is not HDR. The camera clears
// first, and pass 1 of the light material then draws the lit result over its background.
void DeferredCombineStage(DeferredLoopState& state, RenderTexture* cameraTarget, RenderTexture* lightTarget, Material& material)
{
    GfxDevice& device = *state.device;
    device.SetInvertWinding(false);
    ActivateCameraTarget(cameraTarget);
    const bool wireframe = device.GetWireframe();
    // The blit is a full-screen draw and has to be filled; the camera's wireframe setting comes
    // back at the end.
    device.SetWireframe(false);
    static const ShaderPropertyID s_StencilNonBackground("_StencilNonBackground"), s_LightBuffer("_LightBuffer");
    GetGlobalProperties().SetFloat(s_StencilNonBackground, 128.0f);
    state.camera.Clear(true);
    if (lightTarget != nullptr)
        GetGlobalProperties().SetTexture(s_LightBuffer, lightTarget);
    else
        GetGlobalProperties().SetTextureWithScaleOffset(s_LightBuffer, GetWhiteTexture(), 1, 1, 0, 0);
    state.camera.ExecuteCommandBuffers(kCameraEventBeforeFinalPass);
    BlitMaterial(nullptr, cameraTarget, material, 1, false);
    state.camera.ExecuteCommandBuffers(kCameraEventAfterFinalPass);
    device.SetWireframe(wireframe);
}

void RunDeferredShadingLoop(CameraRenderLoop& loop, std::vector<QueuedObject>& objects, std::vector<QueuedObject>& leftovers,
                            RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& visibleLights,
                            bool& outMadeDepthTexture)
{
    // 1.
    outDepthTexture = outDepthNormalsTexture = nullptr;
    outMadeDepthTexture = false;
    DeferredCountersForStage() = DeferredStageCounters();
    Material* material =
        GetGraphicsSettingsPtr() != nullptr ? DeferredLightMaterial(s_DeferredLightMaterial, GetGraphicsSettings().GetDeferred()) : nullptr;
    DeferredLoopState state(loop, objects);
    // Checked before any device state changes, so a camera without a usable light shader leaves
    // the leftovers list untouched and the passes' stencil setting as it was.
    if (material == nullptr || state.device == nullptr)
        return;
    GfxDevice& device = *state.device;
    Camera& camera = state.camera;
    // 2.-6.
    BeginDeferredStage(state, false);
    RenderTexture* target = state.cameraTarget;
    // The G-buffer pass reads lightmaps and gets 1 in the last two components. The lights need the
    // full fade, which is set again just before they run.
    SetBuiltinVectorByName(device, "velko_LightmapFade", Vector4f(state.shadowFade.x, state.shadowFade.y, 1.0f, 1.0f));
    // 7.
    RenderTexture* gbuffer[4] = {};
    DeferredGBufferStage(state, target, leftovers, gbuffer, state.usingHDR);
    // The first G-buffer target stands in as the depth output until a resolved depth texture
    // replaces it below.
    outDepthTexture = gbuffer[0];
    TextureID depthHandle = CameraDepthHandle(target);
    // 8.-10.
    RenderSurfaceHandle depthSurface = target != nullptr ? target->GetDepthSurface() : nullptr;
    if (WantsLeftoverDepth(camera, visibleLights) && gbuffer[0] != nullptr && target != nullptr)
    {
        RenderLeftoversIntoDepth(target, leftovers, gbuffer[0]->GetColorSurface(), depthSurface, (camera.GetDepthTextureMode() & 1) != 0);
        // Drawing the leftovers' depth changed the render target, so in HDR the camera target,
        // which is also the light target, is bound again.
        if (state.usingHDR)
            ActivateCameraTarget(target);
    }
    if (RenderTexture* resolved = ResolveDeferredDepthTexture(device, loop, target))
    {
        outDepthTexture = resolved;
        depthHandle = resolved->GetTextureID();
        outMadeDepthTexture = true;
    }
    PublishDepthTexture(depthHandle, target);
    static const ShaderPropertyID s_GBuffer[4] = {ShaderPropertyID("_CameraGBufferTexture0"), ShaderPropertyID("_CameraGBufferTexture1"),
                                                  ShaderPropertyID("_CameraGBufferTexture2"), ShaderPropertyID("_CameraGBufferTexture3")};
    // Published after the G-buffer is filled and before the lights sample it. In HDR the fourth
    // name refers to the camera target.
    for (int i = 0; i < 4; ++i)
        GetGlobalProperties().SetTexture(s_GBuffer[i], gbuffer[i]);
    // 11.-12.
    SetBuiltinVectorByName(device, "velko_LightmapFade", state.shadowFade);
    DeferredLightingStage(state, visibleLights, gbuffer, *material);
    // 13.-14.
    Tintwork::SetPassStencilEnabled(true);
    if (state.usingHDR)
    {
        // HDR has no combine step, since the lights already went into the camera target. The two
        // events still run, so command buffers attached to them work in both modes.
        camera.ExecuteCommandBuffers(kCameraEventBeforeFinalPass);
        camera.ExecuteCommandBuffers(kCameraEventAfterFinalPass);
    }
    else
        DeferredCombineStage(state, target, gbuffer[3], *material);
    // 15.-18.
    if (camera.GetDepthTextureMode() & 2)
        outDepthNormalsTexture = RenderCombinedDepthNormals(loop, target);
    // Reached with either the depth-normals texture or the camera target bound. The stencil clear
    // below must hit the camera target, so it is activated first.
    ActivateCameraTarget(target);
    if (camera.GetClearStencilAfterLightingPass())
        ClearRenderTarget(kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(loop.GetWorldToCamera());
    device.SetInvertWinding(false);
}

// Draws further records into the textures a deferred loop returned, then restores the camera's
// set-up. Without a depth texture nothing is done, not even for the depth-normals one.
void AddToDeferredDepthTextures(CameraRenderLoop& loop, const std::vector<QueuedObject>& records, RenderTexture* depthTexture,
                                RenderTexture* depthNormalsTexture, bool nativeDepth, bool leftovers)
{
    if (depthTexture == nullptr || records.empty())
        return;
    Camera& camera = loop.GetCamera();
    const CullResults* results = loop.GetCullResults();
    RenderTexture* current = camera.GetCurrentTargetTexture();
    RenderSurfaceHandle currentDepth = current != nullptr ? current->GetDepthSurface() : nullptr;
    // The two cases restore the camera differently: records that are not leftovers also ask for
    // the last image filter's target.
    const int restoreFlags = leftovers ? kRenderFlagSetRenderTarget : kRenderFlagSetRenderTarget | kRenderFlagUseLastFilterTarget;
    // Leftovers are passed over here because the loops write their depth themselves through
    // RenderLeftoversIntoDepth; they do take part in the depth-normals step below.
    if (gGraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth] && !leftovers && (camera.GetDepthTextureMode() & 1) != 0)
    {
        // A native depth texture is bound as the whole target. Otherwise the texture is just a
        // colour target, and depth goes to the camera's current depth surface.
        if (nativeDepth)
            RenderTextureSetActiveHelper(depthTexture, 0, -1, 0);
        else
        {
            RenderSurfaceHandle colours[1] = {depthTexture->GetColorSurface()};
            SetRenderTargetSurfaces(1, colours, currentDepth, depthTexture, 0, -1, 0);
        }
        ReplacementShaderInfo replacement;
        if (results != nullptr && results->replacementShaderID != 0)
        {
            replacement.shader = dynamic_cast<Shader*>(Object::IDToPointer(results->replacementShaderID));
            // Should the replacement shader be gone by now, the tag falls back to -1 and the
            // records are drawn without replacement.
            replacement.tag = replacement.shader != nullptr ? results->replacementTag : -1;
        }
        RenderObjectsDepthPasses(records, replacement, false, GetGlobalShaderState());
        camera.SetupRender(restoreFlags);
        ++DeferredCountersForStage().depthTextureAdds;
    }
    if ((camera.GetDepthTextureMode() & 2) != 0 && depthNormalsTexture != nullptr)
    {
        Shader* shader = Shader::Find("Hidden/Camera-DepthNormalTexture");
        if (shader == nullptr)
            return;
        RenderSurfaceHandle colours[1] = {depthNormalsTexture->GetColorSurface()};
        // Uses the camera's existing depth surface, so the new records are depth-tested against
        // what is already in the scene.
        SetRenderTargetSurfaces(1, colours, currentDepth, depthNormalsTexture, 0, -1, 0);
        RenderObjectsWithReplacement(records, shader, "RenderType", GetGlobalShaderState());
        camera.SetupRender(restoreFlags);
        ++DeferredCountersForStage().depthNormalsAdds;
    }
}

bool IsLitByProbesOrRealtimeGI(const BaseRenderer& renderer, bool lightProbesLoaded, bool realtimeGILoaded)
{
    return RendererUsesLightProbes(renderer, lightProbesLoaded, realtimeGILoaded);
}

// Sets the lightmap keywords and textures for one object. Keywords are global and last from object
// to object, so every call has to settle them, even for an object without lightmaps.
void SetupLightmapKeywordsAndTextures(const LightmapSettings* settings, uint32_t lightmapIndices)
{
    GlobalShaderState& keywords = GetGlobalShaderState();
    if (settings != nullptr)
    {
        BindRendererLightmaps(*settings, lightmapIndices, keywords);
        return;
    }
    // No lightmap settings: no lightmap of either kind.
    for (const char* name : {"LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON"})
        keywords.DisableKeyword(name);
    // Each feature has an ON and an OFF keyword; enabling the OFF ones after disabling the others
    // leaves exactly one of each group set.
    for (const char* name : {"LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DYNAMICLIGHTMAP_OFF"})
        keywords.EnableKeyword(name);
}
