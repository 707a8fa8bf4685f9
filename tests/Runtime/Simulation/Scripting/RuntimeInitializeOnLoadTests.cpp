/*
 * Checks how RuntimeInitializeOnLoadManager turns its stored index lists into script method calls.
 * The fixture fills one manager with small name tables; a test then sets the two execution-order
 * lists, runs them and compares the call log. An order entry is an index into m_ClassMethodInfos,
 * whose class index leads to m_ClassInfos, which in turn indexes the assembly and namespace names.
 * Changing a table in SetUp therefore shifts the expectations of several tests. The last test
 * writes the tables out and reads them back through two readers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "tests/Runtime/Simulation/Scripting/ScriptServicesTestSupport.h"

using ScriptServicesTests::CallLog;
typedef std::vector<std::string> Lines;

namespace
{
// Counts the class lookups that reach the scripting manager.
class CountingServices : public FakeEngineServices
{
public:
    // Forwards to the base fake after counting, so the code under test gets the same answer as
    // without the counter.
    ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className) override
    {
        ++lookups;
        return FakeEngineServices::FindScriptingClass(assemblyName, nameSpace, className);
    }
    int lookups = 0;
};

// Googletest builds a new fixture for each test, so edits to the tables do not leak into the next
// one. Both order lists stay empty here, and a test fills the ones it needs.
class RuntimeInitializeOnLoadTest : public ScriptServicesTest
{
protected:
    void SetUp() override
    {
        ScriptServicesTest::SetUp();
        s_Current = &m_Manager;
        // All class entries below use assembly index 1, kFirstAssembly. Index 0 is there so that a
        // mixed-up index would pick the wrong assembly.
        m_Manager.m_AssemblyNames = {"GameScripts.dll", kFirstAssembly};
        m_Manager.m_NamespaceNames = {"", "Svc", "Nowhere"};
        // Class 0: Svc.Init, 1: GlobalInit, 2: a class that does not exist.
        m_Manager.m_ClassInfos = {Info(1, 1, "Init", 6, 0), Info(1, 0, "GlobalInit", 1, 6), Info(1, 2, "Init", 1, 7)};
        // Methods 0-5 of Init, 6 of GlobalInit, 7 of the missing class, 8
        // a name the class does not have.
        const char* initMethods[] = {"First", "Second", "Third", "Throws", "TakesArgument", "Third"};
        // Order numbers fall from 100 to 95 while the indices rise, so sorting by them in either
        // direction gives another sequence than the listed one used in the order test.
        for (int i = 0; i < 6; ++i)
            m_Manager.m_ClassMethodInfos.push_back(Method(0, initMethods[i], 100 - i));
        m_Manager.m_ClassMethodInfos.push_back(Method(1, "Run", 0));
        m_Manager.m_ClassMethodInfos.push_back(Method(2, "First", 0));
        m_Manager.m_ClassMethodInfos.push_back(Method(0, "Absent", 0));
    }
    void TearDown() override
    {
        // Without this the static pointer would still refer to the manager of a finished test.
        s_Current = nullptr;
        ScriptServicesTest::TearDown();
    }

    // Leaves m_IsVelkoClass at its default, which the round-trip test expects to be false for
    // class 0.
    static RuntimeInitializeOnLoadManager::ClassInfo Info(int assembly, int nameSpace, const char* name, int count, int first)
    {
        RuntimeInitializeOnLoadManager::ClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = name;
        info.m_NumOfMethods = count;
        info.m_MethodIndex = first;
        return info;
    }
    static RuntimeInitializeOnLoadManager::ClassMethodInfo Method(int classIndex, const char* name, int order)
    {
        RuntimeInitializeOnLoadManager::ClassMethodInfo method;
        method.m_ClassIndex = classIndex;
        method.m_MethodName = name;
        method.m_OrderNumber = order;
        return method;
    }

    // The initializer runs during construction, so the manager already exists when SetUp fills it.
    RuntimeInitializeOnLoadManager& m_Manager = Make<RuntimeInitializeOnLoadManager>(ClassID::RuntimeInitializeOnLoadManager);
    // Static because the g_OnSecond hook below is a lambda without captures and needs another way
    // to reach the manager.
    static RuntimeInitializeOnLoadManager* s_Current;
};

RuntimeInitializeOnLoadManager* RuntimeInitializeOnLoadTest::s_Current = nullptr;
} // namespace

TEST_F(RuntimeInitializeOnLoadTest, EmptyOrdersRunNothingAndLookNothingUp)
{
    CountingServices services;
    // Declared after services, so it is destroyed first, while the object it refers to is still
    // alive.
    ScopedEngineServices scope(services);
    ExecuteRuntimeInitializeOnLoadMethods(&m_Manager);
    EXPECT_EQ(services.lookups, 0);
    EXPECT_EQ(CallLog(), Lines());
    // A null manager is accepted as well. There is nothing to compare; the call just has to
    // return.
    ExecuteRuntimeInitializeOnLoadMethods(nullptr);
}

// Puts three things in the slot in turn: the right manager, an object of another class and null.
// The getter answers null for the last two, so callers have one case to test for.
TEST_F(RuntimeInitializeOnLoadTest, SlotAnswersTheManagerItselfOrNothing)
{
    EXPECT_EQ(m_Manager.GetManagerItself(), &m_Manager);
    SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, &m_Manager);
    EXPECT_EQ(GetRuntimeInitializeOnLoadManager(), &m_Manager);
    // Another class in the slot is no manager of this kind.
    SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, &InstallTrellisManager({}));
    EXPECT_EQ(GetRuntimeInitializeOnLoadManager(), nullptr);
    SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, nullptr);
    EXPECT_EQ(GetRuntimeInitializeOnLoadManager(), nullptr);
}

TEST_F(RuntimeInitializeOnLoadTest, EngineOrderFirstThenGameOrderEachAsListed)
{
    InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly});
    // Listed order wins over the order numbers; a method in both lists runs
    // in both runs.
    m_Manager.m_VelkoMethodExecutionOrders = {2, 0, 1};
    // Entries 2, 0, 1 give Third, First, Second, then 6 and 0 give GlobalInit.Run and First. Index
    // 0 is in both lists and is not filtered out as a duplicate.
    m_Manager.m_MethodExecutionOrders = {6, 0};
    ExecuteRuntimeInitializeOnLoadMethods(&m_Manager);
    EXPECT_EQ(CallLog(), (Lines{"Third", "First", "Second", "GlobalInit.Run", "First"}));
}

TEST_F(RuntimeInitializeOnLoadTest, ThrowingMethodIsLoggedAndTheRunGoesOn)
{
    InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly});
    // Entry 3 throws and entry 2 follows it, so Third in the log proves that the exception did not
    // end the run. Throws is logged too, because the method records its name before it throws.
    m_Manager.m_MethodExecutionOrders = {3, 2};
    ConsoleCapture console;
    ExecuteRuntimeInitializeOnLoadMethods(&m_Manager);
    EXPECT_EQ(CallLog(), (Lines{"Throws", "Third"}));
    EXPECT_NE(console.Text(), "");
}

TEST_F(RuntimeInitializeOnLoadTest, UnknownEntriesAreSkippedSilently)
{
    InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly});
    // A missing class, a missing method, a method that takes arguments and
    // indices outside their lists, between methods that run.
    m_Manager.m_ClassMethodInfos.push_back(Method(9, "First", 0));
    // Only 0 and 2 can run. Entry 7 has the missing class, 8 the missing method, 4 takes an
    // argument, -1 and 42 lie outside the method list, and 9 is the entry just added, whose class
    // index 9 exceeds the three classes.
    m_Manager.m_VelkoMethodExecutionOrders = {0, 7, 8, 4, -1, 42, 9, 2};
    ConsoleCapture console;
    ExecuteRuntimeInitializeOnLoadMethods(&m_Manager);
    EXPECT_EQ(CallLog(), (Lines{"First", "Third"}));
    EXPECT_EQ(console.Text(), "");
}

TEST_F(RuntimeInitializeOnLoadTest, ChangesMadeByAMethodDoNotDisturbTheRunningList)
{
    InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly});
    m_Manager.m_VelkoMethodExecutionOrders = {1, 2};
    m_Manager.m_MethodExecutionOrders = {0};
    ScriptServicesTests::g_OnSecond = []
    {
        // Growing the list from two entries to a hundred normally moves its storage, so a loop
        // over the live vector would go on reading freed memory.
        s_Current->m_VelkoMethodExecutionOrders.assign(100, 0);
        // This happens during the engine run, before the game list is copied, so GlobalInit.Run
        // appears in place of First.
        s_Current->m_MethodExecutionOrders = {6};
    };
    ExecuteRuntimeInitializeOnLoadMethods(&m_Manager);
    // The engine run keeps its copy; the game list is copied after it.
    EXPECT_EQ(CallLog(), (Lines{"Second", "Third", "GlobalInit.Run"}));
}

TEST_F(RuntimeInitializeOnLoadTest, StoredFormRoundTripsAndNamesItsFields)
{
    m_Manager.m_VelkoMethodExecutionOrders = {2, 0};
    m_Manager.m_MethodExecutionOrders = {6};
    // One flag set and the others left false, so a reader that drops or shifts the flag is
    // noticed.
    m_Manager.m_ClassInfos[1].m_IsVelkoClass = true;

    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &m_Manager, int32_t(sizeof(RuntimeInitializeOnLoadManager)));
    static_cast<Object&>(m_Manager).VirtualRedirectTransfer(generate);
    EXPECT_STREQ(tree.Root().Type(), "RuntimeInitializeOnLoadManager");
    const char* kFields[] = {
        "m_AssemblyNames",        "m_NamespaceNames", "m_ClassInfos", "m_ClassMethodInfos", "m_VelkoMethodExecutionOrders",
        "m_MethodExecutionOrders"};
    TypeTreeIterator field = tree.Root().Children();
    // Walks the siblings in stored order. The null check stops the test before a missing node is
    // read, and the check after the loop catches an extra field at the end.
    for (const char* name : kFields)
    {
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(field.Name(), name);
        EXPECT_STREQ(field.Type(), "vector");
        field = field.Next();
    }
    EXPECT_TRUE(field.IsNull());
    // Two steps on from the first field lies m_ClassInfos; two levels down and past the first node
    // there is the element type.
    TypeTreeIterator classInfo = tree.Root().Children().Next().Next().Children().Children().Next();
    EXPECT_STREQ(classInfo.Type(), "ClassInfo");
    EXPECT_STREQ(classInfo.Children().Next().Next().Name(), "m_ClassName");

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(m_Manager), bytes, 0));
    EXPECT_EQ(bytes.size() % 4, 0u);
    // The same bytes are read twice: plainly, relying on the layout being identical, and then
    // through the safe reader, which is also given the type tree.
    for (bool safe : {false, true})
    {
        // A new object on each pass, so values from the first read cannot hide a failure of the
        // second.
        RuntimeInitializeOnLoadManager& copy = Make<RuntimeInitializeOnLoadManager>(ClassID::RuntimeInitializeOnLoadManager);
        if (safe)
            EXPECT_TRUE(SafeReadObject(copy, tree, bytes));
        else
            ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
        EXPECT_EQ(copy.m_AssemblyNames, m_Manager.m_AssemblyNames);
        EXPECT_EQ(copy.m_NamespaceNames, m_Manager.m_NamespaceNames);
        ASSERT_EQ(copy.m_ClassInfos.size(), 3u);
        EXPECT_EQ(copy.m_ClassInfos[1].m_ClassName, "GlobalInit");
        EXPECT_EQ(copy.m_ClassInfos[1].m_MethodIndex, 6);
        EXPECT_TRUE(copy.m_ClassInfos[1].m_IsVelkoClass);
        EXPECT_FALSE(copy.m_ClassInfos[0].m_IsVelkoClass);
        ASSERT_EQ(copy.m_ClassMethodInfos.size(), m_Manager.m_ClassMethodInfos.size());
        EXPECT_EQ(copy.m_ClassMethodInfos[5].m_MethodName, "Third");
        // Method 5 was stored with order number 100 - 5 = 95.
        EXPECT_EQ(copy.m_ClassMethodInfos[5].m_OrderNumber, 95);
        EXPECT_EQ(copy.m_VelkoMethodExecutionOrders, (std::vector<int32_t>{2, 0}));
        EXPECT_EQ(copy.m_MethodExecutionOrders, std::vector<int32_t>{6});
    }
}
