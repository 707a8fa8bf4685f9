/*
 * Provides the script classes and the fixture behind the script service tests. Static
 * registrations put small classes into three made-up assemblies: two game assemblies and one that
 * imitates the engine's wrapper classes. Methods of the game classes record their calls in
 * CallLog, which tests read back. The fixture saves two manager slots in SetUp, offers helpers
 * that build game objects and a TrellisManager, and in TearDown deletes what was made before it
 * restores the slots.
 */
#include <gtest/gtest.h>

#include "tests/Runtime/Simulation/Scripting/ScriptServicesTestSupport.h"

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

using namespace Trellis;

const char* const kFirstAssembly = "ScriptServicesFirst";
const char* const kSecondAssembly = "ScriptServicesSecond";
const char* const kEngineLikeAssembly = "ScriptServicesEngine";

namespace ScriptServicesTests
{
// A local static is built on first use, so the log does not depend on the order in which globals
// are initialized.
std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

// Lets a test run its own code in the middle of Init::Second, after that call is logged. Null
// means nothing extra happens; SetUp clears it so that one test's hook does not reach the next.
void (*g_OnSecond)() = nullptr;

ScriptingClassPtr EngineLikeClass(const char* nameSpace, const char* name)
{
    return FindClass(FindImage(kEngineLikeAssembly), nameSpace, name);
}

namespace
{
// ---- Game assemblies -----------------------------------------------------

struct SharedFirst : ScriptObject
{
};
struct SharedSecond : ScriptObject
{
};
struct OnlySecond : ScriptObject
{
};

// Every method logs before it does anything else. Throws therefore leaves its entry even though it
// fails, and a test can tell a method that failed from one that was never called.
struct Init : ScriptObject
{
    static void First() { CallLog().push_back("First"); }
    static void Second()
    {
        CallLog().push_back("Second");
        if (g_OnSecond != nullptr)
            g_OnSecond();
    }
    static void Third() { CallLog().push_back("Third"); }
    static void Throws()
    {
        CallLog().push_back("Throws");
        throw ArgumentException("run-on-load failure");
    }
    static void TakesArgument(int32_t) { CallLog().push_back("TakesArgument"); }
};

struct GlobalInit : ScriptObject
{
    static void Run() { CallLog().push_back("GlobalInit.Run"); }
};

// Each of these objects registers its class under an assembly, a namespace and a name when it is
// constructed. The script name may differ from the C++ one: SharedFirst becomes Svc.Shared.
const ClassRegistrationOf<SharedFirst> s_SharedFirst(kFirstAssembly, "Svc", "Shared");
const ClassRegistrationOf<Init> s_Init(kFirstAssembly, "Svc", "Init",
                                       [](auto& c)
                                       {
                                           // Only methods named here are put into the script class
                                           // by the registration.
                                           c.template Method<&Init::First>("First");
                                           c.template Method<&Init::Second>("Second");
                                           c.template Method<&Init::Third>("Third");
                                           c.template Method<&Init::Throws>("Throws");
                                           c.template Method<&Init::TakesArgument>("TakesArgument");
                                       });
const ClassRegistrationOf<GlobalInit> s_GlobalInit(kFirstAssembly, "", "GlobalInit",
                                                   [](auto& c) { c.template Method<&GlobalInit::Run>("Run"); });
// The same full name as in the first assembly, but a different C++ type, so the class returned by
// a lookup of Svc.Shared reveals which assembly it came from. OnlySecond has no such twin.
const ClassRegistrationOf<SharedSecond> s_SharedSecond(kSecondAssembly, "Svc", "Shared");
const ClassRegistrationOf<OnlySecond> s_OnlySecond(kSecondAssembly, "Svc", "OnlySecond");

// ---- Wrapper classes named after engine classes --------------------------

struct NamedObjectWrapper : ScriptingObjectWrapper
{
};
struct TextAssetWrapper : NamedObjectWrapper
{
};
struct GameObjectWrapper : ScriptingObjectWrapper
{
};
struct ComponentWrapper : ScriptingObjectWrapper
{
};
struct BehaviourWrapper : ComponentWrapper
{
};
struct ScriptBehaviourWrapper : BehaviourWrapper
{
};
struct ScriptableObjectWrapper : ScriptingObjectWrapper
{
};
// A game script derived from the behaviour wrapper. It is registered as Svc.Transform, so its
// short name alone would suggest an engine class; the namespace and the parent chain say
// otherwise.
struct PlayerScript : ScriptBehaviourWrapper
{
};
struct SettingsAsset : ScriptableObjectWrapper
{
};
// Registered as Svc.TextAsset but without a wrapper among its parents, so neither its namespace
// nor its ancestry ties it to the engine class of that name.
struct Loose : ScriptObject
{
};

const char* const kEngine = "VelkoEngine";
// Parent names the script parent explicitly. The calls repeat the C++ inheritance, so walking up
// from TrellisBehaviour passes Behaviour and Component before it reaches ScriptingObjectWrapper.
const ClassRegistrationOf<NamedObjectWrapper> s_NamedObject(kEngineLikeAssembly, kEngine, "NamedObject",
                                                            [](auto& c) { c.template Parent<ScriptingObjectWrapper>(); });
const ClassRegistrationOf<TextAssetWrapper> s_TextAsset(kEngineLikeAssembly, kEngine, "TextAsset",
                                                        [](auto& c) { c.template Parent<NamedObjectWrapper>(); });
const ClassRegistrationOf<GameObjectWrapper> s_GameObject(kEngineLikeAssembly, kEngine, "GameObject",
                                                          [](auto& c) { c.template Parent<ScriptingObjectWrapper>(); });
const ClassRegistrationOf<ComponentWrapper> s_Component(kEngineLikeAssembly, kEngine, "Component",
                                                        [](auto& c) { c.template Parent<ScriptingObjectWrapper>(); });
const ClassRegistrationOf<BehaviourWrapper> s_Behaviour(kEngineLikeAssembly, kEngine, "Behaviour",
                                                        [](auto& c) { c.template Parent<ComponentWrapper>(); });
const ClassRegistrationOf<ScriptBehaviourWrapper> s_ScriptBehaviour(kEngineLikeAssembly, kEngine, "TrellisBehaviour",
                                                                    [](auto& c) { c.template Parent<BehaviourWrapper>(); });
const ClassRegistrationOf<ScriptableObjectWrapper> s_ScriptableObject(kEngineLikeAssembly, kEngine, "ScriptableObject",
                                                                      [](auto& c) { c.template Parent<ScriptingObjectWrapper>(); });
// Game scripts whose names are engine class names too.
const ClassRegistrationOf<PlayerScript> s_PlayerScript(kEngineLikeAssembly, "Svc", "Transform",
                                                       [](auto& c) { c.template Parent<ScriptBehaviourWrapper>(); });
const ClassRegistrationOf<SettingsAsset> s_Settings(kEngineLikeAssembly, "Svc", "Settings",
                                                    [](auto& c) { c.template Parent<ScriptableObjectWrapper>(); });
const ClassRegistrationOf<Loose> s_Loose(kEngineLikeAssembly, "Svc", "TextAsset");
} // namespace
} // namespace ScriptServicesTests

