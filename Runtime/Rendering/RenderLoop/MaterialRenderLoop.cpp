/*
 * Answers the render loop's questions about materials and carries out its draws, turning the
 * instance IDs held in queue records back into live objects on each call. The loop first has a
 * material or replacement shader described, then chooses passes from the reported types and sends
 * them back by index. Setting a pass stores its vertex channels in the services object, and the
 * draws after it hand those channels to the shared batcher. So a draw must follow a successful
 * pass set-up, and pending draws must be flushed before state they depend on changes. Installing
 * and removing swap the single instance in and out of the loop.
 */
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/RenderLoop/ReplacementRendering.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"

using Velko::Material;

namespace
{
// Owned here: made by the first install, deleted by the removal, null in between.
MaterialRenderLoopServices* s_Installed = nullptr;

// Null for ID 0, for an object that is gone and for one of another type, so the cast is reached
// only with a real material.
Material* MaterialFromID(int32_t materialID)
{
    Object* object = materialID != 0 ? InstanceIDToObject(materialID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Material>() ? static_cast<Material*>(object) : nullptr;
}

// The result is stored as a byte for the loops' pass tests. A light mode without a case becomes
// `kPassOther`, which neither the forward nor the vertex-lit loop picks.
PassLightMode PassTypeOf(const Tintwork::Pass& pass)
{
    switch (pass.m_LightMode)
    {
    case Tintwork::Pass::kLightModeVertex:
        return kPassVertex;
    case Tintwork::Pass::kLightModeVertexLM:
        return kPassVertexLM;
    case Tintwork::Pass::kLightModeVertexLMRGBM:
        return kPassVertexLMRGBM;
    case Tintwork::Pass::kLightModeForwardBase:
        return kPassForwardBase;
    case Tintwork::Pass::kLightModeForwardAdd:
        return kPassForwardAdd;
    case Tintwork::Pass::kLightModeAlways:
        return kPassAlways;
    case Tintwork::Pass::kLightModePrePassBase:
        return kPassPrePassBase;
    case Tintwork::Pass::kLightModePrePassFinal:
        return kPassPrePassFinal;
    case Tintwork::Pass::kLightModeDeferred:
        return kPassDeferred;
    default:
        return kPassOther;
    }
}
} // namespace

Material* GetDefaultMaterial()
{
    return Material::GetDefaultMaterial();
}

namespace
{
// Pass types and required options of one subshader; 0 passes for -1.
int DescribeSubShaderPasses(const Tintwork::RuntimeShader& runtime, int index, uint8_t* types, uint8_t* options)
{
    if (index < 0 || size_t(index) >= runtime.m_SubShaders.size())
        return 0;
    const Tintwork::SubShader& sub = *runtime.m_SubShaders[size_t(index)];
    // Both output arrays must hold `kMaxRenderPasses` entries; passes beyond that many are not
    // reported and so never drawn.
    const int count = int(std::min<size_t>(sub.m_Passes.size(), kMaxRenderPasses));
    for (int p = 0; p < count; ++p)
    {
        // Entry p describes pass p, with none left out, because the loops hand this same index
        // back to SetPass.
        types[p] = uint8_t(PassTypeOf(*sub.m_Passes[size_t(p)]));
        options[p] = sub.m_Passes[size_t(p)]->m_SoftVegetation ? kRenderOptionSoftVegetation : 0;
    }
    return count;
}

// The subshaders of every path of the shader.
void DescribeShaderPaths(const Tintwork::RuntimeShader& runtime, RenderMaterialInfo& out)
{
    // Path slots of the runtime shader: 0 vertex, 1 lightmapped vertex, 2 forward.
    out.forwardSubShader = runtime.m_SubShaderForPath[2];
    out.passCount = DescribeSubShaderPasses(runtime, out.forwardSubShader, out.passTypes, out.passOptions);
    // A negative index means the path has no subshader; the sign is tested before the index is
    // used, and both flags are then false.
    out.hasForwardAdd = out.forwardSubShader >= 0 && runtime.m_SubShaders[size_t(out.forwardSubShader)]->m_HasForwardAdd;
    out.forwardAddShadows = out.forwardSubShader >= 0 && runtime.m_SubShaders[size_t(out.forwardSubShader)]->m_ForwardAddShadows;
    out.vertexSubShader = runtime.m_SubShaderForPath[0];
    out.vertexPassCount = DescribeSubShaderPasses(runtime, out.vertexSubShader, out.vertexPassTypes, out.vertexPassOptions);
    // Preferred for lightmapped objects; when it is negative they use the plain vertex subshader
    // above.
    out.vertexLMSubShader = runtime.m_SubShaderForPath[1];
    out.vertexLMPassCount = DescribeSubShaderPasses(runtime, out.vertexLMSubShader, out.vertexLMPassTypes, out.vertexLMPassOptions);
    // 3 the light pre-pass, 4 deferred shading.
    uint8_t options[kMaxRenderPasses];
    out.prePassSubShader = runtime.m_SubShaderForPath[3];
    // The loop's record has no place for the options of these two paths, so they land in a scratch
    // array and are dropped.
    out.prePassPassCount = DescribeSubShaderPasses(runtime, out.prePassSubShader, out.prePassPassTypes, options);
    out.deferredSubShader = runtime.m_SubShaderForPath[4];
    out.deferredPassCount = DescribeSubShaderPasses(runtime, out.deferredSubShader, out.deferredPassTypes, options);
}

Shader* ShaderFromID(int32_t shaderID)
{
    Object* object = shaderID != 0 ? InstanceIDToObject(shaderID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Shader>() ? static_cast<Shader*>(object) : nullptr;
}
} // namespace

// False does not mean that `out` is empty. ID 0 gives true with the default material; the ID of a
// destroyed material gives false, yet `out` already describes the default.
bool MaterialRenderLoopServices::DescribeMaterial(int32_t materialID, RenderMaterialInfo& out)
{
    out = RenderMaterialInfo();
    Material* material = MaterialFromID(materialID);
    // An empty slot, or a material that is gone, draws with the default.
    const bool found = material != nullptr;
    if (!found)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return false;
    // The ID of the material really used, not the one asked for: queue records copy it, so a later
    // SetPass finds the default instead of the missing material.
    out.materialID = material->GetInstanceID();
    Shader* shader = material->GetShaderOrError();
    out.shaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    out.queue = material->GetRenderQueue();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
    {
        // Nothing the device can run: no pass draws.
        out.forwardSubShader = -1;
        out.passCount = 0;
        return found || materialID == 0;
    }
    DescribeShaderPaths(*runtime, out);
    return found || materialID == 0;
}

// False tells the caller to leave the material slot undrawn; a missing material alone does not
// cause that, as the default takes its place.
bool MaterialRenderLoopServices::DescribeReplacement(int32_t materialID, int32_t shaderID, int32_t tagID, RenderMaterialInfo& out)
{
    out = RenderMaterialInfo();
    Material* material = MaterialFromID(materialID);
    if (material == nullptr)
        material = GetDefaultMaterial();
    Shader* replacement = ShaderFromID(shaderID);
    if (material == nullptr || replacement == nullptr)
        return false;
    const int subShader = ChooseReplacementSubShader(*material, replacement, tagID);
    if (subShader < 0)
        return false;
    // Not null here: ChooseReplacementSubShader gives -1 for a replacement without a runtime
    // shader, and that has returned above.
    const Tintwork::RuntimeShader& runtime = *replacement->GetRuntimeShader();
    out.materialID = material->GetInstanceID();
    // The replacement's ID beside the material's own; ResolveRecordMaterial recognises a
    // replacement render by this mismatch.
    out.shaderID = shaderID;
    // A custom queue of 0 or more set on the material wins; otherwise the queue comes from the
    // replacement's subshader, not from the material's own shader.
    out.queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue() : runtime.GetSubShaderQueue(subShader);
    // Whatever its passes, the chosen subshader serves both loops.
    out.forwardSubShader = out.vertexSubShader = subShader;
    out.passCount = out.vertexPassCount = DescribeSubShaderPasses(runtime, subShader, out.passTypes, out.passOptions);
    std::copy(out.passTypes, out.passTypes + kMaxRenderPasses, out.vertexPassTypes);
    std::copy(out.passOptions, out.passOptions + kMaxRenderPasses, out.vertexPassOptions);
    out.hasForwardAdd = runtime.m_SubShaders[size_t(subShader)]->m_HasForwardAdd;
    out.forwardAddShadows = runtime.m_SubShaders[size_t(subShader)]->m_ForwardAddShadows;
    return true;
}

namespace
{
// The record's material, the subshader it chose (-1: the active one) and,
// for a replacement render, the replacement shader it names (else null).
struct RecordMaterial
{
    Material* material = nullptr;
    Shader* replacement = nullptr;
    int subShader = -1;
};

// When `material` comes back null the other fields are unset, so callers test it first.
RecordMaterial ResolveRecordMaterial(const QueuedObject& object)
{
    RecordMaterial out;
    out.material = MaterialFromID(object.materialID);
    if (out.material == nullptr)
        return out;
    // The low 15 bits are the subshader index and the top bit marks an odd negative scale, so it
    // is masked off: 0x8002 gives subshader 2.
    out.subShader = (object.subShaderIndex & 0x7FFF) == kSubShaderNotChosen ? -1 : int(object.subShaderIndex & 0x7FFF);
    Shader* own = out.material->GetShaderOrError();
    // If the named shader can no longer be found this is null, and the record draws with its
    // material's own shader.
    out.replacement = own == nullptr || own->GetInstanceID() != object.shaderID ? ShaderFromID(object.shaderID) : nullptr;
    return out;
}
} // namespace

bool MaterialRenderLoopServices::SetPass(const QueuedObject& object, int passIndex)
{
    const RecordMaterial record = ResolveRecordMaterial(object);
    if (record.material == nullptr)
        return false;
    const Tintwork::ChannelBindings* bindings =
        record.replacement != nullptr ? record.material->SetPassWithShader(passIndex, record.replacement, GetGlobalShaderState(), record.subShader)
                                      : record.material->SetPass(passIndex, GetGlobalShaderState(), record.subShader);
    // After a failure `m_Channels` still holds the previous pass's channels, so the caller must
    // not draw the record.
    if (bindings == nullptr)
        return false;
    ChannelAssignsFromBindings(*bindings, m_Channels);
    return true;
}

// False is the cautious answer: the caller then does not count the colour buffer as fully covered
// when it clears. A missing material therefore gives false.
bool MaterialRenderLoopServices::PassReplacesColour(const QueuedObject& object, int passIndex)
{
    const RecordMaterial record = ResolveRecordMaterial(object);
    if (record.material == nullptr)
        return false;
    Shader* shader = record.replacement != nullptr ? record.replacement : record.material->GetShaderOrError();
    return record.material->PassReplacesColour(passIndex, shader, record.subShader, false);
}

bool MaterialRenderLoopServices::SkyReplacesColour(int32_t materialID)
{
    Material* material = MaterialFromID(materialID);
    Shader* shader = material != nullptr ? material->GetShaderOrError() : nullptr;
    Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // A runtime shader can only have come through a found material, so the loop below uses
    // `material` without another test.
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return false;
    // The six-sided box draws one face per pass; any other sky draws each
    // lit pass over the whole sphere.
    const size_t passes = runtime->GetActiveSubShader().m_Passes.size();
    for (size_t p = 0; p < passes; ++p)
        if (!material->PassReplacesColour(int(p), shader, -1, true))
            return false;
    // A sky without passes draws nothing and so covers nothing.
    return passes > 0;
}

// Only queues the draw, with the channels of the last SetPass. The forward and vertex-lit loops
// flush before setting up another pass, so one batch never mixes two set-ups.
void MaterialRenderLoopServices::DrawObject(const QueuedObject& object)
{
    const VisibleItem* item = object.visibleNode;
    if (item != nullptr && item->renderer != nullptr)
        m_Batcher.Add(*item->renderer, item->worldMatrix, item->transformType, object.subsetIndex, m_Channels);
}

// Needed before a change of scissor, lights or pass, since queued draws would otherwise run under
// the new state.
void MaterialRenderLoopServices::FlushDraws()
{
    m_Batcher.Flush();
}

void MaterialRenderLoopServices::DrawDepthPasses(const CullResults& results)
{
    // The camera's replacement shader, when it renders with one, chooses the subshaders.
    ReplacementShaderInfo replacement;
    replacement.shader = ShaderFromID(results.replacementShaderID);
    // Without a usable replacement the tag is cleared too, so a leftover one cannot influence the
    // choice of subshader.
    replacement.tag = replacement.shader != nullptr ? results.replacementTag : -1;
    RenderDepthPasses(results.visibleNodes, replacement, false, GetGlobalShaderState());
}

void MaterialRenderLoopServices::DrawShadowCasters(const CullResults& results)
{
    RenderShadowCasterPasses(results.visibleNodes, GetGlobalShaderState());
}

int ChooseReplacementSubShader(const Material& material, Shader* replacement, int32_t tagID)
{
    if (replacement == nullptr)
    {
        Shader* own = material.GetShader();
        // A material without a shader, or whose shader has no runtime form, gives -1 and draws
        // nothing; the error shader is not used here.
        return own != nullptr && own->GetRuntimeShader() != nullptr ? own->GetActiveSubShaderIndex() : -1;
    }
    const Tintwork::RuntimeShader* runtime = replacement->GetRuntimeShader();
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return -1;
    // Index 0 exists, as an empty subshader list has returned above.
    if (tagID < 0)
        return 0;
    const int value = material.GetTagID(tagID, true);
    // A negative value means the material has no value for the tag, so nothing can match it.
    return value < 0 ? -1 : replacement->GetSubShaderWithTagValue(tagID, value);
}

void MaterialRenderLoopServices::DrawWithReplacement(const CullResults& results, int32_t shaderID, int32_t tagID)
{
    RenderWithReplacement(results.visibleNodes, ShaderFromID(shaderID), tagID >= 0 ? ShaderTagName(tagID) : std::string(),
                          GetGlobalShaderState());
}

void MaterialRenderLoopServices::DrawSkybox(Camera& camera, int32_t materialID)
{
    if (Material* material = MaterialFromID(materialID))
        ::DrawSkybox(*material, camera, true, &DrawTrimmedByDepthCover);
}

void InstallMaterialRenderLoop()
{
    // Calling this again reuses the instance and merely selects it once more.
    if (s_Installed == nullptr)
        s_Installed = new MaterialRenderLoopServices();
    SetRenderLoopServices(s_Installed);
}

void RemoveMaterialRenderLoop()
{
    // Done before the delete, so the loop is not left pointing at a destroyed object; null selects
    // its built-in default services. Services installed by someone else stay in place.
    if (&GetRenderLoopServices() == s_Installed)
        SetRenderLoopServices(nullptr);
    delete s_Installed;
    s_Installed = nullptr;
}
