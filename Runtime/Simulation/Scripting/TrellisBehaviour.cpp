/*
 * Forms the engine side of a script component or scriptable object: it binds a script instance,
 * transfers its fields and delivers its callbacks. SetScript and RebuildScriptInstance lead to
 * CreateScriptingObject, which holds a TrellisScriptCache; lifecycle methods take their script
 * methods from it. Awake comes from AwakeAfterLoad or AddToManager, and later steps rely on
 * m_AwakeCalled, m_StartCalled and m_Destroying to run once and in order. Script code may destroy
 * the behaviour, so a local instance pointer is tested after calls. InitializeClass connects the
 * engine through function tables, and CleanupClass clears them.
 */
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/ObjectLifetimeScriptingHooks.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
// While an entry is empty, Transfer for that kind stops after the base data, m_Script and m_Name.
ScriptFieldTransferFunctions s_FieldTransfer = {};

// Whether the engine object behind a script instance still exists: callbacks
// may destroy their own behaviour, so callers keep the instance in a local
// and test it after each call instead of touching the behaviour.
bool IsAlive(ScriptingObjectPtr instance)
{
    return instance != nullptr && ScriptingObjectGetCachedPtr(instance) != nullptr;
}

// RemoveFromManager passes this same function to cancel the pending call, so scheduling and
// cancelling have to name the same callback.
void DelayedStartCallback(Object* object, void*)
{
    static_cast<TrellisBehaviour*>(object)->CallDelayedStart();
}

DelayedCallManager* DelayedCalls()
{
    return GetDelayedCallManagerPtr();
}

TrellisScript* ScriptAsset(const PPtr<TrellisScript>& script)
{
    // The result is null both when the asset is missing and when the ID belongs to an object of
    // another type.
    return dynamic_cast<TrellisScript*>(InstanceIDToObject(script.GetInstanceID()));
}
} // namespace

// The list nodes are members built with a pointer to this behaviour, so they must be out of every
// list before it is destroyed; CleanupBeforeDestroy sees to that.
TrellisBehaviour::TrellisBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this), m_RenderObjectNode(this)
{
}

TrellisBehaviour::~TrellisBehaviour()
{
    if (m_ObjectGUIState != nullptr)
        GetGUIScriptHooks().destroyState.CallIfFilled(m_ObjectGUIState);
}

VELKO_IMPLEMENT_CLASS_FULL(TrellisBehaviour, &ProduceObjectHelper<TrellisBehaviour>, false, &TrellisBehaviour::InitializeClass, nullptr,
                           &TrellisBehaviour::CleanupClass)

// ---- Transfer --------------------------------------------------------------

template <class TransferFunction> void TrellisBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reference is read into a copy because SetScript compares its argument with m_Script.
    // Reading straight into the member would make a new script look unchanged, and the old
    // instance would stay bound.
    PPtr<TrellisScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name");

    if constexpr (TransferFunction::IsReading())
    {
        // Binding has to come before the fields: it creates the instance into which the rest of
        // this read is stored.
        SetScript(script);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A remap rebinds only when it changed the reference. An unchanged one keeps its instance
        // and the field values in it.
        if (transfer.IsReadingPPtr() && script != m_Script)
            SetScript(script);
    }

    ScriptingObjectPtr instance = GetInstance();
    // An unbound behaviour has no object to read fields from or write them to, so the transfer
    // ends with the name.
    if (instance == nullptr)
        return;
    // Chosen at compile time by exact transfer type. A type outside this chain leaves the pointer
    // null, and its transfer ends below without script fields.
    TransferScriptFieldsFunction<TransferFunction> function = nullptr;
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
        function = s_FieldTransfer.write;
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
        function = s_FieldTransfer.read;
    else if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        function = s_FieldTransfer.remap;
    else if constexpr (std::is_same_v<TransferFunction, GenerateTypeTreeTransfer>)
        function = s_FieldTransfer.typeTree;
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<true>>)
        function = s_FieldTransfer.readSwapped;
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        function = s_FieldTransfer.safeRead;
    if (function == nullptr)
        return;
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Fields renamed in a script class are registered under the class's
        // name, not under this component's.
        const std::string className = GetScriptClassName();
        // Put back even when the read throws: the reader must not keep a
        // name that goes with this frame.
        struct ActiveTypeName
        {
            TransferFunction& transfer;
            const char* previous;
            // Locals are destroyed in reverse order, so this runs while className still exists,
            // and the reader never holds a pointer into a freed string.
            ~ActiveTypeName() { transfer.SetActiveTypeName(previous); }
        } activeTypeName{transfer, transfer.SetActiveTypeName(className.c_str())};
        // References that cannot be looked up during the read are filed under this instance ID,
        // and AwakeAfterLoad fills them in.
        DeferredScriptReferenceScope deferral(GetInstanceID());
        function(transfer, instance, GetClass(), ScriptAsset(m_Script));
    }
    else if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer())
    {
        DeferredScriptReferenceScope deferral(GetInstanceID());
        function(transfer, instance, GetClass(), ScriptAsset(m_Script));
    }
    else
        function(transfer, instance, GetClass(), ScriptAsset(m_Script));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TrellisBehaviour)

