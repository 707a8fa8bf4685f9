#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/SerializeFwd.h"
#include "Runtime/Simulation/Scripting/Coroutine.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

class TrellisScriptCache;
struct MessageData;

// The component that carries a script: it owns one instance of the script
// class (the object's cached script object), shares the class's method cache
// and turns component events into calls of the script's callbacks. It joins
// the update lists only for the callbacks the class defines. Main thread.
class TrellisBehaviour : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(TrellisBehaviour, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(TrellisBehaviour)

public:
    TrellisBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TrellisBehaviour() override;

    // Class start-up: message hooks, component and lifetime hooks, the field
    // transfer and the per-component part of messages by name.
    static void InitializeClass();
    static void CleanupClass();

    // --- Object and component operations ---

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    // Its fields are those of its script class: a copy between two
    // behaviours compares their layouts first.
    bool HasPerInstanceTypeTree() const override { return true; }
    uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override { CallUpdateMethod(0); }
    void FixedUpdate() override { CallUpdateMethod(2); }
    void LateUpdate() override { CallUpdateMethod(1); }
    // Started first when it was not; called while the object is active.
    void CallOnRenderObject() { CallUpdateMethod(6); }

    // --- Binding ---

    // Assigns the script asset; rebuilds the instance when it changed.
    void SetScript(const PPtr<TrellisScript>& script, ScriptingObjectPtr existingInstance = nullptr);
    PPtr<TrellisScript> GetScript() const { return m_Script; }
    // Binds a class given directly (through its asset when one names it).
    void RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance = nullptr);
    // For a clone: the source's asset, else its bound class.
    void RebuildScriptInstanceFrom(const TrellisBehaviour& source);
    // A behaviour produced from a file, before its data is read: takes the
    // script reference and an instance of the loaded script's class (nothing
    // when the script has no class yet; the read binds it then).
    void BindLoadedScript(int32_t scriptInstanceID, TrellisScript& script);

    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    ScriptingClassPtr GetClass() const;
    // An instance method of the class or its bases; null without instance.
    ScriptingMethodPtr FindMethod(const char* name) const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // The cache's kind; -1 without cache.
    int GetScriptType() const;
    TrellisScriptCache* GetMethodCache() const { return m_Cache; }
    ScriptingMethodPtr GetMethod(int entry) const;
    bool IsAwakeCalled() const { return m_AwakeCalled; }
    // Handed to the immediate-mode GUI's begin and end calls.
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    // In the immediate-mode GUI's list of OnGUI behaviours.
    bool IsInGUIList() const { return m_GUINode.IsInList(); }
    // The GUI's per-behaviour state, made by the GUI on first use and
    // destroyed with the behaviour.
    void* GetObjectGUIState() const { return m_ObjectGUIState; }
    void SetObjectGUIState(void* state) { m_ObjectGUIState = state; }
    bool IsStartCalled() const { return m_StartCalled; }
    // Its destruction callbacks are running.
    bool IsBeingDestroyed() const { return m_Destroying; }

    // A parameterless call with exceptions logged (context this behaviour);
    // a method that takes parameters is not called. True without exception.
    bool CallMethodInactive(ScriptingMethodPtr method);
    // Start and Main once, either possibly a coroutine.
    void CallDelayedStart();
    // For the update lists: entry 0 Update, 1 LateUpdate, 2 FixedUpdate.
    void CallUpdateMethod(int entry);
    // The camera's image filter: started first when it was not, then
    // OnRenderImage with the wrappers of the source and destination.
    void RenderImageFilter(Object* source, Object* destination);
    // Called when unused assets are unloaded; answers whether it still exists.
    bool DisableBeforeUnload();
    // Before an unreferenced behaviour is unloaded: with a script asset and an
    // instance, its disable callbacks (as DisableBeforeUnload) and then, once
    // Awake ran, OnDestroy.
    void WillUnloadScriptInstance();
    // Continues a walk of the script heap from the script instance and the
    // enumerators of the running coroutines.
    void ContinueLivenessWalk(ScriptingLivenessWalkPtr walk) const;

    // --- Calls by name and messages ---

    // One call with the argument adapted to the method's parameter.
    ScriptingObjectPtr InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument, ScriptingExceptionPtr* exception);
    // The same with the exception logged and an enumerator result started as
    // a coroutine; answers that coroutine's record.
    CoroutineRecord* InvokeMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    CoroutineRecord* StartCoroutineIfEnumerator(ScriptingMethodPtr method, ScriptingObjectPtr result);
    // A parameterless method of that name (static or instance) on the class
    // or its bases; false when there is none.
    bool CallMethodByName(const char* name);

    // --- Coroutines and delayed calls ---

    // The record while the coroutine still runs; null when it ended in its
    // first step or could not start.
    CoroutineRecord* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr producingMethod);
    // The script start: a script Coroutine object or null.
    ScriptingObjectPtr StartCoroutineManaged(ScriptingObjectPtr enumerator);
    void StopAllCoroutines();
    bool HasCoroutines() const { return m_Coroutines != nullptr; }
    // Raises the engine's script exception for a repeat rate that is neither
    // 0 nor above 0.00001.
    void InvokeDelayed(const char* methodName, float delay, float repeatRate);
    void CancelInvoke(const char* methodName);
    void CancelInvokeAll();

    // Its script's execution order (0 without a script): loaded behaviours
    // awake, and all behaviours update, in this order.
    int32_t GetExecutionOrder() const;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    friend struct CoroutineRecord;

    void CreateScriptingObject(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance);
    void ClearInstance();
    void CallAwake();
    bool IsTemplateStateMachine() const;
    bool IsScriptableObjectKind() const;
    // Scriptable objects and state-machine behaviours that are shared or not
    // stored: they get Awake, OnEnable and OnDisable without the managers.
    bool IsOutsideManagers() const;
    // Calls the entry's method when the class has one; false when that call
    // destroyed this behaviour (which must then not be touched).
    bool CallEntry(int entry, ScriptingObjectPtr instance);
    bool CallDisableCallbacks(ScriptingObjectPtr instance);
    void UnlinkAllNodes();

    PPtr<TrellisScript> m_Script;
    std::string m_Name;
    TrellisScriptCache* m_Cache = nullptr;
    CoroutineRecord* m_Coroutines = nullptr;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    bool m_UseGUILayout = true;
    bool m_Destroying = false;
    void* m_ObjectGUIState = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(TrellisBehaviour)

