/*
 * Plays a character's sound and creates its effect and prefab where it stands.
 */
#include "game/story/QuestTalker.h"

#include "scripting-api/Audio/Audio.h"

namespace StoryScripts
{
void QuestTalker::SpawnAt(GameObject* prefab, VelkoEngine::AudioClip* sound, GameObject* effect)
{
    static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
    // A null sound or missing audio source skips only the sound; the effect and prefab still
    // follow.
    if (sound != nullptr)
        if (auto* source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); Alive(source))
            source->PlayOneShot(sound);
    const Vector3 at = transform()->position();
    InstantiateAt(effect, at);
    InstantiateAt(prefab, at);
}
} // namespace StoryScripts
