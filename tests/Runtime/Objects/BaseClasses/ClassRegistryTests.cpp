/*
 * Checks class IDs, names and inheritance, from the constant table up to the registry of the
 * running process. The table is checked first and then serves as the reference: a fixture
 * registers its rows in a private registry and compares the registry's answers with a plain walk
 * along base IDs. Further tests use small registries to pin down the rules for duplicates, refused
 * IDs and callback order. The last group reads the registry that engine start-up filled, and stops
 * and restarts the engine only in a child process, so the other tests keep a running one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
// ---------------------------------------------------------------------------
// The class-ID table as data.

TEST(ClassIDTable, HoldsEveryAssignedClassOnce)
{
    size_t count = 0;
    const ClassIDTableEntry* table = GetClassIDTable(count);
    // The exact totals here and below mean that adding or removing a class, or changing whether
    // one is abstract, needs a change to this test as well.
    ASSERT_EQ(count, 175u);

    std::set<std::string> names;
    int abstractCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // insert() gives false in second when the name is already in the set, so a repeated name
        // fails and is printed.
        EXPECT_TRUE(names.insert(table[i].name).second) << table[i].name;
        if (table[i].isAbstract)
            ++abstractCount;
        // Object is the root with base -1, so it has no base row to look up. Every other row must
        // name a base that is itself in the table; the fixture below relies on that when it
        // dereferences the lookup.
        if (table[i].classID != ClassID::Object)
        {
            EXPECT_NE(FindClassIDTableEntry(table[i].baseClassID), nullptr) << table[i].name;
        }
    }
    EXPECT_EQ(abstractCount, 22);
    EXPECT_EQ(table[0].baseClassID, -1);
}

TEST(ClassIDTable, NamesAndBasesOfSampleIDs)
{
    struct Case
    {
        int32_t id;
        const char* name;
        int32_t base;
        bool isAbstract;
    };
    const Case cases[] = {
        {ClassID::Object, "Object", -1, true},
        {ClassID::GameObject, "GameObject", 18, false},
        {ClassID::GameManager, "GameManager", 0, true},
        {ClassID::EditorExtension, "EditorExtension", 0, false},
        {ClassID::TrellisBehaviour, "TrellisBehaviour", 8, false},
        {ClassID::NamedObject, "NamedObject", 18, true},
        {ClassID::RectTransform, "RectTransform", 4, false},
        {ClassID::AnchoredJoint2D, "AnchoredJoint2D", 230, true},
        {ClassID::CloudServiceHandlerBehaviour, "CloudServiceHandlerBehaviour", 8, false},
    };
    for (const Case& c : cases)
    {
        const ClassIDTableEntry* entry = FindClassIDTableEntry(c.id);
        // Must stop the test on null, because the next lines dereference the entry.
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_STREQ(entry->name, c.name);
        EXPECT_EQ(entry->baseClassID, c.base) << c.name;
        EXPECT_EQ(entry->isAbstract, c.isAbstract) << c.name;
    }
    // Checked against literal numbers, since the cases above look rows up through the constants
    // and would follow a changed constant.
    EXPECT_EQ(ClassID::Transform, 4);
    EXPECT_EQ(ClassID::Collider, 56);
    // An ID without a class gives null, both in a gap between assigned IDs, as with 7, and at 303,
    // which registration refuses.
    EXPECT_EQ(FindClassIDTableEntry(7), nullptr);
    EXPECT_EQ(FindClassIDTableEntry(303), nullptr);
}

// ---------------------------------------------------------------------------
// A registry of its own holding every class of the table, registered base
// first as the engine's register callbacks do.

class FullClassRegistry : public testing::Test
{
protected:
    void SetUp() override
    {
        size_t count = 0;
        m_Table = GetClassIDTable(count);
        m_Count = count;
        for (size_t i = 0; i < count; ++i)
            Register(m_Table[i]);
        // Has to follow the registrations: until it runs, IsDerivedFrom and IsClassRegistered
        // answer false for every class.
        m_Registry.InitializeAllClasses();
    }

    void Register(const ClassIDTableEntry& entry)
    {
        // A base may already have been registered on behalf of a derived class, so meeting its row
        // again does nothing.
        if (m_Registry.ClassIDToRTTI(entry.classID) != nullptr)
            return;
        // Recursion registers the whole chain of bases first, whatever the order of the rows.
        // EllipsoidParticleEmitter needs this, for example, because its base has the higher ID.
        // The climb ends at a negative base ID or at a base already present.
        if (entry.baseClassID >= 0 && m_Registry.ClassIDToRTTI(entry.baseClassID) == nullptr)
            Register(*FindClassIDTableEntry(entry.baseClassID));
        // Abstract classes are registered without a factory, the others with a dummy one.
        m_Registry.RegisterClass(entry.classID, entry.baseClassID, entry.name, 16, entry.isAbstract ? nullptr : &DummyFactory,
                                 entry.isAbstract);
    }

    // May return null because the tests on this fixture ask only about IDs, names and derivation
    // and create no objects.
    static Object* DummyFactory(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }

    // Derivation by walking the table's base IDs.
    bool DerivesByTable(int32_t classID, int32_t baseID) const
    {
        // The class itself is compared first, so each assigned class derives from itself. For 224
        // and 4, the walk starts at RectTransform, steps to its base 4 and returns true there. An
        // unassigned ID finds no entry and gives false at once.
        for (const ClassIDTableEntry* entry = FindClassIDTableEntry(classID); entry != nullptr;
             entry = FindClassIDTableEntry(entry->baseClassID))
        {
            if (entry->classID == baseID)
                return true;
            if (entry->baseClassID < 0)
                break;
        }
        return false;
    }

    // The fixture is built anew for each test, so this registry is separate from the process's own
    // and is filled afresh.
    ClassRegistry m_Registry;
    const ClassIDTableEntry* m_Table = nullptr;
    size_t m_Count = 0;
};

TEST_F(FullClassRegistry, DerivationSamples)
{
    struct Case
    {
        int32_t derived;
        int32_t base;
        bool expected;
    };
    // Besides direct and indirect bases, the cases cover a class with itself, the reversed
    // direction, and unassigned, negative and too high IDs on either side, which must give false.
    const Case cases[] = {
        {ClassID::RectTransform, ClassID::Transform, true},
        {ClassID::RectTransform, ClassID::Component, true},
        {ClassID::Transform, ClassID::RectTransform, false},
        {ClassID::Transform, ClassID::Transform, true},
        {ClassID::EllipsoidParticleEmitter, ClassID::ParticleEmitter, true}, // base has the higher ID
        {ClassID::TimeManager, ClassID::GameManager, true},
        {ClassID::TimeManager, ClassID::LevelGameManager, false},
        {ClassID::Texture2D, ClassID::NamedObject, true},
        {ClassID::Camera, ClassID::Renderer, false},
        {ClassID::Object, ClassID::EditorExtension, false},
        {7, ClassID::Object, false}, // unassigned ID
        {ClassID::Object, 7, false},
        {-1, ClassID::Object, false},
        {ClassID::Object, 303, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Registry.IsDerivedFrom(c.derived, c.base), c.expected) << c.derived << " from " << c.base;
}

TEST_F(FullClassRegistry, MatrixAgreesWithTheTableForEveryPair)
{
    // Mismatches are counted rather than expected one by one, so a broken matrix gives one failure
    // instead of one for each pair.
    int mismatches = 0;
    for (int32_t c = 0; c < kClassIDBound; ++c)
    {
        for (int32_t b = 0; b < kClassIDBound; ++b)
        {
            if (m_Registry.IsDerivedFrom(c, b) != DerivesByTable(c, b))
                ++mismatches;
        }
        // Gaps count too: an ID without a table row must not be reported as registered.
        EXPECT_EQ(m_Registry.IsClassRegistered(c), FindClassIDTableEntry(c) != nullptr) << c;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(FullClassRegistry, FindAllDerivedClassesOfCollider)
{
    // With true as the last argument, abstract classes are left out. That is why 56, Collider
    // itself, is missing here but leads the second list, where the search includes the class it
    // starts from. The comparison also fixes ascending ID order.
    std::vector<int32_t> concrete;
    m_Registry.FindAllDerivedClasses(ClassID::Collider, concrete, true);
    EXPECT_EQ(concrete, (std::vector<int32_t>{64, 65, 135, 136, 143, 146, 154}));

    std::vector<int32_t> all;
    m_Registry.FindAllDerivedClasses(ClassID::Collider, all, false);
    EXPECT_EQ(all, (std::vector<int32_t>{56, 64, 65, 135, 136, 143, 146, 154}));
}

TEST_F(FullClassRegistry, NamesAndSuperClasses)
{
    EXPECT_EQ(m_Registry.StringToClassID("Transform"), 4);
    // Names are matched by exact case. An unknown name gives -1, while an unknown ID gives an
    // empty string.
    EXPECT_EQ(m_Registry.StringToClassID("transform"), -1);
    EXPECT_EQ(m_Registry.StringToClassID("NoSuchClass"), -1);
    EXPECT_EQ(m_Registry.ClassIDToString(7), "");
    EXPECT_EQ(m_Registry.ClassIDToString(224), "RectTransform");
    EXPECT_EQ(m_Registry.GetSuperClassID(ClassID::GameObject), 18);
    // The root answers 0, its own ID, although its table row says -1. A loop that climbs with
    // GetSuperClassID must therefore stop at Object and not wait for a negative value.
    EXPECT_EQ(m_Registry.GetSuperClassID(ClassID::Object), 0);
    for (size_t i = 0; i < m_Count; ++i)
        EXPECT_EQ(m_Registry.StringToClassID(m_Table[i].name), m_Table[i].classID);
}

// ---------------------------------------------------------------------------
// Registration rules, on registries of their own.

Object* FactoryA(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}
// Does the same as FactoryA; only the address differs, which lets the test tell whose registration
// was kept.
Object* FactoryB(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}

TEST(ClassRegistry, SecondRegistrationOfAnIDKeepsTheFirst)
{
    ClassRegistry registry;
    ReportCapture capture;
    EXPECT_TRUE(registry.RegisterClass(5, -1, "First", 8, &FactoryA, false));
    // A second class for the same ID is turned down by the return value alone, with no report,
    // unlike the duplicate callbacks further down.
    EXPECT_FALSE(registry.RegisterClass(5, -1, "Second", 8, &FactoryB, false));
    EXPECT_TRUE(capture.Take().empty());

    const ClassRTTI* rtti = registry.ClassIDToRTTI(5);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "First");
    EXPECT_EQ(rtti->factory, &FactoryA);
    // The refused name must not reach the name lookup either, or "Second" would lead to the class
    // called "First".
    EXPECT_EQ(registry.StringToClassID("Second"), -1);
}

TEST(ClassRegistry, IDOutsideTheMatrixIsRefused)
{
    ClassRegistry registry;
    ReportCapture capture;
    EXPECT_FALSE(registry.RegisterClass(303, -1, "TooHigh", 8, &FactoryA, false));
    EXPECT_FALSE(registry.RegisterClass(-3, -1, "Negative", 8, &FactoryA, false));
    // One report for each refused ID, the one too high and the negative one.
    EXPECT_EQ(capture.Take().size(), 2u);
    EXPECT_EQ(registry.ClassIDToRTTI(303), nullptr);
    EXPECT_EQ(registry.StringToClassID("TooHigh"), -1);
}

TEST(ClassRegistry, NothingDerivesBeforeInitialization)
{
    ClassRegistry registry;
    registry.RegisterClass(0, -1, "Object", 8, nullptr, true);
    // Registering stores the class but does not yet answer derivation questions, so even a class
    // compared with itself gives false.
    EXPECT_FALSE(registry.IsDerivedFrom(0, 0));
    EXPECT_FALSE(registry.IsClassRegistered(0));
    registry.InitializeAllClasses();
    EXPECT_TRUE(registry.IsDerivedFrom(0, 0));
    EXPECT_TRUE(registry.IsClassRegistered(0));
}

// The callbacks are plain functions without arguments, so they can only record into a global. Each
// test that uses it clears it first.
std::vector<std::string> g_CallbackLog;
void Register40()
{
    g_CallbackLog.push_back("register 40");
}
void Init40()
{
    g_CallbackLog.push_back("init 40");
}
void Post40()
{
    g_CallbackLog.push_back("post 40");
}
void Cleanup40()
{
    g_CallbackLog.push_back("cleanup 40");
}
void Init3()
{
    g_CallbackLog.push_back("init 3");
}
void Cleanup3()
{
    g_CallbackLog.push_back("cleanup 3");
}
void Cleanup3Again()
{
    g_CallbackLog.push_back("cleanup 3 again");
}

TEST(ClassRegistry, CallbacksRunInClassIDOrderAndCleanupFreesTheList)
{
    ClassRegistry registry;
    g_CallbackLog.clear();
    // The higher ID is registered first on purpose, so the expected log can only come from
    // ordering by ID.
    registry.RegisterClassCallbacks(40, &Register40, &Init40, &Post40, &Cleanup40);
    registry.RegisterClassCallbacks(3, nullptr, &Init3, nullptr, &Cleanup3);
    // The list is indexed by class ID: the highest ID is 40, so slots 0 to 40 make 41, most of
    // them without callbacks.
    EXPECT_EQ(registry.GetClassCallbackCount(), 41u);

    // This step runs the register callbacks, so "register 40" comes before any init. Class 3
    // passed null for register and post, and those are skipped.
    registry.InitializeAllClasses();
    registry.CallInitializeClassCallbacks();
    registry.CallPostInitializeClassCallbacks();
    registry.CallCleanupClassCallbacks();
    // Cleanup goes in ascending ID order as well, 3 before 40, and not in reverse of
    // initialization.
    EXPECT_EQ(g_CallbackLog, (std::vector<std::string>{"register 40", "init 3", "init 40", "post 40", "cleanup 3", "cleanup 40"}));
    EXPECT_EQ(registry.GetClassCallbackCount(), 0u);
}

TEST(ClassRegistry, DuplicateCallbacksAreReportedAndTheLaterOnesWin)
{
    ClassRegistry registry;
    ReportCapture capture;
    g_CallbackLog.clear();
    registry.RegisterClassCallbacks(3, nullptr, nullptr, nullptr, &Cleanup3);
    EXPECT_TRUE(capture.Take().empty());
    registry.RegisterClassCallbacks(3, nullptr, nullptr, nullptr, &Cleanup3Again);

    const std::vector<ReportCapture::Report> reports = capture.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "ClassID: 3 is already registered. ClassID's have to be unique");
    EXPECT_EQ(reports[0].mode, 32785);

    registry.CallCleanupClassCallbacks();
    // Only the replacement runs; the first cleanup is dropped, not called as well.
    EXPECT_EQ(g_CallbackLog, (std::vector<std::string>{"cleanup 3 again"}));
}

// ---------------------------------------------------------------------------
// The process's registry after the engine-style start-up.

TEST(ProcessClassRegistry, RegisteredClassesMatchTheTable)
{
    const int32_t engineClasses[] = {ClassID::Object, ClassID::EditorExtension};
    for (int32_t id : engineClasses)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(id);
        const ClassIDTableEntry* entry = FindClassIDTableEntry(id);
        ASSERT_NE(rtti, nullptr) << id;
        EXPECT_EQ(rtti->className, entry->name);
        EXPECT_EQ(rtti->isAbstract, entry->isAbstract);
        // A missing factory and the abstract flag must go together.
        EXPECT_EQ(rtti->factory == nullptr, entry->isAbstract);
        // The root has no base pointer, which is mapped to -1 to match the table.
        EXPECT_EQ(rtti->base ? rtti->base->classID : -1, entry->baseClassID);
    }
    // Object registered through the class derived from it.
    EXPECT_EQ(Object::GetSuperClassID(ClassID::EditorExtension), ClassID::Object);
    // A table row does not by itself register a class: WindZone has an ID but no RTTI in this
    // process.
    EXPECT_EQ(Object::ClassIDToRTTI(ClassID::WindZone), nullptr);
}

TEST(ProcessClassRegistry, TestClassesDeriveAsDeclared)
{
    EXPECT_TRUE(Object::IsDerivedFrom(kTestDerivedAssetClassID, kTestAssetClassID));
    EXPECT_TRUE(Object::IsDerivedFrom(kTestDerivedAssetClassID, ClassID::EditorExtension));
    EXPECT_TRUE(Object::IsDerivedFrom(kTestDerivedAssetClassID, ClassID::Object));
    EXPECT_FALSE(Object::IsDerivedFrom(kTestAssetClassID, kTestDerivedAssetClassID));
    EXPECT_FALSE(Object::IsDerivedFrom(kTestSiblingAssetClassID, kTestAssetClassID));
    EXPECT_EQ(Object::ClassIDToString(kTestDerivedAssetClassID), "TestDerivedAsset");
    // An abstract class can still be found by name, though it has no part in the list of concrete
    // classes below.
    EXPECT_EQ(Object::StringToClassID("TestAbstractAsset"), kTestAbstractAssetClassID);

    // Engine classes registered by the other tests' start-up (game objects,
    // components) derive from EditorExtension too; only the test assets count here.
    std::vector<int32_t> derived;
    Object::FindAllDerivedClasses(ClassID::EditorExtension, derived, true);
    std::vector<int32_t> assets;
    for (int32_t id : derived)
    {
        // Picks the test assets by ID range, so another concrete class registered between these
        // two IDs would show up in the result.
        if (id == ClassID::EditorExtension || (id >= kTestAssetClassID && id <= kTestSiblingAssetClassID))
            assets.push_back(id);
    }
    EXPECT_EQ(assets,
              (std::vector<int32_t>{ClassID::EditorExtension, kTestAssetClassID, kTestDerivedAssetClassID, kTestSiblingAssetClassID}));
}

TEST(ProcessClassRegistry, StartupRanTheClassCallbacks)
{
    // No cleanup entry may appear yet, since this process's engine is still running. The log only
    // grows, so a stop and restart here would break this test.
    EXPECT_EQ(GetObjectTestStartup().callbackLog, (std::vector<std::string>{"init 294", "post 294"}));
}

// Stops the running engine and starts it again with the same modules; true
// when the stop ran the test class's cleanup and the new start registered
// every class's callbacks without a duplicate report.
bool StopAndStartAgain()
{
    // Copied before the stop, so the restart does not depend on what StopEngine leaves in the
    // engine's own list.
    const std::vector<const EngineModule*> running(GetEngineModules().begin(), GetEngineModules().end());
    StopEngine();
    const std::vector<std::string> afterStop = GetObjectTestStartup().callbackLog;
    bool restarted = false;
    size_t duplicates = 0;
    {
        // The capture covers the restart alone, and the inner block ends it before the results are
        // printed.
        ReportCapture capture;
        restarted = StartEngine(running);
        for (const ReportCapture::Report& report : capture.Take())
        {
            if (report.message.find("is already registered") != std::string::npos)
                ++duplicates;
        }
    }
    const std::vector<std::string> afterRestart = GetObjectTestStartup().callbackLog;
    // The parent sees only an exit code, so the values are printed for the death test to show if
    // it fails.
    std::fprintf(stderr, "stop log %zu, restarted %d, duplicates %zu, restart log %zu\n", afterStop.size(), restarted, duplicates,
                 afterRestart.size());
    // Needed because the child leaves through std::_Exit, which does not flush the standard
    // streams.
    std::fflush(stderr);
    const std::vector<std::string> stopped = {"init 294", "post 294", "cleanup 294"};
    // The log carries on across the restart, so the new init and post follow the first three
    // entries.
    const std::vector<std::string> again = {"init 294", "post 294", "cleanup 294", "init 294", "post 294"};
    return afterStop == stopped && restarted && duplicates == 0 && afterRestart == again;
}

// In a child process: the stop runs each class's cleanup and frees the
// start-up list, so starting again registers every class's callbacks afresh.
TEST(ProcessClassRegistry, StoppingTheEngineRunsTheClassCleanupsAndAllowsAFreshStart)
{
    // The style is a process-wide flag, so the old value is kept and put back for later tests.
    // "threadsafe" starts the test program anew for the child instead of continuing from a fork of
    // a process that may have threads.
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The result becomes the exit code, 0 for success. std::_Exit ends the child at once, without
    // static destructors or atexit handlers that could change that code.
    EXPECT_EXIT(std::_Exit(StopAndStartAgain() ? 0 : 1), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}
} // namespace
