/*
 * Gives image effects their platform checks, their materials and a few helpers for properties and
 * temporary textures. CheckSupport first sets isSupported back to true, so it has to run before
 * the material checks, whose failures it would otherwise erase. Failures of platform or shader
 * support meet in NotSupported, which clears the flag and disables the component. Checked then
 * reads that flag to decide whether to report the effect as disabled.
 */
#include "kits/effects/PostEffectsBase.h"

#include <algorithm>
#include <cmath>

#include "kits/effects/EffectQuads.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;

namespace Effects
{
std::string TextOf(Object* object)
{
    if (object == nullptr)
        return "null";
    // ToString may give a null string, which becomes empty text so that messages can still be
    // joined.
    Trellis::ScriptString* text = object->ToString();
    return text != nullptr ? Trellis::StringToUTF8(text) : std::string();
}

void SetVector(Material* m, const EffectProperty& p, const Vector4& v)
{
    // The vector travels as a colour, with x, y, z and w in r, g, b and a.
    m->SetColor(p.Id(), Color(v.x, v.y, v.z, v.w));
}

void SetColor(Material* m, const EffectProperty& p, const Color& c)
{
    m->SetColor(p.Id(), c);
}

int32_t DownsampleShift(int32_t downsample, int32_t width, int32_t height)
{
    // Counts how often the shorter edge can be halved before it reaches 1, so that a shift by the
    // result never brings a positive size to 0. For 1920 by 1080 the limit is 10, as 1080 >> 10 is
    // 1; a request of 12 becomes 10 and a negative one 0.
    int32_t largest = 0;
    for (int32_t edge = std::min(width, height); edge > 1; edge >>= 1)
        ++largest;
    return std::clamp(downsample, 0, largest);
}

RenderTexture* Temporary(int32_t width, int32_t height, RenderTextureFormat format, bool bilinear)
{
    // The 0 asks for no depth buffer. The result can be missing, hence the test before the filter
    // is set.
    RenderTexture* texture = RenderTexture::GetTemporary(width, height, 0, format);
    if (bilinear && Exists(texture))
        texture->set_filterMode(FilterMode::Bilinear);
    return texture;
}

bool Checked(PostEffectsBase& effect)
{
    // Runs no check itself: it relies on the flag left by an earlier one.
    if (!effect.isSupported)
        effect.ReportAutoDisable();
    return effect.isSupported;
}
} // namespace Effects

using namespace Effects;

namespace
{
Material* NewEffectMaterial(Shader* s, HideFlags flags)
{
    Material* made = Material::New(s);
    if (!Exists(made))
        return nullptr;
    made->set_hideFlags(flags);
    return made;
}
} // namespace

Material* PostEffectsBase::CheckShaderAndCreateMaterial(Shader* s, Material* m2Create)
{
    if (!Exists(s))
    {
        // Disables the component but leaves isSupported as it was, unlike an unsupported shader
        // below; the null return is what tells the caller.
        Debug::Log(Text("Missing shader in " + TextOf(this)));
        set_enabled(false);
        return nullptr;
    }
    // A material already built on this shader is handed back, so repeated checks create nothing
    // new. If the shader has been exchanged, the comparison fails and a new material is made.
    if (s->isSupported() && Exists(m2Create) && Object::op_Equality(m2Create->shader(), s))
        return m2Create;
    if (!s->isSupported())
    {
        NotSupported();
        Debug::Log(Text("The shader " + TextOf(s) + " on effect " + TextOf(this) + " is not supported on this platform!"));
        return nullptr;
    }
    return NewEffectMaterial(s, HideFlags::DontSave);
}

