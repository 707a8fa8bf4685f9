/*
 * Builds the world the object binding tests run in and gives them helpers to make nodes, attach
 * scripts, fetch wrappers and inspect raised exceptions. The tag and script managers are created
 * once per process, then put into the manager context by SetUp and taken out by TearDown, which
 * restores what was there before. Console output and script calls collect in two process-wide
 * buffers that SetUp empties. Objects made through the fixture are remembered by instance id, and
 * TearDown deletes the game objects among them while the test managers are still installed.
 */
#include "tests/scripting-api/Object/ObjectTestWorld.h"

#include "tests/Support/DeleteWithComponents.h"
#include "tests/Support/ScriptManagerSlot.h"

#include <cstdarg>
#include <cstdio>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

namespace
{
std::string s_Console;

int CaptureConsole(int, const char* format, va_list args)
{
    // Text beyond 8191 characters is cut off, so a fragment past that point in one message cannot
    // be counted. Messages are appended with no separator between them.
    char buffer[8192];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    s_Console += buffer;
    return 0;
}

// The children and parent of a transform, for the searches that walk them,
// where the transform bindings are not linked in.
int32_t StandInChildCount(ScriptingObjectPtr self)
{
    // The wrapper can outlive its native transform; a null cached pointer is reported as a script
    // exception rather than dereferenced.
    Transform* transform = static_cast<Transform*>(ScriptingObjectGetCachedPtr(self));
    if (transform == nullptr)
        RaiseNullExceptionForObject(self);
    return transform->GetChildrenCount();
}

ScriptingObjectPtr StandInGetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform* transform = static_cast<Transform*>(ScriptingObjectGetCachedPtr(self));
    if (transform == nullptr)
        RaiseNullExceptionForObject(self);
    // Valid indices run from 0 to count - 1: with two children, 0 and 1 pass while -1 and 2 raise.
    // The check has to come before GetChild, which is handed the index as it is.
    if (index < 0 || index >= transform->GetChildrenCount())
        RaiseVelkoException("Transform child out of bounds");
    return ScriptingWrapperFor(&transform->GetChild(index));
}

ScriptingObjectPtr StandInGetParent(ScriptingObjectPtr self)
{
    Transform* transform = static_cast<Transform*>(ScriptingObjectGetCachedPtr(self));
    if (transform == nullptr)
        RaiseNullExceptionForObject(self);
    return ScriptingWrapperFor(transform->GetParent());
}

template <class Function> void AddStandIn(const char* name, Function function)
{
    // An internal call already registered under this name wins, so real transform bindings are
    // kept when they are present.
    if (Trellis::LookupInternalCall(name) == nullptr)
        ScriptingAddInternalCall(name, function);
}
// Null until StartObjectWorld runs, then shared by every test of this fixture for the rest of the
// process.
TrellisManager* s_ScriptManager = nullptr;
TagManager* s_Tags = nullptr;

// The managers, tags and scripting manager of these tests, once per process;
// the managers another test family produced first are kept.
void StartObjectWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    // Set before the work below, so a later SetUp skips the whole setup and does not produce
    // second managers.
    s_Started = true;

    ProduceManagerIfMissing<TimeManager>(ManagerContext::kTimeManager);
    ProduceManagerIfMissing<DelayedCallManager>(ManagerContext::kDelayedCallManager);
    GetManagerContext().InitializeClassIDs();

    AddStandIn("VelkoEngine.Transform::get_childCount", &StandInChildCount);
    AddStandIn("VelkoEngine.Transform::GetChild", &StandInGetChild);
    AddStandIn("VelkoEngine.Transform::get_parentInternal", &StandInGetParent);

    s_Tags = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
    // The vocabulary is positional: the vector has 32 slots, and only index 8 gets a name, so
    // "Ground" is layer 8 and the others stay empty.
    std::vector<std::string> layers(32);
    layers[8] = "Ground";
    s_Tags->ApplyStoredVocabulary({"Deer", "Orphan"}, layers, {});

    s_ScriptManager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    // The second name is the image the test scripts register under, the first the engine's.
    s_ScriptManager->SetAssemblyNames({"VelkoEngine.dll", "ObjectBindingTests.dll"});
    s_ScriptManager->AwakeAfterLoad(kAwakeLoadedFromFile);
    // Leaves the manager switched off as engine services; SetUp turns it on for the length of each
    // test.
    s_ScriptManager->SetAsEngineServices(false);
    // Out of the manager slots between tests, the two would be swept as
    // unused by a test that unloads unused assets.
    s_Tags->SetHideFlags(s_Tags->GetHideFlags() | Object::kDontUnloadUnusedAsset);
    s_ScriptManager->SetHideFlags(s_ScriptManager->GetHideFlags() | Object::kDontUnloadUnusedAsset);
    // The manager's search ignores assembly names, and other tests of this
    // program register stand-ins of engine classes: take the engine image's.
    FillCommonScriptingClasses(s_ScriptManager->GetCommonClasses());
}

// Slot 0 holds the previous script manager and slot 1 the previous tag manager; SetUp and TearDown
// must agree on this order.
Object* s_SavedManagers[2] = {};
ScriptingEngineServices* s_SavedServicesOfObjects = nullptr;

} // namespace

std::vector<std::string>& ObjectScriptLog()
{
    // A function-local static is built on first use, and the returned reference lets the script
    // classes and the tests share one vector.
    static std::vector<std::string> log;
    return log;
}

