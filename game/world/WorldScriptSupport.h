#pragma once

#include <cstdint>
#include <string>

#include "game/GameScripts.h"
#include "game/world/DeerTags.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Transform/Transform.h"

namespace VelkoEngine
{
struct AudioSource;
struct Collider;
} // namespace VelkoEngine

// What the world's scripts share: texts and boxed values for messages, the
// slot, and messages sent without requiring a receiver.
namespace WorldScripts
{
using VelkoEngine::AudioSource;
using VelkoEngine::Collider;
using VelkoEngine::GameObject;
using VelkoEngine::Object;
using VelkoEngine::PlayerPrefs;
using VelkoEngine::Transform;
using VelkoEngine::Vector3;
using GameObjectArray = Trellis::ScriptArrayOf<GameObject*>;

inline Trellis::ScriptString* Text(const std::string& text)
{
    return Trellis::NewString(text.c_str());
}

inline std::string ToText(Trellis::ScriptString* text)
{
    return text != nullptr ? Trellis::StringToUTF8(text) : std::string();
}

template <class T> Trellis::ScriptObject* Boxed(T value)
{
    return Trellis::Box(Trellis::ClassOf<T>(), &value);
}

// The log line is followed by the caller's file and line.
inline void Print(const std::string& line, VelkoEngine::ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
{
    VelkoEngine::Debug::Log(Text(line), site);
}

inline void PrintError(const std::string& line, VelkoEngine::ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
{
    VelkoEngine::Debug::LogError(Text(line), site);
}

// The slot of the game being played: the global "saveNum".
inline int32_t CurrentSlot()
{
    return VelkoEngine::PlayerPrefs::GetInt(Text("saveNum"));
}

inline void Broadcast(Ref<VelkoEngine::GameObject> target, const char* message, Trellis::ScriptObject* argument = nullptr)
{
    if (target)
        target->BroadcastMessage(Text(message), argument, VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

inline void Send(Ref<VelkoEngine::GameObject> target, const char* message, Trellis::ScriptObject* argument = nullptr)
{
    if (target)
        target->SendMessage(Text(message), argument, VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

inline VelkoEngine::GameObject* Find(const char* path)
{
    return VelkoEngine::GameObject::Find(Text(path));
}

inline std::string NameOf(Ref<VelkoEngine::Object> object)
{
    return object ? ToText(object->name()) : std::string();
}

// The tag of the object `component` sits on, or empty.
inline std::string ObjectTag(Ref<VelkoEngine::Component> component)
{
    return component ? ToText(component->gameObject()->tag()) : std::string();
}

// A new copy of `prefab` at `position`, unrotated; null when the prefab is
// missing.
inline VelkoEngine::GameObject* InstantiateAt(Ref<VelkoEngine::GameObject> prefab, const VelkoEngine::Vector3& position)
{
    if (!prefab)
        return nullptr;
    return static_cast<VelkoEngine::GameObject*>(VelkoEngine::Object::Instantiate(prefab, position, VelkoEngine::Quaternion::identity()));
}
// The script type of engine class `className`; null when its area is not
// in the engine.
inline Trellis::ScriptSystemType* EngineType(const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", className);
    return klass != nullptr ? Trellis::GetSystemType(klass) : nullptr;
}

// The character controller's script type; null without the physics area.
inline Trellis::ScriptSystemType* ControllerType()
{
    static Trellis::ScriptSystemType* type = EngineType("CharacterController");
    return type;
}

// `behaviour`'s component of engine class `className`, or null.
template <class T> T* EngineComponent(VelkoEngine::Component* behaviour, Trellis::ScriptSystemType* type)
{
    return type != nullptr ? static_cast<T*>(behaviour->GetComponent(type)) : nullptr;
}

// `object`'s component of the engine script type `type` (a caller may keep
// the type it looked up once), or null.
template <class T> T* ComponentOfType(Ref<VelkoEngine::GameObject> object, Trellis::ScriptSystemType* type)
{
    if (!object || type == nullptr)
        return nullptr;
    return static_cast<T*>(object->GetComponent(type));
}

// `object`'s component of engine class `className`, or null.
template <class T> T* ComponentOf(VelkoEngine::GameObject* object, const char* className)
{
    return ComponentOfType<T>(object, EngineType(className));
}

// `object`'s component of the game script class `className`, or null.
template <class T> T* GameScriptOf(Ref<VelkoEngine::GameObject> object, const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", className);
    if (klass == nullptr || !object)
        return nullptr;
    Ref found = static_cast<T*>(object->GetComponent(Trellis::GetSystemType(klass)));
    return found ? found.get() : nullptr;
}

// Whether `other` (a collider met by a trigger) is the deer's.
inline bool EnteredByDeer(Ref<VelkoEngine::Component> other)
{
    return other && TagIsDeer(ObjectTag(other));
}

// `self`'s component of engine class `className`, or null.
template <class T> T* OwnComponent(VelkoEngine::Component* self, const char* className)
{
    return EngineComponent<T>(self, EngineType(className));
}
} // namespace WorldScripts