void SetScriptFieldTransferFunctions(const ScriptFieldTransferFunctions* functions)
{
    // The table is copied, so later changes to the caller's table have no effect here. Null
    // empties the entries, which turns script field transfer off.
    s_FieldTransfer = functions != nullptr ? *functions : ScriptFieldTransferFunctions{};
}

const ScriptFieldTransferFunctions& GetScriptFieldTransferFunctions()
{
    return s_FieldTransfer;
}

// ---- Class start-up ----------------------------------------------------------

namespace
{
// The script instance's fields go through the script's shared cache record
// when the script names the bound class.
template <class TransferFunction>
void TransferInstanceFields(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TrellisScript* script)
{
    TrellisScriptCache* cache = script != nullptr ? script->GetCache() : nullptr;
    // Command lists hold field offsets of one class. When the script's cache has another class
    // than the instance, null is passed, since those offsets would not fit the object.
    ScriptSerializationCache* commands = cache != nullptr && cache->GetClass() == klass ? &cache->GetSerializationCache() : nullptr;
    TransferScriptInstance(transfer, instance, klass, commands);
}

// Entries go by position: write, read, remap, type tree, byte-swapped read, safe read.
const ScriptFieldTransferFunctions kFieldTransfer = {
    &TransferInstanceFields<StreamedBinaryWrite>,      &TransferInstanceFields<StreamedBinaryRead<false>>,
    &TransferInstanceFields<RemapPPtrTransfer>,        &TransferInstanceFields<GenerateTypeTreeTransfer>,
    &TransferInstanceFields<StreamedBinaryRead<true>>, &TransferInstanceFields<SafeBinaryRead>,
};

// A message by name to one component: the instance method of that name,
// called with the argument or started as a coroutine.
bool DeliverMessageByName(Component& component, const char* methodName, ScriptingObjectPtr argument)
{
    // The sender hands over script components only.
    TrellisBehaviour& behaviour = static_cast<TrellisBehaviour&>(component);
    // The lookup also gives null when the component has no instance, so false covers both an
    // unbound component and a missing method. True says that the method was found, not that it ran
    // without an exception.
    ScriptingMethodPtr method = behaviour.FindMethod(methodName);
    if (method == nullptr)
        return false;
    behaviour.InvokeMethodOrCoroutine(method, argument);
    return true;
}

// The adapters from here on receive base class references and cast them. An object of the wrong
// type gets a neutral answer such as null, false or 0, or the call does nothing.
ScriptingClassPtr ComponentScriptClass(Component& component)
{
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&component);
    return behaviour != nullptr ? behaviour->GetClass() : nullptr;
}
ScriptingClassPtr ClassForClassID(int32_t classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetScriptingClassForClassID(classID) : nullptr;
}
Object* FindScriptForClass(ScriptingClassPtr klass)
{
    return TrellisScriptManager::FindRuntimeScript(klass);
}
Object* FindScriptByName(const char* name)
{
    return TrellisScriptManager::FindRuntimeScriptByName(name);
}
ScriptingClassPtr ClassOfScript(Object& script)
{
    TrellisScript* asset = dynamic_cast<TrellisScript*>(&script);
    return asset != nullptr ? asset->GetClass() : nullptr;
}
int TypeCodeOfScript(Object& script)
{
    TrellisScript* asset = dynamic_cast<TrellisScript*>(&script);
    return asset != nullptr ? asset->GetScriptTypeCode() : kScriptKindNoClass;
}
bool ScriptIsEditorScript(Object& script)
{
    TrellisScript* asset = dynamic_cast<TrellisScript*>(&script);
    return asset != nullptr && asset->IsEditorScript();
}
void SetComponentScript(Component& component, Object& script)
{
    if (TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&component))
        behaviour->SetScript(PPtr<TrellisScript>::FromInstanceID(script.GetInstanceID()));
}
void RebuildComponentInstance(Component& component, ScriptingClassPtr klass)
{
    if (TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&component))
        behaviour->RebuildScriptInstance(klass);
}

void RequiredComponentClasses(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& outTypes)
{
    // Earlier content of the list is discarded; the result keeps the order of the script array.
    outTypes.clear();
    ScriptingArrayPtr types = GetRequiredComponentTypes(klass);
    const int count = int(ScriptingArraySize(types));
    for (int i = 0; i < count; ++i)
        outTypes.push_back(ScriptingClassFromSystemType(ScriptingArrayGetObject(types, i)));
}

