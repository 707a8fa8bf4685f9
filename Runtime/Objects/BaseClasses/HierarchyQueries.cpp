#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"

#include <functional>
#include <set>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
bool IsScriptClassOrDerived(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    if (klass == base)
        return true;
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    return hooks.classIsSubclassOf != nullptr && hooks.classIsSubclassOf(klass, base);
}

ScriptingClassPtr ScriptClassOfComponent(Component& component)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    return hooks.getComponentScriptClass ? hooks.getComponentScriptClass(component) : nullptr;
}

// Every component of the game object the filter accepts, then the same for
// each child's game object in child order.
void CollectInHierarchy(GameObject& gameObject, const std::function<bool(GameObject&, int)>& accept, std::vector<Component*>& output)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (accept(gameObject, i))
            output.push_back(gameObject.GetComponentPtrAtIndex(i));
    }
    Transform* transform = GetTransformOf(gameObject);
    if (transform == nullptr)
        return;
    for (Transform* child : transform->GetChildren())
    {
        if (GameObject* childObject = child->GetGameObjectPtr())
            CollectInHierarchy(*childObject, accept, output);
    }
}

// The game object an object stands for in the hierarchy, or null.
const GameObject* HierarchyGameObject(const Object* object)
{
    if (const GameObject* gameObject = dynamic_cast<const GameObject*>(object))
        return gameObject;
    if (const Component* component = dynamic_cast<const Component*>(object))
        return component->GetGameObjectPtr();
    return nullptr;
}
} // namespace

Object* GetObjectByInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

GameObject* FindGameObjectWithTag(uint32_t tag)
{
    const GameObjectList& tagged = GameObject::GetActiveTaggedGameObjects();
    for (GameObjectList::const_iterator it = tagged.begin(); it != tagged.end(); ++it)
    {
        if (it->GetTag() == tag)
            return &*it;
    }
    return nullptr;
}

Component* FindMainCamera()
{
    const GameObjectList& tagged = GameObject::GetActiveTaggedGameObjects();
    for (GameObjectList::const_iterator it = tagged.begin(); it != tagged.end(); ++it)
    {
        if (it->GetTag() != TagManager::kMainCameraTag)
            continue;
        Behaviour* camera = dynamic_cast<Behaviour*>(it->QueryComponentExact(ClassID::Camera));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

Component* FindComponentInParents(GameObject& gameObject, int32_t classID)
{
    for (GameObject* node = &gameObject; node != nullptr;)
    {
        if (Component* component = node->QueryComponentExact(classID))
            return component;
        Transform* transform = GetTransformOf(*node);
        Transform* parent = transform ? transform->GetParent() : nullptr;
        node = parent ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

Component* GetComponentByClassOrScript(GameObject& gameObject, int32_t classID, Object* script)
{
    if (classID != ClassID::TrellisBehaviour)
        return gameObject.QueryComponentDerived(classID);
    if (script == nullptr)
        return nullptr;
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    ScriptingClassPtr scriptClass = hooks.getScriptClass ? hooks.getScriptClass(*script) : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), ClassID::TrellisBehaviour))
            continue;
        if (component->GetCachedScriptingObject() != nullptr && IsScriptClassOrDerived(ScriptClassOfComponent(*component), scriptClass))
            return component;
    }
    return nullptr;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int32_t classID, std::vector<Component*>& output)
{
    CollectInHierarchy(
        gameObject,
        [&](GameObject& node, int index)
        {
            return (includeInactive || node.IsActiveInHierarchy()) && node.GetComponentPtrAtIndex(index) != nullptr &&
                   Object::IsDerivedFrom(node.GetComponentClassIDAtIndex(index), classID);
        },
        output);
}

void CollectComponentsDerivedInHierarchy(GameObject& gameObject, int32_t classID, std::vector<Component*>& output)
{
    GetComponentsInChildren(gameObject, true, classID, output);
}

void CollectComponentsExactInHierarchy(GameObject& gameObject, int32_t classID, std::vector<Component*>& output)
{
    CollectInHierarchy(
        gameObject,
        [&](GameObject& node, int index)
        { return node.GetComponentPtrAtIndex(index) != nullptr && node.GetComponentClassIDAtIndex(index) == classID; },
        output);
}

TempString GetHierarchyPath(const Object* object)
{
    const GameObject* gameObject = HierarchyGameObject(object);
    if (gameObject == nullptr)
        return TempString();
    const Transform* transform = GetTransformOf(*gameObject);
    if (transform == nullptr)
        return TempString(gameObject->GetName());
    return TempString(std::string_view(transform->GetTransformPath()));
}

TempString GetHierarchyPathMessage(const Object* object)
{
    const TempString path = GetHierarchyPath(object);
    if (path.empty())
        return TempString();
    return FormatTempString("Scene hierarchy path \"%s\"", path.c_str());
}

std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    if (object->GetClassID() == ClassID::TrellisBehaviour)
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        ScriptingClassPtr klass = ScriptClassOfComponent(static_cast<Component&>(*object));
        const char* name = (klass && hooks.getClassName) ? hooks.getClassName(klass) : nullptr;
        if (name != nullptr)
        {
            const char* nameSpace = hooks.getClassNamespace ? hooks.getClassNamespace(klass) : nullptr;
            if (nameSpace != nullptr && nameSpace[0] != '\0')
                return FormatString("%s (%s.%s)", object->GetName(), nameSpace, name);
            return FormatString("%s (%s)", object->GetName(), name);
        }
    }
    return FormatString("%s (VelkoEngine.%s)", object->GetName(), Object::ClassIDToString(object->GetClassID()).c_str());
}

void SendMessageToEveryActiveGameObject(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    Object::FindAllObjectsOfType(ClassID::GameObject, &gameObjects, false);
    std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemTempAlloc>> activeIDs;
    for (Object* object : gameObjects)
    {
        if (static_cast<GameObject*>(object)->IsActiveInHierarchy())
            activeIDs.insert(object->GetInstanceID());
    }
    for (int32_t instanceID : activeIDs)
    {
        GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            gameObject->SendMessageAny(message, data);
    }
}
