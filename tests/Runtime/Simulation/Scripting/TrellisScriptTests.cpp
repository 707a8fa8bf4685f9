/*
 * Tests the script asset and the behaviours bound to it: creating an asset for a class, finding it
 * again, its execution order, its stored forms and its cache. MakeScript supplies assets for
 * existing classes, while tests that need an empty asset or a loose behaviour produce the object
 * themselves and record its ID in m_Owned. A behaviour gets its class through the asset it is
 * given, and the results are then read from its live instance, the script log or the captured
 * console.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"
#include "Core/Hash/MurmurHash.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// Two stored layouts: the second class keeps one field more.
struct plainRecord : TestScript
{
};
struct scoredRecord : TestScript
{
    int32_t score = 0;
};
// These registrations are namespace-scope constants, so they run during static initialization and
// both classes can be found by name before a test starts.
const Trellis::ClassRegistrationOf<plainRecord> s_PlainRecord(kGameAssembly, "", "plainRecord",
                                                              [](auto& c) { c.template Parent<TestScript>(); });
const Trellis::ClassRegistrationOf<scoredRecord> s_ScoredRecord(kGameAssembly, "", "scoredRecord",
                                                                [](auto& c)
                                                                {
                                                                    c.template Parent<TestScript>();
                                                                    // Makes the member known as a script field.
                                                                    // plainRecord registers no field of its own, and
                                                                    // this is the whole difference between the two
                                                                    // layouts.
                                                                    c.Field("score", &scoredRecord::score);
                                                                });

class TrellisScriptTest : public ScriptComponentTest
{
protected:
    // Creates the asset from the class itself, so its class name, namespace and assembly come from
    // the class and not from arguments. The ID is recorded and not the pointer, because a test may
    // delete the asset itself, as the first one does.
    TrellisScript& MakeScript(const char* className, int32_t executionOrder = 0)
    {
        TrellisScript* script = TrellisScript::CreateForClass(FindTestScriptClass(className));
        EXPECT_NE(script, nullptr);
        m_Owned.push_back(script->GetInstanceID());
        script->SetExecutionOrder(executionOrder);
        return *script;
    }
};

TEST_F(TrellisScriptTest, AssetForAClassNamesItAndIsFoundByClassAndName)
{
    TrellisScript& script = MakeScript("updater");
    EXPECT_EQ(script.GetScriptClassName(), "updater");
    EXPECT_EQ(script.GetNameSpace(), "");
    EXPECT_EQ(script.GetAssemblyName(), "GameScripts.dll");
    EXPECT_EQ(script.GetScriptFullClassName(), "updater");
    EXPECT_EQ(script.GetScriptTypeCode(), kScriptKindBehaviour);
    EXPECT_EQ(script.GetClass(), FindTestScriptClass("updater"));
    EXPECT_EQ(TrellisScriptManager::FindRuntimeScriptByName("updater"), &script);
    EXPECT_EQ(TrellisScriptManager::FindRuntimeScript(FindTestScriptClass("updater")), &script);
    // A null class must find nothing, even while an asset is present.
    EXPECT_EQ(TrellisScriptManager::FindRuntimeScript(nullptr), nullptr);

    // A deleted asset leaves the set at the next walk.
    const int32_t id = script.GetInstanceID();
    // The ID was read beforehand, because the reference must not be used once the asset is
    // deleted.
    DeleteObjectUnderLock(&script);
    // This lookup is the walk that drops the deleted asset, so it has to come before the count of
    // the ID in the set.
    EXPECT_EQ(TrellisScriptManager::FindRuntimeScriptByName("updater"), nullptr);
    EXPECT_EQ(GetScriptingManager().GetRuntimeScripts().count(id), 0u);
}

TEST_F(TrellisScriptTest, ComponentsAddedByNameTakeTheAssetAndItsExecutionOrder)
{
    // The execution order belongs to the asset, so the assets are made first and the components
    // pick the order up from them.
    MakeScript("updater", 10);
    MakeScript("everyMessage", -5);
    GameObject& gameObject = MakeGameObject("hero");
    std::string error;
    // The label has to be set before the component is added, because the script created next takes
    // it and puts it in front of its log lines. The labels tell the expected update order: "later"
    // is added first.
    SetNextScriptLabel("later");
    TrellisBehaviour* later = dynamic_cast<TrellisBehaviour*>(AddComponentByName(gameObject, "updater", &error));
    SetNextScriptLabel("earlier");
    TrellisBehaviour* earlier = dynamic_cast<TrellisBehaviour*>(AddComponentByName(gameObject, "everyMessage", &error));
    ASSERT_NE(later, nullptr) << error;
    ASSERT_NE(earlier, nullptr) << error;
    EXPECT_EQ(later->GetScript().GetInstanceID(), TrellisScriptManager::FindRuntimeScriptByName("updater")->GetInstanceID());
    EXPECT_EQ(later->GetScriptClassName(), "updater");

    // Drops whatever the scripts logged while they were being added, so that only the frame's own
    // lines remain.
    ScriptLog().clear();
    RunFrame();
    Lines updates;
    for (const std::string& line : ScriptLog())
    {
        // A frame can log other messages too. The dot is part of the search text, so a line such
        // as "earlier.LateUpdate" would not be taken for an update.
        if (line.find(".Update") != std::string::npos)
            updates.push_back(line);
    }
    // The lower execution order updates first, whatever the adding order.
    EXPECT_EQ(updates, (Lines{"earlier.Update", "later.Update"}));
}

// Loaded objects wake in the load queue's order, which asks the scripting
// module's hook for each script behaviour's execution order.
TEST_F(TrellisScriptTest, TheLoadQueueAsksEachBehavioursScriptForItsExecutionOrder)
{
    // The hook is called directly further down, so the test stops here if it is empty.
    ASSERT_TRUE(g_ScriptExecutionOrder) << "the scripting module fills it";
    MakeScript("updater", 10);
    MakeScript("everyMessage", -5);
    GameObject& gameObject = MakeGameObject("hero");
    std::string error;
    Component* later = AddComponentByName(gameObject, "updater", &error);
    Component* earlier = AddComponentByName(gameObject, "everyMessage", &error);
    ASSERT_NE(later, nullptr) << error;
    ASSERT_NE(earlier, nullptr) << error;
    EXPECT_EQ(g_ScriptExecutionOrder(*later), 10);
    EXPECT_EQ(g_ScriptExecutionOrder(*earlier), -5);
    EXPECT_EQ(g_ScriptExecutionOrder(gameObject), 0) << "not a script behaviour";
}

TEST_F(TrellisScriptTest, AssetWithoutClassGivesTheMissingKind)
{
    // CreateForClass starts from a class and here there is none, so the asset is produced empty,
    // named by Init and woken by hand.
    TrellisScript* script = static_cast<TrellisScript*>(Object::Produce(ClassID::TrellisScript));
    m_Owned.push_back(script->GetInstanceID());
    script->Init("", "nothingLikeThis", "", "GameScripts.dll", false);
    script->AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->GetScriptTypeCode(), kScriptKindNoClass);

    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(AddComponent(gameObject, ClassID::TrellisBehaviour, nullptr, nullptr));
    ASSERT_NE(behaviour, nullptr);
    behaviour->SetScript(PPtr<TrellisScript>(script));
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(CountConsole("The referenced script on this Behaviour is missing!"), 1) << Console();
    // Giving the same asset again is not skipped: there is still no instance, and the message is
    // reported once more, which takes the count from 1 to 2.
    behaviour->SetScript(PPtr<TrellisScript>(script));
    EXPECT_EQ(CountConsole("The referenced script on this Behaviour is missing!"), 2) << Console();
}

TEST_F(TrellisScriptTest, StoredFormRoundTrips)
{
    // An order of 7 and not the default 0, so that the value found in the copy must have come from
    // the bytes.
    TrellisScript& script = MakeScript("receiver", 7);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(script, bytes, 0));

    TrellisScript* copy = static_cast<TrellisScript*>(Object::Produce(ClassID::TrellisScript));
    m_Owned.push_back(copy->GetInstanceID());
    ASSERT_TRUE(ReadObjectFromBuffer(*copy, bytes, 0));
    // Reading the buffer does not wake the object here, so the test runs both awake steps itself,
    // the threaded one first, before it asks for the class and the cache.
    copy->AwakeAfterLoadThreaded();
    copy->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(copy->GetScriptClassName(), "receiver");
    EXPECT_EQ(copy->GetAssemblyName(), "GameScripts.dll");
    EXPECT_EQ(copy->GetExecutionOrder(), 7);
    EXPECT_EQ(copy->GetClass(), script.GetClass());
    // Both assets share the class's cache.
    EXPECT_EQ(copy->GetCache(), script.GetCache());
}

TEST_F(TrellisScriptTest, CachesAreKeyedByTheEngineHashOfTheClassName)
{
    // The key text hashed with the engine's 32-bit hash and the script-cache
    // seed; a private hash of its own would file the same class elsewhere.
    EXPECT_EQ(TrellisScriptCache::HashKeyText("ClassNotFound"), 0xca838bdau);
    EXPECT_EQ(TrellisScriptCache::HashKeyText(""), 0xe4263f0fu);

    TrellisScript& script = MakeScript("receiver");
    TrellisScriptCache* cache = script.GetCache();
    ASSERT_NE(cache, nullptr);
    const std::string key = TrellisScriptCache::MakeKeyText(script.GetClass());
    // First ties the cache's hash to the key text of its class, then shows that the manager files
    // the cache under that same hash.
    EXPECT_EQ(cache->GetKeyHash(), MurmurHash2(key.data(), static_cast<int32_t>(key.size()), kMurmurHashSeedScriptCache));
    EXPECT_EQ(GetScriptingManager().FindCache(cache->GetKeyHash()), cache);
}

TEST(TrellisScriptIdentifiers, OldIdentifiersMapToAssemblyAndNamespace)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    const Case cases[] = {
        {"Velko Engine Special", "VelkoEngine.dll", "VelkoEngine"},
        {"Velko Editor Special", "VelkoEditor.dll", "VelkoEditor"},
        {"Scripts", "Assembly - Scripts.dll", "kept"},
    };
    for (const Case& test : cases)
    {
        std::string assembly;
        // A start value that shows whether the namespace is written. The two engine identifiers
        // replace it, while "Scripts" only has its assembly name built, as "Assembly -
        // Scripts.dll", and leaves the namespace as it was.
        std::string nameSpace = "kept";
        MapOldAssemblyIdentifier(test.identifier, assembly, nameSpace);
        EXPECT_EQ(assembly, test.assembly);
        EXPECT_EQ(nameSpace, test.nameSpace);
    }
}

// The first stored form named the assembly by an identifier; the checked
// reader maps it. Init also keeps the text it is given.
TEST_F(TrellisScriptTest, AFirstFormAssetNamingTheEngineIdentifierLoadsWithTheEngineAssembly)
{
    TrellisScript* stored = static_cast<TrellisScript*>(Object::Produce(ClassID::TrellisScript));
    m_Owned.push_back(stored->GetInstanceID());
    // The identifier is passed as the assembly name, so the present writer stores it in that
    // field's place. The bytes can then stay as they are, and only the tree must change to
    // describe the first form.
    stored->Init("the text", "Widget", "", "Velko Engine Special", false);
    EXPECT_EQ(stored->GetScript(), "the text");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*stored, bytes, 0));
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    stored->VirtualRedirectTransfer(generate);
    // Version 1 and the old field name together select the mapping: the reader sees data of the
    // first form and finds the identifier under the name it had there.
    tree.EditNode(tree.Root()).m_Version = 1;
    TypeTreeIterator field = tree.Root().Children();
    while (!field.IsNull() && std::string(field.Name()) != "m_AssemblyName")
        field = field.Next();
    // The loop also ends when no field has the name, and a null iterator must not be renamed.
    ASSERT_FALSE(field.IsNull());
    tree.SetFieldName(field, "m_AssemblyIdentifier");

    TrellisScript* loaded = static_cast<TrellisScript*>(Object::Produce(ClassID::TrellisScript));
    m_Owned.push_back(loaded->GetInstanceID());
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    // The reader is attached to the bytes before the transfer and ended after it. The range covers
    // the whole buffer, from 0 to its size.
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    loaded->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
    EXPECT_EQ(loaded->GetScriptClassName(), "Widget");
    EXPECT_EQ(loaded->GetAssemblyName(), "VelkoEngine.dll");
    // The asset was stored with an empty namespace, so this value can only come from the mapped
    // identifier.
    EXPECT_EQ(loaded->GetNameSpace(), "VelkoEngine");
}

// Stands in for the script field serialization.
std::vector<std::string>& FieldCalls()
{
    // WriteFields and ReadFields are installed as plain function pointers and can carry no state,
    // so their calls are gathered in this shared list. It outlives a test, which is why the test
    // clears it before use.
    static std::vector<std::string> calls;
    return calls;
}
// Puts nothing in the stream, and ReadFields takes nothing out, so the two stay in step. If only
// one of them moved the stream, the stored sizes would no longer agree.
void WriteFields(StreamedBinaryWrite&, ScriptingObjectPtr instance, ScriptingClassPtr klass, TrellisScript* script)
{
    // The line tells which pointers were set: "write receiver instance asset" with both, "write
    // receiver asset" without an instance.
    FieldCalls().push_back(std::string("write ") + ScriptingClassGetName(klass) + (instance != nullptr ? " instance" : "") +
                           (script != nullptr ? " asset" : ""));
}
void ReadFields(StreamedBinaryRead<false>&, ScriptingObjectPtr instance, ScriptingClassPtr klass, TrellisScript* script)
{
    FieldCalls().push_back(std::string("read ") + ScriptingClassGetName(klass) + (instance != nullptr ? " instance" : "") +
                           (script != nullptr ? " asset" : ""));
}

TEST_F(TrellisScriptTest, BehaviourTransferBindsTheScriptBeforeItsFields)
{
    // The world's own transfer comes back afterwards.
    const ScriptFieldTransferFunctions saved = GetScriptFieldTransferFunctions();
    // Starts with null entries, and only the two kinds of transfer this test runs are filled in.
    ScriptFieldTransferFunctions functions = {};
    functions.write = &WriteFields;
    functions.read = &ReadFields;
    SetScriptFieldTransferFunctions(&functions);
    FieldCalls().clear();

    TrellisScript& script = MakeScript("receiver");
    TrellisBehaviour* source = static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour));
    m_Owned.push_back(source->GetInstanceID());
    source->SetName("loose");
    source->SetScript(PPtr<TrellisScript>(&script));
    ASSERT_NE(source->GetInstance(), nullptr);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*source, bytes, 0));

    TrellisBehaviour* copy = static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour));
    m_Owned.push_back(copy->GetInstanceID());
    // The result is kept and checked only after the saved functions are back, because a failing
    // ASSERT leaves the test at once.
    const bool read = ReadObjectFromBuffer(*copy, bytes, 0);
    SetScriptFieldTransferFunctions(&saved);
    ASSERT_TRUE(read);

    // The copy had no script before the read. That its line names the class, an instance and an
    // asset shows that the script reference was read and the instance made before the fields were
    // asked for.
    EXPECT_EQ(FieldCalls(), (Lines{"write receiver instance asset", "read receiver instance asset"}));
    EXPECT_STREQ(copy->GetName(), "loose");
    EXPECT_EQ(copy->GetScript(), source->GetScript());
    EXPECT_EQ(copy->GetClass(), FindTestScriptClass("receiver"));
    EXPECT_NE(copy->GetInstance(), source->GetInstance());
    // The new instance carries the ID of the copy, not that of the behaviour whose bytes were
    // read.
    EXPECT_EQ(ScriptingObjectGetInstanceID(copy->GetInstance()), copy->GetInstanceID());
}

// A behaviour's stored fields are its script class's: a copy into a behaviour
// of another class compares the two layouts and refuses.
TEST_F(TrellisScriptTest, CopyingBetweenScriptClassesComparesTheirLayoutsFirst)
{
    // Each call makes a new asset as well, so two behaviours of one class start with different
    // assets, and a copy between them cannot rely on the asset being the same.
    auto make = [this](const char* className)
    {
        TrellisBehaviour* behaviour = static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour));
        m_Owned.push_back(behaviour->GetInstanceID());
        behaviour->SetScript(PPtr<TrellisScript>(&MakeScript(className)));
        EXPECT_NE(behaviour->GetInstance(), nullptr) << className;
        return behaviour;
    };
    // The cast holds only for an instance of scoredRecord, so this must not be called with the
    // plain behaviour.
    auto score = [](TrellisBehaviour* behaviour) { return static_cast<scoredRecord*>(behaviour->GetInstance())->score; };
    TrellisBehaviour* source = make("scoredRecord");
    static_cast<scoredRecord*>(source->GetInstance())->score = 12;
    TrellisBehaviour* same = make("scoredRecord");
    TrellisBehaviour* plain = make("plainRecord");

    CopyObjectData(*source, *same);
    EXPECT_EQ(score(same), 12);
    EXPECT_EQ(CountConsole("Source and Destination Types do not match"), 0) << Console();

    // Moves the value away from the 12 copied before, so that the final check can tell an
    // untouched target from one that was written again.
    static_cast<scoredRecord*>(same->GetInstance())->score = 5;
    // Both directions are tried, from the larger layout to the smaller and back. Each is refused
    // with one message, hence the count of 2, and the targets keep their class and values.
    CopyObjectData(*source, *plain);
    CopyObjectData(*plain, *same);
    EXPECT_EQ(CountConsole("Source and Destination Types do not match"), 2) << Console();
    EXPECT_EQ(plain->GetClass(), FindTestScriptClass("plainRecord"));
    EXPECT_EQ(same->GetClass(), FindTestScriptClass("scoredRecord"));
    EXPECT_EQ(score(same), 5);
}

TEST_F(TrellisScriptTest, NativeObjectArgumentIsItsWrapper)
{
    GameObject& gameObject = MakeNode("hero");
    ScriptingMethodPtr observe = ScriptingClassFindMethod(FindTestScriptClass("receiver"), "Observe", 1);
    ASSERT_NE(observe, nullptr);
    // The caller passes the native transform, and the script method receives its wrapper. The log
    // line shows that the wrapper arrived bound, and the transform has it cached afterwards.
    InvokeWithNativeObjectArgument(observe, gameObject.GetTransform());
    EXPECT_EQ(ScriptLog(), Lines{"Observe bound"});
    EXPECT_NE(gameObject.GetTransform()->GetCachedScriptingObject(), nullptr);
}
} // namespace