// What destroying and cloning ask of script components.
bool BehaviourIsBeingDestroyed(Component& component)
{
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&component);
    return behaviour != nullptr && behaviour->IsBeingDestroyed();
}
void RebuildCloneFrom(Component& clone, Component& source)
{
    TrellisBehaviour* cloned = dynamic_cast<TrellisBehaviour*>(&clone);
    TrellisBehaviour* original = dynamic_cast<TrellisBehaviour*>(&source);
    if (cloned != nullptr && original != nullptr)
        cloned->RebuildScriptInstanceFrom(*original);
}
int32_t ScriptInstanceIDOf(Component& component)
{
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&component);
    return behaviour != nullptr ? behaviour->GetScript().GetInstanceID() : 0;
}
void WillUnload(Component& component)
{
    if (TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&component))
        behaviour->WillUnloadScriptInstance();
}

// The unused-asset sweep's walk of the script heap: the wrappers of engine
// objects that script data reaches, reported as instance IDs.
struct HeapWalk
{
    ScriptingLivenessReportFunction* report;
    void* userData;
    ScriptingLivenessWalkPtr walk;
    std::vector<int32_t> instanceIDs;
};
void ReportWrappers(ScriptingObjectPtr* wrappers, int count, void* userData)
{
    HeapWalk& heapWalk = *static_cast<HeapWalk*>(userData);
    // The vector is reused from one batch to the next, which keeps its memory and avoids an
    // allocation per report.
    heapWalk.instanceIDs.clear();
    for (int i = 0; i < count; ++i)
    {
        // A wrapper with ID 0 names no engine object and is left out; a batch that ends up empty
        // is not reported at all.
        const int32_t instanceID = ScriptingObjectGetInstanceID(wrappers[i]);
        if (instanceID != 0)
            heapWalk.instanceIDs.push_back(instanceID);
    }
    if (!heapWalk.instanceIDs.empty())
        heapWalk.report(heapWalk.instanceIDs.data(), heapWalk.instanceIDs.size(), heapWalk.userData);
}
// Null means that no walk was started. The other walk functions use the pointer unchecked, so the
// caller must not hand them a null walk.
void* HeapWalkBegin(ScriptingLivenessReportFunction* report, void* userData)
{
    ScriptingClassPtr wrapperClass = GetScriptingObjectWrapperClass();
    if (report == nullptr || wrapperClass == nullptr)
        return nullptr;
    // Created with a null walk first, because starting the calculation needs the address of this
    // record as its user data. The next statement fills in the walk.
    HeapWalk* heapWalk = VELKO_NEW(HeapWalk, kMemScriptManager){report, userData, nullptr, {}};
    heapWalk->walk = ScriptingLivenessCalculationBegin(wrapperClass, Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false),
                                                       &ReportWrappers, heapWalk);
    return heapWalk;
}
void HeapWalkFromStatics(void* walk)
{
    ScriptingLivenessCalculationFromStatics(static_cast<HeapWalk*>(walk)->walk);
}
void HeapWalkFromBehaviour(void* walk, Component& component)
{
    if (const TrellisBehaviour* behaviour = dynamic_cast<const TrellisBehaviour*>(&component))
        behaviour->ContinueLivenessWalk(static_cast<HeapWalk*>(walk)->walk);
}
void HeapWalkEnd(void* walk)
{
    HeapWalk* heapWalk = static_cast<HeapWalk*>(walk);
    // The calculation ends first, since it was given the record's address for its reports; only
    // then can the record be deleted.
    ScriptingLivenessCalculationEnd(heapWalk->walk);
    VELKO_DELETE(heapWalk, kMemScriptManager);
}
} // namespace

