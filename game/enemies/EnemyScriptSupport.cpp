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

void PlayOnce(VelkoEngine::Component* owner, VelkoEngine::AudioClip* clip)
{
    if (!Exists(clip))
        return;
    auto* source = EngineComponent<VelkoEngine::AudioSource>(owner, "AudioSource");
    if (Exists(source))
        source->PlayOneShot(clip);
}
} // namespace EnemyScripts
