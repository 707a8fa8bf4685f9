#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"

namespace VelkoEngine
{
struct Camera;
}

// The base of the newer full-screen effects: the device checks, the making
// and caching of the effects' materials, self-disabling, and the border
// drawing. A derived effect names its own CheckResources with
// OverrideCheckResources in its constructor (script classes carry no
// virtual table), so the base's Start and the chain reach the effect's.
struct PostEffectsBase : VelkoEngine::TrellisBehaviour
{
    bool supportHDRTextures = true;
    bool supportDX11 = false;
    bool isSupported = true;

    VelkoEngine::Material* CheckShaderAndCreateMaterial(VelkoEngine::Shader* s, VelkoEngine::Material* m2Create);
    VelkoEngine::Material* CreateMaterial(VelkoEngine::Shader* s, VelkoEngine::Material* m2Create);
    void OnEnable();
    bool CheckSupport();
    // The base's own version: warns that it should be overridden.
    bool CheckResources();
    void Start();
    bool CheckSupport(bool needDepth);
    bool CheckSupport(bool needDepth, bool needHdr);
    bool Dx11Support();
    void ReportAutoDisable();
    bool CheckShader(VelkoEngine::Shader* s);
    void NotSupported();
    void DrawBorder(VelkoEngine::RenderTexture* dest, VelkoEngine::Material* material);
    void Main() {}

    // The effect's CheckResources (the base's when it names none).
    bool RunCheckResources() { return m_CheckResources != nullptr ? m_CheckResources(*this) : CheckResources(); }
    // The camera of this game object, or null.
    VelkoEngine::Camera* OwnCamera();
    // Asks the camera for its depth texture, keeping the modes it has.
    static void AddDepthFlag(VelkoEngine::Camera& camera);

protected:
    template <class T> void OverrideCheckResources()
    {
        m_CheckResources = [](PostEffectsBase& self) { return static_cast<T&>(self).CheckResources(); };
    }

private:
    bool (*m_CheckResources)(PostEffectsBase&) = nullptr;
};

namespace Effects
{
// Whether the base's checks passed; reports the disabling otherwise.
bool Checked(PostEffectsBase& effect);
} // namespace Effects

// The registration of an effect of either family: a script of the kits'
// assembly whose script parent is `Parent`.
template <class T, class Parent = PostEffectsBase> class EffectScript : public ScriptBehaviourRegistration<T, Parent>
{
public:
    explicit EffectScript(const char* name, typename ScriptBehaviourRegistration<T, Parent>::DescribeFunction describe = nullptr)
        : ScriptBehaviourRegistration<T, Parent>(Effects::kEffectsAssemblyName, "", name, describe)
    {
    }
};
