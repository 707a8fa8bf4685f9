#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/animation/vexoSpriteAnimation.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/vexoKitLog.h"

// What the kit's sprite scripts share: the engine object behind a script
// object, text and array conversions, their registrations' forms and the
// fields the rectangle kinds show, the factories' component adding, and the
// record lookups of collections and animation libraries.
namespace VexoScripts
{
using VexoKit::VexoLogError;

template <class T> T* NativeOf(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

inline std::string Utf8(Trellis::ScriptString* s)
{
    return Trellis::StringToUTF8(s);
}

template <class T, class Parent = VelkoEngine::TrellisBehaviour> using KitScript = ScriptBehaviourRegistration<T, Parent>;

// Fields scripts read that are never stored.
inline constexpr uint32_t kRuntimeField = Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized;

// The runtime fields the rectangle kinds hold before their stored ones.
template <class Kind, class Registration> void RectKindMeshFields(Registration& c)
{
    c.Field("mesh", &Kind::mesh, kRuntimeField);
    c.Field("meshUvs", &Kind::meshUvs, kRuntimeField);
    c.Field("meshVertices", &Kind::meshVertices, kRuntimeField);
    c.Field("meshColors", &Kind::meshColors, kRuntimeField);
    c.Field("meshNormals", &Kind::meshNormals, kRuntimeField);
    c.Field("meshTangents", &Kind::meshTangents, kRuntimeField);
    c.Field("meshIndices", &Kind::meshIndices, kRuntimeField);
}

// And the collider rectangle they hold after them.
template <class Kind, class Registration> void RectKindBoundsFields(Registration& c)
{
    c.Field("boundsCenter", &Kind::boundsCenter, kRuntimeField);
    c.Field("boundsExtents", &Kind::boundsExtents, kRuntimeField);
}

// A new kit component of the class on the game object, or null (reported).
inline ScriptingObjectPtr AddKitComponent(::GameObject& gameObject, ScriptingClassPtr klass)
{
    std::string error;
    auto* added = dynamic_cast<::TrellisBehaviour*>(AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error));
    if (added == nullptr || added->GetInstance() == nullptr)
    {
        VexoLogError("Unable to add a kit component to '" + std::string(gameObject.GetName()) + "': " + error);
        return nullptr;
    }
    return added->GetInstance();
}

inline ::GameObject* NativeGameObject(VelkoEngine::GameObject* gameObject)
{
    return NativeOf<::GameObject>(gameObject);
}

// The first frame of the library's clip, or null.
inline const VexoKit::vexoSpriteAnimationFrame* FirstFrameOf(vexoSpriteAnimation* library, int32_t clipId)
{
    VexoKit::vexoSpriteAnimation* data = library != nullptr ? library->Data() : nullptr;
    VexoKit::vexoSpriteAnimationClip* clip = data != nullptr ? data->GetClipById(clipId) : nullptr;
    return clip != nullptr && clip->FrameCount() > 0 ? (*clip->frames)[0].get() : nullptr;
}

template <class T> std::vector<T> CollectionValues(Trellis::ScriptArrayOf<T>* array)
{
    return array != nullptr ? std::vector<T>(array->Data(), array->Data() + array->Length()) : std::vector<T>();
}

template <class T, class From, class Each> Trellis::ScriptArrayOf<T>* StoredArray(const std::vector<From>& values, Each&& each)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::transform(values.begin(), values.end(), array->Data(), each);
    return array;
}

template <class T> Trellis::ScriptArrayOf<T>* StoredValues(const std::vector<T>& values)
{
    return StoredArray<T>(values, [](const T& v) { return v; });
}

// The stored record of a sprite id of the collection to use.
inline vexoSpriteDefinition* InstDefinition(vexoSpriteCollectionData& collection, int32_t id)
{
    vexoSpriteCollectionData* used = collection.inst();
    return used != nullptr && id >= 0 && static_cast<size_t>(id) < Trellis::ScriptArrayLength(used->spriteDefinitions)
               ? used->spriteDefinitions->At(static_cast<size_t>(id))
               : nullptr;
}

inline vexoSpriteAnimationClip* RecordIn(vexoSpriteAnimation* library, const VexoKit::vexoSpriteAnimationClip* clip)
{
    return library != nullptr ? library->RecordOf(clip) : nullptr;
}
} // namespace VexoScripts