// The per-class message hooks of script behaviours.
void TrellisBehaviourHandleMessage(Component* receiver, int messageID, MessageData& data);
bool TrellisBehaviourCanHandleMessage(Component* receiver, int messageID, MessageData& data);
// The delayed-call function of Invoke and InvokeRepeating.
void TrellisBehaviourInvokeCallback(Object* behaviour, void* methodName);

// Transfer of a script instance's fields, one function per transfer kind,
// filled by the script field serialization. Without it a behaviour
// transfers only its own fields.
template <class TransferFunction>
using TransferScriptFieldsFunction = void (*)(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                                              TrellisScript* script);
struct ScriptFieldTransferFunctions
{
    TransferScriptFieldsFunction<StreamedBinaryWrite> write;
    TransferScriptFieldsFunction<StreamedBinaryRead<false>> read;
    TransferScriptFieldsFunction<RemapPPtrTransfer> remap;
    TransferScriptFieldsFunction<GenerateTypeTreeTransfer> typeTree;
    TransferScriptFieldsFunction<StreamedBinaryRead<true>> readSwapped;
    TransferScriptFieldsFunction<SafeBinaryRead> safeRead;
};
// Null removes them. Main thread, at start-up.
void SetScriptFieldTransferFunctions(const ScriptFieldTransferFunctions* functions);
const ScriptFieldTransferFunctions& GetScriptFieldTransferFunctions();

// For objects created at run time by type: both resets, then awake with
// mode 4.
void ResetAndAwakeNewObject(Object& object);

// Filled by the immediate-mode GUI: a script whose class has OnGUI joins the
// GUI manager's list with its node while it is enabled; its GUI state goes
// with it.
struct GUIScriptHooks
{
    Hook<void(BehaviourListNode& node)> add{"GUIScriptHooks.add"};
    Hook<void(void* state)> destroyState{"GUIScriptHooks.destroyState"};
};
GUIScriptHooks& GetGUIScriptHooks();

// Filled by the rendering side: a script whose class has OnRenderImage joins
// (and leaves) the image filters of the camera on its object.
struct ImageFilterScriptHooks
{
    Hook<void(TrellisBehaviour& script, bool afterOpaque, bool transformsToLDR)> add{"ImageFilterScriptHooks.add"};
    Hook<void(TrellisBehaviour& script)> remove{"ImageFilterScriptHooks.remove"};
};
ImageFilterScriptHooks& GetImageFilterScriptHooks();

// Filled by the rendering side: a script whose class has OnRenderObject
// joins the render manager's list with its node (leaving it unlinks it).
struct RenderObjectScriptHooks
{
    Hook<void(BehaviourListNode& node)> add{"RenderObjectScriptHooks.add"};
};
RenderObjectScriptHooks& GetRenderObjectScriptHooks();

// Filled by the audio module while it runs: the sound filter of a script
// whose class has OnAudioFilterRead is the audio area's. It is passed on
// (made when needed) as the behaviour is enabled, bypassed as it is
// disabled and destroyed with it, before its class cache goes. Empty: no
// audio.
struct AudioFilterScriptHooks
{
    Hook<void(TrellisBehaviour& script)> enable{"AudioFilterScriptHooks.enable"};
    Hook<void(TrellisBehaviour& script)> disable{"AudioFilterScriptHooks.disable"};
    Hook<void(TrellisBehaviour& script)> destroy{"AudioFilterScriptHooks.destroy"};
};
AudioFilterScriptHooks& GetAudioFilterScriptHooks();
