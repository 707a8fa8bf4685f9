/*
 * Follows script components from creation to destruction and checks the callbacks they get, the
 * method caches they share and the class tables of the scripting manager. Most tests add a script
 * class to a game object, step frames and compare the script log, while CountConsole counts the
 * reported errors. The manager is reached through a context slot, and several tests change that
 * slot, the manager's class table or the report hook. They put the earlier value back before they
 * end, because later code uses the same state.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

class ScriptLifecycleTest : public ScriptComponentTest
{
};

TEST_F(ScriptLifecycleTest, ScriptClassIsFoundByNamespaceAndName)
{
    ScriptingClassPtr klass = FindScriptingClass("GameScripts.dll", "", "everyMessage");
    ASSERT_NE(klass, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(klass), "everyMessage");
    EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, GetCommonScriptingClasses().trellisBehaviour));
    // The namespace is part of the key: the same class name under another namespace gives null,
    // not the nearest match.
    EXPECT_EQ(FindScriptingClass("GameScripts.dll", "Elsewhere", "everyMessage"), nullptr);
}

TEST_F(ScriptLifecycleTest, EveryMessageArrivesInOrderOnOneLog)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "everyMessage", "s");
    ASSERT_NE(behaviour, nullptr);
    // Both callbacks come from within AddScript, before any frame has run.
    EXPECT_EQ(ScriptLog(), (Lines{"s.Awake", "s.OnEnable"}));

    RunFrame();
    RunFrame();
    // Start comes with the first delayed-call pass of the frame, before the
    // fixed step.
    EXPECT_EQ(ScriptLog(), (Lines{"s.Awake", "s.OnEnable", "s.Start", "s.FixedUpdate", "s.Update", "s.LateUpdate", "s.FixedUpdate",
                                  "s.Update", "s.LateUpdate"}));

    ScriptLog().clear();
    // Enabling and disabling call the script at once. The frame between them adds no line, so a
    // disabled component is left out of the update passes.
    behaviour->SetEnabled(false);
    RunFrame();
    behaviour->SetEnabled(true);
    EXPECT_EQ(ScriptLog(), (Lines{"s.OnDisable", "s.OnEnable"}));

    ScriptLog().clear();
    // The component is enabled at this point, so OnDisable comes before OnDestroy.
    DestroyComponent(behaviour);
    EXPECT_EQ(ScriptLog(), (Lines{"s.OnDisable", "s.OnDestroy"}));
}

TEST_F(ScriptLifecycleTest, ListsFollowTheMethodsTheClassDefines)
{
    GameObject& gameObject = MakeGameObject("hero");
    // Added first but logged second: Start belongs to an earlier pass of the frame than
    // LateUpdate, so the order of adding does not matter here.
    TrellisBehaviour* late = AddScript(gameObject, "lateOnly", "late");
    TrellisBehaviour* start = AddScript(gameObject, "startOnly", "start");
    ASSERT_NE(late, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_NE(late->GetMethod(kScriptLateUpdate), nullptr);
    // A method the class does not define has a null entry, so a null check is enough to tell
    // whether the component belongs in that phase.
    EXPECT_EQ(late->GetMethod(kScriptUpdate), nullptr);
    EXPECT_EQ(late->GetMethod(kScriptFixedUpdate), nullptr);

    RunFrame();
    // No per-phase method: Start still comes with the delayed calls.
    EXPECT_EQ(ScriptLog(), (Lines{"start.Start", "late.LateUpdate"}));
}

TEST_F(ScriptLifecycleTest, DisabledOrInactiveBehavioursGetAwakeOnlyWhenActive)
{
    GameObject& inactive = MakeGameObject("sleeping", false);
    // Awake waits for the object to become active, so adding the script logs nothing.
    AddScript(inactive, "everyMessage", "inactive");
    EXPECT_TRUE(ScriptLog().empty());

    GameObject& active = MakeGameObject("awake");
    TrellisBehaviour* disabling = AddScript(active, "disablesInAwake", "d");
    RunFrame();
    // Disabled in Awake: no OnEnable, no Start, and Awake does not repeat.
    EXPECT_EQ(ScriptLog(), (Lines{"d.Awake"}));
    EXPECT_FALSE(disabling->GetEnabled());

    ScriptLog().clear();
    // OnEnable comes at once and Start with the next frame. Awake has already run and is not
    // repeated.
    disabling->SetEnabled(true);
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"d.OnEnable", "d.Start"}));

    ScriptLog().clear();
    // Activation delivers the postponed Awake and OnEnable directly, without waiting for a frame.
    inactive.Activate();
    EXPECT_EQ(ScriptLog(), (Lines{"inactive.Awake", "inactive.OnEnable"}));
}

TEST_F(ScriptLifecycleTest, DisablingBeforeStartDefersStartToTheNextEnable)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "startOnly", "s");
    // AddScript has already enabled the component, so a Start is pending at this moment. Disabling
    // must hold it back, not lose it.
    behaviour->SetEnabled(false);
    RunFrame();
    EXPECT_TRUE(ScriptLog().empty());
    behaviour->SetEnabled(true);
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"s.Start"}));
}

TEST_F(ScriptLifecycleTest, AwakeThatThrowsIsReportedAndDisablesTheBehaviour)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "throwsInAwake", "t");
    // The component exists although its Awake threw. Callers get a disabled component, not a null
    // pointer.
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(ScriptLog(), (Lines{"t.Awake"}));
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(CountConsole("awake failed"), 1) << Console();
}

TEST_F(ScriptLifecycleTest, ExceptionInUpdateIsReportedAndTheFrameGoesOn)
{
    GameObject& gameObject = MakeGameObject("hero");
    // The throwing script is added first, so a line from the second one proves that the update
    // pass survived the exception. Two reports in two frames show that, unlike after Awake, the
    // component stays enabled.
    AddScript(gameObject, "throwsInUpdate", "bad");
    AddScript(gameObject, "updater", "good");
    RunFrame();
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"bad.Update", "good.Update", "bad.Update", "good.Update"}));
    EXPECT_EQ(CountConsole("update failed"), 2) << Console();
}

TEST_F(ScriptLifecycleTest, DestroyingAgainDuringDestroyIsRefusedOnce)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "everyMessage", "s");
    // Called directly and not through DestroyComponent, so the object is still there for the
    // second call. That one is refused with a report, and OnDestroy is counted once.
    behaviour->WillDestroyComponent();
    behaviour->WillDestroyComponent();
    EXPECT_EQ(CountConsole("DestroyImmediate should not be called on the same game object when destroying a TrellisBehaviour"), 1);
    int destroys = 0;
    for (const std::string& line : ScriptLog())
        destroys += line == "s.OnDestroy";
    EXPECT_EQ(destroys, 1);
}

TEST_F(ScriptLifecycleTest, BehaviourWithoutAwakeGetsNoOnDestroy)
{
    GameObject& gameObject = MakeGameObject("sleeping", false);
    // The object has never been active, so Awake has not run. The teardown callbacks are paired
    // with it and stay away too.
    TrellisBehaviour* behaviour = AddScript(gameObject, "everyMessage", "s");
    DestroyComponent(behaviour);
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptLifecycleTest, MethodCacheValidatesCallbacks)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* coroutine = AddScript(gameObject, "coroutines", "c");
    ASSERT_NE(coroutine, nullptr);
    // A coroutine Start leaves the plain entry empty, silently.
    EXPECT_EQ(coroutine->GetMethod(kScriptStartPlain), nullptr);
    // The general Start entry is filled for a coroutine as well, so the two entries together tell
    // a plain Start from one that has to be run as a coroutine.
    EXPECT_NE(coroutine->GetMethod(kScriptStart), nullptr);

    TrellisBehaviour* bad = AddScript(gameObject, "badCallbacks", "bad");
    // A callback with a wrong signature is stored as null, so the frame and destroy code cannot
    // call it by mistake. The reason is reported when the cache is built, not on each frame.
    EXPECT_EQ(bad->GetMethod(kScriptUpdate), nullptr);
    EXPECT_EQ(bad->GetMethod(kScriptOnDestroy), nullptr);
    EXPECT_EQ(CountConsole("Script error (badCallbacks): Update() can not take parameters."), 1) << Console();
    EXPECT_EQ(CountConsole("Script error (badCallbacks): OnDestroy() can not be a coroutine."), 1) << Console();
    EXPECT_EQ(CountConsole("Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message will be ignored."), 1)
        << Console();
    RunFrame();
    // The other script on this object may log during the frame, so the log need not be empty.
    // Testing for that first keeps front() off an empty vector.
    EXPECT_TRUE(ScriptLog().empty() || ScriptLog().front() != "bad.Update");
}

TEST_F(ScriptLifecycleTest, BehavioursOfOneClassShareOneCache)
{
    ScriptingManager& manager = GetScriptingManager();
    // Other classes may have caches already, so the counts below are compared with this starting
    // value.
    const size_t cachesBefore = manager.GetCacheCount();
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* first = AddScript(gameObject, "updater", "a");
    TrellisBehaviour* second = AddScript(gameObject, "updater", "b");
    ASSERT_NE(first->GetMethodCache(), nullptr);
    EXPECT_EQ(first->GetMethodCache(), second->GetMethodCache());
    // Two behaviours and one further reference make 3. Destroying one behaviour leaves 2, and
    // destroying the other takes the cache out of the registry, so the further reference does not
    // keep it alive.
    EXPECT_EQ(first->GetMethodCache()->GetRefCount(), 3);
    EXPECT_EQ(manager.GetCacheCount(), cachesBefore + 1);

    DestroyComponent(first);
    EXPECT_EQ(second->GetMethodCache()->GetRefCount(), 2);
    DestroyComponent(second);
    EXPECT_EQ(manager.GetCacheCount(), cachesBefore);

    TrellisBehaviour* third = AddScript(gameObject, "updater", "c");
    // One behaviour and the further reference: the count starts afresh, as the former cache is
    // gone.
    EXPECT_EQ(third->GetMethodCache()->GetRefCount(), 2);
}

TEST_F(ScriptLifecycleTest, TheLastReferenceLeavesTheRegistryThatListedItWhicheverManagerServesThen)
{
    ScriptingManager& manager = GetScriptingManager();
    const size_t cachesBefore = manager.GetCacheCount();
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "updater", "a");
    ASSERT_NE(behaviour->GetMethodCache(), nullptr);
    ASSERT_EQ(manager.GetCacheCount(), cachesBefore + 1);

    // Another manager in the slot while the behaviour goes: the cache must
    // leave the first manager's registry, not stay there freed.
    Object* other = Object::Produce(ClassID::TrellisManager);
    // From here on a lookup through the slot finds the wrong manager, so the cache has to remember
    // which registry listed it.
    SetManagerPtrInContext(ManagerContext::kTrellisManager, other);
    DestroyComponent(behaviour);
    // The slot is restored before the other manager is destroyed, so it does not point to a dead
    // object.
    SetManagerPtrInContext(ManagerContext::kTrellisManager, &manager);
    EXPECT_EQ(manager.GetCacheCount(), cachesBefore);
    DestroyObjectWithChecks(other, true);

    // A manager that goes first leaves its caches unlisted and alive.
    ScriptingManager* temporary = static_cast<ScriptingManager*>(Object::Produce(ClassID::TrellisManager));
    // A newly produced manager needs the common classes before it serves in the slot, since a
    // script is about to be added under it.
    temporary->GetCommonClasses() = manager.GetCommonClasses();
    SetManagerPtrInContext(ManagerContext::kTrellisManager, temporary);
    TrellisBehaviour* second = AddScript(gameObject, "updater", "b");
    // The temporary manager starts with no caches, so the absolute count can be checked here.
    ASSERT_EQ(temporary->GetCacheCount(), 1u);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, &manager);
    DestroyObjectWithChecks(temporary, true);
    // The cache outlives its registry with the usual two references: the behaviour and the further
    // one.
    EXPECT_EQ(second->GetMethodCache()->GetRefCount(), 2);
    // Releasing the last reference now has no registry to leave. It must neither touch the
    // destroyed manager nor take a cache off the first manager's count.
    DestroyComponent(second);
    EXPECT_EQ(manager.GetCacheCount(), cachesBefore);
}

// At file scope because the hook below is a lambda without captures and cannot write to a local
// variable.
int s_PreprocessedReports = 0;

TEST_F(ScriptLifecycleTest, AManagerNotInChargeLeavesTheLogsScriptTracesOnWhenItGoes)
{
    SetReportPreprocessHook([](const char*, std::string&, std::string&, int, std::string&, int&, int, int32_t) { ++s_PreprocessedReports; });
    // This manager has not been put in the slot. If its destruction removed the hook anyway, the
    // message below would go uncounted and the result would be 0.
    DestroyObjectWithChecks(Object::Produce(ClassID::TrellisManager), true);
    // Reset after the destruction, so that reports made while the manager came and went do not
    // count.
    s_PreprocessedReports = 0;
    ReportMessage("after the copy went", 0, "", 0, kLog, 0);
    // Put back before the check, because the hook is global and later tests rely on script traces
    // in the log.
    SetReportPreprocessHook(&ScriptingPreprocessReport);
    EXPECT_EQ(s_PreprocessedReports, 1);
}

TEST_F(ScriptLifecycleTest, WrongKindsKeepTheComponentWithoutInstance)
{
    GameObject& gameObject = MakeGameObject("hero");
    // Added without a script, which gives a plain component whose instance can then be built from
    // classes that do not qualify.
    Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, nullptr, nullptr);
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(component);
    ASSERT_NE(behaviour, nullptr);
    behaviour->RebuildScriptInstance(Trellis::GetStringClass());
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    // The script type keeps the reason why there is no instance, so a caller can tell a wrong base
    // class from an abstract one.
    EXPECT_EQ(behaviour->GetScriptType(), kScriptKindWrongBase);
    EXPECT_EQ(CountConsole("The class named 'System.String' is not derived from TrellisBehaviour or ScriptableObject!"), 1) << Console();

    // A second rebuild on the same component replaces the earlier verdict, so a failed attempt
    // does not block later ones.
    behaviour->RebuildScriptInstance(FindTestScriptClass("TestScript"));
    EXPECT_EQ(behaviour->GetScriptType(), kScriptKindAbstract);
    EXPECT_EQ(CountConsole("The class named 'TestScript' is abstract. The script class can't be abstract!"), 1) << Console();
}

TEST_F(ScriptLifecycleTest, ClassIDMapsFollowTheNearestScriptClass)
{
    const ScriptingManager& manager = GetScriptingManager();
    ScriptingClassPtr component = GetCommonScriptingClasses().component;
    EXPECT_EQ(manager.GetScriptingClassForClassID(ClassID::Component), component);
    // Transform has no script class of its own in this build.
    EXPECT_EQ(manager.GetScriptingClassForClassID(ClassID::Transform), component);
    // The way back is exact: the script class Component gives Component, not Transform, which
    // merely borrows that class.
    EXPECT_EQ(manager.ClassIDForScriptingClass(component), ClassID::Component);
    EXPECT_EQ(manager.ClassIDForScriptingClass(GetCommonScriptingClasses().trellisBehaviour), ClassID::TrellisBehaviour);
    // A class written by the game has no engine ID of its own and gives -1, not the ID of its
    // base, so callers have to handle -1.
    EXPECT_EQ(manager.ClassIDForScriptingClass(FindTestScriptClass("updater")), -1);
}

TEST_F(ScriptLifecycleTest, MissingRequiredMethodNamesTheMethodFirst)
{
    // SetupCoroutine itself exists, so the report must name the missing method. A missing class
    // has its own wording, checked below.
    EXPECT_EQ(FindRequiredScriptingMethod("VelkoEngine.dll", "VelkoEngine", "SetupCoroutine", "Nowhere"), nullptr);
    EXPECT_EQ(CountConsole("Unable to find method Nowhere in [VelkoEngine.dll]VelkoEngine.SetupCoroutine"), 1) << Console();
    EXPECT_EQ(FindRequiredScriptingClass("VelkoEngine.dll", "VelkoEngine", "Nothing"), nullptr);
    EXPECT_EQ(CountConsole("Unable to find type [VelkoEngine.dll]VelkoEngine.Nothing"), 1) << Console();
}
// The table holds every member in its lookup order; the bridge's own and the
// core library's are found. The other areas are absent from a test of the
// bridge alone: each required member of theirs is reported once, an optional
// one is null without a word.
TEST_F(ScriptLifecycleTest, CommonTableFindsTheBridgesClassesAndReportsOnlyRequiredAbsentOnes)
{
    // The braces set the pointers to null first, so a member that the fill leaves alone reads as
    // null and not as garbage.
    CommonScriptingClasses classes{};
    FillCommonScriptingClasses(classes);
    EXPECT_EQ(classes.serializeField, GetSerializeFieldAttributeClass());
    EXPECT_EQ(classes.serializePrivateVariables, GetSerializePrivateVariablesAttributeClass());
    EXPECT_EQ(classes.iSerializationCallbackReceiver, GetSerializationCallbackReceiverClass());
    ASSERT_NE(classes.onBeforeSerialize, nullptr);
    EXPECT_STREQ(ScriptingMethodGetName(classes.onAfterDeserialize), "OnAfterDeserialize");
    // Some members are derived from others, here the image from engineObject and the array class
    // from floatSingle. They depend on those being looked up first.
    EXPECT_EQ(classes.engineImage, ScriptingClassGetImage(classes.engineObject));
    EXPECT_EQ(classes.floatSingleArray, Trellis::GetArrayClass(classes.floatSingle));
    EXPECT_EQ(classes.eventSecond, classes.event);
    // Zero reports for classes that exist, which shows that the counts further down come from real
    // misses.
    EXPECT_EQ(CountConsole("Unable to find type [VelkoEngine.dll]VelkoEngine.TrellisBehaviour"), 0) << Console();
    EXPECT_EQ(CountConsole("Unable to find type [mscorlib.dll]System.Int32"), 0) << Console();

    EXPECT_EQ(classes.gameCenterPlatform, nullptr);
    EXPECT_EQ(CountConsole("Unable to find type [VelkoEngine.dll]VelkoEngine.SocialPlatforms.GameCenter.GameCenterPlatform"), 1)
        << Console();
    EXPECT_EQ(classes.uiVertex, nullptr);
    EXPECT_EQ(CountConsole("Unable to find type [VelkoEngine.dll]VelkoEngine.UIVertex"), 1) << Console();
    // A missing method also leaves null but is reported in the method wording, with the method
    // name before the class.
    EXPECT_EQ(classes.displayFireDisplaysUpdated, nullptr);
    EXPECT_EQ(CountConsole("Unable to find method FireDisplaysUpdated in [VelkoEngine.dll]VelkoEngine.Display"), 1) << Console();

    EXPECT_EQ(classes.adBannerView, nullptr);
    // Part of a name is enough here: a report on any class whose full name contains this text
    // would raise the count above zero.
    EXPECT_EQ(CountConsole("VelkoEngine.iOS"), 0) << Console();
    EXPECT_EQ(classes.velnetStaticUpdate, nullptr);
    EXPECT_EQ(CountConsole("VelnetStaticUpdate"), 0) << Console();
    EXPECT_EQ(CountConsole("RaycastHit"), 0) << Console();
}

// The frame's networking static update calls the networking scripts' method
// when their assembly has one, and nothing without it.
TEST_F(ScriptLifecycleTest, NetworkStaticUpdateCallsTheNetworkingScriptsMethodOnlyWhenThereIsOne)
{
    // A reference into the manager's own table, so the assignment below changes what
    // InvokeNetworkStaticUpdate finds.
    ScriptingMethodPtr& method = GetScriptingManager().GetCommonClasses().velnetStaticUpdate;
    ASSERT_EQ(method, nullptr);
    ScriptLog().clear();
    InvokeNetworkStaticUpdate();
    EXPECT_TRUE(ScriptLog().empty());

    // The receiver's Tick takes no parameters and logs its bare name, so each update that calls it
    // adds exactly one line.
    method = ScriptingClassFindMethod(FindTestScriptClass("receiver"), "Tick", 0);
    ASSERT_NE(method, nullptr);
    InvokeNetworkStaticUpdate();
    InvokeNetworkStaticUpdate();
    // Cleared before the comparison, so the entry is null again even if the comparison fails.
    method = nullptr;
    EXPECT_EQ(ScriptLog(), (Lines{"Tick", "Tick"}));
}

TEST_F(ScriptLifecycleTest, ObjectsWithoutGameObjectGetTheirCallbacksUnlessStoredTemplates)
{
    // Both passes run the same steps and differ only in the persistent flag, so the flag alone
    // decides whether the callbacks come.
    for (bool stored : {false, true})
    {
        ScriptLog().clear();
        TrellisBehaviour* behaviour = static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour));
        m_Owned.push_back(behaviour->GetInstanceID());
        // Set before the instance is built and woken, since Awake and OnEnable are the first
        // callbacks it has to hold back.
        behaviour->SetIsPersistent(stored);
        behaviour->RebuildScriptInstance(FindTestScriptClass("machine"));
        EXPECT_EQ(behaviour->GetScriptType(), kScriptKindScriptableObject);
        // Awakes the object directly; there is no game object here whose activation could do it.
        ResetAndAwakeNewObject(*behaviour);
        behaviour->WillDestroyComponent();
        // Cleared only after the destroy callbacks have had their chance, so it cannot change what
        // the log shows.
        behaviour->SetIsPersistent(false);
        if (stored)
            EXPECT_TRUE(ScriptLog().empty()) << "a stored state-machine template gets nothing";
        else
            EXPECT_EQ(ScriptLog(), (Lines{"machine.Awake", "machine.OnEnable", "machine.OnDisable", "machine.OnDestroy"}));
    }
}
} // namespace
