/*
 * Provides the world in which the script component tests run. The managers are produced once per
 * process, and SetUp and TearDown swap the scripting manager in and out of its slot around each
 * test. Helpers build objects and remember their ids for the clean-up, attach scripts whose
 * constructor picks up a pending label, and step frames by hand. Log, label and manager pointers
 * are shared by the whole process, so these tests cannot run side by side in threads.
 */
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"
#include "tests/Support/DeleteWithComponents.h"

namespace
{
TrellisManager* s_WorldManager = nullptr;
// Meaningful only between SetUp and TearDown: it holds whatever was in the slot before the test.
Object* s_SavedManager = nullptr;

// Only the pointer is kept, so the text must stay alive until a script constructor has read it.
const char* s_NextLabel = nullptr;

} // namespace

void StartScriptTestWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;

    // The time and delayed-call managers in their slots, as a loaded scene
    // has them.
    if (GetManagerFromContext(ManagerContext::kTimeManager) == nullptr)
        SetManagerPtrInContext(ManagerContext::kTimeManager, Object::Produce(ClassID::TimeManager));
    if (GetManagerFromContext(ManagerContext::kDelayedCallManager) == nullptr)
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, Object::Produce(ClassID::DelayedCallManager));
    GetManagerContext().InitializeClassIDs();

    // The scripting manager is in its slot only while a script component
    // test runs; the script service tests install their own.
    s_WorldManager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    {
        // The bridge alone has none of the other areas' classes: the start
        // reports each required one missing, which these tests do not read.
        const ConsoleCapture startReports;
        s_WorldManager->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    // Stands down again at once; SetUp makes it the active one for each test.
    s_WorldManager->SetAsEngineServices(false);
}

std::vector<std::string>& ScriptLog()
{
    // Created on first use, so it is ready however early a script logs.
    static std::vector<std::string> log;
    return log;
}

void LogScript(Trellis::ScriptObject* self, const char* what)
{
    // The cast is unchecked: self must be a TestScript.
    const std::string label = ScriptingStringToUTF8(static_cast<TestScript*>(self)->label);
    ScriptLog().push_back(label + "." + what);
}

void SetNextScriptLabel(const char* label)
{
    s_NextLabel = label;
}

// Read by the test scripts' constructor (ScriptComponentTestClasses.cpp).
const char* TakeNextScriptLabel()
{
    const char* label = s_NextLabel;
    // Cleared on reading, so one label never names two instances.
    s_NextLabel = nullptr;
    return label;
}

void ScriptComponentTest::SetUp()
{
    // Must precede the installation below, because the first call creates s_WorldManager.
    StartScriptTestWorld();
    s_SavedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, s_WorldManager);
    s_WorldManager->SetAsEngineServices(true);
    ScriptLog().clear();
    m_Capture.reset(new ConsoleCapture());
}

void ScriptComponentTest::TearDown()
{
    // Works with ids instead of pointers, since a test may already have destroyed some of its
    // objects. Game objects go first, together with their components; the second loop handles the
    // ids by themselves.
    for (int32_t id : m_Owned)
    {
        if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
            DeleteWithComponents(*gameObject);
    }
    for (int32_t id : m_Owned)
        DeleteObjectUnderLock(Object::IDToPointer(id));
    m_Owned.clear();
    // Calls left for deleted objects go with the next pass.
    GetDelayedCallManager().Update(~0);
    // Released after the last pass of delayed calls, so that their output is still captured.
    m_Capture.reset();
    s_WorldManager->SetAsEngineServices(false);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, s_SavedManager);
}

GameObject& ScriptComponentTest::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    // Recorded before any further set-up, so that TearDown knows the object even if a later step
    // fails.
    m_Owned.push_back(gameObject->GetInstanceID());
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    if (active)
        gameObject->Activate();
    return *gameObject;
}

GameObject& ScriptComponentTest::MakeNode(const char* name, GameObject* parent, bool active)
{
    GameObject& gameObject = MakeGameObject(name, active);
    Transform* transform = static_cast<Transform*>(AddComponent(gameObject, ClassID::Transform, nullptr, nullptr));
    EXPECT_NE(transform, nullptr);
    if (parent != nullptr && transform != nullptr)
    {
        EXPECT_TRUE(transform->SetParent(static_cast<Transform*>(parent->GetTransform())));
    }
    return gameObject;
}

TrellisBehaviour* ScriptComponentTest::AddScript(GameObject& gameObject, const char* className, const char* label)
{
    ScriptingClassPtr klass = FindTestScriptClass(className);
    EXPECT_NE(klass, nullptr) << className;
    // Without a label the script is named after its class.
    s_NextLabel = label != nullptr ? label : className;
    std::string error;
    Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
    // If creation failed before a constructor took the label, it would otherwise pass to the next
    // script.
    s_NextLabel = nullptr;
    EXPECT_EQ(error, "");
    return dynamic_cast<TrellisBehaviour*>(component);
}

void ScriptComponentTest::DestroyComponent(TrellisBehaviour* behaviour)
{
    GameObject* gameObject = behaviour->GetGameObjectPtr();
    // Read while the behaviour surely exists. The calls below run its shutdown, after which only
    // the id can tell whether it is still there.
    const int32_t id = behaviour->GetInstanceID();
    behaviour->Deactivate(kWillDestroySingleComponentDeactivate);
    behaviour->WillDestroyComponent();
    if (Object::IDToPointer(id) == nullptr)
        return;
    // Taken out of the game object before deletion, so that no entry is left pointing at freed
    // memory.
    if (gameObject != nullptr)
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(behaviour));
    DeleteObjectUnderLock(behaviour);
}

// Plays one frame in fixed order: startup calls, fixed step, update, late update, end of frame.
// There is exactly one fixed step per frame whatever deltaTime is, so two calls with 0.5 advance
// the time by 1.0 and run FixedUpdate twice.
void ScriptComponentTest::RunFrame(double deltaTime)
{
    TimeManager& time = GetTimeManager();
    DelayedCallManager& calls = GetDelayedCallManager();
    time.SetFrameCount(time.GetFrameCount() + 1);
    time.SetCurFrameTime(time.GetCurFrameTime() + deltaTime);

    calls.Update(DelayedCallManager::kRunStartupFrame);
    time.SetInsideFixedStep(true);
    time.SetCurFixedTime(time.GetCurFrameTime());
    GetFixedBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunFixedFrameRate);
    time.SetInsideFixedStep(false);
    GetBehaviourManager().Update();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    // A second pass at the same rate, for calls that became due during the late update.
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    calls.Update(DelayedCallManager::kEndOfFrame);
}

int ScriptComponentTest::CountConsole(const std::string& fragment) const
{
    int count = 0;
    const std::string& text = ConsoleCapture::Text();
    // Continues behind each hit, so matches do not overlap: "aa" is counted twice in "aaaa". The
    // fragment needs at least one character for the search to move on.
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size()))
        ++count;
    return count;
}

std::string ScriptComponentTest::Console() const
{
    return ConsoleCapture::Text();
}