void TrellisBehaviour::InitializeClass()
{
    // The script classes have to be linked in before anything below can look them up.
    LinkScriptBehaviourClasses();
    RegisterAllMessagesHandler(ClassID::TrellisBehaviour, &TrellisBehaviourHandleMessage, &TrellisBehaviourCanHandleMessage);
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowNameConversion("TrellisBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");

    SetScriptFieldTransferFunctions(&kFieldTransfer);
    SetScriptBehaviourMessageFunction(&DeliverMessageByName);

    // The braces zero the table, so an entry that is not assigned below stays null. The same holds
    // for the component hooks further down.
    ObjectLifetimeScriptingHooks lifetime = {};
    lifetime.isBeingDestroyed = &BehaviourIsBeingDestroyed;
    lifetime.rebuildScriptInstanceFrom = &RebuildCloneFrom;
    lifetime.getScriptInstanceID = &ScriptInstanceIDOf;
    lifetime.willUnloadScriptInstance = &WillUnload;
    lifetime.livenessBegin = &HeapWalkBegin;
    lifetime.livenessFromStatics = &HeapWalkFromStatics;
    lifetime.livenessFromBehaviour = &HeapWalkFromBehaviour;
    lifetime.livenessEnd = &HeapWalkEnd;
    SetObjectLifetimeScriptingHooks(&lifetime);

    ScriptComponentHooks hooks = {};
    hooks.getComponentScriptClass = &ComponentScriptClass;
    hooks.getScriptingClassForClassID = &ClassForClassID;
    hooks.classIsSubclassOf = &ScriptingClassIsSubclassOf;
    hooks.getClassName = &ScriptingClassGetName;
    hooks.getClassNamespace = &ScriptingClassGetNamespace;
    hooks.findRuntimeScript = &FindScriptForClass;
    hooks.findRuntimeScriptByName = &FindScriptByName;
    hooks.getScriptClass = &ClassOfScript;
    hooks.getScriptTypeCode = &TypeCodeOfScript;
    hooks.isEditorScript = &ScriptIsEditorScript;
    hooks.setScript = &SetComponentScript;
    hooks.rebuildScriptInstance = &RebuildComponentInstance;
    hooks.getDisallowingScriptClass = &GetDisallowingScriptClass;
    hooks.getRequiredComponentTypes = &RequiredComponentClasses;
    SetScriptComponentHooks(&hooks);
}

// Takes back the four function tables set by InitializeClass. Afterwards Transfer handles no
// script fields, because its table is empty.
void TrellisBehaviour::CleanupClass()
{
    SetScriptComponentHooks(nullptr);
    SetScriptFieldTransferFunctions(nullptr);
    SetScriptBehaviourMessageFunction(nullptr);
    SetObjectLifetimeScriptingHooks(nullptr);
}

// ---- Binding -----------------------------------------------------------------

ScriptingClassPtr TrellisBehaviour::GetClass() const
{
    return m_Cache != nullptr ? m_Cache->GetClass() : nullptr;
}

// Gives -1 before anything is bound, which sets that state apart from a bound class of an unusable
// kind.
int TrellisBehaviour::GetScriptType() const
{
    return m_Cache != nullptr ? m_Cache->GetScriptKind() : -1;
}

ScriptingMethodPtr TrellisBehaviour::GetMethod(int entry) const
{
    return m_Cache != nullptr ? m_Cache->GetMethod(entry) : nullptr;
}

// Searches the class by name, so it also finds methods for which the cache has no entry number.
// Without an instance it finds nothing, since only instance methods are wanted.
ScriptingMethodPtr TrellisBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr)
        return nullptr;
    return ScriptingClassFindMethodWithFlags(GetClass(), name, -1, kScriptingMethodInstanceOnly);
}

std::string TrellisBehaviour::GetScriptClassName() const
{
    // The asset's name comes first, because it is known even when the class is missing. A
    // behaviour built straight from a class has no asset and uses the class name.
    if (TrellisScript* script = ScriptAsset(m_Script))
    {
        // The returned string is built before the lock is released.
        ObjectCreationAutoLock lock;
        return script->GetScriptClassName();
    }
    ScriptingClassPtr klass = GetClass();
    return klass != nullptr ? ScriptingClassGetName(klass) : std::string();
}

std::string TrellisBehaviour::GetScriptFullClassName() const
{
    if (TrellisScript* script = ScriptAsset(m_Script))
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetClass();
    return klass != nullptr ? klass->GetFullName() : std::string();
}

// Drops the deferred references first: they pin objects of the old instance and point into its
// fields, and resolving them later would write to an object no longer in use. Then the instance is
// detached and the class cache released.
void TrellisBehaviour::ClearInstance()
{
    DropDeferredScriptReferences(GetInstanceID());
    if (GetInstance() != nullptr)
        SetCachedScriptingObject(nullptr);
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        // Set to null so that a later ClearInstance or CleanupBeforeDestroy does not release the
        // same reference twice.
        m_Cache = nullptr;
    }
}

