/*
 * Turns a directional light's shadow map into a screen-sized shadow texture by drawing one
 * full-screen quad with a hidden material. CollectShadows drives it: it sets the keywords for
 * reading the map, binds and clears a pooled texture, runs the light's command buffers, draws the
 * quad, and then leaves the keywords set for receivers that sample the result. The material is
 * shared by later calls. The texture returned comes from the temporary pool and may be null;
 * nothing here gives it back.
 */
#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Textures/RenderTexture.h"

using Velko::Material;

namespace
{
// Made on first use and kept for the run: hidden and not saved.
PPtr<Material> s_ShadowCollectionMaterial;

Material* GetShadowCollectionMaterial()
{
    Material* kept = s_ShadowCollectionMaterial.Get();
    if (kept != nullptr && kept->GetShader() != nullptr)
        return kept;
    Shader* shader = Shader::Find("Hidden/Internal-PrePassCollectShadows");
    if (shader == nullptr)
        return nullptr;
    // The shader went and came back (a reload): the kept material takes it.
    if (kept != nullptr)
    {
        kept->SetShader(shader);
        return kept;
    }
    Material* material = Material::CreateMaterial(shader, 61);
    // A failed creation stores 0, so the next call finds nothing kept and tries again.
    s_ShadowCollectionMaterial.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    return material;
}

const ShaderPropertyID& ShadowMapTextureID()
{
    static const ShaderPropertyID s_ID("_ShadowMapTexture");
    return s_ID;
}

// Falls back to subshader 0 whenever the 5x5 filter is not wanted, not allowed or not found; it
// also needs a shader level of 30 or more.
int ShadowCollectionSubShader(const Shader& shader, int shadowType)
{
    if (shadowType != kShadowsSoft || !SoftShadowsAllowed() || gGraphicsCaps.shaderLevel <= 29)
        return 0;
    const Tintwork::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr)
        return 0;
    static const int s_FilterTag = ShaderTagID("ShadowmapFilter");
    static const int s_PCF5x5 = ShaderTagID("PCF_5x5");
    const int found = shader.GetSubShaderWithTagValue(s_FilterTag, s_PCF5x5);
    return found > 0 ? found : 0;
}
} // namespace

RenderTexture* CollectShadows(Camera& camera, const Light& light, RenderTexture* shadowMap, int shadowType, GlobalShaderState& keywords,
                              bool keepShadowMap)
{
    GfxDevice* device = GetGfxDevicePtr();
    Material* material = GetShadowCollectionMaterial();
    // The map itself is read first: screenSpace false gives SHADOWS_DEPTH, and soft false keeps
    // SHADOWS_SOFT off even for a soft light. This has to precede SetPassWithShader, which is
    // handed these keywords.
    SetShadowKeywords(keywords, kLightDirectional, shadowType, false, false);
    // The camera's pixel size (what -1 asks of the pool while it renders).
    const RectInt rect = camera.GetPixelRectInt();
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), std::max(1, rect.width), std::max(1, rect.height), 0,
                                                       kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (texture != nullptr && device != nullptr)
    {
        texture->SetName("Screenspace ShadowMap");
        RenderTextureSetActiveHelper(texture, 0, -1, 0);
        device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
        LoadFullScreenOrthoMatrix(false, *device, -1.0f, 100.0f);
        device->SetWorldMatrix(Matrix4x4f());
        if (material != nullptr)
            material->SetTexture(ShadowMapTextureID(), shadowMap);
        // The buffers run with the target already bound, and before the pass is set, so that they
        // cannot replace its state.
        ExecuteLightCommandBuffers(light, kLightEventBeforeScreenspaceMask);
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        // With no material or no pass the quad is skipped, and the texture is still returned with
        // the clear colour and whatever the command buffers drew.
        const Tintwork::ChannelBindings* bindings =
            shader != nullptr ? material->SetPassWithShader(0, shader, keywords, ShadowCollectionSubShader(*shader, shadowType)) : nullptr;
        if (bindings != nullptr)
        {
            ChannelAssigns channels;
            ChannelAssignsFromBindings(*bindings, channels);
            // Each corner carries the view ray to the far plane, z the
            // distance along the view.
            const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
            const float farPlane = camera.GetProjectionFar();
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            device->ImmediateBegin(kPrimitiveQuads, &channels);
            for (const auto& corner : corners)
            {
                // For a far plane of 100 and a square 90 degree perspective view, corner (1, 1)
                // becomes the ray (100, 100, -100), sent as (100, 100, 100).
                const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], farPlane));
                const Vector3f ray = worldToCamera.MultiplyPoint3(world);
                device->ImmediateTexCoordAll(ray.x, ray.y, -ray.z);
                device->ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device->ImmediateEnd();
        }
    }
    // Unless told to keep it, the map goes back to the pool here, and the caller must not use it
    // again.
    if (!keepShadowMap && shadowMap != nullptr)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), shadowMap);
    // From here on shaders sample the screen texture, so SHADOWS_SCREEN replaces SHADOWS_DEPTH and
    // a soft light gets SHADOWS_SOFT back.
    SetShadowKeywords(keywords, kLightDirectional, shadowType, true, true);
    ExecuteLightCommandBuffers(light, kLightEventAfterScreenspaceMask);
    return texture;
}
