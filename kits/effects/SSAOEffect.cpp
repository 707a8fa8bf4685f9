/*
 * Renders an occlusion texture at reduced size, blurs it if asked, and combines it with the source
 * picture. OnEnable requests the depth-normals texture, and Start checks the device and the shader
 * and records the outcome in m_Supported, which OnRenderImage tests on each frame. The material is
 * destroyed by OnDisable, so OnRenderImage calls CreateMaterials again before drawing. Passes 0 to
 * 2 sample the occlusion, pass 3 blurs and pass 4 combines.
 */
#include "kits/effects/SSAOEffect.h"

#include <algorithm>
#include <cmath>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/ImageEffectScripts.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kSSAORandomTexture("_RandomTexture");
const EffectProperty kSSAOFarCorner("_FarCorner");
const EffectProperty kSSAONoiseScale("_NoiseScale");
const EffectProperty kSSAOParams("_Params");
const EffectProperty kSSAOTexelOffsetScale("_TexelOffsetScale");
const EffectProperty kSSAOTexture("_SSAO");
} // namespace

Material* SSAOEffect::CreateMaterial(Shader* shader)
{
    if (!Exists(shader))
        return nullptr;
    // The material is made by code and hidden from saving, so its lifetime is this effect's to
    // manage through DestroyMaterial.
    Material* material = Material::New(shader);
    if (Exists(material))
        material->set_hideFlags(HideFlags::HideAndDontSave);
    return material;
}

void SSAOEffect::DestroyMaterial(Material* material)
{
    if (Exists(material))
        Object::DestroyImmediate(material);
}

void SSAOEffect::OnDisable()
{
    // The pointer is not reset here; CreateMaterials tests it with Exists before it decides to
    // make another.
    DestroyMaterial(m_SSAOMaterial);
}

void SSAOEffect::Start()
{
    if (!SystemInfo::supportsImageEffects() || !SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::Depth)))
    {
        m_Supported = false;
        set_enabled(false);
        return;
    }
    CreateMaterials();
    // OnRenderImage addresses passes by number up to 4, so a shader with any other count than five
    // is turned down before a frame is drawn.
    if (!Exists(m_SSAOMaterial) || m_SSAOMaterial->passCount() != 5)
    {
        m_Supported = false;
        set_enabled(false);
        return;
    }
    m_Supported = true;
}

void SSAOEffect::OnEnable()
{
    static Trellis::ScriptSystemType* const cameraType = Trellis::GetSystemType(Trellis::ClassOf<Camera>());
    auto* camera = static_cast<Camera*>(GetComponent(cameraType));
    // The flag is ORed in, so depth modes that other effects have asked for stay set.
    if (Exists(camera))
        camera->set_depthTextureMode(
            static_cast<DepthTextureMode>(static_cast<int32_t>(camera->depthTextureMode()) | static_cast<int32_t>(DepthTextureMode::DepthNormals)));
}

void SSAOEffect::CreateMaterials()
{
    // Does nothing while the material exists, which makes it cheap to call on each frame. The
    // random texture is bound only at creation, so one assigned later is not bound until the
    // material is made again.
    if (!Exists(m_SSAOMaterial) && Exists(m_SSAOShader) && m_SSAOShader->isSupported())
    {
        m_SSAOMaterial = CreateMaterial(m_SSAOShader);
        SetTexture(m_SSAOMaterial, kSSAORandomTexture, m_RandomTexture);
    }
}

