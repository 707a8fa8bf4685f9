#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The script side of the engine's asynchronous operations: objects a script
// polls or yields from a coroutine, which then resumes when the operation
// completes. The engine fills m_Ptr of the objects it hands out; one built by
// a plain script constructor keeps a null pointer.
namespace VelkoEngine
{
struct AssetBundle;

struct AsyncOperation : YieldInstruction
{
    // The engine's operation; the script object owns one counted reference,
    // dropped by InternalDestroy or when the object is collected.
    void* m_Ptr;

    // Each raises the null-reference error "GetRef" on an object without
    // operation.
    bool isDone();
    float progress();
    int32_t priority();
    void set_priority(int32_t priority);
    bool allowSceneActivation();
    void set_allowSceneActivation(bool allow);
    // Drops the script's reference; a second call raises "GetRef".
    void InternalDestroy();
    // The finaliser; the runtime's own finaliser does nothing more.
    void Finalize();
};

// A resource load by path and type.
struct ResourceRequest : AsyncOperation
{
    Trellis::ScriptString* m_Path;
    Trellis::ScriptSystemType* m_Type;

    // Loads afresh on every read; nothing is kept.
    ScriptingObjectWrapper* asset();
};

// A load of one asset from a bundle.
struct AssetBundleRequest : AsyncOperation
{
    AssetBundle* m_AssetBundle;
    Trellis::ScriptString* m_Path;
    Trellis::ScriptSystemType* m_Type;

    // LoadAsset of the bundle with its argument checks; the null-reference
    // error without bundle.
    ScriptingObjectWrapper* asset();
    // The asset and its sub-assets of the type, without argument checks.
    Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* allAssets();
};

// The creation of a bundle.
struct AssetBundleCreateRequest : AsyncOperation
{
    AssetBundle* assetBundle();
    void DisableCompatibilityChecks();
};
} // namespace VelkoEngine

// ---- Native side -----------------------------------------------------------

// Links the classes, registers the internal calls of the
// asynchronous-operation classes and lets coroutines wait on operations.
// Before the runtime starts.
void LinkAsyncOperationClasses();

// The internal-call table of AsyncOperation, generated from its members
// (the bridge registers Coroutine's).
struct InternalCallTable;
const InternalCallTable* GetAsyncOperationInternalCallTables(int& outCount);