void DeleteGameObjectWithComponents(GameObject& gameObject)
{
    // The IDs are collected before anything is deleted, because deleting a component while walking
    // the game object's list could shift the indices. Each ID is turned into a pointer only when
    // its turn comes.
    std::vector<int32_t> components;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            components.push_back(component->GetInstanceID());
    }
    for (int32_t componentID : components)
        DeleteObjectUnderLock(Object::IDToPointer(componentID));
    DeleteObjectUnderLock(&gameObject);
}

// Reads the object from bytes stored with the given layout, matching fields through the tree. The
// result is false if the reader met an error.
bool SafeReadObject(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, object.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    // The virtual call reaches the transfer code of the object's real class, so a plain Object
    // reference is enough.
    object.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    return !read.HasReadError();
}

// Before the fixtures' members, which make objects.
ScriptServicesTest::ScriptServicesTest()
{
    StartScriptTestWorld();
}

void ScriptServicesTest::SetUp()
{
    ScriptServicesTests::CallLog().clear();
    ScriptServicesTests::g_OnSecond = nullptr;
    // Remembered because tests may put managers of their own into these slots; TearDown puts the
    // saved ones back.
    m_SavedManagers[0] = GetManagerFromContext(ManagerContext::kTrellisManager);
    m_SavedManagers[1] = GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager);
}