void SSAOEffect::OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination)
{
    if (!m_Supported || !Exists(m_SSAOShader) || !m_SSAOShader->isSupported())
    {
        set_enabled(false);
        return;
    }
    CreateMaterials();
    // The limits are written back to the public fields. Two of them guard divisions below:
    // downsampling stays at 1 or more, and attenuation at 0.2 or more, so its reciprocal is at
    // most 5.
    m_Downsampling = std::clamp(m_Downsampling, 1, 6);
    m_Radius = std::clamp(m_Radius, 0.05f, 1.0f);
    m_MinZ = std::clamp(m_MinZ, 0.00001f, 0.5f);
    m_OcclusionIntensity = std::clamp(m_OcclusionIntensity, 0.5f, 4.0f);
    m_OcclusionAttenuation = std::clamp(m_OcclusionAttenuation, 0.2f, 2.0f);
    m_Blur = std::clamp(m_Blur, 0, 4);

    // Integer division: a 1920 by 1080 source with downsampling 2 gives 960 by 540.
    VelkoEngine::RenderTexture* rtAO = VelkoEngine::RenderTexture::GetTemporary(source->width() / m_Downsampling, source->height() / m_Downsampling, 0);
    static Trellis::ScriptSystemType* const cameraType = Trellis::GetSystemType(Trellis::ClassOf<Camera>());
    auto* camera = static_cast<Camera*>(GetComponent(cameraType));
    const float fovY = camera->fieldOfView();
    const float far = camera->farClipPlane();
    // Half the height of the far plane, and x is half its width. With 60 degrees, a far plane at
    // 1000 and aspect 2, y is about 577 and x about 1155.
    const float y = std::tan(fovY * 0.017453292f * 0.5f) * far;
    const float x = y * camera->aspect();
    Material* m = m_SSAOMaterial;
    SetVector(m, kSSAOFarCorner, Vector4(x, y, far, 0.0f));
    // A size of 1 by 1 stands in when there is no random texture, so the scale below does not
    // divide by zero.
    int32_t noiseWidth = 1, noiseHeight = 1;
    if (Exists(m_RandomTexture))
    {
        noiseWidth = m_RandomTexture->width();
        noiseHeight = m_RandomTexture->height();
    }
    // How many times the noise fits across the occlusion texture: 960 pixels over a 64 pixel noise
    // gives 15.
    SetVector(m, kSSAONoiseScale,
              Vector4(static_cast<float>(rtAO->width()) / static_cast<float>(noiseWidth), static_cast<float>(rtAO->height()) / static_cast<float>(noiseHeight), 0.0f, 0.0f));
    SetVector(m, kSSAOParams, Vector4(m_Radius, m_MinZ, 1.0f / m_OcclusionAttenuation, m_OcclusionIntensity));
    const bool doBlur = m_Blur > 0;
    // The sample count's value is the pass number. The source is handed over only when no blur
    // follows.
    Graphics::Blit(doBlur ? nullptr : source, rtAO, m, static_cast<int32_t>(m_SampleCount));
    if (doBlur)
    {
        VelkoEngine::RenderTexture* rtBlurX = VelkoEngine::RenderTexture::GetTemporary(source->width(), source->height(), 0);
        // The blur step as a fraction of the picture's width: m_Blur 2 at 1920 pixels is about
        // 0.00104. The first pass steps along x only, the second along y only.
        SetVector(m, kSSAOTexelOffsetScale, Vector4(static_cast<float>(m_Blur) / static_cast<float>(source->width()), 0.0f, 0.0f, 0.0f));
        SetTexture(m, kSSAOTexture, rtAO);
        Graphics::Blit(nullptr, rtBlurX, m, 3);
        // The first blur has already read the occlusion, so its texture can go back before the
        // next one is taken.
        VelkoEngine::RenderTexture::ReleaseTemporary(rtAO);
        VelkoEngine::RenderTexture* rtBlurY = VelkoEngine::RenderTexture::GetTemporary(source->width(), source->height(), 0);
        SetVector(m, kSSAOTexelOffsetScale, Vector4(0.0f, static_cast<float>(m_Blur) / static_cast<float>(source->height()), 0.0f, 0.0f));
        SetTexture(m, kSSAOTexture, rtBlurX);
        Graphics::Blit(source, rtBlurY, m, 3);
        VelkoEngine::RenderTexture::ReleaseTemporary(rtBlurX);
        // The blurred result takes over the name, so the combine and the last release serve both
        // paths, blurred or not.
        rtAO = rtBlurY;
    }
    SetTexture(m, kSSAOTexture, rtAO);
    Graphics::Blit(source, destination, m, 4);
    VelkoEngine::RenderTexture::ReleaseTemporary(rtAO);
}

namespace
{
// The nested type is registered under its outer class's name and a slash.
const Trellis::ClassRegistrationOf<SSAOEffect::SSAOSamples> s_SSAOSamples(kEffectsAssemblyName, "", "SSAOEffect/SSAOSamples", [](auto& c) {
    c.EnumValue("Low", SSAOEffect::SSAOSamples::Low);
    c.EnumValue("Medium", SSAOEffect::SSAOSamples::Medium);
    c.EnumValue("High", SSAOEffect::SSAOSamples::High);
});
// Its OnRenderImage is registered here first, with the opaque-stage marker,
// so the camera's filter chain finds this one.
const EffectScript<SSAOEffect, VelkoEngine::TrellisBehaviour> s_SSAOEffect("SSAOEffect", [](auto& c) {
    c.Field("m_Radius", &SSAOEffect::m_Radius);
    c.Field("m_SampleCount", &SSAOEffect::m_SampleCount);
    c.Field("m_OcclusionIntensity", &SSAOEffect::m_OcclusionIntensity);
    c.Field("m_Blur", &SSAOEffect::m_Blur);
    c.Field("m_Downsampling", &SSAOEffect::m_Downsampling);
    c.Field("m_OcclusionAttenuation", &SSAOEffect::m_OcclusionAttenuation);
    c.Field("m_MinZ", &SSAOEffect::m_MinZ);
    c.Field("m_SSAOShader", &SSAOEffect::m_SSAOShader);
    c.Field("m_RandomTexture", &SSAOEffect::m_RandomTexture);
    c.template Method<&SSAOEffect::OnRenderImage>("OnRenderImage").template Attribute<ImageEffectOpaque>();
});
// OnRenderImage reads the camera's settings directly from the component, so the class declares
// that it needs one.
const VelkoEngine::ClassAttributes<SSAOEffect> s_SSAOEffectAttributes{VelkoEngine::RequiresComponents<VelkoEngine::Camera>()};
} // namespace
