/*
 * Builds the engine world that script API tests run in and drives it one frame at a time. The
 * managers are started once, and each ScriptAPIWorld installs the scripting manager on
 * construction and puts the previous one back on destruction. RunFrame moves the clock and a phase
 * name through the frame, and RecordScriptEvent appends that name to each event. The saved
 * pointers, the phase and the event list are shared statics, so two worlds must not overlap: the
 * second would overwrite what the first has saved.
 */
#include "tests/scripting-api/Async/CoroutineTestSupport.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "scripting-api/Async/AsyncOperationNative.h"
#include "tests/Support/DeleteWithComponents.h"
#include "tests/Support/ScriptManagerSlot.h"

int TestOperation::s_Deleted = 0;

namespace
{
// Null until StartScriptAPITestWorld has run, then kept for all later worlds.
TrellisManager* s_ScriptingManager = nullptr;
// What was installed before the current world, kept here for its destructor to restore.
Object* s_SavedScriptingManager = nullptr;
ScriptingEngineServices* s_SavedServicesOfWorld = nullptr;
const char* s_Phase = "outside";

} // namespace

void StartScriptAPITestWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;

    // Other tests in the same binary may have made these managers already, in which case they are
    // shared.
    ProduceManagerIfMissing<TimeManager>(ManagerContext::kTimeManager);
    ProduceManagerIfMissing<DelayedCallManager>(ManagerContext::kDelayedCallManager);
    GetManagerContext().InitializeClassIDs();

    s_ScriptingManager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    s_ScriptingManager->AwakeAfterLoad(kAwakeLoadedFromFile);
    // Starting leaves the manager uninstalled; the constructor of each world installs it.
    s_ScriptingManager->SetAsEngineServices(false);
    // Out of its slot between tests, it would be swept as unused.
    s_ScriptingManager->SetHideFlags(s_ScriptingManager->GetHideFlags() | Object::kDontUnloadUnusedAsset);
    // The manager finds classes by name in any image, and the attribute
    // tests of this binary register a stand-in of the same name.
    s_ScriptingManager->GetCommonClasses().trellisBehaviour = Trellis::ClassOf<VelkoEngine::TrellisBehaviour>();
}

std::vector<std::string>& ScriptEvents()
{
    static std::vector<std::string> events;
    return events;
}

void RecordScriptEvent(const std::string& what)
{
    // A step "inner 2" that runs in the update phase is stored as "inner 2@update".
    ScriptEvents().push_back(what + "@" + s_Phase);
}

ScriptAPIWorld::ScriptAPIWorld()
{
    // Has to come first, as it creates the manager installed below. The current manager and
    // services are saved before they are replaced.
    StartScriptAPITestWorld();
    s_SavedScriptingManager = GetManagerFromContext(ManagerContext::kTrellisManager);
    s_SavedServicesOfWorld = GetScriptingEngineServices();
    SetManagerPtrInContext(ManagerContext::kTrellisManager, s_ScriptingManager);
    s_ScriptingManager->SetAsEngineServices(true);
    ScriptEvents().clear();
    m_Reports.reset(new ReportCapture());
}

ScriptAPIWorld::~ScriptAPIWorld()
{
    // Objects are kept by ID, not by pointer, so one that a test has already deleted looks up as
    // null and is skipped. The deletion runs while the scripting manager is still installed.
    for (int32_t id : m_Owned)
    {
        if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
            DeleteWithComponents(*gameObject);
    }
    m_Owned.clear();
    // Calls left for deleted objects go with the next pass.
    GetDelayedCallManager().Update(~0);
    m_Reports.reset();
    s_ScriptingManager->SetAsEngineServices(false);
    // Another family's manager may serve the tests after this one.
    SetScriptingEngineServices(s_SavedServicesOfWorld);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, s_SavedScriptingManager);
}

GameObject& ScriptAPIWorld::MakeGameObject(const char* name)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    // Recorded straight after creation, so the world's destructor can find the object.
    m_Owned.push_back(gameObject->GetInstanceID());
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    gameObject->Activate();
    return *gameObject;
}

TrellisBehaviour* ScriptAPIWorld::AddScript(GameObject& gameObject, const char* className)
{
    ScriptingClassPtr klass = FindScriptingClass("GameScripts", "", className);
    EXPECT_NE(klass, nullptr) << className;
    std::string error;
    Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
    EXPECT_EQ(error, "");
    return dynamic_cast<TrellisBehaviour*>(component);
}

void ScriptAPIWorld::RunFrame(double deltaTime)
{
    TimeManager& time = GetTimeManager();
    DelayedCallManager& calls = GetDelayedCallManager();
    // Both counters move before any pass, so delayed calls see the new time from the start of the
    // frame.
    time.SetFrameCount(time.GetFrameCount() + 1);
    time.SetCurFrameTime(time.GetCurFrameTime() + deltaTime);

    s_Phase = "start";
    calls.Update(DelayedCallManager::kRunStartupFrame);
    s_Phase = "fixed";
    time.SetInsideFixedStep(true);
    // Fixed time is set to the frame's time, so a frame has exactly one fixed step whatever
    // `deltaTime` is.
    time.SetCurFixedTime(time.GetCurFrameTime());
    GetFixedBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunFixedFrameRate);
    time.SetInsideFixedStep(false);
    s_Phase = "update";
    // Scripts' Update goes before the delayed calls, which is why a coroutine resumed in this
    // phase runs after it.
    GetBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    s_Phase = "late";
    GetLateBehaviourManager().Update();
    // Uses the same mode as the update pass, so calls of that mode get two passes a frame and may
    // be tagged "late".
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    s_Phase = "end";
    calls.Update(DelayedCallManager::kEndOfFrame);
    // Whatever the test itself triggers between frames is tagged "outside".
    s_Phase = "outside";
}

VelkoEngine::AsyncOperation* ScriptOperationFor(AsyncOperation* operation)
{
    // This reference is for the script object and the caller keeps its own, so a test has to give
    // up both: InternalDestroy on the script object and Release on the operation.
    operation->Retain();
    return static_cast<VelkoEngine::AsyncOperation*>(
        CreateScriptAsyncOperation(operation, Trellis::ClassOf<VelkoEngine::AsyncOperation>()));
}
