/*
 * Tests how a script manager opens its assemblies, finds classes in them, and stores and reads its
 * script references and assembly names. The lookup tests install a manager with a chosen assembly
 * list and query it, while the storage tests make managers directly, write one stored form to a
 * byte buffer and read it into another manager. The last test checks that the serialization of
 * script fields depends on which manager is installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "tests/Runtime/Simulation/Scripting/ScriptServicesTestSupport.h"

namespace
{
class TrellisManagerTest : public ScriptServicesTest
{
protected:
    // Keeps the order in which the container yields its entries and does not sort, so a comparison
    // with a sorted list checks the container's order too.
    static std::vector<int32_t> ScriptIDs(const TrellisManager& manager)
    {
        std::vector<int32_t> ids;
        for (const TrellisScriptReference& reference : manager.GetScripts())
            ids.push_back(reference.GetInstanceID());
        return ids;
    }
};

// The stored form with the script references as a plain list, so that a
// reference can be stored twice.
struct StoredManager
{
    DECLARE_SERIALIZE(TrellisManager)
    std::vector<TrellisScriptReference> m_Scripts;
    std::vector<std::string> m_AssemblyNames;
};

template <class TransferFunction> void StoredManager::Transfer(TransferFunction& transfer)
{
    // Scripts go first and names second, the same order in which the manager's own type tree lists
    // them. The bytes written from this struct are read back as a manager, so the two orders have
    // to agree.
    TRANSFER(m_Scripts);
    TRANSFER(m_AssemblyNames);
}

} // namespace

TEST_F(TrellisManagerTest, FindsCoreClassesFirstAndOtherClassesInAssemblyOrder)
{
    TrellisManager& manager = InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly, "Missing.dll", "", kSecondAssembly});
    EXPECT_EQ(GetTrellisManagerPtr(), &manager);

    // The core library answers without any assembly, whatever name is given.
    EXPECT_EQ(manager.FindScriptingClass("VelkoEngine.dll", "System", "String"), Trellis::GetStringClass());
    // A class in two assemblies comes from the earlier one.
    ScriptingClassPtr shared = manager.FindScriptingClass("Other.dll", "Svc", "Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetImage(), Trellis::FindImage(kFirstAssembly));
    ScriptingClassPtr onlySecond = manager.FindScriptingClass("", "Svc", "OnlySecond");
    ASSERT_NE(onlySecond, nullptr);
    EXPECT_EQ(onlySecond->GetImage(), Trellis::FindImage(kSecondAssembly));
    // Namespace and name must both match.
    EXPECT_EQ(manager.FindScriptingClass("", "", "Shared"), nullptr);
    EXPECT_EQ(manager.FindScriptingClass("", "Svc", "Nowhere"), nullptr);

    // Unopened and empty names leave null entries that no image matches.
    ASSERT_EQ(manager.GetAssemblyCount(), 5);
    EXPECT_EQ(manager.GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(3), nullptr);
    // Entries that did not open still count: kSecondAssembly is the fifth name and answers 4,
    // although only two images before it were opened.
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(Trellis::FindImage(kSecondAssembly)), 4);
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(Trellis::FindImage(kEngineImageName)), 0);
    // Entries 2 and 3 are null, yet asking for a null image must not match them. The answer is -1,
    // the same as for an assembly outside the list.
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(nullptr), -1);
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(Trellis::FindImage(kEngineLikeAssembly)), -1);
}

TEST_F(TrellisManagerTest, WithoutAssembliesOnlyTheCoreLibraryIsSearched)
{
    TrellisManager& manager = InstallTrellisManager({});
    EXPECT_EQ(manager.FindScriptingClass("", "System", "String"), Trellis::GetStringClass());
    // The first test finds this same class once kFirstAssembly is listed, so the null here comes
    // from the empty list.
    EXPECT_EQ(manager.FindScriptingClass("", "Svc", "Shared"), nullptr);
}

TEST_F(TrellisManagerTest, EngineClassesComeFromTheFirstAssembly)
{
    TrellisManager& manager = InstallTrellisManager({"VelkoEngine.dll", kEngineLikeAssembly});
    EXPECT_EQ(manager.GetEngineScriptingClass("Object"), GetScriptingObjectWrapperClass());

    // Capturing starts after the install, so that nothing reported while the assemblies are opened
    // can disturb the check for empty text.
    ConsoleCapture console;
    // Optional: null and nothing reported.
    EXPECT_EQ(manager.GetEngineScriptingClass("TextAsset", true), nullptr);
    EXPECT_EQ(console.Text(), "");
    // Required: the engine-like image is not the first assembly.
    EXPECT_EQ(manager.GetEngineScriptingClass("TextAsset"), nullptr);
    EXPECT_NE(console.Text().find("Trellis Class TextAsset couldn't be found! This might lead to random crashes later on!"),
              std::string::npos)
        << console.Text();
}

TEST_F(TrellisManagerTest, AwakeOpensAssembliesAndStartsTheScriptingManagerPart)
{
    TrellisManager& manager = InstallTrellisManager({"VelkoEngine.dll", kFirstAssembly, "Missing"});
    // A name that does not open still takes an entry, which gives 3 and not 2. Nor does it stop
    // the rest of the awake step, as the filled class tables below show.
    ASSERT_EQ(manager.GetAssemblyCount(), 3);
    EXPECT_NE(manager.GetAssemblyImage(0), nullptr);
    EXPECT_NE(manager.GetAssemblyImage(1), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(2), nullptr);
    // The common classes and the class-ID maps are filled.
    EXPECT_EQ(manager.GetCommonClasses().systemString, Trellis::GetStringClass());
    EXPECT_EQ(manager.GetCommonClasses().engineObject, GetScriptingObjectWrapperClass());
    // The map is checked in both directions: from the class ID to the wrapper class, and from the
    // wrapper class back to the ID.
    EXPECT_EQ(manager.GetScriptingClassForClassID(ClassID::Object), GetScriptingObjectWrapperClass());
    EXPECT_EQ(manager.ClassIDForScriptingClass(GetScriptingObjectWrapperClass()), ClassID::Object);
}

TEST_F(TrellisManagerTest, ReadingARepeatedScriptReferenceKeepsOneEntry)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Make<TextAsset>(ClassID::TextAsset).GetInstanceID());
    StoredManager stored;
    // Four references to three assets, neither sorted nor unique: the third ID comes first and
    // then once more after the first ID.
    for (int32_t id : {ids[2], ids[0], ids[2], ids[1]})
        stored.m_Scripts.push_back(TrellisScriptReference::FromInstanceID(id));
    stored.m_AssemblyNames = {"VelkoEngine.dll", "GameScripts.dll"};
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(stored, bytes, 0));

    TrellisManager& manager = Make<TrellisManager>(ClassID::TrellisManager);
    // This reference is not among those stored. If reading merged into the set instead of
    // replacing it, the ID would show up as an extra entry in the comparison below.
    manager.GetScripts().insert(TrellisScriptReference::FromInstanceID(12345));
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(manager), bytes, 0));
    // Cleared first, duplicates collapsed, ordered by instance ID.
    std::vector<int32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ScriptIDs(manager), sorted);
    EXPECT_EQ(manager.GetAssemblyNames(), stored.m_AssemblyNames);

    // Written back: one reference less than was stored.
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(manager), written, 0));
    // One stored reference takes 12 bytes, a 4-byte m_FileID and an 8-byte SInt64. Four references
    // shrink to three and the assembly names are unchanged, so exactly one such block is gone.
    EXPECT_EQ(written.size(), bytes.size() - 12);
    int32_t count = 0;
    // The scripts are the first field and a container starts with its element count, so the first
    // four bytes hold the number of references.
    std::memcpy(&count, written.data(), 4);
    EXPECT_EQ(count, 3);
}

TEST_F(TrellisManagerTest, TypeTreeAndSafeReadUseTheStoredNames)
{
    TrellisManager& source = Make<TrellisManager>(ClassID::TrellisManager);
    const int32_t scriptID = Make<TextAsset>(ClassID::TextAsset).GetInstanceID();
    source.GetScripts().insert(TrellisScriptReference::FromInstanceID(scriptID));
    source.SetAssemblyNames({"VelkoEngine.dll"});

    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &source, int32_t(sizeof(TrellisManager)));
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    EXPECT_EQ(tree.GetNodes()[0].m_Version, 2);
    TypeTreeIterator scripts = tree.Root().Children();
    EXPECT_STREQ(scripts.Name(), "m_Scripts");
    EXPECT_STREQ(scripts.Type(), "set");
    // The element lies two levels below the set: the set's first child is an inner container node,
    // and the element is the second child of that node, hence the final Next.
    TypeTreeIterator element = scripts.Children().Children().Next();
    EXPECT_STREQ(element.Name(), "data");
    EXPECT_STREQ(element.Type(), "PPtr<TrellisScript>");
    EXPECT_STREQ(element.Children().Name(), "m_FileID");
    EXPECT_STREQ(element.Children().Next().Type(), "SInt64");
    TypeTreeIterator names = scripts.Next();
    EXPECT_STREQ(names.Name(), "m_AssemblyNames");
    EXPECT_STREQ(names.Type(), "vector");

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));
    TrellisManager& copy = Make<TrellisManager>(ClassID::TrellisManager);
    // The tree was generated from the same manager that wrote the bytes. It has to describe them
    // exactly, because this read finds the fields through the tree.
    EXPECT_TRUE(SafeReadObject(copy, tree, bytes));
    EXPECT_EQ(ScriptIDs(copy), std::vector<int32_t>{scriptID});
    EXPECT_EQ(copy.GetAssemblyNames(), std::vector<std::string>{"VelkoEngine.dll"});
}

// A Serializable class is walked as a nested object only when its assembly
// is one the manager opened; a manager that lists none leaves every
// assembly in.
TEST_F(TrellisManagerTest, NestedClassesComeOnlyFromOpenedAssemblies)
{
    struct Case
    {
        std::vector<std::string> assemblies;
        bool nestedFollowed;
    };
    const Case cases[] = {
        {{"VelkoEngine.dll", "FieldTests"}, true},
        {{"VelkoEngine.dll", "Missing.dll"}, false},
        {{}, true},
    };
    // The class is taken straight from its image and not through a manager, so every row walks the
    // same class, even where the installed manager does not list its assembly.
    ScriptingClassPtr inventory = Trellis::FindClass(Trellis::FindImage("FieldTests"), "Tests", "Inventory");
    ASSERT_NE(inventory, nullptr);
    for (const Case& c : cases)
    {
        // Each row installs a new manager. TransferScriptInstance is not handed one, so the list
        // reaches it only through the installed manager.
        InstallTrellisManager(c.assemblies);
        TypeTree tree;
        GenerateTypeTreeTransfer transfer(tree, 0, nullptr, 0);
        // The root node is opened and closed by hand around the call, so that the script's fields
        // become its children. The instance and the asset may be null, since a type tree describes
        // the class and not its values.
        transfer.BeginTransfer("Base", "Inventory", nullptr, kNoTransferMetaFlags);
        TransferScriptInstance(transfer, nullptr, inventory, nullptr);
        transfer.EndTransfer();
        // m_Main is the field whose type is the nested class. It turns up among the root's
        // children only if that class was followed, so its presence stands for the whole decision.
        bool hasMain = false;
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
            hasMain = hasMain || std::strcmp(child.Name(), "m_Main") == 0;
        EXPECT_EQ(hasMain, c.nestedFollowed) << (c.assemblies.empty() ? "none" : c.assemblies.back());
    }
}
