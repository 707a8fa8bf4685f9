/*
 * Draws objects with a substitute shader, or draws their shadow-caster passes for depth. Both
 * kinds of draw turn visible items or queued records into entries, one for each material slot that
 * qualifies, then sort the entries by a packed key and draw them. The replacement path sets and
 * draws pass after pass for each entry, while the depth path feeds runs of equal state to a
 * batcher. Entries hold plain pointers to the caller's nodes, so those must stay alive and unmoved
 * until the call returns. The current camera supplies the view matrix, except for shadow maps,
 * where the caller's view stays in place.
 */
#include "Runtime/Rendering/RenderLoop/ReplacementRendering.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderTags.h"

using Velko::Material;

namespace
{
// An id of 0, an id with no object and an object that is not a material all give null. The
// replacement path then falls back to the default material, whereas the depth path drops the slot.
Material* ReplacementMaterialFromID(int32_t materialID)
{
    Object* object = materialID != 0 ? InstanceIDToObject(materialID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Material>() ? static_cast<Material*>(object) : nullptr;
}

Matrix4x4f CurrentWorldToCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f();
}

// Measures to the centre of the bounds, so a large object sorts by its middle and not by its
// nearest point.
float ViewSpaceZ(const Matrix4x4f& worldToCamera, const VisibleItem& item)
{
    return worldToCamera.MultiplyPoint3(item.worldAABB.m_Center).z;
}

// Leaves the layering and distance order at their defaults, which suits depth entries because
// their sort reads the key alone. The reference returned is good only until the next entry is
// added, as the vector may then move its storage.
ReplacementQueueEntry& MakeEntry(std::vector<ReplacementQueueEntry>& entries, int subShader, Material* material, Shader* shader,
                                 const VisibleItem& node, int slot, int32_t staticBatch, float viewZ)
{
    ReplacementQueueEntry& entry = entries.emplace_back();
    entry.sortKey = ReplacementSortKey(subShader, staticBatch, viewZ, material->GetInstanceID());
    entry.subShaderIndex = subShader;
    entry.material = material;
    entry.visibleNode = &node;
    entry.shader = shader;
    entry.materialIndex = slot;
    return entry;
}

// The objects that draw with one of the replacement's subshaders.
void AppendReplacementEntry(std::vector<ReplacementQueueEntry>& entries, Material* material, Shader* shader, int32_t tagID,
                            const VisibleItem& node, int slot, int32_t staticBatch, float viewZ, uint32_t layering, uint16_t distanceOrder)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return;
    // A negative index means that no subshader fits this material, and the slot is left out rather
    // than drawn with its own shader. The draw indexes m_SubShaders with this value, so a negative
    // one must not get into an entry.
    const int subShader = ChooseReplacementSubShader(*material, shader, tagID);
    if (subShader < 0)
        return;
    ReplacementQueueEntry& entry = MakeEntry(entries, subShader, material, shader, node, slot, staticBatch, viewZ);
    entry.globalLayeringData = layering;
    entry.distanceSortingOrder = distanceOrder;
}

