/*
 * Binds the engine's asynchronous operations to script objects. CreateScriptAsyncOperation stores
 * an engine operation in a wrapper's m_Ptr, and the script methods reach the operation through it
 * until InternalDestroy or the collector's hook clears it and drops the reference. The resource
 * and asset-bundle requests derive from the wrapper and load their asset from a stored path and
 * type. LinkAsyncOperationClasses must run to register the internal calls and to give coroutines
 * the function table with which they wait on an operation.
 */
#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Async/AsyncOperationNative.h"

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/AssetLoading/AsyncOperation.h"
#include "Runtime/Simulation/Scripting/Coroutine.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/ScriptApi.h"

using Trellis::ScriptObject;

namespace
{
// ---- Native side -------------------------------------------------------------

// The engine's operation of a script object, or the null-reference error
// "GetRef" (a null object raises the same, below).
::AsyncOperation& GetRef(VelkoEngine::AsyncOperation* self)
{
    // After InternalDestroy the wrapper still exists with a null m_Ptr, so each later use through
    // here raises instead of touching a released operation.
    if (self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AsyncOperation*>(self->m_Ptr);
}

// What coroutines need of an operation they wait on.
bool OperationIsDone(void* operation)
{
    // The pointer here is the engine operation itself, not its script wrapper; passing a wrapper
    // would compile and go wrong, as void* hides the type.
    return static_cast<::AsyncOperation*>(operation)->IsDone();
}
bool OperationHasCoroutineCallback(void* operation)
{
    return static_cast<::AsyncOperation*>(operation)->HasCoroutineCallback();
}
void OperationSetCoroutineCallback(void* operation, void (*callback)(::Object*, void*), ::Object* behaviour, void* userData,
                                   void (*cleanup)(void*))
{
    static_cast<::AsyncOperation*>(operation)->SetCoroutineCallback(callback, behaviour, userData, cleanup);
}
void OperationRetain(void* operation)
{
    static_cast<::AsyncOperation*>(operation)->Retain();
}
void OperationRelease(void* operation)
{
    static_cast<::AsyncOperation*>(operation)->Release();
}
// Filled by position, so the order must follow the fields of CoroutineOperationCalls. It has
// static lifetime because LinkAsyncOperationClasses hands out its address.
const CoroutineOperationCalls kOperationCalls = {&OperationIsDone, &OperationHasCoroutineCallback, &OperationSetCoroutineCallback,
                                                 &OperationRetain, &OperationRelease};
} // namespace

// ---- Script classes ----------------------------------------------------------

namespace AsyncOperationFile
{
namespace
{
// The script classes by name, in this file only: the engine has an
// AsyncOperation of its own.
using VelkoEngine::AssetBundleCreateRequest;
using VelkoEngine::AssetBundleRequest;
using VelkoEngine::ResourceRequest;
using VelkoEngine::YieldInstruction;

template <class T> using Reg = Trellis::ClassRegistrationOf<T>;
const char* const kEngine = "VelkoEngine";
// Assembly access (ECMA-335 FieldAttributes), which the runtime's flags do
// not name.
const uint32_t kFieldAttrInternal = 0x0003;

template <class T> void TypeField(Trellis::ClassBuilder<T>& c, const char* name, Trellis::ScriptSystemType* T::*member)
{
    // System.Type is no C++ script type: the field is described by hand.
    c.AddField(name, Trellis::GetSystemTypeClass()->GetType(), Trellis::Detail::MemberOffset<T>(member), kFieldAttrInternal);
}

const Reg<VelkoEngine::AsyncOperation> s_AsyncOperation(kEngineImageName, kEngine, "AsyncOperation",
                                                        [](auto& c)
                                                        {
                                                            // The template keyword is needed because c has a
                                                            // deduced type, so the angle bracket after Parent
                                                            // would otherwise be parsed as a comparison.
                                                            c.template Parent<YieldInstruction>();
                                                            c.Field("m_Ptr", &VelkoEngine::AsyncOperation::m_Ptr, kFieldAttrInternal);
                                                            AddScriptApiMethods<VelkoEngine::AsyncOperation>(c);
                                                        });
// m_Path and m_Type are what asset() loads by; m_Ptr and the operation's methods come from the
// parent.
const Reg<ResourceRequest> s_ResourceRequest(kEngineImageName, kEngine, "ResourceRequest",
                                             [](auto& c)
                                             {
                                                 c.template Parent<VelkoEngine::AsyncOperation>();
                                                 c.Field("m_Path", &ResourceRequest::m_Path, kFieldAttrInternal);
                                                 TypeField<ResourceRequest>(c, "m_Type", &ResourceRequest::m_Type);
                                                 AddScriptApiMethods<ResourceRequest>(c);
                                             });
// Adds the bundle to path and type, because its loads go through that bundle object and not
// through Resources.
const Reg<AssetBundleRequest> s_AssetBundleRequest(kEngineImageName, kEngine, "AssetBundleRequest",
                                                   [](auto& c)
                                                   {
                                                       c.template Parent<VelkoEngine::AsyncOperation>();
                                                       c.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle, kFieldAttrInternal);
                                                       c.Field("m_Path", &AssetBundleRequest::m_Path, kFieldAttrInternal);
                                                       TypeField<AssetBundleRequest>(c, "m_Type", &AssetBundleRequest::m_Type);
                                                       AddScriptApiMethods<AssetBundleRequest>(c);
                                                   });
const Reg<AssetBundleCreateRequest> s_AssetBundleCreateRequest(kEngineImageName, kEngine, "AssetBundleCreateRequest",
                                                               [](auto& c)
                                                               {
                                                                   c.template Parent<VelkoEngine::AsyncOperation>();
                                                                   AddScriptApiMethods<AssetBundleCreateRequest>(c);
                                                               });
} // namespace
} // namespace AsyncOperationFile

