#pragma once

#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// What the enemies' scripts share beyond the world's helpers.
namespace EnemyScripts
{
using namespace WorldScripts;
using ObjectArray = Trellis::ScriptArrayOf<VelkoEngine::Object*>;

// The reflection type of an engine component class by name; null when its
// area is not in the engine.
Trellis::ScriptSystemType* EngineComponentType(const char* className);

template <class T> T* EngineComponent(VelkoEngine::Component* owner, const char* className)
{
    Trellis::ScriptSystemType* type = EngineComponentType(className);
    return type != nullptr && VelkoEngine::Object::op_Implicit(owner) ? static_cast<T*>(owner->GetComponent(type)) : nullptr;
}

inline bool Exists(VelkoEngine::Object* object)
{
    return VelkoEngine::Object::op_Implicit(object);
}

inline std::string TagOf(VelkoEngine::GameObject* object)
{
    return Exists(object) ? ToText(object->get_tag()) : std::string();
}

inline std::string TagOf(VelkoEngine::Component* component)
{
    return Exists(component) ? ToText(component->get_tag()) : std::string();
}

// Single play for now: the game has no network session yet, so every
// networked branch takes its offline form.
inline bool InNetworkGame()
{
    return false;
}

inline void SendUpwards(VelkoEngine::Component* from, const char* message, Trellis::ScriptObject* argument = nullptr)
{
    if (Exists(from))
        from->SendMessageUpwards(Text(message), argument, VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

// The renderer that draws the animal: its own, or else its first child's
// (the prefab's picture comes before its other drawn children).
VelkoEngine::Renderer* AnimalRenderer(VelkoEngine::Component* owner);

// Play `clip` once on the object's audio source, when both are there.
void PlayOnce(VelkoEngine::Component* owner, VelkoEngine::AudioClip* clip);
} // namespace EnemyScripts
