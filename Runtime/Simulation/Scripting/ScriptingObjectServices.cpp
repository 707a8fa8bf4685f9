#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"

#include <atomic>

#include "Core/Misc/Hook.h"
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferFlags.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/SceneObjectFilter.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

// ---- Object model hooks ------------------------------------------------

namespace
{
uint32_t HookNewPinned(ScriptingObjectPtr wrapper)
{
    return ScriptingGCHandleNewPinned(wrapper);
}

void HookFree(uint32_t handle)
{
    if (handle != 0)
        ScriptingGCHandleFree(handle);
}

void HookSetCachedPtr(ScriptingObjectPtr wrapper, Object* object)
{
    ScriptingObjectSetCachedPtr(wrapper, object);
}

void HookSetInstanceID(ScriptingObjectPtr wrapper, int32_t instanceID)
{
    ScriptingObjectSetInstanceID(wrapper, instanceID);
}

const ObjectScriptingHooks kObjectHooks = {&HookNewPinned, &HookFree, &HookSetCachedPtr, &HookSetInstanceID};

// Script references in stored fields: the full lookup, with the threaded
// path only for reads on the loading thread.
ScriptingObjectPtr ResolveFieldReference(int32_t instanceID, uint32_t transferFlags)
{
    const uint32_t threadedRead = kReadWriteFromSerializedFile | kThreadedReferenceRead;
    return ScriptingObjectForInstanceID(instanceID, (transferFlags & threadedRead) == threadedRead ? int(transferFlags) : 0);
}

void ScheduleDestroy(Object& object, float delay)
{
    ScheduleDelayedDestroy(&object, delay);
}

// Scripts never force: the removal checks of components always apply.
void DestroyChecked(Object& object, bool)
{
    DestroyObjectWithChecks(&object, false);
}

const ScriptDestroyFunctions kDestroyFunctions = {&ScheduleDestroy, &DestroyChecked};

// The depth error of field serialization names the class's script asset.
int32_t ScriptAssetInstanceID(ScriptingClassPtr klass)
{
    TrellisScript* script = TrellisScriptManager::FindRuntimeScript(klass);
    return script != nullptr ? script->GetInstanceID() : 0;
}
} // namespace

void InstallScriptingObjectHooks()
{
    SetObjectScriptingHooks(&kObjectHooks);
    SetScriptFieldObjectResolver(&ResolveFieldReference);
    SetScriptFieldScriptAssetFinder(&ScriptAssetInstanceID);
    SetScriptDestroyFunctions(&kDestroyFunctions);
}

// ---- Wrappers ------------------------------------------------------------

ScriptingObjectPtr ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // The cached field is atomic and published only once the wrapper is
    // bound, so the common case needs no lock; binding takes the lock and
    // looks again, since the loading thread asks for wrappers too.
    if (ScriptingObjectPtr cached = object->GetCachedScriptingObject())
        return cached;
    if (object->GetClassID() == ClassID::TrellisBehaviour)
        return nullptr;
    ScriptingObjectPtr wrapper = CreateScriptingWrapperForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    return BindScriptingWrapperToObject(wrapper, object);
}

ScriptingObjectPtr BindScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object)
{
    ObjectCreationAutoLock lock;
    if (ScriptingObjectPtr existing = object->GetCachedScriptingObject())
        return existing;
    ScriptingObjectSetCachedPtr(wrapper, object);
    ScriptingObjectSetInstanceID(wrapper, object->GetInstanceID());
    object->SetCachedScriptingObject(wrapper);
    return wrapper;
}

ScriptingObjectPtr ScriptingWrapperForLoadedID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return ScriptingWrapperFor(InstanceIDToObject(instanceID));
}

ScriptingObjectPtr ScriptingObjectForInstanceID(int32_t instanceID, int transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    if (transferFlags == 0)
        return ScriptingWrapperForLoadedID(instanceID);
    Object* object = Object::IDToPointerLocked(instanceID, 1);
    if (object == nullptr)
        object = InstanceIDToObjectThreadSafe(instanceID, true);
    return ScriptingWrapperFor(object);
}

ScriptingArrayPtr ScriptingObjectArrayFromPointers(ScriptingObjectPtr const* wrappers, int count, ScriptingClassPtr elementClass)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, int(sizeof(ScriptingObjectPtr)), count);
    for (int i = 0; i < count; ++i)
        ScriptingArraySetElement(array, i, wrappers[i]);
    return array;
}

ScriptingObjectPtr GetOrCreateCachedScriptingObject(void* record, ScriptingClassPtr klass)
{
    ScriptingGCHandle& slot = *static_cast<ScriptingGCHandle*>(record);
    if (slot != 0)
    {
        if (ScriptingObjectPtr alive = ScriptingGCHandleGetTarget(slot))
            return alive;
        ScriptingGCHandleFree(slot);
        slot = 0;
    }
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    slot = ScriptingGCHandleNewPinned(object);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + Trellis::kObjectHeaderSize) = record;
    return object;
}