void ScriptServicesTest::TearDown()
{
    // Components first (through their game objects), then the game objects,
    // then whatever else was made.
    for (int32_t id : m_Owned)
    {
        // Looked up by ID, since a test may already have deleted the object itself; the lookup
        // then gives null and the entry is passed over.
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom<GameObject>())
            DeleteGameObjectWithComponents(*static_cast<GameObject*>(object));
    }
    // The list is walked again from the start for what the first pass left, such as assets and
    // managers that belong to no game object.
    for (int32_t id : m_Owned)
        DeleteObjectUnderLock(Object::IDToPointer(id));
    m_Owned.clear();
    GetManagerContext().SetManager(ManagerContext::kTrellisManager, m_SavedManagers[0]);
    GetManagerContext().SetManager(ManagerContext::kRuntimeInitializeOnLoadManager, m_SavedManagers[1]);
    // The manager's destruction removes the stack-trace hook the runtime
    // start installed; the other tests expect it.
    SetReportPreprocessHook(&ScriptingPreprocessReport);
}

TrellisManager& ScriptServicesTest::InstallTrellisManager(const std::vector<std::string>& assemblyNames)
{
    // The order matters: the assembly names are set and the manager is in its slot before
    // AwakeAfterLoad, so code that runs during the awake finds both.
    TrellisManager& manager = Make<TrellisManager>(ClassID::TrellisManager);
    manager.SetAssemblyNames(assemblyNames);
    GetManagerContext().SetManager(ManagerContext::kTrellisManager, &manager);
    {
        // The reports of the other areas' classes, absent from the bridge alone.
        const ConsoleCapture startReports;
        manager.AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    return manager;
}

GameObject& ScriptServicesTest::MakeGameObject(const char* name, bool active)
{
    GameObject& gameObject = Make<GameObject>(ClassID::GameObject);
    // Reset and the name come before the awake, and activation comes last. With active set to
    // false the object is fully set up but never activated here.
    gameObject.Reset();
    gameObject.SetName(name);
    gameObject.AwakeAfterLoad(kAwakeCreatedFromCode);
    if (active)
        gameObject.Activate();
    return gameObject;
}

Component& ScriptServicesTest::AttachScript(GameObject& gameObject)
{
    // Created with the script component's class ID but handled through its Component base. It is
    // reset and attached without an awake or a script, which is enough for tests that need just
    // its presence on the game object.
    Component& component = Make<Component>(ClassID::TrellisBehaviour);
    component.Reset();
    gameObject.AddComponentInternal(&component);
    return component;
}

void ScriptServicesTest::SetParent(GameObject& child, GameObject& parent)
{
    // Both need a Transform before they can be linked. One is added only where it is missing, so
    // repeated calls for the same objects do not add a second.
    for (GameObject* gameObject : {&parent, &child})
    {
        if (gameObject->QueryComponent<Transform>() == nullptr)
        {
            Transform& transform = Make<Transform>(ClassID::Transform);
            transform.Reset();
            gameObject->AddComponentInternal(&transform);
        }
    }
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), kWorldPositionStays);
}

void ScriptServicesTest::Own(Object* object)
{
    // The ID is stored instead of the pointer, so the entry does no harm once the object is gone.
    // Null is ignored.
    if (object != nullptr)
        m_Owned.push_back(object->GetInstanceID());
}
