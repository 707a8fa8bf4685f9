#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

class Object;

// The fixed engine callbacks of a script class: entries 0-27 of a method
// cache. Message handlers follow at kMessageMethodsStart + message ID.
enum ScriptCallbackEntry
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptStartPlain = 4,
    kScriptMainPlain = 5,
    kScriptOnRenderObject = 6,
    kScriptOnEnable = 7,
    kScriptOnDisable = 8,
    kScriptOnDisableInternal = 9,
    kScriptStart = 10,
    kScriptMain = 11,
    kScriptOnRenderImage = 12,
    kScriptOnDrawGizmos = 13,
    kScriptOnGUI = 14,
    kScriptOnValidate = 15,
    kScriptOnSerializeNetworkView = 16,
    kScriptOnNetworkInstantiate = 17,
    kScriptOnDestroy = 18,
    kScriptOnAudioFilterRead = 19,
    kScriptOnDidApplyAnimationProperties = 20,
    kScriptOnStateEnter = 21,
    kScriptOnStateMachineExit = 27,
    kMessageMethodsStart = 28,
};
// The method name the cache looks up for a callback entry (0 to
// kMessageMethodsStart - 1).
const char* GetScriptCallbackName(int entry);

// Script kinds of a cache.
enum ScriptKind
{
    kScriptKindBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindScriptableObjectOther = 2,
    kScriptKindNotInitialized = -1,
    kScriptKindWrongBase = -2,
    kScriptKindClassMissing = -3,
    kScriptKindAbstract = -4,
    kScriptKindInterface = -5,
    kScriptKindGeneric = -6,
    kScriptKindNoClass = -7,
};

class ScriptingManager;

// One per script class, shared by every behaviour and script asset of that
// class through a reference count; the scripting manager's registry holds
// one reference while anybody else does. Built once, never updated.
class TrellisScriptCache
{
public:
    typedef std::vector<ScriptingMethodPtr, stl_allocator<ScriptingMethodPtr, kMemScriptManager>> MethodArray;

    // The registry's cache of the class, or a new one built and validated
    // for it; messages name `requester` as context. The caller adds its own
    // reference with AddRef.
    static TrellisScriptCache* Create(ScriptingClassPtr klass, Object* requester);
    // The text logged when a behaviour is bound to a class of this kind;
    // empty for the valid kinds.
    static std::string GetScriptTypeMessage(int kind, const std::string& fullClassName);
    // "image:namespace:name", or "ClassNotFound".
    static std::string MakeKeyText(ScriptingClassPtr klass);
    static uint32_t HashKeyText(const std::string& text);

    void AddRef();
    void Release();
    // The registry's manager is going away: the cache outlives it unlisted.
    void ForgetRegistry() { m_Registry = nullptr; }

    ScriptingClassPtr GetClass() const { return m_Class; }
    int GetScriptKind() const { return m_ScriptKind; }
    uint32_t GetKeyHash() const { return m_KeyHash; }
    int GetRefCount() const { return m_RefCount.load(); }
    bool IsStateMachineBehaviour() const { return m_IsStateMachineBehaviour; }
    bool IsSharedBetweenAnimators() const { return m_SharedBetweenAnimators; }
    // Entry i: a callback (ScriptCallbackEntry) or kMessageMethodsStart + a
    // message ID. Empty for the error kinds.
    const MethodArray& GetMethods() const { return m_Methods; }
    ScriptingMethodPtr GetMethod(int entry) const { return size_t(entry) < m_Methods.size() ? m_Methods[size_t(entry)] : nullptr; }
    // The class's field serialization commands, built on first use.
    ScriptSerializationCache& GetSerializationCache() { return m_Serialization; }

    // Only Release deletes a cache.
    ~TrellisScriptCache() = default;

private:
    TrellisScriptCache(ScriptingClassPtr klass, uint32_t keyHash);
    void Build(Object* requester);

    std::atomic<int> m_RefCount{1};
    // The manager whose registry lists the cache; the manager in its slot
    // can change between the first reference and the last.
    ScriptingManager* m_Registry = nullptr;
    ScriptingClassPtr m_Class;
    MethodArray m_Methods;
    int m_ScriptKind = kScriptKindNotInitialized;
    uint32_t m_KeyHash;
    bool m_IsStateMachineBehaviour = false;
    bool m_SharedBetweenAnimators = false;
    ScriptSerializationCache m_Serialization;
};
