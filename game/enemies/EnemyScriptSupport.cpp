#include "game/enemies/EnemyScriptSupport.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Audio/Audio.h"

namespace EnemyScripts
{
Trellis::ScriptSystemType* EngineComponentType(const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", className);
    return klass != nullptr ? Trellis::GetSystemType(klass) : nullptr;
}

VelkoEngine::Renderer* AnimalRenderer(VelkoEngine::Component* owner)
{
    auto* own = EngineComponent<VelkoEngine::Renderer>(owner, "Renderer");
    if (Exists(own) || !Exists(owner))
        return own;
    Transform* transform = owner->get_transform();
    for (int32_t i = 0; i < transform->childCount(); ++i)
    {
        auto* child = EngineComponent<VelkoEngine::Renderer>(transform->GetChild(i), "Renderer");
        if (Exists(child))
            return child;
    }
    return nullptr;
}

void PlayOnce(VelkoEngine::Component* owner, VelkoEngine::AudioClip* clip)
{
    if (!Exists(clip))
        return;
    auto* source = EngineComponent<VelkoEngine::AudioSource>(owner, "AudioSource");
    if (Exists(source))
        source->PlayOneShot(clip);
}
} // namespace EnemyScripts
