/*
 * Supplies what the builders and executors of script serialization commands share: the attribute
 * and callback classes, the rules that select fields, growth and lookup of command lists, and
 * references whose objects are read later. A builder asks ShouldTransferField about a field, fills
 * a slot from AppendSerializationCommand with InitFieldCommandData, and finds finished lists again
 * by key in the cache. During a read, DeferredScriptReferenceScope names the behaviour under which
 * DeferScriptReference files its records; these stay in a mutex-guarded map until they are
 * resolved or dropped.
 */
#include "Runtime/Simulation/Scripting/Serialization/SerializationCommands.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"

// ---- Attribute and callback classes ------------------------------------------

namespace
{
// The struct has no members: it serves as the C++ type that links the registration below with
// Trellis::ClassOf. The next two work the same way.
struct SerializeFieldAttribute : Trellis::ScriptObject
{
};
struct SerializePrivateVariablesAttribute : Trellis::ScriptObject
{
};
struct SerializationCallbackReceiver : Trellis::ScriptObject
{
};

ScriptingClassPtr AttributeBaseClass()
{
    return Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "Attribute");
}

const Trellis::ClassRegistrationOf<SerializeFieldAttribute> s_SerializeField(kEngineImageName, "VelkoEngine", "SerializeField",
                                                                             [](auto& c) { c.SetParent(AttributeBaseClass()); });
const Trellis::ClassRegistrationOf<SerializePrivateVariablesAttribute> s_SerializePrivateVariables(kEngineImageName, "VelkoEngine",
                                                                                                   "SerializePrivateVariables",
                                                                                                   [](auto& c)
                                                                                                   { c.SetParent(AttributeBaseClass()); });
const Trellis::ClassRegistrationOf<SerializationCallbackReceiver>
    s_CallbackReceiver(kEngineImageName, "VelkoEngine", "ISerializationCallbackReceiver",
                       [](auto& c)
                       {
                           c.Interface();
                           // GetScriptFieldClasses finds these two methods by name with zero
                           // parameters, so a change of name or signature has to be made there as
                           // well.
                           c.AddMethod("OnBeforeSerialize", {}, Trellis::GetVoidClass()->GetType(), false, nullptr);
                           c.AddMethod("OnAfterDeserialize", {}, Trellis::GetVoidClass()->GetType(), false, nullptr);
                       });

void* DefaultObjectLookup(int32_t, uint32_t);
// Null means that no resolver is set and DefaultObjectLookup answers. It is atomic so that one
// thread can replace the function while another loads it.
std::atomic<ScriptingObjectForInstanceIDFunction> s_ObjectResolver{nullptr};
std::atomic<ScriptAssetForClassFunction> s_ScriptAssetFinder{nullptr};
} // namespace

// Defined apart from the scripting headers (ScriptFieldObjectLookup.cpp).
void* FindCachedScriptWrapperForInstanceID(int32_t instanceID, bool threaded);

// The empty body is enough: a reference to this function makes the linker take in this object file
// from a static library, and the static registrations above come with it.
void LinkScriptSerializationClasses() {}

ScriptingClassPtr GetSerializeFieldAttributeClass()
{
    return Trellis::ClassOf<SerializeFieldAttribute>();
}

ScriptingClassPtr GetSerializePrivateVariablesAttributeClass()
{
    return Trellis::ClassOf<SerializePrivateVariablesAttribute>();
}

ScriptingClassPtr GetSerializationCallbackReceiverClass()
{
    return Trellis::ClassOf<SerializationCallbackReceiver>();
}