// Replaces the binding in a fixed order: old instance out, cache in, instance attached,
// constructor run. An instance passed in is adopted as it is, and its constructor is not called.
void TrellisBehaviour::CreateScriptingObject(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance)
{
    ClearInstance();
    // Made even for a null class. A cache without a class is how SetScript tells a missing script
    // from a behaviour that was never bound.
    m_Cache = TrellisScriptCache::Create(klass, this);
    // Matched by the Release in ClearInstance or CleanupBeforeDestroy.
    m_Cache->AddRef();

    const int kind = m_Cache->GetScriptKind();
    // Other kinds get a warning and no instance. The cache stays, so GetScriptType can still tell
    // why.
    if (kind != kScriptKindBehaviour && kind != kScriptKindScriptableObject && kind != kScriptKindScriptableObjectOther)
    {
        const std::string name = klass != nullptr ? klass->GetFullName() : std::string();
        WarningStringObject(TrellisScriptCache::GetScriptTypeMessage(kind, name).c_str(), GetInstanceID());
        return;
    }

    ScriptingObjectPtr instance = existingInstance != nullptr ? existingInstance : ScriptingObjectNew(klass);
    if (instance == nullptr)
    {
        WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!", klass->GetFullName().c_str()).c_str(),
                            GetInstanceID());
        return;
    }
    {
        // The instance ID, the back pointer and the cached object are set together under the lock.
        // The block ends before the constructor call, so script code does not run with this lock
        // held.
        ObjectCreationAutoLock lock;
        ScriptingObjectSetInstanceID(instance, GetInstanceID());
        ScriptingObjectSetCachedPtr(instance, this);
        SetCachedScriptingObject(instance);
    }
    if (existingInstance == nullptr)
    {
        ScriptingExceptionPtr exception = nullptr;
        // Bound first: the constructor sees its engine object (a scriptable
        // object's constructor then knows it needs no other).
        ScriptingObjectInvokeDefaultConstructor(instance, &exception);
        // A constructor that throws is logged, and the instance stays bound.
        if (exception != nullptr)
            ScriptingLogException(exception, GetInstanceID());
    }
}

void TrellisBehaviour::SetScript(const PPtr<TrellisScript>& script, ScriptingObjectPtr existingInstance)
{
    // Setting the same script again keeps the current instance, and an existingInstance passed
    // along is ignored. A cache without a class only repeats the warning.
    if (script == m_Script && m_Cache != nullptr)
    {
        if (GetClass() == nullptr)
            WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
        return;
    }
    // Leaving the managers must happen while the old cache is still bound, since the disable
    // callbacks and the cancelled start are looked up in it. Joining again afterwards registers
    // the nodes that the new class needs.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    m_Script = script;
    TrellisScript* asset = ScriptAsset(script);
    CreateScriptingObject(asset != nullptr ? asset->GetClass() : nullptr, existingInstance);
    if (wasAdded)
        AddToManager();
}

// Unlike SetScript, this rebuilds even for the same script and does not leave or rejoin the
// managers. A script without a class changes nothing.
void TrellisBehaviour::BindLoadedScript(int32_t scriptInstanceID, TrellisScript& script)
{
    if (script.GetClass() == nullptr)
        return;
    m_Script = PPtr<TrellisScript>::FromInstanceID(scriptInstanceID);
    CreateScriptingObject(script.GetClass(), nullptr);
}

void TrellisBehaviour::RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance)
{
    if (klass == nullptr)
    {
        WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
        return;
    }
    // Going through the script asset is preferred, because SetScript then records it in m_Script.
    if (TrellisScript* script = TrellisScriptManager::FindRuntimeScript(klass))
    {
        const int kind = script->GetScriptTypeCode();
        const bool usable = kind == kScriptKindBehaviour || kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectOther;
        if (usable && script->GetClass() != nullptr)
        {
            SetScript(PPtr<TrellisScript>(script), existingInstance);
            return;
        }
        if (script->GetClass() == nullptr)
            ErrorStringObject(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                           ScriptingClassGetName(klass))
                                  .c_str(),
                              GetInstanceID());
        else
            ErrorStringObject(
                FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                             ScriptingClassGetName(klass))
                    .c_str(),
                GetInstanceID());
    }
    // Reached when klass has no runtime script, or after one of the errors above. The class is
    // then bound directly and m_Script keeps its value.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    CreateScriptingObject(klass, existingInstance);
    if (wasAdded)
        AddToManager();
}

// A source without a script asset can only pass on its class. Field values are not copied here.
void TrellisBehaviour::RebuildScriptInstanceFrom(const TrellisBehaviour& source)
{
    if (ScriptAsset(source.m_Script) != nullptr)
        SetScript(source.m_Script);
    else
        RebuildScriptInstance(source.GetClass());
}

// ---- Lifecycle -----------------------------------------------------------------

bool TrellisBehaviour::IsTemplateStateMachine() const
{
    return m_Cache != nullptr && m_Cache->IsStateMachineBehaviour() && !m_Cache->IsSharedBetweenAnimators() && IsPersistent();
}

bool TrellisBehaviour::IsScriptableObjectKind() const
{
    const int kind = GetScriptType();
    return kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectOther;
}

// True for scriptable objects and for state machine behaviours that are shared or not persistent.
// A persistent, unshared one gives false, yet AddToManager turns it away as a template.
bool TrellisBehaviour::IsOutsideManagers() const
{
    return IsScriptableObjectKind() ||
           (m_Cache != nullptr && m_Cache->IsStateMachineBehaviour() && (m_Cache->IsSharedBetweenAnimators() || !IsPersistent()));
}