void ObjectBindingTest::SetUp()
{
    // Must come first, since the manager pointers installed below are null until it has run.
    StartObjectWorld();
    s_SavedManagers[0] = GetManagerFromContext(ManagerContext::kTrellisManager);
    // Read before SetAsEngineServices(true) below, otherwise the saved value could be this
    // fixture's own manager instead of the earlier one.
    s_SavedServicesOfObjects = GetScriptingEngineServices();
    s_SavedManagers[1] = GetManagerFromContext(ManagerContext::kTagManager);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, s_ScriptManager);
    SetManagerPtrInContext(ManagerContext::kTagManager, s_Tags);
    s_ScriptManager->SetAsEngineServices(true);
    ObjectScriptLog().clear();
    s_Console.clear();
    SetConsoleHook(&CaptureConsole);
}

void ObjectBindingTest::TearDown()
{
    // Ids are resolved again here instead of keeping pointers, because a test may already have
    // destroyed the object. An id that does not resolve to a GameObject is skipped, which includes
    // other kinds of object passed to Own.
    for (int32_t id : m_Owned)
    {
        if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
            DeleteWithComponents(*gameObject);
    }
    m_Owned.clear();
    // Delayed destruction and invokes left for deleted objects go now.
    GetDelayedCallManager().Update(~0);
    // Unhooked only after the deletions and delayed calls, so their messages are still captured.
    SetConsoleHook(nullptr);
    s_ScriptManager->SetAsEngineServices(false);
    // Another family's manager may serve the tests after this one.
    SetScriptingEngineServices(s_SavedServicesOfObjects);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, s_SavedManagers[0]);
    SetManagerPtrInContext(ManagerContext::kTagManager, s_SavedManagers[1]);
}

// Makes a named game object with a transform, optionally active and parented. Activation comes
// before the transform is added, and parenting comes last because it needs the transforms of both
// nodes.
GameObject& ObjectBindingTest::MakeNode(const char* name, GameObject* parent, bool active)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    // Recorded straight after creation, so TearDown finds the object even if a later step fails
    // its expectation.
    m_Owned.push_back(gameObject->GetInstanceID());
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    if (active)
        gameObject->Activate();
    Transform* transform = static_cast<Transform*>(AddComponent(*gameObject, ClassID::Transform, nullptr, nullptr));
    EXPECT_NE(transform, nullptr);
    if (parent != nullptr && transform != nullptr)
    {
        EXPECT_TRUE(transform->SetParent(static_cast<Transform*>(parent->GetTransform())));
    }
    return *gameObject;
}

// Attaches a script by its bare class name, looked up in the test image under ObjTests, so "probe"
// finds ObjTests.probe. An unknown name or an error text from AddComponent is recorded as a test
// failure.
TrellisBehaviour& ObjectBindingTest::AddScript(GameObject& gameObject, const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("ObjectBindingTests"), "ObjTests", className);
    EXPECT_NE(klass, nullptr) << className;
    std::string error;
    Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
    EXPECT_EQ(error, "");
    return *dynamic_cast<TrellisBehaviour*>(component);
}

void ObjectBindingTest::Own(Object* object)
{
    if (object != nullptr)
        m_Owned.push_back(object->GetInstanceID());
}

Trellis::ScriptObject* ObjectBindingTest::WrapperOf(Object& object)
{
    // A behaviour already has its own script instance, which carries the fields and methods a test
    // wants; other objects go through the general wrapper lookup.
    if (TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(&object))
        return behaviour->GetInstance();
    return ScriptingWrapperFor(&object);
}

Trellis::ScriptSystemType* ObjectBindingTest::TypeOfClass(const char* nameSpace, const char* name)
{
    // The engine image is searched first, so a class of the same namespace and name there hides
    // one in the test image.
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("VelkoEngine"), nameSpace, name);
    if (klass == nullptr)
        klass = Trellis::FindClass(Trellis::FindImage("ObjectBindingTests"), nameSpace, name);
    EXPECT_NE(klass, nullptr) << nameSpace << "." << name;
    return Trellis::GetSystemType(klass);
}

Trellis::ScriptString* ObjectBindingTest::Text(const char* text)
{
    return Trellis::NewString(text);
}

void ObjectBindingTest::DestroyNow(Object& object)
{
    // Destroys through the scripting API rather than the native deletion TearDown uses, so the
    // tests exercise the path a script would take.
    VelkoEngine::Object::DestroyImmediate(static_cast<VelkoEngine::Object*>(WrapperOf(object)));
}

// Runs the call and returns the full class name and message of the script exception it raised, or
// two empty strings if it raised none. Other C++ exceptions are not caught and reach the caller.
std::pair<std::string, std::string> ObjectBindingTest::Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Trellis::ScriptException& e)
    {
        return {e.GetException()->m_Class->GetFullName(), Trellis::GetExceptionMessage(e.GetException())};
    }
    return {"", ""};
}

int ObjectBindingTest::CountConsole(const std::string& fragment) const
{
    int count = 0;
    // The search resumes after the whole match, so overlapping matches are not counted: "aa" in
    // "aaaa" is found at 0 and 2, giving 2 rather than 3.
    for (size_t at = s_Console.find(fragment); at != std::string::npos; at = s_Console.find(fragment, at + fragment.size()))
        ++count;
    return count;
}
