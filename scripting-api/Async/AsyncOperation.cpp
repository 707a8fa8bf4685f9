#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Async/AsyncOperationNative.h"

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/AssetLoading/AsyncOperation.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "scripting-api/Resources/Resources.h"

using Trellis::ScriptObject;

namespace
{
// ---- Native side -------------------------------------------------------------

// The operation of a script object, or the null-reference error "GetRef".
::AsyncOperation& GetRef(ScriptingObjectPtr self)
{
    void* operation = self != nullptr ? static_cast<VelkoEngine::AsyncOperation*>(self)->m_Ptr : nullptr;
    if (operation == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AsyncOperation*>(operation);
}

// What coroutines need of an operation they wait on.
bool OperationIsDone(void* operation)
{
    return static_cast<::AsyncOperation*>(operation)->IsDone();
}
bool OperationHasCoroutineCallback(void* operation)
{
    return static_cast<::AsyncOperation*>(operation)->HasCoroutineCallback();
}
void OperationSetCoroutineCallback(void* operation, void (*callback)(Object*, void*), Object* behaviour, void* userData,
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
const CoroutineOperationCalls kOperationCalls = {&OperationIsDone, &OperationHasCoroutineCallback, &OperationSetCoroutineCallback,
                                                 &OperationRetain, &OperationRelease};

// ---- Coroutine and behaviour calls -------------------------------------------

void ScriptCoroutineReleaseCoroutine(ScriptingObjectPtr self)
{
    if (self != nullptr)
        static_cast<VelkoEngine::Coroutine*>(self)->ReleaseCoroutine();
    else
        CoroutineReleaseFromScript(nullptr);
}

// ---- The table ---------------------------------------------------------------

// One table per script class: its script-side method names and native functions.
const InternalCallEntry kAsyncOperationCalls[] = {
    InternalCall<&ScriptAsyncOperationInternalDestroy>("InternalDestroy"),
    InternalCall<&ScriptAsyncOperationGetIsDone>("get_isDone"),
    InternalCall<&ScriptAsyncOperationGetProgress>("get_progress"),
    InternalCall<&ScriptAsyncOperationGetPriority>("get_priority"),
    InternalCall<&ScriptAsyncOperationSetPriority>("set_priority"),
    InternalCall<&ScriptAsyncOperationGetAllowSceneActivation>("get_allowSceneActivation"),
    InternalCall<&ScriptAsyncOperationSetAllowSceneActivation>("set_allowSceneActivation"),
};
const InternalCallEntry kCoroutineCalls[] = {
    InternalCall<&ScriptCoroutineReleaseCoroutine>("ReleaseCoroutine"),
};
const InternalCallTable kTables[] = {
    MakeInternalCallTable("VelkoEngine.AsyncOperation", kAsyncOperationCalls),
    MakeInternalCallTable("VelkoEngine.Coroutine", kCoroutineCalls),
};

// ---- Script classes ----------------------------------------------------------

using namespace VelkoEngine;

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

const Reg<VelkoEngine::AsyncOperation>
    s_AsyncOperation(kEngineImageName, kEngine, "AsyncOperation",
                     [](auto& c)
                     {
                         c.template Parent<YieldInstruction>();
                         c.Field("m_Ptr", &VelkoEngine::AsyncOperation::m_Ptr, kFieldAttrInternal);
                         c.template Method<&VelkoEngine::AsyncOperation::get_isDone>("get_isDone");
                         c.template Method<&VelkoEngine::AsyncOperation::get_progress>("get_progress");
                         c.template Method<&VelkoEngine::AsyncOperation::get_priority>("get_priority");
                         c.template Method<&VelkoEngine::AsyncOperation::set_priority>("set_priority");
                         c.template Method<&VelkoEngine::AsyncOperation::get_allowSceneActivation>("get_allowSceneActivation");
                         c.template Method<&VelkoEngine::AsyncOperation::set_allowSceneActivation>("set_allowSceneActivation");
                         c.template Method<&VelkoEngine::AsyncOperation::InternalDestroy>("InternalDestroy");
                         c.template Method<&VelkoEngine::AsyncOperation::Finalize>("Finalize");
                     });
const Reg<ResourceRequest> s_ResourceRequest(kEngineImageName, kEngine, "ResourceRequest",
                                             [](auto& c)
                                             {
                                                 c.template Parent<VelkoEngine::AsyncOperation>();
                                                 c.Field("m_Path", &ResourceRequest::m_Path, kFieldAttrInternal);
                                                 TypeField<ResourceRequest>(c, "m_Type", &ResourceRequest::m_Type);
                                                 c.template Method<&ResourceRequest::get_asset>("get_asset");
                                             });
const Reg<AssetBundleRequest> s_AssetBundleRequest(kEngineImageName, kEngine, "AssetBundleRequest",
                                                   [](auto& c)
                                                   {
                                                       c.template Parent<VelkoEngine::AsyncOperation>();
                                                       c.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle, kFieldAttrInternal);
                                                       c.Field("m_Path", &AssetBundleRequest::m_Path, kFieldAttrInternal);
                                                       TypeField<AssetBundleRequest>(c, "m_Type", &AssetBundleRequest::m_Type);
                                                       c.template Method<&AssetBundleRequest::get_asset>("get_asset");
                                                       c.template Method<&AssetBundleRequest::get_allAssets>("get_allAssets");
                                                   });
const Reg<AssetBundleCreateRequest>
    s_AssetBundleCreateRequest(kEngineImageName, kEngine, "AssetBundleCreateRequest",
                               [](auto& c)
                               {
                                   c.template Parent<VelkoEngine::AsyncOperation>();
                                   c.template Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle");
                                   c.template Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks");
                               });
} // namespace

// ---- Native entry points -----------------------------------------------------

ScriptingObjectPtr CreateScriptAsyncOperation(::AsyncOperation* operation, ScriptingClassPtr klass)
{
    if (operation == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    static_cast<VelkoEngine::AsyncOperation*>(object)->m_Ptr = operation;
    return object;
}

void ScriptAsyncOperationInternalDestroy(ScriptingObjectPtr self)
{
    ::AsyncOperation& operation = GetRef(self);
    // Cleared before the release: a second destroy raises instead of
    // releasing twice.
    static_cast<VelkoEngine::AsyncOperation*>(self)->m_Ptr = nullptr;
    operation.Release();
}

bool ScriptAsyncOperationGetIsDone(ScriptingObjectPtr self)
{
    return GetRef(self).IsDone();
}

float ScriptAsyncOperationGetProgress(ScriptingObjectPtr self)
{
    return GetRef(self).GetProgress();
}

int32_t ScriptAsyncOperationGetPriority(ScriptingObjectPtr self)
{
    return GetRef(self).GetPriority();
}

void ScriptAsyncOperationSetPriority(ScriptingObjectPtr self, int32_t priority)
{
    GetRef(self).SetPriority(priority);
}

bool ScriptAsyncOperationGetAllowSceneActivation(ScriptingObjectPtr self)
{
    return GetRef(self).GetAllowSceneActivation();
}

void ScriptAsyncOperationSetAllowSceneActivation(ScriptingObjectPtr self, bool allow)
{
    GetRef(self).SetAllowSceneActivation(allow);
}

const InternalCallTable* GetAsyncOperationInternalCallTables(int& outCount)
{
    outCount = CountOf(kTables);
    return kTables;
}

void LinkAsyncOperationClasses()
{
    LinkScriptBehaviourClasses();
    RegisterInternalCallTables(kTables, CountOf(kTables));
    SetCoroutineOperationCalls(&kOperationCalls);
}

// ---- Script side ---------------------------------------------------------------

namespace VelkoEngine
{
bool AsyncOperation::get_isDone()
{
    return ScriptAsyncOperationGetIsDone(this);
}

float AsyncOperation::get_progress()
{
    return ScriptAsyncOperationGetProgress(this);
}

int32_t AsyncOperation::get_priority()
{
    return ScriptAsyncOperationGetPriority(this);
}

void AsyncOperation::set_priority(int32_t priority)
{
    ScriptAsyncOperationSetPriority(this, priority);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return ScriptAsyncOperationGetAllowSceneActivation(this);
}

void AsyncOperation::set_allowSceneActivation(bool allow)
{
    ScriptAsyncOperationSetAllowSceneActivation(this, allow);
}

void AsyncOperation::InternalDestroy()
{
    ScriptAsyncOperationInternalDestroy(this);
}

ScriptingObjectWrapper* ResourceRequest::get_asset()
{
    return Resources::Load(m_Path, m_Type);
}

ScriptingObjectWrapper* AssetBundleRequest::get_asset()
{
    if (m_AssetBundle == nullptr)
        throw Trellis::NullReferenceException();
    return m_AssetBundle->LoadAsset(m_Path, m_Type);
}

Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* AssetBundleRequest::get_allAssets()
{
    if (m_AssetBundle == nullptr)
        throw Trellis::NullReferenceException();
    return m_AssetBundle->LoadAssetWithSubAssets_Internal(m_Path, m_Type);
}
} // namespace VelkoEngine