// The result says whether the behaviour survived, not whether the call succeeded. A missing method
// gives true, and so does one that throws but leaves the object alive.
bool TrellisBehaviour::CallEntry(int entry, ScriptingObjectPtr instance)
{
    ScriptingMethodPtr method = GetMethod(entry);
    if (method == nullptr)
        return true;
    CallMethodInactive(method);
    return IsAlive(instance);
}

bool TrellisBehaviour::CallDisableCallbacks(ScriptingObjectPtr instance)
{
    // The short circuit matters: if the first callback destroys the behaviour, the second must not
    // touch it.
    return CallEntry(kScriptOnDisable, instance) && CallEntry(kScriptOnDisableInternal, instance);
}

int32_t TrellisBehaviour::GetExecutionOrder() const
{
    TrellisScript* script = ScriptAsset(m_Script);
    // Without a script asset the order is 0.
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

// Calls without testing whether the behaviour is enabled or active; callers that care test it
// themselves. The result is false when the script threw, and it comes from a local, so it is
// usable even if the behaviour is gone.
bool TrellisBehaviour::CallMethodInactive(ScriptingMethodPtr method)
{
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.logContext = GetInstanceID();
    invocation.InvokeChecked();
    return invocation.exception == nullptr;
}

void TrellisBehaviour::CallAwake()
{
    // Set before the call, so that Awake is not entered again if it causes the behaviour to be
    // added to the managers. It is set even when the class has no Awake, because the disable and
    // destroy callbacks depend on it.
    m_AwakeCalled = true;
    if (ScriptingMethodPtr awake = GetMethod(kScriptAwake))
    {
        ScriptingObjectPtr instance = GetInstance();
        // An Awake that throws turns the behaviour off. The alive test comes first, since the
        // script may have destroyed the behaviour before it threw.
        if (!CallMethodInactive(awake) && IsAlive(instance))
            SetEnabled(false);
    }
}

void TrellisBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Comes before any callback, so that script code sees its object references filled in.
    ResolveDeferredScriptReferences(GetInstanceID());
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->UpdateSupportedMessages();

    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr && !IsTemplateStateMachine())
    {
        const bool active = IsActive();
        // When the callback destroys the behaviour, the method returns without calling the base
        // class, because this object is gone. The returns further down have the same reason.
        if ((int(mode) & 16) != 0 && active && !CallEntry(kScriptOnDidApplyAnimationProperties, instance))
            return;
        // Enabled and active: the managers deliver Awake and OnEnable.
        if (!(GetEnabled() && active) && !m_AwakeCalled)
        {
            // Active but disabled gets Awake only. A scriptable object that is not active gets
            // Awake and then OnEnable, as no manager will deliver them. An inactive component that
            // belongs to the managers gets neither here.
            const bool outside = IsOutsideManagers();
            if (active || outside)
            {
                CallAwake();
                if (!IsAlive(instance))
                    return;
                if (outside && !CallEntry(kScriptOnEnable, instance))
                    return;
            }
        }
    }
    Super::AwakeAfterLoad(mode);
}

// Registers the behaviour first and runs script code last. Awake or OnEnable may disable or
// destroy it, and the removal that follows then meets complete registrations.
void TrellisBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplateStateMachine())
        return;

    GetAudioFilterScriptHooks().enable.CallIfFilled(*this);

    // Start and Main are scheduled, not called. CallUpdateMethod also goes through
    // CallDelayedStart, so whichever comes first runs them, and m_StartCalled stops the other.
    if ((GetMethod(kScriptStart) != nullptr || GetMethod(kScriptMain) != nullptr) && DelayedCalls() != nullptr)
        DelayedCalls()->CallDelayed(&DelayedStartCallback, GetInstanceID(), nullptr, nullptr,
                                    DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                                        DelayedCallManager::kRunStartupFrame,
                                    -10.0f, 0.0f);

    // A node joins a list only if the class has the matching method, so a script without Update
    // costs the update loop nothing.
    const int32_t order = GetExecutionOrder();
    if (GetMethod(kScriptUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kScriptFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kScriptLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kScriptOnGUI) != nullptr)
        GetGUIScriptHooks().add.CallIfFilled(m_GUINode);
    if (GetMethod(kScriptOnRenderObject) != nullptr)
        GetRenderObjectScriptHooks().add.CallIfFilled(m_RenderObjectNode);
    if (ScriptingMethodPtr onRenderImage = GetMethod(kScriptOnRenderImage))
    {
        const ImageFilterScriptHooks& hooks = GetImageFilterScriptHooks();
        ScriptingManager* manager = GetScriptingManagerPtr();
        // The scripting manager is needed for the attribute classes that the two flags are tested
        // against; without it the image filter is not registered.
        if (hooks.add && manager != nullptr)
        {
            const CommonScriptingClasses& common = manager->GetCommonClasses();
            hooks.add(*this, onRenderImage->HasAttribute(common.imageEffectOpaque),
                      onRenderImage->HasAttribute(common.imageEffectTransformsToLDR));
        }
    }

    if (!m_AwakeCalled)
    {
        CallAwake();
        // If Awake destroyed or disabled the behaviour, OnEnable must not follow.
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    if (ScriptingMethodPtr onEnable = GetMethod(kScriptOnEnable))
    {
        // Awake may have made the behaviour inactive while leaving it enabled, so this is tested
        // again.
        if (IsActive())
        {
            CallMethodInactive(onEnable);
            if (!IsAlive(instance) || !GetEnabled())
                return;
        }
    }
}