// Built once, on the first call, and never refreshed. The callback receiver is dereferenced while
// the result is filled, so its class has to be available before anything calls this.
const ScriptFieldClasses& GetScriptFieldClasses()
{
    static const ScriptFieldClasses classes = []
    {
        ScriptFieldClasses result{};
        result.behaviour = FindScriptingClass(kEngineImageName, "VelkoEngine", "TrellisBehaviour");
        result.scriptableObject = FindScriptingClass(kEngineImageName, "VelkoEngine", "ScriptableObject");
        result.systemObject = Trellis::GetSystemObjectClass();
        result.engineObject = GetScriptingObjectWrapperClass();
        result.multicastDelegate = Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "MulticastDelegate");
        result.serializeField = GetSerializeFieldAttributeClass();
        result.serializePrivateVariables = GetSerializePrivateVariablesAttributeClass();
        result.callbackReceiver = GetSerializationCallbackReceiverClass();
        result.onBeforeSerialize = result.callbackReceiver->FindOwnMethod("OnBeforeSerialize", 0);
        result.onAfterDeserialize = result.callbackReceiver->FindOwnMethod("OnAfterDeserialize", 0);
        return result;
    }();
    return classes;
}

// ---- Object references -------------------------------------------------------

namespace
{
void* DefaultObjectLookup(int32_t instanceID, uint32_t transferFlags)
{
    // Both bits must be set: a file read without the threaded flag counts as an ordinary lookup.
    const uint32_t threadedRead = kReadWriteFromSerializedFile | kThreadedReferenceRead;
    return FindCachedScriptWrapperForInstanceID(instanceID, (transferFlags & threadedRead) == threadedRead);
}
} // namespace

void SetScriptFieldScriptAssetFinder(ScriptAssetForClassFunction finder)
{
    s_ScriptAssetFinder.store(finder);
}

void SetScriptFieldObjectResolver(ScriptingObjectForInstanceIDFunction resolver)
{
    s_ObjectResolver.store(resolver);
}

// Instance ID 0 is the null reference and reaches no lookup. An installed resolver replaces the
// default lookup entirely: if it returns null, that is the result and DefaultObjectLookup is not
// tried.
ScriptingObjectPtr ScriptFieldObjectForInstanceID(int32_t instanceID, uint32_t transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    if (ScriptingObjectForInstanceIDFunction resolver = s_ObjectResolver.load())
        return resolver(instanceID, transferFlags);
    return static_cast<ScriptingObjectPtr>(DefaultObjectLookup(instanceID, transferFlags));
}

// ---- References to objects read later -------------------------------------------

namespace
{
// One reference field still to be filled. The slot is a raw address, valid only while the object
// around it stays alive and in place, which is what the pinned holder handle ensures. Each record
// owns its handle, so whoever takes the record must free it exactly once.
struct DeferredReference
{
    ScriptingGCHandle holder;
    ScriptingObjectPtr* slot;
    int32_t instanceID;
};

// 0 means that this thread is not deferring. Being per thread, reads of different behaviours can
// run side by side without filing records under each other's ID.
thread_local int32_t t_DeferringBehaviour = 0;

struct DeferredReferences
{
    std::mutex mutex;
    std::unordered_map<int32_t, std::vector<DeferredReference>> byBehaviour;
};

DeferredReferences& Deferred()
{
    // Never deleted, so code that runs during static destruction still finds a usable mutex and
    // map.
    static DeferredReferences* references = new DeferredReferences;
    return *references;
}

// Moves the records out and erases the entry under the lock, so the caller can resolve objects and
// free handles without holding it. A second call for the same ID gets an empty list, which keeps a
// handle from being freed twice.
std::vector<DeferredReference> TakeDeferred(int32_t behaviourID)
{
    DeferredReferences& deferred = Deferred();
    std::lock_guard<std::mutex> lock(deferred.mutex);
    auto found = deferred.byBehaviour.find(behaviourID);
    if (found == deferred.byBehaviour.end())
        return {};
    std::vector<DeferredReference> taken = std::move(found->second);
    deferred.byBehaviour.erase(found);
    return taken;
}
} // namespace

DeferredScriptReferenceScope::DeferredScriptReferenceScope(int32_t behaviourID) : m_Previous(t_DeferringBehaviour)
{
    // A read again replaces what an earlier read kept.
    DropDeferredScriptReferences(behaviourID);
    // Scopes nest: if a scope for 15 opens inside one for 12, records go to 15 until the inner
    // destructor puts 12 back.
    t_DeferringBehaviour = behaviourID;
}

DeferredScriptReferenceScope::~DeferredScriptReferenceScope()
{
    t_DeferringBehaviour = m_Previous;
}

