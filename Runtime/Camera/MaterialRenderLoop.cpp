#include "Runtime/Camera/MaterialRenderLoop.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SkyboxDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
MaterialRenderLoopServices* s_Installed = nullptr;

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
    default:
        return kPassAlways;
    }
}
} // namespace

void ChannelAssignsFromBindings(const Tintwork::ChannelBindings& bindings, ChannelAssigns& out)
{
    out = ChannelAssigns();
    for (int target = 0; target < Tintwork::kChannelTargetCount && target < ChannelAssigns::kVertexComponentCount; ++target)
        if (bindings.source[target] >= 0)
            out.Bind(bindings.source[target], target);
}

bool MaterialRenderLoopServices::DescribeMaterial(int32_t materialID, RenderMaterialInfo& out)
{
    out = RenderMaterialInfo();
    Material* material = MaterialFromID(materialID);
    if (material == nullptr)
        return false;
    out.materialID = materialID;
    Shader* shader = material->GetShaderOrError();
    out.shaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    out.queue = material->GetRenderQueue();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
    {
        // Nothing the device can run: no pass draws.
        out.forwardSubShader = -1;
        out.passCount = 0;
        return true;
    }
    out.forwardSubShader = runtime->m_ActiveSubShader;
    const Tintwork::SubShader& sub = runtime->GetActiveSubShader();
    out.passCount = int(std::min<size_t>(sub.m_Passes.size(), kMaxRenderPasses));
    for (int p = 0; p < out.passCount; ++p)
        out.passTypes[p] = uint8_t(PassTypeOf(*sub.m_Passes[size_t(p)]));
    out.hasForwardAdd = sub.m_HasForwardAdd;
    return true;
}

bool MaterialRenderLoopServices::SetPass(const QueuedObject& object, int passIndex)
{
    Material* material = MaterialFromID(object.materialID);
    if (material == nullptr)
        return false;
    const int subShader = (object.subShaderIndex & 0x7FFF) == kSubShaderNotChosen ? -1 : int(object.subShaderIndex & 0x7FFF);
    const Tintwork::ChannelBindings* bindings = material->SetPass(passIndex, GetGlobalShaderState(), subShader);
    if (bindings == nullptr)
        return false;
    ChannelAssignsFromBindings(*bindings, m_Channels);
    return true;
}

void MaterialRenderLoopServices::DrawObject(const QueuedObject& object)
{
    if (object.visibleNode != nullptr && object.visibleNode->renderer != nullptr)
        object.visibleNode->renderer->Render(object.subsetIndex, m_Channels);
}

void MaterialRenderLoopServices::DrawSkybox(Camera& camera, int32_t materialID)
{
    if (Material* material = MaterialFromID(materialID))
        ::DrawSkybox(*material, camera);
}

void InstallMaterialRenderLoop()
{
    if (s_Installed == nullptr)
        s_Installed = new MaterialRenderLoopServices();
    SetRenderLoopServices(s_Installed);
}

void RemoveMaterialRenderLoop()
{
    if (&GetRenderLoopServices() == s_Installed)
        SetRenderLoopServices(nullptr);
    delete s_Installed;
    s_Installed = nullptr;
}