// At namespace scope, so that the hooks join the program's list before
// anything runs.
namespace
{
ImageFilterScriptHooks s_ImageFilterScriptHooks;
GUIScriptHooks s_GUIScriptHooks;
RenderObjectScriptHooks s_RenderObjectScriptHooks;
AudioFilterScriptHooks s_AudioFilterScriptHooks;
} // namespace

ImageFilterScriptHooks& GetImageFilterScriptHooks()
{
    return s_ImageFilterScriptHooks;
}

GUIScriptHooks& GetGUIScriptHooks()
{
    return s_GUIScriptHooks;
}

RenderObjectScriptHooks& GetRenderObjectScriptHooks()
{
    return s_RenderObjectScriptHooks;
}

AudioFilterScriptHooks& GetAudioFilterScriptHooks()
{
    return s_AudioFilterScriptHooks;
}

// Also runs for nodes that were never added, since a class may lack the method, so RemoveFromList
// has to accept an unlinked node.
void TrellisBehaviour::UnlinkAllNodes()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

void TrellisBehaviour::RemoveFromManager()
{
    // Unlinking comes before the disable callbacks, so a manager can no longer reach the behaviour
    // while they run. It also happens for a behaviour without an instance.
    UnlinkAllNodes();
    GetAudioFilterScriptHooks().disable.CallIfFilled(*this);
    GetImageFilterScriptHooks().remove.CallIfFilled(*this);
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplateStateMachine())
        return;
    const int32_t instanceID = GetInstanceID();
    // The disable callbacks are due only after Awake. If one of them destroys the behaviour,
    // nothing of it may be touched any more.
    if (m_AwakeCalled && !CallDisableCallbacks(instance))
        return;
    // A behaviour removed before its first frame does not start. Adding it again schedules a new
    // call, and m_StartCalled keeps a Start that already ran from repeating.
    if ((GetMethod(kScriptStart) != nullptr || GetMethod(kScriptMain) != nullptr) && DelayedCalls() != nullptr)
        DelayedCalls()->CancelCallDelayed(instanceID, &DelayedStartCallback, nullptr, nullptr);
}

void TrellisBehaviour::CallDelayedStart()
{
    if (m_StartCalled)
        return;
    // Set before any script code, so that a nested call made from Main or Start returns at once.
    m_StartCalled = true;
    ScriptingObjectPtr instance = GetInstance();
    // Main runs before Start. Main may destroy the behaviour, which is why the instance is tested
    // before Start is looked up.
    if (ScriptingMethodPtr main = GetMethod(kScriptMain))
    {
        InvokeMethodOrCoroutine(main, nullptr);
        if (!IsAlive(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kScriptStart))
        InvokeMethodOrCoroutine(start, nullptr);
}

void TrellisBehaviour::CallUpdateMethod(int entry)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplateStateMachine())
        return;
    // Guarantees that Start precedes the first update, even when the delayed call has not come
    // yet.
    CallDelayedStart();
    if (!IsAlive(instance))
        return;
    ScriptingMethodPtr method = GetMethod(entry);
    // Start may have made the behaviour inactive, so the state is read after it and not at entry.
    if (method != nullptr && IsActive())
        CallMethodInactive(method);
}

void TrellisBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplateStateMachine())
        return;
    // An image can be rendered before the first update, so Start may have to run here.
    CallDelayedStart();
    ScriptingMethodPtr method = GetMethod(kScriptOnRenderImage);
    if (!IsAlive(instance) || method == nullptr)
        return;
    ScriptingInvocation call(method);
    call.object = instance;
    call.logContext = GetInstanceID();
    // A null image is passed as a null argument, so the method still receives two arguments.
    call.Arguments().AddObject(source != nullptr ? ScriptingWrapperFor(source) : nullptr);
    call.Arguments().AddObject(destination != nullptr ? ScriptingWrapperFor(destination) : nullptr);
    call.InvokeDefault();
}