// Expects a shader that passed UsableReplacement, as the runtime shader is dereferenced without a
// test. The entries are sorted in place.
void DrawReplacementEntries(std::vector<ReplacementQueueEntry>& entries, Shader* shader, GlobalShaderState& keywords)
{
    std::sort(entries.begin(), entries.end(),
              [](const ReplacementQueueEntry& a, const ReplacementQueueEntry& b)
              {
                  if (a.globalLayeringData != b.globalLayeringData)
                      return a.globalLayeringData < b.globalLayeringData;
                  if (a.sortKey != b.sortKey)
                      return a.sortKey < b.sortKey;
                  // Higher distance orders draw first, and only among entries with equal layering
                  // and equal keys. Entries equal in all three may come out in any order, since
                  // std::sort is not stable.
                  return a.distanceSortingOrder > b.distanceSortingOrder;
              });
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
        device->SetViewMatrix(CurrentWorldToCamera());
    const Tintwork::RuntimeShader& runtime = *shader->GetRuntimeShader();
    for (const ReplacementQueueEntry& entry : entries)
    {
        SetupLODFade(device, entry.visibleNode->lodFade);
        const size_t passCount = runtime.m_SubShaders[size_t(entry.subShaderIndex)]->m_Passes.size();
        BaseRenderer& renderer = *entry.visibleNode->renderer;
        // All passes of one entry are drawn before the next entry starts, so the sorted order
        // holds for whole entries and not pass by pass.
        for (size_t pass = 0; pass < passCount; ++pass)
        {
            const Tintwork::ChannelBindings* bindings =
                entry.material->SetPassWithShader(int(pass), shader, keywords, entry.subShaderIndex);
            if (bindings == nullptr)
                continue;
            ChannelAssigns channels;
            ChannelAssignsFromBindings(*bindings, channels);
            if (device != nullptr)
                device->SetWorldMatrixAndType(entry.visibleNode->worldMatrix, int(entry.visibleNode->transformType));
            renderer.Render(renderer.GetSubsetIndex(entry.materialIndex), channels);
        }
    }
    SetupLODFade(device, 0.0f);
}

bool UsableReplacement(Shader* shader)
{
    return shader != nullptr && shader->GetRuntimeShader() != nullptr && !shader->GetRuntimeShader()->m_SubShaders.empty();
}