// ---- Native entry points -----------------------------------------------------

namespace
{
// A wrapper a script dropped without InternalDestroy lets go of its
// reference when collected. On the collector's thread nothing may raise: a
// wrapper destroyed already has nothing left to drop.
void ReleaseCollectedOperation(Trellis::ScriptObject* object)
{
    // Reads m_Ptr directly and not through GetRef, which would raise on null. After
    // InternalDestroy the pointer is null, so a wrapper destroyed and then collected releases once
    // in all.
    auto* wrapper = static_cast<VelkoEngine::AsyncOperation*>(object);
    auto* operation = static_cast<::AsyncOperation*>(wrapper->m_Ptr);
    wrapper->m_Ptr = nullptr;
    if (operation != nullptr)
        operation->Release();
}
} // namespace

// Hands the caller's reference to the wrapper: nothing is retained here, yet InternalDestroy or
// the collector's hook releases once. When either argument is null nothing is taken over, and the
// reference stays with the caller. klass must be AsyncOperation or a class derived from it, since
// m_Ptr is written without a check.
ScriptingObjectPtr CreateScriptAsyncOperation(::AsyncOperation* operation, ScriptingClassPtr klass)
{
    if (operation == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    static_cast<VelkoEngine::AsyncOperation*>(object)->m_Ptr = operation;
    Trellis::DestroyWhenCollected(object, &ReleaseCollectedOperation);
    return object;
}

// Only the base class has a table; the request classes get their methods through
// AddScriptApiMethods at registration. The array is a function static, so the returned pointer
// stays valid.
const InternalCallTable* GetAsyncOperationInternalCallTables(int& outCount)
{
    // Built at first use, once the rows are.
    static const InternalCallTable kTables[] = {
        ScriptApiInternalCalls<VelkoEngine::AsyncOperation>("VelkoEngine.AsyncOperation"),
    };
    outCount = CountOf(kTables);
    return kTables;
}

// Besides the tables, this supplies the functions through which coroutine code asks an operation
// whether it is done, holds it and sets its callback.
void LinkAsyncOperationClasses()
{
    LinkScriptBehaviourClasses();
    int count = 0;
    const InternalCallTable* tables = GetAsyncOperationInternalCallTables(count);
    RegisterInternalCallTables(tables, count);
    SetCoroutineOperationCalls(&kOperationCalls);
}

// ---- Script side ---------------------------------------------------------------

// A null operation raises "GetRef", as one without engine side does.
template <> struct ScriptApiNullSelf<VelkoEngine::AsyncOperation>
{
    static void Answer() { RaiseNullReferenceException("GetRef"); }
};

namespace VelkoEngine
{
typedef bool (*BoolCall)(ScriptingObjectPtr);

bool AsyncOperation::isDone()
{
    return ::GetRef(this).IsDone();
}

float AsyncOperation::progress()
{
    return ::GetRef(this).GetProgress();
}

int32_t AsyncOperation::priority()
{
    return ::GetRef(this).GetPriority();
}

void AsyncOperation::set_priority(int32_t priority)
{
    ::GetRef(this).SetPriority(priority);
}

bool AsyncOperation::allowSceneActivation()
{
    return ::GetRef(this).GetAllowSceneActivation();
}

void AsyncOperation::set_allowSceneActivation(bool allow)
{
    ::GetRef(this).SetAllowSceneActivation(allow);
}

void AsyncOperation::InternalDestroy()
{
    ::AsyncOperation& operation = ::GetRef(this);
    // Cleared before the release: a second destroy raises instead of
    // releasing twice.
    m_Ptr = nullptr;
    // Goes through the local reference because m_Ptr is already null; the operation must not be
    // used after this line, as the release may have been the last.
    operation.Release();
}

// Same path as an explicit destroy, GetRef's error on a null m_Ptr included. Once it has run,
// ReleaseCollectedOperation finds null and does nothing.
void AsyncOperation::Finalize()
{
    InternalDestroy();
}

// Calls the loader with path and type each time and never looks at m_Ptr, so it neither checks
// whether the operation is done nor depends on the wrapper still holding one.
ScriptingObjectWrapper* ResourceRequest::asset()
{
    return Resources::Load(m_Path, m_Type);
}

// The bundle is tested before use, so a request without one raises a null-reference error a script
// can see.
ScriptingObjectWrapper* AssetBundleRequest::asset()
{
    if (m_AssetBundle == nullptr)
        throw Trellis::NullReferenceException();
    return m_AssetBundle->LoadAsset(m_Path, m_Type);
}

// Same path and type as asset(), but the answer is the array from LoadAssetWithSubAssets_Internal,
// asked for again on each call.
Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* AssetBundleRequest::allAssets()
{
    if (m_AssetBundle == nullptr)
        throw Trellis::NullReferenceException();
    return m_AssetBundle->LoadAssetWithSubAssets_Internal(m_Path, m_Type);
}

// Each name but Finalize has two rows: CallAs gives the internal call taking the object as its
// first argument, and Method gives the script method. A new accessor needs both to be reachable
// both ways.
static const ScriptApiRows<AsyncOperation> s_AsyncOperationRows{
    ScriptApiRow::CallAs<&AsyncOperation::isDone, BoolCall>("get_isDone"),
    ScriptApiRow::Method<&AsyncOperation::isDone>("get_isDone"),
    ScriptApiRow::CallAs<&AsyncOperation::progress, float (*)(ScriptingObjectPtr)>("get_progress"),
    ScriptApiRow::Method<&AsyncOperation::progress>("get_progress"),
    ScriptApiRow::CallAs<&AsyncOperation::priority, int32_t (*)(ScriptingObjectPtr)>("get_priority"),
    ScriptApiRow::Method<&AsyncOperation::priority>("get_priority"),
    ScriptApiRow::CallAs<&AsyncOperation::set_priority, void (*)(ScriptingObjectPtr, int32_t)>("set_priority"),
    ScriptApiRow::Method<&AsyncOperation::set_priority>("set_priority"),
    ScriptApiRow::CallAs<&AsyncOperation::allowSceneActivation, BoolCall>("get_allowSceneActivation"),
    ScriptApiRow::Method<&AsyncOperation::allowSceneActivation>("get_allowSceneActivation"),
    ScriptApiRow::CallAs<&AsyncOperation::set_allowSceneActivation, void (*)(ScriptingObjectPtr, bool)>("set_allowSceneActivation"),
    ScriptApiRow::Method<&AsyncOperation::set_allowSceneActivation>("set_allowSceneActivation"),
    ScriptApiRow::CallAs<&AsyncOperation::InternalDestroy, void (*)(ScriptingObjectPtr)>("InternalDestroy"),
    ScriptApiRow::Method<&AsyncOperation::InternalDestroy>("InternalDestroy"),
    ScriptApiRow::Method<&AsyncOperation::Finalize>("Finalize"),
};

// The request classes have Method rows only, as no internal-call table is built for them.
static const ScriptApiRows<ResourceRequest> s_ResourceRequestRows{
    ScriptApiRow::Method<&ResourceRequest::asset>("get_asset"),
};

static const ScriptApiRows<AssetBundleRequest> s_AssetBundleRequestRows{
    ScriptApiRow::Method<&AssetBundleRequest::asset>("get_asset"),
    ScriptApiRow::Method<&AssetBundleRequest::allAssets>("get_allAssets"),
};

} // namespace VelkoEngine