// ---- Classes and methods -------------------------------------------------

ScriptingMethodPtr FindScriptingMethodRecursive(ScriptingClassPtr klass, const char* methodName, int searchFlags)
{
    if (klass == nullptr)
        return nullptr;
    return ScriptingClassFindMethodWithFlags(klass, methodName, -1, searchFlags);
}

int ClassIDForScriptingClassChain(ScriptingClassPtr klass)
{
    ScriptingClassPtr objectClass = GetScriptingObjectWrapperClass();
    if (klass == nullptr || !ScriptingClassIsSubclassOf(klass, objectClass))
        return -1;
    ScriptingClassPtr behaviourClass = FindScriptingClassOfManager("VelkoEngine.dll", "VelkoEngine", "TrellisBehaviour");
    ScriptingClassPtr scriptableClass = FindScriptingClassOfManager("VelkoEngine.dll", "VelkoEngine", "ScriptableObject");
    const bool isScript = (behaviourClass != nullptr && ScriptingClassIsSubclassOf(klass, behaviourClass)) ||
                          (scriptableClass != nullptr && ScriptingClassIsSubclassOf(klass, scriptableClass));
    for (ScriptingClassPtr current = klass; current != nullptr && ScriptingClassIsSubclassOf(current, objectClass);
         current = ScriptingClassGetParent(current))
    {
        const char* name = ScriptingClassGetName(current);
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(ScriptingClassGetNamespace(current), "VelkoEngine") == 0)
            name = "TrellisBehaviour";
        const int32_t classID = Object::StringToClassID(name);
        if (classID < 0)
            continue;
        if (Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour) == isScript)
            return classID;
    }
    return -1;
}

ScriptingClassPtr ScriptingClassForClassIDOfManager(int classID)
{
    ScriptingEngineServices* services = GetScriptingEngineServices();
    return services != nullptr ? services->GetScriptingClassForClassID(classID) : nullptr;
}

// ---- Object queries and unloading ---------------------------------------

bool PassesSceneFilter(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom<GameObject>())
        return static_cast<GameObject&>(object).IsActiveInHierarchy();
    if (object.IsDerivedFrom<Component>())
    {
        GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
        // A script component without a game object is a scriptable object.
        if (gameObject == nullptr)
            return object.GetClassID() == ClassID::TrellisBehaviour;
        return gameObject->IsActiveInHierarchy();
    }
    return true;
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingSystemTypeObjectPtr type, int mode)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = ClassIDForScriptingClassChain(klass);
    if (classID < 0 || classID >= kClassIDBound)
    {
        std::string message = "FindAllObjectsOfType: The type has to be derived from VelkoEngine.Object. Type is ";
        message += ScriptingClassGetName(klass);
        message += ".";
        ErrorString(message.c_str());
        return nullptr;
    }

    std::vector<int32_t> instanceIDs;
    Object::FindAllObjectsOfTypeIDs(classID, &instanceIDs, true);
    // Scanned by the collector while the wrappers are gathered.
    Trellis::gc_vector<ScriptingObjectPtr> found;
    found.reserve(instanceIDs.size());
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr)
            continue;
        if ((object->GetHideFlags() & Object::kDontSaveInEditor) != 0 && mode != kFindAllObjects)
            continue;
        if (mode == kFindSceneObjects && !PassesSceneFilter(*object))
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            found.push_back(wrapper);
    }
    return ScriptingObjectArrayFromPointers(found.data(), int(found.size()), klass);
}

void UnloadAssetImmediate(Object* object)
{
    DeleteObjectUnderLock(object);
}

// ---- Destroying from scripts ---------------------------------------------

namespace
{
std::atomic<const ScriptDestroyFunctions*> s_DestroyFunctions{nullptr};

void DisableBehaviours(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom<Behaviour>())
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}
} // namespace

void SetScriptDestroyFunctions(const ScriptDestroyFunctions* functions)
{
    s_DestroyFunctions.store(functions);
}

const ScriptDestroyFunctions* GetScriptDestroyFunctions()
{
    return s_DestroyFunctions.load();
}

