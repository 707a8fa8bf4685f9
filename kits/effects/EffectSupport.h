#pragma once

#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// What the image effects share: their assembly, shader property ids by
// name, and the texts of their messages.
namespace Effects
{
// The effects are script components of the kits' assembly.
inline constexpr const char* kEffectsAssemblyName = "KitScripts.dll";

// A shader property's id, looked up again whenever the engine's property
// table restarts (a plain integer would then name another property).
class EffectProperty
{
public:
    explicit EffectProperty(const char* name) : m_Id(name) {}
    int32_t Id() const { return m_Id.Get(); }

private:
    ShaderPropertyID m_Id;
};

inline Trellis::ScriptString* Text(const std::string& text)
{
    return Trellis::NewString(text.c_str());
}

// The object's text form (its name and class), for messages.
std::string TextOf(VelkoEngine::Object* object);

// Whether the engine object exists (not null, not destroyed).
inline bool Exists(VelkoEngine::Object* object)
{
    return VelkoEngine::Object::op_Implicit(object);
}

inline void SetFloat(VelkoEngine::Material* m, const EffectProperty& p, float v)
{
    m->SetFloat(p.Id(), v);
}
void SetVector(VelkoEngine::Material* m, const EffectProperty& p, const VelkoEngine::Vector4& v);
inline void SetTexture(VelkoEngine::Material* m, const EffectProperty& p, VelkoEngine::Texture* t)
{
    m->SetTexture(p.Id(), t);
}
void SetColor(VelkoEngine::Material* m, const EffectProperty& p, const VelkoEngine::Color& c);

// A stored downsample as the shift an effect can use on a width x height
// source: from 0 up to the largest that leaves its shorter edge a pixel.
int32_t DownsampleShift(int32_t downsample, int32_t width, int32_t height);

// A temporary texture of the pool, made bilinear when asked.
VelkoEngine::RenderTexture* Temporary(int32_t width, int32_t height, VelkoEngine::RenderTextureFormat format = VelkoEngine::RenderTextureFormat::Default,
                                      bool bilinear = false);
} // namespace Effects
