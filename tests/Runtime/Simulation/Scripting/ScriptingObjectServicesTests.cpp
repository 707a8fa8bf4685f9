/*
 * Tests for the services that tie native objects to script objects: attaching threads to the
 * script runtime, making and caching wrappers, mapping classes to class IDs, finding objects by
 * type, sending messages by name and destroying from scripts. The fixtures build on each other.
 * The first saves the global engine services and message function, installs a fake service table
 * and puts the saved ones back in teardown; the message and destroy fixtures add their own hooks
 * on top. Those hooks are plain static functions, so they record calls in static logs that each
 * setup clears. The thread attachment tests use no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingThreadAttach.h"
#include "tests/Runtime/Simulation/Scripting/ScriptServicesTestSupport.h"

using ScriptServicesTests::EngineLikeClass;

namespace
{
// Wrapper classes bound to native class IDs, as the scripting manager binds
// them: TextAsset has its own, GameObject its own, NamedObject its own.
class ScriptObjectServicesTest : public ScriptServicesTest
{
protected:
    void SetUp() override
    {
        // What the script component tests' world installed comes back after.
        m_SavedEngineServices = GetScriptingEngineServices();
        // Both globals are read before anything is installed, otherwise teardown would put back
        // this fixture's own values.
        m_SavedMessageFunction = GetScriptBehaviourMessageFunction();
        ScriptServicesTest::SetUp();
        m_Services.classForClassID[ClassID::TextAsset] = EngineLikeClass("VelkoEngine", "TextAsset");
        m_Services.classForClassID[ClassID::NamedObject] = EngineLikeClass("VelkoEngine", "NamedObject");
        m_Services.classForClassID[ClassID::GameObject] = EngineLikeClass("VelkoEngine", "GameObject");
        // Together these two entries form the chain TrellisScript, TextAsset, NamedObject, which
        // the search for a wrapper class climbs when a class ID has no script class of its own.
        m_Services.baseClassID[ClassID::TextAsset] = ClassID::NamedObject;
        m_Services.baseClassID[ClassID::TrellisScript] = ClassID::TextAsset;
        // The engine-like image first: its classes stand for the engine's
        // classes of the same names, which the engine image has too. The
        // fake services after the manager, whose awake makes itself the
        // engine services.
        InstallTrellisManager({kEngineLikeAssembly, "VelkoEngine.dll"});
        SetScriptingEngineServices(&m_Services);
    }
    void TearDown() override
    {
        // The global still points at m_Services, a member that dies with the fixture, so the
        // earlier services go back first.
        SetScriptingEngineServices(m_SavedEngineServices);
        SetScriptBehaviourMessageFunction(m_SavedMessageFunction);
        ScriptServicesTest::TearDown();
    }

    // Installed by address: entries changed in the middle of a test take effect at once, with no
    // second install.
    FakeEngineServices m_Services;
    ScriptingEngineServices* m_SavedEngineServices = nullptr;
    ScriptBehaviourMessageFunction m_SavedMessageFunction = nullptr;
};

// ---- Thread attachment ---------------------------------------------------

TEST(ScriptingThreadAttach, EveryThreadThatAsksIsAttachedBeyondFour)
{
    const int kThreads = 9;
    const int before = GetScriptingCountedThreadCount();
    std::atomic<int> attachedTogether{0};
    std::atomic<int> failures{0};
    std::atomic<int> maxCounted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                // Failures inside the threads are counted, not asserted. A gtest ASSERT would only
                // return from the lambda, before the counter below is raised, and the other
                // threads would wait for it forever.
                ScriptingThreadPtr first = ScriptingThreadAttachCounted();
                // A nested attach counts; the record stays the same.
                if (first == nullptr || ScriptingThreadAttachCounted() != first || ScriptingThreadCurrent() != first)
                    failures.fetch_add(1);
                // This counter only grows, so the loop below ends for every thread once the ninth
                // has arrived, even if some have already moved on to detaching.
                attachedTogether.fetch_add(1);
                // Every thread holds its attachment until all are attached,
                // allocating and collecting meanwhile: an unregistered
                // thread's objects would be freed under it.
                while (attachedTogether.load() < kThreads)
                {
                    ScriptingStringPtr text = ScriptingStringNew("kept on the stack");
                    ScriptingGCCollect();
                    if (ScriptingStringToUTF8(text) != "kept on the stack")
                        failures.fetch_add(1);
                }
                // Read before this thread's own detach. Whichever thread detaches first has
                // therefore taken its count while all nine were attached, which is why the maximum
                // must reach at least kThreads.
                int counted = GetScriptingCountedThreadCount();
                int seen = maxCounted.load();
                // Raises the shared maximum without a lock. A failed exchange reloads seen with
                // the current value, so the loop goes on only while this thread's count is still
                // the larger one.
                while (counted > seen && !maxCounted.compare_exchange_weak(seen, counted))
                {
                }
                // Two attaches need two detaches: after the first the thread must still have its
                // record, after the second it must have none.
                if (!ScriptingThreadDetachCounted() || ScriptingThreadCurrent() == nullptr)
                    failures.fetch_add(1);
                if (!ScriptingThreadDetachCounted() || ScriptingThreadCurrent() != nullptr)
                    failures.fetch_add(1);
                // Nothing left to detach.
                if (ScriptingThreadDetachCounted())
                    failures.fetch_add(1);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Entries left by threads that ended attached may be dropped meanwhile.
    EXPECT_GE(maxCounted.load(), kThreads);
    EXPECT_LE(GetScriptingCountedThreadCount(), before);
}

TEST(ScriptingThreadAttach, ThreadThatEndedAttachedDoesNotHideALaterOne)
{
    // Ended threads' identifiers come back for new threads; each new one
    // must still be attached, not handed the ended thread's record.
    std::atomic<int> failures{0};
    for (int i = 0; i < 24; ++i)
    {
        // Each thread is joined before the next one starts, so the system is free to hand out the
        // same identifier again. Many rounds make it more likely that this happens at least once.
        std::thread(
            [&]
            {
                ScriptingThreadPtr thread = ScriptingThreadAttachCounted();
                if (thread == nullptr || ScriptingThreadCurrent() != thread)
                    failures.fetch_add(1);
                ScriptingStringPtr text = ScriptingStringNew("alive");
                ScriptingGCCollect();
                if (ScriptingStringToUTF8(text) != "alive")
                    failures.fetch_add(1);
                // Ends without detaching.
            })
            .join();
    }
    EXPECT_EQ(failures.load(), 0);
}

TEST(ScriptingThreadAttach, MainThreadStaysAttachedAfterItsCountedDetach)
{
    ScriptingThreadPtr main = ScriptingThreadCurrent();
    ASSERT_NE(main, nullptr);
    // The main thread is attached already, so the counted attach hands back the record it has. The
    // matching detach reports success and still leaves the thread attached.
    EXPECT_EQ(ScriptingThreadAttachCounted(), main);
    EXPECT_TRUE(ScriptingThreadDetachCounted());
    EXPECT_EQ(ScriptingThreadCurrent(), main);
    // The scope attaches only other threads.
    const int before = GetScriptingCountedThreadCount();
    {
        // On a thread that is already attached the scope adds no count, and its end must not
        // detach the thread either.
        ScriptingThreadAttachScope scope;
        EXPECT_EQ(GetScriptingCountedThreadCount(), before);
    }
    EXPECT_EQ(ScriptingThreadCurrent(), main);

    bool attachedInScope = false;
    bool detachedAfter = false;
    // The results go into plain bools: join orders the thread's writes before the reads below, so
    // no atomics are needed. They are checked outside the inner block to see the state after the
    // scope has ended.
    std::thread(
        [&]
        {
            {
                ScriptingThreadAttachScope scope;
                attachedInScope = ScriptingThreadCurrent() != nullptr;
            }
            detachedAfter = ScriptingThreadCurrent() == nullptr;
        })
        .join();
    EXPECT_TRUE(attachedInScope);
    EXPECT_TRUE(detachedAfter);
}

// ---- Wrappers ------------------------------------------------------------

TEST_F(ScriptObjectServicesTest, WrapperIsMadeOnceCachedAndClearedWithTheObject)
{
    TextAsset& asset = Make<TextAsset>(ClassID::TextAsset);
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&asset);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), EngineLikeClass("VelkoEngine", "TextAsset"));
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), asset.GetInstanceID());
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), &asset);
    EXPECT_EQ(asset.GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(ScriptingWrapperFor(&asset), wrapper);
    // Once a wrapper exists, the lookup returns it for either value of the second argument.
    EXPECT_EQ(ScriptingObjectForInstanceID(asset.GetInstanceID(), 0), wrapper);
    EXPECT_EQ(ScriptingObjectForInstanceID(asset.GetInstanceID(), 1), wrapper);
    EXPECT_EQ(ScriptingWrapperForLoadedID(asset.GetInstanceID()), wrapper);

    // Kept alive by the object's pinned handle, emptied when it goes.
    ScriptingGCCollect();
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), asset.GetInstanceID());
    // Copied out because the asset is gone after the unload and can no longer be asked for its ID.
    const int32_t instanceID = asset.GetInstanceID();
    UnloadAssetImmediate(&asset);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    // The script object can outlive the native one, since scripts may still refer to it. Its
    // native pointer has to be cleared, or it would lead to freed memory.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), nullptr);
    EXPECT_EQ(ScriptingObjectForInstanceID(instanceID, 1), nullptr);
    // Null is accepted and ignored.
    UnloadAssetImmediate(nullptr);
}

TEST_F(ScriptObjectServicesTest, WrapperClassComesFromTheNearestBoundBase)
{
    // No script class of its own: the nearest base that has one.
    m_Services.classForClassID.erase(ClassID::TextAsset);
    TextAsset& asset = Make<TextAsset>(ClassID::TextAsset);
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&asset);
    ASSERT_NE(wrapper, nullptr);
    // With TextAsset unbound, the search goes one step up the base chain and stops at NamedObject.
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), EngineLikeClass("VelkoEngine", "NamedObject"));

    // Nothing bound anywhere: none. A script component makes its own.
    m_Services.classForClassID.clear();
    EXPECT_EQ(ScriptingWrapperFor(&Make<TextAsset>(ClassID::TextAsset)), nullptr);
    // Bound on purpose: the null below must come from the object being a script component, not
    // from a missing class.
    m_Services.classForClassID[ClassID::TrellisBehaviour] = EngineLikeClass("VelkoEngine", "TrellisBehaviour");
    EXPECT_EQ(ScriptingWrapperFor(&AttachScript(MakeGameObject("holder"))), nullptr);
    EXPECT_EQ(ScriptingWrapperFor(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectForInstanceID(0, 0), nullptr);
    EXPECT_EQ(ScriptingWrapperForLoadedID(0), nullptr);
}

TEST_F(ScriptObjectServicesTest, ThreadsAskingAtOnceGetOneWrapper)
{
    // The objects are made up front and no wrapper is asked for yet, so the threads compete for
    // the first creation of each one.
    std::vector<int32_t> ids;
    for (int i = 0; i < 64; ++i)
        ids.push_back(Make<TextAsset>(ClassID::TextAsset).GetInstanceID());
    const int kThreads = 6;
    // Sized before the threads start. Each thread appends only to its own inner vector, so the
    // outer one never moves and no lock is needed.
    std::vector<std::vector<ScriptingGCHandle>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ScriptingThreadAttachScope attach;
                // Pinned handles keep each thread's result alive after the thread has ended, so it
                // can still be compared. Had two threads made separate wrappers, both would still
                // be there to show it.
                for (int32_t id : ids)
                    seen[size_t(t)].push_back(ScriptingGCHandleNewPinned(ScriptingObjectForInstanceID(id, 1)));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // All threads are joined, so the cached wrapper is final. Each of the six handles for this
        // object must lead to it, and is freed right after the comparison.
        ScriptingObjectPtr cached = Object::IDToPointer(ids[i])->GetCachedScriptingObject();
        for (int t = 0; t < kThreads; ++t)
        {
            EXPECT_EQ(ScriptingGCHandleGetTarget(seen[size_t(t)][i]), cached);
            ScriptingGCHandleFree(seen[size_t(t)][i]);
        }
    }
}

TEST_F(ScriptObjectServicesTest, CachedObjectOfANativeRecordIsMadeOnceAndPointsBack)
{
    struct Record
    {
        // Zero means that no script object has been made yet; the first call stores its handle
        // here and later calls find the object through it.
        ScriptingGCHandle handle = 0;
        int value = 7;
    } record;
    ScriptingClassPtr klass = EngineLikeClass("VelkoEngine", "TextAsset");
    ScriptingObjectPtr object = GetOrCreateCachedScriptingObject(&record, klass);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(record.handle, 0u);
    EXPECT_EQ(ScriptingObjectGetClass(object), klass);
    // The first field after the object header holds the address of the native record. It is read
    // raw here, so the check depends on that layout.
    EXPECT_EQ(*reinterpret_cast<Record**>(reinterpret_cast<char*>(object) + Trellis::kObjectHeaderSize), &record);
    ScriptingGCCollect();
    EXPECT_EQ(GetOrCreateCachedScriptingObject(&record, klass), object);
    // No native object owns this record, so nothing else would free the handle.
    ScriptingGCHandleFree(record.handle);
}

// ---- Classes and methods -------------------------------------------------

TEST_F(ScriptObjectServicesTest, ClassIDOfAScriptClassChain)
{
    // The expected ID is that of the nearest class in the script base chain that counts as an
    // engine class; -1 means the chain does not lead to VelkoEngine.Object.
    struct Case
    {
        const char* nameSpace;
        const char* name;
        int expected;
    } kCases[] = {
        {"VelkoEngine", "TextAsset", ClassID::TextAsset},
        {"VelkoEngine", "NamedObject", ClassID::NamedObject},
        // A game script named like a non-script engine class: its own name
        // does not count, its script base does.
        {"Svc", "Transform", ClassID::TrellisBehaviour},
        // Scriptable objects are script components without a game object.
        {"Svc", "Settings", ClassID::TrellisBehaviour},
        {"VelkoEngine", "ScriptableObject", ClassID::TrellisBehaviour},
        // Not derived from VelkoEngine.Object.
        {"Svc", "TextAsset", -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ClassIDForScriptingClassChain(EngineLikeClass(c.nameSpace, c.name)), c.expected) << c.nameSpace << "." << c.name;
    // The root wrapper class itself maps to the root class ID, while null gives -1 like any
    // unrelated class.
    EXPECT_EQ(ClassIDForScriptingClassChain(GetScriptingObjectWrapperClass()), ClassID::Object);
    EXPECT_EQ(ClassIDForScriptingClassChain(nullptr), -1);
    EXPECT_EQ(ScriptingClassForClassIDOfManager(ClassID::TextAsset), EngineLikeClass("VelkoEngine", "TextAsset"));
    // Svc.Transform shares the name, but must not be returned as the script class of the native
    // Transform.
    EXPECT_EQ(ScriptingClassForClassIDOfManager(ClassID::Transform), nullptr);
}

TEST_F(ScriptObjectServicesTest, MethodsByNamesAndBySearchFlags)
{
    ScriptingClassPtr child = Trellis::FindClass(Trellis::FindImage("ScriptingTests"), "Tests", "Child");
    ScriptingClassPtr parent = ScriptingClassGetParent(child);
    ASSERT_NE(child, nullptr);
    // Each row names the class whose Run must be found and its parameter count. Static-only passes
    // over Child's own two-parameter Run and climbs to the parent's parameterless one. With the
    // parents excluded as well, the same search finds nothing.
    struct Case
    {
        int flags;
        ScriptingClassPtr owner;
        int paramCount;
    } kCases[] = {
        {0, child, 2},
        {kScriptingMethodInstanceOnly, child, 2},
        {kScriptingMethodStaticOnly, parent, 0},
        {kScriptingMethodNoParameters, parent, 0},
        {kScriptingMethodStaticOnly | kScriptingMethodDontSearchParents, nullptr, 0},
    };
    for (const Case& c : kCases)
    {
        ScriptingMethodPtr method = FindScriptingMethodRecursive(child, "Run", c.flags);
        if (c.owner == nullptr)
        {
            // A null method ends the row here, as the checks below read through it.
            EXPECT_EQ(method, nullptr) << c.flags;
            continue;
        }
        ASSERT_NE(method, nullptr) << c.flags;
        EXPECT_EQ(method->GetClass(), c.owner) << c.flags;
        EXPECT_EQ(ScriptingMethodGetParamCount(method), c.paramCount) << c.flags;
    }
    EXPECT_EQ(FindScriptingMethodRecursive(nullptr, "Run", 0), nullptr);

    // The fixture's manager was installed without kFirstAssembly, so another one is installed with
    // it before methods are looked up by assembly name.
    InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly});
    ScriptingMethodPtr third = FindScriptingMethodByNames("GameScripts.dll", "Svc", "Init", "Third");
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(ScriptingMethodGetName(third), "Third");
    // A missing class and a missing method both give null.
    EXPECT_EQ(FindScriptingMethodByNames("GameScripts.dll", "Svc", "Missing", "Third"), nullptr);
    EXPECT_EQ(FindScriptingMethodByNames("GameScripts.dll", "Svc", "Init", "Missing"), nullptr);
}

// ---- Finding objects ------------------------------------------------------

std::vector<int32_t> WrapperIDs(ScriptingArrayPtr array)
{
    // Keeps the order of the array, so comparing two of these lists checks the order of the
    // results as well as their content.
    std::vector<int32_t> ids;
    for (int i = 0; i < ScriptingArraySize(array); ++i)
        ids.push_back(ScriptingObjectGetInstanceID(ScriptingArrayGetObject(array, i)));
    return ids;
}

TEST_F(ScriptObjectServicesTest, FindAllObjectsOfTypeFiltersByMode)
{
    TextAsset& plain = Make<TextAsset>(ClassID::TextAsset);
    TextAsset& hidden = Make<TextAsset>(ClassID::TextAsset);
    // This hide flag alone keeps an object out of the scene search, and so does being persistent
    // below. Only the plain asset is left for scene mode.
    hidden.SetHideFlags(Object::kDontSaveInEditor);
    TextAsset& fromFile = Make<TextAsset>(ClassID::TextAsset);
    fromFile.SetIsPersistent(true);
    ScriptingClassPtr textAssetClass = EngineLikeClass("VelkoEngine", "TextAsset");
    ScriptingSystemTypeObjectPtr type = ScriptingClassGetSystemType(textAssetClass);

    ScriptingArrayPtr scene = FindAllObjectsOfType(type, kFindSceneObjects);
    ASSERT_NE(scene, nullptr);
    // The array is typed with the class asked for, not with a common base class.
    EXPECT_EQ(ScriptingObjectGetClass(scene)->GetElementClass(), textAssetClass);
    EXPECT_EQ(WrapperIDs(scene), std::vector<int32_t>{plain.GetInstanceID()});
    // All objects, ascending instance IDs.
    std::vector<int32_t> all = {plain.GetInstanceID(), hidden.GetInstanceID(), fromFile.GetInstanceID()};
    // Sorted here because instance IDs are not assumed to rise in the order the objects were made.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(WrapperIDs(FindAllObjectsOfType(type, kFindAllObjects)), all);
    fromFile.SetIsPersistent(false);
}

TEST_F(ScriptObjectServicesTest, FindAllScriptsOnlyOnActiveObjectsInSceneMode)
{
    // A script class in spite of its name: it derives from the behaviour class, not from the
    // engine's Transform.
    ScriptingClassPtr playerClass = EngineLikeClass("Svc", "Transform");
    ScriptingClassPtr behaviourClass = EngineLikeClass("VelkoEngine", "TrellisBehaviour");
    GameObject& active = MakeGameObject("active");
    GameObject& inactive = MakeGameObject("inactive", false);
    Component& onActive = AttachScript(active);
    Component& onInactive = AttachScript(inactive);
    Component& other = AttachScript(active);
    // The three native components are of the same kind. Only the class of the script object bound
    // to each one tells the search which script it is.
    BindScriptingWrapperToObject(ScriptingObjectNew(playerClass), &onActive);
    BindScriptingWrapperToObject(ScriptingObjectNew(playerClass), &onInactive);
    // A script of another class is not a match for the player's class.
    BindScriptingWrapperToObject(ScriptingObjectNew(behaviourClass), &other);

    ScriptingSystemTypeObjectPtr playerType = ScriptingClassGetSystemType(playerClass);
    EXPECT_EQ(WrapperIDs(FindAllObjectsOfType(playerType, kFindSceneObjects)), std::vector<int32_t>{onActive.GetInstanceID()});
    std::vector<int32_t> both = {onActive.GetInstanceID(), onInactive.GetInstanceID()};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(WrapperIDs(FindAllObjectsOfType(playerType, kFindAllObjects)), both);
    // Searching for a base class also finds derived scripts: onActive and other make 2, while
    // onInactive is left out because its game object is inactive.
    EXPECT_EQ(ScriptingArraySize(FindAllObjectsOfType(ScriptingClassGetSystemType(behaviourClass), kFindSceneObjects)), 2);
}

TEST_F(ScriptObjectServicesTest, FindAllObjectsOfTypeRefusesTypesOutsideTheEngine)
{
    ConsoleCapture console;
    EXPECT_EQ(FindAllObjectsOfType(nullptr, kFindAllObjects), nullptr);
    EXPECT_NE(console.Text().find("FindAllObjectsOfType: Invalid Type"), std::string::npos) << console.Text();
    // It has the name of an engine class but another base chain, so the refusal has to come from
    // the chain and not from the name.
    ScriptingSystemTypeObjectPtr loose = ScriptingClassGetSystemType(EngineLikeClass("Svc", "TextAsset"));
    EXPECT_EQ(FindAllObjectsOfType(loose, kFindAllObjects), nullptr);
    EXPECT_NE(console.Text().find("FindAllObjectsOfType: The type has to be derived from VelkoEngine.Object. Type is TextAsset."),
              std::string::npos)
        << console.Text();
}

// ---- Messages by name ----------------------------------------------------

// Components that handle the message log "<game object>/<index>"; one
// marked as destroyer deletes its game object when it receives it.
struct Delivery
{
    // Static because the message hook is a plain function pointer and can carry no state. The
    // contents last from one test to the next until setup clears them.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static std::set<int32_t>& Handlers()
    {
        static std::set<int32_t> handlers;
        return handlers;
    }
    // Instance ID of the component that deletes its game object; 0 stands for none.
    static int32_t& Destroyer()
    {
        static int32_t destroyer = 0;
        return destroyer;
    }

    static bool Deliver(Component& behaviour, const char* methodName, ScriptingObjectPtr argument)
    {
        // False tells the sender that this component does not handle the message, and nothing is
        // logged for it.
        if (Handlers().count(behaviour.GetInstanceID()) == 0)
            return false;
        GameObject& gameObject = behaviour.GetGameObject();
        // The index counts all components of the game object, not just the handlers. The line is
        // built before the delete below, while the name and index can still be read.
        std::string line = std::string(gameObject.GetName()) + "/" + std::to_string(gameObject.GetComponentIndex(&behaviour)) + " " +
                           methodName + " " + ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(argument));
        Log().push_back(line);
        // Comes last because the delete takes the component and its game object along; neither
        // reference may be used after it.
        if (behaviour.GetInstanceID() == Destroyer())
            DeleteGameObjectWithComponents(gameObject);
        return true;
    }
};

class ScriptMessageTest : public ScriptObjectServicesTest
{
protected:
    void SetUp() override
    {
        ScriptObjectServicesTest::SetUp();
        Delivery::Log().clear();
        Delivery::Handlers().clear();
        Delivery::Destroyer() = 0;
        // Set after the base setup, which has saved the earlier function by then. The base
        // teardown puts it back, so this fixture needs no teardown of its own.
        SetScriptBehaviourMessageFunction(&Delivery::Deliver);
    }
    // Attaches a script and registers it as a receiver. A script added with AttachScript alone
    // stays deaf, which the tests use for components without the method.
    Component& Handler(GameObject& gameObject)
    {
        Component& script = AttachScript(gameObject);
        Delivery::Handlers().insert(script.GetInstanceID());
        return script;
    }
    typedef std::vector<std::string> Lines;
    // Initialized when the fixture is constructed, before SetUp runs, so the script runtime has to
    // be up by then.
    ScriptingObjectPtr m_Argument = ScriptingStringNew("hi");
};

TEST_F(ScriptMessageTest, SendReachesEveryHandlerOfAnActiveObjectEnabledOrNot)
{
    GameObject& target = MakeGameObject("a");
    Handler(target);
    AttachScript(target);
    static_cast<Behaviour&>(Handler(target)).SetEnabled(false);
    EXPECT_TRUE(SendScriptingMessage(target, "OnHit", m_Argument, 0));
    // The deaf script in between has index 1, so the handlers show up as 0 and 2. The disabled one
    // at 2 is still reached.
    EXPECT_EQ(Delivery::Log(), (Lines{"a/0 OnHit hi", "a/2 OnHit hi"}));

    // Inactive: no one, whatever is enabled.
    Delivery::Log().clear();
    GameObject& sleeping = MakeGameObject("b", false);
    Handler(sleeping);
    EXPECT_FALSE(SendScriptingMessage(sleeping, "OnHit", m_Argument, 0));
    // Nobody handles it: false and nothing logged, whatever the options.
    GameObject& deaf = MakeGameObject("c");
    AttachScript(deaf);
    ConsoleCapture console;
    EXPECT_FALSE(SendScriptingMessage(deaf, "OnHit", m_Argument, 1));
    EXPECT_FALSE(SendScriptingMessage(MakeGameObject("empty"), "OnHit", m_Argument, 1));
    // The log was cleared before the inactive object was tried, so this covers all three failed
    // sends.
    EXPECT_EQ(Delivery::Log(), Lines());
    EXPECT_EQ(console.Text(), "");
}

TEST_F(ScriptMessageTest, ReceiverThatDestroysItsObjectEndsTheDelivery)
{
    GameObject& target = MakeGameObject("a");
    Handler(target);
    // The second of three handlers destroys the object. The third must not be called, yet the send
    // still returns true because the message had been handled before.
    Delivery::Destroyer() = Handler(target).GetInstanceID();
    Handler(target);
    // Taken now, since target is a dangling reference once the message has been delivered.
    const int32_t targetID = target.GetInstanceID();
    EXPECT_TRUE(SendScriptingMessage(target, "Explode", m_Argument, 0));
    EXPECT_EQ(Delivery::Log(), (Lines{"a/0 Explode hi", "a/1 Explode hi"}));
    EXPECT_EQ(Object::IDToPointer(targetID), nullptr);
}

TEST_F(ScriptMessageTest, BroadcastGoesDepthFirstAndUpwardsToTheRoot)
{
    GameObject& root = MakeGameObject("root");
    GameObject& left = MakeGameObject("left");
    GameObject& leftChild = MakeGameObject("leftChild");
    GameObject& right = MakeGameObject("right");
    SetParent(left, root);
    SetParent(leftChild, left);
    SetParent(right, root);
    // Attached after the parenting, which has already given each object a component at index 0.
    // The handlers therefore sit at index 1 in the logs below.
    for (GameObject* gameObject : {&root, &left, &leftChild, &right})
        Handler(*gameObject);

    EXPECT_TRUE(BroadcastScriptingMessage(root, "Ping", m_Argument, 0));
    EXPECT_EQ(Delivery::Log(), (Lines{"root/1 Ping hi", "left/1 Ping hi", "leftChild/1 Ping hi", "right/1 Ping hi"}));

    Delivery::Log().clear();
    // Only the ancestors are visited: right is a sibling of left, not an ancestor of leftChild,
    // and gets nothing.
    EXPECT_TRUE(SendScriptingMessageUpwards(leftChild, "Up", m_Argument, 0));
    EXPECT_EQ(Delivery::Log(), (Lines{"leftChild/1 Up hi", "left/1 Up hi", "root/1 Up hi"}));

    // A destroyed child is skipped; its siblings still get the message.
    Delivery::Log().clear();
    Delivery::Destroyer() = left.GetComponentAtIndex(1).GetInstanceID();
    EXPECT_TRUE(BroadcastScriptingMessage(root, "Ping", m_Argument, 0));
    // leftChild is missing as well: the broadcast does not go on below an object that was
    // destroyed while handling the message, but continues with right.
    EXPECT_EQ(Delivery::Log(), (Lines{"root/1 Ping hi", "left/1 Ping hi", "right/1 Ping hi"}));
}
} // namespace

namespace
{
// ---- Destroying from scripts ---------------------------------------------

struct DestroyCalls
{
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Both hooks only record the call and destroy nothing, so the tests can go on looking at the
    // objects afterwards.
    static void Schedule(Object& object, float delay)
    {
        // std::to_string writes a float with six decimals, so a delay of 2.5 is logged as
        // "2.500000".
        Log().push_back(std::string("schedule ") + object.GetClassName() + " " + std::to_string(delay));
    }
    static void Destroy(Object& object, bool allowDestroyingAssets)
    {
        Log().push_back(std::string("destroy ") + object.GetClassName() + (allowDestroyingAssets ? " assets" : ""));
    }
};

// Installed by address, so it has static storage and does not depend on the life of a fixture.
const ScriptDestroyFunctions kDestroyFunctions = {&DestroyCalls::Schedule, &DestroyCalls::Destroy};

class ScriptDestroyTest : public ScriptObjectServicesTest
{
protected:
    void SetUp() override
    {
        ScriptObjectServicesTest::SetUp();
        DestroyCalls::Log().clear();
        // Saved before the next line replaces it, so that teardown can restore it.
        m_SavedDestroyFunctions = GetScriptDestroyFunctions();
        SetScriptDestroyFunctions(&kDestroyFunctions);
    }
    void TearDown() override
    {
        SetScriptDestroyFunctions(m_SavedDestroyFunctions);
        ScriptObjectServicesTest::TearDown();
    }
    const ScriptDestroyFunctions* m_SavedDestroyFunctions = nullptr;
    // The cast is unchecked: pass only components that are behaviours, such as those AttachScript
    // returns.
    static bool Enabled(Component& component) { return static_cast<Behaviour&>(component).GetEnabled(); }
    typedef std::vector<std::string> Lines;
};

TEST_F(ScriptDestroyTest, BehaviourWithoutDelayStopsAtOnceAndGoesLater)
{
    GameObject& holder = MakeGameObject("holder");
    Component& now = AttachScript(holder);
    Component& later = AttachScript(holder);
    ASSERT_TRUE(Enabled(now));
    // A zero delay disables the behaviour during the call, while 2.5 leaves it running for now.
    // Both are handed to the schedule hook with their delay.
    DestroyObjectDelayed(now.GetInstanceID(), 0.0f);
    DestroyObjectDelayed(later.GetInstanceID(), 2.5f);
    EXPECT_FALSE(Enabled(now));
    EXPECT_TRUE(Enabled(later));
    // Still there: the delayed-call point destroys them.
    EXPECT_EQ(Object::IDToPointer(now.GetInstanceID()), &now);
    EXPECT_EQ(DestroyCalls::Log(), (Lines{"schedule TrellisBehaviour 0.000000", "schedule TrellisBehaviour 2.500000"}));

    DestroyCalls::Log().clear();
    // Neither 0 nor an ID without an object may reach the hook.
    DestroyObjectDelayed(0, 0.0f);
    DestroyObjectDelayed(987654, 0.0f);
    EXPECT_EQ(DestroyCalls::Log(), Lines());
}

TEST_F(ScriptDestroyTest, GameObjectWithoutDelayStopsItsOwnAndItsChildrensBehaviours)
{
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child");
    GameObject& grandchild = MakeGameObject("grandchild");
    SetParent(child, root);
    SetParent(grandchild, child);
    // One script on each of three levels shows how far the stop reaches: the object and its direct
    // children, but not the grandchild, which stays enabled.
    Component& onRoot = AttachScript(root);
    Component& onChild = AttachScript(child);
    Component& onGrandchild = AttachScript(grandchild);

    DestroyObjectDelayed(root.GetInstanceID(), 0.0f);
    EXPECT_FALSE(Enabled(onRoot));
    EXPECT_FALSE(Enabled(onChild));
    EXPECT_TRUE(Enabled(onGrandchild));
    // Only the root is scheduled; the children get no entry of their own.
    EXPECT_EQ(DestroyCalls::Log(), Lines{"schedule GameObject 0.000000"});

    // Immediate destruction never destroys assets.
    DestroyObjectImmediateChecked(&onGrandchild);
    DestroyObjectImmediateChecked(nullptr);
    // The entry has no " assets" suffix, so the hook was given false for allowDestroyingAssets.
    // The null call added no entry.
    EXPECT_EQ(DestroyCalls::Log(), (Lines{"schedule GameObject 0.000000", "destroy TrellisBehaviour"}));
}
} // namespace
