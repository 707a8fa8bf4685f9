/*
 * Puts script components through the engine's own object operations: writing and reading a buffer,
 * cloning, sending messages by name and immediate destruction. Each test attaches scripts to a
 * game object through the fixture, performs its operation and judges the result by script state,
 * the shared script log or the object table. The serialization and clone tests compare labels,
 * since a label shows whose field values an instance carries.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

// The script component together with the script object services and the
// field serialization, as the class start-up and the runtime start join them.
namespace
{
typedef std::vector<std::string> Lines;

// The cast is unchecked: the behaviour must have an instance, and its class must derive from
// TestScript.
std::string LabelOf(TrellisBehaviour& behaviour)
{
    return ScriptingStringToUTF8(static_cast<TestScript*>(behaviour.GetInstance())->label);
}

TEST_F(ScriptComponentTest, StoredBehaviourCarriesItsScriptFields)
{
    GameObject& holder = MakeGameObject("holder");
    TrellisBehaviour* source = AddScript(holder, "receiver", "first");
    TrellisBehaviour* target = AddScript(holder, "receiver", "second");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), bytes, 0));
    // The target started as "second", so reading "first" afterwards proves that the stored fields
    // replaced its own.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*target), bytes, 0));
    EXPECT_EQ(LabelOf(*target), "first");
}

TEST_F(ScriptComponentTest, CloneGetsTheScriptAndFieldsOfItsSource)
{
    GameObject& holder = MakeNode("holder");
    TrellisBehaviour* source = AddScript(holder, "receiver", "original");
    ASSERT_NE(source, nullptr);

    GameObject* copy = dynamic_cast<GameObject*>(CloneObject(holder));
    ASSERT_NE(copy, nullptr);
    // CloneObject bypasses the fixture's makers, so the copy is listed by hand for deletion.
    m_Owned.push_back(copy->GetInstanceID());
    TrellisBehaviour* cloned = copy->QueryComponent<TrellisBehaviour>();
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(cloned->GetInstance(), nullptr);
    EXPECT_NE(cloned->GetInstance(), source->GetInstance());
    EXPECT_EQ(cloned->GetClass(), source->GetClass());
    EXPECT_EQ(LabelOf(*cloned), "original");
}

TEST_F(ScriptComponentTest, MessagesByNameReachTheScriptMethods)
{
    GameObject& holder = MakeGameObject("holder");
    AddScript(holder, "receiver", "r");
    AddScript(holder, "updater", "u");
    ScriptLog().clear();

    EXPECT_TRUE(SendScriptingMessage(holder, "Ping", nullptr, 0));
    // False means no script took the message; the single log line below also shows that the
    // updater ignored "Ping".
    EXPECT_FALSE(SendScriptingMessage(holder, "Nowhere", nullptr, 0));
    EXPECT_EQ(ScriptLog(), Lines{"r.Ping"});
}

TEST_F(ScriptComponentTest, ImmediateDestroyFromScriptsGoesThroughTheObjectModel)
{
    GameObject& holder = MakeGameObject("holder");
    TrellisBehaviour* behaviour = AddScript(holder, "receiver");
    ASSERT_NE(behaviour, nullptr);
    // Taken beforehand, because the pointer must not be used once the component is destroyed.
    const int32_t id = behaviour->GetInstanceID();

    DestroyObjectImmediateChecked(behaviour);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(holder.GetComponentCount(), 0);
}
} // namespace