void DeferScriptReference(ScriptingObjectPtr holder, ScriptingObjectPtr* slot, int32_t instanceID)
{
    // Outside a scope the call does nothing and the slot keeps its value. The test precedes the
    // pinning, so a refused reference leaves no handle behind.
    if (t_DeferringBehaviour == 0 || holder == nullptr || slot == nullptr || instanceID == 0)
        return;
    const DeferredReference reference{ScriptingGCHandleNewPinned(holder), slot, instanceID};
    DeferredReferences& deferred = Deferred();
    std::lock_guard<std::mutex> lock(deferred.mutex);
    deferred.byBehaviour[t_DeferringBehaviour].push_back(reference);
}

// Must run once the referenced objects can be found. An ID without records is fine: the loop has
// nothing to visit.
void ResolveDeferredScriptReferences(int32_t behaviourID)
{
    for (const DeferredReference& reference : TakeDeferred(behaviourID))
    {
        // A slot that was filled since the read keeps its newer value. The flags are 0 because
        // this lookup is no longer part of a threaded read.
        if (*reference.slot == nullptr)
            *reference.slot = ScriptFieldObjectForInstanceID(reference.instanceID, 0);
        // Freed only after the write, since until then the pin is what keeps the slot address
        // valid.
        ScriptingGCHandleFree(reference.holder);
    }
}

// Leaves the slots as they are and only gives up the handles, which would otherwise keep their
// objects pinned for good.
void DropDeferredScriptReferences(int32_t behaviourID)
{
    for (const DeferredReference& reference : TakeDeferred(behaviourID))
        ScriptingGCHandleFree(reference.holder);
}

// ---- Field selection ---------------------------------------------------------

bool IsArrayOrGenericList(ScriptingClassPtr klass)
{
    return klass != nullptr && (klass->IsArray() || IsGenericList(klass));
}

// Requires the serializable flag and a concrete, non-generic class that is not an enum. Core
// library classes are refused even when they carry the flag.
bool IsSerializableScriptClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    if ((ScriptingClassGetFlags(klass) & Trellis::kTypeAttrSerializable) == 0)
        return false;
    if (klass->IsAbstract() || klass->IsGeneric() || klass->IsEnum())
        return false;
    ScriptingImagePtr image = klass->GetImage();
    if (image == nullptr || image == ScriptingGetCoreLibraryImage())
        return false;
    // Only classes of the assemblies the script manager opened: one that
    // failed to open leaves its classes out. A manager that lists none (made
    // from code, as without data) and no manager at all leave every image in.
    const TrellisManager* manager = GetTrellisManagerPtr();
    if (manager == nullptr || manager->GetAssemblyCount() == 0)
        return true;
    return manager->GetAssemblyIndexOfImage(image) >= 0;
}

namespace
{
// A class Item in namespace Game is reported as 'Game::Item', one without a namespace as 'Item'.
void ReportDepthLimit(ScriptingClassPtr walkedClass)
{
    std::string name;
    const char* nameSpace = ScriptingClassGetNamespace(walkedClass);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        name = nameSpace;
        name += "::";
    }
    name += ScriptingClassGetName(walkedClass);
    std::string message = "Serialization depth limit exceeded at '" + name +
                          "'. There may be an object composition cycle in one or more of your serialized classes.";
    // The script asset names the context object, looked up on the main thread only.
    int32_t context = 0;
    if (CurrentThread::IsMainThread())
    {
        if (ScriptAssetForClassFunction finder = s_ScriptAssetFinder.load())
            context = finder(walkedClass);
    }
    ReportMessage(message.c_str(), 0, "", 67, kErrorMode, context);
}
} // namespace

