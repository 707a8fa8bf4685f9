/*
 * Connects the render loop to materials and the batcher. DescribeMaterial reports a material's
 * queue, shader and pass types; SetPass then applies one pass and keeps its vertex channels in
 * m_Channels. DrawObject queues geometry with those channels, and FlushDraws submits what has
 * gathered. One heap instance serves the loop between InstallMaterialRenderLoop and
 * RemoveMaterialRenderLoop.
 */
#include "Runtime/Camera/MaterialRenderLoop.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Camera/SkyboxDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
// Owned here: created by the first install and deleted by the remove.
MaterialRenderLoopServices* s_Installed = nullptr;

// Gives null for ID 0, for an object that no longer exists and for one that is not a material.
Material* MaterialFromID(int32_t materialID)
{
    Object* object = materialID != 0 ? InstanceIDToObject(materialID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Material>() ? static_cast<Material*>(object) : nullptr;
}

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
    // Any light mode not listed above counts as a pass that always draws.
    default:
        return kPassAlways;
    }
}
} // namespace

void ChannelAssignsFromBindings(const Tintwork::ChannelBindings& bindings, ChannelAssigns& out)
{
    // Starts from an empty set so that no channel of the previous pass survives. A negative source
    // marks an unbound target, and the loop stops at the smaller of the two target counts.
    out = ChannelAssigns();
    for (int target = 0; target < Tintwork::kChannelTargetCount && target < ChannelAssigns::kVertexComponentCount; ++target)
        if (bindings.source[target] >= 0)
            out.Bind(bindings.source[target], target);
}

Material* GetDefaultMaterial()
{
    return Material::GetDefaultMaterial();
}

// The result tells whether the slot was meant to be empty or its material was lost. With a default
// material available, ID 0 fills `out` from it and returns true; the ID of a destroyed material
// fills `out` the same way but returns false.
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
    out.forwardSubShader = runtime->m_ActiveSubShader;
    const Tintwork::SubShader& sub = runtime->GetActiveSubShader();
    // Passes beyond kMaxRenderPasses are dropped, which bounds the writes to passTypes below.
    out.passCount = int(std::min<size_t>(sub.m_Passes.size(), kMaxRenderPasses));
    for (int p = 0; p < out.passCount; ++p)
        out.passTypes[p] = uint8_t(PassTypeOf(*sub.m_Passes[size_t(p)]));
    out.hasForwardAdd = sub.m_HasForwardAdd;
    return found || materialID == 0;
}

bool MaterialRenderLoopServices::SetPass(const QueuedObject& object, int passIndex)
{
    CreateBuiltinTextures();
    // There is no default to fall back on here: the object must carry a live material's ID, such
    // as the one DescribeMaterial puts into `out`.
    Material* material = MaterialFromID(object.materialID);
    if (material == nullptr)
        return false;
    // The low 15 bits hold the subshader index and the top bit is masked off, so 0x8002 selects 2.
    // The not-chosen marker becomes -1.
    const int subShader = (object.subShaderIndex & 0x7FFF) == kSubShaderNotChosen ? -1 : int(object.subShaderIndex & 0x7FFF);
    const Tintwork::ChannelBindings* bindings = material->SetPass(passIndex, GetGlobalShaderState(), subShader);
    // On failure m_Channels still holds the previous pass's channels, so the object must not be
    // drawn after a false result.
    if (bindings == nullptr)
        return false;
    ChannelAssignsFromBindings(*bindings, m_Channels);
    return true;
}

void MaterialRenderLoopServices::DrawObject(const QueuedObject& object)
{
    const VisibleItem* item = object.visibleNode;
    // The object only joins the batch, with the channels of the last successful SetPass. State
    // that the batch depends on must not change before FlushDraws.
    if (item != nullptr && item->renderer != nullptr)
        m_Batcher.Add(*item->renderer, item->worldMatrix, item->transformType, object.subsetIndex, m_Channels);
}

void MaterialRenderLoopServices::FlushDraws()
{
    m_Batcher.Flush();
}

void MaterialRenderLoopServices::DrawSkybox(Camera& camera, int32_t materialID)
{
    CreateBuiltinTextures();
    if (Material* material = MaterialFromID(materialID))
        ::DrawSkybox(*material, camera);
}

void InstallMaterialRenderLoop()
{
    // A repeated install reuses the instance and just makes it current again.
    if (s_Installed == nullptr)
        s_Installed = new MaterialRenderLoopServices();
    SetRenderLoopServices(s_Installed);
}

void RemoveMaterialRenderLoop()
{
    // Services that someone else has set since stay in place. Ours are detached before the delete,
    // so the loop is not left with a dangling pointer.
    if (&GetRenderLoopServices() == s_Installed)
        SetRenderLoopServices(nullptr);
    delete s_Installed;
    s_Installed = nullptr;
}