Material* PostEffectsBase::CreateMaterial(Shader* s, Material* m2Create)
{
    // Unlike CheckShaderAndCreateMaterial, a missing or unsupported shader here yields null
    // without disabling the effect, which suits optional materials.
    if (!Exists(s))
    {
        Debug::Log(Text("Missing shader in " + TextOf(this)));
        return nullptr;
    }
    if (Exists(m2Create) && Object::op_Equality(m2Create->shader(), s) && s->isSupported())
        return m2Create;
    if (!s->isSupported())
        return nullptr;
    return NewEffectMaterial(s, HideFlags::DontSave);
}

void PostEffectsBase::OnEnable()
{
    isSupported = true;
}

bool PostEffectsBase::CheckSupport()
{
    return CheckSupport(false);
}

bool PostEffectsBase::CheckResources()
{
    Debug::LogWarning(Text("CheckResources () for " + TextOf(this) + " should be overwritten."));
    return isSupported;
}

void PostEffectsBase::Start()
{
    RunCheckResources();
}

bool PostEffectsBase::CheckSupport(bool needDepth)
{
    isSupported = true;
    // Both capability flags are filled in before any early return; the overload with needHdr reads
    // supportHDRTextures afterwards.
    supportHDRTextures = SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::ARGBHalf));
    supportDX11 = SystemInfo::graphicsShaderLevel() >= 50 && SystemInfo::supportsComputeShaders();
    if (!SystemInfo::supportsImageEffects() || !SystemInfo::supportsRenderTextures())
    {
        NotSupported();
        return false;
    }
    if (!needDepth)
        return true;
    if (!SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::Depth)))
    {
        NotSupported();
        return false;
    }
    // Reached only when depth is both requested and supported, so other effects leave the camera's
    // depth mode alone. A missing camera does not fail the check.
    if (Camera* camera = OwnCamera())
        AddDepthFlag(*camera);
    return true;
}

bool PostEffectsBase::CheckSupport(bool needDepth, bool needHdr)
{
    const bool supported = CheckSupport(needDepth);
    if (!supported || !needHdr)
        return supported;
    // HDR is tested last, so an effect that fails here may already have switched on the camera's
    // depth texture.
    if (supportHDRTextures)
        return true;
    NotSupported();
    return false;
}

bool PostEffectsBase::Dx11Support()
{
    return supportDX11;
}

void PostEffectsBase::ReportAutoDisable()
{
    Debug::LogWarning(Text("The image effect " + TextOf(this) + " has been disabled as it's not supported on the current platform."));
}

bool PostEffectsBase::CheckShader(Shader* s)
{
    Debug::Log(Text("The shader " + TextOf(s) + " on effect " + TextOf(this) +
                    " is not part of the image effects of version 3.2 and later any more; please install the latest image effects package."));
    // The result is false for any shader, but only a missing or unsupported one also disables the
    // effect.
    if (!Exists(s) || !s->isSupported())
        NotSupported();
    return false;
}

void PostEffectsBase::NotSupported()
{
    set_enabled(false);
    isSupported = false;
}

void PostEffectsBase::DrawBorder(RenderTexture* dest, Material* material)
{
    DrawBorderQuads(dest, material);
}

void PostEffectsBase::AddDepthFlag(Camera& camera)
{
    // The bit is OR-ed in, so modes that other effects requested on the same camera stay set.
    camera.set_depthTextureMode(
        static_cast<DepthTextureMode>(static_cast<int32_t>(camera.depthTextureMode()) | static_cast<int32_t>(DepthTextureMode::Depth)));
}

Camera* PostEffectsBase::OwnCamera()
{
    // The type is looked up on the first call and kept for all later ones.
    static Trellis::ScriptSystemType* const cameraType = Trellis::GetSystemType(Trellis::ClassOf<Camera>());
    auto* camera = static_cast<Camera*>(GetComponent(cameraType));
    return Exists(camera) ? camera : nullptr;
}

namespace
{
const EffectScript<PostEffectsBase, TrellisBehaviour> s_PostEffectsBase("PostEffectsBase", [](auto& c) {
    c.template Method<&PostEffectsBase::Main>("Main");
});
} // namespace