void TrellisBehaviour::Deactivate(DeactivateOperation operation)
{
    // Coroutines end with deactivation. RemoveFromManager does not stop them, so they go on when
    // only that is called.
    StopAllCoroutines();
    Super::Deactivate(operation);
}

void TrellisBehaviour::WillDestroyComponent()
{
    // OnDestroy can ask for its own object to be destroyed and arrive here again. The flag turns
    // that into an error message instead of a second OnDestroy.
    if (m_Destroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a TrellisBehaviour",
                          GetInstanceID());
        return;
    }
    m_Destroying = true;
    ScriptingObjectPtr instance = GetInstance();
    // A behaviour that never woke gets no OnDestroy either.
    if (instance == nullptr || !m_AwakeCalled)
        return;
    // Scriptable objects are never in the managers: their disable callbacks
    // come here.
    if (IsScriptableObjectKind() && !CallDisableCallbacks(instance))
        return;
    CallEntry(kScriptOnDestroy, instance);
}

// False means that a callback destroyed the behaviour and it must not be touched. True also covers
// the case with nothing to do, where the script asset or the instance is missing.
bool TrellisBehaviour::DisableBeforeUnload()
{
    ScriptingObjectPtr instance = GetInstance();
    if (ScriptAsset(m_Script) == nullptr || instance == nullptr)
        return true;
    // Behaviours in the managers get these callbacks from RemoveFromManager, so calling them here
    // too would deliver them twice.
    if (IsOutsideManagers())
        CallDisableCallbacks(instance);
    return IsAlive(instance);
}

void TrellisBehaviour::WillUnloadScriptInstance()
{
    ScriptingObjectPtr instance = GetInstance();
    if (ScriptAsset(m_Script) == nullptr || instance == nullptr)
        return;
    // The order of the tests matters. The disable callbacks run even for a behaviour that never
    // woke, and if they destroy it the short circuit keeps the two members from being read.
    if (!DisableBeforeUnload() || !m_AwakeCalled || m_Destroying)
        return;
    // A later WillDestroyComponent stops at this flag, so OnDestroy is not called twice.
    m_Destroying = true;
    CallEntry(kScriptOnDestroy, instance);
}

void TrellisBehaviour::ContinueLivenessWalk(ScriptingLivenessWalkPtr walk) const
{
    if (ScriptingObjectPtr instance = GetInstance())
        ScriptingLivenessCalculationFromRoot(instance, walk);
    // Objects that only a running coroutine still refers to are reached through its enumerator.
    // Without this loop the sweep would take them for unused.
    for (const CoroutineRecord* record = m_Coroutines; record != nullptr; record = record->m_Next)
        ScriptingLivenessCalculationFromRoot(record->m_Enumerator, walk);
}

void TrellisBehaviour::CleanupBeforeDestroy()
{
    // Frees the pinned handles left by a read after which AwakeAfterLoad was never called.
    DropDeferredScriptReferences(GetInstanceID());
    UnlinkAllNodes();
    // The records may outlive the behaviour only through script objects.
    while (m_Coroutines != nullptr)
        m_Coroutines->Stop();
    // Before the class cache goes: the mixer may still be calling the script.
    GetAudioFilterScriptHooks().destroy.CallIfFilled(*this);
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        // From here on GetClass and GetMethod answer null, so a late call finds no script method.
        m_Cache = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// A component goes by the name of its game object; m_Name counts only without one. The pointer
// leads into stored text, so it should not be kept across a rename.
const char* TrellisBehaviour::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void TrellisBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// Combines one bit per group of messages that the script class has methods for. With
// OnCollisionStay and OnTriggerStay the result is 1 + 512 = 513; with OnCollisionExit and
// OnAnimatorMove it is 2 + 64 = 66. Without an instance it is 0.
uint32_t TrellisBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    // A negative message ID is refused before it is added to kMessageMethodsStart, since the sum
    // would land on an entry outside the message methods.
    auto has = [this](const MessageIdentifier& message)
    { return message.messageID >= 0 && GetMethod(kMessageMethodsStart + message.messageID) != nullptr; };
    uint32_t mask = 0;
    // Enter and exit share one bit, so a class with either of them asks for both.
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 2;
    if (has(kOnCollisionStay))
        mask |= 1;
    if (has(kOnTriggerStay))
        mask |= 512;
    if (has(kOnWillRenderObject))
        mask |= 16;
    if (has(kOnAnimatorMove))
        mask |= 64;
    if (has(kOnAnimatorIK))
        mask |= 128;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 256;
    return mask;
}

// Awake has to come last, so that its callbacks see the values set by the two resets. The object
// may have been destroyed by its own script when this returns.
void ResetAndAwakeNewObject(Object& object)
{
    object.Reset();
    object.PostReset();
    object.AwakeAfterLoad(kAwakeCreatedFromCode);
}