// Decides whether a field belongs in the stream. The refusals come before the visibility test, so
// neither a public declaration nor an attribute can bring back a static, read-only, non-serialized
// or delegate field. metaFlags is set even when the answer is false.
bool ShouldTransferField(SerializationCommandList& list, ScriptingClassPtr walkedClass, int32_t depth, SerializationFieldInfo& info,
                         const ScriptFieldClasses& classes)
{
    info.metaFlags = 0x800;
    if ((info.attributes & (Trellis::kFieldAttrStatic | Trellis::kFieldAttrInitOnly | Trellis::kFieldAttrNotSerialized)) != 0)
        return false;
    if (info.typeCode == Trellis::kTypeClass && info.fieldClass != nullptr)
    {
        if (classes.multicastDelegate != nullptr && ScriptingClassIsSubclassOf(info.fieldClass, classes.multicastDelegate))
            return false;
        // A class holding a field of its own type would nest without end. Only the direct case is
        // caught here; a cycle such as A to B to A runs on until the depth limit. Classes derived
        // from engineObject are exempt.
        if (info.fieldClass == walkedClass && !ScriptingClassIsSubclassOf(walkedClass, classes.engineObject))
            return false;
    }
    // With the limit at 8, a class or list field at depth 7 is still accepted and one at depth 8
    // is dropped, while an int at depth 8 passes.
    if (depth >= kMaxSerializationDepth && (info.typeCode == Trellis::kTypeClass || IsArrayOrGenericList(info.fieldClass)))
    {
        // A cycle can reach the limit through many fields; the flag in the list keeps it to one
        // message per build.
        if (!list.depthReported)
        {
            ReportDepthLimit(walkedClass);
            list.depthReported = true;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    return IsPublicField(info.attributes) || ScriptingClassHasAttribute(walkedClass, classes.serializePrivateVariables) ||
           ScriptingFieldHasAttribute(info.field, classes.serializeField);
}

// Fills only what the field itself tells. metaFlags, commandClass and commandTypeCode are left for
// the caller to set, and typeName becomes an empty string, not null, when the type has no class.
// The strings are held by pointer.
void InitFieldCommandData(SerializationFieldCommandData& data, ScriptingFieldPtr field)
{
    data.field = field;
    data.name = ScriptingFieldGetName(field);
    data.fieldClass = ScriptingClassFromType(ScriptingFieldGetType(field));
    data.typeName = data.fieldClass != nullptr ? ScriptingClassGetName(data.fieldClass) : "";
    data.typeCode = ScriptingTypeGetTypeCode(ScriptingFieldGetType(field));
    data.offset = ScriptingFieldGetOffset(field);
}

// ---- Command lists -----------------------------------------------------------

SerializationCommand* AppendSerializationCommand(SerializationCommandList& list)
{
    SerializationCommandArray& commands = list.commands;
    // Growing here, before emplace_back, fixes the steps at 1, 2, 4, 8: a fifth command raises the
    // capacity from 4 to 8. Growth moves the commands, so a pointer returned earlier is valid only
    // until the next append that reallocates.
    if (commands.size() == commands.capacity())
        commands.reserve(commands.capacity() == 0 ? 1 : commands.capacity() * 2);
    commands.emplace_back();
    return &commands.back();
}

void ReserveSerializationCommands(SerializationCommandList& list, size_t capacity)
{
    if (list.commands.capacity() < capacity)
        list.commands.reserve(capacity);
}

// ---- Cache -------------------------------------------------------------------

SerializationCommandCache* NewSerializationCommandCache()
{
    return VELKO_NEW_ALIGNED(SerializationCommandCache, kMemTrellis, 16)();
}

void FreeSerializationCommandCache(SerializationCommandCache* cache)
{
    VELKO_DELETE(cache, kMemTrellis);
}

// A linear search, short because the cache has seven entries at most. Null means no cache or no
// list for this key; otherwise the pointer leads into the cache and lives no longer than it.
const SerializationCommandArray* FindSerializationCommandList(const SerializationCommandCache* cache, SerializationCommandKey key)
{
    if (cache == nullptr)
        return nullptr;
    for (int32_t i = 0; i < cache->count; ++i)
    {
        if (cache->entries[i].key == key)
            return &cache->entries[i].commands;
    }
    return nullptr;
}

ScriptSerializationCache::~ScriptSerializationCache()
{
    // The exchange takes the pointer out of the member before freeing it, so the member never
    // shows a freed cache.
    FreeSerializationCommandCache(m_Commands.exchange(nullptr));
}