void DestroyObjectDelayed(int32_t instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to "
                    "destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = InstanceIDToObject(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom<Behaviour>())
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFrom<GameObject>())
        {
            // The object and its direct children, one level only. Disabling
            // runs script callbacks, so the children are taken by ID first.
            GameObject& gameObject = static_cast<GameObject&>(*object);
            std::vector<int32_t> children;
            if (Transform* transform = gameObject.QueryComponent<Transform>())
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        children.push_back(child->GetInstanceID());
                }
            }
            DisableBehaviours(gameObject);
            for (int32_t childID : children)
            {
                Object* child = Object::IDToPointer(childID);
                if (child != nullptr && child->IsDerivedFrom<GameObject>())
                    DisableBehaviours(static_cast<GameObject&>(*child));
            }
        }
        // A disable callback may have destroyed it already.
        object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return;
    }
    if (const ScriptDestroyFunctions* functions = s_DestroyFunctions.load())
        functions->scheduleDelayedDestroy(*object, delay);
}

void DestroyObjectImmediateChecked(Object* object)
{
    if (object == nullptr)
        return;
    if (const ScriptDestroyFunctions* functions = s_DestroyFunctions.load())
        functions->destroyWithChecks(*object, false);
}

namespace
{
Hook<DontDestroyOnLoadFunction> s_DontDestroyOnLoad("DontDestroyOnLoadFunction");
} // namespace

void SetDontDestroyOnLoadFunction(DontDestroyOnLoadFunction function)
{
    s_DontDestroyOnLoad.Fill(function);
}

void MarkScriptObjectDontDestroyOnLoad(Object* object)
{
    if (DontDestroyOnLoadFunction mark = s_DontDestroyOnLoad.Get())
        mark(object);
}

// ---- Messages by name ----------------------------------------------------

namespace
{
std::atomic<ScriptBehaviourMessageFunction> s_MessageFunction{nullptr};

GameObject* ResolveGameObject(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

GameObject* ParentGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}
} // namespace

void SetScriptBehaviourMessageFunction(ScriptBehaviourMessageFunction function)
{
    s_MessageFunction.store(function);
}

ScriptBehaviourMessageFunction GetScriptBehaviourMessageFunction()
{
    return s_MessageFunction.load();
}

Hook<bool(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)> g_KitComponentMessages("KitComponentMessages");

bool SendScriptingMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, int)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // Receivers may add or remove components, or destroy the object: the
    // count and the object are read again after every call (only a call can
    // change them).
    GameObject* current = &gameObject;
    if (g_KitComponentMessages && g_KitComponentMessages(gameObject, methodName, argument))
    {
        received = true;
        current = ResolveGameObject(gameObjectID);
        if (current == nullptr)
            return true;
    }
    ScriptBehaviourMessageFunction deliver = s_MessageFunction.load();
    if (deliver == nullptr)
        return received;
    for (int i = 0; i < current->GetComponentCount(); ++i)
    {
        Component& component = current->GetComponentAtIndex(i);
        if (!Object::IsDerivedFrom(component.GetClassID(), ClassID::TrellisBehaviour))
            continue;
        if (deliver(component, methodName, argument))
        {
            received = true;
            current = ResolveGameObject(gameObjectID);
            if (current == nullptr)
                return true;
        }
    }
    return received;
}

bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, int options)
{
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = SendScriptingMessage(gameObject, methodName, argument, options);
    GameObject* self = ResolveGameObject(gameObjectID);
    Transform* transform = self != nullptr ? self->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return received;
    // IDs first, so receivers that change the hierarchy do not disturb the walk.
    std::vector<int32_t> children;
    children.reserve(size_t(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            children.push_back(child->GetInstanceID());
    }
    for (int32_t childID : children)
    {
        if (GameObject* child = ResolveGameObject(childID))
            received |= BroadcastScriptingMessage(*child, methodName, argument, options);
    }
    return received;
}

bool SendScriptingMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, int options)
{
    bool received = false;
    int32_t currentID = gameObject.GetInstanceID();
    while (GameObject* current = ResolveGameObject(currentID))
    {
        received |= SendScriptingMessage(*current, methodName, argument, options);
        // The receiver may have destroyed the object or moved it.
        current = ResolveGameObject(currentID);
        GameObject* parent = current != nullptr ? ParentGameObject(*current) : nullptr;
        if (parent == nullptr)
            break;
        currentID = parent->GetInstanceID();
    }
    return received;
}

ScriptingObjectPtr TransformWrapperOf(GameObject& gameObject)
{
    return gameObject.GetComponentCount() > 0 ? ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0)) : nullptr;
}

void SendScriptMessage(GameObject& gameObject, ScriptMessageKind kind, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                       int32_t options)
{
    const std::string name = ScriptingStringToUTF8(methodName);
    switch (kind)
    {
    case kScriptMessageSend:
        SendScriptingMessage(gameObject, name.c_str(), value, options);
        break;
    case kScriptMessageBroadcast:
        BroadcastScriptingMessage(gameObject, name.c_str(), value, options);
        break;
    case kScriptMessageUpwards:
        SendScriptingMessageUpwards(gameObject, name.c_str(), value, options);
        break;
    }
}