// A slot's depth pass: the material's opaque, and its chosen subshader (of
// the replacement when given) has a shadow caster.
void AppendDepthEntry(std::vector<ReplacementQueueEntry>& entries, Material* material, const ReplacementShaderInfo& replacement,
                      const VisibleItem& node, int slot, int32_t staticBatch, float viewZ)
{
    if (material == nullptr || material->GetRenderQueue() > kQueueIndexMaxOpaque)
        return;
    Shader* shader = replacement.shader != nullptr ? replacement.shader : material->GetShader();
    if (!UsableReplacement(shader))
        return;
    const int subShader = ChooseReplacementSubShader(*material, replacement.shader, replacement.tag);
    int passIndex = 0;
    // The pass index found is not kept: the lookup only proves that there is a shadow caster, and
    // DrawDepthEntries has the material set that pass by its subshader.
    if (subShader < 0 || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
        return;
    MakeEntry(entries, subShader, material, shader, node, slot, staticBatch, viewZ);
}

// The keywords of a hard-shadowed directional light drawn into a depth map.
void SetDepthPassShadowKeywords(GlobalShaderState& keywords)
{
    // These go off first because the lines below turn two of them back on by device and quality; a
    // leftover from an earlier light would select another shader variant.
    for (const char* other : {"SHADOWS_OFF", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"})
        keywords.DisableKeyword(other);
    keywords.EnableKeyword("SHADOWS_DEPTH");
    if (gGraphicsCaps.hasNativeShadowMap)
        keywords.EnableKeyword("SHADOWS_NATIVE");
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality != nullptr && quality->GetCurrent().shadowProjection == 1)
        keywords.EnableKeyword("SHADOWS_SPLIT_SPHERES");
}

// `cameraDepth`: the camera's view, no bias and the depth-map keywords;
// else the view and values the caller set (a light's shadow map).
void DrawDepthEntries(std::vector<ReplacementQueueEntry>& entries, bool noDynamicBatching, GlobalShaderState& keywords, bool cameraDepth)
{
    std::sort(entries.begin(), entries.end(),
              [](const ReplacementQueueEntry& a, const ReplacementQueueEntry& b) { return a.sortKey < b.sortKey; });
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The loops after this one set their own shadow keywords from these.
    const ShaderKeywordSet saved = keywords.m_GlobalKeywords;
    if (cameraDepth)
    {
        device->SetViewMatrix(CurrentWorldToCamera());
        SetBuiltinVectorByName(*device, "velko_LightShadowBias", Vector4f(0, 0, 0, 0));
        SetDepthPassShadowKeywords(keywords);
    }
    DrawBatcher batcher(device);
    // What must match for two neighbours to share one pass setup. Custom properties count by hash,
    // and the static batch index is left out: it orders the entries, but a change of it alone does
    // not start a new setup.
    struct Key
    {
        float lodFade = 0.0f;
        Material* material = nullptr;
        Shader* shader = nullptr;
        int subShader = -1;
        uint32_t customProperties = 0;
    } current;
    bool haveKey = false;
    ChannelAssigns channels;
    bool haveChannels = false;
    for (const ReplacementQueueEntry& entry : entries)
    {
        const VisibleItem& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const Key key{node.lodFade, entry.material, entry.shader, entry.subShaderIndex, renderer.GetCustomPropertiesHash()};
        // The first entry has nothing to compare with, hence haveKey. Depth sits above the
        // material in the sort key, so one material may come up in several separate runs, each
        // with its own setup.
        if (!haveKey || !SameLODFadeBatch(key.lodFade, current.lodFade) || key.material != current.material ||
            key.shader != current.shader || key.subShader != current.subShader || key.customProperties != current.customProperties)
        {
            // Objects already collected belong to the old pass and fade, so they must be drawn
            // before either changes.
            batcher.Flush();
            current = key;
            haveKey = true;
            SetupLODFade(device, key.lodFade);
            const Tintwork::ChannelBindings* bindings =
                entry.material->SetShadowCasterPassWithShader(entry.shader, keywords, entry.subShaderIndex);
            // Kept for the whole run: if the pass cannot be set, later entries with this key are
            // skipped too, without another try.
            haveChannels = bindings != nullptr;
            if (haveChannels)
                ChannelAssignsFromBindings(*bindings, channels);
        }
        else if (noDynamicBatching && renderer.GetStaticBatchIndex() == 0)
            batcher.Flush();
        if (haveChannels)
            batcher.Add(renderer, node.worldMatrix, node.transformType, renderer.GetSubsetIndex(entry.materialIndex), channels);
    }
    batcher.Flush();
    SetupLODFade(device, 0.0f);
    keywords.m_GlobalKeywords = saved;
}
} // namespace

// A viewZ of -10 gives depth bits 772, -12 gives 773 and -20 gives 774, so among negative view
// depths the nearer object sorts first. Values wider than their field wrap, and a static batch of
// 256 sorts as 0; that affects only the order, as the draws read the full values from the entry
// and its renderer.
uint32_t ReplacementSortKey(int subShader, int32_t staticBatch, float viewZ, int32_t materialID)
{
    const uint32_t depthBits = std::bit_cast<uint32_t>(viewZ) >> 22;
    return (uint32_t(subShader & 0x1F) << 27) | (uint32_t(staticBatch & 0xFF) << 19) | ((depthBits & 0x3FF) << 9) |
           ((uint32_t(materialID >> 1) & 0x1F) << 4);
}

void RenderWithReplacement(const std::vector<VisibleItem>& visibleNodes, Shader* shader, const std::string& tagName,
                           GlobalShaderState& keywords)
{
    if (!UsableReplacement(shader))
        return;
    // An empty tag name becomes -1, the same "no tag" value that ReplacementShaderInfo uses,
    // instead of being looked up.
    const int32_t tagID = tagName.empty() ? -1 : ShaderTagID(tagName);
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    std::vector<ReplacementQueueEntry> entries;
    entries.reserve(visibleNodes.size() / 4);
    for (const VisibleItem& node : visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const float viewZ = ViewSpaceZ(worldToCamera, node);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            AppendReplacementEntry(entries, ReplacementMaterialFromID(renderer->GetMaterialInstanceID(slot)), shader, tagID, node, slot,
                                   renderer->GetStaticBatchIndex(), viewZ, renderer->GetGlobalLayeringData(),
                                   renderer->GetDistanceSortingOrder());
    }
    DrawReplacementEntries(entries, shader, keywords);
}

// Works on records that already stand for one material slot each, so there is no slot loop, and
// the depth, static batch and layering come from the record instead of being read from the
// renderer.
void RenderObjectsWithReplacement(const std::vector<QueuedObject>& queue, Shader* shader, const std::string& tagName,
                                  GlobalShaderState& keywords)
{
    if (!UsableReplacement(shader))
        return;
    const int32_t tagID = tagName.empty() ? -1 : ShaderTagID(tagName);
    std::vector<ReplacementQueueEntry> entries;
    entries.reserve(queue.size() / 4);
    for (const QueuedObject& record : queue)
        if (record.visibleNode != nullptr && record.visibleNode->renderer != nullptr)
            AppendReplacementEntry(entries, ReplacementMaterialFromID(record.materialID), shader, tagID, *record.visibleNode,
                                   record.sourceMaterialIndex, record.staticBatchIndex, record.distance, record.globalLayeringData,
                                   record.distanceSortingOrder);
    DrawReplacementEntries(entries, shader, keywords);
}

namespace
{
// The depth taken here comes from the current camera even when a light's shadow map is drawn; it
// only orders the entries and does not touch the view used for drawing.
void CollectAndDrawDepthPasses(const std::vector<VisibleItem>& visibleNodes, const ReplacementShaderInfo& replacement,
                               bool noDynamicBatching, GlobalShaderState& keywords, bool cameraDepth)
{
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    std::vector<ReplacementQueueEntry> entries;
    entries.reserve(visibleNodes.size() / 2);
    for (const VisibleItem& node : visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        // Shadows only: such a renderer is never seen, so it has no depth here.
        if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const float viewZ = ViewSpaceZ(worldToCamera, node);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            AppendDepthEntry(entries, ReplacementMaterialFromID(renderer->GetMaterialInstanceID(slot)), replacement, node, slot,
                             renderer->GetStaticBatchIndex(), viewZ);
    }
    DrawDepthEntries(entries, noDynamicBatching, keywords, cameraDepth);
}
} // namespace

bool SameLODFadeBatch(float a, float b)
{
    if ((a < 0.0f) != (b < 0.0f))
        return false;
    // For example 0.50 and 0.55 both floor to 8 and share a batch, while 0.55 and 0.57 floor to 8
    // and 9 and do not.
    if (a >= 0.0f)
        return std::floor(16.0f * a) == std::floor(16.0f * b);
    return std::fabs(a - b) <= 1e-6f;
}

void RenderDepthPasses(const std::vector<VisibleItem>& visibleNodes, const ReplacementShaderInfo& replacement, bool noDynamicBatching,
                       GlobalShaderState& keywords)
{
    CollectAndDrawDepthPasses(visibleNodes, replacement, noDynamicBatching, keywords, true);
}

void RenderShadowCasterPasses(const std::vector<VisibleItem>& visibleNodes, GlobalShaderState& keywords)
{
    // The default info carries no replacement, so each material's own shader provides the caster
    // pass; dynamic batching stays on.
    CollectAndDrawDepthPasses(visibleNodes, ReplacementShaderInfo(), false, keywords, false);
}

void RenderObjectsDepthPasses(const std::vector<QueuedObject>& queue, const ReplacementShaderInfo& replacement, bool noDynamicBatching,
                              GlobalShaderState& keywords)
{
    std::vector<ReplacementQueueEntry> entries;
    entries.reserve(queue.size() / 2);
    for (const QueuedObject& record : queue)
        if (record.visibleNode != nullptr && record.visibleNode->renderer != nullptr)
            AppendDepthEntry(entries, ReplacementMaterialFromID(record.materialID), replacement, *record.visibleNode,
                             record.sourceMaterialIndex, record.staticBatchIndex, record.distance);
    DrawDepthEntries(entries, noDynamicBatching, keywords, true);
}
